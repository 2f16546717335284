// The notice of drvhost print for settings that need the renderer's overlay forms.
#include "form_notice.h"

#include "dproc/dmode/driver_dmode.h"

#include <cstdio>
#include <cstring>

namespace drvhost {

std::vector<SettingNotApplied> settings_needing_forms(const std::vector<BYTE>& devmode) {
    std::vector<SettingNotApplied> names;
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
    // A form-creation job keeps its first page for the form file and prints nothing.
    if (formCreation) names.push_back({"form creation", "no form file was written and no page was printed"});
    if (overlay) names.push_back({"overlay printing", "the pages were printed without the form"});
    return names;
}

void report_settings_not_applied(const std::vector<BYTE>& devmode) {
    for (const SettingNotApplied& s : settings_needing_forms(devmode))
        std::fprintf(stderr, "drvhost print: %s not applied: %s\n", s.name.c_str(), s.result.c_str());
}

}  // namespace drvhost
