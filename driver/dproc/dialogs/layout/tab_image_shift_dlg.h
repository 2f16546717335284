// The TAB Image Shift Setting dialog: the width by which the image moves on tab paper, in
// millimetres with one decimal.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_TAB_IMAGE_SHIFT 2322

INT_PTR TabImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The up-down step of an edit that shows tenths: the position plus the step inside the spin's
// 16-bit range, written into its buddy with SpinSetText set. Returns 1 (the step is not vetoed).
LRESULT ApplySpinDeltaFixed1(HWND hDlg, PageContext ctx, const NMUPDOWN* pNm);

// The edit's width into nTABWidth_mm: 1 when stored, 0 for an empty text or a value outside the range.
BOOL ReadTabWidthEdit(HWND hDlg, PageContext ctx);
