/*
 * Keeps one state object per dialog window in a locked list, created at the first lookup and
 * returned again until it is dropped.
 */
#include "dproc/stampformats/stamp_dlg_state.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The state is held by pointer, so its address stays put when the vector grows or shifts.
struct Entry {
    HWND hDlg;
    std::unique_ptr<StampDlgState> state;
};

// Sheets of several threads may have dialogs open at once; the list is shared.
std::mutex g_lock;
std::vector<Entry> g_entries;

}  // namespace

StampDlgState* StampDlgStateOf(HWND hDlg)
{
    if (!hDlg)
        return nullptr;
    std::lock_guard<std::mutex> hold(g_lock);
    for (Entry& e : g_entries)
        if (e.hDlg == hDlg)
            return e.state.get();
    std::unique_ptr<StampDlgState> s(new (std::nothrow) StampDlgState);
    if (!s)
        return nullptr;
    g_entries.push_back({hDlg, std::move(s)});
    return g_entries.back().state.get();
}

void DropStampDlgState(HWND hDlg)
{
    std::lock_guard<std::mutex> hold(g_lock);
    for (size_t i = 0; i < g_entries.size(); ++i)
        if (g_entries[i].hDlg == hDlg) {
            // Frees the state as well, so pointers handed out for this dialog end here.
            g_entries.erase(g_entries.begin() + std::ptrdiff_t(i));
            return;
        }
}
