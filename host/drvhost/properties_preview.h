// drvhost properties --preview: one picture of the preview panel for a queue's settings, drawn as a
// document page draws it, saved as a PNG and, when asked, with the drawing calls it made.
#pragma once
#include <string>

#include "plat/win.h"

struct DriverDMode;

namespace drvhost {

// view: paper, printer, quality, summary or watermark. Exit code as the commands return it.
int run_properties_preview(HANDLE hPrinter, const std::string& printer, const std::string& view, const DriverDMode& dm,
                           const std::string& picture, bool record);

}  // namespace drvhost
