// Reading the command file beside the renderer into the PDEV's command tables, and freeing them.
#include "drender/jobticket/command_tables.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "common/model_file_damage.h"
#include "common/wrx_reader.h"
#include "drender/core/module.h"
#include "drender/jobticket/job_cipher.h"
#include "plat/win.h"

namespace {

constexpr DWORD kSectionBytes = 40;   // char name[36], next section at +36
constexpr DWORD kSectionName = 36;
constexpr DWORD kListBytes = 8;       // count, offset of the entry-offset table
constexpr DWORD kEntryBytes = 40;     // char name[32], option count, first option
constexpr DWORD kOptionBytes = 44;    // char name[32], text length, text offset, next option

std::u16string g_testFolder;

bool ReadWhole(WrxFile* file, DWORD at, void* dest, DWORD cb) { return ReadWrxFile(file, dest, cb, at) == cb; }

DWORD LoadU32(const BYTE* p) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Names are kept to 31 characters; the zero-filled destination supplies the NUL.
void CopyName(char* dest, const BYTE* src) { std::memcpy(dest, src, strnlen(reinterpret_cast<const char*>(src), 31)); }

DWORD FileBytes(WrxFile* file) {
    if (file->pbImage) return file->cbImage;
    DWORD high = 0;
    const DWORD low = GetFileSize(file->hFile, &high);
    return high != 0 ? 0xFFFFFFFFu : low == INVALID_FILE_SIZE ? 0 : low;
}

// The renderer's own folder, found from its module handle; without a separator the path is a bare name.
std::u16string CommandFilePath() {
    if (!g_testFolder.empty()) return g_testFolder + u"VARNEL_M.WRX";
    HMODULE self = RendererModule();
    // Before the entry point ran (a renderer compiled into another program) the code finds its own module.
    if (!self)
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&LoadCommandFile), &self);
    WCHAR path[MAX_PATH + 1] = {};
    const DWORD n = self ? GetModuleFileNameW(self, path, MAX_PATH) : 0;
    // A cut path names some other folder; no file is better than a wrong one.
    if (n == 0 || n >= MAX_PATH) return {};
    std::u16string p(path, n);
    const size_t cut = p.find_last_of(u"\\/");
    return (cut == std::u16string::npos ? std::u16string() : p.substr(0, cut + 1)) + u"VARNEL_M.WRX";
}

struct TableKind {
    const char* section;
    DWORD cbOption;   // PageCommandOption or CommandOption
    DWORD cbText;     // the text field, NUL included
};
constexpr TableKind kTables[] = {
    {"BeginPage", sizeof(PageCommandOption), sizeof(PageCommandOption::command)},          // kCmdPageTable
    {"PJL_StartCommand", sizeof(CommandOption), sizeof(CommandOption::templ)},               // kCmdStartTable
    {"PJL_EndCommand", sizeof(CommandOption), sizeof(CommandOption::templ)},                 // kCmdEndTable
};
static_assert(offsetof(PageCommandOption, command) == 32 && offsetof(CommandOption, templ) == 32);

void FreeTable(CommandEntry* table) {
    if (!table) return;
    for (CommandEntry* e = table; e->name[0]; ++e)
        if (e->options) GlobalFree(e->options);
    GlobalFree(table);
}

enum class Read { Done, Damaged };

// Follows one entry's option chain, counted. An option that cannot be read stays zero-filled and, being
// nameless, ends the array for every reader, so the chain is not followed past it.
Read ReadOptions(WrxFile* file, const TableKind& kind, DWORD count, DWORD at, BYTE* options) {
    for (DWORD j = 0; j < count; ++j) {
        BYTE rec[kOptionBytes];
        if (!ReadWhole(file, at, rec, sizeof rec)) return Read::Done;
        if (rec[0] == 0) return Read::Done;
        const DWORD cbStored = LoadU32(rec + 32);
        // The stored length counts the NUL, so none is below 1.
        if (cbStored == 0) return Read::Damaged;
        BYTE* option = options + SIZE_T(j) * kind.cbOption;
        const DWORD cb = cbStored < kind.cbText ? cbStored - 1 : kind.cbText - 1;
        if (cb && !ReadWhole(file, LoadU32(rec + 36), option + 32, cb)) {
            std::memset(option, 0, kind.cbOption);
            return Read::Done;
        }
        CopyName(reinterpret_cast<char*>(option), rec);
        at = LoadU32(rec + 40);
    }
    return Read::Done;
}

// One section's table, whole or not at all: a damaged section leaves it absent.
CommandEntry* ReadTable(WrxFile* file, DWORD cbFile, const TableKind& kind) {
    const DWORD section = FindCommandSection(file, kind.section);
    BYTE rec[kSectionBytes];
    if (section == 0 || !ReadWhole(file, section, rec, sizeof rec)) return nullptr;
    BYTE list[kListBytes];
    if (section > 0xFFFFFFFFu - kSectionBytes || !ReadWhole(file, section + kSectionBytes, list, sizeof list))
        return nullptr;
    const DWORD count = LoadU32(list);
    if (count > kMaxCommandEntries) return nullptr;
    DWORD offsets[kMaxCommandEntries] = {};
    if (count && !ReadWhole(file, LoadU32(list + 4), offsets, count * 4)) return nullptr;

    auto* table = static_cast<CommandEntry*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(CommandEntry)));
    if (!table) return nullptr;
    for (DWORD i = 0; i < count; ++i) {
        BYTE entry[kEntryBytes];
        // An unreadable or nameless entry ends the table for every reader; nothing behind it is kept.
        if (!ReadWhole(file, offsets[i], entry, sizeof entry) || entry[0] == 0) break;
        CopyName(table[i].name, entry);
        const DWORD cOptions = LoadU32(entry + 32);
        // Each option is a 44-byte record of the file; a count no file of this size could hold is damage.
        if (cOptions > cbFile / kOptionBytes) {
            FreeTable(table);
            return nullptr;
        }
        auto* options = static_cast<BYTE*>(GlobalAlloc(GPTR, (SIZE_T(cOptions) + 1) * kind.cbOption));
        if (!options) continue;
        table[i].options = options;
        if (ReadOptions(file, kind, cOptions, LoadU32(entry + 36), options) == Read::Damaged) {
            FreeTable(table);
            return nullptr;
        }
    }
    return table;
}

}  // namespace

void SetCommandFileFolderForTest(const WCHAR* folder) { g_testFolder = folder ? folder : u""; }

DWORD FindCommandSection(WrxFile* file, const char* name) {
    if (!file || !name) return 0;
    BYTE header[sizeof(WrxFileHeader)] = {};
    ReadWrxFile(file, header, sizeof header, 0);
    const DWORD end = LoadU32(header + 4);
    DWORD at = sizeof header;
    for (;;) {
        BYTE rec[kSectionBytes];
        if (!ReadWhole(file, at, rec, sizeof rec)) return 0;
        char stored[kSectionName + 1] = {};
        std::memcpy(stored, rec, kSectionName);
        if (strcasecmp(stored, name) == 0) return at < end ? at : 0;
        const DWORD next = LoadU32(rec + kSectionName);
        // The chain runs forward only; one that turned back would never end.
        if (next >= end || next <= at) return 0;
        at = next;
    }
}

void LoadCommandFile(XlPDEV* pdev) {
    if (!pdev) return;
    // A second load replaces the tables rather than losing them.
    FreeCommandTables(pdev);
    const std::u16string path = CommandFilePath();
    if (path.empty()) return;
    WrxFile* file = OpenWrxFile(path.c_str());
    if (!file) return;
    NameModelFileDamage(file);
    const DWORD cbFile = FileBytes(file);
    for (int t = kCmdPageTable; t <= kCmdEndTable; ++t)
        pdev->CmdTables[t] = ReadTable(file, cbFile, kTables[t]);
    ReadPJLEncryption(file);
    CloseWrxFile(file);
}

void FreeCommandTables(XlPDEV* pdev) {
    if (!pdev) return;
    for (int t = kCmdPageTable; t <= kCmdEndTable; ++t) {
        FreeTable(static_cast<CommandEntry*>(pdev->CmdTables[t]));
        pdev->CmdTables[t] = nullptr;
    }
}
