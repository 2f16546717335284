// The command file beside the renderer: the PJL command templates written around a job and the values of
// a few BeginPage attributes, read once per PDEV into tables the PDEV owns.
#pragma once
#include "drender/core/pdev.h"

struct WrxFile;

#pragma pack(push, 1)
// One option of a job command: its name and its PJL template.
struct CommandOption {
    char name[32];
    char templ[1024];
};
// One option of a BeginPage entry: its name (a tray, paper or media keyword) and its value text.
struct PageCommandOption {
    char name[32];
    char command[512];
};
#pragma pack(pop)
static_assert(sizeof(CommandOption) == 1056 && sizeof(PageCommandOption) == 544);

// One named command of a section; a table ends with an entry whose name is empty. The options are
// PageCommandOption for the page table and CommandOption for the start and end tables.
struct CommandEntry {
    char name[32];
    void* options;
};
static_assert(sizeof(CommandEntry) == 40 && offsetof(CommandEntry, options) == 32);

// Indexes of the PDEV's CmdTables.
enum : int { kCmdPageTable = 0, kCmdStartTable = 1, kCmdEndTable = 2 };

// Most entries one section may declare; a section declaring more is damaged and its table stays absent.
inline constexpr DWORD kMaxCommandEntries = 512;

void LoadCommandFile(XlPDEV* pdev);
void FreeCommandTables(XlPDEV* pdev);   // the three tables of LoadCommandFile; the colour lists stay

// The offset of the section record named `name` (letter case ignored), or 0 when there is none.
DWORD FindCommandSection(WrxFile* file, const char* name);

// The index of the first option named exactly `name`, or the index of the array's end record.
DWORD FindCommandOption(const CommandOption* options, const char* name);
// Writes one template through the job's byte sink; 0 when the command was dropped.
int WriteCommandTemplate(XlPDEV* pdev, const char* templ);

// The PJL trailer of the job: option "EndJob" of every end-table entry named "Trailer".
void WriteJobTrailer(XlPDEV* pdev);

// Tests point the loader at a folder of their own (ending in a separator); null restores the library's.
void SetCommandFileFolderForTest(const WCHAR* folder);
