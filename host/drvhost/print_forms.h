// Overlay forms made by drvhost print as the printer-interface library makes them when a document starts:
// the form file with its header, listed in the user's forms of the printer, handed open to the renderer.
#pragma once
#include <string>

#include "plat/win.h"

namespace drvhost {

struct NewForm {
    HANDLE file = INVALID_HANDLE_VALUE;   // open for writing, behind the header
    int number = 0;                       // "Form<number>"; the settings' list position is number - 1
};

// The path as the form list keeps it (absolute); false with *err when the list cannot hold it.
bool form_file_path(const std::string& path, std::string* full, std::string* err);

// Creates (or empties) `path` with a version-2 header and lists it in the first free "Form%d" value of the
// printer's per-user key. False with *err when the file or the list cannot be written.
bool make_form_file(const std::string& printer, const std::string& path, NewForm* form, std::string* err);

}  // namespace drvhost
