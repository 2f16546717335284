// Text drawn as glyph outlines: laid out with a TrueType font on a screen device context mapped to the
// printer's resolution, every glyph sent as a filled path, turned in steps of 90 degrees to follow a tab.
#pragma once
#include "common/font_face.h"
#include "drender/core/pdev.h"
#include "plat/win.h"

// The tab the text goes in: its layout (A or B), the page's orientation and rotation byte, its strip width W
// and tab length L (0.1 mm), the distance of the text from the strip's edge (mm) and the two resolutions
// across and down the page.
struct OutlineTextBox {
    bool layoutB;
    bool portrait;
    bool rotated;                   // R: the landscape rotation byte is 0
    LONG W, L;
    LONG nTextPosition;
    LONG xr, yr;
};
// The text settings of a per-page list row.
struct OutlineTextStyle {
    const WCHAR* text;              // lines separated by CR LF
    size_t cch;                     // units of text at most
    LONG nOrient;                   // 1 along the tab, 2 vertical writing, else across
    LONG nPositionV, nPositionH;
    WCHAR face[32];
    LONG nStyle;                    // 0 regular, 1 bold, 2 italic, 3 bold italic
    LONG dwSize;                    // points
};

// The text in its tab at (x, y) device pixels from the current page origin, on the screen context; without
// a screen context nothing is drawn.
void DrawOutlineTabText(XlPDEV* pdev, const OutlineTextBox& box, const OutlineTextStyle& style, LONG x, LONG y);

// The text's angle in degrees for its tab (0, 90, 180 or 270).
LONG OutlineTextAngle(const OutlineTextBox& box, bool along);
// (x, y) turned by θ degrees about (cx, cy) with the six-digit sine and cosine tables.
void RotatePoint(LONG cx, LONG cy, LONG theta, LONG x, LONG y, LONG* outX, LONG* outY);
// One glyph's native outline (TTPOLYGONHEADER records) as path operators at (x, y), its baseline offset b;
// the records are walked within their own sizes and the buffer's.
void DrawGlyphPaths(XlPDEV* pdev, const BYTE* buffer, DWORD cb, LONG b, LONG x, LONG y);
