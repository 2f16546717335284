// Enable states and repaint regions of page controls, shared by every page and by the constraint check.
#pragma once
#include "common/sheet_state.h"
#include "plat/types.h"

// A hidden control stays hidden and disabled, so a page never shows a control by enabling it.
void EnableWndIfVisible(HWND hWnd, BOOL bOn);
// Removes the control's rectangle from the update region of the page, or of the root window while
// the page lives inside the My Tab host; used after a page drew a control itself.
void ValidateCtrlRect(SheetWorkArea* pWork, HWND hDlg, int nCtrlId);
// The My Tab host record is live (its first four bytes read "QXMT").
BOOL IsMyTabHostLive(const SheetWorkArea* pWork);
