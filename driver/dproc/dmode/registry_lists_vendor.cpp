// The vendor word of the per-user keys from the device description: the first "VendorName" pair of
// section "RegistryKeySetting".
#include "common/wrx_vendor_name.h"
#include "dproc/dmode/registry_lists.h"
#include "plat/win.h"

namespace {

// 1 taken, -1 not convertible, 0 not seen.
bool take_first(const char* text, void* ctx) {
    int* state = static_cast<int*>(ctx);
    WCHAR wide[USER_KEY_VENDOR_CCH] = {};
    if (text[0] && MultiByteToWideChar(CP_ACP, 0, text, -1, wide, USER_KEY_VENDOR_CCH) <= 0) {
        *state = -1;
        return false;
    }
    SetUserKeyVendorWord(wide);
    *state = 1;
    return false;
}

}  // namespace

BOOL LoadUserKeyVendorWord(WrxFile* pFile) {
    int state = 0;
    VisitWrxVendorNames(pFile, take_first, &state);
    return state == 1;
}
