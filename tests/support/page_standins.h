// A driver folder for a test whose VARNEL_U is the stand-in with the property-sheet pages (built into
// pagestub/): VARNEL_C and the data files copied, the other libraries linked from the built driver.
#pragma once
#include <string>

#include "support/fresh_state.h"

namespace testsupport {

// True when the folder `dir` was made; *out holds the shell's words otherwise.
inline bool MakePageStandInDriver(const std::string& dir, std::string* out) {
    const std::string drv = VARNEL_DRIVER_DIR, bin = VARNEL_BIN_DIR;
    return run_command("mkdir -p '" + dir + "' && cp '" + drv + "/VARNEL_C.DLL' '" + drv + "'/*.WRX '" + dir +
                           "' && for f in G X F J R S D; do ln -s '" + drv + "'/VARNEL_$f.DLL '" + dir +
                           "/'; done && cp '" + bin + "/../pagestub/VARNEL_U.DLL' '" + dir + "/'",
                       out) == 0;
}

}  // namespace testsupport
