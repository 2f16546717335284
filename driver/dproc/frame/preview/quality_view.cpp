// The quality view: a picture of the colour-matching choice, composed off-screen and copied once.
#include <climits>
#include <cstring>

#include "dproc/model/module/framework_state.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/windows/window_help.h"
#include "plat/gdi_draw.h"
#include "plat/resources.h"

namespace {

struct QualityPair {
    int match, image, mask;
};
constexpr QualityPair kQualityPairs[] = {
    {2, 389, 390}, {3, 393, 394}, {4, 383, 384}, {5, 401, 402}, {6, 375, 376}, {7, 371, 372}, {8, 379, 380}, {9, 1084, 1085},
};

}  // namespace

// The search starts from the pair 371 / 372, which is also the row for 7, so a value without a
// row, such as 1, gets that picture. A value of 4 gives 383 / 384. Either output pointer may be
// null.
void GetQualityBitmapIds(int nColorMatch, int* pImage, int* pMask)
{
    int image = 371, mask = 372;
    for (const QualityPair& q : kQualityPairs)
        if (q.match == nColorMatch) {
            image = q.image;
            mask = q.mask;
        }
    if (pImage) *pImage = image;
    if (pMask) *pMask = mask;
}

// The result points into the loaded resource, so callers must neither free nor modify it. The bits
// pointer is written only on success.
const BITMAPINFOHEADER* LoadImgResDib(int nId, const BYTE** ppBits)
{
    const HMODULE hRes = g_Framework.hImgRes;
    HRSRC hFound = hRes ? FindResourceW(hRes, MAKEINTRESOURCEW(nId), RT_BITMAP) : nullptr;
    if (!hFound)
        return nullptr;
    const DWORD cb = SizeofResource(hRes, hFound);
    HGLOBAL hData = LoadResource(hRes, hFound);
    const auto* p = hData ? static_cast<const BYTE*>(LockResource(hData)) : nullptr;
    if (!p || cb < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    // Only plain pixel rows of the usual depths are taken; the offsets below rely on them.
    const bool depthOk = h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 ||
                         h.biBitCount == 32;
    if (h.biSize < sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT_MIN || h.biPlanes != 1 ||
        h.biCompression != BI_RGB || !depthOk)
        return nullptr;
    // CreateDibPalette reads a full palette, so a header that names fewer colours is not taken.
    const int nColors = h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
    if (nColors && h.biClrUsed && int(h.biClrUsed) < nColors)
        return nullptr;
    // The pixels follow the header and a palette of 4 bytes per colour: a 40-byte header at 8 bits
    // gives 40 + 4 * 256 = 1064.
    const size_t offBits = size_t(h.biSize) + 4u * size_t(nColors);
    // DIB rows are padded to whole DWORDs: 10 pixels at 24 bits are 240 bits, which round up to 8
    // DWORDs or 32 bytes.
    const size_t stride = ((size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    const size_t rows = size_t(h.biHeight < 0 ? -LONGLONG(h.biHeight) : h.biHeight);
    // Dividing the remaining size by the stride avoids a product that could overflow; the stride
    // is at least 4 because the width is positive.
    if (offBits > cb || rows > (cb - offBits) / stride)
        return nullptr;
    if (ppBits)
        *ppBits = p + offBits;
    return reinterpret_cast<const BITMAPINFOHEADER*>(p);
}

HPALETTE DrawQualityBitmap(HDC hdc, const OEMDEV* pBlk, int xCentre, int yCentre)
{
    if (!hdc || !pBlk)
        return nullptr;
    int image, mask;
    GetQualityBitmapIds(pBlk->nColorMatch, &image, &mask);
    const BYTE *pImageBits = nullptr, *pMaskBits = nullptr;
    const BITMAPINFOHEADER* pImage = LoadImgResDib(image, &pImageBits);
    const BITMAPINFOHEADER* pMask = LoadImgResDib(mask, &pMaskBits);
    if (!pImage || !pMask)
        return nullptr;
    BITMAPINFOHEADER hi, hm;
    std::memcpy(&hi, pImage, sizeof hi);
    std::memcpy(&hm, pMask, sizeof hm);
    const int cxImage = hi.biWidth, cyImage = hi.biHeight < 0 ? -hi.biHeight : hi.biHeight;
    const int cxMask = hm.biWidth, cyMask = hm.biHeight < 0 ? -hm.biHeight : hm.biHeight;
    // Both pictures start at the corner worked out from the image's size, so the mask must have
    // the same size to line up. An image 100 wide around centre 80 starts at x = 30.
    const int x = xCentre - cxImage / 2, y = yCentre - cyImage / 2;
    const int nOldMode = SetStretchBltMode(hdc, COLORONCOLOR);

    HPALETTE hOrig = nullptr;
    HPALETTE hMaskPal = CreateDibPalette(pMask);
    if (hMaskPal)
        hOrig = SelectPalette(hdc, hMaskPal, FALSE);
    // The AND blacks out the shape where the mask is black and keeps the background where it is
    // white. The XOR further down then fills the shape, so the two calls cannot change places.
    StretchDIBits(hdc, x, y, cxMask, cyMask, 0, 0, cxMask, cyMask, pMaskBits,
                  reinterpret_cast<const BITMAPINFO*>(pMask), DIB_RGB_COLORS, SRCAND);
    HPALETTE hImagePal = CreateDibPalette(pImage);
    if (hImagePal) {
        HPALETTE hPrev = SelectPalette(hdc, hImagePal, FALSE);
        // Without a mask palette, this is the selection that displaced the DC's own palette, so it
        // is the one to restore.
        if (!hOrig)
            hOrig = hPrev;
    }
    StretchDIBits(hdc, x, y, cxImage, cyImage, 0, 0, cxImage, cyImage, pImageBits,
                  reinterpret_cast<const BITMAPINFO*>(pImage), DIB_RGB_COLORS, SRCINVERT);
    // The DC gets its own palette back first, because a palette must not be deleted while
    // selected, and the caller will delete the image's palette.
    if (hOrig)
        SelectPalette(hdc, hOrig, FALSE);
    if (hMaskPal)
        DeleteObject(hMaskPal);
    SetStretchBltMode(hdc, nOldMode);
    return hImagePal;
}

// Without a context there are no settings, and the result is an empty white frame.
void DrawQualityView(HDC hdc, const RECT* pRect, PageContext ctx, BOOL bFrozen)
{
    if (!hdc || !pRect)
        return;
    const OEMDEV* pBlk = !ctx ? nullptr : bFrozen ? GetSheetPreviewDMode(ctx) : GetSheetDocDMode(ctx);
    const int cx = pRect->right - pRect->left, cy = pRect->bottom - pRect->top;
    if (cx <= 0 || cy <= 0)
        return;
    OffscreenDc off;
    if (!BeginOffscreenDc(hdc, cx, cy, &off))
        return;
    HDC hMem = off.hdc;
    const RECT rcLocal = {0, 0, cx, cy};
    FillRect(hMem, &rcLocal, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawPreviewFrame(hMem, &rcLocal);
    HPALETTE hPal = DrawQualityBitmap(hMem, pBlk, cx / 2, cy / 2);
    // Framed again because a picture larger than the rectangle would have covered the edge.
    DrawPreviewFrame(hMem, &rcLocal);
    HPALETTE hOldPal = nullptr;
    if (hPal) {
        // On a palette display the colours must be realised on the target before the copy.
        hOldPal = SelectPalette(hdc, hPal, FALSE);
        RealizePalette(hdc);
    }
    BitBlt(hdc, pRect->left, pRect->top, cx, cy, hMem, 0, 0, SRCCOPY);
    if (hOldPal)
        SelectPalette(hdc, hOldPal, FALSE);
    if (hPal)
        DeleteObject(hPal);
    EndOffscreenDc(&off);
}

BOOL BeginOffscreenDc(HDC hdc, int cx, int cy, OffscreenDc* pOut)
{
    HDC hMem = CreateCompatibleDC(hdc);
    // Made compatible with hdc, not hMem: a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would be monochrome too.
    HBITMAP hBmp = hMem ? CreateCompatibleBitmap(hdc, cx, cy) : nullptr;
    if (!hBmp) {
        if (hMem) DeleteDC(hMem);
        return FALSE;
    }
    *pOut = OffscreenDc{hMem, hBmp, SelectObject(hMem, hBmp)};
    return TRUE;
}

void EndOffscreenDc(OffscreenDc* p)
{
    // The bitmap has to leave the DC before it can be deleted. Call this once, and only after
    // BeginOffscreenDc returned TRUE.
    SelectObject(p->hdc, p->hOld);
    DeleteObject(p->hBmp);
    DeleteDC(p->hdc);
}
