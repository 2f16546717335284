// The tool windows of the My Tab page.
#include "dproc/pages/mytab/mytab_tips.h"

#include "dproc/rules/constraint/hint_panel.h"

namespace {

// Kept apart from the pages' tip table: My Tab shares its page id with the Basics page, whose tip
// window the table holds under that id.
HWND g_hSummaryTip;

}  // namespace

void CreateMyTabStopIconTips(HWND hWnd)
{
    // The owning pages make none for the clones: they run for the child and leave it to My Tab.
    if (hWnd) CreateStopIconToolWnds(hWnd);
}

void CreateMyTabPageTips(HWND hPage)
{
    if (!hPage) return;
    CreateMyTabStopIconTips(hPage);
    g_hSummaryTip = CreateToolTipWnd(hPage);
}

HWND GetMyTabSummaryTipWnd() { return IsWindow(g_hSummaryTip) ? g_hSummaryTip : nullptr; }
