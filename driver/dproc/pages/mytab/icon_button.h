// A push button drawn by its owner (custom draw from Windows XP on, owner draw before): the button face,
// an icon at its left and the text centred on the whole face.
#pragma once
#include "plat/win.h"

// Icon ids are of the dialog resources (VARNEL_S); 0 draws the text alone.
void DrawIconButton(HWND hButton, HDC hdc, const RECT& rc, BOOL bPushed, BOOL bDisabled, BOOL bFocus, UINT nIconId);

// Answers NM_CUSTOMDRAW of such a button: its own drawing at the pre-paint stage (CDRF_SKIPDEFAULT),
// CDRF_DODEFAULT at the others.
LRESULT CustomDrawIconButton(const NMHDR* pHdr, UINT nIconId);
// Answers WM_DRAWITEM of such a button; FALSE when the item is no button.
BOOL OwnerDrawIconButton(const DRAWITEMSTRUCT* pItem, UINT nIconId);
