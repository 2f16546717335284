// What the My Tab context menu does to the layout: the group a control belongs to, and the add, move
// and delete commands on the sheet's layout list.
#pragma once
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define IDM_MYTAB_HELP      901
#define IDM_MYTAB_ADD_LEFT  902
#define IDM_MYTAB_ADD_RIGHT 903
#define IDM_MYTAB_UP        904
#define IDM_MYTAB_DOWN      905
#define IDM_MYTAB_DELETE    906

// The head of the offered group the control belongs to, or 0.
LONG FindMyTabGroupHead(const MyTabContext* pMt, LONG nCtrlId);

// One of the commands 902 to 906 on the group headed by nHead: TRUE when the layout changed (the
// caller stores it and marks the rebuild). The list keeps its end mark inside nRoom values.
BOOL EditMyTabLayout(LONG* pLayout, DWORD nRoom, LONG nHead, UINT nCmd);

// The command on the sheet's layout: a change is stored at once and the clones marked for a rebuild.
// 1 when handled (changed or not).
LONG ApplyMyTabMenuCommand(PageContext ctx, LONG nHead, UINT nCmd);

// The menu for a control of the dialog (a page, or the My Tab child); lPoint the screen point, or -1
// from the keyboard. 1 when handled, 0 when not offered (the caller shows its context help).
LONG ShowMyTabMenu(HWND hDlg, HWND hCtrl, LPARAM lPoint);
