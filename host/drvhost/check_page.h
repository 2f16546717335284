// drvhost check --page: one change on a headless settings page made from that page's bound
// controls, checked as the page would check it.
#pragma once
#include <string>

#include "dproc/dmode/devdmode.h"
#include "dproc/dmode/driver_dmode.h"

namespace drvhost {

struct PageCheckRequest {
    LONG pageId = 0;
    std::string feature;
    std::string option;
    int answer = 0;          // IDYES or IDNO for the question box; 0 leaves it to its default button
    HANDLE printer = nullptr;
    std::u16string printerName;
    DriverDMode* dm = nullptr;
    DevDMode* dev = nullptr;
    const BYTE* fixSetting = nullptr;   // 452 bytes
};

// Prints the result, the boxes, the changed settings, disabled controls, the hint and the icons;
// returns 0 when the change stands, 1 when it was refused, 2 for a bad page or change.
int RunPageCheck(const PageCheckRequest& req);

}  // namespace drvhost
