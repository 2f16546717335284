// The settings a job asks for that the renderer can only apply by keeping the job's pages and replaying
// them at its end. Until it keeps pages the job prints its pages as they come, and drvhost print says
// which of these settings it went without. This file goes when the renderer keeps pages.
#pragma once
#include "plat/types.h"

#include <string>
#include <vector>

namespace drvhost {

// Names of the settings in `devmode` (public part and driver part) that need the kept pages, in a fixed
// order; none for a DEVMODE without the driver's part.
std::vector<std::string> settings_needing_page_store(const std::vector<BYTE>& devmode);
// One line on stderr per such setting.
void report_settings_not_applied(const std::vector<BYTE>& devmode);

}  // namespace drvhost
