/*
 * Draws a text watermark into a page's device context, either once or as a grid.
 * DrawPageEndWatermark saves the DC, chooses a TrueType font, decides between a real bold and an
 * outlined one, measures the text and calls DrawStampAt or DrawStampTiled, which itself calls
 * DrawStampAt for each cell. The text origin and the frame points go through TurnPoint about the
 * stamp's centre, with the same angle that the font's escapement carries, so text and frame turn
 * together. The drawing helpers rely on the font, text colour, transparent background and baseline
 * alignment already being set in the DC.
 */
#include "duicore/watermark/page_watermark.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// cos and sin of (i - 180) degrees times 1,000,000, built once; drawing itself uses integers only.
struct TurnTables {
    // Entry 0 holds -180 degrees and entry 180 holds 0 degrees, so callers must shift the angle
    // through AngleIndex.
    LONG cosv[360], sinv[360];
    TurnTables() {
        for (int i = 0; i < 360; ++i) {
            const double r = (i - 180) * 3.14159265358979323846 / 180.0;
            cosv[i] = LONG(std::lround(std::cos(r) * 1000000.0));
            sinv[i] = LONG(std::lround(std::sin(r) * 1000000.0));
        }
    }
};
const TurnTables& Tables() {
    static const TurnTables t;
    return t;
}

// An application's DEVMODE may carry any angle; a true modulo keeps the table index inside.
LONG AngleIndex(LONG angle) {
    // The C++ remainder keeps the sign, hence the second step: -450 gives -90, then 270. The shift
    // by 180 makes that index 90, the entry for -90 degrees, which is the same direction.
    const LONG a = ((angle % 360) + 360) % 360;
    return (a + 180) % 360;
}

LONG NormalAngle(LONG angle) { return ((angle % 360) + 360) % 360; }

// The watermark's own copies of its DEVMODE texts, ended inside their fields.
template <size_t N> void CopyText(WCHAR (&to)[N], const void* from) {
    // Copies the whole destination size, so the source field must be at least that long. The last
    // character is overwritten, which cuts a full 129-character field to 128.
    std::memcpy(to, from, sizeof to);
    to[N - 1] = 0;
}

int TextLength(LPCWSTR s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

struct FindFont {
    const WCHAR* face;
    BOOL italic;
    BOOL checkItalic;
    LOGFONTW found;
    BOOL ok;
};

// The loop is bounded by LF_FACESIZE, so a name that fills its field without a terminator still
// ends the comparison.
bool SameFace(const WCHAR* a, const WCHAR* b) {
    for (int i = 0; i < LF_FACESIZE; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// Returning 1 goes on to the next font and 0 ends the enumeration, so the first match is the one
// kept.
int TrueTypeFaceEnumProc(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
    auto* f = reinterpret_cast<FindFont*>(lParam);
    if (!(type & TRUETYPE_FONTTYPE) || !SameFace(lf->lfFaceName, f->face)) return 1;
    if (f->checkItalic && (lf->lfItalic != 0) != (f->italic != 0)) return 1;
    std::memcpy(&f->found, lf, sizeof(LOGFONTW));
    f->ok = TRUE;
    return 0;
}

// The stamp's half extents turned by the angle, as one cell of the grid.
void CellExtent(LONG hx, LONG hy, LONG angle, LONG* wc, LONG* hc) {
    // The turned corners form two diagonals, and the longer span on each axis is the full size of
    // the upright box around them. Half extents of 100 and 50 give 200 by 100 at 0 degrees and 100
    // by 200 at 90.
    const POINT p0 = TurnPoint(-hx, hy, angle, 0, 0), p1 = TurnPoint(hx, hy, angle, 0, 0);
    const POINT p2 = TurnPoint(hx, -hy, angle, 0, 0), p3 = TurnPoint(-hx, -hy, angle, 0, 0);
    *wc = std::max(std::abs(p0.x - p2.x), std::abs(p1.x - p3.x));
    *hc = std::max(std::abs(p0.y - p2.y), std::abs(p1.y - p3.y));
}

BOOL FramePolyline(HDC hdc, const POINT* pts, int n, COLORREF colour, LONG penWidth) {
    HPEN pen = CreatePen(PS_SOLID, penWidth, colour);
    if (!pen) return FALSE;
    HGDIOBJ old = SelectObject(hdc, pen);
    const BOOL ok = Polyline(hdc, pts, n);
    SelectObject(hdc, old);
    DeleteObject(pen);
    return ok;
}

// Used as a half extent, three quarters of the full size makes a frame one and a half times as
// large as the text: a width of 200 gives 150 to each side.
LONG Half75(LONG v) { return LONG(0.75 * double(v)); }

}  // namespace

// The tables hold millionths; dividing by 100 gives the ten-thousandths that TurnPoint divides out
// again. The cosine of 45 degrees is 707107 in the table and 7071 here.
LONG WatermarkCos(LONG angle) { return Tables().cosv[AngleIndex(angle)] / 100; }
LONG WatermarkSin(LONG angle) { return Tables().sinv[AngleIndex(angle)] / 100; }

POINT TurnPoint(LONG dx, LONG dy, LONG angle, LONG cx, LONG cy) {
    // The factors are 64-bit so that the products do not overflow a LONG. At 90 degrees the offset
    // (100, 0) becomes (0, -100), which is upwards on the page.
    const long long c = WatermarkCos(angle), s = WatermarkSin(angle);
    return POINT{LONG(cx + (dx * c + dy * s) / 10000), LONG(cy + (dy * c - dx * s) / 10000)};
}

COLORREF WatermarkColour(DWORD crColor, BOOL grey) {
    const DWORD c = crColor & 0x00FFFFFF;
    if (!grey) return c;
    const DWORD r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // The weights add up to 100, so white stays 255, while pure red becomes 7650 / 100 = 76.
    const DWORD v = (30 * r + 59 * g + 11 * b) / 100;
    return RGB(v, v, v);
}

int FindTrueTypeFont(HDC hdc, HMODULE, LPCWSTR pszFace, BOOL bItalic, LOGFONTW* pOut) {
    if (!pszFace || !pOut) return 0;
    LOGFONTW want{};
    want.lfCharSet = DEFAULT_CHARSET;
    // Stops one short of the field, so the zeroed last character stays as the terminator and
    // longer names are cut to 31 characters.
    for (int i = 0; i < LF_FACESIZE - 1 && pszFace[i]; ++i) want.lfFaceName[i] = pszFace[i];
    FindFont f{want.lfFaceName, bItalic, TRUE, {}, FALSE};
    EnumFontFamiliesExW(hdc, &want, TrueTypeFaceEnumProc, reinterpret_cast<LPARAM>(&f), 0);
    // The second pass drops the italic condition, so a face with no matching style is still found
    // by its name.
    if (!f.ok) {
        f.checkItalic = FALSE;
        EnumFontFamiliesExW(hdc, &want, TrueTypeFaceEnumProc, reinterpret_cast<LPARAM>(&f), 0);
    }
    if (!f.ok) return 0;
    *pOut = f.found;
    // Width and weight of the enumerated font are cleared so that GDI derives the width from the
    // height set later and the caller decides the weight. The italic flag follows the request even
    // when the second pass found an upright face.
    pOut->lfWidth = 0;
    pOut->lfWeight = 0;
    pOut->lfItalic = bItalic ? 1 : 0;
    return 1;
}

BOOL DrawRotatedText(HDC hdc, LPCWSTR text, LONG x, LONG y, LONG angle, LONG cx, LONG cy) {
    // Only the starting point is turned here; the direction of the glyphs comes from the
    // escapement of the selected font.
    const POINT p = TurnPoint(x - cx, y - cy, angle, cx, cy);
    const UINT n = UINT(TextLength(text));
    // A printer DC may be busy for a moment; the text is tried again before the stamp is given up.
    for (int i = 0; i < 10; ++i) {
        // No wait before the first try, so a lasting failure costs nine pauses, 450 ms in all.
        if (i) Sleep(50);
        if (ExtTextOutW(hdc, p.x, p.y, 0, nullptr, text, n, nullptr)) return TRUE;
    }
    return FALSE;
}

BOOL DrawOutlinedText(HDC hdc, LPCWSTR text, LONG x, LONG y, LONG angle, LONG cx, LONG cy, COLORREF colour,
                      BOOL bWhiteFill, LONG penWidth) {
    // A geometric pen is needed for the mitred joins and for a width in logical units. A negative
    // width is raised to 0 before the cast to DWORD.
    LOGBRUSH lb{BS_SOLID, colour, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_JOIN_MITER, DWORD(std::max<LONG>(penWidth, 0)), &lb, 0, nullptr);
    if (!pen) return FALSE;
    // The stock brush is not ours to delete, so a brush made here is remembered separately and
    // only that one is freed.
    HBRUSH created = bWhiteFill ? nullptr : CreateSolidBrush(colour);
    HGDIOBJ brush = bWhiteFill ? GetStockObject(WHITE_BRUSH) : created;
    if (!brush) {
        DeleteObject(pen);
        return FALSE;
    }
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    // Winding mode fills the areas where contours of a glyph overlap; alternate mode would leave
    // holes there.
    const int oldFill = SetPolyFillMode(hdc, WINDING);
    // Inside the path bracket the text call records glyph outlines and puts nothing on the page,
    // which needs an outline font. The transparent background keeps the character boxes out of the
    // path. The pen and brush, not the text colour, then decide how it looks.
    BeginPath(hdc);
    const BOOL drawn = DrawRotatedText(hdc, text, x, y, angle, cx, cy);
    EndPath(hdc);
    SetROP2(hdc, R2_COPYPEN);
    StrokeAndFillPath(hdc);
    if (oldFill) SetPolyFillMode(hdc, oldFill);
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    if (created) DeleteObject(created);
    return drawn;
}

BOOL DrawRotatedEllipseFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF colour,
                             LONG penWidth) {
    // The horizontal radius is never less than the vertical one, so a short text gets a circle:
    // width 40 and height 100 give 75 for both.
    const LONG rx = std::max(Half75(width), Half75(height)), ry = Half75(height);
    // Polyline does not close a figure, so the point for 360 degrees repeats the one for 0.
    POINT pts[361];
    for (LONG i = 0; i <= 360; ++i)
        pts[i] = TurnPoint(LONG(rx * (long long)WatermarkCos(i) / 10000), LONG(ry * (long long)WatermarkSin(i) / 10000),
                           angle, cx, cy);
    return FramePolyline(hdc, pts, 361, colour, penWidth);
}

BOOL DrawRotatedRectFrame(HDC hdc, LONG cx, LONG cy, LONG width, LONG height, LONG angle, COLORREF colour,
                          LONG penWidth) {
    const LONG hx = std::max(Half75(width), Half75(height)), hy = Half75(height);
    // The first corner is listed again at the end to close the outline.
    const POINT corners[5] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}, {-hx, hy}};
    POINT pts[5];
    for (int i = 0; i < 5; ++i) pts[i] = TurnPoint(corners[i].x, corners[i].y, angle, cx, cy);
    return FramePolyline(hdc, pts, 5, colour, penWidth);
}

int DrawStampAt(HDC hdc, LONG cx, LONG cy, const TEXTMETRICW& tm, LONG width, BOOL bSynthBold, COLORREF colour,
                BOOL bWhiteFill, LPCWSTR text, LONG style, LONG angle, LONG frame, LONG penWidth) {
    // Centres the text box on (cx, cy), with y as the baseline. With a height of 100 and a descent
    // of 20 the baseline lies 30 below the centre, and the box reaches from 50 above to 50 below.
    const LONG x = cx - width / 2;
    const LONG y = cy + tm.tmHeight / 2 - tm.tmDescent;
    BOOL drawn;
    // Outlining serves only the bold styles 3 and 4 when the face has no bold. The pen is 2
    // percent of the ascent, so an ascent of 400 gives 8 pixels.
    if (bSynthBold && (style == 3 || style == 4))
        drawn = DrawOutlinedText(hdc, text, x, y, angle, cx, cy, colour, bWhiteFill,
                                 (tm.tmHeight - tm.tmDescent) * 2 / 100);
    else
        drawn = DrawRotatedText(hdc, text, x, y, angle, cx, cy);
    if (!drawn) return 0;
    if (frame == 2) return DrawRotatedEllipseFrame(hdc, cx, cy, width, tm.tmHeight, angle, colour, penWidth) ? 1 : 0;
    if (frame == 3) return DrawRotatedRectFrame(hdc, cx, cy, width, tm.tmHeight, angle, colour, penWidth) ? 1 : 0;
    return 1;
}

int DrawStampTiled(HDC hdc, LONG resoH, LONG resoV, const TEXTMETRICW& tm, LONG width, BOOL bSynthBold,
                   COLORREF colour, BOOL bWhiteFill, LPCWSTR text, LONG style, LONG angle, LONG frame, LONG penWidth,
                   LONG posX, LONG posY, LONG pageW, LONG pageH) {
    LONG hx, hy;
    // With a frame the cell must hold the frame and its pen, not just the text, so the same factor
    // of 0.75 applies as in the frame functions.
    if (frame == 2 || frame == 3) {
        hx = LONG((width + penWidth / 2) * 0.75);
        hy = LONG((tm.tmHeight + penWidth / 2) * 0.75);
    } else {
        hx = width / 2;
        hy = tm.tmHeight / 2;
    }
    hx = std::max(hx, hy);
    LONG wc, hc;
    CellExtent(hx, hy, angle, &wc, &hc);
    // Adds a margin of about a sixth of an inch on both sides of the cell: at 600 dots per inch
    // that is 100 pixels a side, 200 per pitch.
    const long long px = wc + 2LL * LONG(resoH * 0.167 + 0.5);
    const long long py = hc + 2LL * LONG(resoV * 0.167 + 0.5);
    // A pitch of nothing makes no grid.
    if (px <= 0 || py <= 0) return 1;
    // Puts the first row at or above the top edge while keeping the grid in step with the page
    // centre. For a page height of 1000, a pitch of 300 and no offset, (500 + 300) % 300 is 200,
    // less one pitch is -100, and the rows at 200, 500 and 800 follow. The offset is a percentage
    // of the pitch, and a positive one moves the rows up.
    long long y0 = (pageH / 2 - py * posY / 100 + py) % py;
    if (y0 > 0) y0 -= py;
    long long x0 = (pageW / 2 + px + px * posX / 100) % px;
    if (x0 > 0) x0 -= px;
    if (y0 - py / 2 >= pageH) return 1;
    // A cell is drawn as long as its near half can still reach the page, so stamps cut by the
    // right or bottom edge are included.
    for (long long y = y0; y - py / 2 < pageH; y += py)
        for (long long x = x0; x - px / 2 < pageW; x += px)
            if (!DrawStampAt(hdc, LONG(x), LONG(y), tm, width, bSynthBold, colour, bWhiteFill, text, style, angle,
                             frame, penWidth))
                return 0;
    return 1;
}

int DrawPageEndWatermark(HDC hdc, HMODULE hModule, const OEMDEV* pOem, LONG nWidth, LONG nHeight) {
    if (!hdc || !pOem) return 0;
    const int saved = SaveDC(hdc);
    if (!saved) return 0;
    // A transform left in the DC would scale or move the stamp. With the identity and MM_TEXT, one
    // unit is one device pixel, which the size calculations below assume.
    if (GetGraphicsMode(hdc) == GM_ADVANCED) {
        const XFORM identity{1, 0, 0, 1, 0, 0};
        SetWorldTransform(hdc, &identity);
    }
    SetMapMode(hdc, MM_TEXT);

    const BYTE* wmk = reinterpret_cast<const BYTE*>(pOem) + offsetof(OEMDEV, WmkInfo);
    WCHAR text[129], face[32];
    CopyText(text, wmk + offsetof(WMInfo, szWmkStr));
    CopyText(face, wmk + offsetof(WMInfo, szFontName));
    const WMInfo& w = pOem->WmkInfo;
    const LONG style = w.nStyle, size = w.wSize, frame = w.wFrame;
    const LONG angle = NormalAngle(w.nAngle);
    const LONG posX = w.ptWmkPos.x, posY = w.ptWmkPos.y;
    const LONG resoH = pOem->nResoH, resoV = pOem->nResoV;

    // Styles 2 and 4 are italic, 3 and 4 are bold, so 4 is both.
    const BOOL italic = style == 2 || style == 4;
    LOGFONTW lf{};
    if (!FindTrueTypeFont(hdc, hModule, face, italic, &lf)) {
        RestoreDC(hdc, saved);
        return 0;
    }
    // Converts points to pixels; the negative sign asks for the character height without internal
    // leading. Size 36 at 600 dots per inch gives -300.
    lf.lfHeight = -MulDiv(size, resoV, 72);
    // GDI counts in tenths of a degree, and outside advanced graphics mode both fields must hold
    // the same value.
    lf.lfEscapement = lf.lfOrientation = angle * 10;

    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    BOOL synth = FALSE;
    if (style == 3 || style == 4) {
        // A face without a bold of its own keeps the same font box at weight 700: it is outlined instead.
        RECT regularBox{}, boldBox{};
        bool haveRegular = false;
        if (HFONT regular = CreateFontIndirectW(&lf)) {
            HGDIOBJ o = SelectObject(hdc, regular);
            OUTLINETEXTMETRICW otm{};
            if (GetOutlineTextMetricsW(hdc, sizeof otm, &otm)) {
                regularBox = otm.otmrcFontBox;
                haveRegular = true;
            }
            SelectObject(hdc, o);
            DeleteObject(regular);
        }
        // Without the regular box there is nothing to compare the bold with, so the outline is
        // used.
        if (haveRegular) {
            lf.lfWeight = FW_BOLD;
            font = CreateFontIndirectW(&lf);
            if (font) {
                oldFont = SelectObject(hdc, font);
                OUTLINETEXTMETRICW otm{};
                if (GetOutlineTextMetricsW(hdc, sizeof otm, &otm)) boldBox = otm.otmrcFontBox;
                if (std::memcmp(&boldBox, &regularBox, sizeof(RECT)) == 0) {
                    SelectObject(hdc, oldFont);
                    DeleteObject(font);
                    font = nullptr;
                    synth = TRUE;
                }
            } else {
                synth = TRUE;
            }
        } else {
            synth = TRUE;
        }
        // The outline supplies the thickness, so the font goes back to normal weight and is not
        // emboldened twice.
        if (synth) lf.lfWeight = FW_NORMAL;
    }
    // Reached without a font by the plain styles and the outlined bold; a real bold is already
    // selected, with the previous font in oldFont.
    if (!font) {
        font = CreateFontIndirectW(&lf);
        if (!font) {
            RestoreDC(hdc, saved);
            return 0;
        }
        oldFont = SelectObject(hdc, font);
    }

    const COLORREF colour = WatermarkColour(DWORD(w.crColor), pOem->nColorMode == 1);
    const COLORREF oldColour = SetTextColor(hdc, colour);
    // Each setting is tried only if the one before it worked, and a failure is passed along by its
    // marker value, so testing oldAlign below covers all three. Clearing the TA_CENTER bits also
    // clears TA_RIGHT, which leaves the left alignment that DrawStampAt counts on.
    const int oldBk = oldColour == CLR_INVALID ? 0 : SetBkMode(hdc, TRANSPARENT);
    const UINT curAlign = oldBk ? GetTextAlign(hdc) : GDI_ERROR;
    const UINT oldAlign = curAlign == GDI_ERROR ? GDI_ERROR : SetTextAlign(hdc, (curAlign & ~UINT(TA_CENTER)) | TA_BASELINE);
    TEXTMETRICW tm{};
    SIZE extent{};
    const int len = TextLength(text);
    const bool ready = oldAlign != GDI_ERROR && GetTextMetricsW(hdc, &tm) && GetTextExtentPointW(hdc, text, len, &extent);

    int result = 0;
    if (ready) {
        // The frame pen grows with the text size: size 36 at 600 dots per inch gives 36 pixels.
        const LONG pen = LONG(resoH * 0.00167 * size + 0.5);
        // For a single stamp the position is a percentage of half the page, measured from the
        // centre, with positive values to the right and up. On a page 4000 wide, 50 puts the
        // centre at 3000.
        if (w.bMultiStamp)
            result = DrawStampTiled(hdc, resoH, resoV, tm, extent.cx, synth, colour, w.bBkGrnd, text, style, angle,
                                    frame, pen, posX, posY, nWidth, nHeight);
        else
            result = DrawStampAt(hdc, nWidth / 2 + (nWidth / 2) * posX / 100, nHeight / 2 - (nHeight / 2) * posY / 100,
                                 tm, extent.cx, synth, colour, w.bBkGrnd, text, style, angle, frame, pen);
        if (result) {
            // The blank is sent with the former text colour back in place; its own result is
            // ignored, so it cannot turn a drawn stamp into a failure.
            SetTextColor(hdc, oldColour);
            ExtTextOutW(hdc, 0, 0, 0, nullptr, u" ", 1, nullptr);
            result = 1;
        }
    }
    if (oldAlign != GDI_ERROR) SetTextAlign(hdc, oldAlign);
    if (oldBk) SetBkMode(hdc, oldBk);
    if (oldColour != CLR_INVALID) SetTextColor(hdc, oldColour);
    // The font has to leave the DC before it can be deleted. RestoreDC comes last and brings back
    // the mapping mode and world transform, which no earlier step resets.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    RestoreDC(hdc, saved);
    return result;
}
