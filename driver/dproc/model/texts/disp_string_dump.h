// The display-string tables and hand-on texts as text, for the dumper and failing tests.
#pragma once
#include <string>

std::string DumpDispStringTables();
