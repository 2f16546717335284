/*
 * Paints item pictures from bitmaps of the module in g_Framework.hImgRes. A SubCanvas lets the
 * caller draw a whole item in memory and copies it to the item's DC in its destructor, so the
 * caller must test dc before drawing and the DRAWITEMSTRUCT must outlive the canvas. The bitmap
 * functions load their resource on each call and delete it before they return.
 */
#include "dproc/dialogs/perpage/sub_drawing.h"

#include "dproc/model/module/framework_state.h"
#include "plat/gdi.h"
#include "plat/gdi_draw.h"

SubCanvas::SubCanvas(const DRAWITEMSTRUCT* pItem) : item_(pItem)
{
    if (!pItem || !pItem->hDC) return;
    const int w = pItem->rcItem.right - pItem->rcItem.left, h = pItem->rcItem.bottom - pItem->rcItem.top;
    if (w <= 0 || h <= 0) return;
    HDC m = CreateCompatibleDC(pItem->hDC);
    if (!m) return;
    // Made from the item's DC, because a new memory DC holds a monochrome bitmap and would yield
    // another monochrome one.
    bmp_ = CreateCompatibleBitmap(pItem->hDC, w, h);
    if (!bmp_) {
        DeleteDC(m);
        return;
    }
    old_ = SelectObject(m, bmp_);
    // dc is set last, so a non-null dc tells the destructor that there is a bitmap to copy and
    // free.
    dc = m;
    rc = {0, 0, w, h};
}

SubCanvas::~SubCanvas()
{
    if (!dc) return;
    BitBlt(item_->hDC, item_->rcItem.left, item_->rcItem.top, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old_);
    DeleteObject(bmp_);
    DeleteDC(dc);
}

void DrawMaskedBitmap(HDC hdc, int nMask, int nImage, int x, int y, SIZE* pSize)
{
    if (pSize) *pSize = {0, 0};
    HBITMAP mask = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(nMask));
    HBITMAP image = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(nImage));
    HDC m = mask && image ? CreateCompatibleDC(hdc) : nullptr;
    if (m) {
        BITMAP bm{};
        GetObjectW(image, sizeof bm, &bm);
        if (pSize) *pSize = {bm.bmWidth, bm.bmHeight};
        HGDIOBJ old = SelectObject(m, mask);
        // Black mask pixels clear the target to 0, where the XOR below then gives the image's own
        // colour; white mask pixels keep the background, which black image pixels leave unchanged.
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, m, 0, 0, SRCAND);
        SelectObject(m, image);
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, m, 0, 0, SRCINVERT);
        SelectObject(m, old);
        DeleteDC(m);
    }
    if (mask) DeleteObject(mask);
    if (image) DeleteObject(image);
}

HFONT CreateBoldGuiFont(HDC hdc)
{
    LOGFONTW lf{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) return nullptr;
    // At 96 dots per inch this is -12; the minus sign asks for character height without internal
    // leading.
    lf.lfHeight = -MulDiv(9, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    lf.lfWidth = 0;
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirectW(&lf);
}

void TileBitmap(HDC hdc, int nBitmap, const RECT& rc)
{
    HBITMAP tile = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(nBitmap));
    if (!tile) return;
    HDC m = CreateCompatibleDC(hdc);
    if (m) {
        BITMAP bm{};
        GetObjectW(tile, sizeof bm, &bm);
        HGDIOBJ old = SelectObject(m, tile);
        // The size tests stop both loops when GetObjectW gave no size, as a step of 0 would never
        // end.
        for (int y = rc.top; bm.bmHeight > 0 && y < rc.bottom; y += bm.bmHeight)
            for (int x = rc.left; bm.bmWidth > 0 && x < rc.right; x += bm.bmWidth)
                BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, m, 0, 0, SRCCOPY);
        SelectObject(m, old);
        DeleteDC(m);
    }
    DeleteObject(tile);
}

SIZE GetResBitmapSize(int nBitmap)
{
    SIZE s{0, 0};
    HBITMAP b = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(nBitmap));
    if (!b) return s;
    BITMAP bm{};
    if (GetObjectW(b, sizeof bm, &bm)) s = {bm.bmWidth, bm.bmHeight};
    DeleteObject(b);
    return s;
}
