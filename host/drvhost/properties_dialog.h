// drvhost properties --dialog: one dialog of the pages opened on a sheet of the queue, as its page opens it.
#pragma once
#include <functional>
#include <string>

struct DriverDMode;

namespace drvhost {

// request: "list", or NAME[:ARG]. On the printer's own sheet (printerSheet) OK stores the device block, and
// its changed switches are printed by name. prepare, when given, changes the user's DEVMODE before the
// dialog opens; false from it ends the command with 2. Exit code as the commands return it.
int run_properties_dialog(const std::string& printer, const std::string& request, const std::string& script,
                          const std::string& picture, bool printerSheet = false,
                          const std::function<bool(DriverDMode&)>& prepare = {});

// One page of the printing preferences sheet, opened as the printer folder opens the sheet, with the page
// NAME ("list" names them) chosen before the script's steps play in it; OK stores the user's DEVMODE and
// the private settings it changed are printed by name. Exit code as the commands return it.
// On the printer's own sheet (printerSheet) the pages are its Configure and Settings pages; OK stores the
// device block and its changed switches are printed by name, with the registry and printer data changes.
int run_properties_page(const std::string& printer, const std::string& page, const std::string& script,
                        const std::string& picture, bool printerSheet = false);

// The printing preferences sheet with one page that the driver exports but adds to no sheet (Initialize
// or Version) added after its pages, as a host application adds it, and chosen before the script plays.
int run_properties_add_page(const std::string& printer, const std::string& page, const std::string& script,
                            const std::string& picture);

}  // namespace drvhost
