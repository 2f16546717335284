// The user's printer key, "Software\<vendor>\<driver>\<printer>", as every library that keeps per-user
// values of a printer reaches it; each library sets its own vendor word from its device description.
#pragma once
#include <string>

#include "common/user_keys.h"

#define USER_KEY_VENDOR_CCH 128      // vendor word (127 characters, as the model's reader cuts it) and its terminator

// The vendor word that roots every per-user key; "Halvane" until the attach step hands over the
// model's RegistryKeySetting VendorName. An empty or null word puts the default back; a longer one
// is cut to 127 characters.
void SetUserKeyVendorWord(LPCWSTR pszVendor);
LPCWSTR GetUserKeyVendorWord();

// "Software\<vendor>\<driver>\<printer part>" of an open printer, the printer part without its leading
// backslashes; false when a name is missing or the part does not fit a key name.
BOOL BuildUserPrinterKeyPath(HANDLE hPrinter, std::u16string* pPath);
BOOL OpenUserPrinterKey(HANDLE hPrinter, HKEY* phKey);
