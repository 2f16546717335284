// Kept apart from the lists' store, which compiles on its own: the name check reads the device model.
#include "dproc/stores/forms/form_lists.h"

#include <cstring>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/model/devicemodel/edit_item_rules.h"

BOOL IsValidDevFormName(LPCSTR pszName)
{
    if (!pszName || !*pszName || std::strchr(pszName, ','))
        return FALSE;
    if (pUiDeviceModel && pUiDeviceModel->nPrinterOverlay_FileName == 2) {
        const int cb = int(std::strlen(pszName));
        std::vector<WCHAR> w(size_t(cb) + 1);
        const int n = MultiByteToWideChar(CP_ACP, 0, pszName, cb, w.data(), cb + 1);
        w[size_t(n > 0 ? n : 0)] = 0;
        return IsValid83FileName(w.data());
    }
    return TRUE;
}
