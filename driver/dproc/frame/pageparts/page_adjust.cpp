/*
 * Brings the binding position in line through the process paper catalog, and does nothing without
 * a context, working block or device model.
 */
#include "dproc/frame/pageparts/page_adjust.h"

#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"

LONG AdjustPageBindingPosition(PageContext ctx)
{
    OEMDEV* pDoc = ctx ? GetSheetDocDMode(ctx) : nullptr;
    if (!pDoc || !pUiDeviceModel || !pUiDeviceModel->bBindingEdge4Bind)
        return 0;
    return dmode::AdjustBindingPosition(dmode::ProcessPaperCatalog(), pDoc);
}

LONG ResetUnsupportedNup(PageContext) { return 0; }
LONG ResetUnsupportedDuplex(PageContext) { return 0; }
