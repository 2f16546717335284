// The Slit Setting dialog: what is slit (all sheets or the cover only), the strips cut off the top
// and the bottom edge, and the difference of the cover's slit, in millimetres or inches. OK checks
// the finished length left after the slits against the windows of perfect binding, job offset and
// four-staple centre stapling.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_SLIT_SETTING 3650

INT_PTR CALLBACK SlitSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

enum SlitEdit : int { SLIT_TOP = 0, SLIT_BOTTOM = 1, SLIT_COVER_DIFF = 2, SLIT_EDITS = 3 };

// Range labels, text limits and up-down ranges of the three edits in the unit shown.
void SetSlitRanges(HWND hDlg, PageContext ctx);
void ShowSlitEdit(HWND hDlg, PageContext ctx, int nEdit);
// The edit against its fixed range: TRUE when the value fits (stored unless the dialog rewrites its
// edits itself).
BOOL ReadSlitEdit(HWND hDlg, PageContext ctx, int nEdit);
// Under perfect binding the bottom slit follows the top one.
void SyncPBBottomSlit(HWND hDlg, PageContext ctx);
void UpdateSlitCtrls(HWND hDlg, PageContext ctx);
// OK: the slits in their ranges, then the finished length against the binding's window. TRUE when
// the dialog may close; otherwise the reason has been shown (when the model words it) and the focus
// is on the edit to change.
BOOL CheckSlitSettings(HWND hDlg, PageContext ctx);

// The sheet length the slits are taken from, 0.1 mm: the output length across, or the shorter side
// of a custom size, with 5.1 mm more for the wide sizes.
LONG GetSlitSheetLength(const OEMDEV* pDoc);
