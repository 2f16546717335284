// What drvhost print says when the driver refused drawing calls: the job went out without them,
// so the print is not reported as whole.
#pragma once
#include "plat/types.h"

#include <string>
#include <vector>

namespace drvhost {

// Names how many calls were refused and which, and returns the command's exit code (1).
int report_refused(const std::string& printer, const std::string& document, DWORD job, size_t pages,
                   const std::vector<std::string>& refused);

}  // namespace drvhost
