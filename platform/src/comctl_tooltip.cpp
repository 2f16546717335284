// The tooltip window: it keeps the tools it is given and which one is tracked where. Nothing is
// shown in a headless session, so the hover and pop timing have no effect beyond being kept.
#include <algorithm>

#include "comctl_internal.h"

namespace user {

namespace {

// Stores a tooltip window's tools and settings and answers the TTM_ messages that add, change,
// query, track and delete them. tooltip_proc checks the size of the caller's TOOLINFOW, finds the
// tool by window and id, then copies fields in, or out through fill(). The tracked tool is held as
// an index into the tools vector, so code that reorders or erases tools must adjust it too. The
// describe and item overrides report this state to the control framework.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE inst = nullptr;
    std::u16string text;
    bool callback = false;
    LPARAM param = 0;
};

struct TooltipState : CtrlState {
    std::vector<Tool> tools;
    bool active = true;
    int tracked = -1;  // the tool shown by TTM_TRACKACTIVATE
    POINT trackAt{};
    int maxWidth = -1;
    int delays[4] = {500, 500, 5000, 500};  // automatic, reshow, autopop, initial
    void describe(PlatWindowState& s) const override
    {
        s.nItems = int(tools.size());
        // While the tooltip is inactive no tool is reported as selected, but tracked keeps its
        // value and is reported again after reactivation.
        s.nSelected = active ? tracked : -1;
    }
    bool item(int i, std::u16string& text, ULONG_PTR& data, bool& sel) const override
    {
        if (i < 0 || i >= int(tools.size()))
            return false;
        text = tools[i].text;
        data = ULONG_PTR(tools[i].id);
        sel = i == tracked;
        return true;
    }
};

// Must pass before any other field is read. The accepted sizes are the two older layouts and the
// full structure, and a null pointer fails here as well.
bool size_ok(const TOOLINFOW* ti)
{
    return ti && (ti->cbSize == TTTOOLINFOW_V1_SIZE || ti->cbSize == TTTOOLINFOW_V2_SIZE ||
                  ti->cbSize == sizeof(TOOLINFOW));
}

// A tool is named by its window and id; with TTF_IDISHWND the id is itself the window.
int find_tool(const TooltipState& st, const TOOLINFOW* ti)
{
    // A linear search that returns the first match. TTM_ADDTOOLW replaces a tool with the same
    // window and id, so a pair occurs at most once.
    for (size_t i = 0; i < st.tools.size(); ++i)
        if (st.tools[i].hwnd == ti->hwnd && st.tools[i].id == ti->uId)
            return int(i);
    return -1;
}

// Text given as a resource id has no string table to come from yet and is kept empty.
void set_text(Tool& t, const TOOLINFOW* ti)
{
    // The callback marker is a special pointer value, not a string, so it is recorded as a flag
    // and text_of is not called on it. A null pointer leaves the text empty too.
    t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
    t.text = (t.callback || !ti->lpszText || IS_INTRESOURCE(ti->lpszText)) ? std::u16string() : text_of(ti->lpszText);
}

// The caller's text buffer holds at least 80 characters, as the message has always assumed.
void fill(TOOLINFOW* ti, const Tool& t)
{
    ti->uFlags = t.flags;
    ti->rect = t.rect;
    ti->hinst = t.inst;
    if (t.callback)
        ti->lpszText = LPSTR_TEXTCALLBACKW;
    else if (ti->lpszText && !IS_INTRESOURCE(ti->lpszText))
        copy_text(t.text, ti->lpszText, 80);
    // The oldest layout ends before lParam, so writing it there would run past the caller's
    // structure.
    if (ti->cbSize >= TTTOOLINFOW_V2_SIZE)
        ti->lParam = t.param;
}

}  // namespace

LRESULT tooltip_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    TooltipState* st = control_state<TooltipState>(h, &w);
    // With no tooltip state there is nothing to act on: a window that still exists gets default
    // handling, and a missing one gets 0.
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    // This is only a cast. For messages such as TTM_TRACKPOSITION lp is not a pointer, so each
    // case that reads ti calls size_ok first.
    const auto* ti = reinterpret_cast<const TOOLINFOW*>(lp);
    switch (msg) {
    case TTM_ADDTOOLW: {
        if (!size_ok(ti))
            return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.inst = ti->hinst;
        if (ti->cbSize >= TTTOOLINFOW_V2_SIZE)
            t.param = ti->lParam;
        set_text(t, ti);
        // Adding a tool that is already present overwrites it in its slot, which keeps the count
        // and the tracked index unchanged.
        const int at = find_tool(*st, ti);
        if (at >= 0)
            st->tools[at] = std::move(t);
        else
            st->tools.push_back(std::move(t));
        return TRUE;
    }
    case TTM_DELTOOLW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        if (at >= 0) {
            st->tools.erase(st->tools.begin() + at);
            // Keeps tracked on the same tool after the erase. With tool 2 tracked, deleting tool 0
            // makes it 1, deleting tool 2 clears it to -1, and deleting tool 3 leaves it alone.
            if (st->tracked == at)
                st->tracked = -1;
            else if (st->tracked > at)
                --st->tracked;
        }
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        if (!size_ok(ti))
            return FALSE;
        const int at = find_tool(*st, ti);
        if (at < 0)
            return FALSE;
        fill(reinterpret_cast<TOOLINFOW*>(lp), st->tools[at]);
        return TRUE;
    }
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW:
    case TTM_NEWTOOLRECTW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        if (at < 0)
            return 0;
        Tool& t = st->tools[at];
        // The three messages share this code: TTM_UPDATETIPTEXTW changes only the text,
        // TTM_NEWTOOLRECTW only the rectangle, and TTM_SETTOOLINFOW both of these plus the flags
        // and instance.
        if (msg != TTM_UPDATETIPTEXTW)
            t.rect = ti->rect;
        if (msg == TTM_SETTOOLINFOW) {
            t.flags = ti->uFlags;
            t.inst = ti->hinst;
        }
        if (msg != TTM_NEWTOOLRECTW)
            set_text(t, ti);
        return 0;
    }
    case TTM_GETTEXTW: {
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        auto* out = reinterpret_cast<TOOLINFOW*>(lp);
        // The output pointer must be a real buffer, so null, resource ids and the callback marker
        // are skipped. An unknown tool yields an empty string. A nonzero wp gives the buffer's
        // capacity in characters, otherwise 80 is assumed.
        if (out->lpszText && !IS_INTRESOURCE(out->lpszText) && out->lpszText != LPSTR_TEXTCALLBACKW)
            copy_text(at >= 0 ? st->tools[at].text : std::u16string(), out->lpszText, wp ? int(wp) : 80);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return LRESULT(st->tools.size());
    case TTM_ACTIVATE:
        st->active = wp != 0;
        return 0;
    case TTM_TRACKACTIVATE: {
        // Only a TTF_TRACK tool can be tracked.
        if (!wp) {
            st->tracked = -1;
            return 0;
        }
        if (!size_ok(ti))
            return 0;
        const int at = find_tool(*st, ti);
        // A tool that is unknown or lacks the flag leaves the present tracking as it was.
        if (at >= 0 && (st->tools[at].flags & TTF_TRACK))
            st->tracked = at;
        return 0;
    }
    case TTM_TRACKPOSITION:
        // The casts to SHORT keep the sign, so a point on a monitor left of or above the primary
        // survives: a low word of 0xFFF6 becomes -10.
        st->trackAt = POINT{SHORT(LOWORD(lp)), SHORT(HIWORD(lp))};
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = st->maxWidth;
        st->maxWidth = int(lp);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return st->maxWidth;
    case TTM_SETDELAYTIME: {
        const int v = SHORT(LOWORD(lp));
        if (wp == TTDT_AUTOMATIC) {
            // One value sets all three as the original derives them.
            const int base = v < 0 ? 500 : v;
            // An automatic value of 1000 gives initial 1000, reshow 200 and autopop 10000. A
            // negative value falls back to 500, giving 500, 100 and 5000.
            st->delays[TTDT_INITIAL] = base;
            st->delays[TTDT_RESHOW] = base / 5;
            st->delays[TTDT_AUTOPOP] = base * 10;
        } else if (wp <= TTDT_INITIAL) {
            // A negative value restores the default of that one delay. Since wp is unsigned, the
            // upper bound alone keeps the index inside the array.
            st->delays[wp] = v < 0 ? (wp == TTDT_AUTOPOP ? 5000 : wp == TTDT_RESHOW ? 100 : 500) : v;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wp <= TTDT_INITIAL ? st->delays[wp] : 0;
    case TTM_POP:
        st->tracked = -1;
        return 0;
    case WM_PAINT:
        paint_plain(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
