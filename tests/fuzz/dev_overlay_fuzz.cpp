// Fuzz target: any bytes as the printer's list of stored overlays. The list is converted from a
// heap buffer of exactly the input's size (a read past it is an overrun the sanitizer reports) and
// from the acquisition's full-size buffer, then the front and back overlays the input's first bytes
// choose are formatted as the Overlay page's information box shows them. Every text ends inside its
// field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dproc/dialogs/overlay/overlay_convert.h"

namespace {

void check_rows(const DevOverlayRow (&rows)[DEV_OVERLAY_COUNT])
{
    for (const DevOverlayRow& r : rows)
        for (const WCHAR* t : {r.szName, r.szPaper, r.szOrientation, r.szColor, r.szDate, r.szResolution}) {
            size_t n = 0;
            while (n < DEV_OVERLAY_TEXT_CCH && t[n]) ++n;
            if (n == DEV_OVERLAY_TEXT_CCH) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static DevOverlayRow rows[DEV_OVERLAY_COUNT];
    const auto exact = std::make_unique<BYTE[]>(size ? size : 1);
    if (size) std::memcpy(exact.get(), data, size);
    devovl::ConvertDevOverlayItems(exact.get(), DWORD(size), rows);
    check_rows(rows);

    const auto full = std::make_unique<BYTE[]>(devovl::kDevOvlListBytes);
    std::memset(full.get(), 0, devovl::kDevOvlListBytes);
    std::memcpy(full.get(), data, size < devovl::kDevOvlListBytes ? size : devovl::kDevOvlListBytes);
    devovl::ConvertDevOverlayItems(full.get(), devovl::kDevOvlListBytes, rows);
    check_rows(rows);

    OEMDEV blk{};
    if (size >= 5) {
        blk.DevOvlInfo.bDevOvlSurfacePrint = data[0] & 1;
        blk.DevOvlInfo.bDevOvlBackPrint = data[0] & 2;
        blk.DevOvlInfo.bDevOvlSameSurface = data[0] & 4;
        blk.DevOvlInfo.DevOvlSurface.nDevOvlNo = data[3];
        blk.DevOvlInfo.DevOvlBack.nDevOvlNo = data[4];
    }
    WCHAR text[260];
    std::memset(text, 0xFF, sizeof text);
    devovl::FormatDevOverlaySides(blk, rows, text, 260);
    size_t n = 0;
    while (n < 260 && text[n]) ++n;
    if (n == 260) std::abort();
    return 0;
}
