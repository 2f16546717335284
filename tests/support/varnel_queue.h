// A queue of the driver's own three files (VARNEL_G, VARNEL_C, VARNEL_D) for a test; the printer
// name, driver name and folder, port and help file are the caller's.
#pragma once
#include "plat/spooler.h"

namespace testsupport {

// helpFile may be null. The spooler's answer is returned as it is.
inline BOOL InstallVarnelQueue(LPCWSTR name, LPCWSTR driverName, LPCWSTR driverDir, LPCWSTR port,
                               LPCWSTR helpFile = nullptr)
{
    PLAT_PRINTER_SETUP s{};
    s.cbSize = sizeof s;
    s.pPrinterName = name;
    s.pDriverName = driverName;
    s.pDriverDir = driverDir;
    s.pDriverFile = u"VARNEL_G.DLL";
    s.pConfigFile = u"VARNEL_C.DLL";
    s.pDataFile = u"VARNEL_D.WRX";
    s.pHelpFile = helpFile;
    s.pPortName = port;
    return PlatInstallPrinter(&s);
}

}  // namespace testsupport
