// Fuzz target: a stored tab paper and caption (counts, spacings, sizes, colours, unterminated texts)
// and a rectangle drawn as a tab with its caption on a recording device context. Nothing may hang,
// divide by zero or read past the caption's fields.
#include <cstdint>
#include <cstring>

#include "dproc/dialogs/perpage/perpage_sub.h"
#include "plat/gdi.h"
#include "plat/gdi_draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(TabPaper) + sizeof(TabText) + 24)
        return 0;
    TabPaper paper;
    TabText text;
    RECT rc;
    SIZE sheet;
    std::memcpy(&paper, data, sizeof paper);
    std::memcpy(&text, data + sizeof paper, sizeof text);
    std::memcpy(&rc, data + sizeof paper + sizeof text, sizeof rc);
    std::memcpy(&sheet, data + sizeof paper + sizeof text + sizeof rc, sizeof sheet);
    // Pictures have sizes of a screen: the rectangle is kept within one, its values as they came.
    auto bound = [](LONG v) { return LONG(v % 4096); };
    rc = {bound(rc.left), bound(rc.top), bound(rc.right), bound(rc.bottom)};
    static HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        SelectObject(d, CreateCompatibleBitmap(d, 64, 64));
        return d;
    }();
    PlatRecordDcCalls(dc, TRUE);
    DrawTabWithText(dc, nullptr, text, paper, &rc, sheet);
    PlatRecordDcCalls(dc, FALSE);
    return 0;
}
