// Initialisation of the common controls and their WM_NOTIFY sender.
#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

LRESULT send_notify(HWND ctl, NMHDR* hdr, UINT code)
{
    Window* w = win(ctl);
    if (!w)
        return 0;
    hdr->hwndFrom = ctl;
    hdr->idFrom = UINT_PTR(w->id);
    hdr->code = code;
    const HWND target = notify_target(ctl);
    return target ? SendMessageW(target, WM_NOTIFY, WPARAM(w->id), LPARAM(hdr)) : 0;
}

void fill_rect(HDC dc, RECT r, COLORREF c)
{
    const HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

COLORREF color_or(COLORREF c, int sys) { return c == CLR_DEFAULT ? GetSysColor(sys) : c; }

}  // namespace user

// The classes are registered with the system ones, so there is nothing left to do here.
PLAT_EXPORT void InitCommonControls() {}

PLAT_EXPORT BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce)
{
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
