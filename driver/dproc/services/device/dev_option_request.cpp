// The request rows, named from the model's device-option list and input trays.
#include <cstring>

#include "common/cipher_wipe.h"
#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_option_request.h"
#include "plat/win.h"

namespace {

// Turns the current model's option and tray tables into the rows of a device request, and frees
// them again. BuildDevOptionRequest counts first, allocates zeroed rows, then lets
// CollectRequestTrays write the tray keys. Counting and filling use the same tray walk, so request
// row i and tray record i of the device block name the same tray. Freeing also clears the request,
// so it can be freed twice.
DWORD count_options()
{
    DWORD n = 0;
    for (const DeviceOptionDef* p = g_pDeviceOptionDef; p && p->key[0] && n < DEVDMODE_DEVICE_OPTIONS; ++p)
        ++n;
    return n;
}

// The trays asked for: the model's input trays in order but the automatic one (the first row of the
// tray table, which the data file may renumber), as many as the device block has entries for.
template <class F>
void for_each_tray(F f)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->pInTray)
        return;
    // An empty first key means the table has no rows, so the standard automatic code is compared
    // instead.
    const LONG autoTray = InTrayTable[0].key[0] ? InTrayTable[0].nTrayCode : DMBIN_AUTO_SOURCE;
    DWORD n = 0;
    // Records vary in length, so each step advances by the record's own cb. An empty key ends the
    // list, and so does a cb below the struct size, which also keeps a zero cb from looping
    // forever.
    for (const OptionItem* it = m->pInTray; it->key[0] && it->cb >= sizeof(OptionItem) && n < DEVDMODE_TRAYS;
         it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb))
        if (it->value != autoTray) {
            // n counts accepted trays, not table positions: with the automatic tray first, the
            // second record is passed as 0.
            f(n, it);
            ++n;
        }
}

}  // namespace

void FreeDevOptionRequest(DevOptionRequest* pReq)
{
    if (!pReq)
        return;
    if (pReq->pOptions)
        HeapFree(GetProcessHeap(), 0, pReq->pOptions);
    if (pReq->pTrays)
        HeapFree(GetProcessHeap(), 0, pReq->pTrays);
    CipherWipe(pReq, sizeof *pReq);
}

void CollectRequestTrays(DevOptionRequest* pReq, DevOption* pDevOption)
{
    if (!pReq)
        return;
    for_each_tray([&](DWORD i, const OptionItem* it) {
        if (pDevOption) {
            TraySetting& t = pDevOption->TraySetting[i];
            std::memset(t.szTrayKey, 0, sizeof t.szTrayKey);
            lstrcpynA(t.szTrayKey, it->key, 32);
            const LONG v = it->value;
            std::memcpy(&t.nTrayValue, &v, sizeof v);
        }
        // The bound keeps the copy inside the allocation if the walk now yields more trays than
        // were counted.
        if (pReq->pTrays && i < pReq->cTrays)
            lstrcpynA(pReq->pTrays[i].szTray, it->key, 32);
    });
}

BOOL BuildDevOptionRequest(DevOptionRequest* pReq, DevOption* pDevOption)
{
    if (!pReq)
        return FALSE;
    std::memset(pReq, 0, sizeof *pReq);
    const DWORD cOptions = count_options();
    DWORD cTrays = 0;
    for_each_tray([&](DWORD, const OptionItem*) { ++cTrays; });
    if (cOptions) {
        pReq->pOptions = static_cast<OptionAnswer*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cOptions * sizeof(OptionAnswer)));
        if (!pReq->pOptions)
            return FALSE;
        for (DWORD i = 0; i < cOptions; ++i)
            lstrcpynA(pReq->pOptions[i].szOption, g_pDeviceOptionDef[i].key, 32);
        pReq->cOptions = cOptions;
    }
    if (cTrays) {
        pReq->pTrays = static_cast<TrayAnswer*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, cTrays * sizeof(TrayAnswer)));
        if (!pReq->pTrays) {
            // The option rows may already be allocated here; freeing them and clearing the request
            // leaves the caller with nothing to release.
            FreeDevOptionRequest(pReq);
            return FALSE;
        }
        pReq->cTrays = cTrays;
    }
    CollectRequestTrays(pReq, pDevOption);
    return TRUE;
}
