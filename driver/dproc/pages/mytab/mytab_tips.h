// The tool windows of the My Tab page: the stop-icon tips of the constraint icons and the tip window
// of the settings summary icons.
#pragma once
#include "plat/win.h"

// The stop-icon tool windows of the icons on hWnd (the page, or the child once its clones exist).
void CreateMyTabStopIconTips(HWND hWnd);
// The page's own tool windows: its stop icons and the summary tip window.
void CreateMyTabPageTips(HWND hPage);
// The summary tip window of the last My Tab page made, or null.
HWND GetMyTabSummaryTipWnd();
