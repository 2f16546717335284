// The summary of drawing calls a driver refused during a print.
#include "print_refusals.h"

#include <cstdio>

namespace drvhost {

// Joins the refused calls into one comma-separated line on stderr, worded for one or several (1
// page, 2 pages), and returns the same failing code whatever the counts, so a caller can return
// the result directly.
int report_refused(const std::string& printer, const std::string& document, DWORD job, size_t pages,
                   const std::vector<std::string>& refused) {
    std::string which;
    for (const std::string& r : refused) which += (which.empty() ? "" : ", ") + r;
    std::fprintf(stderr, "drvhost print: job %u: %zu page%s of '%s' sent to '%s' without %zu drawing call%s the driver refused: %s\n",
                 job, pages, pages == 1 ? "" : "s", document.c_str(), printer.c_str(), refused.size(),
                 refused.size() == 1 ? "" : "s", which.c_str());
    return 1;
}

}  // namespace drvhost
