// The dialog manager: dialogs from templates, the default dialog procedure, modal loops, keyboard
// navigation and the dialog-item helpers.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "resources/resources.h"
#include "plat/codepage.h"
#include "user_dlgtemplate.h"
#include "user_internal.h"

namespace user {

// Per-dialog state, owned by the window's `ctrl` and fetched with state<DialogState>(). Its
// presence is what makes a window a dialog for is_dialog. create_dialog attaches it after
// CreateWindowExW returns, so code that runs during window creation must cope with a null state.
// EndDialog only records `ended` and `result` here; the modal loop reads them afterwards.
struct DialogState : CtrlState {
    HWND focus = nullptr;   // the control to give the focus back to on activation
    WORD defId = 0;         // set by DM_SETDEFID; 0 finds the default push button
    bool ended = false;
    bool modal = false;
    INT_PTR result = 0;
    int templateId = 0;
    HFONT font = nullptr;
    // Pixel size of a character in the dialog's font, the scale for map_x and map_y. At 8 by 16
    // one dialog unit is 2 pixels in both directions.
    SIZE units{8, 16};
    DLGPROC proc = nullptr;  // when the class has no room for DWLP_DLGPROC
    LRESULT msgResult = 0;   // likewise for DWLP_MSGRESULT
};

namespace {

// Templates given only by address are read up to this many bytes; the reader stops at the last
// item, so the bound only keeps a damaged count from running through memory.
constexpr size_t kTemplateReadLimit = 0x10000;

// The extra bytes must reach past the DWLP_USER slot, which also covers the result and procedure
// slots before it. With 8-byte pointers that is 16 + 8 = 24 bytes.
bool has_dlg_extra(const Window* w) { return w->extra.size() >= DWLP_USER + sizeof(LONG_PTR); }

// The window's extra bytes take precedence over `st->proc`, so a procedure written there later is
// used from the next message on.
DLGPROC dlg_proc(Window* w, DialogState* st)
{
    if (has_dlg_extra(w)) {
        DLGPROC p;
        std::memcpy(&p, w->extra.data() + DWLP_DLGPROC, sizeof p);
        return p;
    }
    return st ? st->proc : nullptr;
}

// Picks the storage by the same test as msg_result; the two must agree or the answer would be read
// from the wrong place. With neither extra bytes nor state the value is dropped.
void set_msg_result(Window* w, DialogState* st, LRESULT r)
{
    if (has_dlg_extra(w))
        std::memcpy(w->extra.data() + DWLP_MSGRESULT, &r, sizeof r);
    else if (st)
        st->msgResult = r;
}

LRESULT msg_result(Window* w, DialogState* st)
{
    LRESULT r = 0;
    if (has_dlg_extra(w))
        std::memcpy(&r, w->extra.data() + DWLP_MSGRESULT, sizeof r);
    else if (st)
        r = st->msgResult;
    return r;
}

// Passing the pending message lets a control answer for that one key; without it the reply
// describes the control in general.
UINT dlg_code(HWND h, const MSG* m = nullptr)
{
    return UINT(SendMessageW(h, WM_GETDLGCODE, m ? m->wParam : 0, LPARAM(m)));
}

// Looks at the window's own style bits only, so a control inside a hidden parent still counts as
// usable.
bool usable(HWND h)
{
    Window* w = win(h);
    return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Controls in tab order: children in z-order, going into children that hold controls of their own.
void tab_order(HWND parent, std::vector<HWND>& out)
{
    Window* p = win(parent);
    if (!p)
        return;
    for (HWND c : p->children) {
        Window* w = win(c);
        if (!w)
            continue;
        // A hidden or disabled container is listed as a single entry instead of being entered,
        // which keeps its children out of the tab order.
        if ((w->exstyle & WS_EX_CONTROLPARENT) && usable(c))
            tab_order(c, out);
        else
            out.push_back(c);
    }
}

HWND find_def_button(HWND dlg);

// A push button that takes the focus is the default while it has it; any other control gives the
// default back to the dialog's own default button.
void follow_default(HWND dlg, HWND ctl)
{
    DialogState* st = state<DialogState>(dlg);
    if (!st)
        return;
    const HWND shown = find_def_button(dlg);
    // Any push button, default or not, becomes the target itself. For other controls the target is
    // the button named by `defId`, or none when that is 0.
    const HWND target = (dlg_code(ctl) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
                            ? ctl
                            : (st->defId ? GetDlgItem(dlg, st->defId) : nullptr);
    // Nothing is sent when the right button already shows as default, which spares a repaint.
    if (shown == target)
        return;
    // The old button is demoted before the new one is promoted, so the two do not show as default
    // together.
    if (shown)
        SendMessageW(shown, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // `defId` may name a control that is not a push button; the code test keeps BM_SETSTYLE away
    // from it.
    if (target && (dlg_code(target) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void set_dlg_focus(HWND dlg, HWND ctl)
{
    if (!ctl)
        return;
    // Arriving at an edit control selects all its text, since 0 to -1 means the whole range.
    if (dlg_code(ctl) & DLGC_HASSETSEL)
        SendMessageW(ctl, EM_SETSEL, 0, -1);
    SetFocus(ctl);
    // Focus handlers run inside SetFocus and may destroy the control, so it is checked again
    // before it is queried.
    if (IsWindow(ctl) && ctl != dlg)
        follow_default(dlg, ctl);
}

// Gives the focus back after activation or when the dialog itself receives it. With `justActivate`
// only the saved control will do, and nothing happens if it is gone or unusable. Otherwise the
// first tab stop is taken, then the dialog itself, and set_dlg_focus also updates the default
// button.
void restore_focus(HWND dlg, bool justActivate)
{
    DialogState* st = state<DialogState>(dlg);
    if (!st || st->ended)
        return;
    if (!usable(st->focus) || st->focus == dlg) {
        if (justActivate)
            return;
        st->focus = GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (!IsWindow(st->focus))
            st->focus = dlg;
    }
    const HWND f = st->focus;
    // Cleared before the focus moves, because the move can send messages that come back into this
    // function; a saved control is used once.
    st->focus = nullptr;
    if (justActivate)
        SetFocus(f);
    else
        set_dlg_focus(dlg, f);
}

void save_focus(HWND dlg)
{
    DialogState* st = state<DialogState>(dlg);
    const HWND f = focus();
    // A focus outside the dialog is ignored and the earlier saved control stays.
    if (st && f && IsChild(dlg, f))
        st->focus = f;
}

// Asks each control in tab order by message, so the answer is the button that shows as default
// now, which can differ from `defId`.
HWND find_def_button(HWND dlg)
{
    std::vector<HWND> all;
    tab_order(dlg, all);
    for (HWND c : all)
        if (dlg_code(c) & DLGC_DEFPUSHBUTTON)
            return c;
    return nullptr;
}

LRESULT default_dialog(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    DialogState* st = state<DialogState>(h);
    switch (msg) {
    case WM_ERASEBKGND:
        // A nonzero reply says the background is dealt with, and DefWindowProcW is not reached.
        return 1;
    case WM_SHOWWINDOW:
        if (!wp)
            save_focus(h);
        return DefWindowProcW(h, msg, wp, lp);
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE)
            restore_focus(h, true);
        else
            save_focus(h);
        return 0;
    case WM_SETFOCUS:
        restore_focus(h, false);
        return 0;
    case DM_SETDEFID: {
        if (!st || st->ended)
            return FALSE;
        // The button showing as default may be a focused one and not the old `defId`, so it is
        // searched for on screen state before being demoted.
        const HWND old = find_def_button(h);
        if (old && (dlg_code(old) & DLGC_DEFPUSHBUTTON))
            SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // Stored even if no control has this id; press_enter then still sends the id as a command.
        st->defId = WORD(wp);
        if (const HWND nw = GetDlgItem(h, int(wp)); nw && (dlg_code(nw) & DLGC_UNDEFPUSHBUTTON))
            SendMessageW(nw, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case DM_GETDEFID: {
        if (!st || st->ended)
            return 0;
        // The dialog's own default, not a push button that holds it only while focused.
        return st->defId ? MAKELONG(st->defId, DC_HASDEFID) : 0;
    }
    case WM_NEXTDLGCTL: {
        HWND next;
        // The low word of lParam decides what wParam means: nonzero makes it the handle of the
        // control to focus, zero makes it a direction, with nonzero for backwards.
        if (LOWORD(lp))
            next = HWND(wp);
        else
            next = GetNextDlgTabItem(h, focus(), wp ? TRUE : FALSE);
        if (next && IsWindow(next))
            set_dlg_focus(h, next);
        return 0;
    }
    case WM_GETFONT:
        return st ? LRESULT(st->font) : 0;
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(h, IDCANCEL);
        // Closing becomes an IDCANCEL command, and the dialog procedure decides what to do with
        // it. A disabled cancel button blocks it; a dialog without one still gets the command,
        // with a null lParam.
        if (!cancel || IsWindowEnabled(cancel))
            PostMessageW(h, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), LPARAM(cancel));
        return 0;
    }
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

// Horizontal units are quarters of the character width and vertical ones eighths of its height. At
// 8 by 16, 50 units across give 100 pixels; division truncates, so 3 units at width 7 give 21 / 4
// = 5.
int map_x(int v, const SIZE& u) { return v * u.cx / 4; }
int map_y(int v, const SIZE& u) { return v * u.cy / 8; }

// The returned pointer may point into `c.name`, so `c` must outlive its use. An empty name selects
// the dialog class.
LPCWSTR class_of(const NameOrOrd& c)
{
    if (c.isOrd)
        return MAKEINTRESOURCEW(c.ord);
    return c.name.empty() ? WC_DIALOG : c.name.c_str();
}

// Builds the window hidden, attaches the state, creates the controls, sends WM_INITDIALOG and only
// then shows a modeless dialog. Application code runs at many of these steps and may destroy the
// dialog, hence the repeated IsWindow tests. Null means failure or a dialog already gone.
HWND create_dialog(HINSTANCE inst, const BYTE* bytes, size_t cb, HWND parent, DLGPROC proc, LPARAM param,
                   bool modal, int templateId)
{
    DlgTemplate t;
    try {
        if (!parse_dialog_template(bytes, cb, t)) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    HFONT font = nullptr;
    if (t.hasFont && t.points != 0x7FFF) {
        const std::u16string face = (t.style & DS_FIXEDSYS) ? u"MS Shell Dlg" : t.face;
        // A template weight of 0 is taken as 400, the normal weight.
        font = dialog_font(face, t.points, t.weight ? t.weight : 400, t.italic != 0);
    }
    const SIZE units = font ? font_char_size(font) : font_char_size(nullptr);

    DWORD style = t.style;
    DWORD exstyle = t.exstyle;
    // A DS_CONTROL dialog serves as a page inside another one: it loses its caption, and
    // WS_EX_CONTROLPARENT lets tab_order go into it.
    if (style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        exstyle |= WS_EX_CONTROLPARENT;
    }
    if (style & DS_MODALFRAME)
        exstyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTEXTHELP)
        exstyle |= WS_EX_CONTEXTHELP;
    // A modal dialog must be an owned top-level window. The bit goes before the size and position
    // are worked out, since both depend on `style`.
    if (modal)
        style &= ~WS_CHILD;
    // The template gives the client size, and AdjustWindowRectEx grows it by the frame. 200 by 100
    // units at 8 by 16 start as 400 by 200 pixels.
    RECT r{0, 0, map_x(t.cx, units), map_y(t.cy, units)};
    AdjustWindowRectEx(&r, style, FALSE, exstyle);
    int x = map_x(t.x, units), y = map_y(t.y, units);
    // Centring uses the outer size: a screen width of 1920 and a window width of 406 give x = 757.
    // Otherwise an owned dialog is placed relative to its parent's client area, unless DS_ABSALIGN
    // makes the position a screen one.
    if (style & DS_CENTER) {
        x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    } else if (!(style & WS_CHILD) && parent && !(style & DS_ABSALIGN)) {
        POINT o{x, y};
        ClientToScreen(parent, &o);
        x = o.x;
        y = o.y;
    }
    // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
    // WM_INITDIALOG has run.
    const HWND dlg = CreateWindowExW(exstyle, class_of(t.cls), t.caption.c_str(), style & ~WS_VISIBLE, x, y,
                                     r.right - r.left, r.bottom - r.top, parent, nullptr, inst, nullptr);
    if (!dlg)
        return nullptr;
    Window* w = win(dlg);
    w->helpId = t.helpId;
    auto st = std::make_unique<DialogState>();
    st->modal = modal;
    st->templateId = templateId;
    st->font = font;
    st->units = units;
    st->proc = proc;
    // A borrowed pointer: the window owns the state from the next line on, so `sp` is good only
    // while the window keeps it.
    DialogState* sp = st.get();
    w->ctrl = std::move(st);
    w->font = font;
    // The procedure is in place before WM_SETFONT and WM_INITDIALOG are sent, so it sees both.
    if (has_dlg_extra(w))
        std::memcpy(w->extra.data() + DWLP_DLGPROC, &proc, sizeof proc);
    if (font)
        SendMessageW(dlg, WM_SETFONT, WPARAM(font), 0);
    for (const DlgItem& it : t.items) {
        if (!IsWindow(dlg))
            return nullptr;
        const HWND c = CreateWindowExW(it.exstyle | WS_EX_NOPARENTNOTIFY, class_of(it.cls),
                                       it.title.isOrd ? u"" : it.title.name.c_str(), it.style | WS_CHILD,
                                       map_x(it.x, units), map_y(it.y, units), map_x(it.cx, units),
                                       map_y(it.cy, units), dlg, HMENU(uintptr_t(it.id)), inst,
                                       LPVOID(it.data));
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be created is left out; without it the
            // whole dialog fails.
            if (t.style & DS_NOFAILCREATE)
                continue;
            DestroyWindow(dlg);
            return nullptr;
        }
        if (Window* cw = win(c))
            cw->helpId = it.helpId;
        if (font)
            SendMessageW(c, WM_SETFONT, WPARAM(font), 0);
    }
    if (!IsWindow(dlg))
        return nullptr;
    // Recorded before WM_INITDIALOG, so the handler can already query the default or replace it
    // with DM_SETDEFID.
    if (const HWND def = find_def_button(dlg))
        sp->defId = WORD(GetDlgCtrlID(def));
    const HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // A nonzero answer asks the dialog manager to set the focus. The first tab stop is then looked
    // up afresh, because the handler may have hidden, disabled or added controls. Zero leaves the
    // focus as the handler set it.
    if (SendMessageW(dlg, WM_INITDIALOG, WPARAM(first), param)) {
        if (!(sp = state<DialogState>(dlg)))
            return nullptr;
        sp->focus = GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (sp->focus && IsWindow(sp->focus))
            set_dlg_focus(dlg, sp->focus);
    }
    if (!IsWindow(dlg))
        return nullptr;
    // run_modal shows modal dialogs itself. A modeless dialog that was ended inside WM_INITDIALOG
    // stays hidden.
    if (!modal && (t.style & WS_VISIBLE) && !dialog_ended(dlg)) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        UpdateWindow(dlg);
    }
    if (IsWindow(dlg))
        script_dialog_opened(dlg, templateId);
    return IsWindow(dlg) ? dlg : nullptr;
}

// Enter: the default button's command, or IDOK's.
void press_enter(HWND dlg)
{
    const DWORD dw = DWORD(SendMessageW(dlg, DM_GETDEFID, 0, 0));
    const HWND def = HIWORD(dw) == DC_HASDEFID ? GetDlgItem(dlg, LOWORD(dw)) : nullptr;
    // A disabled default button swallows Enter; there is no fallback to IDOK in that case.
    if (def && !IsWindowEnabled(def))
        return;
    const WORD id = HIWORD(dw) == DC_HASDEFID ? LOWORD(dw) : WORD(IDOK);
    // With no default id the command is IDOK, sent even if no such control exists; lParam is then
    // null.
    SendMessageW(dlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), LPARAM(def ? def : GetDlgItem(dlg, IDOK)));
}

void press_escape(HWND dlg)
{
    SendMessageW(dlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dlg, IDCANCEL)));
}

std::u16string caption_of(HWND h)
{
    Window* w = win(h);
    return w ? w->text : std::u16string();
}

// Pumps messages until the dialog is ended or destroyed, or WM_QUIT is waiting. When the queue is
// empty it shows the dialog once, tells the owner it is idle, lets a script act, then waits
// briefly. Only when all of that yields nothing does it press keys itself.
INT_PTR run_modal(HWND dlg, HWND owner)
{
    bool shown = false;
    int unscripted = 0;
    const bool idleMsg = owner && !(GetWindowLongW(dlg, GWL_STYLE) & DS_NOIDLEMSG);
    while (IsWindow(dlg) && !dialog_ended(dlg)) {
        if (pump_one(dlg))
            continue;
        MSG quit;
        // WM_QUIT is only peeked at and stays queued, so the application's outer message loop ends
        // too.
        if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
            break;
        // Showing waits for the first empty queue, so a dialog that ends while its first messages
        // are handled is never shown here.
        if (!shown) {
            shown = true;
            ShowWindow(dlg, SW_SHOWNORMAL);
            continue;
        }
        if (idleMsg)
            SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, LPARAM(dlg));
        // The owner's WM_ENTERIDLE handler may have ended or destroyed the dialog.
        if (!IsWindow(dlg) || dialog_ended(dlg))
            break;
        if (script_step(dlg))
            continue;
        // Another thread may be about to post to this dialog (a waiting dialog closed by a worker).
        if (wait_for_message(20))
            continue;
        // No script plays this dialog: a user would press Enter, then Escape.
        ++unscripted;
        const std::u16string cap = u"'" + caption_of(dlg) + u"'";
        // The count is not reset by messages in between: the first idle pass presses Enter, the
        // second Escape, and later ones end the dialog with IDCANCEL, so a dialog that ignores
        // both keys does not block forever.
        if (unscripted == 1) {
            script_log(u"unscripted " + cap + u": enter");
            press_enter(dlg);
        } else if (unscripted == 2) {
            script_log(u"unscripted " + cap + u": escape");
            press_escape(dlg);
        } else {
            script_log(u"unscripted " + cap + u": ended");
            EndDialog(dlg, IDCANCEL);
        }
    }
    // Fetched after the loop because the window may be gone; without state the result is -1. A
    // loop left through WM_QUIT returns the stored result, 0 if EndDialog was not called.
    DialogState* st = state<DialogState>(dlg);
    const INT_PTR result = st ? st->result : -1;
    return result;
}

INT_PTR dialog_box(HINSTANCE inst, const BYTE* bytes, size_t cb, HWND parent, DLGPROC proc, LPARAM param,
                   int templateId)
{
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    const HWND dlg = create_dialog(inst, bytes, cb, owner, proc, param, true, templateId);
    if (!dlg)
        return -1;
    // Remembers whether this call disabled the owner, so that an owner found disabled is not
    // enabled again here.
    const bool disabled = owner && IsWindowEnabled(owner);
    if (disabled)
        EnableWindow(owner, FALSE);
    const INT_PTR result = run_modal(dlg, owner);
    if (disabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // The owner is activated before the dialog is destroyed, so that activation does not pass to
    // some other window.
    if (owner && IsWindow(owner) && GetActiveWindow() == dlg)
        SetActiveWindow(owner);
    if (IsWindow(dlg))
        DestroyWindow(dlg);
    return result;
}

// A template of the module's resources; its size bounds the reader.
const BYTE* find_template(HINSTANCE inst, LPCWSTR name, size_t* cb)
{
    DWORD size = 0;
    const BYTE* t = plat::res::find_bytes(inst, name, RT_DIALOG, &size);
    *cb = size;
    return t;
}

// Accepts spaces, one optional sign, digits, then spaces, and nothing else. " -12 " gives -12 when
// signed, while "12a" and a lone sign fail. `out` is written only on success.
bool parse_int(const std::u16string& s, bool isSigned, long long* out)
{
    size_t i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        // An unsigned read refuses any minus sign, even "-0".
        if (s[i] == u'-' && !isSigned)
            return false;
        neg = s[i] == u'-';
        ++i;
    }
    const size_t start = i;
    long long v = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i] - u'0');
        // Checked after each digit, so a long run of digits stops at the limit and cannot overflow
        // `v`.
        if (v > 0xFFFFFFFFLL)
            return false;
        ++i;
    }
    if (i == start)
        return false;
    while (i < s.size() && s[i] == u' ')
        ++i;
    if (i != s.size())
        return false;
    if (neg)
        v = -v;
    // 2147483648 passes as unsigned but is refused as signed, while -2147483648 is allowed.
    if (isSigned ? (v < INT_MIN || v > INT_MAX) : v > 0xFFFFFFFFLL)
        return false;
    *out = v;
    return true;
}

}  // namespace

bool is_dialog(HWND h) { return state<DialogState>(h) != nullptr; }

// False for a window that is not a dialog, so a loop waiting on this must test IsWindow as well.
bool dialog_ended(HWND h)
{
    DialogState* st = state<DialogState>(h);
    return st && st->ended;
}

bool dialog_modal(HWND h)
{
    DialogState* st = state<DialogState>(h);
    return st && st->modal;
}

int dialog_template_id(HWND h)
{
    DialogState* st = state<DialogState>(h);
    return st ? st->templateId : 0;
}

}  // namespace user

using namespace user;

// Offers the message to the dialog procedure first and falls back to the default handling only if
// that returns zero.
PLAT_EXPORT LRESULT DefDlgProcW(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = win(h);
    if (!w)
        return 0;
    DialogState* st = state<DialogState>(h);
    const DLGPROC proc = dlg_proc(w, st);
    // Cleared before the call, so that an answer left from an earlier message is not returned for
    // this one.
    set_msg_result(w, st, 0);
    INT_PTR r = 0;
    if (proc) {
        // The procedure may destroy the window. `busy` marks the call in progress, and `gone` is
        // tested afterwards; once release(w) has run, `w` must not be touched.
        ++w->busy;
        r = proc(h, msg, wp, lp);
        --w->busy;
        if (w->gone) {
            release(w);
            return r;
        }
    }
    if (r) {
        // For these messages the procedure's return value is itself the answer. For others a
        // nonzero return only means handled, and the answer is the one stored in DWLP_MSGRESULT.
        switch (msg) {
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return r;
        default:
            return msg_result(w, state<DialogState>(h));
        }
    }
    switch (msg) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        return 0;
    default:
        return default_dialog(h, msg, wp, lp);
    }
}

PLAT_EXPORT HWND CreateDialogIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                            LPARAM param)
{
    return create_dialog(inst, reinterpret_cast<const BYTE*>(tmpl), kTemplateReadLimit, parent, proc, param, false, 0);
}

PLAT_EXPORT HWND CreateDialogParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    size_t cb = 0;
    const BYTE* t = find_template(inst, name, &cb);
    if (!t)
        return nullptr;
    // An integer resource name becomes the template id passed to the script; a string name gives
    // 0.
    return create_dialog(inst, t, cb, parent, proc, param, false, IS_INTRESOURCE(name) ? int(uintptr_t(name)) : 0);
}

PLAT_EXPORT INT_PTR DialogBoxIndirectParamW(HINSTANCE inst, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc,
                                            LPARAM param)
{
    return dialog_box(inst, reinterpret_cast<const BYTE*>(tmpl), kTemplateReadLimit, parent, proc, param, 0);
}

PLAT_EXPORT INT_PTR DialogBoxParamW(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param)
{
    size_t cb = 0;
    const BYTE* t = find_template(inst, name, &cb);
    if (!t)
        return -1;
    return dialog_box(inst, t, cb, parent, proc, param, IS_INTRESOURCE(name) ? int(uintptr_t(name)) : 0);
}

// Marks the dialog as ended and hides it but does not destroy it. A modal dialog is destroyed by
// dialog_box once its loop returns; a modeless one is left to its creator.
PLAT_EXPORT BOOL EndDialog(HWND h, INT_PTR result)
{
    DialogState* st = state<DialogState>(h);
    if (!st) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    st->ended = true;
    st->result = result;
    Window* w = win(h);
    const HWND owner = w->owner;
    // The owner must be enabled before the dialog is hidden, or activation could not go back to
    // it.
    if (st->modal && owner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    // Hidden without WM_SHOWWINDOW, as the original moves it out of sight.
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (GetActiveWindow() == h && owner && IsWindow(owner))
        SetActiveWindow(owner);
    // An empty message wakes the modal loop, which then sees `ended`.
    PostMessageW(h, WM_NULL, 0, 0);
    return TRUE;
}

PLAT_EXPORT BOOL IsDialogMessageW(HWND dlg, LPMSG m)
{
    // FALSE tells the caller the message is not this dialog's and still has to be dispatched.
    if (!m || !dlg || (m->hwnd != dlg && !IsChild(dlg, m->hwnd)))
        return FALSE;
    const UINT code = m->hwnd ? dlg_code(m->hwnd, m) : 0;
    if (!(code & DLGC_WANTMESSAGE) && m->message == WM_KEYDOWN) {
        switch (m->wParam) {
        case VK_TAB:
            // A control that wants tabs gets the key through the normal dispatch below. Otherwise
            // Shift held down means the previous control.
            if (!(code & DLGC_WANTTAB)) {
                SendMessageW(dlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
                return TRUE;
            }
            break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (!(code & DLGC_WANTARROWS)) {
                const BOOL prev = m->wParam == VK_LEFT || m->wParam == VK_UP;
                const HWND next = GetNextDlgGroupItem(dlg, m->hwnd, prev);
                // With no other usable control in the group the same handle comes back; nothing
                // moves, but the key is still consumed.
                if (next && next != m->hwnd) {
                    const UINT nc = dlg_code(next);
                    set_dlg_focus(dlg, next);
                    // Arrows inside a group of radio buttons choose the button they land on.
                    if ((nc & DLGC_RADIOBUTTON) && !(SendMessageW(next, BM_GETCHECK, 0, 0) & BST_CHECKED))
                        SendMessageW(next, BM_CLICK, 0, 0);
                }
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            press_escape(dlg);
            return TRUE;
        case VK_RETURN:
            // Enter on a focused push button presses that button, not the dialog's default one. A
            // disabled button consumes the key without a command.
            if (code & DLGC_DEFPUSHBUTTON || code & DLGC_UNDEFPUSHBUTTON) {
                if (IsWindowEnabled(m->hwnd))
                    SendMessageW(dlg, WM_COMMAND, MAKELONG(WORD(GetDlgCtrlID(m->hwnd)), BN_CLICKED), LPARAM(m->hwnd));
                return TRUE;
            }
            press_enter(dlg);
            return TRUE;
        default:
            break;
        }
    }
    // Everything else is translated and dispatched here, so the caller must not dispatch a message
    // again after TRUE.
    TranslateMessage(m);
    DispatchMessageW(m);
    return TRUE;
}

PLAT_EXPORT HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL prev)
{
    if (!win_checked(dlg))
        return nullptr;
    std::vector<HWND> all;
    tab_order(dlg, all);
    std::vector<HWND> stops;
    for (HWND c : all) {
        Window* w = win(c);
        // `ctl` is kept even when it is no tab stop itself, so that the search starts from its
        // place in the order.
        if ((c == ctl) || (w && (w->style & WS_TABSTOP) && usable(c)))
            stops.push_back(c);
    }
    if (stops.empty())
        return nullptr;
    auto it = std::find(stops.begin(), stops.end(), ctl);
    // A null or unknown `ctl` yields the first stop, or the last one when going backwards.
    if (it == stops.end()) {
        for (HWND c : prev ? std::vector<HWND>(stops.rbegin(), stops.rend()) : stops)
            if (c != ctl)
                return c;
        return nullptr;
    }
    const size_t n = stops.size();
    size_t i = size_t(it - stops.begin());
    for (size_t k = 1; k <= n; ++k) {
        // Wraps at both ends: with four stops, going back from index 0 gives (0 + 4 - 1) % 4 = 3.
        // Adding n first keeps the unsigned value from going below zero.
        const HWND c = stops[prev ? (i + n - k) % n : (i + k) % n];
        // At k == n the walk is back at `ctl`, which is returned when it is the sole stop.
        if (c != ctl || k == n)
            return c;
    }
    return ctl;
}

PLAT_EXPORT HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL prev)
{
    if (!win_checked(dlg))
        return nullptr;
    Window* cw = win(ctl);
    if (!cw || !cw->parent)
        return nullptr;
    // Groups are formed among direct siblings only, in z-order, without going into nested
    // containers.
    const std::vector<HWND> sibs = win(cw->parent)->children;
    auto pos = std::find(sibs.begin(), sibs.end(), ctl);
    if (pos == sibs.end())
        return nullptr;
    // The group runs from the last WS_GROUP at or before the control to the next WS_GROUP.
    size_t first = size_t(pos - sibs.begin());
    // With WS_GROUP on siblings 1 and 4 and `ctl` at 3, `first` walks back to 1 and `last` stops
    // at 4, so the group is siblings 1 to 3. Without any WS_GROUP it spans all siblings.
    while (first > 0 && !(win(sibs[first])->style & WS_GROUP))
        --first;
    size_t last = size_t(pos - sibs.begin()) + 1;
    while (last < sibs.size() && !(win(sibs[last])->style & WS_GROUP))
        ++last;
    std::vector<HWND> group(sibs.begin() + long(first), sibs.begin() + long(last));
    const size_t n = group.size();
    const size_t i = size_t(std::find(group.begin(), group.end(), ctl) - group.begin());
    // Stops before returning to `ctl`, which is the result when no other member is usable.
    for (size_t k = 1; k < n; ++k) {
        const HWND c = group[prev ? (i + n - k) % n : (i + k) % n];
        if (usable(c))
            return c;
    }
    return ctl;
}

PLAT_EXPORT BOOL MapDialogRect(HWND dlg, LPRECT r)
{
    DialogState* st = state<DialogState>(dlg);
    if (!st || !r) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Each edge is scaled by itself with the dialog's own units: a left of 7 becomes 14 at width
    // 8.
    r->left = map_x(r->left, st->units);
    r->right = map_x(r->right, st->units);
    r->top = map_y(r->top, st->units);
    r->bottom = map_y(r->bottom, st->units);
    return TRUE;
}

PLAT_EXPORT LONG GetDialogBaseUnits()
{
    // Measured on the default font, so it need not match a dialog that has its own; MapDialogRect
    // does.
    const SIZE s = font_char_size(nullptr);
    return MAKELONG(s.cx, s.cy);
}

// ---- Dialog items -----------------------------------------------------------------------

PLAT_EXPORT LRESULT SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp)
{
    const HWND c = GetDlgItem(dlg, id);
    return c ? SendMessageW(c, msg, wp, lp) : 0;
}

PLAT_EXPORT BOOL SetDlgItemTextW(HWND dlg, int id, LPCWSTR s)
{
    const HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowTextW(c, s) : FALSE;
}

PLAT_EXPORT UINT GetDlgItemTextW(HWND dlg, int id, LPWSTR out, int cch)
{
    if (out && cch > 0)
        out[0] = 0;
    const HWND c = GetDlgItem(dlg, id);
    return c ? UINT(GetWindowTextW(c, out, cch)) : 0;
}

PLAT_EXPORT BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR s)
{
    const HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowTextA(c, s) : FALSE;
}

PLAT_EXPORT UINT GetDlgItemTextA(HWND dlg, int id, LPSTR out, int cch)
{
    if (out && cch > 0)
        out[0] = 0;
    const HWND c = GetDlgItem(dlg, id);
    return c ? UINT(GetWindowTextA(c, out, cch)) : 0;
}

PLAT_EXPORT BOOL SetDlgItemInt(HWND dlg, int id, UINT v, BOOL isSigned)
{
    // The cast reinterprets the bits: 0xFFFFFFFF is written as "-1" when signed and as
    // "4294967295" when not.
    const std::string s = isSigned ? std::to_string(int(v)) : std::to_string(v);
    const std::u16string w(s.begin(), s.end());
    return SetDlgItemTextW(dlg, id, w.c_str());
}

// `ok` is what tells a real 0 from a missing control or text that is not a number.
PLAT_EXPORT UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned)
{
    if (ok)
        *ok = FALSE;
    const HWND c = GetDlgItem(dlg, id);
    if (!c)
        return 0;
    const int n = GetWindowTextLengthW(c);
    std::u16string s(size_t(n) + 1, u'\0');
    // One extra unit leaves room for the terminator; the string is then cut to the length actually
    // copied.
    s.resize(size_t(GetWindowTextW(c, s.data(), n + 1)));
    long long v = 0;
    if (!parse_int(s, isSigned, &v))
        return 0;
    if (ok)
        *ok = TRUE;
    // A negative value comes back as its unsigned bit pattern, -5 as 4294967291; the caller casts
    // it to int.
    return UINT(v);
}

PLAT_EXPORT BOOL CheckDlgButton(HWND dlg, int id, UINT check)
{
    const HWND c = GetDlgItem(dlg, id);
    if (!c)
        return FALSE;
    SendMessageW(c, BM_SETCHECK, check, 0);
    return TRUE;
}

PLAT_EXPORT UINT IsDlgButtonChecked(HWND dlg, int id)
{
    const HWND c = GetDlgItem(dlg, id);
    return c ? UINT(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

PLAT_EXPORT BOOL CheckRadioButton(HWND dlg, int first, int last, int check)
{
    Window* w = win_checked(dlg);
    if (!w)
        return FALSE;
    // Works on a copy, since a BM_SETCHECK handler may change the child list. Both ends of the id
    // range are included, and a `check` outside it clears every button in the range.
    for (HWND c : std::vector<HWND>(w->children)) {
        const int id = GetDlgCtrlID(c);
        if (id >= first && id <= last)
            SendMessageW(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
