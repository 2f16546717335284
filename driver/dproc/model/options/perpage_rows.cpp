// AllocPerPageListRows: row buffers and rule arrays of the per-page lists, and their release.
#include <cstring>

#include "common/ui_device_model.h"
#include "common/perpage_rows.h"
#include "plat/win.h"

PerPageRowStore g_PerPageRows;

DWORD PerPageRowLimit()
{
    if (!pUiDeviceModel || pUiDeviceModel->nPPS_LVEditLines <= 0)
        return 0;
    return pUiDeviceModel->nPPS_LVEditLines < PERPAGE_SLOTS ? DWORD(pUiDeviceModel->nPPS_LVEditLines) : PERPAGE_SLOTS;
}

void AllocPerPageListRows(LONG nRules)
{
    FreePerPageListRows();
    const SIZE_T cbRules = SIZE_T(nRules > 0 ? nRules : 0) * sizeof(LONG);
    for (int l = 0; l < PERPAGE_LISTS; ++l)
        for (DWORD s = 0; s < PerPageRowLimit(); ++s) {   // the limit is asked again for every slot
            PerPageRowSlot& slot = g_PerPageRows.aSlot[l][s];
            slot.hRow = GlobalAlloc(GHND, PERPAGE_ROW_BYTES);
            slot.pRules = cbRules ? static_cast<LONG*>(GlobalAlloc(GPTR, cbRules)) : nullptr;
            slot.dwState = 0;
            slot.cCount = 0;
            if (s + 1 > g_PerPageRows.cSlots)
                g_PerPageRows.cSlots = s + 1;
        }
}

void FreePerPageListRows()
{
    // Every slot that holds something is freed, whatever the model says by now.
    for (auto& list : g_PerPageRows.aSlot)
        for (PerPageRowSlot& slot : list) {
            if (slot.hRow) GlobalFree(slot.hRow);
            if (slot.pRules) GlobalFree(slot.pRules);
            slot = PerPageRowSlot{};
        }
    g_PerPageRows.cSlots = 0;
}
