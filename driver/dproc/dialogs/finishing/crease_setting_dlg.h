// The Crease Setting dialog: one to four crease positions on the output sheet, in millimetres or
// inches. Each position's range follows the output length, how many creases come after it and the
// position before it, and is worked out again whenever a position or the number of creases changes.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_CREASE_SETTING 3700
#define CREASE_POSITIONS 4

INT_PTR CALLBACK CreaseSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// A position's range, 0.1 mm.
struct CreaseRange {
    LONG nMin, nMax;
};
// The ranges the dialog holds now (position 0 first); [7.0, 290.0] mm before it opens.
const CreaseRange* GetCreaseRanges();

// The four ranges worked out again, with their range texts, text limits, up-down ranges and units.
void SetCreaseRanges(HWND hDlg, PageContext ctx);
// Position k's edit read against its range: TRUE when the value fits (stored unless the dialog is
// rewriting its edits itself).
BOOL ReadCreaseEdit(HWND hDlg, PageContext ctx, int k);
// Position k's stored value into its edit and up-down, in the unit shown.
void ShowCreaseEdit(HWND hDlg, PageContext ctx, int k);
// The position groups in use enabled, the others disabled.
void UpdateCreaseCtrls(HWND hDlg, PageContext ctx);
