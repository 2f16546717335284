// Escapes that read the renderer's state: the PDEV image the printer-interface library works from, the sheet
// orientation for its tab texts, the copy count and the status queries.
#include <cstddef>
#include <cstring>

#include "drender/core/page_params.h"
#include "drender/core/sheet_layout.h"
#include "drender/escapes/escape_call.h"
#include "drender/pagestore/page_segment.h"
#include "plat/gdi.h"

namespace {

ULONG CopyCount(const EscapeCall& c) {
    if (c.cjIn >= 4) c.pdev->Settings.nCopies = EscapeValue<LONG>(c.in);
    if (c.cjOut >= 4) EscapePut<LONG>(c.out, c.pdev->Settings.nCopies);
    return 1;
}

ULONG PdevImage(const EscapeCall& c) {
    std::memcpy(c.out, c.pdev, kPdevSize);
    return 1;
}

// The copy stands on its own: its settings pointer addresses its own settings, and its private block shows
// the first recorded page's settings when pages were recorded.
ULONG PdevImageOwnSettings(const EscapeCall& c) {
    std::memcpy(c.out, c.pdev, kPdevSize);
    DModeState* own = reinterpret_cast<DModeState*>(c.out + offsetof(XlPDEV, dmState));
    std::memcpy(c.out + offsetof(XlPDEV, pdmState), &own, sizeof own);
    const SegmentList pages = PageSegments(c.pdev);
    if (pages.p && pages.n > 0) {
        OEMDEV oem;
        std::memcpy(&oem, c.out + offsetof(XlPDEV, dmState) + offsetof(DModeState, dm.oem), sizeof oem);
        ApplyPageParams(pages.p[0].params, &oem);
        std::memcpy(c.out + offsetof(XlPDEV, dmState) + offsetof(DModeState, dm.oem), &oem, sizeof oem);
    }
    return 1;
}

ULONG SheetOrientation(const EscapeCall& c) {
    c.out[0] = BYTE(GetSheetOrientationInForce(c.pdev));
    return 1;
}

ULONG HoldsPerPageList(const EscapeCall& c) {
    EscapePut<DWORD>(c.out, c.pdev->pInterSheetList ? 1 : 0);
    return 1;
}

ULONG CancelState(const EscapeCall& c) {
    EscapePut<DWORD>(c.out, DWORD(c.pdev->bCancelled));
    return 1;
}

constexpr EscapeRow kRows[] = {
    {SETCOPYCOUNT, 0, 0, CopyCount},
    {0x10001, 0, ULONG(kPdevSize), PdevImage},
    {0x10004, 0, 1, SheetOrientation},
    {0x10005, 0, ULONG(kPdevSize), PdevImageOwnSettings},
    {0x20010, 0, 4, HoldsPerPageList},
    {0x40003, 0, 4, CancelState},
    {0x40012, 0, 4, CancelState},
    {0x40014, 0, 4, CancelState},
    {0x40017, 0, 4, CancelState},
    {0x40031, 0, 4, CancelState},
};

}  // namespace

std::span<const EscapeRow> StateEscapes() { return kRows; }
