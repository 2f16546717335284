// A window's picture written to a file a user named, through drvhost's one writer of such files.
#pragma once
#include "plat/window.h"

#include <string>

namespace drvhost {

// The window (frame and children) as a PNG at `path`; false with `err` ("PATH: why") when the path takes no
// file or the picture cannot be made.
bool save_window_picture(HWND window, const std::string& path, std::string* err);

}  // namespace drvhost
