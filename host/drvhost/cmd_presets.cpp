// drvhost presets: the Easy Set presets of a queue as a sheet of the settings library sees them: both
// stores, the user's order, and which preset the stored preferences name and whether it still holds.
#include "command.h"
#include "queue_text.h"

#include "common/sheet_state.h"
#include "common/user_printer_key.h"
#include "dproc/dmode/devdmode.h"
#include "dproc/dmode/dmode_ops.h"
#include "dproc/dmode/driver_dmode.h"
#include "dproc/framework/startup.h"
#include "dproc/presets/apply_preset.h"
#include "dproc/presets/preset_store.h"
#include "dproc/presets/sheet_lists.h"
#include "plat/win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {
namespace {

const char kUsage[] = "presets PRINTER [--text NAME]   the Easy Set presets, their order and the one in force";

struct Session {
    HANDLE printer = nullptr;
    HMODULE lib = nullptr;
    bool attached = false;
    ~Session()
    {
        if (attached) FrameworkDetach();
        if (lib) FreeLibrary(lib);
        if (printer) ClosePrinter(printer);
    }
};

std::string field(const WCHAR* text, size_t cch)
{
    size_t n = 0;
    while (n < cch && text[n]) ++n;
    return to_u8(text, n);
}

const char* kind_text(LONG kind) { return kind == PRESET_USER ? "user" : "shared"; }

void print_preset(const EasySetPreset* p)
{
    char restore[PRESET_RESTORE_FLAGS + 1] = {};
    for (DWORD i = 0; i < PRESET_RESTORE_FLAGS; ++i) restore[i] = char('0' + (p->header.restore[i] ? 1 : 0));
    std::printf("  \"%s\" kind %s fixed %u icon %u/%u restore %s bytes %u%s\n",
                field(p->header.kind, 32).c_str(), kind_text(p->nKind), unsigned(p->header.defaultMarker),
                unsigned(p->header.iconShown), unsigned(p->header.iconNumber), restore,
                unsigned(p->header.textLength), p->bBuiltIn ? " built-in" : "");
}

void print_list(const char* title, const EasySetList* list)
{
    DWORD n = 0;
    for (const EasySetPreset* p = list->pFirst; p; p = p->pNext) ++n;
    std::printf("%s: %u\n", title, unsigned(n));
    for (const EasySetPreset* p = list->pFirst; p; p = p->pNext) print_preset(p);
}

// The stored preferences: the user's own when there are any, else the queue's defaults as a new user
// gets them. False when neither holds a private block of this driver.
bool read_preferences(HANDLE printer, DriverDMode* dm, const char** source)
{
    for (DWORD level : {9u, 2u}) {
        DWORD cb = 0;
        GetPrinterW(printer, level, nullptr, 0, &cb);
        if (!cb) continue;
        std::vector<BYTE> buf(cb);
        if (!GetPrinterW(printer, level, buf.data(), cb, &cb)) continue;
        const DEVMODEW* d = level == 9 ? reinterpret_cast<const PRINTER_INFO_9W*>(buf.data())->pDevMode
                                       : reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
        if (!d || CheckDriverDMode(d, DWORD(d->dmSize) + d->dmDriverExtra, kOemModelTag, FALSE) != DMODE_OK) continue;
        std::memcpy(dm, d, sizeof(DriverDMode));
        *source = level == 9 ? "the user's preferences" : "the printer's defaults";
        return true;
    }
    return false;
}

int presets(const Args& argsIn)
{
    Args args = argsIn;
    const bool wantText = std::find(args.begin(), args.end(), "--text") != args.end();
    const std::string textName = take_option(args, "--text");
    if (args.size() != 1 || args[0].rfind("--", 0) == 0 || (wantText && textName.empty())) return usage_error(kUsage);
    const std::u16string name = to_u16(args[0]);

    Session s;
    if (!OpenPrinterW(name.c_str(), &s.printer, nullptr)) {
        s.printer = nullptr;
        std::fprintf(stderr, "drvhost presets: no printer '%s' (%s)\n", args[0].c_str(), error_text(GetLastError()).c_str());
        return 1;
    }
    DWORD cb = 0;
    GetPrinterDriverW(s.printer, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(s.printer, nullptr, 2, di.data(), cb, &cb)) {
        std::fprintf(stderr, "drvhost presets: the queue's driver cannot be read (%s)\n", error_text(GetLastError()).c_str());
        return 1;
    }
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(di.data());
    const std::u16string driver = info->pName;
    std::u16string path = info->pDriverPath;
    const size_t slash = path.find_last_of(u"/\\");
    path = (slash == std::u16string::npos ? u"" : path.substr(0, slash + 1)) + u"VARNEL_U.DLL";
    s.lib = LoadLibraryW(path.c_str());
    if (!s.lib) {
        std::fprintf(stderr, "drvhost presets: cannot load %s (%s)\n", to_u8(path.c_str()).c_str(),
                     error_text(GetLastError()).c_str());
        return 1;
    }
    // The library's own start-up, in this process: display strings, model, watermarks.
    FrameworkAttach(s.lib);
    s.attached = true;

    const LPCWSTR vendor = GetUserKeyVendorWord();
    EasySetList* shared = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    EasySetList* mine = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    if (!shared || !mine) return 1;
    LoadSharedPresets(s.printer, shared);
    LoadUserPresets(vendor, name.c_str(), driver.c_str(), mine);
    PresetOrderList order;
    LoadPresetOrder(vendor, name.c_str(), driver.c_str(), &order);

    int rc = 0;
    if (wantText) {
        const std::u16string want = to_u16(textName);
        const EasySetPreset* p = FindPreset(shared, want.c_str(), PRESET_SHARED);
        if (!p) p = FindPreset(mine, want.c_str(), PRESET_USER);
        EasySetPreset* def = nullptr;
        if (!p && want == DefaultPresetName()) p = def = MakeDefaultPreset(s.printer, name.c_str());
        if (p) {
            std::printf("%s", to_u8(p->pText, p->header.textLength / 2).c_str());
        } else {
            std::fprintf(stderr, "drvhost presets: no preset '%s'\n", textName.c_str());
            rc = 1;
        }
        FreePreset(def);
        FreeEasySetList(shared);
        FreeEasySetList(mine);
        return rc;
    }

    print_list("shared store", shared);
    print_list("user store", mine);
    std::printf("order: %u\n", unsigned(order.nCount));
    for (DWORD i = 0; i < order.nCount; ++i)
        std::printf("  %u,\"%s\"\n", unsigned(order.aEntry[i].nKind), field(order.aEntry[i].szName, 32).c_str());
    FreeEasySetList(shared);
    FreeEasySetList(mine);

    // A sheet of the stored preferences, as the first page of the printing preferences builds it.
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    sheet->hPrinter = s.printer;
    sheet->dwSheetKind = SHEET_DEFAULTS;
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    auto dm = std::make_unique<DriverDMode>();
    const char* source = nullptr;
    if (!read_preferences(s.printer, dm.get(), &source)) {
        std::memset(dm.get(), 0, sizeof(DriverDMode));
        Prc_ResetDocDMode(&dm->dm, &dm->oem, 0, name.c_str());
        source = "the built-in defaults";
    }
    std::memcpy(sheet->abWorkState, dm.get(), sizeof(DriverDMode));
    Prc_ResetDevDMode(reinterpret_cast<DevDMode*>(sheet->abWorkState + DRIVER_DMODE_SIZE + 8));
    LoadSheetLists(&page);
    const OEMDEV before = *GetSheetDocDMode(&page);
    EasySetList* list = CreateEasySetList(&page, vendor);
    if (!list) {
        std::fprintf(stderr, "drvhost presets: the Default preset cannot be made\n");
        ReleaseSheetListsOf(&page);
        return 1;
    }
    SheetWorkArea* work = GetSheetWorkArea(&page);
    work->pEasySetList = list;
    print_list("sheet", list);
    const BYTE state = before.byEasySetState;
    const std::string named = state == EASYSET_STATE_DEFAULT ? to_u8(DefaultPresetName())
                              : state == EASYSET_STATE_NONE  ? std::string()
                                                             : field(before.szEasySetName, 32);
    std::printf("preferences: %s\n", source);
    if (state == EASYSET_STATE_NONE || (state != EASYSET_STATE_DEFAULT && named.empty())) {
        std::printf("named: none\n");
    } else {
        std::printf("named: \"%s\" kind %s\n", named.c_str(),
                    state == EASYSET_STATE_USER ? "user" : "shared");
        std::printf("in force: %s\n", list->pCurrent ? "yes" : "no");
    }
    ReleaseSheetListsOf(&page);
    return rc;
}

const Registrar kRegistrar({"presets", kUsage, presets});

}  // namespace
}  // namespace drvhost
