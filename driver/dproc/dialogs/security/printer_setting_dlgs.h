// The printer sheet's setting dialogs of secure print, user authentication and device acquisition.
// Each is opened with the page context of the page that owns it; 1 for OK, 2 for Cancel.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

INT_PTR SecurePrintSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR UserAuthenticSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR AcquisitionSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// "Popup User Setting Dlg" cannot change: a pre-Vista system spooling EMF to a print server's
// queue from this driver's own sheet, on a model that offers the pop-up.
BOOL IsPopupUserSettingLocked(PageContext ctx);

// Stores the community the dialog was given as printer data "SNMPReadCommunityName": the cipher of
// its code page 1252 text; an empty community deletes the value, so that the built-in one applies.
// ERROR_SUCCESS, or the reason nothing was stored (ERROR_NO_UNICODE_TRANSLATION: a character code
// page 1252 lacks; the cipher's or the spooler's error). The clear text is wiped either way.
DWORD StoreSnmpCommunity(HANDLE hPrinter, LPCWSTR pszCommunity);

// What the Configure page shows when it starts: the printer's own community, deciphered from its code
// page 1252 text into the sheet's work area (at most 64 characters); empty when it stores none or the
// cipher does not decipher.
void LoadSheetSnmpCommunity(PageContext ctx);
