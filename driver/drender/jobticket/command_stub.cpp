// Placeholder bodies so the renderer links while the command file reader is written.
#include "drender/jobticket/command_tables.h"

void LoadCommandFile(XlPDEV*) {}
void FreeCommandTables(XlPDEV*) {}
DWORD FindCommandOption(const CommandOption*, const char*) { return 0; }
int WriteCommandTemplate(XlPDEV*, const char*) { return 0; }
void WriteJobTrailer(XlPDEV*) {}
