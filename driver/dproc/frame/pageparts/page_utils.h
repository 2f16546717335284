// What every document page uses to run its handlers both on its own controls and on their clones on
// the My Tab page: where notices and refusals go, the activation work, the rectangles of the page's
// My Tab controls, the paper combos' item tips and captions cut to fit.
#pragma once
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// One control that My Tab can show for a page, in the page's client coordinates. An array of them
// ends with a row whose id is 0.
struct MyTabCtrlRect {
    LONG nCtrlId;
    RECT rc;
};
static_assert(sizeof(MyTabCtrlRect) == 20);

// The sheet's My Tab context; the window's context is taken when none is given. Null when there is none.
MyTabContext* GetMyTabContext(HWND hWnd, PageContext ctx);
// 1 while page code runs for the My Tab clones.
BOOL IsMyTabActive(PageContext ctx);
// 1 when the sheet of the page has a My Tab page.
BOOL IsMyTabEnabled(HWND hPage);

// Tells the property sheet that settings changed, naming the My Tab page when the window is the My Tab
// child that holds the clones.
void NotifyPageChanged(HWND hWnd, PageContext ctx);
// Refuses the notification being handled, on the My Tab page when the window is its child.
void SetPageMsgResult(HWND hWnd, PageContext ctx);

// The normalisers that RefreshPageOnActivate may run, in its order.
#define REFRESH_NUP          0x01u
#define REFRESH_DUPLEX       0x02u
#define REFRESH_BINDING      0x04u
#define REFRESH_PAGE_LAYOUT  0x08u
#define REFRESH_BOOKLET      0x10u
#define REFRESH_LAYOUT_MODE  0x20u
#define REFRESH_STAPLE       0x40u
#define REFRESH_PUNCH        0x80u
// The activation work of a page: position marks, constraint check, hints and the settings put back in
// line with each other. Returns 1.
LONG RefreshPageOnActivate(HWND hPage, PageContext ctx, LONG nHintPageId, BOOL bHintsFirst, BOOL bRecheck,
                           DWORD dwMask);

void StoreMyTabGroupRects(HWND hPage, PageContext ctx, LONG nTemplateId);
void FreeMyTabGroupRects(HWND hPage, PageContext ctx, LONG nTemplateId);
// The page's recorded rectangles; null when none are.
const MyTabCtrlRect* GetMyTabGroupRects(PageContext ctx, LONG nTemplateId);

void InitPagePaperItemTips(HWND hWnd, PageContext ctx);

// Shortens, with "...", the captions of the listed controls (ending with 0) that are wider than their
// control, keeping a trailing parenthesised mnemonic.
void FitCtrlTexts(HWND hDlg, const int* pCtrlIds);
