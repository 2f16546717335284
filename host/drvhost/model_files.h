// The queue's model files checked before the driver reads them, so that damage is named by file
// and in the dumper's words instead of surfacing as a failed PDEV or an empty answer.
#pragma once
#include <string>

namespace drvhost {

// False with `err` naming each damaged or unreadable data file of the printer's driver.
bool check_model_files(const std::string& printer, std::string* err);

}  // namespace drvhost
