// The vendor word of the per-user keys from the device description, read as the renderer and the
// document events read it, so that all three reach the same keys.
#include "common/wrx_vendor_name.h"
#include "common/registry_lists.h"
#include "plat/win.h"

BOOL LoadUserKeyVendorWord(WrxFile* pFile) {
    WCHAR word[kWrxVendorWordChars + 1] = {};
    if (!ReadWrxVendorWord(pFile, word)) return FALSE;
    SetUserKeyVendorWord(word);
    return TRUE;
}
