// Which controls of the document pages the model offers at all.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/types.h"

// 1 when the current model offers the control. The context (may be null) tells whether the page runs
// in one of this package's property sheets and gives the document's paper source.
BOOL IsMyTabItemAvailable(PageContext ctx, int nCtrlId);
