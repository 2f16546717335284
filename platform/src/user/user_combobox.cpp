// The combo box class: simple, drop-down and drop-down list boxes over a "ComboLBox" list and,
// where there is one, an edit field. CB_SETCURSEL and the other programmatic changes notify
// nothing; a user's pick sends CBN_SELCHANGE then CBN_SELENDOK.
#include <algorithm>

#include "user_internal.h"

namespace user {

namespace {

// Control ids of the child windows. WM_COMMAND tells the field apart by its handle, not by these
// numbers, and a drop-down box's list gets no id because it is no child.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

// Per-window data of a combo box. `fieldHeight` leaves out the 6 pixels added around the field,
// and `listHeight` is the list's part alone. `list` and `edit` are null until WM_CREATE makes
// them, and `edit` stays null for a drop-down list.
struct ComboState : CtrlState {
    HWND list = nullptr;
    HWND edit = nullptr;
    bool dropped = false;
    bool extendedUI = false;
    bool focused = false;
    bool quietEdit = false;  // the combo box's own changes of its field are not the user's
    UINT droppedWidth = 0;
    int listHeight = 0;
    UINT fieldHeight = 0;
    DWORD type = CBS_DROPDOWN;

    // The list fills the description first. The field describes itself into a separate structure
    // from which just the selection is copied, so its other values cannot overwrite the list's.
    void describe(PlatWindowState& s) const override
    {
        if (Window* l = win(list); l && l->ctrl)
            l->ctrl->describe(s);
        s.bDropped = dropped;
        if (Window* e = win(edit); e && e->ctrl) {
            PlatWindowState es{};
            e->ctrl->describe(es);
            s.dwSelStart = es.dwSelStart;
            s.dwSelEnd = es.dwSelEnd;
        }
    }
    // Items live in the list alone, so the question is passed on; without a list there is no item.
    bool item(int i, std::u16string& t, ULONG_PTR& d, bool& sel) const override
    {
        Window* l = win(list);
        return l && l->ctrl && l->ctrl->item(i, t, d, sel);
    }
};

// Translates the CBS_ styles that concern items into their LBS_ counterparts. The list gets a
// vertical scroll bar whatever the combo box asked for.
DWORD list_style(DWORD cbStyle)
{
    DWORD s = WS_BORDER | WS_VSCROLL | LBS_COMBOBOX | LBS_NOTIFY;
    if (cbStyle & CBS_OWNERDRAWFIXED)
        s |= LBS_OWNERDRAWFIXED;
    if (cbStyle & CBS_OWNERDRAWVARIABLE)
        s |= LBS_OWNERDRAWVARIABLE;
    if (cbStyle & CBS_SORT)
        s |= LBS_SORT;
    if (cbStyle & CBS_HASSTRINGS)
        s |= LBS_HASSTRINGS;
    if (cbStyle & CBS_DISABLENOSCROLL)
        s |= LBS_DISABLENOSCROLL;
    return s;
}

// Text of one item, or an empty string when the list refuses the index. A refused index therefore
// looks the same as an item with empty text.
std::u16string item_text(HWND list, int i)
{
    const LRESULT n = SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0)
        return std::u16string();
    // One extra character leaves room for the terminator that LB_GETTEXT writes: for "abc" the
    // buffer has 4, then is cut back to 3.
    std::u16string s(size_t(n) + 1, u'\0');
    SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(s.data()));
    s.resize(size_t(n));
    return s;
}

// Tells whether items have text. An owner-drawn list without CBS_HASSTRINGS stores just a value
// per item, and LB_GETTEXT would copy that value instead of characters.
bool strings(HWND cb)
{
    const DWORD s = DWORD(GetWindowLongW(cb, GWL_STYLE));
    return !(s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (s & CBS_HASSTRINGS);
}

// Puts the selected item's text in the field, quietly, and selects it all.
void field_from_list(HWND cb, ComboState* st)
{
    // A drop-down list has no field to fill; it paints from the list's current selection.
    if (!st->edit)
        return;
    const int i = int(SendMessageW(st->list, LB_GETCURSEL, 0, 0));
    const std::u16string t = (i >= 0 && strings(cb)) ? item_text(st->list, i) : std::u16string();
    // Setting the text makes the field send EN_UPDATE and EN_CHANGE at once. While the flag is up,
    // WM_COMMAND does not pass them to the parent as edits by the user.
    st->quietEdit = true;
    SetWindowTextW(st->edit, t.c_str());
    // The state is looked up again because handlers run by the call above may have destroyed the
    // combo box.
    if ((st = state<ComboState>(cb))) {
        st->quietEdit = false;
        SendMessageW(st->edit, EM_SETSEL, 0, -1);
    }
}

// Puts the list directly under the box in screen coordinates. The list is never narrower than the
// box: a `droppedWidth` of 0 gives the box's own width.
void place_list(HWND cb, ComboState* st)
{
    RECT r;
    GetWindowRect(cb, &r);
    const int width = std::max<int>(int(st->droppedWidth), r.right - r.left);
    SetWindowPos(st->list, nullptr, r.left, r.bottom, width, std::max(st->listHeight, 0),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void drop(HWND cb, ComboState* st)
{
    if (st->type == CBS_SIMPLE || st->dropped)
        return;
    // Sent before the list appears, so the parent can fill it in time. The parent may also destroy
    // the box here, hence the new lookup.
    notify_parent(cb, CBN_DROPDOWN);
    if (!(st = state<ComboState>(cb)))
        return;
    st->dropped = true;
    place_list(cb, st);
    // Shown without activation, so that the active window and the keyboard focus stay where they
    // are.
    ShowWindow(st->list, SW_SHOWNA);
    InvalidateRect(cb, nullptr, TRUE);
}

// Closes the list. `ok` selects whether the parent hears that the choice was accepted or
// cancelled, and this comes first, while the list is still open.
void roll_up(HWND cb, bool ok)
{
    notify_parent(cb, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    ComboState* st = state<ComboState>(cb);
    if (!st || st->type == CBS_SIMPLE || !st->dropped)
        return;
    // Cleared before CBN_CLOSEUP, so a parent that asks CB_GETDROPPEDSTATE from its handler learns
    // that the list is closed.
    st->dropped = false;
    ShowWindow(st->list, SW_HIDE);
    InvalidateRect(cb, nullptr, TRUE);
    notify_parent(cb, CBN_CLOSEUP);
}

// A change of the selection by the user: a simple combo box reports CBN_SELENDOK before each
// CBN_SELCHANGE.
void user_changed_selection(HWND cb, ComboState* st)
{
    // The field changes before any notification, so the parent reads the new text when
    // CBN_SELCHANGE arrives.
    field_from_list(cb, st);
    if (!(st = state<ComboState>(cb)))
        return;
    // For drop-down boxes CBN_SELENDOK comes from `roll_up` when the list closes, so sending it
    // here as well would repeat it.
    if (st->type == CBS_SIMPLE) {
        notify_parent(cb, CBN_SELENDOK);
        if (!IsWindow(cb))
            return;
    }
    notify_parent(cb, CBN_SELCHANGE);
}

// The box and its field count as one for the focus. The flag makes the parent hear CBN_SETFOCUS
// once, until `focus_out` clears it.
void focus_in(HWND cb, ComboState* st)
{
    if (st->focused)
        return;
    st->focused = true;
    InvalidateRect(cb, nullptr, FALSE);
    notify_parent(cb, CBN_SETFOCUS);
}

void focus_out(HWND cb, ComboState* st)
{
    // Where the focus is now decides whether it has really left: moving between the box, its field
    // and its list is no loss.
    const HWND f = focus();
    if (!st->focused || f == cb || (st->edit && f == st->edit) || f == st->list)
        return;
    if (st->dropped) {
        // An open list is closed as cancelled first, so CBN_SELENDCANCEL and CBN_CLOSEUP precede
        // CBN_KILLFOCUS.
        roll_up(cb, false);
        if (!(st = state<ComboState>(cb)))
            return;
    }
    st->focused = false;
    InvalidateRect(cb, nullptr, FALSE);
    notify_parent(cb, CBN_KILLFOCUS);
}

LRESULT key(HWND cb, ComboState* st, WPARAM vk)
{
    const bool alt = GetKeyState(VK_MENU) < 0;
    // These keys toggle the list, and closing it this way accepts the choice. F4 does so just in
    // the standard interface, Alt with an arrow in both.
    if ((vk == VK_F4 && !st->extendedUI) || ((vk == VK_DOWN || vk == VK_UP) && alt)) {
        if (st->dropped)
            roll_up(cb, true);
        else
            drop(cb, st);
        return 0;
    }
    // Enter accepts and Escape cancels while the list is open; with a closed list neither does
    // anything here.
    if (st->dropped && (vk == VK_RETURN || vk == VK_ESCAPE)) {
        roll_up(cb, vk == VK_RETURN);
        return 0;
    }
    // In the extended interface a plain Down opens the closed list instead of moving the
    // selection.
    if (vk == VK_DOWN && st->extendedUI && !st->dropped && st->type != CBS_SIMPLE) {
        drop(cb, st);
        return 0;
    }
    // Home and End move the selection just when there is no field, because in a field they move
    // the caret.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || (!st->edit && (vk == VK_HOME || vk == VK_END))) {
        const int count = int(SendMessageW(st->list, LB_GETCOUNT, 0, 0));
        const int cur = int(SendMessageW(st->list, LB_GETCURSEL, 0, 0));
        int i = cur;
        switch (vk) {
        // With nothing selected `cur` is -1: Up and Down both give item 0, while Page Down gives
        // item 8, or item 4 in a list of five.
        case VK_UP: i = std::max(0, cur - 1); break;
        case VK_DOWN: i = std::min(count - 1, cur + 1); break;
        case VK_PRIOR: i = std::max(0, cur - 8); break;
        case VK_NEXT: i = std::min(count - 1, std::max(cur, 0) + 8); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = count - 1; break;
        }
        // An empty list, or a key pressed at the end already reached, changes nothing and so
        // notifies nothing.
        if (count == 0 || i == cur || i < 0)
            return 0;
        // LB_SETCURSEL notifies nobody, so the key's effect is reported by the call that follows.
        SendMessageW(st->list, LB_SETCURSEL, WPARAM(i), 0);
        if ((st = state<ComboState>(cb)))
            user_changed_selection(cb, st);
    }
    return 0;
}

// CB_ messages that are the list's LB_ messages under another number.
UINT list_message(UINT msg)
{
    // Zero means not forwarded. CB_SETCURSEL, CB_SELECTSTRING and CB_RESETCONTENT are left out
    // because they must also update the field.
    switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETTOPINDEX: return LB_GETTOPINDEX;
    case CB_SETTOPINDEX: return LB_SETTOPINDEX;
    case CB_SETLOCALE: return LB_SETLOCALE;
    case CB_GETLOCALE: return LB_GETLOCALE;
    case CB_INITSTORAGE: return LB_INITSTORAGE;
    case CB_GETHORIZONTALEXTENT: return LB_GETHORIZONTALEXTENT;
    case CB_SETHORIZONTALEXTENT: return LB_SETHORIZONTALEXTENT;
    default: return 0;
    }
}

void set_heights(HWND cb, ComboState* st, HFONT font)
{
    // A character height of 16 gives a field of 18 and, for a drop-down box, a window 24 high. A
    // simple box keeps its height, since its window holds the list as well.
    st->fieldHeight = UINT(font_char_size(font).cy) + 2;
    if (st->type == CBS_SIMPLE)
        return;
    Window* w = win(cb);
    // Writes the rectangle directly, without the messages that a SetWindowPos call would send.
    w->rc.bottom = w->rc.top + LONG(st->fieldHeight) + 6;
}

}  // namespace

// Null for a window without combo box state and for a drop-down list, which has no field.
HWND combobox_edit(HWND cb)
{
    ComboState* st = state<ComboState>(cb);
    return st ? st->edit : nullptr;
}

// Index of the first item whose text equals `text` exactly, case included, or -1.
// LB_FINDSTRINGEXACT would ignore case. Lists whose items have no text give -1 at once.
int combobox_find_text(HWND cb, const std::u16string& text)
{
    ComboState* st = state<ComboState>(cb);
    if (!st || !strings(cb))
        return -1;
    const int n = int(SendMessageW(st->list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (item_text(st->list, i) == text)
            return i;
    return -1;
}

// Performs a pick as the user would. A closed drop-down box sends CBN_DROPDOWN, CBN_SELCHANGE,
// CBN_SELENDOK and CBN_CLOSEUP in that order. False means the index or window was refused before
// anything happened; if a handler destroys the box midway, the result is still true.
bool combobox_user_select(HWND cb, int i)
{
    ComboState* st = state<ComboState>(cb);
    if (!st || i < 0 || i >= int(SendMessageW(st->list, LB_GETCOUNT, 0, 0)))
        return false;
    if (st->type != CBS_SIMPLE && !st->dropped) {
        drop(cb, st);
        if (!(st = state<ComboState>(cb)))
            return true;
    }
    SendMessageW(st->list, LB_SETCURSEL, WPARAM(i), 0);
    if ((st = state<ComboState>(cb)))
        user_changed_selection(cb, st);
    // Each notification may have destroyed the box, so it is looked up once more before closing.
    if (IsWindow(cb) && (st = state<ComboState>(cb)) && st->type != CBS_SIMPLE)
        roll_up(cb, true);
    return true;
}

LRESULT combobox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ComboState* st = control_state<ComboState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    // Forwarded messages keep their parameters and their result. LB_ERR and CB_ERR have the same
    // value, so errors need no translation.
    if (const UINT lm = list_message(msg)) {
        const LRESULT r = SendMessageW(st->list, lm, wp, lp);
        if (msg == CB_DELETESTRING || msg == CB_INSERTSTRING || msg == CB_ADDSTRING)
            InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    switch (msg) {
    case WM_NCCREATE:
        // The scroll bars a combo box's style names are its list's (which always scrolls): the closed
        // box keeps no room for them, so its field and button span the whole window.
        w->style &= ~DWORD(WS_VSCROLL | WS_HSCROLL);
        // The insets follow from the style, so they are worked out again once the scroll bar bits
        // are gone.
        w->insets = nc_insets(w->style, w->exstyle);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_CREATE: {
        const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        // The low two bits hold the type: 1 simple, 2 drop-down, 3 drop-down list. A style naming
        // none of them is treated as simple.
        st->type = w->style & 3;
        if (st->type == 0)
            st->type = CBS_SIMPLE;
        const bool simple = st->type == CBS_SIMPLE;
        // Comes before the rest because the list's height and the positions of both children
        // depend on `fieldHeight`.
        set_heights(h, st, nullptr);
        // The height asked for at creation covers field and list together; what the field leaves
        // over is the list's, and never less than 0.
        st->listHeight = std::max(0, cs->cy - int(st->fieldHeight) - 6);
        if (st->type != CBS_DROPDOWNLIST) {
            DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
            if (w->style & CBS_UPPERCASE)
                es |= ES_UPPERCASE;
            if (w->style & CBS_LOWERCASE)
                es |= ES_LOWERCASE;
            st->edit = CreateWindowExW(WS_EX_NOPARENTNOTIFY, u"Edit", u"", es, 0, 0, cs->cx, int(st->fieldHeight) + 6,
                                       h, HMENU(uintptr_t(kEditId)), cs->hInstance, nullptr);
            // Returning -1 from WM_CREATE makes the creation of the combo box fail.
            if (!st->edit)
                return -1;
        }
        // The list of a drop-down box is a window of its own, shown only while dropped.
        const DWORD ls = list_style(w->style) | (simple ? WS_CHILD | WS_VISIBLE : WS_POPUP);
        // A simple box's list is a visible child below the field. A drop-down box's list is a
        // hidden popup without a parent; the combo box's handle is passed as the creation
        // parameter in both cases.
        st->list = CreateWindowExW(WS_EX_NOPARENTNOTIFY | (simple ? 0 : WS_EX_TOOLWINDOW), u"ComboLBox", u"", ls, 0,
                                   simple ? int(st->fieldHeight) + 6 : 0, cs->cx, std::max(st->listHeight, 0),
                                   simple ? h : nullptr, simple ? HMENU(uintptr_t(kListId)) : nullptr, cs->hInstance,
                                   h);
        return st->list ? 0 : -1;
    }
    case WM_DESTROY:
        // A child list goes with its parent, but the popup has neither parent nor owner and would
        // outlive the combo box.
        if (st->list && !(GetWindowLongW(st->list, GWL_STYLE) & WS_CHILD))
            DestroyWindow(st->list);
        return 0;
    case WM_SETFONT:
        // A new font changes the field's height, and with it the window height of a drop-down box,
        // before the field and list receive the font.
        set_heights(h, st, HFONT(wp));
        if (st->edit)
            SendMessageW(st->edit, WM_SETFONT, wp, lp);
        SendMessageW(st->list, WM_SETFONT, wp, lp);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_GETDLGCODE: {
        // Arrows and characters are wanted at all times. Enter and Escape are claimed just while
        // the list is open, so that otherwise they reach the dialog's default and cancel buttons.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (const MSG* m = reinterpret_cast<const MSG*>(lp);
            m && m->message == WM_KEYDOWN && st->dropped && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_SETTEXT:
        if (st->edit)
            return SendMessageW(st->edit, WM_SETTEXT, wp, lp);
        {
            // A drop-down list can show nothing but its items, so setting the text selects the
            // item that matches it. Starting at -1 searches from the top; without a match the
            // selection stays and CB_ERR is returned.
            const LRESULT i = SendMessageW(st->list, LB_FINDSTRINGEXACT, WPARAM(-1), lp);
            if (i == LB_ERR)
                return CB_ERR;
            SendMessageW(st->list, LB_SETCURSEL, WPARAM(i), 0);
            InvalidateRect(h, nullptr, TRUE);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (st->edit)
            return SendMessageW(st->edit, msg, wp, lp);
        const int i = int(SendMessageW(st->list, LB_GETCURSEL, 0, 0));
        // Without a field the text is that of the selected item, and empty when nothing is
        // selected or the items have no text.
        const std::u16string t = (i >= 0 && strings(h)) ? item_text(st->list, i) : std::u16string();
        return msg == WM_GETTEXTLENGTH ? LRESULT(t.size()) : copy_text(t, LPWSTR(lp), int(wp));
    }
    case CB_SETCURSEL: {
        const LRESULT r = SendMessageW(st->list, LB_SETCURSEL, wp, 0);
        if ((st = state<ComboState>(h))) {
            // Done whatever the list answered: an index of -1 clears the selection yet also
            // returns LB_ERR, and the field must then be emptied.
            field_from_list(h, st);
            InvalidateRect(h, nullptr, TRUE);
        }
        return r == LB_ERR ? CB_ERR : r;
    }
    case CB_SELECTSTRING: {
        const LRESULT r = SendMessageW(st->list, LB_SELECTSTRING, wp, lp);
        // Without a match the selection has not moved, so the field keeps what was typed.
        if (r != LB_ERR && (st = state<ComboState>(h)))
            field_from_list(h, st);
        return r == LB_ERR ? CB_ERR : r;
    }
    case CB_RESETCONTENT:
        SendMessageW(st->list, LB_RESETCONTENT, 0, 0);
        if ((st = state<ComboState>(h)) && st->edit) {
            // Emptying the field is the program's doing, so the parent gets no CBN_EDITUPDATE or
            // CBN_EDITCHANGE for it.
            st->quietEdit = true;
            SetWindowTextW(st->edit, u"");
            if ((st = state<ComboState>(h)))
                st->quietEdit = false;
        }
        InvalidateRect(h, nullptr, TRUE);
        return CB_OKAY;
    case WM_WINDOWPOSCHANGING: {
        // A drop-down box keeps the height of its field; the height asked for is the dropped list's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
        if (pos && st->type != CBS_SIMPLE && !(pos->flags & SWP_NOSIZE)) {
            // With a `fieldHeight` of 18, a requested height of 200 leaves 176 for the list and
            // makes the window 24 high. A request smaller than the field gives a list height of 0.
            st->listHeight = std::max(0, pos->cy - int(st->fieldHeight) - 6);
            pos->cy = int(st->fieldHeight) + 6;
        }
        return 0;
    }
    case CB_SHOWDROPDOWN:
        // Hiding the list from the program counts as a cancel, and happens just when it is open;
        // `drop` itself ignores a box already open or simple.
        if (wp)
            drop(h, st);
        else if (st->dropped)
            roll_up(h, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return st->dropped ? TRUE : FALSE;
    case CB_SETEXTENDEDUI:
        st->extendedUI = wp != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return st->extendedUI ? TRUE : FALSE;
    case CB_SETDROPPEDWIDTH:
        if (int(wp) < 0)
            return CB_ERR;
        st->droppedWidth = UINT(wp);
        [[fallthrough]];
    case CB_GETDROPPEDWIDTH:
        // Reports the width the list will really have, which is the box's own when the stored
        // width is smaller. Setting the width returns this as well.
        return std::max<LRESULT>(LRESULT(st->droppedWidth), w->rc.right - w->rc.left);
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lp)
            return CB_ERR;
        RECT r;
        GetWindowRect(h, &r);
        // The rectangle joins the box and the list below it, whether or not the list is open at
        // the moment.
        const LONG width = std::max<LONG>(LONG(st->droppedWidth), r.right - r.left);
        *reinterpret_cast<RECT*>(lp) = RECT{r.left, r.top, r.left + width, r.bottom + st->listHeight};
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // Index -1 means the field; other indexes go to the list. A drop-down box's window follows
        // the new field height at once.
        if (int(wp) == -1) {
            st->fieldHeight = UINT(lp);
            if (st->type != CBS_SIMPLE)
                w->rc.bottom = w->rc.top + LONG(lp) + 6;
            return CB_OKAY;
        }
        return SendMessageW(st->list, LB_SETITEMHEIGHT, wp, lp) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETITEMHEIGHT:
        if (int(wp) == -1)
            return st->fieldHeight;
        return SendMessageW(st->list, LB_GETITEMHEIGHT, wp, 0);
    case CB_GETEDITSEL:
        if (!st->edit)
            return CB_ERR;
        return SendMessageW(st->edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
        if (!st->edit)
            return CB_ERR;
        // The casts keep the sign, so an end of 0xFFFF becomes -1: a start of 0 with that end
        // selects the whole text.
        SendMessageW(st->edit, EM_SETSEL, WPARAM(SHORT(LOWORD(lp))), LPARAM(SHORT(HIWORD(lp))));
        return TRUE;
    case CB_LIMITTEXT:
        if (!st->edit)
            return CB_ERR;
        SendMessageW(st->edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETCOMBOBOXINFO:
        return GetComboBoxInfo(h, reinterpret_cast<PCOMBOBOXINFO>(lp));
    case CB_DIR:
        return CB_ERR;
    case WM_COMMAND:
        // The second test matters for a drop-down list: its `edit` is null and would equal the
        // zero `lp` of a menu or accelerator command.
        if (HWND(lp) == st->edit && st->edit) {
            switch (HIWORD(wp)) {
            case EN_UPDATE:
                if (!st->quietEdit)
                    notify_parent(h, CBN_EDITUPDATE);
                return 0;
            case EN_CHANGE:
                if (!st->quietEdit)
                    notify_parent(h, CBN_EDITCHANGE);
                return 0;
            case EN_SETFOCUS:
                focus_in(h, st);
                return 0;
            case EN_KILLFOCUS:
                focus_out(h, st);
                return 0;
            default:
                return 0;
            }
        }
        return 0;
    case WM_SETFOCUS:
        // With a field, the focus is handed on to it, and CBN_SETFOCUS follows from the field's
        // EN_SETFOCUS rather than from here.
        if (st->edit) {
            SetFocus(st->edit);
            return 0;
        }
        focus_in(h, st);
        return 0;
    case WM_KILLFOCUS:
        // With a field this message just means that the focus moved into it; the real loss arrives
        // as EN_KILLFOCUS.
        if (!st->edit)
            focus_out(h, st);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The focus moves first, so CBN_SETFOCUS precedes CBN_DROPDOWN. A click on an open box
        // closes it as accepted.
        SetFocus(h);
        if (!(st = state<ComboState>(h)))
            return 0;
        if (st->dropped)
            roll_up(h, true);
        else
            drop(h, st);
        return 0;
    case WM_KEYDOWN:
        return key(h, st, wp);
    case WM_CHAR:
        if (st->edit)
            return SendMessageW(st->edit, msg, wp, lp);
        if (strings(h)) {
            const int cur = int(SendMessageW(st->list, LB_GETCURSEL, 0, 0));
            const char16_t s[2] = {char16_t(wp), 0};
            // The search begins after the current item and wraps round, so typing the same letter
            // again steps through the items that start with it. If the current item is the sole
            // match, nothing is sent.
            const LRESULT i = SendMessageW(st->list, LB_FINDSTRING, WPARAM(cur), LPARAM(s));
            if (i != LB_ERR && i != cur) {
                SendMessageW(st->list, LB_SETCURSEL, WPARAM(i), 0);
                if ((st = state<ComboState>(h)))
                    user_changed_selection(h, st);
            }
        }
        return 0;
    case WM_ENABLE:
        if (st->edit)
            EnableWindow(st->edit, BOOL(wp));
        // A popup list is no child of the box, so it has to be enabled and disabled explicitly.
        EnableWindow(st->list, BOOL(wp));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            // The selection field of an owner-drawn drop-down list is drawn by the parent too.
            const int i = int(SendMessageW(st->list, LB_GETCURSEL, 0, 0));
            // With nothing selected the item number is -1 as an unsigned value and the item data
            // is 0, so the parent can tell that it has an empty field to draw.
            DRAWITEMSTRUCT dis{ODT_COMBOBOX, UINT(w->id), UINT(i), ODA_DRAWENTIRE,
                               UINT(ODS_COMBOBOXEDIT | (st->focused ? ODS_FOCUS : 0)), h, ps.hdc,
                               RECT{0, 0, client_width(w), LONG(st->fieldHeight)},
                               i >= 0 ? ULONG_PTR(SendMessageW(st->list, LB_GETITEMDATA, WPARAM(i), 0)) : 0};
            if (const HWND parent = notify_target(h))
                SendMessageW(parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
        }
        EndPaint(h, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user

using namespace user;

PLAT_EXPORT BOOL GetComboBoxInfo(HWND h, PCOMBOBOXINFO info)
{
    ComboState* st = state<ComboState>(h);
    // The caller must set `cbSize` before the call. The error code separates a window that is no
    // combo box from a bad structure.
    if (!st || !info || info->cbSize != sizeof(COMBOBOXINFO)) {
        SetLastError(st ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    Window* w = win(h);
    const LONG width = client_width(w), height = LONG(st->fieldHeight) + 6;
    // A simple box has no button, so its button rectangle has no width. For a client width of 100,
    // a scroll bar width of 17 and a `fieldHeight` of 18, the item is 2,2,81,22 and the button
    // 83,0,100,24.
    const LONG button = st->type == CBS_SIMPLE ? 0 : GetSystemMetrics(SM_CXVSCROLL);
    info->rcItem = RECT{2, 2, width - button - 2, height - 2};
    info->rcButton = RECT{width - button, 0, width, height};
    info->stateButton = st->type == CBS_SIMPLE ? 0x8000 /* STATE_SYSTEM_INVISIBLE */ : (st->dropped ? 0x8 : 0);
    info->hwndCombo = h;
    // A drop-down list has no field window, so the combo box itself stands in as the item window.
    info->hwndItem = st->edit ? st->edit : h;
    info->hwndList = st->list;
    return TRUE;
}
