// The export that gives a newly installed printer its own key material for stored passwords.
#include "common/cipher_setting.h"
#include "plat/error.h"

// VARNEL_C calls this once when the printer is installed. Failures are not reported to the
// caller, which has no way to act on them: the printer's passwords are then keyed with the
// fallback key text until the key material is written.
PLAT_EXPORT void SetUIAesKeyInfo(HANDLE hPrinter) {
    const DWORD err = MakePrinterKeyMaterial(hPrinter);
    SetLastError(err);
}
