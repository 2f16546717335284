// The Default Paper Setting dialog: the default media of every input tray, one by one on its first
// tab page and for the Auto tray on the second, under the printer's report of its trays; on models
// with one basis-weight unit for the document, that unit on the frame.
#pragma once
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_DEFAULT_PAPER_FRAME_1 3151   // one weight unit for the document, on the frame
#define DLG_DEFAULT_PAPER_FRAME_2 3302   // a unit per tray, on the pages
#define DLG_MEDIA_TAB_1           3154
#define DLG_MEDIA_AUTO_TAB_1      3155
#define DLG_MEDIA_TAB_2           3303
#define DLG_MEDIA_AUTO_TAB_2      3304
#define IDC_DEFAULT_PAPER_TAB     3153
#define IDC_DEFAULT_PAPER_PLACE   3152

// Sent to a page (no parameters): it became the current tab (also at opening); the document's
// weight unit changed on the frame. Both answer 1.
#define WM_MEDIATAB_ACTIVATE    (WM_APP + 1001)
#define WM_MEDIATAB_UNITCHANGED (WM_APP + 1002)

INT_PTR DefaultPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR OpenDefaultPaperSettingDlg(HWND hOwner, PageContext ctx);
// The same with the dialog procedure given: the procedure may touch nDefaultSource, the caller's
// value survives it.
INT_PTR OpenDefaultPaperSettingDlgWith(HWND hOwner, PageContext ctx, DLGPROC pfnProc);
// The Default Paper Setting dialog opened on the page's sheet as OpenDefaultPaperSettingDlg opens it,
// with the procedure given (the host's, which calls on to the dialog's own).
INT_PTR OpenDefaultPaperOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
// The frame the model's Dlg_DefaultMediaType asks for.
int DefaultPaperTemplateId();
INT_PTR MediaTypeTabDlgProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR MediaTypeAutoTabDlgProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

namespace mediadlg {
// The per-tray page's row state, for the tests.
extern TrayRowGuard g_MediaTabGuard;
}
