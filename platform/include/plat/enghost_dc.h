// The engine's printer DC as a host that draws on it sees it: the driver's surface and entries
// handed over for each page (or band), the DC's GDIINFO, and word of a device about to go.
#pragma once
#include "plat/types.h"
#include "plat/ddi.h"

// A printer DC's page as the engine draws it for a host: the driver's surface, its entries and
// hooks, and the band the drawing falls on (device pixels from the page's origin; 0,0 on a surface
// that does not band). Entries are indexed by INDEX_Drv...; a NULL entry is one the driver lacks.
#define ENGHOST_DRV_ENTRIES 128
struct ENGHOST_PAGE {
    SURFOBJ* pso;
    HDEV hdev;
    const GDIINFO* pGdiInfo;
    const DEVINFO* pDevInfo;
    PVOID const* apfn;
    FLONG flHooks;
    POINTL ptlBand;
    BOOL bFirstBand;
};
typedef BOOL (*PFN_EngHostDraw)(HDC hdc, const ENGHOST_PAGE* pPage, PVOID pv);
// Draws on the printer DC's open page: at once on a surface that does not band, else once for
// each band at EndPage, in the order the calls were made. A FALSE from the callback fails this
// call or that EndPage. pv must live until the page ends.
PLAT_EXPORT BOOL EngHostDcDraw(HDC hdc, PFN_EngHostDraw pfn, PVOID pv);
// The printer DC's GDIINFO, from the PDEV it has now.
PLAT_EXPORT BOOL EngHostDcGdiInfo(HDC hdc, GDIINFO* pgi);
// Called just before the DC disables a PDEV (ResetDC, DeleteDC): what the host made for that
// device, such as the fonts it realised on it, goes while the driver can still hear of it.
typedef VOID (*PFN_EngHostDeviceGone)(HDEV hdev, PVOID pv);
PLAT_EXPORT BOOL EngHostDcOnDeviceGone(HDC hdc, PFN_EngHostDeviceGone pfn, PVOID pv);
