// The notice of drvhost print for settings that need the renderer to keep the job's pages.
#include "page_store_notice.h"

#include "dproc/dmode/driver_dmode.h"

#include <cstdio>
#include <cstring>

namespace drvhost {

std::vector<std::string> settings_needing_page_store(const std::vector<BYTE>& devmode) {
    std::vector<std::string> names;
    if (devmode.size() < sizeof(DriverDMode)) return names;
    DEVMODEW pub;
    std::memcpy(&pub, devmode.data(), sizeof pub);
    if (pub.dmSize != sizeof(DEVMODEW) || pub.dmDriverExtra != DRIVER_DMODE_EXTRA) return names;
    // Read from a copy: the caller's bytes carry no alignment promise.
    std::vector<BYTE> copy(devmode.begin(), devmode.begin() + sizeof(DriverDMode));
    const OEMDEV& oem = reinterpret_cast<const DriverDMode*>(copy.data())->oem;
    // The settings dialogs of either overlay kind set only their own fields, so both are read.
    const bool formCreation = oem.bCreateForm || oem.nOverlay_Switch_op == 1 || oem.nOverlay_Switch_op == 4;
    const bool overlay = !formCreation && (oem.bOverlay || oem.nOverlay_Switch_op == 2) && oem.nFormListPos != -1;
    if (oem.nDuplex == 3 || oem.nDuplex == 4) names.push_back("booklet made by the driver");
    if (oem.bNup && oem.nNup >= 7 && oem.nNup <= 9) names.push_back("poster");
    if (oem.bStopBlankPaper) names.push_back("blank-page removal");
    if (formCreation) names.push_back("form creation");
    if (overlay) names.push_back("overlay printing");
    return names;
}

void report_settings_not_applied(const std::vector<BYTE>& devmode) {
    for (const std::string& name : settings_needing_page_store(devmode))
        std::fprintf(stderr, "drvhost print: %s not applied: the pages were printed as they came\n", name.c_str());
}

}  // namespace drvhost
