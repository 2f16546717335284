// The per-page list a document hands to the renderer (`pagelist FILE`), as the printer-interface library
// hands the user's list over: one block of the list header and its rows, for escape 0x2000A.
#pragma once
#include <string>
#include <vector>

#include "plat/types.h"

namespace drvhost {

// Lines of FILE: `tabpaper 1|2 PAPER WIDTH HEIGHT OFFSET TABS ABOVE BELOW GAP TEXTPOS EDGE`,
// `style SIZE ORIENT POSITIONV POSITIONH STYLE FACE` (the text settings of the rows after it) and
// `row PAGES PRINTTYPE TABPAPER POSITION [TEXT...]` (in the text, "\n" starts a new line). False with *err
// naming the line that cannot be read.
bool read_page_list(const std::string& path, std::vector<BYTE>* block, std::string* err);

}  // namespace drvhost
