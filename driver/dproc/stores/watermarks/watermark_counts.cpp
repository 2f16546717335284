/*
 * Tells public from private watermarks by the item data of a dialog's list box and counts them
 * anew on every call. For a list handle held in the shared, mutex-guarded set the data points to a
 * block that begins with the kind; for other handles it is the kind itself. SetWatermarkBlockList
 * must therefore have run before a list of blocks is read.
 */
#include "dproc/stores/watermarks/watermark_counts.h"

#include <cstring>
#include <mutex>
#include <set>

#include "plat/win.h"

namespace {

std::mutex g_lock;
std::set<HWND> g_blockLists;

bool has_blocks(HWND hList)
{
    // Held for the lookup alone: kind() sends its messages outside the lock, so a handler that
    // reaches SetWatermarkBlockList cannot deadlock.
    std::lock_guard<std::mutex> hold(g_lock);
    return g_blockLists.count(hList) != 0;
}

LRESULT kind(HWND hList, LRESULT i)
{
    const LRESULT data = SendMessageW(hList, LB_GETITEMDATA, WPARAM(i), 0);
    if (data == LB_ERR) return 0;
    if (!has_blocks(hList)) return data;
    DWORD flag = 0;
    if (data) std::memcpy(&flag, reinterpret_cast<const void*>(data), sizeof flag);
    return LRESULT(flag);
}

LONG count(HWND hDlg, bool wantPublic)
{
    HWND h = hDlg ? GetDlgItem(hDlg, IDC_WATERMARK_LIST) : nullptr;
    if (!h) return 0;
    // LB_ERR (-1) skips the loop, giving 0.
    const LRESULT n = SendMessageW(h, LB_GETCOUNT, 0, 0);
    LONG c = 0;
    for (LRESULT i = 0; i < n; ++i)
        if (SendMessageW(h, LB_GETITEMDATA, WPARAM(i), 0) != LB_ERR && (kind(h, i) != 0) == wantPublic) ++c;
    return c;
}

}  // namespace

LONG CountPublicWatermarks(HWND hDlg) { return count(hDlg, true); }
LONG CountPrivateWatermarks(HWND hDlg) { return count(hDlg, false); }

void SetWatermarkBlockList(HWND hList, BOOL bBlocks)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (bBlocks) g_blockLists.insert(hList);
    else g_blockLists.erase(hList);
}

LRESULT WatermarkEntryKind(HWND hDlg, LRESULT i)
{
    HWND h = hDlg ? GetDlgItem(hDlg, IDC_WATERMARK_LIST) : nullptr;
    return h ? kind(h, i) : 0;
}
