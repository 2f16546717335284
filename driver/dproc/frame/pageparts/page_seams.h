// What the document pages and their dialogs call of parts that other pages bring: the preview, the
// preset stage (its own header), the My Tab menu, the constraint tool-tip windows of some pages and
// the dialogs opened by template. Each keeps the calling page working until its own part lands.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/frame/preview/preview_panel.h"
#include "plat/win.h"



// The My Tab context menu of a page (mytab_menu.cpp): 1 when shown or handled, 0 when the page shows its
// context help instead.
LONG ShowPageMyTabMenu(HWND hPage, LONG nTemplateId, HWND hUnder, POINT ptScreen);

// The constraint tool-tip windows of the Layout, Finish and Cover pages: null until the page makes one.
extern HWND g_hLayoutTipWnd;
extern HWND g_hFinishTipWnd;
extern HWND g_hCoverTipWnd;

// Opens the dialog of a template of VARNEL_S with the procedure registered for it, or with a stand-in
// that only closes on OK (1) or Cancel (2) while its procedure has not landed.
INT_PTR OpenTemplateDialog(HWND hOwner, int nTemplateId, LPARAM lParam);
INT_PTR PlaceholderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
