// The system's words for an error code, as drvhost's messages give them.
#pragma once
#include "plat/types.h"

#include <string>

namespace drvhost {

// "The printer name is invalid. (error 1801)"; a "%1" in the text becomes `name`.
std::string error_text(DWORD code, const std::string& name = "");

}  // namespace drvhost
