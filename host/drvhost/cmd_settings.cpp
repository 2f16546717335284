// drvhost settings: runs the settings tool's exports of VARNEL_U on a queue, as the outside settings tool
// calls them, and prints the status code and its text.
#include "command.h"
#include "error_text.h"
#include "file_read.h"
#include "file_write.h"
#include "model_files.h"
#include "print_oem_settings.h"
#include "queue_text.h"

#include "dproc/stores/settingsfiles/setting_doc.h"
#include "plat/codepage.h"
#include "plat/modules.h"
#include "plat/sysinfo.h"

#include "dproc/exports/settingstool/sprinst.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace drvhost {
namespace {

const char kUsage[] = "settings export|import|default|fix|personal PRINTER FILE   the settings tool's exports";

// A settings file is text of a few hundred kilobytes.
constexpr size_t kMaxSettingsFile = size_t(16) << 20;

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
                      : damage.kind == SETTING_DOC_LF_ALONE  ? "ends in LF alone: the lines of a settings file end in CR LF"
                                                             : nullptr;
    if (why) std::fprintf(stderr, "drvhost settings: %s: line %u %s\n", file.c_str(), unsigned(damage.line), why);
}

// The libraries' debug output since the last call, and cleared.
std::string take_debug_output() {
    const DWORD n = PlatTakeDebugOutput(nullptr, 0);
    std::u16string text(n + 1, u'\0');
    PlatTakeDebugOutput(text.data(), n + 1);
    text.resize(n);
    return to_u8(text.c_str());
}

// What the settings library said of the values it refused ("settings file: KEY=VALUE: why"), for the user.
void tell_refused_values(const std::string& file) {
    const std::string said = take_debug_output();
    const std::string mark = "settings file: ";
    for (size_t at = 0; (at = said.find(mark, at)) != std::string::npos;) {
        const size_t end = said.find('\n', at);
        std::fprintf(stderr, "drvhost settings: %s: %s\n", file.c_str(),
                     said.substr(at + mark.size(), end == std::string::npos ? end : end - at - mark.size()).c_str());
        at = end == std::string::npos ? said.size() : end;
    }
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
    const bool exporting = action == &kActions[0];
    const std::string& userFile = args[2];
    // The exports take ANSI texts, as the outside settings tool passes them.
    std::string printer, file;
    if (!to_ansi(args[1], &printer) || !to_ansi(userFile, &file)) {
        std::fprintf(stderr, "drvhost settings: the printer name and the file must be texts of the ANSI code page\n");
        return 2;
    }
    // Every export reads and writes settings of the queue's model: a damaged model file is named before any runs.
    if (std::string err; !check_model_files(args[1], &err)) {
        std::fprintf(stderr, "drvhost settings: %s\n", err.c_str());
        return 1;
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
    auto report = [&](LONG status) {
        const char* text = message(status);
        // What the file held or where it went failed: the file is named, as the status texts do not.
        const bool aboutFile = status == SPRINST_READ_FAILED || status == SPRINST_WRITE_FAILED ||
                               status == SPRINST_OTHER_MODEL || status == SPRINST_OTHER_LANGUAGE ||
                               status == SPRINST_OTHER_VERSION;
        const std::string named = aboutFile ? " (" + userFile + ")" : "";
        std::printf("status %d: %s%s\n", int(status), text ? text : "", named.c_str());
        FreeLibrary(lib);
        return status == 0 ? 0 : 1;
    };
    // The user's file is checked by its name first, so that what the command reports names that file. An export
    // replaces it once, whole, through the platform's one writer of named files.
    std::string err;
    const bool ready = exporting ? check_user_destination(userFile, &err)
                                 : check_user_file(userFile, kMaxSettingsFile, &err);
    if (!ready) {
        std::fprintf(stderr, "drvhost settings: %s\n", err.c_str());
        return report(exporting ? SPRINST_WRITE_FAILED : SPRINST_READ_FAILED);
    }
    if (action->readsSettingsFile) take_debug_output();   // what the library says of this file alone
    SetLastError(ERROR_SUCCESS);
    const LONG status = run(printer.c_str(), file.c_str());
    // What stopped the file's write (a full disk, a folder that cannot be written), where the export kept it.
    const DWORD cause = GetLastError();
    if (status == SPRINST_WRITE_FAILED && exporting && cause != ERROR_SUCCESS)
        std::fprintf(stderr, "drvhost settings: %s: %s\n", userFile.c_str(), error_text(cause).c_str());
    if (status == SPRINST_READ_FAILED && action->readsSettingsFile) tell_damage(userFile);
    if ((status == SPRINST_READ_FAILED || status == SPRINST_NOT_USABLE) && action->readsSettingsFile)
        tell_refused_values(userFile);
    return report(status);
}

const Registrar kRegistrar({"settings", kUsage, settings});

}  // namespace
}  // namespace drvhost
