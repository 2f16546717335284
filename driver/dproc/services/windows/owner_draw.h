// Drawing the items of owner-drawn lists and combo boxes: background, focus, an icon or a
// picture of VARNEL_R's transparent strips, and the item's text.
#pragma once
#include "plat/win.h"

#define OWNER_ITEM_NO_ICON_COLUMN 0xFFFF   // icon mode: the picture starts at the left edge

void FillOwnerItemBack(const DRAWITEMSTRUCT* pItem);
void DrawOwnerItemFocus(const DRAWITEMSTRUCT* pItem);
// A system icon (0: none) as a square of the item's height, and the text beside it.
void DrawOwnerItemSysIconText(const DRAWITEMSTRUCT* pItem, UINT nSysIconId, LPCWSTR pszText);
// The same; the TextOutW result, 1 when there is no text.
BOOL DrawOwnerItemSysIconLabel(const DRAWITEMSTRUCT* pItem, UINT nSysIconId, LPCWSTR pszText);
void DrawOwnerItemIconText(const DRAWITEMSTRUCT* pItem, UINT nIconId, LPCWSTR pszText, HMODULE hModule);
// Picture n of size s, cut from source columns 0 to nSourceWidth, after an icon column unless the
// icon mode is OWNER_ITEM_NO_ICON_COLUMN (a mode other than 0 also draws that system icon there).
void DrawOwnerItemBitmapText(const DRAWITEMSTRUCT* pItem, UINT nIconMode, UINT nImageId, UINT nMaskId, int nPicture,
                             LPCWSTR pszText, int nPictureSize, int nSourceWidth);
void DrawOwnerItemBitmap32Text(const DRAWITEMSTRUCT* pItem, UINT nImageId, UINT nMaskId, int nPicture, LPCWSTR pszText);
// Picture n of 32 x 32 with the first picture of a second pair over it.
void DrawOwnerItemBitmapOverlayText(const DRAWITEMSTRUCT* pItem, UINT nImageId, UINT nMaskId, int nPicture,
                                    LPCWSTR pszText, UINT nOverlayImageId, UINT nOverlayMaskId);

// Before a WM_PAINT of a list whose rows are drawn across its whole width: widens the update region to
// that width, so that a repaint never leaves part of a row stale.
void WidenListUpdateToRows(HWND hList);
// The nSize x nSize cell of a pair whose top is nSourceTop in the pair, at x, vertically centred in
// the item; no text.
void DrawOwnerItemPicture(const DRAWITEMSTRUCT* pItem, UINT nImageId, UINT nMaskId, int x, int nSize, int nSourceTop = 0);
