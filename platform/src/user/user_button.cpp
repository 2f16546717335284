// The button class: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include "user_internal.h"
#include "plat/gdi_dc.h"

namespace user {

namespace {

// Per-window data of a button. `check` holds a BST_ value, `pushed` is the pressed look that
// BM_SETSTATE sets, and `image` is a handle stored and handed back but not freed here.
struct ButtonState : CtrlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool dontClick = false;
    HANDLE image = nullptr;
    void describe(PlatWindowState& s) const override { s.nCheck = int(check); }
};

// Reads the style from the window itself, so it also works for the sibling windows that
// `uncheck_group` visits.
DWORD type_of(HWND h) { return DWORD(GetWindowLongW(h, GWL_STYLE)) & BS_TYPEMASK; }

bool is_radio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

// Highest check value a type can hold. Zero means the type has no check at all, and BM_GETCHECK
// and BM_GETSTATE use it as that test.
UINT max_check(DWORD t)
{
    switch (t) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return BST_CHECKED;
    case BS_3STATE:
    case BS_AUTO3STATE:
        return BST_INDETERMINATE;
    default:
        return BST_UNCHECKED;
    }
}

// Unchecks the other automatic radio buttons of the button's group, walking the group as the
// dialog manager does (hidden and disabled members are passed over).
void uncheck_group(HWND h)
{
    const HWND parent = GetParent(h);
    if (!parent)
        return;
    // The walk starts at the member before `h` and goes forward until it comes round again. With
    // A, `h` and C, it starts at A, passes over `h`, unchecks C and stops at A. The test comes at
    // the end of the loop because `c` equals `start` on the first pass.
    const HWND start = GetNextDlgGroupItem(parent, h, TRUE);
    HWND c = start;
    do {
        if (!c)
            break;
        if (c != h && type_of(c) == BS_AUTORADIOBUTTON)
            SendMessageW(c, BM_SETCHECK, BST_UNCHECKED, 0);
        c = GetNextDlgGroupItem(parent, c, FALSE);
    } while (c != start);
}

// What a completed click does: automatic buttons change their check first, so that the parent
// reads the new state when BN_CLICKED arrives.
void clicked(HWND h, ButtonState* st)
{
    // The plain BS_CHECKBOX, BS_3STATE and BS_RADIOBUTTON types reach the default case: their
    // check is left to the parent, which just gets BN_CLICKED.
    switch (type_of(h)) {
    case BS_AUTOCHECKBOX:
        SendMessageW(h, BM_SETCHECK, st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
        SendMessageW(h, BM_SETCHECK, (st->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        // Leaves the checks of the whole group alone, but BN_CLICKED is still sent below.
        if (st->dontClick)
            break;
        SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
        uncheck_group(h);
        break;
    default:
        break;
    }
    // The messages above can run code that destroys the button, so the handle is tested again
    // before the parent is told.
    if (IsWindow(h))
        notify_parent(h, BN_CLICKED);
}

// The owner draws on the device context given, or on the button's own when it draws outside
// WM_PAINT (focus and press changes).
void draw(HWND h, ButtonState* st, UINT action, HDC dc = nullptr)
{
    Window* w = win(h);
    const HWND parent = notify_target(h);
    if (!w || !parent)
        return;
    // Stays null when the caller supplied a context, so that the release at the end touches
    // nothing but a context obtained here.
    const HDC own = dc ? nullptr : GetDC(h);
    const bool focused = st->focused;
    DRAWITEMSTRUCT dis{ODT_BUTTON, UINT(w->id), 0, action, 0, h, dc ? dc : own,
                       RECT{0, 0, client_width(w), client_height(w)}, 0};
    if (st->pushed)
        dis.itemState |= ODS_SELECTED;
    if (focused)
        dis.itemState |= ODS_FOCUS;
    if (w->style & WS_DISABLED)
        dis.itemState |= ODS_DISABLED;
    // The send is synchronous, which lets `dis` live on the stack and keeps the device context
    // valid while the parent draws.
    SendMessageW(parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
    if (own)
        ReleaseDC(h, own);
}

}  // namespace

// Asks the parent about one drawing stage and returns its CDRF_ answer. Owner-drawn buttons and
// group boxes send nothing and get CDRF_DODEFAULT.
LRESULT button_custom_draw(HWND h, HDC dc, DWORD stage)
{
    Window* w;
    ButtonState* st = control_state<ButtonState>(h, &w);
    // A missing window counts as owner-drawn, so the test below returns before `w` is used.
    const DWORD type = w ? w->style & BS_TYPEMASK : BS_OWNERDRAW;
    if (!st || type == BS_OWNERDRAW || type == BS_GROUPBOX)
        return CDRF_DODEFAULT;
    NMCUSTOMDRAW cd{};
    cd.dwDrawStage = stage;
    cd.hdc = dc;
    cd.rc = RECT{0, 0, client_width(w), client_height(w)};
    // An indeterminate check does not set CDIS_CHECKED; just BST_CHECKED does.
    cd.uItemState = (st->pushed ? CDIS_SELECTED : 0) | (st->focused ? CDIS_FOCUS : 0) |
                    ((w->style & WS_DISABLED) ? CDIS_DISABLED : 0) | (st->check == BST_CHECKED ? CDIS_CHECKED : 0) |
                    (type == BS_DEFPUSHBUTTON ? CDIS_DEFAULT : 0);
    return send_notify(h, &cd.hdr, NM_CUSTOMDRAW);
}

LRESULT button_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w;
    ButtonState* st = control_state<ButtonState>(h, &w);
    // Without button state the message gets default handling if the window exists, otherwise 0.
    // Code below may rely on both `st` and `w` at the start of a message.
    if (!st)
        return w ? DefWindowProcW(h, msg, wp, lp) : 0;
    const DWORD type = w->style & BS_TYPEMASK;
    switch (msg) {
    // The dialog manager reads these codes to move the default button and to handle arrow keys
    // among radio buttons.
    case WM_GETDLGCODE:
        switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // HTTRANSPARENT lets mouse input reach the controls that a group box surrounds.
        return type == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
    case WM_LBUTTONDBLCLK:
        // The types not listed here, without BS_NOTIFY, treat the second press as an ordinary one,
        // so two quick clicks on an automatic check box toggle it twice.
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON || type == BS_OWNERDRAW || (w->style & BS_NOTIFY)) {
            notify_parent(h, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX)
            return 0;
        SetFocus(h);
        // Moving the focus runs handlers in the parent and in the window losing it, and one of
        // them may destroy this button.
        if (!IsWindow(h))
            return 0;
        // With the capture held, the release arrives here even when the pointer has left the
        // button.
        SetCapture(h);
        SendMessageW(h, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_LBUTTONUP: {
        // A release without a press still in force is ignored, for instance after the capture was
        // lost.
        if (!IsWindow(h) || !(st = dynamic_cast<ButtonState*>(win(h)->ctrl.get())) || !st->pushed)
            return 0;
        // The pressed state goes before the capture does, so WM_CAPTURECHANGED finds `pushed`
        // false and has nothing to undo.
        SendMessageW(h, BM_SETSTATE, FALSE, 0);
        ReleaseCapture();
        if (!IsWindow(h))
            return 0;
        // The casts keep the sign, since captured coordinates can lie left of or above the window:
        // 0xFFFB becomes -5. A release outside the client area ends the press without a click.
        const int x = short(LOWORD(lp)), y = short(HIWORD(lp));
        if (x >= 0 && y >= 0 && x < client_width(w) && y < client_height(w))
            clicked(h, st);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window, or to none, cancels the press without a click.
        if (st->pushed && HWND(lp) != h)
            SendMessageW(h, BM_SETSTATE, FALSE, 0);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_SPACE && type != BS_GROUPBOX) {
            // Key repeat sends this again, but BM_SETSTATE acts on a change alone, so the button
            // is not redrawn.
            SendMessageW(h, BM_SETSTATE, TRUE, 0);
            SetCapture(h);
        }
        return 0;
    case WM_KEYUP:
        // Requiring `pushed` ignores a space whose press went to another window or was cancelled.
        // No position is tested for the keyboard.
        if (wp == VK_SPACE && st->pushed) {
            SendMessageW(h, BM_SETSTATE, FALSE, 0);
            ReleaseCapture();
            if (IsWindow(h))
                clicked(h, st);
        }
        return 0;
    case WM_SETFOCUS:
        // Set before `draw`, which takes ODS_FOCUS from this flag.
        st->focused = true;
        InvalidateRect(h, nullptr, FALSE);
        if (type == BS_OWNERDRAW)
            draw(h, st, ODA_FOCUS);
        if (w->style & BS_NOTIFY)
            notify_parent(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        st->focused = false;
        // Giving up the capture brings WM_CAPTURECHANGED, which clears `pushed`; a press
        // interrupted by a focus change therefore does not click.
        if (st->pushed && GetCapture() == h)
            ReleaseCapture();
        InvalidateRect(h, nullptr, FALSE);
        if (w->style & BS_NOTIFY)
            notify_parent(h, BN_KILLFOCUS);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        if (type == BS_OWNERDRAW)
            draw(h, st, ODA_DRAWENTIRE, ps.hdc);
        else if ((button_custom_draw(h, ps.hdc, CDDS_PREPAINT) & (CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT)) ==
                 CDRF_NOTIFYPOSTPAINT)
            button_custom_draw(h, ps.hdc, CDDS_POSTPAINT);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case BM_GETCHECK:
        // BM_SETSTYLE can change the type and leave `check` as it was, so a type without a check
        // reports unchecked whatever is stored.
        return max_check(type) ? st->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        UINT v = UINT(wp);
        // Too large a value is lowered, not refused: BST_INDETERMINATE on a two-state box becomes
        // BST_CHECKED, and a push button stays at 0.
        if (v > max_check(type))
            v = max_check(type);
        // Radio buttons take the tab stop of their group with the check.
        if (is_radio(type))
            w->style = v ? (w->style | WS_TABSTOP) : (w->style & ~WS_TABSTOP);
        if (st->check != v) {
            st->check = v;
            InvalidateRect(h, nullptr, FALSE);
        }
        return 0;
    }
    case BM_GETSTATE:
        return (max_check(type) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) | (st->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Acts on a change alone, so repeated messages do not make the owner draw again.
        if (st->pushed != (wp != 0)) {
            st->pushed = wp != 0;
            InvalidateRect(h, nullptr, FALSE);
            if (type == BS_OWNERDRAW)
                draw(h, st, ODA_SELECT);
        }
        return 0;
    case BM_SETSTYLE:
        // Replaces the type bits alone; the remaining style bits in `wp` are ignored.
        w->style = (w->style & ~BS_TYPEMASK) | (DWORD(wp) & BS_TYPEMASK);
        if (lp)
            InvalidateRect(h, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        // Pressed and released as the mouse would, inside the button.
        SendMessageW(h, WM_LBUTTONDOWN, 0x0001, 0);
        // The press can destroy the button through its focus change. The zero `lp` is the point
        // 0,0, which passes the inside test of WM_LBUTTONUP.
        if (IsWindow(h))
            SendMessageW(h, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_SETIMAGE: {
        // The previous handle goes back to the caller, who can then free it.
        const HANDLE old = st->image;
        st->image = HANDLE(lp);
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(old);
    }
    case BM_GETIMAGE:
        return LRESULT(st->image);
    case BM_SETDONTCLICK:
        // `clicked` consults this for automatic radio buttons alone.
        st->dontClick = wp != 0;
        return 0;
    default:
        return DefWindowProcW(h, msg, wp, lp);
    }
}

}  // namespace user
