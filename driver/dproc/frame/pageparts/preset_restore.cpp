/*
 * Follows the sheet's work area to its preset list and the selected preset, and answers FALSE when
 * a link is missing.
 */
#include "dproc/frame/pageparts/preset_restore.h"

#include "dproc/stores/presets/preset_store.h"

BOOL SelectedPresetRestoresPaper(PageContext ctx)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    const auto* pList = w ? static_cast<const EasySetList*>(w->pEasySetList) : nullptr;
    if (!pList || !pList->pCurrent)
        return FALSE;
    return pList->pCurrent->header.restore[PRESET_RESTORE_PAPER] ? TRUE : FALSE;
}
