// The engine's font and string objects as a driver reads them, and EngTextOut's glyphs against
// FreeType's own rendering of the same face.
#include "plat/win.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

namespace {

// The reference face. The tests ask the engine for Arial yet compare with this file's advances and
// pixels, so they hold where the engine serves Arial from this face or from one with the same
// outlines.
const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A negative height asks for an em of that many pixels, which is what Ft::advance takes as em. The
// copy brings no terminator: the zeroed structure supplies it, so a face name must stay under
// LF_FACESIZE units.
LOGFONTW logfont(const std::u16string& face, LONG height, LONG esc = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfEscapement = lf.lfOrientation = esc;
    lf.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(lf.lfFaceName, face.data(), face.size() * 2);
    return lf;
}

// Owns one realised font until the end of the scope; strings laid out with it are deleted before
// that.
struct Font {
    FONTOBJ* fo;
    explicit Font(const LOGFONTW& lf, ULONG dpi = 300) : fo(EngHostCreateFont(nullptr, &lf, dpi, dpi)) {}
    ~Font() { EngHostDeleteFont(fo); }
};

struct Ft {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    Ft() { FT_Init_FreeType(&lib); FT_New_Face(lib, kSans, 0, &face); }
    ~Ft() { FT_Done_Face(face); FT_Done_FreeType(lib); }
    // FT_LOAD_NO_SCALE gives the advance in font units, whatever pixel size is set on the face. It
    // is scaled and rounded once to whole pixels: 1479 units at an em of 50 in a face of 2048 are
    // 36.1, so 36.
    long advance(FT_UInt gi, double em) {
        FT_Fixed a = 0;
        FT_Get_Advance(face, gi, FT_LOAD_NO_SCALE, &a);
        return std::lround(a * em / face->units_per_EM);
    }
};

}  // namespace

TEST(FontObjects, MetricsTransformAndGlyphBitsAsTheDriverReadsThem) {
    Font f(logfont(u"Arial", -50));
    ASSERT_NE(f.fo, nullptr);
    EXPECT_EQ(f.fo->flFontType & FO_TYPE_TRUETYPE, ULONG(FO_TYPE_TRUETYPE));
    EXPECT_NE(f.fo->iUniq, 0u);
    Font g(logfont(u"Arial", -50));
    EXPECT_NE(f.fo->iUniq, g.fo->iUniq) << "each realisation has its own";
    const IFIMETRICS* ifi = FONTOBJ_pifi(f.fo);
    ASSERT_NE(ifi, nullptr);
    EXPECT_GE(ifi->cjThis, sizeof(IFIMETRICS));
    // dpwszFamilyName is an offset in bytes from the start of the structure, hence the step
    // through BYTE*.
    EXPECT_EQ(std::u16string(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName)), u"Arial");
    EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);
    EXPECT_TRUE(ifi->flInfo & FM_INFO_TECH_TRUETYPE);
    EXPECT_GT(ifi->rclFontBox.top, ifi->rclFontBox.bottom);
    // The notional-to-device transform gives the em height: 50 pixels, up the page.
    LONG in[2] = {0, -ifi->fwdUnitsPerEm}, out[2];
    // XF_LTOFX turns whole units into 28.4 fixed point: 2048 font units at 50 pixels an em come
    // out as 50 * 16 = 800, negative because y runs down.
    ASSERT_TRUE(XFORMOBJ_bApplyXform(FONTOBJ_pxoGetXform(f.fo), XF_LTOFX, 1, in, out));
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -50 * 16);
    // The whole TrueType file.
    ULONG cj = 0;
    const void* file = FONTOBJ_pvTrueTypeFontFile(f.fo, &cj);
    ASSERT_NE(file, nullptr);
    // Compared by length, since the tag starts with a zero byte that would end a string
    // comparison.
    EXPECT_EQ(std::memcmp(file, "\0\1\0\0", 4), 0);
    // Glyph bits: rows of whole DWORDs, the advance in 28.4.
    Ft ft;
    // FreeType's glyph index serves directly as the engine's handle, so both sides speak of the
    // same glyph.
    const HGLYPH hg = FT_Get_Char_Index(ft.face, 'H');
    HGLYPH h = hg;
    GLYPHDATA* gd = nullptr;
    ASSERT_EQ(FONTOBJ_cGetGlyphs(f.fo, FO_GLYPHBITS, 1, &h, reinterpret_cast<PVOID*>(&gd)), 1u);
    EXPECT_EQ(gd->hg, hg);
    EXPECT_EQ(gd->fxD, ft.advance(hg, 50) * 16);
    const GLYPHBITS* gb = gd->gdf.pgb;
    EXPECT_LT(gb->ptlOrigin.y, 0);
    EXPECT_GT(gb->sizlBitmap.cx, 20);
    // An H's rows have ink at both stems and none between, each row a whole number of DWORDs.
    const LONG w = gb->sizlBitmap.cx, pitch = (w + 31) / 32 * 4;
    for (LONG y : {LONG(0), gb->sizlBitmap.cy / 5, gb->sizlBitmap.cy * 4 / 5, gb->sizlBitmap.cy - 1}) {   // off the bar
        // A width of 29 gives a pitch of 4 bytes, one of 33 would give 8.
        const BYTE* row = gb->aj + y * pitch;
        // The leftmost pixel is the high bit: x = 10 is byte 1, mask 0x20.
        auto ink = [&](LONG x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; };
        EXPECT_TRUE(ink(0) && ink(w - 1)) << "row " << y << ": the bits are the ink's box";
        EXPECT_FALSE(ink(w / 2)) << "row " << y;
    }
    // gdf is a union: after this call it holds a path, where the FO_GLYPHBITS call left a bitmap.
    ASSERT_EQ(FONTOBJ_cGetGlyphs(f.fo, FO_PATHOBJ, 1, &h, reinterpret_cast<PVOID*>(&gd)), 1u);
    RECTFX box;
    PATHOBJ_vGetBounds(gd->gdf.ppo, &box);
    EXPECT_LT(box.yTop, 0) << "the path sits above the origin, y down";
    // Without a buffer the call just returns the count.
    EXPECT_EQ(FONTOBJ_cGetAllGlyphHandles(f.fo, nullptr), ULONG(ft.face->num_glyphs));
    // TrueType glyph indices have 16 bits, so this handle can name no glyph.
    h = 1000000;
    EXPECT_EQ(FONTOBJ_cGetGlyphs(f.fo, FO_GLYPHBITS, 1, &h, reinterpret_cast<PVOID*>(&gd)), 0u);
}

TEST(FontObjects, StringsAreLaidOutByTheAdvancesAndEnumeratedInBatches) {
    Font f(logfont(u"Arial", -40));
    Ft ft;
    const std::u16string text(100, u'W');
    const POINTL at{10, 100};
    STROBJ* so = EngHostCreateString(f.fo, text.data(), ULONG(text.size()), &at);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->pgp, nullptr) << "a long string is enumerated";
    EXPECT_EQ(so->flAccel & SO_HORIZONTAL, ULONG(SO_HORIZONTAL));
    EXPECT_EQ(STROBJ_dwGetCodePage(so), 1252u);
    const long adv = ft.advance(FT_Get_Char_Index(ft.face, 'W'), 40);
    STROBJ_vEnumStart(so);
    ULONG total = 0, batches = 0;
    BOOL more;
    // The batch that arrives with FALSE still carries glyphs, so each batch is checked before
    // `more` is tested.
    do {
        ULONG c = 0;
        GLYPHPOS* gp = nullptr;
        more = STROBJ_bEnum(so, &c, &gp);
        for (ULONG i = 0; i < c; ++i, ++total) {
            // Positions are absolute and total runs on across batches. The advance is rounded
            // before it is multiplied: were it 37.75 exactly, glyph 99 would stand at 10 + 99 * 38
            // = 3772, not near 3747.
            EXPECT_EQ(gp[i].ptl.x, LONG(10 + total * adv));
            EXPECT_EQ(gp[i].ptl.y, 100);
        }
        ++batches;
    } while (more);
    EXPECT_EQ(total, 100u);
    EXPECT_GT(batches, 1u);
    EngHostDeleteString(so);

    // Escapement 900: the glyphs go up the page.
    Font up(logfont(u"Arial", -40, 900));
    so = EngHostCreateString(up.fo, u"WW", 2, &at);
    // Two glyphs are few enough for the positions to be there at once, without enumeration.
    ASSERT_NE(so->pgp, nullptr);
    EXPECT_EQ(so->pgp[1].ptl.x, 10);
    // 900 tenths of a degree is a quarter turn anticlockwise, so the whole advance is taken off y
    // and x stays.
    EXPECT_EQ(so->pgp[1].ptl.y, 100 - adv);
    EngHostDeleteString(so);
}

TEST(FontObjects, CodePageGlyphSet) {
    // First code and count: 0x20 + 0xE0 reaches 0x100, so the set covers bytes 0x20 to 0xFF.
    FD_GLYPHSET* gs = EngComputeGlyphSet(1252, 0x20, 0xE0);
    ASSERT_NE(gs, nullptr);
    EXPECT_EQ(gs->awcrun[0].wcLow, u' ');
    ULONG n = 0;
    bool euro = false;
    for (ULONG r = 0; r < gs->cRuns; ++r) {
        n += gs->awcrun[r].cGlyphs;
        // A run covers consecutive characters from wcLow, and its handles are codes counted from
        // the first one asked for, which puts the euro at 0x60.
        for (USHORT i = 0; i < gs->awcrun[r].cGlyphs; ++i)
            if (gs->awcrun[r].wcLow + i == 0x20AC) euro = gs->awcrun[r].phg[i] == 0x80 - 0x20;
    }
    EXPECT_EQ(n, gs->cGlyphsSupported);
    EXPECT_TRUE(euro) << "0x80 of code page 1252 is the euro sign";
    // Asked again (as every device font asks), the same set in a block of its own.
    FD_GLYPHSET* again = EngComputeGlyphSet(1252, 0x20, 0xE0);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, gs);
    ASSERT_EQ(again->cjThis, gs->cjThis);
    ASSERT_EQ(again->cRuns, gs->cRuns);
    for (ULONG r = 0; r < gs->cRuns; ++r) {
        EXPECT_EQ(again->awcrun[r].wcLow, gs->awcrun[r].wcLow);
        ASSERT_EQ(again->awcrun[r].cGlyphs, gs->awcrun[r].cGlyphs);
        // The handle arrays must lie inside the set's own block; if they pointed into the other
        // set, freeing that one would leave them dangling.
        const BYTE* at = reinterpret_cast<const BYTE*>(again->awcrun[r].phg);
        EXPECT_TRUE(at > reinterpret_cast<const BYTE*>(again) && at < reinterpret_cast<const BYTE*>(again) + again->cjThis);
        for (USHORT i = 0; i < gs->awcrun[r].cGlyphs; ++i) EXPECT_EQ(again->awcrun[r].phg[i], gs->awcrun[r].phg[i]);
    }
    EngFreeMem(again);
    EngFreeMem(gs);
    // 200 + 100 passes the 256 single-byte codes, so there is no set; 0 and 256 below just fit.
    EXPECT_EQ(EngComputeGlyphSet(1252, 200, 100), nullptr);

    // The system's code page is the one in force when the set is asked for.
    ULONG counts[2] = {};
    for (const UINT acp : {1252u, 932u}) {
        ASSERT_TRUE(PlatSetACP(acp));
        FD_GLYPHSET* sys = EngComputeGlyphSet(CP_ACP, 0, 256);
        ASSERT_NE(sys, nullptr);
        counts[acp == 932] = sys->cGlyphsSupported;
        EngFreeMem(sys);
    }
    // Leaves 1252 in force, not 932, for whatever asks for CP_ACP next.
    PlatSetACP(1252);
    EXPECT_NE(counts[0], counts[1]) << "double-byte lead bytes of code page 932 have no character of their own";
}

// EngTextOut's pixels against FreeType's monochrome rendering at the same size and positions:
// the two may differ only at glyph edges, by at most a pixel.
TEST(FontObjects, EngTextOutDrawsTheGlyphsFreeTypeDraws) {
    const LONG em = 40, cx = 220, cy = 70;
    const POINTL at{8, 52};
    const std::u16string text = u"Hag&W";
    // With a width of 0 and no bits given, the engine picks the row length and the memory; the
    // comparison reads them back from lDelta and pvScan0.
    HSURF hs = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* so = EngLockSurface(hs);
    RECTL all{0, 0, cx, cy};
    // Index 0 is the ground and the brush draws index 1, so any nonzero byte counts as ink.
    EngEraseSurface(so, &all, 0);
    Font f(logfont(u"Arial", -em));
    STROBJ* str = EngHostCreateString(f.fo, text.data(), ULONG(text.size()), &at);
    BRUSHOBJ* brush = EngHostCreateSolidBrush(so, 1, RGB(0, 0, 0));
    CLIPOBJ* clip = EngCreateClip();
    EngHostClipSetTrivial(clip, &all);
    POINTL org{0, 0};
    // The mix holds the foreground operation in its low byte and the background one in the next.
    // With no opaque rectangle, glyph pixels alone are painted.
    ASSERT_TRUE(EngTextOut(so, str, f.fo, clip, nullptr, nullptr, brush, nullptr, &org, R2_COPYPEN | (R2_COPYPEN << 8)));

    std::vector<BYTE> ref(size_t(cx) * cy, 0);
    Ft ft;
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(em));
    LONG x = at.x;
    for (char16_t c : text) {
        const FT_UInt gi = FT_Get_Char_Index(ft.face, c);
        // Hinting is off so that the outline is scaled without being fitted to the grid. Each load
        // overwrites the face's glyph slot, so the bitmap is copied out before the next one.
        ASSERT_EQ(FT_Load_Glyph(ft.face, gi, FT_LOAD_NO_HINTING | FT_LOAD_TARGET_MONO | FT_LOAD_RENDER | FT_LOAD_MONOCHROME), 0);
        const FT_Bitmap& bm = ft.face->glyph->bitmap;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned xx = 0; xx < bm.width; ++xx)
                if (bm.buffer[y * bm.pitch + xx / 8] & (0x80 >> (xx % 8))) {
                    // bitmap_top counts upwards from the baseline, so it is subtracted: with the
                    // baseline at 52 and a top of 29, the first row lands on 23.
                    const LONG px = x + ft.face->glyph->bitmap_left + LONG(xx), py = at.y - ft.face->glyph->bitmap_top + LONG(y);
                    if (px >= 0 && py >= 0 && px < cx && py < cy) ref[size_t(py) * cx + px] = 1;
                }
        // The pen moves by the same whole-pixel advance that the engine's strings are held to;
        // fractions here would drift away from them.
        x += ft.advance(gi, em);
    }
    const BYTE* bits = static_cast<const BYTE*>(so->pvScan0);
    auto got = [&](LONG px, LONG py) { return bits[ptrdiff_t(py) * so->lDelta + px] != 0; };
    // True when the picture has ink at the pixel or one of its eight neighbours inside the bitmap.
    auto near = [&](auto&& img, LONG px, LONG py) {
        for (LONG dy = -1; dy <= 1; ++dy)
            for (LONG dx = -1; dx <= 1; ++dx) {
                const LONG qx = px + dx, qy = py + dy;
                if (qx >= 0 && qy >= 0 && qx < cx && qy < cy && img(qx, qy)) return true;
            }
        return false;
    };
    auto want = [&](LONG px, LONG py) { return ref[size_t(py) * cx + px] != 0; };
    long inked = 0, differ = 0;
    for (LONG py = 0; py < cy; ++py)
        for (LONG px = 0; px < cx; ++px) {
            inked += want(px, py);
            if (got(px, py) != want(px, py)) ++differ;
            // Both directions are needed: this one catches ink the reference lacks, the next one
            // ink that the engine left out.
            if (got(px, py)) { EXPECT_TRUE(near(want, px, py)) << px << "," << py; }
            if (want(px, py)) { EXPECT_TRUE(near(got, px, py)) << px << "," << py; }
        }
    // Two blank pictures would agree everywhere, so a minimum of ink is required. The limit on
    // differences scales with it: 1000 inked pixels allow 199.
    EXPECT_GT(inked, 500);
    EXPECT_LT(differ, inked / 5);
    EngDeleteClip(clip);
    EngHostDeleteBrush(brush);
    EngHostDeleteString(str);
    EngUnlockSurface(so);
    EngDeleteSurface(hs);
}
