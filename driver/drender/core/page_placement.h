// The page's origin and scale on the sheet, sent at the start of every page; the zoom in millionths for a
// percentage of the page against the zoom base.
#pragma once
#include "drender/core/pdev.h"

void SendPagePlacement(XlPDEV* pdev);
LONG XlZoomScale(LONG percent, LONG zoomBase);
