// The explorer-style file dialog, between the common dialog entry points and the script.
#pragma once
#include <string>

#include "plat/commdlg.h"
#include "user/user_internal.h"

namespace user {

// 1 a file was chosen (its full path in *chosen), 0 cancelled, -1 the dialog could not be made.
int explorer_dialog(LPOPENFILENAMEW ofn, bool save, std::u16string* chosen);
// A script's file answer for dlg when it is an open explorer dialog: selects the path (OK is the next step's,
// or the Enter of a dialog no step closes), or cancels. false for any other dialog.
bool explorer_script_answer(HWND dlg, const CommonAnswer& a);

}  // namespace user
