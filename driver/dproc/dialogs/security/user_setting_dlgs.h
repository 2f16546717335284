// The values secure print and the save-to-box output methods need from the user: the User Setting
// dialogs of the sheet (and their print-time form on a job's own block), the secure-print prompt at
// print start, and the document pages' first check that asks for what is missing.
#pragma once
#include "common/dev_option.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_SECURE_PRINT_PROMPT 199

// The parameter block of both print-time exports: the job's private block, its device block, and
// where the printer handle is.
struct UserSettingPopupParam {
    OEMDEV* pOem;
    DevOption* pDev;
    HANDLE* phPrinter;
};

// Secure print applies to the job (forced, or chosen while the print-time prompt is off) and the ID,
// or the password the device's mode requires, is empty.
BOOL IsSecurePrintInputMissing(HANDLE hPrinter, const DevOption* pDev, const OEMDEV* pOem);
// The ID the model asks for, or the password the device's mode requires, is empty (a stored password
// length beyond its field counts as none); whether secure print applies is the caller's question.
BOOL IsSecurePrintInputEmpty(HANDLE hPrinter, const DevOption* pDev, const OEMDEV* pOem);
// The secure-print password edit (2027) must hold a password: its rule is checked with a minimum of
// one character, and an empty edit is refused with the rule's message even without a rule.
BOOL CheckRequiredSecurePassword(HWND hDlg);
// Secure print is forced for every job: the model and the device fix it and the site has not fixed
// the output method instead. fixList: the site's fixed-setting block, or null.
BOOL IsSecurePrintForced(const DevOption* pDev, const BYTE* fixList);

PLAT_EXPORT INT Popup_UserSettingDlgT2(UserSettingPopupParam* pParam);
PLAT_EXPORT INT Popup_UserSettingSecurityDlg(UserSettingPopupParam* pParam);
INT_PTR CALLBACK UserSettingSecurityDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Template 132 in pop-up mode on a job's block, as the print-time export opens it; for the dialog
// table's opener.
INT_PTR OpenUserSettingPopupOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
INT_PTR OpenSecurePrintPromptOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);

// Run at the first initialisation of every document page, before the page's own handler.
void CheckOutputMethodInput(HWND hPage, PageContext ctx);
