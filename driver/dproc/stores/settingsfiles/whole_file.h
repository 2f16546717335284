// Whether a settings text read from a file is as whole as an export leaves it. A save that was stopped
// leaves a file cut at any line, or its new text followed by the tail of the file it replaced; read as it
// stands, either would be taken with its settings half missing or doubled.
#pragma once
#include <string>

#include "dproc/stores/settingsfiles/setting_doc.h"

namespace settingsfile {

enum class FileForm {
    Settings,   // a settings file of the settings tool's export
    Preset,     // a preset file (RZP) of Export Preset
};

struct FileCut {
    DWORD line;        // the line of the file (from 1) where it is cut off or where what does not belong stands
    std::string why;   // what is wrong there, for the user
};

// False when the text is whole: it holds every section an export of its form always writes (the list sections
// and DriverInfo apart: a missing list leaves its store, and a missing DriverInfo is the header check's to
// answer), it ends with the last key of the section an export writes last (a preset's settings written by
// hand, as the model's own preset files are, have none), and no section or key stands twice. True with *pCut
// otherwise.
bool FindFileCut(const SettingDoc* doc, FileForm form, FileCut* pCut);

// "settings file: line N: why" to the debug output, for a tool that says why a file was refused.
void TraceFileCut(const FileCut& cut);

}  // namespace settingsfile
