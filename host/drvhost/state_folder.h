// Where drvhost's state lives, and what keeps it from being written, for messages that name it.
#pragma once
#include <string>

namespace drvhost {

// The platform's state folder: PLAT_STATE_DIR, or the user's own under ~/.local/state.
std::string state_folder();

// Why the state folder cannot take a write ("the state folder /x is read-only"), or "" when nothing
// visible stands in the way.
std::string state_folder_problem();

}  // namespace drvhost
