// The device-namespace prefix as the file functions recognise it.
#include "common/device_names.h"

namespace {

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

}  // namespace

BOOL IsDeviceNamespaceName(LPCWSTR pszName) {
    // Each test stops at the terminator, so a short name is never read past its end.
    return pszName && IsSeparator(pszName[0]) && IsSeparator(pszName[1]) && pszName[2] == u'.' &&
                   IsSeparator(pszName[3])
               ? TRUE
               : FALSE;
}
