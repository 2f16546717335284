// What the authentication dialogs share: telling a print-time pop-up from a page by the parameter they
// were opened with, the blocks they edit in either mode, and the device's way of authenticating.
#pragma once
#include "common/dev_option.h"
#include "common/oemdev.h"
#include "common/sheet_state.h"
#include "dproc/model/sheet/page_context.h"
#include "common/trls_session.h"
#include "plat/win.h"

// Window user data of a dialog running as a pop-up.
#define AUTH_DLG_POPUP_MARK LONG_PTR(POPUP_DLG_TAG)

// Marks the dialog as a pop-up when lParam is a pop-up context; DWLP_USER is the caller's to set.
void MarkAuthDlgMode(HWND hDlg, LPARAM lParam);
BOOL IsAuthDlgPopup(HWND hDlg);
// The pop-up context behind DWLP_USER; null in page mode. The server dialog keeps its work block's
// item tool-tip list there instead (the dialog variant of the item tips finds its list by DWLP_USER),
// and reaches the block, and the context in it, from that.
SheetWorkArea* AuthWorkOfItemTips(void* pItemTips);
PopupDlgContext* GetAuthDlgPopupContext(HWND hDlg);

OEMDEV* GetAuthDlgDocDMode(HWND hDlg);
DevOption* GetAuthDlgDevOption(HWND hDlg);
HANDLE GetAuthDlgPrinter(HWND hDlg);
TRLSCom* GetAuthDlgTRLSCom(HWND hDlg);
PageContext GetAuthDlgPageContext(HWND hDlg);
SheetWorkArea* GetAuthDlgWorkBlock(HWND hDlg);

// 1 the printer authenticates, 2 an authentication server, 3 the middle server (when the model offers
// it), else 0; 0 without a device block.
int GetDevUserAuthKind(const DevOption* pDev);
BOOL IsAuthAccountTrackOn(const DevOption* pDev);
BOOL IsAuthHardSecurityOn(const DevOption* pDev);
// The kind's bit in the model's FixUserNamePasswordTargetAuth: 1 for the printer, 2 for a server.
SHORT AuthKindFixBit(int nKind);
// The model fixes the user name or password for this device's kind (and a device block exists).
BOOL IsAuthFixTarget(const DevOption* pDev);

// A text field of the private block (cchField units) from at most cchMax characters of the edit, the
// rest of the field cleared; and a field shown in its edit (cut to the field).
void ReadAuthDlgText(HWND hDlg, int nCtrlId, void* pField, size_t cchField, int cchMax);
void ShowAuthDlgText(HWND hDlg, int nCtrlId, const void* pField, size_t cchField);

// A password edit's text turned into the cipher of its stored field (cbField bytes: 81, 73 or 273):
// the text in the field's code page, encrypted for the printer. FALSE leaves the field untouched:
// the text does not fit or the encryption failed. An empty text stores the empty text's cipher.
BOOL StoreAuthCipher(HWND hDlg, int nCtrlId, HANDLE hPrinter, CHAR* pField, DWORD cbField, SHORT* pLen,
                     int cchMax);
// The stored cipher deciphered into the edit; an empty edit for a length the field cannot hold or a
// cipher that does not decipher. The clear text is wiped from every buffer.
void ShowAuthCipher(HWND hDlg, int nCtrlId, HANDLE hPrinter, const CHAR* pField, DWORD cbField, SHORT nLen);
// The cipher failure's message: the edit's rule's length message, else MessageStr's range text.
void ShowAuthCipherRefusal(HWND hDlg, int nCtrlId);
