// The page number start dialog: the page-number stamp's format, chapter, start number, font and
// size. Its opener gives the start-number range in the sheet's work area just before each opening.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_PAGE_NUM_START 2551

// What the opener does first: the range the start number must keep to.
void SetPageNumStartRange(PageContext ctx, LONG nMin, LONG nMax);

INT_PTR CALLBACK PageNumStartNumDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
