// Owner-drawn list and combo items. Pictures are VARNEL_R's pairs: the mask drawn with SRCAND,
// then the image with SRCINVERT, so that the item's background shows through.
#include "dproc/services/windows/owner_draw.h"

#include "dproc/model/module/framework_state.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

namespace {

// Paints the background, focus frame, icon, picture and text of owner-drawn items into the DC of a
// DRAWITEMSTRUCT. The background must be filled first, because texts are drawn transparently and
// pictures are combined with what is already there. The functions with icons go through icon_text,
// those with bitmaps through draw_pair, and both take their text colour from the item's state.
// Bitmaps are loaded for each call and deleted at its end, so nothing is cached between items.
const int kIconTextGap = 20;     // text beside an item icon
const int kEditTextGap = 4;      // text of a combo's edit field without an icon
const int kIconColumn = 16;      // width of the icon column before a picture

int base_unit() { return LOWORD(GetDialogBaseUnits()); }

COLORREF item_text_color(const DRAWITEMSTRUCT* p)
{
    // Selection goes before disabled: an item that is both gets the highlight text colour.
    if (p->itemState & ODS_SELECTED)
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    return GetSysColor((p->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

BOOL item_text(const DRAWITEMSTRUCT* p, int x, int y, LPCWSTR pszText)
{
    if (!pszText)
        return TRUE;
    // Opaque mode would paint a box in the DC's background colour behind the letters.
    const int nOldMode = SetBkMode(p->hDC, TRANSPARENT);
    SetTextColor(p->hDC, item_text_color(p));
    const BOOL bDrawn = TextOutW(p->hDC, x, y, pszText, lstrlenW(pszText));
    SetBkMode(p->hDC, nOldMode);
    return bDrawn;
}

// The text beside an icon, vertically centred on its own height.
void centred_text(const DRAWITEMSTRUCT* p, int x, LPCWSTR pszText)
{
    if (!pszText)
        return;
    SIZE sz{};
    GetTextExtentPoint32W(p->hDC, pszText, lstrlenW(pszText), &sz);
    item_text(p, x, (p->rcItem.top + p->rcItem.bottom - sz.cy) / 2, pszText);
}

BOOL icon_text(const DRAWITEMSTRUCT* p, HICON hIcon, LPCWSTR pszText)
{
    const int h = p->rcItem.bottom - p->rcItem.top;
    // The icon is a square as high as the row, while the text begins at a fixed offset of 20
    // pixels.
    if (hIcon)
        DrawIconEx(p->hDC, p->rcItem.left, p->rcItem.top, hIcon, h, h, 0, nullptr, DI_NORMAL);
    // Only a combo's closed field without an icon moves its text to 4 pixels; rows of the open
    // list keep the icon gap, so that their texts stay aligned.
    const bool bEditOnly = !hIcon && (p->itemState & ODS_COMBOBOXEDIT);
    return item_text(p, p->rcItem.left + (bEditOnly ? kEditTextGap : kIconTextGap), p->rcItem.top + 1, pszText);
}

// Icons got through LoadIconW are shared, so nobody destroys them.
HICON system_icon(UINT nId) { return nId ? LoadIconW(nullptr, MAKEINTRESOURCEW(nId)) : nullptr; }

// Row n of a strip pair (or of the image alone, which then is drawn with SRCAND) onto s x s.
void draw_pair(HDC hdc, HBITMAP hImage, HBITMAP hMask, int x, int y, int s, int ySource, int cxSource, int cySource)
{
    HDC hMem = CreateCompatibleDC(hdc);
    if (!hMem)
        return;
    // A monochrome bitmap drawn to a colour DC takes the text colour for its 0 bits and the
    // background colour for its 1 bits. Black and white make the mask exact whatever colours the
    // item had set.
    const COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    const COLORREF oldBack = SetBkColor(hdc, RGB(255, 255, 255));
    HGDIOBJ hOld = nullptr;
    if (hMask) {
        hOld = SelectObject(hMem, hMask);
        // White mask pixels keep the background and black ones clear it; the image is then XORed
        // in and must be black where the mask is white.
        StretchBlt(hdc, x, y, s, s, hMem, 0, ySource, cxSource, cySource, SRCAND);
    }
    if (hImage) {
        HGDIOBJ h = SelectObject(hMem, hImage);
        // hOld has to remain the memory DC's first bitmap. After a mask, the second selection
        // returns the mask instead, which must not replace it.
        if (!hOld)
            hOld = h;
        StretchBlt(hdc, x, y, s, s, hMem, 0, ySource, cxSource, cySource, hMask ? SRCINVERT : SRCAND);
    }
    // This releases the caller's bitmap, since a bitmap still selected into a DC cannot be
    // deleted. It relies on at least one of the two being present, which the callers check.
    SelectObject(hMem, hOld);
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBack);
    DeleteDC(hMem);
}

HBITMAP image_bitmap(UINT nId) { return nId ? LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(nId)) : nullptr; }

void delete_pair(HBITMAP a, HBITMAP b)
{
    if (a)
        DeleteObject(a);
    if (b)
        DeleteObject(b);
}

}  // namespace

void FillOwnerItemBack(const DRAWITEMSTRUCT* p)
{
    // List boxes are left out: their disabled rows keep the normal window and highlight colours.
    const bool bDisabledField = (p->itemState & ODS_DISABLED) && p->CtlType != ODT_LISTBOX;
    int nColor;
    if (p->itemState & ODS_SELECTED)
        nColor = bDisabledField ? COLOR_INACTIVECAPTION : COLOR_HIGHLIGHT;
    else
        nColor = bDisabledField ? COLOR_BTNFACE : COLOR_WINDOW;
    HBRUSH hBrush = CreateSolidBrush(GetSysColor(nColor));
    FillRect(p->hDC, &p->rcItem, hBrush);
    DeleteObject(hBrush);
}

void DrawOwnerItemFocus(const DRAWITEMSTRUCT* p) { DrawFocusRect(p->hDC, &p->rcItem); }

void DrawOwnerItemSysIconText(const DRAWITEMSTRUCT* p, UINT nSysIconId, LPCWSTR pszText)
{
    icon_text(p, system_icon(nSysIconId), pszText);
}

BOOL DrawOwnerItemSysIconLabel(const DRAWITEMSTRUCT* p, UINT nSysIconId, LPCWSTR pszText)
{
    return icon_text(p, system_icon(nSysIconId), pszText);
}

void DrawOwnerItemIconText(const DRAWITEMSTRUCT* p, UINT nIconId, LPCWSTR pszText, HMODULE hModule)
{
    icon_text(p, nIconId ? LoadIconW(hModule, MAKEINTRESOURCEW(nIconId)) : nullptr, pszText);
}

void DrawOwnerItemBitmapText(const DRAWITEMSTRUCT* p, UINT nIconMode, UINT nImageId, UINT nMaskId, int n,
                             LPCWSTR pszText, int s, int w)
{
    const int base = base_unit(), half = base / 2;
    // Centres a picture of height s: in a row 40 high, a 32-pixel picture starts 4 pixels below
    // the top.
    const int y = p->rcItem.top + (p->rcItem.bottom - p->rcItem.top - s) / 2;
    const bool bIconColumn = nIconMode != OWNER_ITEM_NO_ICON_COLUMN;
    // Mode 0 keeps the icon column but leaves it empty, so such rows align with those that have an
    // icon; OWNER_ITEM_NO_ICON_COLUMN drops the column.
    if (nIconMode != 0 && bIconColumn) {
        if (HICON hIcon = system_icon(nIconMode))
            DrawIconEx(p->hDC, p->rcItem.left + half, y, hIcon, s, s, 0, nullptr, DI_NORMAL);
    }
    // With a base unit of 8 the column takes 4 + 16 = 20 pixels, so the picture starts at 24 and,
    // for w = 32, the text at 60.
    const int column = bIconColumn ? half + kIconColumn : 0;
    HBITMAP hImage = image_bitmap(nImageId), hMask = image_bitmap(nMaskId);
    // The strip holds its pictures one below the other, each s high, so number 2 of a 32-pixel
    // strip starts at row 64.
    if (hImage || hMask)
        draw_pair(p->hDC, hImage, hMask, p->rcItem.left + half + column, y, s, n * s, w, s);
    delete_pair(hImage, hMask);
    centred_text(p, p->rcItem.left + base + w + column, pszText);
}

void DrawOwnerItemBitmap32Text(const DRAWITEMSTRUCT* p, UINT nImageId, UINT nMaskId, int n, LPCWSTR pszText)
{
    DrawOwnerItemBitmapText(p, OWNER_ITEM_NO_ICON_COLUMN, nImageId, nMaskId, n, pszText, 32, 32);
}

void DrawOwnerItemBitmapOverlayText(const DRAWITEMSTRUCT* p, UINT nImageId, UINT nMaskId, int n, LPCWSTR pszText,
                                    UINT nOverlayImageId, UINT nOverlayMaskId)
{
    const int kSize = 32;
    const int base = base_unit(), half = base / 2;
    const int x = p->rcItem.left + half;
    const int y = p->rcItem.top + (p->rcItem.bottom - p->rcItem.top - kSize) / 2;
    HBITMAP hImage = image_bitmap(nImageId), hMask = image_bitmap(nMaskId);
    // Here both halves are required, unlike in DrawOwnerItemBitmapText, which also draws an image
    // alone. The overlay is drawn only over a picture that was itself drawn.
    if (hImage && hMask) {
        draw_pair(p->hDC, hImage, hMask, x, y, kSize, n * kSize, kSize, kSize);
        if (nOverlayImageId && nOverlayMaskId) {
            HBITMAP hOvl = image_bitmap(nOverlayImageId), hOvlMask = image_bitmap(nOverlayMaskId);
            // The overlay always comes from the top of its bitmap, whatever n is, and covers the
            // same square.
            if (hOvl && hOvlMask)
                draw_pair(p->hDC, hOvl, hOvlMask, x, y, kSize, 0, kSize, kSize);
            delete_pair(hOvl, hOvlMask);
        }
    }
    delete_pair(hImage, hMask);
    centred_text(p, p->rcItem.left + base + kSize, pszText);
}

void WidenListUpdateToRows(HWND hList)
{
    RECT upd{};
    // Without a pending update there is nothing to widen, and the list is not made to repaint.
    if (!GetUpdateRect(hList, &upd, FALSE))
        return;
    RECT rc{};
    GetClientRect(hList, &rc);
    // Only the sides grow, to the full client width; top and bottom stay, so rows outside the
    // update are not repainted. FALSE asks for no erasing.
    upd.left = rc.left;
    upd.right = rc.right;
    InvalidateRect(hList, &upd, FALSE);
}

void DrawOwnerItemPicture(const DRAWITEMSTRUCT* p, UINT nImageId, UINT nMaskId, int x, int s, int nSourceTop)
{
    HBITMAP hImage = image_bitmap(nImageId), hMask = image_bitmap(nMaskId);
    // Unlike the strip functions, this one takes x as a DC coordinate and the source row in
    // pixels, so the caller adds the item's left edge and multiplies by the picture height itself.
    if (hImage || hMask)
        draw_pair(p->hDC, hImage, hMask, x, p->rcItem.top + (p->rcItem.bottom - p->rcItem.top - s) / 2, s, nSourceTop, s, s);
    delete_pair(hImage, hMask);
}
