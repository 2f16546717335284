// Initialisation of the common controls: their classes join the window manager's when the library loads.
#include "comctl_internal.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace user {

void fill_rect(HDC dc, RECT r, COLORREF c)
{
    const HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

COLORREF color_or(COLORREF c, int sys) { return c == CLR_DEFAULT ? GetSysColor(sys) : c; }

namespace {

const SystemClass kControlClasses[] = {
    {UPDOWN_CLASSW, 0x8010, updown_proc, CS_HREDRAW | CS_VREDRAW, 0},
    {TRACKBAR_CLASSW, 0x8011, trackbar_proc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 0},
    {PROGRESS_CLASSW, 0x8012, progress_proc, CS_HREDRAW | CS_VREDRAW, 0},
    {WC_TABCONTROLW, 0x8013, tab_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0},
    {WC_LISTVIEWW, 0x8014, listview_proc, CS_DBLCLKS, 0},
    {TOOLTIPS_CLASSW, 0x8015, tooltip_proc, CS_DBLCLKS | CS_SAVEBITS, 0},
    {ANIMATE_CLASSW, 0x8016, animate_proc, CS_DBLCLKS, 0},
    {WC_HEADERW, 0x8017, header_proc, CS_DBLCLKS, 0},
};

// Offered as the library loads, so that a dialog may hold these controls without calling
// InitCommonControls first.
[[maybe_unused]] const bool kControlClassesOffered =
    (offer_system_classes(kControlClasses, sizeof kControlClasses / sizeof kControlClasses[0]), true);

}  // namespace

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
