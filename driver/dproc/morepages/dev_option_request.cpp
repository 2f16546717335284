// The request rows, named from the model's device-option list and input trays.
#include <cstring>

#include "common/cipher_wipe.h"
#include "dproc/devacquire/device_acquire.h"
#include "dproc/devmodel/device_options.h"
#include "dproc/devmodel/ui_device_model.h"
#include "dproc/morepages/dev_option_request.h"
#include "plat/win.h"

namespace {

// A null table counts as 0, and the cap ends the count even if no empty key has been met.
DWORD count_options()
{
    DWORD n = 0;
    for (const DeviceOptionDef* p = g_pDeviceOptionDef; p && p->key[0] && n < DEVDMODE_DEVICE_OPTIONS; ++p)
        ++n;
    return n;
}

// Entries vary in size, so each step advances by the entry's own cb. An empty key or a cb below
// the structure size ends the walk, which also keeps a cb of 0 from looping forever. The automatic
// source is passed over.
template <class F>
void for_each_tray(F f)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->pInTray)
        return;
    for (const OptionItem* it = m->pInTray; it->key[0] && it->cb >= sizeof(OptionItem);
         it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb))
        if (it->value != DMBIN_AUTO_SOURCE)
            f(it);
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
    // The wipe comes last because the structure holds the pointers freed above.
    CipherWipe(pReq, sizeof *pReq);
}

BOOL BuildDevOptionRequest(DevOptionRequest* pReq)
{
    if (!pReq)
        return FALSE;
    // Old contents are overwritten, not freed, so a request that was built before must go through
    // FreeDevOptionRequest first.
    std::memset(pReq, 0, sizeof *pReq);
    const DWORD cOptions = count_options();
    DWORD cTrays = 0;
    for_each_tray([&](const OptionItem*) { ++cTrays; });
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
            // The option array is already attached to the request, so this call releases it too.
            FreeDevOptionRequest(pReq);
            return FALSE;
        }
        DWORD i = 0;
        // The same walk that counted the trays fills them, so i stays within cTrays.
        for_each_tray([&](const OptionItem* it) { lstrcpynA(pReq->pTrays[i++].szTray, it->key, 32); });
        pReq->cTrays = cTrays;
    }
    return TRUE;
}
