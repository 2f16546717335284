// A printer-interface library that offers only the settings reset: the public DEVMODE's header, the
// printer handle, and the private and device blocks rebuilt by the settings library of the built driver.
// Every call adds one to the environment value VARNEL_C_STUB_RESETS, so a test can tell it ran.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/dmode/driver_dmode.h"
#include "plat/win.h"

namespace {
constexpr size_t kDevBlockAt = DRIVER_DMODE_WORK_DEVDMODE;
}

extern "C" PLAT_EXPORT BOOL _UdcResetSelfDMode(BYTE* st, HANDLE printer, const WCHAR* printerName) {
    const char* seen = std::getenv("VARNEL_C_STUB_RESETS");
    const std::string count = std::to_string((seen ? std::atoi(seen) : 0) + 1);
    setenv("VARNEL_C_STUB_RESETS", count.c_str(), 1);
    if (!st) return FALSE;
    auto* dm = reinterpret_cast<DriverDMode*>(st);
    std::memset(&dm->dm, 0, sizeof dm->dm);
    dm->dm.dmSpecVersion = 0x401;
    dm->dm.dmDriverVersion = DRIVER_DMODE_VERSION;
    dm->dm.dmSize = sizeof(DEVMODEW);
    dm->dm.dmDriverExtra = WORD(DRIVER_DMODE_EXTRA);
    dm->dm.dmFields = DRIVER_DMODE_FIELDS;
    std::memcpy(&dm->oem.hPrinter, &printer, sizeof printer);
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_U.DLL";
    const std::u16string wide(path.begin(), path.end());
    HMODULE ui = LoadLibraryW(wide.c_str());
    if (!ui) return FALSE;
    using DocFn = LONG (*)(DEVMODEW*, OEMDEV*, LONG_PTR, const WCHAR*);
    using DevFn = LONG (*)(void*);
    auto doc = reinterpret_cast<DocFn>(GetProcAddress(ui, "Prc_ResetDocDMode"));
    auto dev = reinterpret_cast<DevFn>(GetProcAddress(ui, "Prc_ResetDevDMode"));
    BOOL ok = FALSE;
    if (doc && doc(&dm->dm, &dm->oem, 0, printerName)) {
        ok = TRUE;
        if (dev) dev(st + kDevBlockAt);
    }
    FreeLibrary(ui);
    return ok;
}
