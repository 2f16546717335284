// A dialog's layout as a reader meets it: each visible control's text whole inside the control, no
// control over another unless one frames the other, every control inside the dialog, each label beside
// or above the field it names, and each drop list wide enough for its longest choice.
#pragma once
#include "plat/win.h"

#include <string>
#include <vector>

namespace testsupport {

// The font a dialog's controls draw with when they have no font of their own: the template's face at
// its point size on the 96-dpi screen.
LOGFONTW dialog_logfont(const char16_t* face, int points);

// One line per fault, each naming the control by id and by its text, with the numbers in pixels;
// empty when the dialog reads well. Drop lists are opened and closed again to see how wide the
// dialog makes them, as a user's click would.
std::vector<std::string> check_layout(HWND dlg, const LOGFONTW& font);

// The template's face and point size, read from its resource; false when there is no such template.
bool template_font(HMODULE module, int id, std::u16string* face, int* points);

}  // namespace testsupport
