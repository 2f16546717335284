// What the page utilities ask of the preset selected in a sheet.
#pragma once
#include "dproc/model/sheet/page_context.h"

// 1 when the sheet's selected preset restores the document's paper size and orientation (the first of
// its restore flags); 0 when it does not or when no preset is selected.
BOOL SelectedPresetRestoresPaper(PageContext ctx);
