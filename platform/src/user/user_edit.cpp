// The edit class: single- and multi-line fields, with the selection, the limit, undo and the
// EN_ notifications the original sends for every change of text, programmatic ones included.
#include <algorithm>
#include <cstring>

#include "user_internal.h"

namespace user {

namespace {

// The text itself lives in Window; this holds offsets into it, in UTF-16 units. anchor is the
// fixed end of the selection and caret the moving one, in either order, so code that needs a range
// goes through start() and end(). Equal values mean no selection.
struct EditState : CtrlState {
    explicit EditState(const Window* w) : password((w->style & ES_PASSWORD) ? u'*' : 0) {}
    DWORD anchor = 0, caret = 0;
    DWORD limit = 32767;
    bool modified = false;
    bool focused = false;
    // Zero when the style lacks ES_PASSWORD; EM_SETPASSWORDCHAR changes the character and the
    // style bit together.
    WCHAR password;
    // The whole text as it was before the last undoable change. canUndo is kept apart because an
    // empty text is a valid state to go back to.
    std::u16string undo;
    bool canUndo = false;
    WORD marginLeft = 0, marginRight = 0;
    std::vector<int> tabStops;   // dialog units; empty: every 32
    DWORD start() const { return std::min(anchor, caret); }
    DWORD end() const { return std::max(anchor, caret); }
    void describe(PlatWindowState& s) const override
    {
        s.dwSelStart = start();
        s.dwSelEnd = end();
    }
};

bool multiline(const Window* w) { return w->style & ES_MULTILINE; }

// Start offsets of the lines; lines end at CR LF.
std::vector<DWORD> line_starts(const Window* w)
{
    std::vector<DWORD> starts{0};
    if (!multiline(w))
        return starts;
    const std::u16string& t = w->text;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == u'\r' && t[i + 1] == u'\n')
            starts.push_back(DWORD(i + 2));
    return starts;
}

DWORD line_of(const Window* w, DWORD pos)
{
    const std::vector<DWORD> s = line_starts(w);
    return DWORD(std::upper_bound(s.begin(), s.end(), pos) - s.begin() - 1);
}

DWORD line_length(const Window* w, DWORD line)
{
    const std::vector<DWORD> s = line_starts(w);
    if (line >= s.size())
        return 0;
    DWORD end = line + 1 < s.size() ? s[line + 1] - 2 : DWORD(w->text.size());
    return end - s[line];
}

void notify_change(HWND h, bool sendChange)
{
    notify_parent(h, EN_UPDATE);
    // The parent may destroy the field while handling EN_UPDATE, so the handle is tested again.
    // For the same reason callers notify last and do not touch the window or its state afterwards.
    if (sendChange && IsWindow(h))
        notify_parent(h, EN_CHANGE);
}

void apply_case(const Window* w, std::u16string& s)
{
    for (char16_t& c : s) {
        // Only the ASCII letters change, by the fixed distance of 32; with both styles set, upper
        // case wins for small letters.
        if ((w->style & ES_UPPERCASE) && c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        else if ((w->style & ES_LOWERCASE) && c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
    }
}

// Puts text in place of the selection. A limited insertion is cut to what the limit leaves and
// reports EN_MAXTEXT; a change with nothing to remove and nothing to insert notifies nothing.
void replace_sel(HWND h, EditState* st, std::u16string ins, bool limited, bool canUndo)
{
    Window* w = win(h);
    apply_case(w, ins);
    // The stored offsets are cut to the present text, so replace below cannot be given a start
    // beyond its end.
    const DWORD s = std::min<DWORD>(st->start(), DWORD(w->text.size()));
    const DWORD e = std::min<DWORD>(st->end(), DWORD(w->text.size()));
    if (limited) {
        // The selected characters make room, as they are about to go. With limit 10, 9 characters
        // and 3 of them selected, kept is 6 and room is 4. A text already over the limit leaves
        // room 0, not a wrapped difference.
        const size_t kept = w->text.size() - (e - s);
        const size_t room = st->limit > kept ? st->limit - kept : 0;
        if (ins.size() > room) {
            ins.resize(room);
            notify_parent(h, EN_MAXTEXT);
            // The parent runs code of its own on EN_MAXTEXT and may destroy the field, so the
            // window is looked up again before use.
            if (!(w = win(h)))
                return;
            // When nothing fits, the selection stays as it is instead of being deleted.
            if (ins.empty())
                return;
        }
    }
    if (ins.empty() && s == e)
        return;
    if (canUndo) {
        // Must come before the replace below, which overwrites the text to be kept.
        st->undo = w->text;
        st->canUndo = true;
    }
    w->text.replace(s, e - s, ins);
    // The caret ends up behind the insertion with nothing selected. All state is settled before
    // the notification, so a parent that queries the field from its handler sees the new values.
    st->anchor = st->caret = s + DWORD(ins.size());
    st->modified = true;
    InvalidateRect(h, nullptr, TRUE);
    notify_change(h, true);
}

// Moving caret alone stretches the selection from anchor; without extend both meet at pos and the
// selection is gone. pos may lie past the end and is cut to it.
void move_caret(Window* w, EditState* st, DWORD pos, bool extend)
{
    pos = std::min<DWORD>(pos, DWORD(w->text.size()));
    st->caret = pos;
    if (!extend)
        st->anchor = pos;
}

// At least 1, because the hit tests divide by it.
int char_width(const Window* w) { return std::max<int>(1, font_char_size(w->font).cx); }

}  // namespace

// Returns rising pixel positions, continued until they reach nMaxWidth. With a base of 8, stops at
// 40 and 100 units become 80 and 200 pixels, then 320, 440 and so on by the last gap of 120.
std::vector<int> tab_stop_pixels(HWND h, const std::vector<int>& dialogUnits, int nMaxWidth)
{
    std::vector<int> px;
    // Dialog units turn into pixels by the base units of the dialog that holds the control (its
    // font's, as its template was laid out), not the system's: a stop the driver puts at 200 units
    // must land where 200 units of its dialog do. A control outside any dialog takes the system's.
    int base = 0;
    for (HWND p = h ? GetParent(h) : nullptr; p && !base; p = GetParent(p))
        if (is_dialog(p)) {
            // Four horizontal dialog units make one base unit, so mapping a left edge of 4 yields
            // the base itself.
            RECT r{4, 0, 0, 0};
            if (MapDialogRect(p, &r)) base = r.left;
        }
    if (base <= 0) base = std::max<int>(1, LOWORD(GetDialogBaseUnits()));
    const std::vector<int> stops = !dialogUnits.empty() ? dialogUnits : std::vector<int>{32};
    // Stops that are not positive, or not beyond the one before, are dropped, which keeps the list
    // strictly rising.
    for (int s : stops)
        if (s > 0 && (px.empty() || s * base / 4 > px.back())) px.push_back(s * base / 4);
    // Taken when no stop was usable; 8 * base is the pixel width of the default 32 units.
    if (px.empty()) px.push_back(8 * base);
    // The last spacing repeats across the field.
    const int step = px.size() > 1 ? px.back() - px[px.size() - 2] : px.back();
    while (step > 0 && px.back() < nMaxWidth) px.push_back(px.back() + step);
    return px;
}

// Keeps the stops in dialog units; they become pixels only when asked for. A count of 0 empties
// the list, which brings back the default spacing. The caller vouches that lp holds wp integers.
BOOL store_tab_stops(HWND h, std::vector<int>& stops, WPARAM wp, LPARAM lp)
{
    const auto* given = reinterpret_cast<const INT*>(lp);
    if (wp > 0 && !given)
        return FALSE;
    stops.assign(given, given + wp);
    InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

std::vector<int> edit_tab_stops(HWND h, int nMaxWidth)
{
    const EditState* st = state<EditState>(h);
    return tab_stop_pixels(h, st ? st->tabStops : std::vector<int>{}, nMaxWidth);
}

LRESULT edit_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    // Without a state, a window that still exists gets default handling and one that does not gets
    // 0.
    EditState* st = control_state<EditState>(h, &w);
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    // The length on entry. It is stale once a case has changed the text, so those cases read the
    // size again.
    const DWORD len = DWORD(w->text.size());
    switch (msg) {
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Enter and Escape close a dropped combo box list before they reach the dialog.
        if (combobox_edit(w->parent) == h)
            code |= SendMessageW(w->parent, WM_GETDLGCODE, wp, lp) & DLGC_WANTMESSAGE;
        if (multiline(w)) {
            code |= DLGC_WANTALLKEYS;
            // Enter goes to the dialog unless the field asks for it; Escape and Tab always do.
            if (const MSG* m = reinterpret_cast<const MSG*>(lp); m && m->message == WM_KEYDOWN) {
                if ((m->wParam == VK_RETURN && !(w->style & ES_WANTRETURN)) || m->wParam == VK_ESCAPE ||
                    m->wParam == VK_TAB)
                    code &= ~DLGC_WANTALLKEYS;
            }
        }
        return code;
    }
    case WM_SETTEXT: {
        w->text = text_of(LPCWSTR(lp));
        st->anchor = st->caret = 0;
        st->modified = false;
        // The undo text belongs to the content just replaced, so it is dropped with it.
        st->canUndo = false;
        st->undo.clear();
        InvalidateRect(h, nullptr, TRUE);
        // A multi-line field reports no EN_CHANGE for text set through WM_SETTEXT.
        notify_change(h, !multiline(w));
        return TRUE;
    }
    case WM_CHAR: {
        const char16_t c = char16_t(wp);
        if (w->style & ES_READONLY) {
            MessageBeep(MB_BEEP_SIMPLE);
            return 0;
        }
        if (c == VK_BACK) {
            if (st->anchor == st->caret && st->caret > 0) {
                DWORD from = st->caret - 1;
                // A CR LF goes as one unit. In "ab\r\n" with the caret at 4, from is 3, the LF,
                // and steps back to 2, so no lone CR stays behind.
                if (multiline(w) && from > 0 && w->text[from] == u'\n' && w->text[from - 1] == u'\r')
                    --from;
                // Deleting is done by selecting the character and replacing the selection with
                // nothing. At the start of the text nothing gets selected, and replace_sel returns
                // without a notification.
                st->anchor = from;
            }
            replace_sel(h, st, u"", false, true);
            return 0;
        }
        if (c == u'\r' || c == u'\n') {
            if (multiline(w))
                replace_sel(h, st, u"\r\n", true, true);
            return 0;
        }
        if (c == u'\t' && multiline(w)) {
            replace_sel(h, st, u"\t", true, true);
            return 0;
        }
        // Drops the remaining control characters, so Backspace, Enter and Tab have to be handled
        // above.
        if (c < 0x20)
            return 0;
        if ((w->style & ES_NUMBER) && (c < u'0' || c > u'9')) {
            MessageBeep(MB_BEEP_SIMPLE);
            return 0;
        }
        replace_sel(h, st, std::u16string(1, c), true, true);
        return 0;
    }
    case WM_KEYDOWN: {
        // A pressed key sets the top bit of the SHORT, which makes it negative.
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        // The field of a combo box leaves the list keys to its combo box.
        if ((wp == VK_UP || wp == VK_DOWN || wp == VK_F4 || wp == VK_PRIOR || wp == VK_NEXT || wp == VK_RETURN ||
             wp == VK_ESCAPE) &&
            combobox_edit(w->parent) == h)
            return SendMessageW(w->parent, WM_KEYDOWN, wp, lp);
        switch (wp) {
        case VK_DELETE:
            if (w->style & ES_READONLY) {
                MessageBeep(MB_BEEP_SIMPLE);
                return 0;
            }
            if (st->anchor == st->caret && st->caret < len) {
                // The mirror of Backspace: the selection grows forward by one character, or by two
                // over a CR LF.
                DWORD to = st->caret + 1;
                if (multiline(w) && w->text[st->caret] == u'\r' && to < len && w->text[to] == u'\n')
                    ++to;
                st->anchor = to;
            }
            replace_sel(h, st, u"", false, true);
            return 0;
        case VK_LEFT:
            // At 0 the subtraction would wrap to a huge offset, which move_caret would cut to the
            // end of the text.
            move_caret(w, st, st->caret ? st->caret - 1 : 0, shift);
            return 0;
        case VK_RIGHT:
            move_caret(w, st, st->caret + 1, shift);
            return 0;
        case VK_HOME:
            move_caret(w, st, line_starts(w)[line_of(w, st->caret)], shift);
            return 0;
        case VK_END: {
            const DWORD line = line_of(w, st->caret);
            move_caret(w, st, line_starts(w)[line] + line_length(w, line), shift);
            return 0;
        }
        default:
            return 0;
        }
    }
    case WM_LBUTTONDOWN: {
        SetFocus(h);
        // Taking the focus sends messages whose handlers may destroy the field, so w is read
        // again.
        if (!(w = win(h)))
            return 0;
        const int x = std::max(0, int(short(LOWORD(lp))) - int(st->marginLeft));
        const DWORD line = multiline(w) ? std::min<DWORD>(DWORD(std::max(0, int(short(HIWORD(lp))))) /
                                                              DWORD(font_char_size(w->font).cy),
                                                          DWORD(line_starts(w).size() - 1))
                                        : 0;
        move_caret(w, st, line_starts(w)[line] + std::min<DWORD>(DWORD(x / char_width(w)), line_length(w, line)),
                   false);
        return 0;
    }
    case WM_SETFOCUS:
        st->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        notify_parent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        InvalidateRect(h, nullptr, FALSE);
        notify_parent(h, EN_KILLFOCUS);
        return 0;
    case WM_CLEAR:
    case WM_CUT:
        // No clipboard in a headless run: cutting removes the selection and keeps it nowhere.
        if (!(w->style & ES_READONLY))
            replace_sel(h, st, u"", false, true);
        return 0;
    case WM_COPY:
    case WM_PASTE:
        return 0;
    case WM_UNDO:
    case EM_UNDO: {
        if (!st->canUndo || (w->style & ES_READONLY))
            return FALSE;
        // The swap keeps the present text as the next undo text, so a second undo brings the
        // change back.
        std::swap(w->text, st->undo);
        st->anchor = st->caret = std::min<DWORD>(st->caret, DWORD(w->text.size()));
        st->modified = true;
        InvalidateRect(h, nullptr, TRUE);
        notify_change(h, true);
        return TRUE;
    }
    case EM_CANUNDO:
        return st->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        st->canUndo = false;
        st->undo.clear();
        return 0;
    case EM_GETSEL:
        if (wp)
            *reinterpret_cast<DWORD*>(wp) = st->start();
        if (lp)
            *reinterpret_cast<DWORD*>(lp) = st->end();
        // The return value has 16 bits for each end and stops at 0xFFFF; the pointers above
        // receive the full offsets.
        return MAKELONG(WORD(std::min<DWORD>(st->start(), 0xFFFF)), WORD(std::min<DWORD>(st->end(), 0xFFFF)));
    case EM_SETSEL: {
        const int s = int(wp), e = int(lp);
        if (s == -1) {
            st->anchor = st->caret;  // no selection; the caret stays
            return 0;
        }
        // A negative position means the end of the text, so 0 and -1 select everything. The order
        // given is kept: with s greater than e the caret sits at the front of the selection.
        const auto clampPos = [&](int v) { return v < 0 ? len : std::min<DWORD>(DWORD(v), len); };
        st->anchor = clampPos(s);
        st->caret = clampPos(e);
        InvalidateRect(h, nullptr, FALSE);
        return 0;
    }
    case EM_REPLACESEL:
        replace_sel(h, st, text_of(LPCWSTR(lp)), true, wp != 0);
        return 0;
    case EM_GETMODIFY:
        return st->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        st->modified = wp != 0;
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit rather than for an empty field.
        st->limit = wp ? DWORD(wp) : (multiline(w) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
        return 0;
    case EM_GETLIMITTEXT:
        return st->limit;
    case EM_SETREADONLY:
        w->style = wp ? (w->style | ES_READONLY) : (w->style & ~ES_READONLY);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (multiline(w))
            return FALSE;
        st->password = WCHAR(wp);
        w->style = wp ? (w->style | ES_PASSWORD) : (w->style & ~ES_PASSWORD);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case EM_GETPASSWORDCHAR:
        return st->password;
    case EM_GETLINECOUNT:
        return LRESULT(line_starts(w).size());
    case EM_LINEINDEX: {
        const std::vector<DWORD> s = line_starts(w);
        // -1 stands for the caret's line; a line past the last one answers -1.
        const DWORD line = int(wp) == -1 ? line_of(w, st->caret) : DWORD(wp);
        return line < s.size() ? LRESULT(s[line]) : -1;
    }
    case EM_LINEFROMCHAR:
        return LRESULT(line_of(w, int(wp) == -1 ? st->caret : std::min<DWORD>(DWORD(wp), len)));
    case EM_LINELENGTH: {
        if (int(wp) == -1) {
            // The characters of the selected lines that are not selected.
            const DWORD a = line_of(w, st->start()), b = line_of(w, st->end());
            const std::vector<DWORD> s = line_starts(w);
            // In "abc\r\ndef" with 1 to 6 selected, before is 1 and after is 5 + 3 - 6 = 2, so the
            // answer is 3.
            const DWORD before = st->start() - s[a];
            const DWORD after = s[b] + line_length(w, b) - st->end();
            return LRESULT(before + after);
        }
        // wParam is a character offset here, not a line number.
        return LRESULT(line_length(w, line_of(w, std::min<DWORD>(DWORD(wp), len))));
    }
    case EM_GETLINE: {
        if (!lp)
            return 0;
        const std::vector<DWORD> s = line_starts(w);
        if (wp >= s.size())
            return 0;
        WORD cch;
        // The buffer's first word carries its capacity in characters. It has to be read before the
        // copy, which overwrites it.
        std::memcpy(&cch, reinterpret_cast<void*>(lp), sizeof cch);
        const DWORD n = std::min<DWORD>(line_length(w, DWORD(wp)), cch);
        // No terminator is written; the caller goes by the returned count.
        w->text.copy(reinterpret_cast<LPWSTR>(lp), n, s[wp]);
        return LRESULT(n);
    }
    case EM_GETFIRSTVISIBLELINE:
        return 0;
    case EM_SCROLLCARET:
        return TRUE;
    case EM_SETTABSTOPS: {
        // One stop sets the spacing of all; several set each in turn. They only matter to multi-line fields.
        if (!multiline(w))
            return FALSE;
        return store_tab_stops(h, st->tabStops, wp, lp);
    }
    case EM_SETMARGINS:
        // Only the sides flagged in wParam change. EC_USEFONTINFO asks for half a character width.
        if (wp & EC_LEFTMARGIN)
            st->marginLeft = LOWORD(lp) == EC_USEFONTINFO ? WORD(char_width(w) / 2) : LOWORD(lp);
        if (wp & EC_RIGHTMARGIN)
            st->marginRight = HIWORD(lp) == EC_USEFONTINFO ? WORD(char_width(w) / 2) : HIWORD(lp);
        return 0;
    case EM_GETMARGINS:
        return MAKELONG(st->marginLeft, st->marginRight);
    case EM_GETRECT:
        if (lp)
            *reinterpret_cast<RECT*>(lp) =
                RECT{LONG(st->marginLeft), 0, client_width(w) - LONG(st->marginRight), client_height(w)};
        return 0;
    case EM_POSFROMCHAR: {
        const DWORD pos = std::min<DWORD>(DWORD(wp), len);
        const DWORD line = line_of(w, pos);
        // The column is counted from the line's start: with margin 2, width 8, a line starting at
        // 4 and pos 6, x is 2 + 2 * 8 = 18.
        const LONG x = LONG(st->marginLeft) + LONG(pos - line_starts(w)[line]) * char_width(w);
        const LONG y = LONG(line) * font_char_size(w->font).cy;
        return MAKELONG(WORD(x), WORD(y));
    }
    case EM_CHARFROMPOS: {
        const int x = std::max(0, int(short(LOWORD(lp))) - int(st->marginLeft));
        const DWORD pos = std::min<DWORD>(DWORD(x / char_width(w)), len);
        return MAKELONG(WORD(pos), WORD(line_of(w, pos)));
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        // Read-only and disabled fields take a static's colours.
        paint_plain(h, (w->style & (ES_READONLY | WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
