// drvhost properties PRINTER --dialog NAME[:ARG]: VARNEL_U's host entry makes a printing-preferences sheet of
// the queue from the user's DEVMODE and runs the named dialog procedure on it; the script plays the user, the
// pictures show the dialog, and what the dialog changed (private settings by their settings-file names, the
// user's registry values, the queue's printer data) is printed after it closes.
#include "properties_dialog.h"

#include "command.h"
#include "config_library.h"
#include "dialog_script.h"
#include "error_text.h"
#include "file_read.h"
#include "queue_text.h"

#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "common/printer_data.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "plat/registry.h"
#include "plat/uiscript.h"
#include "plat/winddiui.h"
#include "plat/win.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Opens a queue's preferences or printer sheet, has a script work its controls and prints what
// changed. run_properties_dialog runs one named dialog through exports of VARNEL_U,
// run_properties_page opens a whole sheet on a chosen page, and run_properties_add_page puts one
// more driver page behind the driver's own. Each takes the starting state and resets the script
// and message boxes before opening, because the opening call returns only after the sheet has
// closed; results and faults are printed then. The exit code is 2 for a bad request, script or
// preparation and 1 for other failures.
typedef void (*InitFn)(HWND, void*);
// These signatures are applied to addresses from GetProcAddress, which checks no types. They have
// to match the library's functions exactly, or arguments are misread at run time.
typedef INT_PTR (*OpenFn)(HANDLE, LPCSTR, LPCWSTR, DEVMODEW*, DWORD, InitFn, void*);
typedef BOOL (*NameFn)(DWORD, LPSTR, DWORD, LPDWORD);
typedef BOOL (*ReachFn)(LPCSTR, LPCWSTR, BOOL, LPSTR, DWORD);

// What one run of a sheet needs. It stays on the caller's stack until the sheet has closed, as
// `run` is asked afterwards which pictures were saved.
struct Play {
    std::vector<DialogStep> steps;
    std::u16string picture;    // --picture: taken just before the dialog closes
    DialogPlay run;
};

// Reads the whole script before any sheet opens, so a typing error in the last line is found
// before the first step acts. The first bad line ends the reading with its file, number and
// reason; steps already parsed stay in *out, and the callers give up on false.
bool parse_script(const std::string& file, std::vector<DialogStep>* out, std::string* bad) {
    std::string text;
    if (!read_user_text(file, kMaxScriptFile, text, bad)) return false;
    std::vector<ScriptLine> lines;
    if (!script_lines(file, text, &lines, bad)) return false;
    for (const auto& [number, line] : lines) {
        if (script_comment(line)) continue;
        DialogStep s;
        if (std::string why; !parse_dialog_step(line, &s, &why)) {
            *bad = file + ":" + std::to_string(number) + ": script step not understood: " + shown_line(line) + " (" + why + ")";
            return false;
        }
        out->push_back(s);
    }
    return true;
}

// Called once the dialog has set its caption: the script's rule names the dialog by it.
void on_dialog_init(HWND dlg, void* pv) {
    auto* play = static_cast<Play*>(pv);
    const int n = GetWindowTextLengthW(dlg);
    // One unit is added for the terminator GetWindowTextW writes, and the resize cuts back to the
    // count it copied. For "Properties" the length is 10, the buffer 11 units and the result 10.
    std::u16string caption(size_t(n > 0 ? n : 0) + 1, u'\0');
    caption.resize(size_t(GetWindowTextW(dlg, caption.data(), n + 1)));
    // The caption rule goes in before the steps are queued, the same order as for the other
    // sheets.
    PlatScriptOnDialog(0, caption.c_str());
    play->run.queue(play->steps, play->picture);
}

// Values of a registry subtree as "path\value" -> type and bytes.
using Values = std::map<std::u16string, std::pair<DWORD, std::vector<BYTE>>>;

// Adds to *out without clearing it. A key that cannot be opened is passed over, so a missing
// subtree reads as empty and its values count as new if they appear later. The depth limit ends
// the recursion: the starting key is depth 0 and the last one read is depth 16.
void read_tree(HKEY root, const std::u16string& path, Values* out, int depth = 0) {
    HKEY key = nullptr;
    if (depth > 16 || RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260, type = 0, cb = 0;
        // Without a data buffer the call reports the type and size of the value, which sizes the
        // buffer for the second call.
        if (RegEnumValueW(key, i, name, &cch, nullptr, &type, nullptr, &cb) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(cb);
        // The first call replaced cch with the name's length, which leaves no room for the
        // terminator. With that count the second call would fail.
        cch = 260;
        // A value that changed or vanished between the two calls is skipped, and the enumeration
        // goes on with the next index.
        if (RegEnumValueW(key, i, name, &cch, nullptr, &type, data.data(), &cb) != ERROR_SUCCESS) continue;
        // Cut to the bytes delivered, so that a value which shrank does not carry zero bytes into
        // the comparison.
        data.resize(cb);
        (*out)[path + u"\\" + std::u16string(name, cch)] = {type, std::move(data)};
    }
    // The subkey names are collected first so that the key can be closed before the recursion. One
    // handle is open at a time, however deep the tree is.
    std::vector<std::u16string> subs;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD cch = 260;
        if (RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subs.emplace_back(name, cch);
    }
    RegCloseKey(key);
    for (const auto& s : subs) read_tree(root, path + u"\\" + s, out, depth + 1);
}

// A null pointer stands for a value that did not exist. A DWORD that is not 4 bytes long, or a
// string with an odd byte count, falls through to the plain size.
std::string value_text(const std::pair<DWORD, std::vector<BYTE>>* v) {
    if (!v) return "(none)";
    const auto& d = v->second;
    if (v->first == REG_DWORD && d.size() == 4) {
        DWORD x;
        std::memcpy(&x, d.data(), 4);
        return std::to_string(x);
    }
    if ((v->first == REG_SZ || v->first == REG_EXPAND_SZ) && d.size() % 2 == 0) {
        // The stored terminator is copied too, and c_str() ends the text at it: "A4" stored as 6
        // bytes gives 3 units and prints as "A4".
        std::u16string s(d.size() / 2, u'\0');
        std::memcpy(s.data(), d.data(), d.size());
        return "\"" + to_u8(s.c_str()) + "\"";
    }
    return std::to_string(d.size()) + " bytes";
}

// Type and bytes are compared together, so a value rewritten with another type is reported even if
// its bytes are equal. New and changed values come first, deleted ones after them, each group
// sorted by path.
void print_changes(const char* label, const Values& before, const Values& after) {
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        if (it == before.end() || it->second != v)
            std::printf("%s: %s: %s -> %s\n", label, to_u8(k.c_str()).c_str(),
                        value_text(it == before.end() ? nullptr : &it->second).c_str(), value_text(&v).c_str());
    }
    for (const auto& [k, v] : before)
        if (!after.count(k)) std::printf("%s: %s: %s -> (deleted)\n", label, to_u8(k.c_str()).c_str(), value_text(&v).c_str());
}

// Turns the private block into name and value pairs by parsing its text dump, which lets two
// blocks be compared by name without a second list of fields.
std::map<std::string, std::string> dump_lines(const OEMDEV& blk) {
    std::map<std::string, std::string> m;
    std::istringstream in(dmode::DumpOEMDev(blk));
    for (std::string line; std::getline(in, line);) {
        // Only the first '=' splits the line, so a value may contain more of them: "A=b=c" gives
        // the name A and the value "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Header, checksum and per-job fields have no settings-file name: not settings a dialog changes.
        const dmode::OemField* f = dmode::FindOemField(line.substr(0, eq).c_str());
        if (f && !(f->flags & dmode::kOemNoKey)) m[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return m;
}

// The message boxes the dialog showed and the pictures taken; false when a picture was not saved.
bool print_boxes_and_pictures(const Play& play)
{
    for (DWORD i = 0, n = PlatGetMessageBoxCount(); i < n; ++i) {
        PlatMessageBoxRecord rec{};
        WCHAR cap[256] = {}, text[1024] = {};
        if (PlatGetMessageBox(i, &rec, cap, 256, text, 1024))
            std::printf("box: \"%s\" \"%s\" answered %d\n", to_u8(cap).c_str(), to_u8(text).c_str(), rec.nAnswer);
    }
    for (const auto& p : play.run.saved()) std::printf("picture: %s\n", to_u8(p.c_str()).c_str());
    for (const auto& f : play.run.failed()) std::fprintf(stderr, "properties: picture not saved: %s\n", f.c_str());
    // Boxes and pictures are printed in either case; the callers turn false into exit code 1.
    return play.run.failed().empty();
}

// Each private setting that differs, by its settings-file name.
void print_setting_changes(const OEMDEV& before, const OEMDEV& after)
{
    // The comparison is on the filtered dump, not on raw bytes. A new checksum or per-job field
    // alone therefore reports no change.
    const auto a = dump_lines(before), b = dump_lines(after);
    for (const auto& [k, v] : b) {
        auto it = a.find(k);
        if (it == a.end() || it->second != v)
            std::printf("setting: %s: %s -> %s\n", k.c_str(), it == a.end() ? "(none)" : it->second.c_str(), v.c_str());
    }
}

// The script's log, and what went wrong with it; false when a step failed or never ran.
bool print_script_log(const std::string& script)
{
    // The log is printed before the faults are judged, so a failing script still shows how far it
    // came.
    for (DWORD i = 0, n = PlatGetScriptLogCount(); i < n; ++i)
        std::printf("log: %s\n", script_log_line(i).c_str());
    return report_script_faults("properties", script);
}

// A backslash would split the queue name into several registry keys, so each becomes a comma:
// \\srv\lp is looked up as ",,srv,lp".
std::u16string printer_data_path(const std::u16string& printer) {
    std::u16string p = u"System\\CurrentControlSet\\Control\\Print\\Printers\\";
    for (char16_t c : printer) p += c == u'\\' ? u',' : c;
    return p + u"\\PrinterDriverData";
}

// The DEVMODE the printing preferences start from: the user's stored one merged as the spooler merges it.
bool start_devmode(HANDLE h, const std::u16string& name, DriverDMode* out) {
    // Allocated by make_unique with value initialisation, so when the stored DEVMODE is shorter
    // than the structure, the rest is not stray memory.
    auto in = std::make_unique<DriverDMode>();
    bool have = false;
    DWORD cb = 0;
    // This call is expected to fail and only reports the size needed. If it reports none, cb stays
    // 0 and the queue counts as having no stored DEVMODE.
    GetPrinterW(h, 9, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb);
    if (cb && GetPrinterW(h, 9, buf.data(), cb, &cb))
        if (const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode) {
            // A DEVMODE is its public part plus the driver's extra bytes: dmSize 220 with
            // dmDriverExtra 1000 makes 1220. The copy is capped at our structure, as another
            // driver version may have stored a longer block.
            const size_t n = size_t(dm->dmSize) + dm->dmDriverExtra;
            std::memcpy(in.get(), dm, n < sizeof *in ? n : sizeof *in);
            have = true;
        }
    // With a stored DEVMODE the driver merges it into its own settings. Without one the input is
    // null and DM_MODIFY is left out, so the driver's defaults come back.
    const LONG r = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(name.c_str()), &out->dm, have ? &in->dm : nullptr,
                                       DM_COPY | (have ? DM_MODIFY : 0));
    return r == IDOK;
}

// The printer-wide switches and acquisition values of the device block, by their settings-file names.
void print_device_changes(const DevOption& a, const DevOption& b) {
    // One row per field, with its offset and width, lets a single reader serve both blocks. A new
    // field needs only a row, but its width must match the member's size.
    struct Field {
        const char* name;
        size_t off;
        int width;   // 1, 2, or 0 for a 64-unit text
    };
// Taking the offset from the member itself keeps the table right when the structure's layout
// changes.
#define DEV_FIELD(name, member, width) {name, offsetof(DevOption, member), width}
    static const Field kFields[] = {
        DEV_FIELD("AutoAcquisition", nAutoAcquisition, 2), DEV_FIELD("CustomAcquisition", nDestCustomize, 1),
        DEV_FIELD("IPAddress", szIPAddress, 0), DEV_FIELD("EMFSpool", nEMFSpool, 2),
        DEV_FIELD("DisplayConstMsg", nDisplayConstMsg, 2), DEV_FIELD("UseServerForm", nUseServerForm, 2),
        DEV_FIELD("FirstSheetAll", nFirstSheetAll, 2), DEV_FIELD("HardSecurityMode", nHardSecurityMode, 2),
        DEV_FIELD("VerifyAuthentic", nVerifyAuthentic, 2), DEV_FIELD("PopupAuthenticDlg", nPopupAuthenticDlg, 2),
        DEV_FIELD("FixSecurePrint", nFixSecurePrint, 2), DEV_FIELD("PopupUserSettingDlg", nPopupUserSettingDlg, 2),
        DEV_FIELD("OutputMethodPreserve", nOutputMethodPreserve, 2),
        DEV_FIELD("SecurePrintModeChoice", nSecurePrintModeChoice, 2), DEV_FIELD("ChkFixUserName", nChkFixUserName, 2),
        DEV_FIELD("ChkFixPassword", nChkFixPassword, 2), DEV_FIELD("Overlay_Shared", nOverlayShared, 2),
        DEV_FIELD("MT_MngOpen", abPageValues[0], 1), DEV_FIELD("MT_MngShare", abPageValues[1], 1),
        DEV_FIELD("MT_MngEdit", abPageValues[2], 1), DEV_FIELD("MT_MngGuide", abPageValues[3], 1),
    };
#undef DEV_FIELD
    // Copies multi-byte values out instead of casting the pointer, so the offset need not be
    // aligned for them.
    const auto text = [](const DevOption& d, const Field& f) -> std::string {
        const BYTE* p = reinterpret_cast<const BYTE*>(&d) + f.off;
        if (f.width == 1) return std::to_string(int(*p));
        if (f.width == 2) {
            SHORT v;
            std::memcpy(&v, p, 2);
            return std::to_string(v);
        }
        // The field holds 64 units, 128 bytes, and may be full without a terminator. The 65th unit
        // stays zero and ends the text.
        WCHAR w[65] = {};
        std::memcpy(w, p, 128);
        return "\"" + to_u8(w) + "\"";
    };
    for (const Field& f : kFields) {
        const std::string x = text(a, f), y = text(b, f);
        if (x != y) std::printf("device: %s: %s -> %s\n", f.name, x.c_str(), y.c_str());
    }
    // Each tray's paper under its settings-file key, and its colour name.
    for (UINT k = 0; k < DEVDMODE_TRAYS; ++k) {
        const TraySetting &ta = a.TraySetting[k], &tb = b.TraySetting[k];
        const struct {
            const char* key;
            int x, y;
        } rows[] = {{"PaperSize", ta.nPaperSize, tb.nPaperSize}, {"PaperDir", ta.nPaperDir, tb.nPaperDir},
                    {"PaperType", ta.nPaperType, tb.nPaperType}, {"PaperWeight", ta.nPaperWeight, tb.nPaperWeight},
                    {"PaperColor", ta.nPaperColor, tb.nPaperColor},
                    {"PaperPrePunched", ta.nPaperPrePunched, tb.nPaperPrePunched},
                    {"WeightUnit", ta.nWeightUnit, tb.nWeightUnit}};
        for (const auto& r : rows)
            if (r.x != r.y) std::printf("device: %s%u: %d -> %d\n", r.key, k + 1, r.x, r.y);
        if (std::memcmp(ta.szMediaColorName, tb.szMediaColorName, sizeof ta.szMediaColorName) != 0) {
            // 256 bytes are 128 units; the extra zero unit ends a name that fills its field.
            WCHAR x[129] = {}, y[129] = {};
            std::memcpy(x, ta.szMediaColorName, 256);
            std::memcpy(y, tb.szMediaColorName, 256);
            std::printf("device: PaperColorName%u: \"%s\" -> \"%s\"\n", k + 1, to_u8(x).c_str(), to_u8(y).c_str());
        }
    }
}

}  // namespace

namespace {

// What the sheet wrote to the registry and the printer data since the two reads before it, and the
// script's log; closes the queue and passes the exit code on.
int report_writes(HANDLE h, const std::u16string& qname, const Values& regBefore, const Values& dataBefore,
                  const std::string& script, int rc)
{
    // Must run after the sheet has closed, with the two earlier reads taken before it opened. The
    // handle is gone on return, so callers pass the result straight on and do not use h again.
    Values regAfter, dataAfter;
    read_tree(HKEY_CURRENT_USER, u"Software", &regAfter);
    read_tree(HKEY_LOCAL_MACHINE, printer_data_path(qname), &dataAfter);
    print_changes("registry", regBefore, regAfter);
    print_changes("printer data", dataBefore, dataAfter);
    // The log call stands first in the condition so that it runs even when rc is already set. A
    // script fault turns 0 into 1 and never replaces an earlier code.
    if (!print_script_log(script) && rc == 0) rc = 1;
    ClosePrinter(h);
    return rc;
}

}  // namespace

// Runs in a fixed order: load the libraries, answer `list`, parse the script, open the queue, take
// the state before, run the dialog, then store and report. What can be refused by its wording
// alone is refused before the queue is opened, except the dialog's name, which the library judges.
int run_properties_dialog(const std::string& printer, const std::string& request, const std::string& script,
                          const std::string& picture, bool printerSheet,
                          const std::function<bool(DriverDMode&)>& prepare) {
    ConfigLibrary config;
    std::string err;
    if (!open_config_library(printer, &config, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 1;
    }
    std::u16string dir;
    const HMODULE ui = load_ui_library(config, &dir);
    const auto open = ui ? reinterpret_cast<OpenFn>(GetProcAddress(
                                 ui, printerSheet ? "HostOpenNamedPrinterDialog" : "HostOpenNamedDialog"))
                         : nullptr;
    const auto names = ui ? reinterpret_cast<NameFn>(GetProcAddress(ui, "HostDialogName")) : nullptr;
    // Frees the library on each of the many returns below. It is declared after `config`, so it is
    // destroyed first, while the configuration library is still loaded.
    struct Unload { HMODULE h; ~Unload() { if (h) FreeLibrary(h); } } unload{ui};
    if (!open || !names) {
        std::fprintf(stderr, "properties: %sVARNEL_U.DLL has no host entry for dialogs\n", to_u8(dir.c_str()).c_str());
        return 1;
    }
    // Needs the library but not the queue. The index runs until the export returns false.
    if (request == "list") {
        char name[128];
        DWORD id = 0;
        for (DWORD i = 0; names(i, name, sizeof name, &id); ++i) std::printf("%s (template %u)\n", name, id);
        return 0;
    }
    // Only the first colon separates, so "Name:a:b" passes "a:b" as the argument. Without a colon
    // the whole request is the name and the argument is empty.
    const size_t colon = request.find(':');
    const std::string proc = request.substr(0, colon);
    const std::u16string arg = colon == std::string::npos ? u"" : to_u16(request.substr(colon + 1));

    Play play;
    if (!script.empty() && !parse_script(script, &play.steps, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 2;
    }
    play.picture = to_u16(picture);
    const std::u16string qname = to_u16(printer);
    HANDLE h = nullptr;
    // The printer's own sheet stores into the queue: it is opened as an administrator opens it.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // For the printer sheet a refused full-access open falls back to an ordinary one. For other
    // dialogs the first half is false at once and only the ordinary open is tried.
    if (!(printerSheet && OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, &all)) &&
        !OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, nullptr)) {
        std::fprintf(stderr, "properties: no queue %s\n", printer.c_str());
        return 1;
    }
    auto dm = std::make_unique<DriverDMode>();
    if (!start_devmode(h, qname, dm.get())) {
        std::fprintf(stderr, "properties: the driver gave no DEVMODE for %s\n", printer.c_str());
        ClosePrinter(h);
        return 1;
    }
    // Copied before `prepare` runs, so the settings it changes are reported along with those the
    // dialog changes.
    const auto before = std::make_unique<DriverDMode>(*dm);
    if (prepare && !prepare(*dm)) {
        ClosePrinter(h);
        return 2;
    }
    const auto devBefore = std::make_unique<DevDMode>();
    // If the stored device block cannot be read, a reset one serves as the base, so that the later
    // comparison does not run on half-read data.
    if (ReadDevDModeChunks(PrinterDataOf(h), devBefore.get()) != ERROR_SUCCESS) ResetDevDModeImage(devBefore.get());
    Values regBefore, dataBefore;
    read_tree(HKEY_CURRENT_USER, u"Software", &regBefore);
    read_tree(HKEY_LOCAL_MACHINE, printer_data_path(qname), &dataBefore);

    // Clears what an earlier run left behind, so the boxes and log printed below belong to this
    // dialog. It has to come before the open call, during which on_dialog_init sets up the script.
    PlatResetScript();
    PlatResetMessageBoxes();
    // The DEVMODE is both input and output: after OK, `dm` holds the user's changes. `play`
    // travels through as the context of on_dialog_init and must live until this returns.
    const INT_PTR r = open(h, proc.c_str(), arg.c_str(), &dm->dm, sizeof *dm, on_dialog_init, &play);
    // Fetched at once, because the calls that follow may overwrite the thread's last error.
    const DWORD e = GetLastError();
    int rc = 0;
    if (r == -1) {
        // Looked up only when needed, and it may be absent: the null test below then leads to the
        // general message.
        const auto reach = reinterpret_cast<ReachFn>(GetProcAddress(ui, "HostDialogReachOnSheet"));
        char how[256] = {};
        if (e == ERROR_NOT_FOUND)
            std::fprintf(stderr, "properties: no dialog %s; `--dialog list` names them\n", proc.c_str());
        else if (e == ERROR_NOT_SUPPORTED && reach && reach(proc.c_str(), arg.c_str(), printerSheet, how, sizeof how))
            std::fprintf(stderr, "properties: %s opens only from %s\n", proc.c_str(), how);
        else
            std::fprintf(stderr, "properties: the dialog %s did not open: %s\n", request.c_str(), error_text(e).c_str());
        ClosePrinter(h);
        // Errors that come from what was asked for return 2, as a bad script does. Anything else
        // returns 1.
        return e == ERROR_NOT_FOUND || e == ERROR_INVALID_PARAMETER || e == ERROR_NOT_SUPPORTED ? 2 : 1;
    }
    std::printf("result: %s\n", r == IDOK ? "OK" : r == IDCANCEL ? "Cancel" : std::to_string(long(r)).c_str());
    if (!print_boxes_and_pictures(play)) rc = 1;
    // The sheet has already written the device block itself, so it is only read again and
    // compared. The DEVMODE is neither stored nor reported on this path.
    if (r == IDOK && printerSheet) {
        std::printf("stored: device block of %s\n", printer.c_str());
        const auto devAfter = std::make_unique<DevDMode>();
        if (ReadDevDModeChunks(PrinterDataOf(h), devAfter.get()) == ERROR_SUCCESS)
            print_device_changes(devBefore->Option, devAfter->Option);
    } else if (r == IDOK) {
        // Applied as the printing preferences sheet applies: stored as the user's DEVMODE.
        PRINTER_INFO_9W info{&dm->dm};
        if (!SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
            std::fprintf(stderr, "properties: the settings were not stored: %s\n", error_text(GetLastError()).c_str());
            rc = 1;
        }
        // Printed even when storing failed, so the output still shows what the dialog did; the
        // exit code tells the two cases apart.
        print_setting_changes(before->oem, dm->oem);
    }
    return report_writes(h, qname, regBefore, dataBefore, script, rc);
}

namespace {

// The document pages by the name drvhost gives them, with their tall template.
const struct {
    const char* name;
    DWORD templateId;
} kPages[] = {
    {"mytab", 800}, {"basics", 200}, {"layout", 201}, {"finishing", 202}, {"cover", 203},
    {"watermark", 204}, {"quality", 205}, {"other", 206},
};

// The printer sheet's pages by the name drvhost gives them.
const struct {
    const char* name;
    DWORD templateId;
} kPrinterPages[] = {
    {"configure", 207}, {"settings", 208},
};

// Runs as a script step inside the open sheet. `pv` points to a DWORD on the stack of the function
// that opened the sheet, which is still waiting for the sheet to close.
void select_page(HWND sheet, void* pv)
{
    const DWORD id = *static_cast<const DWORD*>(pv);
    // The page is selected by its template id, not its position, so the number and order of the
    // pages may differ. A failed selection is raised as a script fault.
    if (!SendMessageW(sheet, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(id))))
        PlatScriptFault((u"page " + to_u16(std::to_string(id)) + u": the sheet has no such page").c_str());
}

}  // namespace

namespace {

// The printer's own sheet opened as the printer folder opens it, on the page chosen: OK stores the device
// block, whose changed fields are printed with the registry and printer-data changes.
int run_printer_page(const std::string& printer, DWORD templateId, const std::string& script,
                     const std::string& picture)
{
    Play play;
    std::string err;
    // The script is checked before the queue is opened, so a bad one returns 2 with nothing to
    // release.
    if (!script.empty() && !parse_script(script, &play.steps, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 2;
    }
    const std::u16string qname = to_u16(printer);
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Tries full access first, since OK stores into the queue, and settles for an ordinary handle
    // when that is refused.
    if (!OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, &all) &&
        !OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, nullptr)) {
        std::fprintf(stderr, "properties: no queue %s\n", printer.c_str());
        return 1;
    }
    const auto devBefore = std::make_unique<DevDMode>();
    // The base for the comparison after OK; a block that cannot be read is replaced by a reset
    // one.
    if (ReadDevDModeChunks(PrinterDataOf(h), devBefore.get()) != ERROR_SUCCESS) ResetDevDModeImage(devBefore.get());
    Values regBefore, dataBefore;
    read_tree(HKEY_CURRENT_USER, u"Software", &regBefore);
    read_tree(HKEY_LOCAL_MACHINE, printer_data_path(qname), &dataBefore);
    PlatResetScript();
    PlatResetMessageBoxes();
    PlatScriptOnDialog(0, u"Printer Properties");
    // Placed ahead of the user's steps, so that those act on the page asked for and not on the one
    // the sheet opens with.
    PlatScriptCallStep(select_page, &templateId, u"(the page asked for)");
    play.run.queue(play.steps, to_u16(picture));
    const BOOL ok = PrinterPropertiesW(nullptr, h);
    int rc = 0;
    // A sheet that is not applied is no failure: rc stays 0 unless a picture or the script went
    // wrong.
    std::printf("result: %s\n", ok ? "OK" : "not applied");
    if (!print_boxes_and_pictures(play)) rc = 1;
    if (ok) {
        std::printf("stored: device block of %s\n", printer.c_str());
        const auto devAfter = std::make_unique<DevDMode>();
        if (ReadDevDModeChunks(PrinterDataOf(h), devAfter.get()) == ERROR_SUCCESS)
            print_device_changes(devBefore->Option, devAfter->Option);
    }
    return report_writes(h, qname, regBefore, dataBefore, script, rc);
}

}  // namespace

// The two sheets have separate page names, and the printer sheet is handed on to run_printer_page.
// The rest of this function is the document sheet, whose result is stored as the user's DEVMODE.
int run_properties_page(const std::string& printer, const std::string& page, const std::string& script,
                        const std::string& picture, bool printerSheet)
{
    if (printerSheet) {
        // 0 marks "not found", which works because no template in either table has that id.
        DWORD id = 0;
        for (const auto& p : kPrinterPages) {
            if (page == "list") std::printf("%s (template %u)\n", p.name, p.templateId);
            if (page == p.name) id = p.templateId;
        }
        // The loop above has printed the names by now. Returning here keeps "list" from being
        // refused as an unknown page.
        if (page == "list") return 0;
        if (!id) {
            std::fprintf(stderr, "properties: no page %s; `--sheet printer --page list` names them\n", page.c_str());
            return 2;
        }
        return run_printer_page(printer, id, script, picture);
    }
    if (page == "list") {
        for (const auto& p : kPages) std::printf("%s (template %u)\n", p.name, p.templateId);
        return 0;
    }
    DWORD templateId = 0;
    for (const auto& p : kPages)
        if (page == p.name) templateId = p.templateId;
    if (!templateId) {
        std::fprintf(stderr, "properties: no page %s; `--page list` names them\n", page.c_str());
        return 2;
    }
    Play play;
    std::string err;
    if (!script.empty() && !parse_script(script, &play.steps, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 2;
    }
    const std::u16string qname = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, nullptr)) {
        std::fprintf(stderr, "properties: no queue %s\n", printer.c_str());
        return 1;
    }
    // Input and output are separate blocks, so `start` is still unchanged when the two are
    // compared at the end.
    auto start = std::make_unique<DriverDMode>();
    if (!start_devmode(h, qname, start.get())) {
        std::fprintf(stderr, "properties: the driver gave no DEVMODE for %s\n", printer.c_str());
        ClosePrinter(h);
        return 1;
    }
    PlatResetScript();
    PlatResetMessageBoxes();
    PlatScriptOnDialog(0, u"Properties");
    PlatScriptCallStep(select_page, &templateId, u"(the page asked for)");
    play.run.queue(play.steps, to_u16(picture));
    auto out = std::make_unique<DriverDMode>();
    // DM_PROMPT shows the sheet, DM_MODIFY takes `start` as its input and DM_COPY writes the
    // outcome to `out`. The call blocks until the sheet closes, with the queued script working in
    // the meantime.
    const LONG r = DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(qname.c_str()), &out->dm, &start->dm,
                                       DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT);
    int rc = 0;
    std::printf("result: %s\n", r == IDOK ? "OK" : r == IDCANCEL ? "Cancel" : std::to_string(long(r)).c_str());
    if (!print_boxes_and_pictures(play)) rc = 1;
    // `out` began empty, so a dmSize of 0 means the driver filled nothing in. Storing that would
    // replace the user's settings with an empty block.
    if (r == IDOK && out->dm.dmSize) {
        PRINTER_INFO_9W info{&out->dm};
        if (!SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
            std::fprintf(stderr, "properties: the settings were not stored: %s\n", error_text(GetLastError()).c_str());
            rc = 1;
        }
        print_setting_changes(start->oem, out->oem);
    } else if (r < 0) {
        // Only a negative result is an error. Cancel is positive and ends normally, with nothing
        // stored.
        rc = 1;
    }
    if (!print_script_log(script) && rc == 0) rc = 1;
    ClosePrinter(h);
    return rc;
}

}  // namespace drvhost

namespace drvhost {
namespace {

// A host's own sheet: the driver's document pages, then one page the driver exports but adds to no
// sheet, as an application adds it. The page gets the context of the driver's pages, which the host
// takes from the sheet's first page when its own page opens.
struct HostSheet {
    // The driver's sheet entry and `hdr`, the parameter it is called with. Both are used while the
    // sheet is being built and shown, so the structure must outlive it.
    PFNPROPSHEETUI pfnDriver = nullptr;
    DOCUMENTPROPERTYHEADER hdr{};
    DLGPROC pfnPage = nullptr;
    HMODULE hRes = nullptr;
    WORD wTemplate = 0;
    // A copy of the structure behind the driver's first page. The added page receives its address
    // when it opens, so it must stay valid as long as that page does.
    PROPSHEETPAGEW driverContext{};
};
// The page procedure is given no pointer of ours, so it finds its data here. Set only while the
// sheet runs and null otherwise, which also means one such sheet at a time.
HostSheet* g_HostSheet;

// Passes each message on to the driver's page procedure and changes only the lParam of
// WM_INITDIALOG. Without a host sheet or a page procedure it answers FALSE, the default for a
// dialog procedure.
INT_PTR host_page_proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HostSheet* hs = g_HostSheet;
    if (uMsg == WM_INITDIALOG && hs) {
        const HWND sheet = GetParent(hPage);
        // Index 0 is the driver's page because host_sheet_fn adds the driver's pages first. The
        // handle is null if that page has no window yet, and the page then gets the zeroed
        // context.
        const auto first = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0));
        // Relies on the driver's page keeping a pointer to its PROPSHEETPAGEW in DWLP_USER.
        const auto* driverPage = first ? reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(first, DWLP_USER)) : nullptr;
        if (driverPage) hs->driverContext = *driverPage;
        lParam = reinterpret_cast<LPARAM>(&hs->driverContext);
    }
    return hs && hs->pfnPage ? hs->pfnPage(hPage, uMsg, wParam, lParam) : FALSE;
}

// The callback CommonPropertySheetUIW drives the sheet with: it adds the pages at INIT, names the
// sheet when asked for the header, and takes over the result. A negative return from INIT gives
// the sheet up.
LONG host_sheet_fn(PROPSHEETUI_INFO* info, LPARAM lParam)
{
    if (!info) return -1;
    HostSheet* hs = g_HostSheet;
    switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
        // The driver's pages must go in before ours: host_page_proc takes its context from the
        // first page of the sheet.
        if (!hs || !info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                          reinterpret_cast<LPARAM>(hs->pfnDriver), reinterpret_cast<LPARAM>(&hs->hdr)))
            return -1;
        PROPSHEETPAGEW p{};
        p.dwSize = sizeof p;
        p.hInstance = hs->hRes;
        p.pszTemplate = MAKEINTRESOURCEW(hs->wTemplate);
        // Our own procedure is registered, not the driver's, so that it can supply the context
        // before the driver's code sees WM_INITDIALOG.
        p.pfnDlgProc = host_page_proc;
        info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&p), 0);
        // Starts as cancelled, so a sheet that closes without reporting a result is not taken as
        // confirmed.
        info->Result = CPSUI_CANCEL;
        return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
        if (auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam)) {
            h->pTitle = const_cast<LPWSTR>(u"Properties");
            // The flag keeps the title exactly as given. The script's rule waits for the caption
            // "Properties", so any addition could stop it from matching.
            h->Flags = PSUIHDRF_EXACT_PTITLE;
        }
        return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
        // Takes the result the pages report as the result of the whole sheet.
        if (const auto* r = reinterpret_cast<const SETRESULT_INFO*>(lParam)) info->Result = r->Result;
        return 1;
    default:
        return 1;
    }
}

}  // namespace

// Acts as an application with its own sheet: it calls the driver's sheet entry directly, not
// through DocumentPropertiesW, and appends one exported page. Storing and reporting then follow
// run_properties_page.
int run_properties_add_page(const std::string& printer, const std::string& page, const std::string& script,
                            const std::string& picture)
{
    struct Known {
        const char* name;
        WORD wTemplate;
        const char* proc;
    };
    // Each name goes with the template of its page and the export that runs it. The two must
    // belong together, as the procedure works on the controls of that template.
    static const Known kKnown[] = {{"Initialize", 161, "Prc_DocInitializeProc"}, {"Version", 106, "Prc_DocVersionProc"}};
    const Known* k = nullptr;
    for (const Known& r : kKnown)
        if (page == r.name) k = &r;
    if (!k) {
        std::fprintf(stderr, "properties: --add-page takes Initialize or Version, not %s\n", page.c_str());
        return 2;
    }
    Play play;
    std::string err;
    if (!script.empty() && !parse_script(script, &play.steps, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 2;
    }
    ConfigLibrary core;
    if (!open_config_library(printer, &core, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 1;
    }
    std::u16string dir;
    const HMODULE ui = load_ui_library(core, &dir);
    // The page's template is a resource of this library, so it has to stay loaded until the sheet
    // has closed.
    const HMODULE res = LoadLibraryW((dir + u"VARNEL_S.DLL").c_str());
    HostSheet hs;
    hs.pfnDriver = reinterpret_cast<PFNPROPSHEETUI>(core.get("DrvDocumentPropertySheets"));
    hs.pfnPage = ui ? reinterpret_cast<DLGPROC>(GetProcAddress(ui, k->proc)) : nullptr;
    hs.hRes = res;
    hs.wTemplate = k->wTemplate;
    // One test covers the sheets, the page procedure and the resources. Past it both `res` and
    // `ui` are known to be loaded, so the later FreeLibrary calls need no check.
    if (!hs.pfnDriver || !hs.pfnPage || !res) {
        std::fprintf(stderr, "properties: the driver does not export %s\n", hs.pfnPage ? "its sheets" : k->proc);
        if (res) FreeLibrary(res);
        if (ui) FreeLibrary(ui);
        return 1;
    }
    const std::u16string qname = to_u16(printer);
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(qname.c_str()), &h, nullptr)) {
        std::fprintf(stderr, "properties: no queue %s\n", printer.c_str());
        FreeLibrary(res);
        FreeLibrary(ui);
        return 1;
    }
    auto start = std::make_unique<DriverDMode>();
    auto out = std::make_unique<DriverDMode>();
    int rc = 0;
    // From here on a failure sets rc and does not return, so that the queue and both libraries are
    // released in one place at the end.
    if (!start_devmode(h, qname, start.get())) {
        std::fprintf(stderr, "properties: the driver gave no DEVMODE for %s\n", printer.c_str());
        rc = 1;
    } else {
        hs.hdr.cbSize = sizeof hs.hdr;
        hs.hdr.hPrinter = h;
        hs.hdr.pszPrinterName = const_cast<LPWSTR>(qname.c_str());
        hs.hdr.pdmIn = &start->dm;
        hs.hdr.pdmOut = &out->dm;
        hs.hdr.fMode = DM_PROMPT | DM_COPY | DM_MODIFY | DM_USER_DEFAULT;
        // Set before the sheet starts, because both callbacks read it, and cleared straight after,
        // because `hs` is a local variable.
        g_HostSheet = &hs;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, u"Properties");
        // Copied into a DWORD because select_page reads a DWORD. A pointer to the table's WORD
        // would take in the bytes next to it.
        DWORD templateId = k->wTemplate;
        PlatScriptCallStep(select_page, &templateId, u"(the page asked for)");
        play.run.queue(play.steps, to_u16(picture));
        DWORD result = 0;
        const LONG r = CommonPropertySheetUIW(nullptr, host_sheet_fn, 0, &result);
        g_HostSheet = nullptr;
        std::printf("result: %s\n", r == CPSUI_OK ? "OK" : r == CPSUI_CANCEL ? "Cancel" : std::to_string(long(r)).c_str());
        if (!print_boxes_and_pictures(play)) rc = 1;
        // OK counts only if the driver filled `out`; otherwise there is nothing to store or
        // compare.
        if (r == CPSUI_OK && out->dm.dmSize) {
            PRINTER_INFO_9W info{&out->dm};
            if (!SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&info), 0)) {
                std::fprintf(stderr, "properties: the settings were not stored: %s\n", error_text(GetLastError()).c_str());
                rc = 1;
            }
            print_setting_changes(start->oem, out->oem);
        } else if (r < 0) {
            rc = 1;
        }
        if (!print_script_log(script) && rc == 0) rc = 1;
    }
    ClosePrinter(h);
    // Freed only now, because the sheet ran code and used the template from these libraries until
    // it closed.
    FreeLibrary(res);
    FreeLibrary(ui);
    return rc;
}

}  // namespace drvhost
