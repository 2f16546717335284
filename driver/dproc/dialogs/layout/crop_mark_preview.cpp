/*
 * Draws the picture of a page with its crop marks in two stages. PlanCropMarkPreview turns the
 * document's settings into a background id and a list of bitmaps with positions, without touching
 * a device context. DrawCropMarkPreview then paints that plan into an off-screen bitmap and copies
 * it to the screen in one go, so the layers are not seen being built up. The bitmaps come from the
 * image resource module in g_Framework, which has to be loaded first.
 */
#include "dproc/dialogs/layout/crop_mark_preview.h"

#include <algorithm>

#include "dproc/model/module/framework_state.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace {

// The values index kCorner, kSets and kGrid, so the order here must match the order of their rows.
enum Kind { TL, BL, TR, BR };

// Image and mask of a corner mark by kind: length 0, shape 2, shape 3, any other shape.
const WORD kCorner[4][4][2] = {
    {{11207, 11208}, {11191, 11192}, {11199, 11200}, {11183, 11184}},
    {{11205, 11206}, {11189, 11190}, {11197, 11198}, {11181, 11182}},
    {{11211, 11212}, {11195, 11196}, {11203, 11204}, {11187, 11188}},
    {{11209, 11210}, {11193, 11194}, {11201, 11202}, {11185, 11186}},
};

struct Pt { int x, y; };
// Corner marks of a page cell: [set][portrait?0:1][kind].
const Pt kSets[2][2][4] = {
    {{{47, 21}, {47, 163}, {137, 21}, {137, 163}}, {{21, 47}, {21, 137}, {163, 47}, {163, 137}}},
    {{{47, 109}, {47, 75}, {137, 109}, {137, 75}}, {{109, 47}, {109, 137}, {75, 47}, {75, 137}}},
};
// The poster grid's marks, three of each kind: [portrait?0:1][kind][i].
const Pt kGrid[2][4][3] = {
    {{{100, 21}, {47, 109}, {100, 109}}, {{47, 76}, {100, 76}, {100, 163}},
     {{84, 21}, {84, 109}, {137, 109}}, {{84, 76}, {84, 163}, {137, 76}}},
    {{{109, 47}, {21, 100}, {109, 100}}, {{21, 84}, {109, 84}, {109, 137}},
     {{76, 47}, {76, 100}, {163, 100}}, {{76, 84}, {76, 137}, {163, 84}}},
};

constexpr int kOrigin = 3;   // positions count from this pixel of the item
constexpr int kShift = 4;    // how far an offset moves a mark

// Only the sign of an offset shows: away from the page cell when positive, into it when negative.
int shift(SHORT nOffset) { return nOffset > 0 ? kShift : nOffset < 0 ? -kShift : 0; }

// Marks beyond the plan's capacity are dropped. The fullest plan made here has 18: four corners,
// twelve in the poster grid and two centre marks.
void add(CropMarkPlan* p, WORD image, WORD mask, int x, int y)
{
    if (p->nBlits < CROP_MARK_MAX_BLITS)
        p->aBlits[p->nBlits++] = CropMarkBlit{image, mask, kOrigin + x, kOrigin + y};
}

void add_corner(CropMarkPlan* p, const OEMDEV& d, Kind k, Pt at)
{
    // A length of 0 wins over the corner type, so type 2 with no length still uses the first
    // shape.
    const int shape = d.nCM_CornerLength == 0 ? 0 : d.nCM_CornerType == 2 ? 1 : d.nCM_CornerType == 3 ? 2 : 3;
    const int dx = shift(d.nCM_OffsetX), dy = shift(d.nCM_OffsetY);
    const bool left = k == TL || k == BL, top = k == TL || k == TR;
    // Left and right marks move in opposite directions, as do top and bottom ones. With an X
    // offset of 25 the shift is 4, so a top left mark at 47 goes to 43 and its right partner at
    // 137 goes to 141, before the origin of 3 is added.
    add(p, kCorner[k][shape][0], kCorner[k][shape][1], at.x + (left ? -dx : dx), at.y + (top ? -dy : dy));
}

}  // namespace

void PlanCropMarkPreview(const OEMDEV* pDoc, CropMarkPlan* pPlan)
{
    *pPlan = CropMarkPlan{};
    if (!pDoc)
        return;
    const OEMDEV& d = *pDoc;
    const bool booklet = d.nDuplex == 3 || d.nDuplex == 4;
    const bool job = booklet || d.bLayout != 0 || d.bMusenToji != 0;
    const bool poster = d.bLayout == 1 && d.nLayoutMode >= 7 && d.nLayoutMode <= 9;
    // Nup values 7 to 9 count as 0 here, so they fall under the turning rules below, while 6 and
    // values above 9 do not.
    const int n = d.bNup ? (d.nNup >= 7 && d.nNup <= 9 ? 0 : d.nNup) : 0;

    bool portrait = d.nOrientation == 1;
    // The two turns can cancel out. A portrait document with nNup 1 and a booklet is turned twice
    // and ends as portrait; with the booklet alone it is turned once and ends as landscape.
    if (n < 6) {
        if (n == 1 || n == 3)
            portrait = !portrait;
        if (job && !poster)
            portrait = !portrait;
    }
    pPlan->bPortrait = portrait;
    pPlan->wBackground = poster ? (portrait ? 11505 : 11506) : job ? (portrait ? 11176 : 11175) : (portrait ? 11173 : 11174);

    const int o = portrait ? 0 : 1;
    const SHORT pos = d.nCM_Position;
    // Positions 1 and 3 draw corner marks, 2 and 3 draw centre marks, so 3 shows both.
    if (pos == 1 || pos == 3) {
        for (int k = TL; k <= BR; ++k)
            add_corner(pPlan, d, Kind(k), kSets[0][o][k]);
        const SHORT imp = d.nCM_WithImposition;
        if (job && !poster) {
            // The second set adds the inner corners where two page cells meet. In portrait the
            // upper cell ends at 75 and the lower one starts at 109, between the outer marks at 21
            // and 163.
            const bool perPage = imp == 2 || (imp == 1 && d.bLayout == 1 && d.nLayoutMode >= 1 && d.nLayoutMode <= 5);
            if (perPage)
                for (int k = TL; k <= BR; ++k)
                    add_corner(pPlan, d, Kind(k), kSets[1][o][k]);
        } else if (poster && (imp == 1 || imp == 2)) {
            // With the four outer marks these twelve make sixteen, four for each cell of a two by
            // two grid.
            for (int k = TL; k <= BR; ++k)
                for (const Pt& at : kGrid[o][k])
                    add_corner(pPlan, d, Kind(k), at);
        }
    }
    if (pos == 2 || pos == 3) {
        // The centre marks lie on the left and right sides in portrait and at the top and bottom
        // in landscape, so just one of the two offsets moves them.
        if (portrait) {
            const int dx = shift(d.nCM_OffsetX);
            add(pPlan, 11177, 11178, 47 - dx, 91);
            add(pPlan, 11177, 11178, 141 + dx, 91);
        } else {
            const int dy = shift(d.nCM_OffsetY);
            add(pPlan, 11179, 11180, 91, 47 - dy);
            add(pPlan, 11179, 11180, 91, 141 + dy);
        }
    }
}

// Draws a bitmap with transparent parts. The AND with the mask keeps the background where the mask
// is white and blackens it where it is black; the XOR then adds the image, which must be black
// outside its shape. The size is taken from the image, so the mask has to match it.
void BlitMaskedBitmap(HDC hdc, WORD wImage, WORD wMask, int x, int y)
{
    HBITMAP hImage = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(wImage));
    HBITMAP hMask = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(wMask));
    BITMAP bm = {};
    if (hImage && hMask && GetObjectW(hImage, sizeof bm, &bm)) {
        if (HDC mem = CreateCompatibleDC(hdc)) {
            const HGDIOBJ old = SelectObject(mem, hMask);
            BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
            SelectObject(mem, hImage);
            BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
            // The old bitmap goes back first, because a bitmap still selected into a device
            // context cannot be deleted.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    if (hImage) DeleteObject(hImage);
    if (hMask) DeleteObject(hMask);
}

namespace {

// The background tile over the work rectangle from its top left, the last column and row cut.
void tile_background(HDC hdc, WORD wTile, const RECT& r)
{
    HBITMAP h = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(wTile));
    BITMAP bm = {};
    // The size test also guards the loops below, which would never end with a step of 0.
    if (h && GetObjectW(h, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
        if (HDC mem = CreateCompatibleDC(hdc)) {
            const HGDIOBJ old = SelectObject(mem, h);
            for (LONG y = r.top; y < r.bottom; y += bm.bmHeight)
                for (LONG x = r.left; x < r.right; x += bm.bmWidth)
                    BitBlt(hdc, x, y, std::min<LONG>(bm.bmWidth, r.right - x), std::min<LONG>(bm.bmHeight, r.bottom - y),
                           mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    if (h) DeleteObject(h);
}

}  // namespace

void DrawCropMarkPreview(HDC hdc, const RECT* pItem, PageContext ctx)
{
    if (!hdc || !pItem)
        return;
    // The item's rectangle gives only the size; the drawing and the final copy both start at 0,0.
    const int cx = pItem->right - pItem->left, cy = pItem->bottom - pItem->top;
    if (cx <= 0 || cy <= 0)
        return;
    CropMarkPlan plan;
    PlanCropMarkPreview(GetSheetDocDMode(ctx), &plan);

    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP bmp = mem ? CreateCompatibleBitmap(hdc, cx, cy) : nullptr;
    // A failure at either step draws nothing, and the memory context is released if it was made.
    if (!bmp) {
        if (mem) DeleteDC(mem);
        return;
    }
    const HGDIOBJ old = SelectObject(mem, bmp);
    const RECT item{0, 0, cx, cy};
    const RECT work{2, 2, cx - 2, cy - 2};
    if (plan.wBackground)
        tile_background(mem, plan.wBackground, work);
    SetStretchBltMode(mem, COLORONCOLOR);
    for (int i = 0; i < plan.nBlits; ++i)
        BlitMaskedBitmap(mem, plan.aBlits[i].wImage, plan.aBlits[i].wMask, plan.aBlits[i].x, plan.aBlits[i].y);
    // The frame goes on after the tile and the marks, so it lies on top of them.
    DrawPreviewFrame(mem, &item);
    BitBlt(hdc, 0, 0, cx, cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}
