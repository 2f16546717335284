// The Other page (template 206): the application job controls, rectangle output, two-colour gradation,
// the blank-page check with its ratio, the e-mail notification with its address, and the Version dialog.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define OTHER_PAGE_ID 187          // hints, constraints, the preview and VARNEL_D's hook
#define OTHER_TEMPLATE_TALL 206
#define OTHER_HELP_CONTEXT 9200
#define INITIALIZE_PAGE_ID 161     // the e-mail switch takes its hint from the Initialize page's table

extern const DocPageDesc kOtherPageDesc;

PLAT_EXPORT INT_PTR Prc_DocOtherProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The page's steps; the refresh also runs on the My Tab page's clones, so it leaves a control the
// window does not hold alone.
void InitOtherPage(HWND hPage, PageContext ctx);
void OnOtherSetActive(HWND hPage, PageContext ctx);
BOOL ValidateOtherPage(HWND hPage, PageContext ctx);   // TRUE keeps the page
INT_PTR OnOtherCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
void UpdateOtherControls(HWND hPage, PageContext ctx);
// 1 when the blank-page check may be switched on: no EMF spooling in the device block and, from
// version 6 on, no watermark and no tab paper in the cover's per-page list.
BOOL IsBlankRatioAvailable(PageContext ctx);
