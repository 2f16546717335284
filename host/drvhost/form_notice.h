// The settings a job asks for that need the renderer's overlay forms: making a form file from the job,
// or printing a stored form under each page. Until the renderer writes and reads form files, drvhost
// print says which of these settings it went without and what became of the pages. This file goes when
// the renderer handles forms.
#pragma once
#include "plat/types.h"

#include <string>
#include <vector>

namespace drvhost {

struct SettingNotApplied {
    std::string name;     // "form creation"
    std::string result;   // what became of the pages
};

// The settings in `devmode` (public part and driver part) that need forms, in a fixed order; none for a
// DEVMODE without the driver's part.
std::vector<SettingNotApplied> settings_needing_forms(const std::vector<BYTE>& devmode);
// One line on stderr per such setting.
void report_settings_not_applied(const std::vector<BYTE>& devmode);

}  // namespace drvhost
