// The queue's model files checked before the driver reads them, so that damage is named by file
// and in the dumper's words instead of surfacing as a failed PDEV or an empty answer.
#pragma once
#include <string>
#include <vector>

namespace drvhost {

struct DamagedFile {
    std::string path;
    std::string says;     // what is wrong, in the dumper's words
    bool rules = false;   // the model's constraint rules, which the driver then runs without
};

// Each damaged or unreadable data file of the printer's driver; empty when there is none (or no such printer).
std::vector<DamagedFile> damaged_model_files(const std::string& printer);

// False with `err` naming each damaged or unreadable data file of the printer's driver.
bool check_model_files(const std::string& printer, std::string* err);

}  // namespace drvhost
