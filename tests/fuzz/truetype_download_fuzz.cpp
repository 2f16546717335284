// Fuzz target: the input is a TrueType font image or collection as GDI would hand it over; the driver
// writes its font header and downloads characters from it (by code and by glyph index, with the default
// character), and the stream must pass the PCL XL checker.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_state.h"
#include "drender/core/xl_text.h"
#include "drender/fonts/font_download.h"
#include "drender/fonts/truetype_file.h"
#include "bare_pdev.h"
#include "fuzz_stream.h"
#include "plat/win.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string out;
    fuzz_stream::Sink() = &out;
    SetSpoolWriterForTest(fuzz_stream::Keep);
    XlPDEV* pdev = NewBarePdev();
    if (!pdev) std::abort();
    pdev->nResoX = pdev->nResoY = 600;
    InvalidateStateCache(pdev);

    TtImage image{data, DWORD(size), 0};
    if (size >= 12 && data[0] == 't' && data[1] == 't' && data[2] == 'c' && data[3] == 'f')
        image.member = SelectTtcMember(data, DWORD(size), u"Liberation Sans", 0);
    FONTOBJ fo{};
    const char name[] = "BP00001252Fuzz";
    XlWriteFontHeader(pdev, &fo, name, &image, FALSE, FALSE);
    XlDownloadTrueTypeChar(pdev, &fo, name, 0x25A1, 0, TRUE, &image, FALSE, FALSE);
    XlEndChar(pdev);
    for (WORD code : {WORD('H'), WORD('a'), WORD(0xE9), WORD(0x3042), WORD(0xFFFF)})
        XlDownloadTrueTypeChar(pdev, &fo, name, code, 3, FALSE, &image, FALSE, FALSE);
    XlEndChar(pdev);
    FONTOBJ byIndex{};
    const char name2[] = "BP00001253Fuzz";
    XlWriteFontHeader(pdev, &byIndex, name2, &image, FALSE, FALSE);
    for (WORD g = 0; g < 8; ++g) XlDownloadTrueTypeChar(pdev, &byIndex, name2, g, 0, FALSE, &image, TRUE, FALSE);
    XlEndChar(pdev);
    FlushSpool(pdev);
    FreeTTFontRecord(static_cast<XlTTFontRecord*>(fo.pvConsumer));
    FreeTTFontRecord(static_cast<XlTTFontRecord*>(byIndex.pvConsumer));
    FreeBarePdev(pdev);
    SetSpoolWriterForTest(nullptr);
    fuzz_stream::CheckPageBytes(out);
    return 0;
}
