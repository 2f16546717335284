/*
 * Keeps whole copies of the working block in a list keyed by dialog window. Cancelling copies the
 * block back but leaves the entry, so ReleaseOwnBackup must still run when the window is
 * destroyed; window handles can be reused.
 */
#include "dproc/frame/dialogchain/own_backup.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct OwnCopy {
    HWND hDlg;
    std::unique_ptr<OEMDEV> blk;
};

// Sheets of several threads may have dialogs open at once; each thread only touches its own windows,
// but the list is shared.
std::mutex g_lock;
std::vector<OwnCopy> g_copies;

}  // namespace

BOOL KeepOwnBackup(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!hDlg || !pDoc)
        return FALSE;
    std::unique_ptr<OEMDEV> copy(new (std::nothrow) OEMDEV);
    if (!copy)
        return FALSE;
    std::memcpy(copy.get(), pDoc, sizeof(OEMDEV));
    std::lock_guard<std::mutex> hold(g_lock);
    for (OwnCopy& c : g_copies)
        if (c.hDlg == hDlg) {
            // Replacing the copy keeps one entry per window, which ReleaseOwnBackup relies on when
            // it stops at the first match.
            c.blk = std::move(copy);
            return TRUE;
        }
    g_copies.push_back({hDlg, std::move(copy)});
    return TRUE;
}

BOOL CancelWithOwnBackup(HWND hDlg, PageContext ctx)
{
    BOOL restored = FALSE;
    if (OEMDEV* pDoc = GetSheetDocDMode(ctx)) {
        std::lock_guard<std::mutex> hold(g_lock);
        for (const OwnCopy& c : g_copies)
            if (c.hDlg == hDlg && c.blk) {
                std::memcpy(pDoc, c.blk.get(), sizeof(OEMDEV));
                restored = TRUE;
            }
    }
    // The lock's scope has ended, so messages caused by EndDialog can reach code that takes this
    // non-recursive mutex.
    EndDialog(hDlg, IDCANCEL);
    return restored;
}

void ReleaseOwnBackup(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < g_copies.size(); ++i)
        if (g_copies[i].hDlg == hDlg) {
            g_copies.erase(g_copies.begin() + std::ptrdiff_t(i));
            return;
        }
}
