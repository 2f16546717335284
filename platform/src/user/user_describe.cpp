// Reads a window's visual state for pictures and tests, without sending it any message.
#include "user_internal.h"

using namespace user;

// `s` may be null when only the text is wanted. Fields are read straight from the Window, so
// application code that handles WM_GETTEXT itself is not consulted.
PLAT_EXPORT BOOL PlatGetWindowState(HWND h, PlatWindowState* s, LPWSTR text, DWORD cch)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    if (s) {
        *s = PlatWindowState{};
        copy_text(w->cls->name, s->szClass, int(sizeof s->szClass / sizeof s->szClass[0]));
        s->dwStyle = w->style;
        s->dwExStyle = w->exstyle;
        s->nId = w->parent ? int(w->id) : 0;
        s->rcWindow = screen_rect(w);
        // The client rectangle starts at 0,0 in the window's own coordinates, unlike rcWindow.
        s->rcClient = RECT{0, 0, client_width(w), client_height(w)};
        s->bVisible = IsWindowVisible(h);
        s->bEnabled = !(w->style & WS_DISABLED);
        s->bFocused = GetFocus() == h;
        // Set before describe() runs, so a value the control does not fill in stays -1.
        s->nCheck = -1;
        s->nSelected = -1;
        s->nItems = -1;
        if (w->ctrl)
            w->ctrl->describe(*s);
    }
    copy_text(w->text, text, int(cch));
    return TRUE;
}

PLAT_EXPORT BOOL PlatGetListItem(HWND h, int i, LPWSTR text, DWORD cch, ULONG_PTR* data, BOOL* selected)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    std::u16string t;
    ULONG_PTR d = 0;
    bool sel = false;
    // A window without control state fails the same way as an item the control refuses; the output
    // parameters are then left untouched.
    if (!w->ctrl || !w->ctrl->item(i, t, d, sel)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    copy_text(t, text, int(cch));
    if (data)
        *data = d;
    if (selected)
        *selected = sel ? TRUE : FALSE;
    return TRUE;
}

PLAT_EXPORT int PlatGetListTabStops(HWND h, int* stops, int cap)
{
    Window* w = win_checked(h);
    if (!w || !(w->style & LBS_USETABSTOPS))
        return 0;
    const std::vector<int> px = list_tab_stops(h, int(client_width(w)));
    const int n = int(px.size());
    // The return value is the full count even when fewer fit: three stops with cap 2 write two and
    // return 3. A null `stops` just asks for the count.
    for (int i = 0; stops && i < n && i < cap; ++i)
        stops[i] = px[size_t(i)];
    return n;
}
