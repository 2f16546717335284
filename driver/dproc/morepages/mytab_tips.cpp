// The tool windows of the My Tab page.
#include "dproc/morepages/mytab_tips.h"

#include "dproc/constraint/hint_panel.h"
#include "dproc/morepages/mytab_page.h"
#include "dproc/pages/doc_page_frame.h"

void CreateMyTabStopIconTips(HWND hWnd)
{
    // The owning pages make none for the clones: they run for the child and leave it to My Tab.
    if (hWnd) CreateStopIconToolWnds(hWnd);
}

void CreateMyTabPageTips(HWND hPage)
{
    if (!hPage) return;
    CreateMyTabStopIconTips(hPage);
    SetDocPageTipWnd(MYTAB_PAGE_ID, CreateToolTipWnd(hPage));
}
