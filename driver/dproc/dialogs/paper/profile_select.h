// The paper profile list: the printer's profiles in a list, fetched again on request, and on models
// that let the driver choose for profiles without a size, the default size and feed direction it
// uses for them (kept per user).
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_PAPER_PROFILE_SELECT 3002

namespace profilelist {

enum ProfileSelectCtrl : int {
    IDC_PPS_REFRESH = 3146, IDC_PPS_LABEL = 3007, IDC_PPS_LIST = 3008, IDC_PPS_SIZE_LABEL = 3819,
    IDC_PPS_SIZE = 3820, IDC_PPS_FEED_LABEL = 3821, IDC_PPS_FEED = 3822,
};
inline constexpr DWORD kProfileSelectHelp = 9840;
inline constexpr int kProfileColumns = 9;

INT_PTR CALLBACK PaperProfileSelectDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The profile list (3008) of the dialogs on template 3002 that show the printer's profiles: made
// owner-drawn and subclassed, its columns fitted (the dialog widened to show them), and one row per
// profile slot the filter keeps (every slot without one), lParam the slot; its rows drawn; and its
// image list and procedure released at WM_DESTROY.
typedef bool (*ProfileRowFilter)(const SheetWorkArea* pWork, LONG nSlot);
void PrepareProfileList(HWND hDlg);
void FitAndFillProfileList(HWND hDlg, PageContext ctx, ProfileRowFilter keep);
void DrawProfileRow(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* pItem);
void ReleaseProfileList(HWND hDlg);

// Whether feed direction nDirection suits output size nSize (width and length in 0.1 mm for the
// user size 256): long-edge feeding needs the length within the model's printable width and a size
// that may be fed so; short-edge feeding a size that may be fed so. Other directions always suit.
BOOL IsFeedDirectionUnfit(LONG nDirection, LONG nSize, LONG nWidth, LONG nLength);

}  // namespace profilelist
