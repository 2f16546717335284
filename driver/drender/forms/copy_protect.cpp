/*
 * Covers a page with a repeated copy protection tile made of text and patterns. DrawCopyProtect is
 * the way in: while pdev->cpTile is zero it has BuildCopyProtectStream load the pattern bitmaps
 * and BuildCopyProtectTile render the text, mix in the patterns and send the result as a named
 * stream; after that it only runs the stream at each tile position. cpTile holds the tile size and
 * doubles as the sign that the stream exists, so it is set only once the definition has gone out.
 * A latent set that cannot be loaded is replaced by a computed pattern, but without a background
 * bitmap nothing is drawn.
 */
#include "drender/forms/copy_protect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "drender/core/spool.h"
#include "drender/image/surface_image.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/page_store.h"
#include "drender/pagestore/segment_out.h"
#include "drender/vector/outline_text.h"
#include "plat/ddi.h"
#include "plat/fonts.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/modules.h"
#include "plat/resources.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/vector/clip_page.h"

namespace {

constexpr BYTE kPushGS = 0x61, kSetPageDefaultCTM = 0x74;
constexpr char kStream[] = "CP0";
constexpr size_t kMaxTileBytes = 32u << 20;

// The built-in latent patterns, for a set whose bitmap cannot be had.
BYTE BuiltIn(int type, LONG row, LONG column) {
    // Type 1 repeats every 16 rows and 2 bytes: bands of four rows, with half-clear bytes at even
    // columns in band 0 and at odd columns in band 2. Row 9, column 3 lies in band 2 at an odd
    // column and gives 0x0F.
    if (type == 1) {
        const LONG band = (row % 16) / 4;
        const bool even = column % 2 == 0;
        if (band == 0) return even ? 0x0F : 0xFF;
        if (band == 2) return even ? 0xFF : 0x0F;
        return 0xFF;
    }
    // The pattern is ORed in, so only its clear bits let the target show: 0x77 spares pixels 0 and
    // 4 of a byte, 0xDD two rows further down pixels 2 and 6, a staggered grid.
    static const BYTE kRows[4] = {0x77, 0xFF, 0xDD, 0xFF};
    return kRows[row % 4];
}

}  // namespace

// A null pattern selects the built-in one by type. A pattern that is given but malformed adds
// nothing and does not fall back to the built-in one; type plays no part then.
void OrTilePattern(MonoBitmap& target, const MonoBitmap* pattern, int type) {
    if (!target.bits || target.rowBytes <= 0 || target.height <= 0) return;
    if (pattern) {
        if (!pattern->bits || pattern->width < 8 || pattern->width % 8 != 0 || pattern->height <= 0 ||
            pattern->rowBytes < pattern->width / 8)
            return;
        // Widths of whole bytes let the tiling run without bit shifts: a width of 16 gives period
        // 2, so column 5 takes pattern byte 1. The row stride is kept apart from the period
        // because bitmap rows can be padded.
        const LONG period = pattern->width / 8;
        for (LONG r = 0; r < target.height; ++r)
            for (LONG c = 0; c < target.rowBytes; ++c)
                target.bits[r * target.rowBytes + c] |= pattern->bits[(r % pattern->height) * pattern->rowBytes + c % period];
        return;
    }
    if (type != 1 && type != 2) return;
    for (LONG r = 0; r < target.height; ++r)
        for (LONG c = 0; c < target.rowBytes; ++c) target.bits[r * target.rowBytes + c] |= BuiltIn(type, r, c);
}

// On success returns the byte count and hands the caller a block to release with GlobalFree. On
// failure *out stays empty and the answer is 0, which lets LoadLatentSet go on to its next id.
LONG LoadPatternBitmap(HMODULE module, MonoBitmap* out, UINT id) {
    *out = MonoBitmap{};
    HBITMAP hbm = module ? LoadBitmapW(module, MAKEINTRESOURCEW(id)) : nullptr;
    if (!hbm) return 0;
    BITMAP bm{};
    LONG got = 0;
    BYTE* bits = nullptr;
    // The size limit is tested in size_t, so the LONG product that follows cannot overflow.
    if (GetObjectW(hbm, sizeof bm, &bm) == int(sizeof bm) && bm.bmBitsPixel == 1 && bm.bmPlanes == 1 &&
        bm.bmWidth > 0 && bm.bmHeight > 0 && bm.bmWidthBytes >= (bm.bmWidth + 7) / 8 &&
        size_t(bm.bmWidthBytes) * size_t(bm.bmHeight) <= kMaxTileBytes) {
        const LONG bytes = bm.bmWidthBytes * bm.bmHeight;
        bits = static_cast<BYTE*>(GlobalAlloc(GPTR, size_t(bytes)));
        if (bits && GetBitmapBits(hbm, bytes, bits) == bytes) got = bytes;
    }
    DeleteObject(hbm);
    if (got == 0) {
        if (bits) GlobalFree(bits);
        return 0;
    }
    *out = MonoBitmap{bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, bits};
    return got;
}

LONG LoadLatentSet(HMODULE module, MonoBitmap* out, UINT black, LONG colour) {
    const UINT magenta = black + 1, cyan = black + 2;
    // With black = 1001, colour 6 tries 1002, 1003, 1001 and colour 7 tries 1003, 1002, 1001; for
    // other colours all three ids are 1001. The first bitmap that loads is taken.
    const UINT first = colour == 6 ? magenta : colour == 7 ? cyan : black;
    const UINT twin = first == magenta ? cyan : first == cyan ? magenta : black;
    for (UINT id : {first, twin, black})
        if (LONG n = LoadPatternBitmap(module, out, id)) return n;
    return 0;
}

namespace {

// The device-dependent library sits beside the renderer under a name of the same length.
HMODULE LoadDeviceLibrary() {
    HMODULE self = nullptr;
    // The function's own address finds the module it is linked into, whatever that file is called.
    // The reference count is unchanged, so the handle must not be freed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&LoadDeviceLibrary), &self))
        return nullptr;
    WCHAR path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    constexpr char16_t kName[] = u"VARNEL_D.DLL";
    constexpr DWORD kLen = sizeof kName / sizeof kName[0] - 1;
    // The new name overwrites the last 12 characters of the path, so there must be that many; a
    // length of MAX_PATH means the path was cut off. The copy includes the terminator.
    if (n < kLen || n >= MAX_PATH) return nullptr;
    std::memcpy(path + (n - kLen), kName, sizeof kName);
    return LoadLibraryW(path);
}

// Choices 2 to 8 map to ids 1012 to 1018, everything else to 1011.
UINT BackgroundId(LONG choice) { return choice >= 2 && choice <= 8 ? UINT(1010 + choice) : 1011u; }

}  // namespace

void BuildCopyProtectStream(XlPDEV* pdev) {
    HMODULE module = LoadDeviceLibrary();
    if (!module) return;
    const OEMDEV& oem = JobOem(pdev);
    MonoBitmap setA{}, setB{}, background{};
    if (oem.bCompositeMethod) {
        LoadLatentSet(module, &setA, 1001, oem.nCPE_CP_Color);
        LoadLatentSet(module, &setB, 1004, oem.nCPE_CP_Color);
    }
    LoadPatternBitmap(module, &background, BackgroundId(oem.nBackPattern));
    // LoadPatternBitmap copied the bits into memory of their own, so the library can go before
    // they are used.
    FreeLibrary(module);
    // A set without bits is passed as null, which makes OrTilePattern use its built-in pattern.
    if (background.bits)
        BuildCopyProtectTile(pdev, background, setA.bits ? &setA : nullptr, setB.bits ? &setB : nullptr);
    for (BYTE* bits : {setA.bits, setB.bits, background.bits})
        if (bits) GlobalFree(bits);
}

BOOL DrawCopyProtect(XlPDEV* pdev, LONG placement) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const OEMDEV& oem = JobOem(pdev);
    if (!model || model->CopyProtect != kCopyProtectByDriver || !oem.bCopyProtect) return FALSE;
    // Each method has its own placement setting, and only a call for the active method's placement
    // draws.
    const LONG active = oem.bCompositeMethod ? oem.nCPE_CP_Placement : oem.nCPE_SS_Placement;
    if (active != placement) return FALSE;
    // An empty side the replay writes stays empty.
    if (pdev->bBlankSide) return FALSE;
    // A failed build leaves cpTile at zero, so the next call tries again.
    if (pdev->cpTile[0] == 0) BuildCopyProtectStream(pdev);
    const LONG tileW = pdev->cpTile[0], tileH = pdev->cpTile[1];
    if (tileW <= 0 || tileH <= 0) return FALSE;
    const PageGeometry& g = pdev->PageGeo[2];
    const LONG left = g.xOffsetPx, top = g.yOffsetPx;
    const LONG right = left + g.cxPrintablePx, bottom = top + g.cyPrintablePx;
    // Tiles start at the printable area's corner and the last column and row may run past its
    // edge: a width of 4800 with tiles of 1500 takes four columns.
    for (LONG y = top; y < bottom; y += tileH)
        for (LONG x = left; x < right; x += tileW) {
            // The graphics state is pushed and popped around each copy, so one tile's origin and
            // clip do not carry over to the next tile or to what is drawn afterwards.
            XlWriteBytes(pdev, &kPushGS, 1);
            XlWriteBytes(pdev, &kSetPageDefaultCTM, 1);
            XlPutPageOrigin(pdev, SHORT(x), SHORT(y));
            XlSetPageOrigin(pdev);
            XlSetClipRectangle(pdev, 0, 0, SHORT(right), SHORT(bottom));
            XlExecStream(pdev, kStream);
            XlPopGS(pdev);
        }
    return TRUE;
}

namespace {

constexpr LONG kCustomTextId = 100;
constexpr ULONG kWhite = 0xFFFFFF;

// With red in the low byte, as in a COLORREF, 0xFFFF00 is cyan; 6 and 7 mean the same colours here
// as in LoadLatentSet.
ULONG ColourOf(LONG code) { return code == 6 ? 0xFF00FF : code == 7 ? 0xFFFF00 : 0x000000; }

// The id of a row of the protect texts: "CPDE_String<n>" is n, "CPDE_Custom" the user's own.
LONG RowId(const devmodel::CopyProtectString& row) {
    if (std::strcmp(row.szKey, "CPDE_Custom") == 0) return kCustomTextId;
    // "CPDE_String12" gives 12, and a key with no digits after the prefix gives 0. Other keys get
    // -1.
    if (std::strncmp(row.szKey, "CPDE_String", 11) == 0) return std::atoi(row.szKey + 11);
    return -1;
}

// The result is never empty: an unknown id, a missing table or a blank text all end in the default
// words, so the measuring and glyph calls have something to work on.
std::u16string ProtectText(const OEMDEV& oem) {
    std::u16string text;
    if (oem.nFixedStamp == kCustomTextId) {
        for (size_t i = 0; i < 31 && oem.szCPText[i]; ++i) text += oem.szCPText[i];
    } else if (const devmodel::CopyProtectString* rows = devmodel::CopyProtectStringTable()) {
        for (const devmodel::CopyProtectString* r = rows; r->szKey[0]; ++r)
            if (RowId(*r) == oem.nFixedStamp) {
                for (size_t i = 0; i < 48 && r->szText[i]; ++i) text += r->szText[i];
                break;
            }
    }
    return text.empty() ? std::u16string(u"Copy Protect") : text;
}

// A font of the face that has every glyph of the text, or none.
HFONT FontWithGlyphs(HDC hdc, const WCHAR* face, LONG height, LONG angle, const std::u16string& text) {
    LOGFONTW lf{};
    if (!FindFontByFaceName(hdc, face, FALSE, &lf)) {
        lf = LOGFONTW{};
        for (size_t i = 0; i + 1 < LF_FACESIZE && face[i]; ++i) lf.lfFaceName[i] = face[i];
    }
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = angle;
    // GDI substitutes another font when the face is not installed, so a handle proves little; the
    // glyph test below decides.
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return nullptr;
    HGDIOBJ previous = SelectObject(hdc, font);
    std::vector<WORD> glyphs(text.size());
    const DWORD got = GetGlyphIndicesW(hdc, text.c_str(), int(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    // A font still selected into a context cannot be deleted, so the previous one goes back first.
    // On success the caller owns the returned font.
    SelectObject(hdc, previous);
    const bool whole = got != GDI_ERROR && std::find(glyphs.begin(), glyphs.end(), WORD(0xFFFF)) == glyphs.end();
    if (whole) return font;
    DeleteObject(font);
    return nullptr;
}

// For v >= 0, the next multiple of step: 1000 with step 64 gives 1063 / 64 * 64 = 1024.
LONG RoundUp(LONG v, LONG step) { return step > 0 ? (v + step - 1) / step * step : v; }

// The box a line of text takes when turned by `angle` tenths of a degree about the start of its baseline,
// and where that start lies in the box (rows counted downwards).
struct TurnedBox { LONG width, height, startX, startY; };
// Turns the four corners of the line and takes their extremes, rounded outwards. Length 100,
// ascent 20, descent 5 at 450 spans x from -14.14 to 74.25 and y from -84.85 to 3.54, so the box
// is 90 by 89 with the start at (15, 85).
TurnedBox TurnedTextBox(LONG length, LONG ascent, LONG descent, LONG angle) {
    if (angle == 0) return {length, ascent + descent, 0, ascent};
    const double a = angle * 3.14159265358979323846 / 1800.0, c = std::cos(a), s = std::sin(a);
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (double u : {0.0, double(length)})
        for (double v : {-double(ascent), double(descent)}) {
            // Along the baseline u, across it v (downwards): turned counter-clockwise on the page.
            const double x = u * c + v * s, y = -u * s + v * c;
            x0 = first ? x : std::min(x0, x), x1 = first ? x : std::max(x1, x);
            y0 = first ? y : std::min(y0, y), y1 = first ? y : std::max(y1, y);
            first = false;
        }
    const LONG left = LONG(std::floor(x0)), top = LONG(std::floor(y0));
    return {LONG(std::ceil(x1)) - left, LONG(std::ceil(y1)) - top, -left, -top};
}

// ORs a glyph's bitmap (rows padded to 4 bytes, `size` bytes in all) into the target with its top left at
// (x, y); what falls outside the target is left out.
void OrGlyph(MonoBitmap& target, const MonoBitmap& glyph, LONG size, LONG x, LONG y) {
    // The size test stops before a row that the glyph buffer does not hold in full.
    for (LONG r = 0; r < glyph.height && (r + 1) * glyph.rowBytes <= size; ++r) {
        const LONG ty = y + r;
        if (ty < 0 || ty >= target.height) continue;
        const BYTE* row = glyph.bits + size_t(r) * size_t(glyph.rowBytes);
        for (LONG c = 0; c < glyph.width; ++c) {
            const LONG tx = x + c;
            // The leftmost pixel is the highest bit, so target column 13 is mask 0x04 of byte 1.
            if (tx < 0 || tx >= target.width || !(row[c / 8] & (0x80 >> (c % 8)))) continue;
            target.bits[size_t(ty) * size_t(target.rowBytes) + size_t(tx / 8)] |= BYTE(0x80 >> (tx % 8));
        }
    }
}

}  // namespace

// On success both bitmaps share one GlobalAlloc block that starts at text->bits: the caller frees
// that pointer only, never inverse->bits. On FALSE neither output has been written.
BOOL RenderCopyProtectText(XlPDEV* pdev, const MonoBitmap& background, MonoBitmap* text, MonoBitmap* inverse) {
    HDC hdc = GetDC(nullptr);
    if (!hdc) return FALSE;
    const OEMDEV& oem = JobOem(pdev);
    const std::u16string words = ProtectText(oem);
    const LONG points = oem.nPatternSize == 0 ? 48 : oem.nPatternSize == 3 ? 78 : 63;
    // Points to device pixels, rounded to nearest: 48 points at 600 dpi give 400. The negative
    // sign makes GDI take it as character height rather than cell height.
    const LONG height = -LONG((static_cast<long long>(points) * oem.nResoV + 36) / 72);
    // Tenths of a degree, counter-clockwise: 0 rises to the right at 45 degrees, 2 falls, anything
    // else is level.
    const LONG angle = oem.nAngle == 0 ? 450 : oem.nAngle == 2 ? -450 : 0;
    WCHAR face[LF_FACESIZE] = {};
    for (size_t i = 0; i < 31 && oem.szCPFontName[i]; ++i) face[i] = oem.szCPFontName[i];
    HFONT font = FontWithGlyphs(hdc, face, height, angle, words);
    if (!font) font = FontWithGlyphs(hdc, devmodel::WatermarkFaces().szDefault, height, angle, words);
    HGDIOBJ previous = font ? SelectObject(hdc, font) : nullptr;
    BOOL done = FALSE;
    SIZE extent{};
    TEXTMETRICW tm{};
    if (GetTextExtentPoint32W(hdc, words.c_str(), int(words.size()), &extent) && GetTextMetricsW(hdc, &tm) &&
        extent.cx > 0 && extent.cy > 0) {
        // The tile holds the text as it is turned: the box of the turned line, with a text height to spare on
        // either side (a level line's tile is as wide as the text and two text heights, and as high as the
        // text). The context's own font, taken when neither face has the glyphs, is not turned.
        const TurnedBox box = TurnedTextBox(extent.cx, tm.tmAscent, extent.cy - tm.tmAscent, font ? angle : 0);
        // Whole multiples of the background's size let its pattern run on without a seam from tile
        // to tile. A box of 1000 with text height 100 and a background 64 wide gives 1200, rounded
        // up to 1216.
        const LONG width = RoundUp(box.width + 2 * extent.cy, background.width);
        const LONG rows = RoundUp(box.height, background.height);
        const LONG rowBytes = (width + 7) / 8;
        const size_t bytes = size_t(rowBytes) * size_t(rows);
        // Twice the size, for text and inverse in turn. GPTR zero-fills the block, which OrGlyph
        // needs since it only sets bits.
        BYTE* block = bytes > 0 && bytes <= kMaxTileBytes ? static_cast<BYTE*>(GlobalAlloc(GPTR, 2 * bytes)) : nullptr;
        if (block) {
            *text = MonoBitmap{width, rows, rowBytes, block};
            *inverse = MonoBitmap{width, rows, rowBytes, block + bytes};
            // GetGlyphOutlineW requires a matrix; the identity is right because the font already
            // carries the turn.
            MAT2 identity{};
            identity.eM11.value = 1;
            identity.eM22.value = 1;
            // The pen on the baseline, rows counted downwards; the glyphs' advances count upwards.
            LONG penX = extent.cy + box.startX, penY = box.startY;
            for (char16_t ch : words) {
                GLYPHMETRICS gm{};
                // The first call only asks for the size. A space needs no bytes, so nothing is
                // drawn and just the pen moves on.
                const DWORD need = GetGlyphOutlineW(hdc, ch, GGO_BITMAP, &gm, 0, nullptr, &identity);
                // The inverse bitmap's storage is the glyph's scratch until it is written.
                if (need != GDI_ERROR && need > 0 && need <= bytes &&
                    GetGlyphOutlineW(hdc, ch, GGO_BITMAP, &gm, need, inverse->bits, &identity) != GDI_ERROR) {
                    const MonoBitmap glyph{LONG(gm.gmBlackBoxX), LONG(gm.gmBlackBoxY), LONG((gm.gmBlackBoxX + 31) / 32 * 4),
                                           inverse->bits};
                    // Turned glyphs overlap their neighbours' boxes: each is laid over the others pixel by pixel.
                    OrGlyph(*text, glyph, LONG(need), penX + gm.gmptGlyphOrigin.x, penY - gm.gmptGlyphOrigin.y);
                }
                penX += gm.gmCellIncX;
                penY -= gm.gmCellIncY;
            }
            // Every byte is rewritten, which also clears away the glyph data left in the scratch
            // area.
            for (size_t i = 0; i < bytes; ++i) inverse->bits[i] = BYTE(~text->bits[i]);
            done = TRUE;
        }
    }
    if (font) {
        SelectObject(hdc, previous);
        DeleteObject(font);
    }
    ReleaseDC(nullptr, hdc);
    return done;
}

BOOL BuildCopyProtectTile(XlPDEV* pdev, const MonoBitmap& background, const MonoBitmap* setA, const MonoBitmap* setB) {
    // The width must be whole bytes because RenderCopyProtectText rounds the tile to it and the
    // patterns are combined byte by byte.
    if (!background.bits || background.width < 8 || background.width % 8 || background.height <= 0 ||
        background.rowBytes < background.width / 8)
        return FALSE;
    const OEMDEV& oem = JobOem(pdev);
    MonoBitmap text{}, inverse{};
    if (!RenderCopyProtectText(pdev, background, &text, &inverse)) return FALSE;
    // Frees the block on each way out, early returns included; it covers the inverse bitmap as
    // well.
    struct Free {
        BYTE* p;
        ~Free() { if (p) GlobalFree(p); }
    } textBlock{text.bits};
    const size_t bytes = size_t(text.rowBytes) * size_t(text.height);
    std::vector<BYTE> surface(text.bits, text.bits + bytes);
    // Without the composite method the text bitmap is the tile as it stands: clear bits are white
    // and set bits take the chosen colour.
    ULONG palette[2] = {kWhite, ColourOf(oem.nCPE_SS_Color)};
    if (oem.bCompositeMethod) {
        // The background is the caller's: its latent pattern goes into a copy.
        std::vector<BYTE> bgBits(background.bits, background.bits + size_t(background.rowBytes) * background.height);
        MonoBitmap bg{background.width, background.height, background.rowBytes, bgBits.data()};
        // nPattern 1 swaps the two latent sets between the text and its surroundings; the built-in
        // type follows the set it stands in for.
        const bool b = oem.nPattern == 1;
        // The plain background must go into inverse before the second latent pattern goes into bg,
        // or the text area would carry both latent patterns.
        OrTilePattern(inverse, &bg, 0);
        OrTilePattern(inverse, b ? setB : setA, b ? 2 : 1);
        OrTilePattern(bg, b ? setA : setB, b ? 1 : 2);
        for (LONG y = 0; y < text.height; ++y)
            for (LONG x = 0; x < text.rowBytes; ++x) {
                const size_t at = size_t(y) * text.rowBytes + x;
                const BYTE back = bg.bits[(y % bg.height) * bg.rowBytes + x % bg.rowBytes];
                // Outside the text inverse is 1, so the background with its latent pattern passes
                // through. Inside it text is 1 and inverse holds only what was ORed in, so the
                // background with the other latent pattern appears.
                surface[at] = BYTE((back | text.bits[at]) & inverse.bits[at]);
            }
        // In a composite tile the clear bits carry the colour and the set bits are white, so ORing
        // a pattern in takes dots away.
        palette[0] = ColourOf(oem.nCPE_CP_Color);
        palette[1] = kWhite;
    }
    // The bitmap works directly on this buffer, so surface must outlive it.
    HBITMAP bitmap = EngCreateBitmap(SIZEL{text.width, text.height}, text.rowBytes, BMF_1BPP, BMF_TOPDOWN, surface.data());
    if (!bitmap) return FALSE;
    SURFOBJ* src = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    BOOL sent = FALSE;
    if (src) {
        PageStore* store = PageStoreCreate(DWORD(pdev->nJobId ? pdev->nJobId : pdev->nLastJobId), kPageStoreMemory);
        if (store) {
            // While bRecording is set and pPageBuf points at the temporary store, the drawing
            // output is collected there. Both fields must be put back before returning, or later
            // pages would go into a released store.
            const LONG savedRecording = pdev->bRecording;
            void* savedBuf = pdev->pPageBuf;
            pdev->bRecording = 1;
            pdev->pPageBuf = store;
            XlSetPageScale(pdev, 1000000, 1000000);
            XLATEOBJ xlate{};
            xlate.flXlate = XO_TABLE;
            xlate.cEntries = 2;
            xlate.pulXlate = palette;
            const RECTL target{0, 0, text.width, text.height};
            const POINTL origin{0, 0};
            // Both halves of the ROP4 are 0x88, source AND destination, so white tile pixels leave
            // what is already on the page visible.
            const BOOL drawn = XlBitBlt(pdev, nullptr, src, nullptr, &xlate, &target, &origin, nullptr, 0x8888);
            // The definition goes straight out, ahead of every page that runs it, even in a recorded job.
            pdev->bRecording = 0;
            pdev->pPageBuf = savedBuf;
            // The nothrow form turns a failed allocation into an unsent stream, so the state is
            // still restored and the store released below.
            std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kPageStoreChunk]);
            if (drawn && buffer) {
                PageSegment seg;
                PageSegmentInit(&seg, 0, store, nullptr);
                sent = DefineStreamFromSegment(pdev, &seg, kStream, buffer.get());
            }
            pdev->bRecording = savedRecording;
            PageStoreRelease(store);
        }
        EngUnlockSurface(src);
    }
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
    if (sent) {
        pdev->cpTile[0] = text.width;
        pdev->cpTile[1] = text.height;
    }
    return sent;
}
