// The Initialize page (template 161), which a host may add to a document sheet: authentication,
// department administration with its access number, and e-mail notification, with the Attestation
// (158), Email (159) and Department (160) Setting dialogs.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define INIT_PAGE_ID 161
#define INIT_HELP_CONTEXT 13000
#define DLG_ATTESTATION 158
#define DLG_EMAIL_SETTING 159
#define DLG_DEPARTMENT 160

extern const DocPageDesc kInitPageDesc;

PLAT_EXPORT INT_PTR Prc_DocInitializeProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The access number read from 1875 into the block. While typing nothing else is checked; when
// leaving, a number that was stored passes only with four digits and a value from 2 to 9999, and a
// refusal shows its message. TRUE when it passes.
BOOL CheckAccessNumber(HWND hPage, PageContext ctx, BOOL bLeaving);
void UpdateInitControls(HWND hPage, PageContext ctx);

INT_PTR AttestationSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR DepartmentSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR EmailSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
