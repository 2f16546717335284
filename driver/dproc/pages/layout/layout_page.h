// The Layout page: pages per sheet and poster, combining, rotation, blank pages, chapters, print
// position, double-sided printing and booklet, binding edge and margin, image and tab image shift.
// Leaving the page derives the fields the renderer reads for N-up, booklet and poster printing.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define LAYOUT_PAGE_ID 101
#define LAYOUT_TEMPLATE_TALL 201
#define LAYOUT_TEMPLATE_SHORT 101
#define LAYOUT_HELP_CONTEXT 2000

extern const DocPageDesc kLayoutPageDesc;
// Disabled while the sheet may not change settings; 0 ends.
extern const int kLayoutLockedIds[];

PLAT_EXPORT INT_PTR Prc_DocPaper2Proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The page's steps; the fillers, selectors and refresh also run on the My Tab page's clones, so each
// leaves a control the window does not hold alone.
void InitLayoutPage(HWND hPage, PageContext ctx);
void OnLayoutSetActive(HWND hPage, PageContext ctx);
BOOL ValidateLayoutPage(HWND hPage, PageContext ctx);   // TRUE keeps the page
// What leaving the page sets from the block for the renderer: the N-up, booklet and poster borders, the
// pages per sheet and the booklet order. A dialog of the page opened alone runs it at its OK as the
// page's OK does.
void SetLayoutRenderFields(OEMDEV* pDoc);
INT_PTR OnLayoutCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawLayoutOwnerItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void InstallLayoutItemTips(HWND hPage, PageContext ctx);
void ResetLayoutToDefault(HWND hPage, PageContext ctx);
void UpdateLayoutControls(HWND hPage, PageContext ctx);
// 1 when the text-fit diagnostic ran in place of the help.
BOOL ClipTestLayoutPage(HWND hPage, HANDLE hPrinter);

void FillNupCombo(HWND hPage, PageContext ctx);
void FillCombinationCombo(HWND hPage, PageContext ctx);
void FillDoubleSidesCombo(HWND hPage, PageContext ctx);
void FillBindingEdgeCombo(HWND hPage, PageContext ctx);
void SelectNupCombo(HWND hPage, PageContext ctx);
void SelectCombinationCombo(HWND hPage, PageContext ctx);
void SelectDoubleSidesCombo(HWND hPage, PageContext ctx);
void SelectBindingEdgeCombo(HWND hPage, PageContext ctx);
// Sets the check box from its byte field; nothing when the page lacks the box.
void SelectLayoutCheck(HWND hPage, int nCtrlId, BYTE bValue);

// The sheet class (1 or 2) the combination pictures are drawn for.
BYTE GetCombinationSheetOrientation(const UiDeviceModel* pModel, BYTE orientation, const OEMDEV& blk);
// Booklet: nDuplex 3 or 4 on a model that prints booklets.
bool IsLayoutBooklet(const UiDeviceModel* pModel, const OEMDEV& blk);
// The N-up code: 0 with N-up off, and for the poster layouts.
int LayoutNupCode(const OEMDEV& blk);

// Cuts the chapter field's text to what the ANSI code page holds in 511 bytes without splitting a
// double-byte character, keeping the caret. TRUE when the text was cut.
BOOL LimitChapterText(HWND hEdit);
