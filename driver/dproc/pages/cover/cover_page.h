// The Cover Page: front and back covers (tray, blank or printed, entry paper or paper profile, sheet
// count), the post inserter's covers, OHP interleave and the per-page setting lists. Like the Finish
// page it also runs for its clones on the My Tab page, leaving alone a control its window lacks.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "plat/win.h"

#define COVER_PAGE_ID 2288
#define COVER_TEMPLATE_TALL 203
#define COVER_HELP_CONTEXT 3002

extern const DocPageDesc kCoverPageDesc;
// Disabled while the sheet may not change settings; 0 ends.
extern const int kCoverLockedIds[];

PLAT_EXPORT INT_PTR Prc_DocCoverPageProc_T3(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

void InitCoverPage(HWND hPage, PageContext ctx);
void LayoutCoverPageControls(HWND hPage, PageContext ctx);
void ActivateCoverPage(HWND hPage, PageContext ctx);
BOOL LeaveCoverPage(HWND hPage, PageContext ctx);   // TRUE keeps the page
INT_PTR OnCoverPageCommand(HWND hPage, WPARAM wParam, LPARAM lParam);
INT_PTR DrawCoverPageItem(HWND hPage, const DRAWITEMSTRUCT* pItem);
void InitCoverItemTips(HWND hPage, PageContext ctx);
void ResetCoverDefaults(HWND hPage, PageContext ctx);
void UpdateCoverPageControls(HWND hPage, PageContext ctx);

// The picture row of a cover mode (1305, 1314) and of an OHP interleave mode (1320).
int GetCoverModeRow(LONG nValue);
int GetOhpModeRow(LONG nValue);
// Frees the sheet's ten per-page lists (each list's rows with it) and forgets them.
void FreeSheetPerPageLists(PageContext ctx);
