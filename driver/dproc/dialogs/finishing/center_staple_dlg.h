// The Center Staple Settings dialog: two or four staples along the fold of a saddle-stitched
// booklet, and the square fold of its spine with the crushing intensity from -2 to +2.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_CENTER_STAPLE 3600

INT_PTR CALLBACK CenterStapleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The intensity edit as a signed whole number in -2..+2: stored and TRUE, else nothing stored.
BOOL ReadCrushingIntensity(HWND hDlg, PageContext ctx);
// The intensity group follows the square fold box.
void UpdateCenterStapleCtrls(HWND hDlg, PageContext ctx);
// The four-staple choice's warning mark from the finished length the four-staple window allows; it
// is cleared again when the length lies inside, so no earlier pass leaves it standing.
void MarkFourCenterStaple(PageContext ctx);
