// The Authentication / Department Setting dialog, its print-time pop-up, and the Authentication
// Server Setting dialog with the server list it offers.
#pragma once
#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "dproc/frame/pageparts/marked_option_item.h"
#include "common/trls_api.h"
#include "plat/win.h"

#define IDD_USER_AUTHENTIC 2171
#define IDD_AUTH_SERVER    2178

INT_PTR UserAuthenticDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR AuthServerDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The pop-up over a work block the caller has (null: out of memory, 5); ppParam: the job's OEMDEV,
// its DevOption, a pointer to the printer handle, its TRLSCom. pfnProc: the procedure that runs the
// dialog (a host's that calls on to UserAuthenticDlgProc), null for the dialog's own.
int PopupUserAuthenticDlgIn(void** ppParam, SheetWorkArea* pWork, DLGPROC pfnProc);
// 1 OK (the block holds the entered values), 2 Cancel (the block is back as it came), 5 no memory.
PLAT_EXPORT int Popup_UserAuthenticDlg(void** ppParam);

// The twenty servers: rows of 145 bytes (the option row and a device mark behind it), keys Server01 to
// Server20 with values 1-20, named from the model's "ServerSetting"; an empty key ends them.
#define AUTH_SERVER_ROWS   20
#define AUTH_SERVER_ROW_CB 145
#define AUTH_SERVER_MARK   MARKED_OPTION_ROW_MARK
static_assert(AUTH_SERVER_MARK == OPTION_ITEM_PLAIN_CB && AUTH_SERVER_ROW_CB == OPTION_ITEM_PLAIN_CB + 1);
BYTE* AuthServerList();
// One dialog's own rows: a copy of AuthServerList (rows and end row) to mark, so the marks of one
// device never show in another printer's dialog.
struct AuthServerRows {
    BYTE ab[(AUTH_SERVER_ROWS + 1) * AUTH_SERVER_ROW_CB];
};
static_assert(sizeof(AuthServerRows) == (AUTH_SERVER_ROWS + 1) * AUTH_SERVER_ROW_CB);
void CopyAuthServerList(AuthServerRows* pRows);
// Marks and renames the rows the device reports: entries in ascending server number, at most 20
// counted; an entry out of order is skipped, names are cut to their 34 bytes and converted from UTF-8.
void MarkDeviceAuthServers(const TRLSAuthCapability* pCap, AuthServerRows* pRows);
// The combo's entries in row order: a marked row without a name is left out, a marked one reads "*"
// and its name; each entry's item data is its row. Returns the entries added.
int FillAuthServerCombo(HWND hCombo, AuthServerRows* pRows);
