/*
 * Works out which cells of the preset icon strip the current model offers, lists them in a combo
 * and draws them. The strip's bitmap sets the upper bound, and IsPresetIconAvailable filters the
 * numbers below it for the filling, the position lookup and the preselection alike. The combo
 * keeps each number only as text, so drawing an item reads the number back from that text and uses
 * it as the cell index.
 */
#include "dproc/frame/presets/preset_icons.h"

#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/owner_draw.h"
#include "plat/gdi_draw.h"
#include "plat/text.h"

namespace {

constexpr int kCell = 16;
constexpr LONG kPreselectIcon = 56;

bool in(LONG n, LONG lo, LONG hi) { return n >= lo && n <= hi; }

// The icon number an item's text reads; -1 when it holds none.
LONG number_of(LPCWSTR psz)
{
    LONG n = -1;
    // "007" gives 7. Reading stops at the first other character or once n reaches 100000, so n
    // stays below 1000000 and cannot overflow.
    for (const WCHAR* p = psz; p && *p >= u'0' && *p <= u'9' && n < 100000; ++p) n = (n < 0 ? 0 : n * 10) + (*p - u'0');
    return n;
}

}  // namespace

LONG GetPresetIconCount()
{
    HBITMAP bmp = g_Framework.hImgRes ? LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(PRESET_ICON_IMAGE)) : nullptr;
    if (!bmp) return 0;
    BITMAP bm{};
    const int got = GetObjectW(bmp, sizeof bm, &bm);
    DeleteObject(bmp);
    if (!got) return 0;
    // A strip 16 wide and 912 high gives 912 / 16 = 57 icons, numbered 0 to 56.
    const LONG side = bm.bmWidth > bm.bmHeight ? bm.bmWidth : bm.bmHeight;
    return side > 0 ? side / kCell : 0;
}

BOOL IsPresetIconAvailable(LONG nIcon)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!(m && m->bStaple) && (in(nIcon, 6, 7) || in(nIcon, 32, 43))) return FALSE;
    if (!(m && m->bHolePunch) && (in(nIcon, 3, 5) || in(nIcon, 44, 55))) return FALSE;
    return TRUE;
}

void FillPresetIconCombo(HWND hDlg)
{
    HWND combo = GetDlgItem(hDlg, IDC_PRESET_ICON_COMBO);
    if (!combo) return;
    const LONG n = GetPresetIconCount();
    for (LONG i = 0; i < n; ++i) {
        if (!IsPresetIconAvailable(i)) continue;
        WCHAR text[8];
        const PlatFmtArg arg = PlatFmtInt(i);
        PlatFormatMessageText(text, 8, u"%03d", &arg, 1);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
}

LONG IconComboIndex(LONG nIcon)
{
    const LONG n = GetPresetIconCount();
    if (n <= 0) return -1;
    if (nIcon < 0 || nIcon >= n || !IsPresetIconAvailable(nIcon)) return n - 1;
    LONG below = 0;
    // Skipped numbers close the gaps: with punching but no stapling, 6 and 7 are missing, so icon
    // 8 stands at position 6.
    for (LONG i = 0; i < nIcon; ++i)
        if (IsPresetIconAvailable(i)) ++below;
    return below;
}

LONG PresetIconToPreselect(LONG nCount)
{
    if (nCount > kPreselectIcon) return kPreselectIcon;
    for (LONG i = 0; i < nCount; ++i)
        if (IsPresetIconAvailable(i)) return i;
    return -1;
}

void DrawPresetIconCell(HDC hdc, int x, int y, WORD wImage, WORD wMask, LONG nCell)
{
    if (!hdc || !g_Framework.hImgRes || nCell < 0) return;
    HBITMAP image = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(wImage));
    HBITMAP mask = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(wMask));
    HDC mem = image && mask ? CreateCompatibleDC(hdc) : nullptr;
    if (mem) {
        const HGDIOBJ old = SelectObject(mem, mask);
        BitBlt(hdc, x, y, kCell, kCell, mem, 0, int(nCell) * kCell, SRCAND);
        SelectObject(mem, image);
        BitBlt(hdc, x, y, kCell, kCell, mem, 0, int(nCell) * kCell, SRCINVERT);
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (image) DeleteObject(image);
    if (mask) DeleteObject(mask);
}

void DrawIconComboItem(HWND, const DRAWITEMSTRUCT* pItem)
{
    if (!pItem || !pItem->hDC || pItem->itemID == UINT(-1)) return;
    if (pItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillOwnerItemBack(pItem);
        WCHAR text[16] = {};
        // The length leaves out the terminator, so at most 15 characters and the zero fill the
        // buffer. A longer text stays empty and draws no icon.
        if (SendMessageW(pItem->hwndItem, CB_GETLBTEXTLEN, pItem->itemID, 0) < 16)
            SendMessageW(pItem->hwndItem, CB_GETLBTEXT, pItem->itemID, reinterpret_cast<LPARAM>(text));
        const LONG n = number_of(text);
        const RECT& rc = pItem->rcItem;
        if (n >= 0)
            DrawPresetIconCell(pItem->hDC, rc.left + (rc.right - rc.left - kCell) / 2,
                               rc.top + (rc.bottom - rc.top - kCell) / 2, PRESET_ICON_IMAGE, PRESET_ICON_MASK, n);
    }
    if ((pItem->itemAction & ODA_FOCUS) || ((pItem->itemState & ODS_FOCUS) && GetFocus() == pItem->hwndItem))
        DrawOwnerItemFocus(pItem);
}
