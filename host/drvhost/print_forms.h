// Overlay forms made by drvhost print as the printer-interface library makes them when a document starts:
// the form file with its header, listed in the user's forms of the printer, handed open to the renderer.
#pragma once
#include <string>
#include <vector>

#include "plat/win.h"

namespace drvhost {

struct NewForm {
    HANDLE file = INVALID_HANDLE_VALUE;   // the form's new contents, behind the header
    std::string path;                     // the form file, as the list keeps it
    int number = 0;                       // "Form<number>"; the settings' list position is number - 1
};

// The path as the form list keeps it (absolute); false with *err when the list cannot hold it.
bool form_file_path(const std::string& path, std::string* full, std::string* err);

// Begins the new contents of `path` with a version-2 header filled from the job's DEVMODE; the file itself is replaced only when the renderer
// has written the whole form at the end of a job that records one. False with *err when the file cannot take a
// form.
bool make_form_file(const std::string& path, const std::vector<BYTE>& devmode, NewForm* form, std::string* err);

// After the job: lists the form it made in the first free "Form%d" value of the printer's per-user key (or the
// one that holds its path). False with *err when the job made no form or the list cannot take it.
bool list_made_form(const std::string& printer, NewForm* form, std::string* err);

}  // namespace drvhost
