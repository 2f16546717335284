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
// dialog makes them, as a user's click would. Besides the room of each text: list box rows, list view
// cells and tab labels cut, a drop list that holds items and shows none chosen, and (with shownTexts, when
// the dialog has put in the texts a user reads) a text that is still a resource key, such as
// "CPE_String": a template's own texts may be such keys, which its procedure replaces.
std::vector<std::string> check_layout(HWND dlg, const LOGFONTW& font, bool shownTexts = true);

// A fault the check finds today whose fix is made elsewhere: the place (as the test names it: "page 207",
// a dialog's procedure, which names it with any argument and inner dialog), the control's id (0 for the
// caption, -1 for any control of the place), a word of the fault ("cut", "none chosen", "raw id",
// "overlap", "outside", "label") and who fixes it.
struct KnownFault {
    const char* where;
    int id;
    const char* kind;
    const char* owner;
};

// The found faults (one a line, each "WHERE: control ID ..." or "WHERE: caption: ...") that no known fault
// names, then each known fault that was not found, one line each; empty when they agree.
std::string unexpected_faults(const std::string& found, const std::vector<KnownFault>& known);

// The template's face and point size, read from its resource; false when there is no such template.
bool template_font(HMODULE module, int id, std::u16string* face, int* points);

}  // namespace testsupport
