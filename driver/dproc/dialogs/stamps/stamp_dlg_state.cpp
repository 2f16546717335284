/*
 * Keeps one state block for each stamp dialog window, found by window handle in a list that all
 * threads share under one lock, and carries the dialogs' number texts to and from their controls.
 * The first lookup makes the block and later ones return the same one, until the drop frees it; a
 * pointer to the block must not be used after that.
 */
#include "dproc/dialogs/stamps/stamp_dlg_state.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "plat/text.h"

namespace {

struct Entry {
    HWND hDlg;
    // Held by pointer so that the block keeps its address when the vector grows or closes a gap:
    // callers go on using it after the lock is released.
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
            g_entries.erase(g_entries.begin() + std::ptrdiff_t(i));
            return;
        }
}

void WriteStampRangeLabel(HWND hDlg, const DispString* pTable, int nCtrlId, LONG nMin, LONG nMax)
{
    const PlatFmtArg args[2] = {PlatFmtInt(INT(nMin)), PlatFmtInt(INT(nMax))};
    for (const DispString* r = pTable; r && r->ctrlIds[0]; ++r)
        for (int i = 0; i < DISPSTR_MAX_IDS && r->ctrlIds[i]; ++i) {
            if (r->ctrlIds[i] != nCtrlId || !r->text[0])
                continue;
            WCHAR fmt[DISPSTR_TEXT_CCH + 1] = {}, out[64] = {};
            CopyDispText(fmt, DISPSTR_TEXT_CCH + 1, r->text);
            PlatFormatMessageText(out, 64, fmt, args, 2);
            out[63] = 0;
            SetDlgItemTextW(hDlg, nCtrlId, out);
        }
}

bool ReadDlgSignedInt(HWND hDlg, int nCtrlId, LONG* pv)
{
    WCHAR sz[32] = {};
    GetDlgItemTextW(hDlg, nCtrlId, sz, 32);
    // Steps over the sign, so a lone "-" fails the next test just as an empty text does.
    size_t i = sz[0] == u'-' ? 1 : 0;
    if (!sz[i])
        return false;
    long long v = 0;
    for (; sz[i]; ++i) {
        if (sz[i] < u'0' || sz[i] > u'9' || v > 1000000000)
            return false;
        v = v * 10 + (sz[i] - u'0');
    }
    *pv = LONG(sz[0] == u'-' ? -v : v);
    return true;
}
