// drvhost check: which constraint rules hold for a queue's settings, evaluated as a settings
// page would before it shows them, but without any window.
#include "check_page.h"
#include "command.h"
#include "file_read.h"
#include "file_write.h"
#include "model_files.h"
#include "oem_value_check.h"
#include "queue_text.h"

#include "dproc/rules/constraint/rule_eval.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/devdmode.h"
#include "dproc/model/devmode/dmode_ops.h"
#include "common/driver_dmode.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/exports/library/startup.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/units/sheet_geometry.h"
#include "plat/win.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Loads the queue's driver library, builds a set of document and device settings, applies the
// requested changes and reports which constraint rules hold for the result. check() parses its
// options before it touches the printer, then fills a Queue whose destructor undoes the start-up
// on each later return. FrameworkAttach() sets up the shared feature table and rule index, so code
// that reads them must run after it. The finished settings then go one way: to the positions and
// offered listings, to RunPerPageCheck(), to RunPageCheck(), or to the loop that evaluates the
// rules and prints those that hold.
const char kUsage[] =
    "check PRINTER [--devmode FILE] [--set KEY=VALUE ...] [--save FILE] [--page ID [--change FEATURE=OPTION [--answer yes|no]]]"
    " [--perpage] [--positions] [--offered ID...]";

std::string narrow(const WCHAR* w) { return to_u8(w, 32); }

// Yields exactly 32 units with at least one closing zero, the form in which apply_set() passes
// keywords to the lookups. A 40-unit name keeps its first 31 units; a short one is padded with
// zeros.
std::u16string widen32(const std::string& s)
{
    std::u16string w = to_u16(s);
    if (w.size() > 31) w.resize(31);
    w.resize(32, u'\0');
    return w;
}

// Gives an empty string for zero, negative and too large entry numbers, so callers can pass a
// rule's argument unchecked.
std::string message(MsgTableId table, LONG n)
{
    if (n <= 0 || n >= MSG_TABLE_ENTRIES) return "";
    WCHAR buf[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(table, int(n), buf, MSG_ENTRY_CCH);
    // The escapes have to become real line breaks before the conversion, because the loop below
    // turns those breaks into spaces to keep the message on one output line.
    ExpandNewlineEscapes(buf);
    std::string s = to_u8(buf);
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The key of the option whose value the row's field holds; the number itself when none.
std::string current_option(LONG row)
{
    const FeatureRow& r = g_pFeatureTable[row];
    // A row can exist in the table without a place in the settings; there is then no address to
    // read a value from.
    if (!r.Field) return "(not stored)";
    const LONG v = ReadBoundValue(r.Field, row);
    // An edit row holds a typed number, so it skips the option search and prints as that number.
    // For other rows the list ends at an entry with an empty key.
    if (r.Kind != UIK_EDIT)
        for (const OptionItem* o = r.Options; o && o->key[0]; o = NextOption(o))
            if (o->value == v) return o->key;
    return std::to_string(v);
}

// Called only for codes other than EVAL_DONE; anything without a text of its own falls to the
// default.
const char* reason(LONG code)
{
    switch (code) {
    case EVAL_NO_ROW: return "a feature or option it names is not in this model";
    case EVAL_NO_LIST: return "a feature it names has no option list";
    case EVAL_BAD_PROGRAM: return "its program is malformed (condition numbers or stack depth)";
    case EVAL_NO_MEMORY: return "out of memory";
    default: return "not evaluated";
    }
}

const char* type_name(LONG type)
{
    switch (type) {
    case CST_RULE_1022: return "document rule";
    case CST_RULE_1023: return "option rule";
    case CST_RULE_1024: return "hint rule";
    case CST_RULE_1025: return "per-page rule";
    default: return "rule";
    }
}

// Expects a rule that was just found to hold, with i its position in the rule index: the condition
// and target rows are looked up by i, not through r, so the two must belong together. The current
// values come through the feature table's field pointers, so BindFeatureFields() must have run on
// the same settings.
void print_rule(LONG i, const ConstraintRule& r)
{
    std::printf("rule %d (%s) holds:", i, type_name(r.nType));
    // Conditions are joined by commas, and one without an option reads as "is set". Two conditions
    // could print as "A is X (now X), B is not Y (now Z)".
    for (int c = 0; c < r.byCondCount; ++c) {
        const ConstraintCond& cd = r.pConds[c];
        const LONG row = GetConditionRow(i, c);
        std::printf("%s %s%s%s", c ? "," : "", narrow(cd.szFeature).c_str(), cd.nCompare == CST_NE ? " is not " : " is ",
                    cd.szOption[0] ? narrow(cd.szOption).c_str() : "set");
        // A negative row means the condition has no row in the table, so there is no current value
        // to show.
        if (row >= 0) std::printf(" (now %s)", current_option(row).c_str());
    }
    std::printf("\n");
    const LONG target = GetTargetRow(g_pFeatureTable, FALSE, i);
    const std::string tf = narrow(r.Target.szFeature), t2 = narrow(r.Target2.szOption);
    // The wording depends on the rule type: a document rule shows the target's present value and
    // the prescribed one, an option rule the option it marks. A document rule whose target has no
    // row drops to the general form below, which does not read a value.
    if (r.nType == CST_RULE_1022 && target >= 0)
        std::printf("  %s is %s%s%s\n", tf.c_str(), current_option(target).c_str(),
                    t2.empty() ? "" : ", prescribed ", t2.c_str());
    else if (r.nType == CST_RULE_1023 && !tf.empty())
        std::printf("  marks option %s of %s\n", t2.empty() ? "(any)" : t2.c_str(), tf.c_str());
    else if (!tf.empty())
        std::printf("  target %s%s%s\n", tf.c_str(), t2.empty() ? "" : " ", t2.c_str());
    for (int p = 0; p < r.byActionCount && r.pActions; ++p) {
        const ConstraintAction& a = r.pActions[p];
        // In a hint rule the action code is not looked at; the argument is an entry of the hint
        // table whatever the code says.
        if (r.nType == CST_RULE_1024) { std::printf("  hint: %s\n", message(MSGTBL_HINT, a.nArg).c_str()); continue; }
        // Each kind of action has its own message table, so the same argument number means a
        // different text under a question, a warning and a stop icon.
        switch (a.nAction) {
        case CST_ACT_RESTRICT: std::printf("  restricts %s\n", tf.c_str()); break;
        case CST_ACT_QUESTION: std::printf("  question: %s\n", message(MSGTBL_CHG, a.nArg).c_str()); break;
        case CST_ACT_CHANGE: std::printf("  warning: %s\n", message(MSGTBL_CST, a.nArg).c_str()); break;
        case CST_ACT_STOPICON: std::printf("  stop icon: %s\n", message(MSGTBL_TOOLCHIP, a.nArg).c_str()); break;
        default: break;
        }
    }
}

// The ids behind --offered, up to the next option; false when one is not a control id.
bool take_offered(Args& args, bool* pAsked, std::vector<int>* pIds)
{
    // Only the first --offered is handled; a second one stays in args and makes check() reject the
    // command line. The ids run up to the next argument starting with "--", so a printer name has
    // to stand before the option, or it would be read as an id.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--offered") continue;
        *pAsked = true;
        size_t j = i + 1;
        for (; j < args.size() && args[j].rfind("--", 0) != 0; ++j) {
            char* end = nullptr;
            const long id = std::strtol(args[j].c_str(), &end, 10);
            // The whole argument must be a decimal number from 1 to 65535: "12x", "0" and "70000"
            // are refused.
            if (args[j].empty() || *end || id <= 0 || id > 0xFFFF) {
                std::fprintf(stderr, "drvhost check: --offered takes control ids, not '%s'\n", args[j].c_str());
                return false;
            }
            pIds->push_back(int(id));
        }
        // Removes the option together with its ids, the range from i up to but not including j, so
        // that check() can require a single remaining argument.
        args.erase(args.begin() + long(i), args.begin() + long(j));
        return true;
    }
    return true;
}

const char* edge_name(int edge)
{
    switch (edge) {
    case pages::kBindingLeft: return "left";
    case pages::kBindingRight: return "right";
    case pages::kBindingTop: return "top";
    default: return "none of left, right and top";
    }
}

void print_positions(const char* title, const OptionItem* list)
{
    std::printf("%s:\n", title);
    // A missing list and a list whose first key is empty both count as having no positions.
    if (!list || !list->key[0]) std::printf("  (the model has none)\n");
    for (const OptionItem* o = list; o && o->key[0]; o = NextOption(o))
        std::printf("  %-24s %s\n", o->key, o->mark ? "marked: does not fit the binding edge" : "fits");
}

// Which staple and punch positions the settings' binding edge rules out, as the Finish page marks them.
void show_positions(const DriverDMode& dm)
{
    UiDeviceModel* m = pUiDeviceModel;
    const OEMDEV& blk = dm.oem;
    if (!m) {
        std::printf("the driver has no model: no staple or punch positions\n");
        return;
    }
    // For a model that binds on four edges no edge is worked out; the marks are still refreshed
    // and both lists are printed below.
    if (m->bBindingEdge4Bind) {
        std::printf("this model binds on four edges: no staple or punch position is ruled out by the binding\n");
    } else {
        // The printed edge is the resolved one, so an automatic binding shows the edge chosen from
        // orientation and paper, with a note that it was chosen automatically.
        const int edge = pages::GetBindingEdge(dmode::ProcessPaperCatalog(), blk.nOrientation, blk);
        std::printf("binding edge: %s (%d)%s\n", edge_name(edge), edge, blk.nBinding == pages::kBindingAuto ? ", chosen automatically" : "");
    }
    // The marks are kept in the model's own option lists. They are cleared before marking so that
    // none left from earlier settings shows up as a conflict with these.
    ClearStaplePunchMarks(m);
    MarkStaplePunchPositions(m, dmode::ProcessPaperCatalog(), blk);
    print_positions("staple positions", m->pStaple);
    print_positions("punch positions", m->pHolePunch);
}

// Whether the model offers each control, answered for a page of a document sheet holding the settings.
void show_offered(const DriverDMode& dm, const std::vector<int>& ids)
{
    auto sheet = std::make_unique<SheetState>();
    // The sheet is zeroed first and pWorkState set afterwards; the other way round the pointer
    // would be wiped. The settings are copied into the sheet's own buffer, so dm stays as it was.
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    std::memcpy(sheet->abWorkState, &dm, sizeof dm);
    PROPSHEETPAGEW page{};
    // The page carries the sheet state in lParam, as a real property page would, so sheet has to
    // stay alive until the last control has been asked.
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    for (int id : ids) std::printf("%d %s\n", id, IsMyTabItemAvailable(&page, id) ? "offered" : "not offered");
}

// Owns what check() acquires from the printer handle on, and releases it in reverse order. Members
// are set only after their step succeeded, so an early return undoes no more than was done.
struct Queue {
    HANDLE printer = nullptr;
    HMODULE lib = nullptr;
    bool attached = false;
    ~Queue()
    {
        // The global points at a CheckState local to check(), which is gone by the time this
        // destructor runs, so it is reset before anything else.
        g_pCheckState = nullptr;
        EndOptionKeyCache();
        // The framework was attached with this library's handle, so it is detached before the
        // library is unloaded.
        if (attached) FrameworkDetach();
        if (lib) FreeLibrary(lib);
        if (printer) ClosePrinter(printer);
    }
};

// Writes to *pdm only after the size and the validity check have both passed; on failure the
// caller's settings are unchanged and the reason has been printed.
bool read_devmode(const std::string& path, DriverDMode* pdm)
{
    std::vector<uint8_t> bytes;
    std::string err;
    // A saved DEVMODE is a few kilobytes: the bound only keeps anything far larger from being read whole.
    if (!read_user_file(path, 1u << 20, bytes, &err)) {
        std::fprintf(stderr, "drvhost check: %s\n", err.c_str());
        return false;
    }
    // The size must match exactly; this also guarantees that the final copy stays within the bytes
    // read.
    if (bytes.size() != sizeof(DriverDMode)) {
        std::fprintf(stderr, "drvhost check: %s holds %zu bytes, a saved DEVMODE %zu\n", path.c_str(), bytes.size(),
                     sizeof(DriverDMode));
        return false;
    }
    const DModeCheck c = CheckDriverDMode(bytes.data(), DWORD(bytes.size()), kOemModelTag, FALSE);
    if (c != DMODE_OK) {
        std::fprintf(stderr, "drvhost check: %s is not a DEVMODE of this driver (test %d fails%s)\n", path.c_str(),
                     int(c), c == DMODE_BAD_CHECKSUM ? ": checksum" : "");
        return false;
    }
    std::memcpy(pdm, bytes.data(), sizeof *pdm);
    return true;
}

// KEY=VALUE: a key of the private block with a number, or a feature with one of its options.
bool apply_set(const std::string& kv, HANDLE printer, DriverDMode* pdm, BYTE* pDev)
{
    // Splits at the first equals sign, so a value may contain more of them: "A=B=C" sets A to
    // "B=C". An empty key is refused here, an empty value is left to the checks below.
    const size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) {
        std::fprintf(stderr, "drvhost check: --set wants KEY=VALUE, not '%s'\n", kv.c_str());
        return false;
    }
    const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
    // Keys of the private block are tried first, so one of them wins over a feature of the same
    // name.
    if (const dmode::OemField* f = dmode::FindOemField(key.c_str())) {
        const bool integer = f->kind == dmode::OemKind::U8 || f->kind == dmode::OemKind::I8 ||
                             f->kind == dmode::OemKind::U16 || f->kind == dmode::OemKind::I16 ||
                             f->kind == dmode::OemKind::U32 || f->kind == dmode::OemKind::I32;
        // Only the six integer kinds can be set from the command line; a key of another kind is
        // refused rather than tried as a feature.
        if (!integer) {
            std::fprintf(stderr, "drvhost check: %s takes a number here, not '%s'\n", key.c_str(), value.c_str());
            return false;
        }
        // The same check as a settings file's import and the other commands' --set.
        LONG v = 0;
        std::string why;
        if (!oem_integer_value_started(printer, *f, value, pdm->oem, &v, &why)) {
            std::fprintf(stderr, "drvhost check: %s\n", why.c_str());
            return false;
        }
        dmode::SetOemFieldInt(pdm->oem, *f, v);
        return true;
    }
    const std::u16string wk = widen32(key), wv = widen32(value);
    const WORD row = FindFeatureRowByKeyword(wk.c_str());
    if (row == 0xFFFF) {
        std::fprintf(stderr, "drvhost check: '%s' is neither a settings key nor a feature of this model\n", key.c_str());
        return false;
    }
    BindContext ctx{};
    // Points the table's rows at this document block and these device options. It has to come
    // before Field is read or written, since the final write goes through that pointer.
    BindFeatureFields(ctx, g_pFeatureTable, &pdm->oem, pDev, g_pDeviceOptionDef);
    const LONG idx = FindOptionIndex(wv.c_str(), row);
    // Maps keyword to index to stored value. An unknown option and a custom size class both become
    // OPT_NO_VALUE, and OptionIndexToValue() is not called for them.
    const LONG v = idx == OPT_NONE || IsCustomSizeClass(idx) ? OPT_NO_VALUE : OptionIndexToValue(row, idx);
    if (v == OPT_NO_VALUE || v == OPT_NO_LIST) {
        std::fprintf(stderr, "drvhost check: %s has no option '%s'\n", key.c_str(), value.c_str());
        return false;
    }
    // A known option is not enough: the row also needs a writable field, otherwise the change
    // would have nowhere to go.
    if (!g_pFeatureTable[row].Field || g_pFeatureTable[row].Width == FW_READ_ONLY) {
        std::fprintf(stderr, "drvhost check: %s is not stored in the settings of this model\n", key.c_str());
        return false;
    }
    WriteBoundValue(row, g_pFeatureTable[row].Field, v);
    return true;
}

int check(const Args& argsIn)
{
    Args args = argsIn;
    const std::string devmodePath = take_option(args, "--devmode");
    const std::string savePath = take_option(args, "--save");
    std::vector<std::string> sets;
    // Repeated --set options are collected one by one until take_option() returns an empty string.
    // They are applied later in the order of this list, so a later change can overwrite an earlier
    // one.
    for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
    const std::string pageText = take_option(args, "--page");
    const std::string change = take_option(args, "--change");
    const std::string answer = take_option(args, "--answer");
    const bool perPage = take_flag(args, "--perpage");
    const bool positions = take_flag(args, "--positions");
    bool offeredAsked = false;
    std::vector<int> offered;
    // Comes after the other options have been taken out, so that what is left is the printer name
    // and the ids.
    if (!take_offered(args, &offeredAsked, &offered)) return 2;
    if (offeredAsked && offered.empty()) return usage_error(kUsage);
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return usage_error(kUsage);
    // A file that cannot be written is said before the rules are, not after.
    if (std::string err; !savePath.empty() && !check_user_destination(savePath, &err)) {
        std::fprintf(stderr, "drvhost check: %s\n", err.c_str());
        return 2;
    }
    PageCheckRequest page;
    // Any of the three page options leads here, and they depend on each other: --answer needs
    // --change, and --change needs --page. "--page 5 --change A=B --answer no" gives page 5,
    // feature A, option B and IDNO.
    if (!pageText.empty() || !change.empty() || !answer.empty()) {
        char* end = nullptr;
        page.pageId = LONG(std::strtol(pageText.c_str(), &end, 10));
        const size_t eq = change.find('=');
        // Without a change the page's initial check alone runs.
        if (pageText.empty() || *end || page.pageId <= 0 || (!change.empty() && (eq == std::string::npos || eq == 0)) ||
            (change.empty() && !answer.empty()) || (!answer.empty() && answer != "yes" && answer != "no") || perPage)
            return usage_error(kUsage);
        if (!change.empty()) {
            page.feature = change.substr(0, eq);
            page.option = change.substr(eq + 1);
        }
        page.answer = answer == "yes" ? IDYES : answer == "no" ? IDNO : 0;
    }

    // Declared ahead of the settings and the check state, so it is destroyed after them, on each
    // return from here on.
    Queue q;
    std::u16string wname = to_u16(args[0]);
    if (!OpenPrinterW(wname.data(), &q.printer, nullptr)) {
        // Keeps the destructor from closing a handle that was not opened.
        q.printer = nullptr;
        std::fprintf(stderr, "drvhost check: no printer '%s' (error %u)\n", args[0].c_str(), GetLastError());
        return 1;
    }
    // The rules hold for the model the files describe: a damaged one would answer for a model that is none.
    if (std::string err; !check_model_files(args[0], &err)) {
        std::fprintf(stderr, "drvhost check: %s\n", err.c_str());
        return 1;
    }
    DWORD cb = 0;
    // The first call only asks for the size needed, which arrives in cb; the second fills the
    // buffer. The strings of DRIVER_INFO_2W lie inside that buffer, so di must outlive their use,
    // including pName in the per-page branch.
    GetPrinterDriverW(q.printer, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(q.printer, nullptr, 2, di.data(), cb, &cb)) {
        std::fprintf(stderr, "drvhost check: the queue's driver cannot be read (error %u)\n", GetLastError());
        return 2;
    }
    std::u16string path = reinterpret_cast<const DRIVER_INFO_2W*>(di.data())->pDriverPath;
    // Either kind of separator counts, and it is kept, so a file name can be appended directly:
    // "/a/b/x.dll" gives "/a/b/".
    const size_t slash = path.find_last_of(u"/\\");
    page.driverDir = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
    path = page.driverDir + u"VARNEL_U.DLL";
    q.lib = LoadLibraryW(path.c_str());
    if (!q.lib) {
        std::fprintf(stderr, "drvhost check: cannot load %s (error %u)\n", to_u8(path.c_str()).c_str(), GetLastError());
        return 2;
    }
    // The same start-up as the library's own, from its folder: model, rules, tables, index.
    FrameworkAttach(q.lib);
    // Set right after the attach, so that the error returns below detach as well.
    q.attached = true;

    auto dm = std::make_unique<DriverDMode>();
    auto dev = std::make_unique<DevDMode>();
    if (!devmodePath.empty()) {
        if (!read_devmode(devmodePath, dm.get())) return 2;
    } else {
        // The public part as the spooler's default DEVMODE carries it, so that a saved copy
        // passes the driver's own validity rule.
        dm->dm.dmSpecVersion = DM_SPECVERSION;
        dm->dm.dmDriverVersion = Prc_GetDriverVersion();
        dm->dm.dmSize = sizeof(DEVMODEW);
        // dmSize and dmDriverExtra together must cover the whole DriverDMode; the validity check
        // on the queue's own DEVMODE uses the same sum.
        dm->dm.dmDriverExtra = WORD(sizeof(DriverDMode) - sizeof(DEVMODEW));
        // Copies at most 31 of the field's 32 characters, which leaves room for the closing zero.
        std::memcpy(dm->dm.dmDeviceName, wname.c_str(), std::min<size_t>(wname.size(), 31) * sizeof(WCHAR));
        Prc_ResetDocDMode(&dm->dm, &dm->oem, 0, wname.c_str());
        SealDriverDMode(dm.get());
        cb = 0;
        GetPrinterW(q.printer, 2, nullptr, 0, &cb);
        std::vector<BYTE> pi(cb ? cb : 1);
        // The queue's stored DEVMODE replaces the defaults built above only if it exists and
        // passes the driver's check. Otherwise the defaults stay in use and no message is printed.
        if (cb && GetPrinterW(q.printer, 2, pi.data(), cb, &cb)) {
            const DEVMODEW* d = reinterpret_cast<const PRINTER_INFO_2W*>(pi.data())->pDevMode;
            if (d && CheckDriverDMode(d, DWORD(d->dmSize) + d->dmDriverExtra, kOemModelTag, FALSE) == DMODE_OK)
                std::memcpy(dm.get(), d, sizeof(DriverDMode));
        }
    }
    // Device options start from their defaults here even with --devmode, which supplies document
    // settings only; --set can then change them.
    Prc_ResetDevDMode(dev.get());
    BYTE* pDev = reinterpret_cast<BYTE*>(&dev->Option);
    BYTE fix[FIX_SETTING_SIZE] = {};
    GetFixSettingData(q.printer, fix);

    // Everything below reads the feature table by row, so a driver without one ends here.
    if (!g_pFeatureTable) {
        std::fprintf(stderr, "drvhost check: the driver has no feature table\n");
        return 2;
    }
    // A model without rules is a model whose settings all stand: nothing holds.
    if (!IndexedRuleCount()) std::printf("the model has no constraint rules\n");
    // Applied before the branches below, so each mode sees the changed settings. The first change
    // that fails ends the command.
    for (const std::string& s : sets)
        if (!apply_set(s, q.printer, dm.get(), pDev)) return 2;

    // These listings return without evaluating rules, and --save is not acted on; the file is
    // written only after the rule loop.
    if (positions || offeredAsked) {
        if (positions) show_positions(*dm);
        if (offeredAsked) show_offered(*dm, offered);
        return 0;
    }

    // The request borrows its pointers: dm, dev, fix and the printer handle belong to this
    // function and stay valid until the call returns.
    if (perPage) {
        page.printer = q.printer;
        page.printerName = wname;
        page.driverName = reinterpret_cast<const DRIVER_INFO_2W*>(di.data())->pName;
        page.dm = dm.get();
        page.dev = dev.get();
        page.fixSetting = fix;
        return RunPerPageCheck(page);
    }
    if (page.pageId) {
        page.printer = q.printer;
        page.printerName = wname;
        page.dm = dm.get();
        page.dev = dev.get();
        page.fixSetting = fix;
        return RunPageCheck(page);
    }

    // Publishes the settings through a global pointer before the rules are evaluated. The state is
    // a local, so the pointer is valid only while this function runs; the Queue destructor resets
    // it and ends the key cache started next.
    CheckState state;
    state.pDoc = &dm->oem;
    state.pDevOption = pDev;
    state.pFixSetting = fix;
    g_pCheckState = &state;
    BeginOptionKeyCache();
    BindContext ctx{};
    // Needed even after --set: only a feature change binds the table, so without this a run with
    // no --set, or with private keys alone, would have no rows bound to these settings.
    BindFeatureFields(ctx, g_pFeatureTable, &dm->oem, pDev, g_pDeviceOptionDef);
    int holding = 0, failed = 0;
    for (LONG i = 0; i < IndexedRuleCount(); ++i) {
        const ConstraintRule& r = *IndexedRule(i);
        LONG res = 0;
        // Two results come back: code says whether the rule could be evaluated, res whether its
        // conditions hold. res is looked at only when code is EVAL_DONE.
        const LONG code = EvaluateRule(0, i, r.byCondCount, FALSE, nullptr, &res);
        if (code != EVAL_DONE) {
            std::printf("rule %d (%s) cannot be evaluated: %s\n", i, type_name(r.nType), reason(code));
            ++failed;
        } else if (res) {
            print_rule(i, r);
            ++holding;
        }
    }
    // With 10 rules, of which 2 hold and 1 fails, this prints "2 of 10 rules hold, 1 cannot be
    // evaluated".
    std::printf("%d of %d rules hold%s\n", holding, IndexedRuleCount(),
                failed ? (", " + std::to_string(failed) + " cannot be evaluated").c_str() : "");

    if (!savePath.empty()) {
        // The changes made by --set came after any earlier seal, so the block is sealed again
        // before it is written; read_devmode() refuses a file whose checksum does not match.
        SealDriverDMode(dm.get());
        std::string err;
        if (!write_user_file(savePath, dm.get(), sizeof(DriverDMode), &err)) {
            std::fprintf(stderr, "drvhost check: %s\n", err.c_str());
            return 2;
        }
    }
    // Rules that could not be evaluated do not affect the exit code: it is 1 when at least one
    // rule holds and 0 otherwise.
    return holding ? 1 : 0;
}

const Registrar kRegistrar({"check", kUsage, check});

}  // namespace
}  // namespace drvhost
