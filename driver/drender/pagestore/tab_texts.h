// Tab texts the renderer draws itself from the job's per-page list (models whose tab paper mode is 2): for
// each row that falls on the page, the tab strip blanked to white and the row's text placed in its tab.
#pragma once
#include <cstddef>

#include "common/registry_lists.h"
#include "drender/core/page_params.h"
#include "drender/core/pdev.h"

#pragma pack(push, 1)
// One of the list header's two tab-paper records: the sheet with its tab strip (0.1 mm) and the tab set.
struct TabPaperRecord {
    LONG nPaperSize;
    LONG cx, cy;                    // the whole sheet, tab strip included
    LONG ofsHorzTab;                // sheet edge to the tab strip
    LONG nNumberOfTab;              // N
    LONG nSpaceAbove, nSpaceBelow, nGap, nTextPosition;   // mm
    LONG lTabEdge;                  // 0 layout A, else layout B
};
#pragma pack(pop)
static_assert(sizeof(TabPaperRecord) == INTERSHEET_TAB_BYTES && offsetof(TabPaperRecord, lTabEdge) == 36);

// Where one tab's text goes: the tab's size S (layout A: strip width, tab length; B: length, width).
struct TabGeometry {
    const TabPaperRecord* tp;
    LONG W, L;                      // strip width and tab length, 0.1 mm
    bool portrait, rotated;         // P, and R (the landscape-rotation byte is 0)
    bool layoutB;
};

// The first row from `start` whose page ranges hold `page`; -1 when none does or an item of three numbers
// ends the search.
LONG FindPageListRow(const InterSheetList* list, LONG start, LONG page);
// The next row from *index with a tab paper, the print type (any when negative) and `page`; -1 at the end.
LONG NextTabTextRow(const InterSheetList* list, LONG page, LONG* index, LONG printType);
// Some row has a tab paper and a text.
BOOL HasTabText(const InterSheetList* list);
// The printable margins (left, top, right, bottom, 0.1 mm) of the job's output paper; unchanged when the
// model does not list it.
void GetOutputPaperMargins(const OEMDEV& oem, LONG margins[4]);

// The tab's text corner (the second one when asked) and the offset of tab t from tab 1.
POINTL TabCorner(const TabGeometry& g, LONG t, bool second);
POINTL TabOffset(const TabGeometry& g, LONG t);

// The tab texts of the rows on `pageNumber` with the print type (any when negative), on the page in progress
// or each on a sheet of its own; own sheets are no sides of the job.
void DrawTabTexts(XlPDEV* pdev, BOOL ownSheet, const PageParams& page, WORD copies, LONG printType, LONG pageNumber);
// The page's tab row remembered for its BeginPage, nothing drawn.
void MarkTabTextPage(XlPDEV* pdev, LONG printType, LONG pageNumber);

// The tab items of page sequencing around a sheet (the page's set-up; the job's when null). Before its
// BeginPage: the library's deferred tab sheet, or the list's print-type-4 sheets; after its content: the
// pending "TABPROC", or the list's print types 1 and 3 on the page; after its EndPage: the list's print-type-0
// sheets; after the job's last sheet: the "TABPROCPOST" sheet still waiting.
void TabItemsBeforeSheet(XlPDEV* pdev, const PageParams* page = nullptr);
void TabItemsAfterContent(XlPDEV* pdev, const PageParams* page = nullptr);
void TabItemsAfterSheet(XlPDEV* pdev, const PageParams* page = nullptr);
void TabItemsAfterJob(XlPDEV* pdev);
// The replay's marks of the sheet's tab row for its BeginPage (print types 1 and 3).
void MarkTabTextSheet(XlPDEV* pdev);
