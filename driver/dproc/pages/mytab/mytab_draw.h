// What the My Tab page and its child draw themselves: the Edit button with its icon, the summary and
// preview areas, the guide icon; and the bar of the waiting dialog shown while the clones are rebuilt.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/commctrl.h"
#include "plat/win.h"

#define MYTAB_EDIT_BUTTON      811
#define MYTAB_EDIT_ICON        927   // drawn by custom draw (XP on)
#define MYTAB_EDIT_ICON_OLD    920   // drawn by the owner-drawn button (before XP)
#define MYTAB_GUIDE_ICON       815
#define MYTAB_WAIT_BAR         842

// Page WM_INITDIALOG: the Edit button keeps its owner-drawn form only before XP.
void PrepareMyTabPageDrawing(HWND hPage);
// Page WM_DRAWITEM: 811 (owner-drawn form), 1123 the settings summary, 1235 the preview. 1 when drawn.
INT_PTR DrawMyTabPageItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
// NM_CUSTOMDRAW from 811 that the child left alone: at the pre-paint stage the button is drawn here
// (CDRF_SKIPDEFAULT); otherwise CDRF_DODEFAULT.
LRESULT DrawMyTabEditButtonCustom(HWND hPage, const NMCUSTOMDRAW* pDraw);

// Child WM_INITDIALOG: the guide icon is drawn by the child.
void PrepareMyTabGuideIcon(HWND hChild);
// Child WM_DRAWITEM: the guide icon as the constraint mark. TRUE when it was the guide icon.
BOOL DrawMyTabGuideIcon(const DRAWITEMSTRUCT* pItem);

// The waiting dialog's bar: its range and step at WM_INITDIALOG, then run through once the clones are
// built (nClones paces the run before Vista). Nothing without the dialog or its bar.
void InitMyTabWaitingBar(HWND hWaitDlg);
void RunMyTabWaitingBar(HWND hWaitDlg, DWORD nClones);
