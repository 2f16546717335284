// drvhost check --page: one change on a headless settings page made from that page's bound
// controls, checked as the page would check it.
#pragma once
#include <string>

#include "common/devdmode.h"
#include "common/driver_dmode.h"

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
    std::u16string driverName;          // the queue's driver, whose per-user key holds the per-page lists
    std::u16string driverDir;           // the folder of the driver's libraries, ending in a separator
};

// Prints the result, the boxes, the changed settings, disabled controls, the hint and the icons;
// returns 0 when the change stands, 1 when it was refused, 2 for a bad page or change.
// Without a feature only the page's initial check runs: the icons it shows and their tooltips.
int RunPageCheck(const PageCheckRequest& req);

// The user's stored per-page lists checked entry by entry against the settings; prints every
// conflicting entry with its messages and what the rules change in it; 1 when one conflicts.
int RunPerPageCheck(const PageCheckRequest& req);

}  // namespace drvhost
