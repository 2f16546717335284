// The adjustment steps that work on a page's sheet rather than on a bare private block.
#pragma once
#include "dproc/model/sheet/page_context.h"

// The binding position put back in line with the sheet orientation, on models that bind on four
// edges; 0 on other models. 1 when it changed.
LONG AdjustPageBindingPosition(PageContext ctx);
// These act only on contexts that a plug-in host owns, which this package never makes: always 0.
LONG ResetUnsupportedNup(PageContext ctx);
LONG ResetUnsupportedDuplex(PageContext ctx);
