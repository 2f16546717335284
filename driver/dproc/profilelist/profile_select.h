// The paper profile list: the printer's profiles in a list, fetched again on request, and on models
// that let the driver choose for profiles without a size, the default size and feed direction it
// uses for them (kept per user).
#pragma once
#include "dproc/pagectx/page_context.h"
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

// Whether feed direction nDirection suits output size nSize (width and length in 0.1 mm for the
// user size 256): long-edge feeding needs the length within the model's printable width and a size
// that may be fed so; short-edge feeding a size that may be fed so. Other directions always suit.
BOOL IsFeedDirectionUnfit(LONG nDirection, LONG nSize, LONG nWidth, LONG nLength);

}  // namespace profilelist
