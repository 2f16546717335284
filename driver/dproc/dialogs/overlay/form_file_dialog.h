// The form file dialog VARNEL_C opens when a job records a form, and the Overlay Information dialog opens for
// Import: the common file dialog with a form-name row of its own.
#pragma once
#include <cstddef>

#include "plat/win.h"

#define DLG_FORM_FILE_CHILD 108
#define IDC_FORM_NAME_LABEL 1282
#define IDC_FORM_NAME       1281

#pragma pack(push, 1)
struct FormFileNameRequest {
    INT mode;                 // 0 create a form file (save dialog), 1 import one (open dialog)
    LPCWSTR pszVendor;        // root word of the per-user key
    LPCWSTR pszPrinter;
    LPCWSTR pszDriver;
    HWND hOwner;              // may be null
    WCHAR szPath[260];        // in: proposed path; out: the chosen one
    WCHAR szFormName[64];     // out, create mode: the form name typed
    INT bSharedFolder;        // 1 the file goes into the shared folder; cleared when the user accepts another
    WCHAR szSharedFolder[260];
};
#pragma pack(pop)
static_assert(sizeof(FormFileNameRequest) == 1208 && offsetof(FormFileNameRequest, szPath) == 36);
static_assert(offsetof(FormFileNameRequest, szFormName) == 556 && offsetof(FormFileNameRequest, bSharedFolder) == 684);
static_assert(offsetof(FormFileNameRequest, szSharedFolder) == 688);

// Nonzero when the user chose a file; 0 when cancelled, the dialog failed or there is no request.
PLAT_EXPORT INT GetFormFileName(FormFileNameRequest* pRequest);

UINT_PTR CALLBACK FormFileDlgHookProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
