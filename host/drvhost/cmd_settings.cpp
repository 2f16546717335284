// drvhost settings: runs the settings tool's exports of VARNEL_U on a queue, as the outside settings tool
// calls them, and prints the status code and its text.
#include "command.h"
#include "print_oem_settings.h"
#include "queue_text.h"

#include "dproc/settingsfile/setting_doc.h"
#include "plat/codepage.h"
#include "plat/modules.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace drvhost {
namespace {

const char kUsage[] = "settings export|import|default|fix|personal PRINTER FILE   the settings tool's exports";

using SprinstFn = LONG (*)(LPCSTR, LPCSTR);
using MessageFn = LPCSTR (*)(LONG);

struct Action {
    const char* name;
    const char* exportName;
    bool readsSettingsFile;   // the file is a settings text the export parses
};
constexpr Action kActions[] = {
    {"export", "SPRINST_SettingExport", false},   {"import", "SPRINST_SettingImport", true},
    {"default", "SPRINST_DefaultSetting", true}, {"fix", "SPRINST_FixSetting", false},
    {"personal", "SPRINST_PersonalInfoImport", false},
};
constexpr LONG kReadFailed = 7;

// Where a settings file the export could not read stops being settings text, for the user to look at.
void tell_damage(const std::string& file) {
    SettingDocDamage damage{};
    if (SettingDoc* doc = LoadSettingDocEx(to_u16(file).c_str(), &damage)) {
        FreeSettingDoc(doc);
        return;
    }
    const char* why = damage.kind == SETTING_DOC_CUT         ? "has no line end: the file is cut off there"
                      : damage.kind == SETTING_DOC_ZERO_BYTE ? "holds a zero byte"
                      : damage.kind == SETTING_DOC_NOT_UTF8  ? "holds bytes that are not UTF-8 text"
                                                             : nullptr;
    if (why) std::fprintf(stderr, "drvhost settings: %s: line %u %s\n", file.c_str(), unsigned(damage.line), why);
}

// The exports take 8-bit texts of the ANSI code page; a text that has no such form is not sent cut.
bool to_ansi(const std::string& utf8, std::string* out) {
    const std::u16string w = to_u16(utf8);
    if (w.empty()) {
        out->clear();
        return true;
    }
    BOOL lossy = FALSE;
    BOOL* pLossy = GetACP() == CP_UTF8 ? nullptr : &lossy;
    const int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, pLossy);
    if (n <= 0 || lossy) return false;
    out->assign(size_t(n), '\0');
    return WideCharToMultiByte(CP_ACP, 0, w.c_str(), int(w.size()), out->data(), n, nullptr, nullptr) == n;
}

int settings(const Args& argsIn) {
    Args args = argsIn;
    const std::string dir = driver_dir(args);
    if (args.size() != 3) return usage_error(kUsage);
    const Action* action = nullptr;
    for (const Action& a : kActions)
        if (args[0] == a.name) action = &a;
    if (!action) return usage_error(kUsage);
    std::string printer, file;
    if (!to_ansi(args[1], &printer) || !to_ansi(args[2], &file)) {
        std::fprintf(stderr, "drvhost settings: the printer name and the file must be texts of the ANSI code page\n");
        return 2;
    }
    // The queue's own driver folder when the queue exists; an unknown printer is the export's to report.
    std::string why;
    std::u16string folder = queue_driver_folder(args[1], &why);
    if (folder.empty()) folder = to_u16(dir) + u"/";
    const std::u16string path = folder + u"VARNEL_U.DLL";
    HMODULE lib = LoadLibraryW(path.c_str());
    if (!lib) {
        std::fprintf(stderr, "drvhost settings: no settings library %s (%s)\n", to_u8(path.c_str()).c_str(),
                     error_text(GetLastError()).c_str());
        return 1;
    }
    auto run = reinterpret_cast<SprinstFn>(GetProcAddress(lib, action->exportName));
    auto message = reinterpret_cast<MessageFn>(GetProcAddress(lib, "SPRINST_GetErrorMsg"));
    if (!run || !message) {
        std::fprintf(stderr, "drvhost settings: %s lacks %s\n", to_u8(path.c_str()).c_str(), action->exportName);
        FreeLibrary(lib);
        return 1;
    }
    const LONG status = run(printer.c_str(), file.c_str());
    const char* text = message(status);
    std::printf("status %d: %s\n", int(status), text ? text : "");
    if (status == kReadFailed && action->readsSettingsFile) tell_damage(args[2]);
    FreeLibrary(lib);
    return status == 0 ? 0 : 1;
}

const Registrar kRegistrar({"settings", kUsage, settings});

}  // namespace
}  // namespace drvhost
