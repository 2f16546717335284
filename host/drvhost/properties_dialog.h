// drvhost properties --dialog: one dialog of the pages opened on a sheet of the queue, as its page opens it.
#pragma once
#include <string>

namespace drvhost {

// request: "list", or NAME[:ARG]. On the printer's own sheet (printerSheet) OK stores the device block, and
// its changed switches are printed by name. Exit code as the commands return it.
int run_properties_dialog(const std::string& printer, const std::string& request, const std::string& script,
                          const std::string& picture, bool printerSheet = false);

}  // namespace drvhost
