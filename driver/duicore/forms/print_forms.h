// Document-event work on files and pages: the overlay forms a job prints are checked at STARTDOC; a job that
// makes a form is registered in the user's form list at STARTDOCPOST and handed to the renderer at STARTPAGE;
// a box or HDD-save job is asked its document file name; and at ENDDOC nearly blank pages are reported.
#pragma once
#include <string>

#include "common/form_file_header.h"
#include "common/oemdev.h"
#include "plat/win.h"

namespace devmodel { struct UiDeviceModel; }

// The dialog exports of VARNEL_U as these steps call them.
using CheckFormFileFn = int (*)(HANDLE hPrinter, OEMDEV* pOem, BYTE* pDevOption);
using GetFormFileNameFn = int (*)(BYTE* pBlock);
using PopupFileNameFn = int (*)(void** pParam);
using PopupBlankRatioFn = int (*)(void** pParam);


inline constexpr DWORD kFormBlockBytes = 1208;
inline constexpr DWORD kFormBlockPathAt = 36, kFormBlockNameAt = 556, kFormBlockSharedAt = 684,
                       kFormBlockFolderAt = 688;

// 0 when a selected form is missing (VARNEL_U told the user), else 1.
int CheckSelectedForms(HANDLE hPrinter, HDC hdc);
// The form registration of STARTDOCPOST; pvIn's job identifier cancels the spool job when no file is chosen.
void RegisterFormFile(HANDLE hPrinter, HDC hdc, DWORD nJobId);
// The form capture of STARTPAGE.
void CaptureFormFile(HANDLE hPrinter, HDC hdc);
// The new form file of a DC between its registration and its capture: kept, taken (by its path; INVALID_HANDLE_VALUE
// when none), or dropped with the DC's document (its bytes then never replace the file).
void KeepPendingForm(HDC hdc, HANDLE file, LPCWSTR path);
HANDLE TakePendingForm(HDC hdc, const std::u16string& path);
void DropPendingForm(HDC hdc);
// 1 name set, 2 cancel or export missing, 5 not needed or VARNEL_U missing, -1 no memory or no record.
int RunFileNamePopup(HANDLE hPrinter, HDC hdc);
// The dialog's answer (6 Yes, 7 No), 2 export missing, 5 not needed, -1 on failure, 1 when no page is blank.
int CheckBlankPages(HANDLE hPrinter, HDC hdc);

// The pieces, for their tests.
bool IsBlankPage(float covered, BYTE ratio);
bool IsInSharedFormFolder(const BYTE* pDevOption, LPCWSTR pszPath);
LSTATUS InsertSharedForm(HKEY hKey, DWORD nOldCount, DWORD nSharedCount, LPCWSTR pszPath);
// The registration's registry work on an open key: the entry of the path, new or found; 0 when it failed.
DWORD RegisterFormPath(HKEY hKey, LPCWSTR pszPath, BOOL bShared, const BYTE* pDevOption, BOOL* pbSharedStill);
void BuildFormFileHeader(const OEMDEV& oem, const devmodel::UiDeviceModel* model, LPCWSTR pszName,
                         FormFileHeader* pOut);
bool GetSourcePaperOf(const devmodel::UiDeviceModel* model, LONG code, std::string* name, LONG* sourceCode);
bool IsBookletAutoScale(const devmodel::UiDeviceModel* model, const OEMDEV& oem);
