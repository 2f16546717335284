// The setting summary below the paper view: one small icon per job-level feature, each with a tool
// tip that says what is set.
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

#define SUMMARY_COLUMNS 5
#define SUMMARY_ROWS    3
#define SUMMARY_MAX_TIPS 8

// One cell as drawn: up to two icon pairs (drawn in order) and the tips it registers.
struct SummaryCell {
    int nPairs;
    int aImage[5], aMask[5];
    int nTips;
    int aTips[SUMMARY_MAX_TIPS];
};

// The page's tool of the cell at (row, column), both from 1.
inline UINT_PTR SummaryCellToolId(int nRow, int nCol) { return UINT_PTR(112300 + nRow * 10 + nCol); }

// Draws the grid into the item and registers one tool per drawn cell on the tool-tip window, in place
// of the tools that the cells registered at the last drawing.
void DrawSettingSummary(HDC hdc, const RECT* pItem, HWND hPage, HWND hTip);
// Draws one icon pair into a cell: at its natural size in the cell's top-left corner when it fits,
// else scaled down to fit, centred.
void FitBitmapPair(HDC hdc, const RECT* pCell, int nImage, int nMask);

// What each cell shows for the settings (row and column from 1); FALSE for a cell left empty.
// bHostPage: the page belongs to a host-record sheet, where a booklet shows no watermark.
BOOL GetSummaryCell(int nRow, int nCol, const OEMDEV* pBlk, const DWORD* pDevOptionIndex, BOOL bHostPage,
                    SummaryCell* pCell);
