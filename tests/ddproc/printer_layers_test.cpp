// The printer picture's layers by installed options and the job's paper path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ddproc/picture/printer_view.h"

namespace {

PrinterLayer M(int id) { return {id, false}; }
// In the highlight expectations each of these directly follows an M entry with the next higher id,
// such as M(126) then I(125).
PrinterLayer I(int id) { return {id, true}; }

TEST(PrinterLayers, Configurations)
{
    // The wanted vector is compared element by element, so the order of the layers counts as much
    // as their ids.
    struct Case {
        const char* what;
        PrinterViewOptions o;
        std::vector<PrinterLayer> want;
    };
    // Starts from all-zero options and lets each row set only the fields it is about, so a row
    // doesn't depend on the order of the struct's members.
    auto opts = [](auto fn) {
        PrinterViewOptions o = {};
        fn(o);
        return o;
    };
    // Options combine into one choice of layers rather than adding up: the stapler alone gives
    // 109, but with cover sheet and saddle kit it gives the single layer 112. Layer 203 appears
    // only in the row with no options.
    const Case cases[] = {
        {"no options", {}, {M(101), M(203)}},
        {"stapler, cover sheet unit and saddle", opts([](auto& o) { o.stapler = o.coverSheet = o.saddleKit = 1; }),
         {M(101), M(112)}},
        {"stapler alone", opts([](auto& o) { o.stapler = 1; }), {M(101), M(109)}},
        {"stapler, stream punch 2, middle finisher, cover and saddle",
         opts([](auto& o) { o.stapler = o.coverSheet = o.saddleKit = o.middleFinisher = 1; o.streamPunch = 2; }),
         {M(101), M(222), M(212), M(214), M(213)}},
        {"tray unit 4, open stacker with Z-fold", opts([](auto& o) { o.trayUnit = 4; o.openStacker = 1; o.zFold = 2; }),
         {M(101), M(201), M(223), M(106)}},
        {"open stacker with stream punch 2", opts([](auto& o) { o.openStacker = 1; o.streamPunch = 2; }),
         {M(101), M(226), M(214), M(213)}},
        {"stapler with middle finisher, no stream punch", opts([](auto& o) { o.stapler = o.middleFinisher = 1; }),
         {M(101), M(231), M(232), M(213)}},
    };
    // Zeroed data keeps bHighlight off, so the layers here depend on the options alone.
    PrinterViewData d = {};
    for (const Case& c : cases) EXPECT_EQ(DrawPrinterLayers(c.o, d), c.want) << c.what;
}

TEST(PrinterLayers, Highlights)
{
    PrinterViewData d = {};
    // The lower-case spelling is deliberate: the tray name must match in any case.
    std::strcpy(d.szInTray, "intray3");
    d.bOutBin258or259 = d.bCoverFromFirstTray = d.bOutBin287 = 1;
    PrinterViewOptions o = {};
    o.stapler = o.coverSheet = o.relayUnit = 1;
    o.trayUnit = 2;
    // Highlight off: the record's flags draw nothing.
    EXPECT_EQ(DrawPrinterLayers(o, d), (std::vector<PrinterLayer>{M(101), M(103), M(110)}));
    d.bHighlight = 1;
    // The option layers keep their place at the front, and the four highlights, one for the tray
    // and one for each flag, follow as pairs.
    EXPECT_EQ(DrawPrinterLayers(o, d), (std::vector<PrinterLayer>{M(101), M(103), M(110), M(126), I(125), M(140),
                                                                  I(139), M(158), I(157), M(517), I(516)}));
    // InTray4 with tray unit 2 has no highlight.
    std::strcpy(d.szInTray, "InTray4");
    // bHighlight is still 1, so with the other three flags cleared only the tray name could add a
    // pair.
    d.bCoverFromFirstTray = d.bOutBin258or259 = d.bOutBin287 = 0;
    EXPECT_EQ(DrawPrinterLayers(o, d), (std::vector<PrinterLayer>{M(101), M(103), M(110)}));
}

TEST(PrinterLayers, OpenStackerMaskFollowsItsImage)
{
    PrinterViewData d = {};
    d.bHighlight = 1;
    d.bOutBin286 = 1;
    PrinterViewOptions o = {};
    o.openStacker = 1;
    // Without a stream punch the open stacker gives 211, where the table above has 226 for stream
    // punch 2. The highlight pair comes after it.
    EXPECT_EQ(DrawPrinterLayers(o, d), (std::vector<PrinterLayer>{M(101), M(211), M(515), I(514)}));
}

// Option rows and a selection, read back as the picture's fields.
TEST(PrinterViewOptionsRead, SelectedItemsAnyCase)
{
    // Each row fills two of its three items, and one of the four definitions stays zero. The
    // reader is passed no counts, so keep these zeroed entries at the end.
    PlainOptionItem items[3][3] = {};
    DeviceOptionDef defs[4] = {};
    auto add = [&](int row, const char* option, const char* a, const char* b) {
        const char* keys[2] = {a, b};
        for (int i = 0; i < 2; ++i) {
            // The size is that of the whole item, not of its head, because pValues points at a
            // head inside an array of whole items.
            items[row][i].head.cb = sizeof(PlainOptionItem);
            std::strcpy(items[row][i].head.key, keys[i]);
            items[row][i].head.value = i;
        }
        defs[row].cb = sizeof(DeviceOptionDef);
        std::strcpy(defs[row].key, option);
        // Points into the local items array, which must stay alive until the options have been
        // read.
        defs[row].pValues = &items[row][0].head;
    };
    // The small "i" in "opinTrayUnit" tests that option names are matched in any case.
    add(0, "opinTrayUnit", "DisOpInTrayUnit", "OpInTrayUnit5");
    add(1, "OpStreamPunch", "DisOpStreamPunch", "EnaOpStreamPunch");
    add(2, "OpSaddleKit", "DisOpSaddleKit", "SaddleKit1");
    std::vector<BYTE> block(sizeof(DevOption), 0);
    auto* pdo = reinterpret_cast<DevOption*>(block.data());
    // The indexes run parallel to the definitions; 1 picks the second key of each row, such as
    // "OpInTrayUnit5".
    pdo->dwDeviceOptionIndex[0] = pdo->dwDeviceOptionIndex[1] = pdo->dwDeviceOptionIndex[2] = 1;
    const PrinterViewOptions o = ReadPrinterViewOptions(defs, pdo);
    // The 5 can only come from the key "OpInTrayUnit5", since both the index and the stored value
    // are 1.
    EXPECT_EQ(o.trayUnit, 5);
    // An enabled stream punch reads as 2, the value the layer table uses, though its item holds 1.
    EXPECT_EQ(o.streamPunch, 2);
    EXPECT_EQ(o.saddleKit, 1);
    // No row defines a stapler, so its field stays 0.
    EXPECT_EQ(o.stapler, 0);
}

}  // namespace

#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/modules.h"
#include "plat/win.h"

namespace {

// A 24-bit DIB of 720 x 260 pixels, white, with the picture drawn in the rectangle.
std::vector<BYTE> draw_at(const RECT& rc, const PrinterViewData& d)
{
    // Large enough for the moved rectangle, which ends at 680 x 230. A row takes 720 * 3 = 2160
    // bytes, a multiple of 4, so the DIB has no row padding and plain offsets work.
    constexpr int W = 720, H = 260;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = W;
    // A negative height makes the DIB top-down, so row y starts at byte y * 2160.
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    HDC hdc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<BYTE> out;
    if (hbm && bits) {
        HGDIOBJ old = SelectObject(hdc, hbm);
        std::memset(bits, 0xFF, size_t(W) * H * 3);
        DrawPrinterView(hdc, &rc, &d);
        // The bitmap must be out of the DC before it can be deleted, and the pixels are copied out
        // first because DeleteObject frees them.
        SelectObject(hdc, old);
        out.assign(static_cast<BYTE*>(bits), static_cast<BYTE*>(bits) + size_t(W) * H * 3);
    }
    DeleteObject(hbm);
    DeleteDC(hdc);
    return out;
}

TEST(PrinterView, AMovedRectangleShowsTheSamePictureMoved)
{
    const HMODULE h = LoadLibraryA(VARNEL_DRIVER_DIR "/VARNEL_D.DLL");
    ASSERT_TRUE(h);
    // Set before any drawing, and cleared again before FreeLibrary so the view doesn't keep a
    // handle to an unloaded module.
    SetPrinterViewModule(h);
    PrinterViewData d = {};
    const std::vector<BYTE> a = draw_at({0, 0, 640, 200}, d);
    // Same 640 x 200 size, moved by 40 and 30, so scaling can't account for a difference.
    const std::vector<BYTE> b = draw_at({40, 30, 680, 230}, d);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    size_t ink = 0, differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640 * 3; ++x) {
            // x counts bytes, not pixels, so the shift of 40 pixels is 120 bytes. Byte 0 of row 0
            // in the first picture is compared with byte 30 * 2160 + 120 = 64920 in the second.
            const BYTE pa = a[size_t(y) * 720 * 3 + x], pb = b[size_t(y + 30) * 720 * 3 + 40 * 3 + x];
            ink += pa != 0xFF;
            differ += pa != pb;
        }
    // Without this check two blank pictures would pass as equal.
    EXPECT_GT(ink, 0u) << "the body and finisher layers leave ink";
    EXPECT_EQ(differ, 0u);
    SetPrinterViewModule(nullptr);
    FreeLibrary(h);
}

}  // namespace
