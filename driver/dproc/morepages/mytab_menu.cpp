// The layout edits of the My Tab context menu.
#include "dproc/morepages/mytab_menu.h"

#include <vector>

#include "dproc/morepages/mytab_clones.h"
#include "dproc/morepages/mytab_store.h"
#include "dproc/morepages/page_utils.h"

// Returns the first control id of the group that holds nCtrlId, or 0. The table lists pages: a
// template id, then control ids, with -1 between groups, -2 between pages and 0 at the end. In
// {157, 10, 11, -1, 20, -2, 130, 30, 0}, 11 gives 10, 20 gives 20, and 157 gives 0 because
// template ids are skipped.
LONG FindMyTabGroupHead(const MyTabContext* mt, LONG nCtrlId)
{
    const LONG* t = mt ? mt->pGroupTable : nullptr;
    if (!t || nCtrlId <= 0) return 0;
    LONG head = 0;
    bool pageStart = true;
    for (LONG i = 0; i < MYTAB_FILTERED_VALUES && t[i] != 0; ++i) {
        const LONG v = t[i];
        if (pageStart) {   // the page's template id
            pageStart = false;
            head = 0;
            continue;
        }
        if (v == -2) {
            pageStart = true;
            continue;
        }
        if (v == -1) {
            head = 0;
            continue;
        }
        if (!head) head = v;
        if (v == nCtrlId) return head;
    }
    return 0;
}

// Edits a copy and writes it back only on success, so a FALSE result leaves pLayout untouched. The
// list holds the left column's heads, -1, the right column's heads and a closing 0, which nRoom
// counts too.
BOOL EditMyTabLayout(LONG* pLayout, DWORD nRoom, LONG nHead, UINT nCmd)
{
    if (!pLayout || nRoom < 2 || nHead <= 0) return FALSE;
    std::vector<LONG> v;
    for (DWORD i = 0; i + 1 < nRoom && pLayout[i] != 0; ++i) v.push_back(pLayout[i]);
    // Where the group stands, and in which column.
    long at = -1;
    int col = 0, atCol = 0;
    size_t split = v.size();
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == -1) {
            if (split == v.size()) split = i;
            col = 1;
            continue;
        }
        if (v[i] == nHead && at < 0) at = long(i), atCol = col;
    }
    switch (nCmd) {
    case IDM_MYTAB_UP:
        // The column mark stops a move, so a group never changes column by going up or down.
        if (at <= 0 || v[at - 1] == -1) return FALSE;
        std::swap(v[at], v[at - 1]);
        break;
    case IDM_MYTAB_DOWN:
        if (at < 0 || size_t(at) + 1 >= v.size() || v[at + 1] == -1) return FALSE;
        std::swap(v[at], v[at + 1]);
        break;
    case IDM_MYTAB_DELETE:
        if (at < 0) return FALSE;
        v.erase(v.begin() + at);
        break;
    case IDM_MYTAB_ADD_LEFT:
    case IDM_MYTAB_ADD_RIGHT: {
        const int want = nCmd == IDM_MYTAB_ADD_RIGHT ? 1 : 0;
        if (at >= 0 && atCol == want) return FALSE;
        if (at >= 0) {
            v.erase(v.begin() + at);
            // Erasing ahead of the mark shifts it by one. Moving 5 to the right in {5, 7, -1, 9}
            // takes split from 2 to 1 and ends as {7, -1, 9, 5}.
            if (size_t(at) < split) --split;
        }
        if (split == v.size()) v.push_back(-1);   // a list without its column mark gets one
        if (want) v.push_back(nHead);
        else v.insert(v.begin() + long(split), nHead);
        break;
    }
    default:
        return FALSE;
    }
    // A list grown past its room is refused rather than cut: the stored layout stays whole.
    if (v.size() + 1 > nRoom) return FALSE;
    for (size_t i = 0; i < v.size(); ++i) pLayout[i] = v[i];
    pLayout[v.size()] = 0;
    return TRUE;
}

LONG ApplyMyTabMenuCommand(PageContext ctx, LONG nHead, UINT nCmd)
{
    MyTabContext* mt = GetMyTabContext(nullptr, ctx);
    if (!mt || !mt->pLayout) return 0;
    if (EditMyTabLayout(mt->pLayout, MyTabLayoutRoom(mt), nHead, nCmd)) {
        SaveMyTabLayout(ctx);
        mt->dwFlags |= MYTAB_FLAG_REBUILD;
    }
    // A refused edit also returns 1; 0 means only that there was no context or layout to work on.
    return 1;
}
