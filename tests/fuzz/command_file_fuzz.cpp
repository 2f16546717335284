// Fuzz target: any bytes as the command file beside the renderer, read into a PDEV's command tables;
// every start and end template is written through a spool that drops the bytes, then the job trailer,
// and the tables are freed. Names and texts the reader keeps must be terminated inside their fields.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "drender/core/job_stream.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/jobticket/command_tables.h"
#include "plat/win.h"

namespace {

BOOL Discard(HANDLE, LPVOID, DWORD cbBuf, LPDWORD pcWritten) {
    *pcWritten = cbBuf;
    return TRUE;
}

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "command_file_fuzz: %s\n", what);
    std::abort();
}

bool Terminated(const char* field, size_t cb) { return std::memchr(field, 0, cb) != nullptr; }

struct Setup {
    std::string dir;
    std::string file;
    XlPDEV* pdev = nullptr;

    Setup() {
        dir = (std::filesystem::temp_directory_path() / ("command_file_fuzz_" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(dir);
        file = dir + "VARNEL_M.WRX";
        const std::u16string folder(dir.begin(), dir.end());
        SetCommandFileFolderForTest(folder.c_str());
        SetSpoolWriterForTest(Discard);
        // A bare PDEV as the renderer's tests build one: markers, a small spool buffer, no printer.
        pdev = static_cast<XlPDEV*>(GlobalAlloc(GPTR, sizeof(XlPDEV)));
        Require(pdev != nullptr, "no PDEV");
        pdev->wMarker = pdev->wMarker2 = kPdevMarker;
        pdev->cbPDEV = kPdevSize;
        pdev->pdmState = &pdev->dmState;
        pdev->Settings.cbSpool = 512;
        Require(AllocWorkBuffers(pdev), "no work buffers");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Get().dir, ec);
        });
    }
    // Kept to the end of the process: the folder is removed at exit, after the last input.
    static Setup& Get() {
        static Setup* s = new Setup;
        return *s;
    }
};

// Start and end tables: every entry's options, each name and template terminated, each template written.
void WriteTable(XlPDEV* pdev, const CommandEntry* table) {
    for (const CommandEntry* e = table; e && e->name[0]; ++e) {
        Require(Terminated(e->name, sizeof e->name), "entry name not terminated");
        const auto* options = static_cast<const CommandOption*>(e->options);
        if (!options) continue;
        for (DWORD i = 0; options[i].name[0]; ++i) {
            Require(Terminated(options[i].name, sizeof options[i].name), "option name not terminated");
            Require(Terminated(options[i].templ, sizeof options[i].templ), "template not terminated");
            Require(FindCommandOption(options, options[i].name) <= i, "option not found by its name");
            WriteCommandTemplate(pdev, options[i].templ);
        }
    }
}

// The page table is read by name and keyword when a page begins.
void ReadPageTable(const XlPDEV* pdev) {
    const auto* table = static_cast<const CommandEntry*>(pdev->CmdTables[kCmdPageTable]);
    for (const CommandEntry* e = table; e && e->name[0]; ++e) {
        Require(Terminated(e->name, sizeof e->name), "page entry name not terminated");
        const PageCommandOption* options = FindPageCommand(e->name, pdev);
        Require(options != nullptr || e->options == nullptr, "page entry not found by its name");
        if (!options) continue;
        for (int i = 0; options[i].name[0]; ++i) {
            Require(Terminated(options[i].name, sizeof options[i].name), "page option name not terminated");
            Require(Terminated(options[i].command, sizeof options[i].command), "page command not terminated");
            Require(FindPageOptionIndex(options, options[i].name) <= i, "page option not found by its name");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = Setup::Get();
    FILE* f = std::fopen(s.file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    XlPDEV* pdev = s.pdev;
    LoadCommandFile(pdev);
    ReadPageTable(pdev);
    WriteTable(pdev, static_cast<const CommandEntry*>(pdev->CmdTables[kCmdStartTable]));
    WriteTable(pdev, static_cast<const CommandEntry*>(pdev->CmdTables[kCmdEndTable]));
    WriteJobTrailer(pdev);
    FlushSpool(pdev);
    FreeCommandTables(pdev);
    for (int t = kCmdPageTable; t <= kCmdEndTable; ++t) Require(pdev->CmdTables[t] == nullptr, "table left behind");
    return 0;
}
