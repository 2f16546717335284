// The Perfect Binding Setting dialog: the cover of a perfect-bound job (print mode, tray, registered
// paper or cover size with its custom size, crease and its side, glossy mode, duplex, trimming and
// the spine width), with a summary picture of the cover.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_PERFECT_BINDING 2309

INT_PTR CALLBACK PerfectBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The enable rules of the dialog's controls, then the lock of a sheet without permission.
void UpdatePBCtrls(HWND hDlg, PageContext ctx);
// The warning marks of the cover print modes and of the cover trays in the model's lists, from
// VARNEL_D's cover-tray check; nothing changes when VARNEL_D gives no check limit.
void MarkPBCoverModes(PageContext ctx);
void MarkPBCoverTrays(PageContext ctx);

// The spine width edit: its range label, text limit and up-down range; the stored width shown; the
// typed width stored (TRUE) when it lies inside the range.
void SetPBSpinWidthRange(HWND hDlg, PageContext ctx);
void ShowPBSpinWidth(HWND hDlg, PageContext ctx);
BOOL ReadPBSpinWidth(HWND hDlg, PageContext ctx);
// The range warning of the spine width, with the ends in whole millimetres.
void ShowPBSpinWidthWarning(HWND hDlg, LONG nMin, LONG nMax);

// The summary picture for the working cover duplex and print mode over its tiled background.
void DrawPBSummary(HWND hDlg, const DRAWITEMSTRUCT* pItem);

// The picture and mask of the cover's summary; FALSE when no row has that duplex and mode.
BOOL FindPBSummaryPicture(LONG bDuplex, LONG nMode, WORD* pwPicture, WORD* pwMask);
