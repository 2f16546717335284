// drvhost presets: the Easy Set presets of a queue as a sheet of the settings library sees them: both
// stores, the user's order, and which preset the stored preferences name and whether it still holds.
#include "command.h"
#include "queue_text.h"

#include "common/sheet_state.h"
#include "common/user_printer_key.h"
#include "common/devdmode.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "common/driver_dmode.h"
#include "dproc/exports/library/startup.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "dproc/frame/presets/sheet_lists.h"
#include "plat/win.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Opens a queue, loads VARNEL_U.DLL from its driver's folder, starts it up in this process and
// reads the presets through the library's functions. The shared and user stores come first, which
// is all that --text needs before its fallback to the default preset. The other modes go on to
// build a sheet from the stored preferences, have the preset list made on it, and print either one
// preset's summary or the list with the preset that the preferences name. The session object has
// to outlive all of that work.
const char kUsage[] =
    "presets PRINTER [--text NAME | --summary NAME [--tab N]]   the Easy Set presets, their order and the one in\n"
    "    force; --text prints a preset's settings text, --summary what it sets on the page of tab N (1 Basics, 2 Layout,\n"
    "    3 Finish, 4 Cover Page, 5 Overlay, 6 Quality, 7 Other; 1 when not given) as the Edit Easy Set dialog lists it";

// Releases whatever has been obtained by the time of any return, since each member counts only
// once it is set. The detach must run while the library is still loaded, so the order in the
// destructor matters.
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

// For fixed-size fields, which may have no terminator when full: the scan stops at the first zero
// or at cch, whichever comes first.
std::string field(const WCHAR* text, size_t cch)
{
    size_t n = 0;
    while (n < cch && text[n]) ++n;
    return to_u8(text, n);
}

const char* kind_text(LONG kind) { return kind == PRESET_USER ? "user" : "shared"; }

void print_preset(const EasySetPreset* p)
{
    // One digit per flag, with any nonzero value shown as 1, so 1, 0, 2 prints as 101. The extra
    // element stays zero and ends the string.
    char restore[PRESET_RESTORE_FLAGS + 1] = {};
    for (DWORD i = 0; i < PRESET_RESTORE_FLAGS; ++i) restore[i] = char('0' + (p->header.restore[i] ? 1 : 0));
    std::printf("  \"%s\" kind %s fixed %u icon %u/%u restore %s bytes %u%s\n",
                field(p->header.kind, 32).c_str(), kind_text(p->nKind), unsigned(p->header.defaultMarker),
                unsigned(p->header.iconShown), unsigned(p->header.iconNumber), restore,
                unsigned(p->header.textLength), p->bBuiltIn ? " built-in" : "");
}

void print_list(const char* title, const EasySetList* list)
{
    // The count is printed ahead of the entries, so the list is walked twice.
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
        // This call only asks for the size. A zero size, a failed read or a block that does not
        // pass the check moves on to the next level.
        GetPrinterW(printer, level, nullptr, 0, &cb);
        if (!cb) continue;
        std::vector<BYTE> buf(cb);
        if (!GetPrinterW(printer, level, buf.data(), cb, &cb)) continue;
        const DEVMODEW* d = level == 9 ? reinterpret_cast<const PRINTER_INFO_9W*>(buf.data())->pDevMode
                                       : reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
        // The length handed over is the public part plus the driver's part, as the DEVMODE itself
        // states them. The copy below takes a whole DriverDMode, so it must stay behind this
        // check.
        if (!d || CheckDriverDMode(d, DWORD(d->dmSize) + d->dmDriverExtra, kOemModelTag, FALSE) != DMODE_OK) continue;
        std::memcpy(dm, d, sizeof(DriverDMode));
        *source = level == 9 ? "the user's preferences" : "the printer's defaults";
        return true;
    }
    return false;
}

// The row travels in wParam and the column in iSubItem. The buffer starts zeroed, so a cell
// without text comes back empty.
std::string cell(HWND list, int row, int column)
{
    WCHAR buf[SUMMARY_TEXT_CCH] = {};
    LVITEMW it{};
    it.iSubItem = column;
    it.pszText = buf;
    it.cchTextMax = SUMMARY_TEXT_CCH;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&it));
    return to_u8(buf);
}

// The summary of one preset as the Edit Easy Set dialog shows it: its tabs over a list filled by the
// tab's builder, printed row by row (indent, check box, label, value, second value).
int print_summary(PageContext page, HANDLE printer, const EasySetPreset* preset, int tab)
{
    // The preset is parsed with a copy of the sheet's settings block, so the sheet's own block is
    // not the one handed over for writing.
    auto blk = std::make_unique<OEMDEV>(*GetSheetDocDMode(page));
    SettingSet* set = ParsePresetForSummary(printer, preset, blk.get());
    if (!set) {
        std::fprintf(stderr, "drvhost presets: the preset's settings cannot be read (%s)\n", error_text(GetLastError()).c_str());
        return 1;
    }
    // The tab and list view window classes must be registered before the windows below can be
    // created.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    const HWND hTab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_POPUP, 0, 0, 480, 24, nullptr, nullptr, nullptr, nullptr);
    const HWND hList = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 24, 480, 320, nullptr, nullptr,
                                       nullptr, nullptr);
    InitSummaryTabs(hTab);
    InitSummaryList(hList);
    LoadShowSettingTable();
    // Tabs count from 0 here and from 1 on the command line, so --tab 3 selects index 2. A
    // selection made by message sends no change notification, hence the explicit call that fills
    // the page.
    SendMessageW(hTab, TCM_SETCURSEL, WPARAM(tab - 1), 0);
    ShowSelectedSummaryPage(page, hTab, hList, set);

    WCHAR caption[SUMMARY_TEXT_CCH] = {};
    TCITEMW t{};
    t.mask = TCIF_TEXT;
    t.pszText = caption;
    t.cchTextMax = SUMMARY_TEXT_CCH;
    SendMessageW(hTab, TCM_GETITEMW, WPARAM(tab - 1), LPARAM(&t));
    std::printf("summary of \"%s\", tab %d of %d: %s\n", field(preset->header.kind, 32).c_str(), tab, SUMMARY_PAGES,
                to_u8(caption).c_str());
    std::string titles;
    // The number of columns is not asked for; the loop ends at the first index the list refuses.
    for (int c = 0;; ++c) {
        WCHAR title[SUMMARY_TEXT_CCH] = {};
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.pszText = title;
        col.cchTextMax = SUMMARY_TEXT_CCH;
        if (!SendMessageW(hList, LVM_GETCOLUMNW, WPARAM(c), LPARAM(&col))) break;
        titles += (c ? " | " : "") + to_u8(title) + " (" + std::to_string(col.cx) + " px)";
    }
    std::printf("columns: %s\n", titles.c_str());
    const int rows = int(SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < rows; ++i) {
        LVITEMW it{};
        it.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
        it.iItem = i;
        SendMessageW(hList, LVM_GETITEMW, 0, LPARAM(&it));
        // Only the two check box images print a box; a row with another image gets none. An indent
        // of 2 becomes four spaces.
        const char* box = it.iImage == SUMMARY_IMAGE_CHECKED ? "[x] " : it.iImage == SUMMARY_IMAGE_UNCHECKED ? "[ ] " : "";
        std::printf("  %s%s%s | %s | %s\n", std::string(size_t(it.iIndent) * 2, ' ').c_str(), box,
                    cell(hList, i, 0).c_str(), cell(hList, i, 1).c_str(), cell(hList, i, 2).c_str());
    }
    // The list's contents are released while its window still exists, and the setting set it was
    // filled from goes last.
    FreeShowSettingTable();
    ReleaseSummaryList(hList);
    DestroyWindow(hList);
    DestroyWindow(hTab);
    FreeSettingSet(set);
    return 0;
}

int presets(const Args& argsIn)
{
    Args args = argsIn;
    // The presence of an option is looked up before take_option removes it, because an empty value
    // alone could not tell "--text" without a name from no --text at all.
    const bool wantText = std::find(args.begin(), args.end(), "--text") != args.end();
    const std::string textName = take_option(args, "--text");
    const bool wantSummary = std::find(args.begin(), args.end(), "--summary") != args.end();
    const std::string summaryName = take_option(args, "--summary");
    const bool wantTab = std::find(args.begin(), args.end(), "--tab") != args.end();
    const std::string tabText = take_option(args, "--tab");
    int tab = 1;
    if (wantTab) {
        char* end = nullptr;
        const long n = std::strtol(tabText.c_str(), &end, 10);
        // strtol stops quietly at the first character it cannot use, so "3x" would pass as 3
        // without the test of *end.
        if (tabText.empty() || *end || n < 1 || n > SUMMARY_PAGES) return usage_error(kUsage);
        tab = int(n);
    }
    // After the options are taken out, exactly one argument may remain, and one that starts with
    // "--" is an unknown option rather than a printer. --text and --summary exclude each other,
    // and --tab needs --summary.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0 || (wantText && textName.empty()) ||
        (wantSummary && summaryName.empty()) || (wantText && wantSummary) || (wantTab && !wantSummary))
        return usage_error(kUsage);
    const std::u16string name = to_u16(args[0]);

    Session s;
    if (!OpenPrinterW(name.c_str(), &s.printer, nullptr)) {
        // Kept null so that the session's destructor does not close a handle that was never
        // opened.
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
    // Keeps everything up to and including the last slash of either kind: /a/b/X.DLL gives
    // /a/b/VARNEL_U.DLL. Without a slash the bare file name is left to the loader's own search.
    path = (slash == std::u16string::npos ? u"" : path.substr(0, slash + 1)) + u"VARNEL_U.DLL";
    s.lib = LoadLibraryW(path.c_str());
    if (!s.lib) {
        std::fprintf(stderr, "drvhost presets: cannot load %s (%s)\n", to_u8(path.c_str()).c_str(),
                     error_text(GetLastError()).c_str());
        return 1;
    }
    // The library's own start-up, in this process: display strings, model, watermarks.
    FrameworkAttach(s.lib);
    // Set only after the attach, so the earlier returns do not detach a library that was never
    // started.
    s.attached = true;

    const LPCWSTR vendor = GetUserKeyVendorWord();
    // LPTR zeroes the memory, so both lists are empty before the loaders fill them.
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
        // The shared store is searched first, then the user's. The default preset is made only
        // when neither has the name, so a stored preset of the same name wins.
        const EasySetPreset* p = FindPreset(shared, want.c_str(), PRESET_SHARED);
        if (!p) p = FindPreset(mine, want.c_str(), PRESET_USER);
        // Holds only a preset made here, which has to be freed separately; one that was found
        // belongs to its list, so its text is printed before the lists are freed.
        EasySetPreset* def = nullptr;
        if (!p && want == DefaultPresetName()) p = def = MakeDefaultPreset(s.printer, name.c_str());
        if (p) {
            // textLength counts bytes and a WCHAR takes two, so 120 bytes are 60 characters.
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

    if (!wantSummary) {
        print_list("shared store", shared);
        print_list("user store", mine);
    std::printf("order: %u\n", unsigned(order.nCount));
    for (DWORD i = 0; i < order.nCount; ++i)
        std::printf("  %u,\"%s\"\n", unsigned(order.aEntry[i].nKind), field(order.aEntry[i].szName, 32).c_str());
    }
    // Neither store is used past this point; the sheet below gets a list of its own.
    FreeEasySetList(shared);
    FreeEasySetList(mine);

    // A sheet of the stored preferences, as the first page of the printing preferences builds it.
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    sheet->hPrinter = s.printer;
    sheet->dwSheetKind = SHEET_DEFAULTS;
    PROPSHEETPAGEW page{};
    // The calls below receive only the page, so lParam is their way to the sheet and must be set
    // before the first of them.
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    auto dm = std::make_unique<DriverDMode>();
    const char* source = nullptr;
    // dm and source are written only on success, so the fallback has to fill both.
    if (!read_preferences(s.printer, dm.get(), &source)) {
        std::memset(dm.get(), 0, sizeof(DriverDMode));
        Prc_ResetDocDMode(&dm->dm, &dm->oem, 0, name.c_str());
        source = "the built-in defaults";
    }
    std::memcpy(sheet->abWorkState, dm.get(), sizeof(DriverDMode));
    // The work state holds two blocks: the document settings at its start and the device settings
    // DRIVER_DMODE_SIZE + 8 bytes in. Both are filled before the sheet's lists are loaded.
    Prc_ResetDevDMode(reinterpret_cast<DevDMode*>(sheet->abWorkState + DRIVER_DMODE_SIZE + 8));
    LoadSheetLists(&page);
    // A copy by value, taken before the list is made, so the report below tells what the stored
    // preferences named even if making the list changes the block.
    const OEMDEV before = *GetSheetDocDMode(&page);
    EasySetList* list = CreateEasySetList(&page, vendor);
    if (!list) {
        std::fprintf(stderr, "drvhost presets: the Default preset cannot be made\n");
        ReleaseSheetListsOf(&page);
        return 1;
    }
    SheetWorkArea* work = GetSheetWorkArea(&page);
    // The work area takes the list here; from now on each way out goes through ReleaseSheetListsOf
    // and does not free the list directly.
    work->pEasySetList = list;
    if (wantSummary) {
        // The built-in preset answers to its display name and to "Default".
        const bool builtIn = summaryName == "Default" || summaryName == to_u8(DefaultPresetName());
        const EasySetPreset* p = nullptr;
        // The first match ends the search. The built-in preset is matched by its flag, whatever
        // name its header carries.
        for (const EasySetPreset* q = list->pFirst; q && !p; q = q->pNext)
            if (field(q->header.kind, 32) == summaryName || (builtIn && q->bBuiltIn)) p = q;
        if (p) {
            rc = print_summary(&page, s.printer, p, tab);
        } else {
            std::fprintf(stderr, "drvhost presets: no preset '%s'\n", summaryName.c_str());
            rc = 1;
        }
        ReleaseSheetListsOf(&page);
        return rc;
    }
    print_list("sheet", list);
    // The name field is read only for states other than default and none: default takes the
    // library's display name, and none leaves the name empty.
    const BYTE state = before.byEasySetState;
    const std::string named = state == EASYSET_STATE_DEFAULT ? to_u8(DefaultPresetName())
                              : state == EASYSET_STATE_NONE  ? std::string()
                                                             : field(before.szEasySetName, 32);
    std::printf("preferences: %s\n", source);
    // A state that should come with a name but has an empty one is reported as none too.
    if (state == EASYSET_STATE_NONE || (state != EASYSET_STATE_DEFAULT && named.empty())) {
        std::printf("named: none\n");
    } else {
        std::printf("named: \"%s\" kind %s\n", named.c_str(),
                    state == EASYSET_STATE_USER ? "user" : "shared");
        // Follows from whether the list has a current preset once it is made; no settings are
        // compared here.
        std::printf("in force: %s\n", list->pCurrent ? "yes" : "no");
    }
    ReleaseSheetListsOf(&page);
    return rc;
}

const Registrar kRegistrar({"presets", kUsage, presets});

}  // namespace
}  // namespace drvhost
