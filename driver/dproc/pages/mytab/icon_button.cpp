// Icon buttons of the My Tab dialogs.
#include "dproc/pages/mytab/icon_button.h"

#include "dproc/model/module/framework_state.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/gdi_icon.h"

namespace {

// Paints a push button's face, icon, text and focus frame in one routine, which two thin adapters
// feed from a custom-draw notification or an owner-draw item. Each adapter checks that the message
// is its own, turns the state bits into flags and returns what the sender expects. Nothing is kept
// between calls.
constexpr int kIconSize = 16;
constexpr int kIconInset = 5;   // from the face's left edge

}  // namespace

void DrawIconButton(HWND hButton, HDC hdc, const RECT& rc, BOOL bPushed, BOOL bDisabled, BOOL bFocus, UINT nIconId)
{
    RECT face = rc;
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(hdc, &face, back);
    DeleteObject(back);
    DrawEdge(hdc, &face, bPushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // A pushed face moves its contents one pixel down and right, as the system's buttons do.
    const int shift = bPushed ? 1 : 0;
    // An id of 0 or an icon that fails to load leaves the face and text as they are. Loaded
    // without sharing, the icon belongs to this call and is destroyed after drawing.
    if (nIconId)
        if (HANDLE icon = LoadImageW(g_Framework.hDlgRes, MAKEINTRESOURCEW(nIconId), IMAGE_ICON, kIconSize, kIconSize, 0)) {
            // On a face from 0 to 22 the icon starts at (22 - 16) / 2 = 3, or at 4 when pushed.
            const int y = (rc.top + rc.bottom - kIconSize) / 2 + shift;
            DrawIconEx(hdc, rc.left + kIconInset + shift, y, static_cast<HICON>(icon), kIconSize, kIconSize, 0, nullptr,
                       DI_NORMAL);
            DestroyIcon(static_cast<HICON>(icon));
        }
    WCHAR text[128] = {};
    GetWindowTextW(hButton, text, 128);
    RECT rcText{rc.left + shift, rc.top + shift, rc.right + shift, rc.bottom + shift};
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(hdc, GetSysColor(bDisabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    HGDIOBJ oldFont = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hButton, WM_GETFONT, 0, 0)));
    DrawTextW(hdc, text, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font belongs to the button, so it is deselected and not deleted.
    if (oldFont) SelectObject(hdc, oldFont);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
    if (bFocus) {
        const RECT rcFocus{rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3};
        DrawFocusRect(hdc, &rcFocus);
    }
}

LRESULT CustomDrawIconButton(const NMHDR* pHdr, UINT nIconId)
{
    const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(pHdr);
    // Skipping the default at the pre-paint stage keeps the control from painting over this
    // drawing.
    if (!cd || cd->hdr.code != UINT(NM_CUSTOMDRAW) || cd->dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;
    DrawIconButton(cd->hdr.hwndFrom, cd->hdc, cd->rc, (cd->uItemState & CDIS_SELECTED) != 0, (cd->uItemState & CDIS_DISABLED) != 0,
                   (cd->uItemState & CDIS_FOCUS) != 0, nIconId);
    return CDRF_SKIPDEFAULT;
}

BOOL OwnerDrawIconButton(const DRAWITEMSTRUCT* pItem, UINT nIconId)
{
    if (!pItem || pItem->CtlType != ODT_BUTTON) return FALSE;
    DrawIconButton(pItem->hwndItem, pItem->hDC, pItem->rcItem, (pItem->itemState & ODS_SELECTED) != 0,
                   (pItem->itemState & ODS_DISABLED) != 0, (pItem->itemState & ODS_FOCUS) != 0, nIconId);
    return TRUE;
}
