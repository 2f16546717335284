/*
 * Counts a dialog's watermarks of one kind by walking the list box entries; no dialog or no list
 * gives 0.
 */
#include "dproc/watermark/watermark_counts.h"

#include "plat/win.h"

namespace {

LONG count(HWND hDlg, bool wantPublic)
{
    HWND h = hDlg ? GetDlgItem(hDlg, IDC_WATERMARK_LIST) : nullptr;
    if (!h) return 0;
    const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    LONG c = 0;
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT data = SendMessageW(h, LB_GETITEMDATA, WPARAM(i), 0);
        // LB_ERR is -1, so untested it would count as a public watermark.
        if (data != LB_ERR && (data != 0) == wantPublic) ++c;
    }
    return c;
}

}  // namespace

LONG CountPublicWatermarks(HWND hDlg) { return count(hDlg, true); }
LONG CountPrivateWatermarks(HWND hDlg) { return count(hDlg, false); }
