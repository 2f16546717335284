// Palettes on screen and memory DCs: selection and its restore, realisation and the hardware palette
// of an 8-bit display against a true-colour one.
#include <gtest/gtest.h>

#include "plat/gdi_draw.h"
#include "plat/win.h"

namespace {

// Checks what GDI reports for logical palettes, first as they are swapped on a memory DC and then
// on a screen DC at two display depths. The depth is process-wide state that outlives a test, so a
// scope guard sets 8 bits and puts 32 back on leaving its block. One helper builds the small
// palettes both tests select.
struct EightBit {
    EightBit() { EXPECT_TRUE(PlatSetDisplayBitsPerPixel(8)); }
    ~EightBit() { PlatSetDisplayBitsPerPixel(32); }
};

HPALETTE make_palette(int n)
{
    // Mirrors LOGPALETTE, whose own array declares a single entry, with room for four.
    // CreatePalette reads n entries, so n must not exceed 4.
    struct {
        WORD ver, count;
        PALETTEENTRY e[4];
    } lp{0x300, WORD(n), {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}}};
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

TEST(GdiPalette, SelectionReturnsThePreviousOneAndTheDefaultComesBack)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE a = make_palette(3), b = make_palette(4);
    const HPALETTE def = SelectPalette(dc, a, FALSE);
    ASSERT_TRUE(def);
    EXPECT_NE(def, a);
    EXPECT_EQ(GetPaletteEntries(def, 0, 0, nullptr), 20u) << "the static colours";
    EXPECT_EQ(SelectPalette(dc, b, FALSE), a);
    EXPECT_EQ(SelectPalette(dc, def, FALSE), b);
    EXPECT_EQ(SelectPalette(dc, a, FALSE), def) << "the default again";
    EXPECT_FALSE(SelectPalette(dc, nullptr, FALSE));
    EXPECT_FALSE(SelectPalette(nullptr, a, FALSE));
    // Palette a is still selected here, so the DC goes before the palettes.
    DeleteDC(dc);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiPalette, OnlyAnEightBitDisplayHasAHardwarePalette)
{
    HDC screen = GetDC(nullptr);
    HPALETTE p = make_palette(4);
    SelectPalette(screen, p, FALSE);
    PALETTEENTRY e[256] = {};
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, e), 0u);
    EXPECT_EQ(RealizePalette(screen), 0u);
    {
        EightBit eight;
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
        EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
        EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
        EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, nullptr), 256u);
        // Entries 250 to 255 are the six that exist, so e[5] holds entry 255.
        EXPECT_EQ(GetSystemPaletteEntries(screen, 250, 10, e), 6u) << "cut at the end";
        EXPECT_EQ(e[5].peRed, 255);
        EXPECT_EQ(e[5].peBlue, 255) << "white last";
        EXPECT_EQ(GetSystemPaletteEntries(screen, 7, 1, e), 1u);
        EXPECT_EQ(e[0].peRed, 192);
        // The palette selected while the display was at 32 bits is the one realised: its four
        // entries.
        EXPECT_EQ(RealizePalette(screen), 4u);
    }
    EXPECT_FALSE(PlatSetDisplayBitsPerPixel(16));
    EXPECT_EQ(RealizePalette(nullptr), 0xFFFFFFFFu);
    ReleaseDC(nullptr, screen);
    DeleteObject(p);
}

}  // namespace
