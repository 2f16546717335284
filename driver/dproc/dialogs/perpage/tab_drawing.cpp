// A tab of the tab paper drawn to scale with its caption: the shared drawing of the caption dialog's
// preview and of the Per Page Setting dialog's corner picture.
#include <algorithm>
#include <cstring>

#include "common/font_face.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "plat/gdi.h"
#include "plat/gdi_draw.h"

namespace {

// A COLORREF holds blue in its high byte: red is F2, green D7 and blue A6.
constexpr COLORREF kTabFill = 0xA6D7F2;
constexpr int kMaxLines = 100;        // a caption of 301 units cannot have more
constexpr int kLineCch = 100;
constexpr int kFitRounds = 200;       // the fit shrinks by 0.02 a round: far fewer rounds ever run

LONG clamp_tabs(LONG n) { return std::min<LONG>(std::max<LONG>(n, 1), 15); }

struct Line {
    const WCHAR* p;
    int n;
};

// The caption cut at CR (a CR LF pair ends one line), each line at most 100 units.
int split_lines(const TabText& t, Line* out)
{
    WCHAR text[301];
    std::memcpy(text, t.szText, sizeof text);
    text[300] = 0;
    if (!text[0]) return 0;
    int n = 0;
    // The lines point into t.szText and not into the local copy, so they stay valid after the
    // return for as long as the TabText does.
    const WCHAR* p = t.szText;
    const WCHAR* end = t.szText + 300;
    while (p < end && n < kMaxLines) {
        const WCHAR* s = p;
        while (p < end && *p && *p != u'\r') ++p;
        // Units past the hundredth are dropped, but the scan has passed them, so the next line
        // still starts after the CR.
        out[n++] = {s, int(std::min<ptrdiff_t>(p - s, kLineCch))};
        if (p >= end || !*p) break;
        ++p;                                   // the CR
        if (p < end && *p == u'\n') ++p;
        // A CR at the very end adds no line: A CR B CR gives two lines, while A CR CR B gives
        // three with an empty one in the middle.
        if (p >= end || !*p) break;
    }
    return n;
}

COLORREF caption_colour(PageContext ctx, DWORD c)
{
    // Without a context or a DEVMODE the stored colour is used as it is, as for an nColorMode
    // other than 1.
    const OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!d || d->nColorMode != 1) return c & 0xFFFFFF;
    const DWORD r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    // Weights of 30, 59 and 11 percent: pure red, 255, gives 7650 / 100 = 76 for all three parts.
    const DWORD grey = (30 * r + 59 * g + 11 * b) / 100;
    return RGB(grey, grey, grey);
}

// Draws the lines turned along the tab, stacked side by side across it: nPositionH moves the
// stack, nPositionV picks the end the text is set against. h is the line height and B the distance
// kept from the ends of box. pts must have the point order that DrawTabWithText builds.
void draw_caption(HDC hdc, PageContext ctx, const TabText& t, const POINT* pts, const RECT& box, int h, int B)
{
    Line lines[kMaxLines];
    const int n = split_lines(t, lines);
    if (!n || h <= 0) return;
    WCHAR face[32];
    std::memcpy(face, t.szFontName, sizeof face);
    face[31] = 0;
    const bool italic = t.nStyle == 2 || t.nStyle == 3;
    LOGFONTW lf{};
    if (!FindFontByFaceName(hdc, face, italic, &lf)) std::memcpy(lf.lfFaceName, face, sizeof face);
    lf.lfHeight = h;
    lf.lfWidth = 0;
    lf.lfWeight = t.nStyle == 1 || t.nStyle == 3 ? 700 : 400;
    lf.lfItalic = italic;
    lf.lfUnderline = lf.lfStrikeOut = 0;
    // Tenths of a degree, counterclockwise: 900 makes the text run upwards, 2700 downwards.
    lf.lfEscapement = lf.lfOrientation = t.nOrient == 1 ? 900 : 2700;
    if (t.nOrient == 2) {
        // A leading @ asks for the face turned for vertical writing. At most 30 units of the name
        // follow it, so the last of the 32 stays 0.
        WCHAR at[32] = {u'@'};
        for (int i = 0; i < 30 && lf.lfFaceName[i]; ++i) at[i + 1] = lf.lfFaceName[i];
        std::memcpy(lf.lfFaceName, at, sizeof at);
    }
    HFONT font = CreateFontIndirectW(&lf);
    if (!font) return;
    const int saved = SaveDC(hdc);
    // Only the tab's body shows the caption.
    BeginPath(hdc);
    Polygon(hdc, pts + 3, 4);
    EndPath(hdc);
    SelectClipPath(hdc, RGN_AND);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    SetTextColor(hdc, caption_colour(ctx, t.TextColor));
    SetBkMode(hdc, TRANSPARENT);
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const bool flipped = t.nOrient == 1;
    UINT align;
    int y;
    // Text running upwards has its end at the top, so it is anchored there by TA_RIGHT; text
    // running downwards has its start there and takes TA_LEFT. At the bottom the two change
    // places.
    switch (t.nPositionV) {
    case 0: align = flipped ? TA_RIGHT : TA_LEFT, y = box.top + B; break;
    case 2: align = flipped ? TA_LEFT : TA_RIGHT, y = box.bottom - B; break;
    default: align = TA_CENTER, y = cy; break;
    }
    SetTextAlign(hdc, align);
    // x is the side where the letters' tops lie: left for upward text, right for downward text.
    // With box.left 100, h 10 and two lines set left, upward lines go at 100 and 110, downward
    // ones at 120 and 110.
    for (int j = 0; j < n; ++j) {
        int x;
        switch (t.nPositionH) {
        case 0: x = flipped ? box.left + j * h : box.left + (n - j) * h; break;
        case 2: x = flipped ? box.right - (n - j) * h : box.right - j * h; break;
        default: x = flipped ? cx - ((n * h) / 2 - j * h) : cx + (n * h) / 2 - j * h; break;
        }
        ExtTextOutW(hdc, x, y, ETO_CLIPPED, &box, lines[j].p, UINT(lines[j].n), nullptr);
    }
    SelectObject(hdc, oldFont);
    // Also takes back the clip path, text colour, background mode and alignment set above.
    RestoreDC(hdc, saved);
    DeleteObject(font);
}

}  // namespace

BOOL GetTabPaperSize(LONG nPaperSize, SIZE* pSize, LPWSTR pszName, DWORD cchName)
{
    if (pSize) *pSize = {0, 0};
    if (pszName && cchName) pszName[0] = 0;
    const UiDeviceModel& m = UiModelOrEmpty();
    // The table ends at a row with an empty key; when no row matches, the outputs keep the zero
    // size and empty name set above.
    for (const auto* t = reinterpret_cast<const TabPaperEntry*>(m.pTabPaperPaperSize); t && t->key[0]; ++t) {
        if (t->value != nPaperSize) continue;
        if (pSize) *pSize = {t->params[0], t->params[1]};
        if (pszName && cchName) {
            DWORD i = 0;
            for (; i + 1 < cchName && i < 47 && t->name[i]; ++i) pszName[i] = t->name[i];
            pszName[i] = 0;
        }
        return TRUE;
    }
    return FALSE;
}

void DrawTabWithText(HDC hdc, PageContext ctx, const TabText& text, const TabPaper& paper, const RECT* pRect,
                     SIZE sizPaper)
{
    if (!hdc || !pRect || text.dwSize == 0 || sizPaper.cy <= 0) return;
    const LONG H = pRect->bottom - pRect->top;
    if (H <= 0) return;
    const LONG tabs = clamp_tabs(paper.nNumberOfTab);
    // Stored spacings may be anything: the sums are made wide so that they cannot wrap.
    const long long spacing = 10LL * ((long long)paper.nSpaceAbove + paper.nSpaceBelow + paper.nGap);
    // Length of one tab in the paper's unit, a tenth of the spacings' unit. A cy of 2970 with
    // spacings summing to 25 and 5 tabs gives (2970 - 250 - 5 + 1) / 5 = 543.
    const long long len = ((long long)sizPaper.cy - spacing - tabs + 1) / tabs;
    if (len <= 0 || len > 1000000) return;
    const double l = double(len);
    // The size is read as the unsigned count it is stored as; a damaged one is only bounded.
    const double size = std::min(double(DWORD(text.dwSize)), 1e6);
    // Points to tenths of a millimetre, rounded: 12 points give 42.
    const int t = int(float(size * 254.0 / 72.0 + 0.5));
    double v = 0.9, u = std::max(l, 378.0);
    int D = 0, A = 0, B = 0, w = 0;
    // D is the drawn tab length, u the real length it stands for, and w the whole height with
    // margins. With H 200 and l 543 the first round gives D 180, B 6, A 9 and w 210, too tall, so
    // v shrinks. A tab shorter than 378 is first fitted as if it were 378 long, then cut to its
    // share, so that it looks short instead of being enlarged.
    for (int round = 0; round < kFitRounds; ++round) {
        D = int(H * v);
        B = int(20.0 / u * D);
        A = int(30.0 / u * D);
        w = D + 2 * B + 2 * A;
        if (H < w) {
            v -= 0.02;
            continue;
        }
        if (u == l) break;
        u = l;
        v = double(int(l / 378.0 * D)) / H;
    }
    if (D <= 0 || H < w) return;
    const int E = int(127.0 / u * D), P = int(157.0 / u * D), fontPx = int(std::min(t / u * D, 32767.0));
    RECT rc = *pRect;
    // A third of the spare width goes to the left of the picture; without spare width it starts at
    // the rectangle's edge.
    if ((rc.right - rc.left - P) / 3 > 0) rc.left += (rc.right - rc.left - P) / 3;
    const int x0 = rc.left, xe = x0 + (P - E), xt = xe + E, y0 = (H - w) / 2 + rc.top;
    // The order runs down the left edge, along the bottom, up the tab's side and back along the
    // top. The polylines below and the clip path in draw_caption pick points by index from it.
    const POINT pts[8] = {{x0, y0}, {x0, y0 + w}, {xe, y0 + w}, {xe, y0 + w - A}, {xt, y0 + w - A - B},
                          {xt, y0 + A + B}, {xe, y0 + A}, {xe, y0}};
    HBRUSH fill = CreateSolidBrush(kTabFill);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HPEN edge = CreatePen(PS_SOLID, 1, kTabFill);
    if (fill && white && black && edge) {
        HGDIOBJ oldBrush = SelectObject(hdc, fill);
        HGDIOBJ oldPen = SelectObject(hdc, white);
        Polygon(hdc, pts, 8);
        SelectObject(hdc, black);
        // Black goes on the six points of the tab's side only. The edges toward the sheet are then
        // redrawn in the fill colour, which removes their white outline.
        Polyline(hdc, pts + 2, 6);
        SelectObject(hdc, edge);
        Polyline(hdc, pts, 3);
        const POINT closing[2] = {pts[0], pts[7]};
        Polyline(hdc, closing, 2);
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        const RECT box = {xe, y0 + A + B, xt, y0 + w - A - B};
        draw_caption(hdc, ctx, text, pts, box, fontPx, B);
    }
    for (HGDIOBJ o : {HGDIOBJ(fill), HGDIOBJ(white), HGDIOBJ(black), HGDIOBJ(edge)})
        if (o) DeleteObject(o);
}
