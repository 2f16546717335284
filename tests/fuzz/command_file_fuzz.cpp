// Fuzz target: any bytes as the command file beside the renderer, read into a PDEV's command tables;
// every start and end template is written through a spool that drops the bytes, then the job trailer,
// and the tables are freed. Names and texts the reader keeps must be terminated inside their fields.
// The sample device model is attached with its machine cipher or with the other one, or none is, so that
// ciphered placeholders go through each machine cipher with invented key material and the key ids the
// command file names. Variables of the fuzzer's own give the placeholders values of every length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bare_pdev.h"
#include "drender/core/page_commands.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/job_variables.h"
#include "plat/secrets.h"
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

// Invented key rows (key ids 1 and 7, the end row last) and orders; nothing here is real key material.
const char kInventedKeys[] =
    "DesKeyTable = 01 00 00 00 00 00 00 00 01 23 45 67 89 ab cd ef 07 00 00 00 00 00 00 00 13 34 57 79 9b bc df f1 "
    "ff ff ff ff 00 00 00 00 0e 32 92 32 ea 6d 0d 73\n"
    "DesKeyOrder = 07 06 05 04 03 02 01 00\n"
    "AesSeedTable = 01 00 00 00 00 00 00 00 66 69 72 73 74 2d 73 65 65 64 2d 6f 66 2d 69 64 2d 6f 6e 65 "
    "07 00 00 00 00 00 00 00 73 65 76 65 6e 2d 73 65 65 64 2d 61 62 63 64 65 66 67 68 69 "
    "ff ff ff ff 00 00 00 00 66 61 6c 6c 62 61 63 6b 2d 73 65 65 64 2d 58 59 5a 2d 30 31\n"
    "AesSeedOrder = 13 12 11 10 0f 0e 0d 0c 0b 0a 09 08 07 06 05 04 03 02 01 00\n"
    "FallbackKeyText = \"90817263544536271809\"\n";

// Stand-ins for the job's variables, longer than any value a placeholder takes: every byte of the limit,
// an 8-bit text with doubled backslashes and bytes above 0x7F, a UTF-16 text with surrogate pairs.
int FillVariable(XlPDEV*, int, int, int, char* out, DWORD limit) {
    std::memset(out, 'F', limit);
    return 1;
}
int TextVariable(XlPDEV*, int, int utf8, int, char* out, DWORD limit) {
    static const std::string text = [] {
        std::string t;
        while (t.size() < 1200) t += "Ab\\\\\xE9\xC3\xA9\x80 ";
        return t;
    }();
    return PutText(text.c_str(), utf8, out, limit);
}
int WideVariable(XlPDEV*, int, int utf8, int, char* out, DWORD limit) {
    static const std::u16string text = [] {
        std::u16string t;
        while (t.size() < 1200) t += u"W\u00E9\u4E2D\U0001F600 ";
        return t;
    }();
    return PutWideText(text.c_str(), utf8, out, limit);
}
const JobVariable kVariables[] = {
    {"F", FillVariable, kBothForms},
    {"T", TextVariable, kBothForms},
    {"W", WideVariable, kPlainForm},
    {nullptr, nullptr, 0},
};

bool Terminated(const char* field, size_t cb) { return std::memchr(field, 0, cb) != nullptr; }

enum Cipher { kNone, kAes, kDes };

struct Setup {
    std::string dir;
    std::string file;
    XlPDEV* pdev = nullptr;
    std::u16string models[3];   // folders of the sample model by the machine cipher it names
    Cipher attached = kNone;

    // The model stays attached while inputs ask for the same cipher.
    void UseModel(Cipher c) {
        if (c == attached) return;
        if (attached != kNone) devmodel::DetachDeviceModel();
        attached = kNone;
        if (c == kNone) return;
        devmodel::SetDeviceModelFolderForTest(models[c].c_str());
        if (devmodel::AttachDeviceModel()) attached = c;
    }

    Setup() {
        dir = (std::filesystem::temp_directory_path() / ("command_file_fuzz_" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(dir);
        file = dir + "VARNEL_M.WRX";
        // A state folder of its own, holding only the invented keys.
        const std::string state = dir + "state";
        std::filesystem::create_directories(state);
        setenv("PLAT_STATE_DIR", state.c_str(), 1);
        const std::string secrets = state + "/" PLAT_SECRET_SETTINGS_FILE;
        std::ofstream(secrets, std::ios::binary | std::ios::trunc) << kInventedKeys;
        std::filesystem::permissions(secrets, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Only the description file: without the settings library beside it the model loads on its own.
        // The second copy names another machine cipher, which the model takes for DES.
        std::ifstream in(VARNEL_DRIVER_DIR "/VARNEL_D.WRX", std::ios::binary);
        std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* name : {"aes", "des"}) {
            const std::string model = dir + name + "/";
            std::filesystem::create_directories(model);
            if (name[0] == 'd') {
                const std::string key("MachineEncryption");
                const size_t at = image.find(key + '\0');
                const size_t value = at == std::string::npos ? at : image.find("AES", at + key.size());
                if (value != std::string::npos) image.replace(value, 3, "DES");
            }
            std::ofstream(model + "VARNEL_D.WRX", std::ios::binary | std::ios::trunc) << image;
            models[name[0] == 'd' ? kDes : kAes] = std::u16string(model.begin(), model.end());
        }
        const std::u16string folder(dir.begin(), dir.end());
        SetCommandFileFolderForTest(folder.c_str());
        SetSpoolWriterForTest(Discard);
        SetJobVariablesForTest(kVariables);
        pdev = NewBarePdev();
        Require(pdev != nullptr, "no PDEV");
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

// Few of the sample's templates carry placeholders, and one the parser takes ("%s{", a name in parentheses, three
// commas, a brace) is rarely built from single mutations; a variant of the sample whose trailer and OS
// line carry placeholders joins the first corpus folder. Each text keeps its stored length.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* corpus = nullptr;
    for (int i = 1; i < *argc && !corpus; ++i)
        if ((*argv)[i][0] != '-' && std::filesystem::is_directory((*argv)[i])) corpus = (*argv)[i];
    if (!corpus) return 0;
    std::ifstream in(VARNEL_DRIVER_DIR "/VARNEL_M.WRX", std::ios::binary);
    std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        std::string stored, placed;
    } kSwaps[] = {
        {"@PJL COMMENT OS = 64BIT\\r\\n", "@%s{(F),,,DES}"},
        {"\\x1B%-12345X@PJL EOJ\\r\\n\\x1B%-12345X", "%s{(T),99,,AES}%s{(W),-1,UTF8,}"},
    };
    for (const auto& swap : kSwaps) {
        const size_t at = image.find(swap.stored + '\0');
        if (at == std::string::npos || swap.placed.size() > swap.stored.size()) return 0;
        image.replace(at, swap.stored.size(), swap.placed + std::string(swap.stored.size() - swap.placed.size(), '\0'));
    }
    // One variant for each machine cipher: the bytes behind the file's records only set its length.
    for (int pad = 0; pad < 3; ++pad)
        std::ofstream(std::string(corpus) + "/sample-with-placeholders-" + std::to_string((image.size() + pad) % 3),
                      std::ios::binary | std::ios::trunc)
            << image + std::string(size_t(pad), '\0');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& s = Setup::Get();
    FILE* f = std::fopen(s.file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    // The input's length picks the machine cipher: none, or the sample model naming AES or DES.
    s.UseModel(Cipher(size % 3));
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
