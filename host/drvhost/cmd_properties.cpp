// drvhost properties: opens one of a queue's sheets as the printer folder does, plays a script of steps in the
// headless window system, and shows the tab titles and what the sheet stored.
#include "command.h"
#include "config_library.h"
#include "dialog_script.h"
#include "file_read.h"
#include "model_files.h"
#include "print_oem_settings.h"
#include "properties_dialog.h"
#include "properties_preview.h"
#include "queue_text.h"
#include "window_picture.h"

#include "common/driver_dmode.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "plat/commctrl.h"
#include "plat/uiscript.h"
#include "plat/win.h"
#include "plat/winddiui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Picks one of five modes by which option is present: a single dialog, an added page, a single
// page, a preview picture, or else the whole sheet. The first three hand their work to functions
// declared elsewhere. In the whole-sheet mode the script is queued first, because the call that
// opens the sheet returns only once the sheet has closed; the queued steps then run inside that
// call. A SheetPicture carries the picture's outcome from its step back to run. Settings travel as
// a DriverDMode: read from the spooler, changed by --set, edited by the sheet and written back at
// the level the sheet stands for.
const char kUsage[] = "properties PRINTER [--sheet preferences|defaults|advanced|printer] [--set KEY=VALUE ...] "
                      "[--script FILE] [--picture FILE.png] [--entry]   (script steps: ok, cancel, apply, tab N, click ID, type ID TEXT)\n"
                      "       properties PRINTER [--sheet preferences|printer] [--set KEY=VALUE ...] --dialog NAME[:ARG]|list "
                      "[--script FILE] [--picture FILE.png]   "
                      "(script steps: ok, cancel, click ID, type ID TEXT, select ID N, key ID VK, answer N, "
                      "picture FILE, page TEMPLATE, rightclick ID, menu ID, color R G B)\n"
                      "       properties PRINTER [--sheet preferences|printer] --page NAME|list [--script FILE] [--picture FILE.png]   "
                      "(one page of the printing preferences or of the printer's sheet, the same script steps)\n"
                      "       properties PRINTER --add-page Initialize|Version [--script FILE] [--picture FILE.png]   "
                      "(the printing preferences with an exported page added as a host adds it)\n"
                      "       properties PRINTER --preview paper|printer|quality|summary|watermark [--set KEY=VALUE ...] "
                      "--picture FILE.png [--record]   (one picture of the preview panel; --record prints its drawing calls)";

// A script callback, run while the sheet is open. Titles are numbered from 1, the same count the
// script's tab step uses, so a printed number can be copied into a script. The buffer holds 63
// characters and the terminator; a longer title is cut.
void print_tabs(HWND sheet, void*) {
    const HWND tab = GetDlgItem(sheet, IDD_PROPSHEET_TAB);
    const int n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        WCHAR text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tab, TCM_GETITEMW, WPARAM(i), LPARAM(&item));
        std::printf("tab %d: %s\n", i + 1, to_u8(text).c_str());
    }
}

// PSM_APPLY does what the Apply button does and leaves the sheet open, so further steps can follow
// and a closing step is still needed.
void apply_now(HWND sheet, void*) {
    std::printf("apply\n");
    SendMessageW(sheet, PSM_APPLY, 0, 0);
}

// One step a line; false with the line at fault.
// --picture of the whole sheet: taken just before the step that closes it, its outcome told after.
struct SheetPicture {
    // Empty means no picture was asked for, and then no picture step is queued.
    std::string path;
    bool taken = false;
    // Stays empty when the picture step never ran, which lets run tell that case from a failed
    // save.
    std::string failed;
};

// pv is the SheetPicture given when the step was queued. The outcome is only noted here, as a
// callback has no way to return it; run reports it after the sheet has closed.
void take_sheet_picture(HWND sheet, void* pv) {
    auto* p = static_cast<SheetPicture*>(pv);
    std::string err;
    p->taken = save_window_picture(sheet, p->path, &err);
    if (!p->taken) p->failed = err;
}

// Queues steps and runs none of them. The reset comes first so that no steps from an earlier
// script remain, then the wait for the sheet by its caption, then the tab titles, then the file's
// lines in order. The queued step keeps the picture pointer, so the object must live until the
// sheet has closed. With an empty file name the sheet just shows its tabs, has its picture taken
// if asked, and ends.
bool load_script(const std::string& file, const std::u16string& caption, SheetPicture* picture, std::string* bad) {
    PlatResetScript();
    PlatScriptOnDialog(0, caption.c_str());
    PlatScriptCallStep(print_tabs, nullptr, u"(the tab titles)");
    const auto add_picture = [&] {
        if (!picture->path.empty()) PlatScriptCallStep(take_sheet_picture, picture, to_u16("picture " + picture->path).c_str());
    };
    // 0 until an ok or cancel line is met. It also keeps the picture to one: only the first
    // closing step queues it, while the window still exists.
    int closed = 0;   // the button of the step that closes the sheet
    if (!file.empty()) {
        std::string text;
        if (!read_user_text(file, kMaxScriptFile, text, bad)) return false;
        std::vector<ScriptLine> lines;
        if (!script_lines(file, text, &lines, bad)) return false;
        for (const auto& [number, line] : lines) {
            if (script_comment(line)) continue;
            std::istringstream words(line);
            std::string word, more;
            words >> word;
            DialogStep s;
            // This default is seen only for an apply line with extra words. "apply now" reads a
            // second word, falls through to the check below and is refused there without calling
            // parse_dialog_step, so the text stays as set here.
            std::string why = "expected 'apply'";
            if (word == "apply") {
                if (!(words >> more)) {
                    PlatScriptCallStep(apply_now, nullptr, u"apply");
                    continue;
                }
            }
            if (word == "apply" || !parse_dialog_step(line, &s, &why)) {
                *bad = file + ":" + std::to_string(number) + ": script step not understood: " + shown_line(line) + " (" + why + ")";
                return false;
            }
            switch (s.kind) {
            case DialogStep::Ok:
            case DialogStep::Cancel:
                if (!closed) add_picture();
                closed = s.kind == DialogStep::Ok ? IDOK : IDCANCEL;
                PlatScriptClose(closed);
                break;
            // Scripts count tabs from 1 and the control from 0: "tab 1" selects index 0.
            case DialogStep::Tab: PlatScriptSelect(IDD_PROPSHEET_TAB, s.id - 1); break;
            case DialogStep::Click: PlatScriptClick(s.id); break;
            case DialogStep::Type: PlatScriptType(s.id, s.text.c_str()); break;
            default:
                *bad = file + ":" + std::to_string(number) + ": not a step of the whole sheet: " + shown_line(line) +
                       " (it takes ok, cancel, apply, tab N, click ID, type ID TEXT)";
                return false;
            }
        }
    }
    // No line closed the sheet, so the picture has not been queued yet; it must go in before the
    // closing that cancel_at_end deals with.
    if (!closed) add_picture();
    cancel_at_end(closed);
    return true;
}

// The DEVMODE an application would hand in: the user's stored one, else the queue's, else the driver's default.
std::unique_ptr<DriverDMode> stored_devmode(HANDLE h) {
    // Value-initialised, so a dmSize of 0 tells the caller that neither level held a DEVMODE.
    auto d = std::make_unique<DriverDMode>();
    // Level 9 is the user's own DEVMODE and level 8 the queue's, so the order makes the user's
    // win.
    for (DWORD level : {9u, 8u}) {
        DWORD cb = 0;
        // The first call only asks for the size. If cb stays 0 the level is skipped.
        GetPrinterW(h, level, nullptr, 0, &cb);
        std::vector<BYTE> buf(cb);
        // Both levels' structures hold just a pDevMode pointer, so one cast serves for 9 and 8.
        // The pointer leads into buf, which is why the data is copied out before buf goes.
        if (cb && GetPrinterW(h, level, buf.data(), cb, &cb))
            if (const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode) {
                // The public part plus the driver's private part: 220 and 100 make 320 bytes. The
                // copy stops at the size of DriverDMode, and a shorter block leaves the rest as
                // initialised.
                const size_t n = size_t(dm->dmSize) + dm->dmDriverExtra;
                std::memcpy(d.get(), dm, n < sizeof *d ? n : sizeof *d);
                return d;
            }
    }
    return d;
}

// Stops at the first setting refused, and d may by then hold the earlier ones. A caller that gets
// false must drop d, as the callers here do by returning 2.
bool apply_sets(DriverDMode& d, const std::vector<std::string>& sets, const std::string& printer) {
    for (const std::string& s : sets) {
        // Only the first '=' splits, so "A=B=C" gives the key A and the value "B=C".
        const size_t eq = s.find('=');
        std::string err = "no such private field: KEY=VALUE";
        // The same check as print's --set oem.NAME and a settings file's import.
        if (eq == std::string::npos || !set_private_field(d, printer, s.substr(0, eq), s.substr(eq + 1), &err)) {
            std::fprintf(stderr, "properties: --set %s: %s\n", s.c_str(), err.c_str());
            return false;
        }
    }
    // Without --set the stored block is passed on untouched, not even adjusted.
    if (sets.empty()) return true;
    // What follows from the fields set (an output paper's size, the fitting zoom) as the pages work it out.
    std::string err;
    // Done once after the whole list, since the derived values may depend on several fields
    // together.
    if (!adjust_private_block(d, printer, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return false;
    }
    return true;
}

// A damaged data file leaves the sheet without what it holds, and the sheet itself says nothing of it.
void warn_damaged_model_files(const std::string& printer) {
    // Only warns: the command goes on, and its exit code does not change.
    for (const DamagedFile& d : damaged_model_files(printer))
        std::fprintf(stderr, "properties: warning: %s is damaged: %s%s\n", d.path.c_str(), d.says.c_str(),
                     d.rules ? "; the sheet runs without the model's constraint rules: no setting is checked "
                               "against them"
                             : "");
}

// The order of the tests is the order of precedence: --dialog wins over --add-page, then --page,
// then --preview. Each mode takes out the options it knows and then wants exactly one argument
// left, the printer. An option the mode does not know therefore stays behind and ends in the usage
// text.
int run(const Args& argv) {
    Args args = argv;
    const std::string dialog = take_option(args, "--dialog");
    if (!dialog.empty()) {
        const std::string script = take_option(args, "--script");
        const std::string picture = take_option(args, "--picture");
        const std::string sheet = take_option(args, "--sheet");
        std::vector<std::string> sets;
        for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
        // --set changes the user's DEVMODE, which has no part in the printer's own sheet, so the
        // two together are refused.
        if (args.size() != 1 || !(sheet.empty() || sheet == "preferences" || sheet == "printer") ||
            (!sets.empty() && sheet == "printer"))
            return usage_error(kUsage);
        warn_damaged_model_files(args[0]);
        // The settings change the user's DEVMODE before the dialog opens, as the pages would have.
        const std::string printer = args[0];
        // sets is held by reference, so this function must not be kept beyond the call below.
        const auto prepare = [&sets, printer](DriverDMode& d) { return apply_sets(d, sets, printer); };
        return run_properties_dialog(args[0], dialog, script, picture, sheet == "printer", prepare);
    }
    const std::string added = take_option(args, "--add-page");
    if (!added.empty()) {
        const std::string script = take_option(args, "--script");
        const std::string picture = take_option(args, "--picture");
        if (args.size() != 1) return usage_error(kUsage);
        warn_damaged_model_files(args[0]);
        return run_properties_add_page(args[0], added, script, picture);
    }
    const std::string page = take_option(args, "--page");
    if (!page.empty()) {
        const std::string script = take_option(args, "--script");
        const std::string picture = take_option(args, "--picture");
        const std::string sheet = take_option(args, "--sheet");
        if (args.size() != 1 || !(sheet.empty() || sheet == "preferences" || sheet == "printer"))
            return usage_error(kUsage);
        warn_damaged_model_files(args[0]);
        return run_properties_page(args[0], page, script, picture, sheet == "printer");
    }
    const std::string preview = take_option(args, "--preview");
    if (!preview.empty()) {
        const std::string picture = take_option(args, "--picture");
        const bool record = take_flag(args, "--record");
        std::vector<std::string> sets;
        for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
        if (args.size() != 1 || picture.empty()) return usage_error(kUsage);
        warn_damaged_model_files(args[0]);
        const std::u16string name = to_u16(args[0]);
        HANDLE h = nullptr;
        // Default access is enough, as a preview stores nothing in the queue.
        if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr)) {
            std::fprintf(stderr, "properties: no queue %s\n", args[0].c_str());
            return 1;
        }
        auto dm = stored_devmode(h);
        if (dm->dm.dmSize == 0)   // nothing stored yet: the driver's own settings, as a new application gets them
            DocumentPropertiesW(nullptr, h, const_cast<LPWSTR>(name.c_str()), &dm->dm, nullptr, DM_COPY);
        // A refused setting gives 2 and no picture; the handle is closed either way.
        const int rc = apply_sets(*dm, sets, args[0]) ? run_properties_preview(h, args[0], preview, *dm, picture, record) : 2;
        ClosePrinter(h);
        return rc;
    }
    const std::string sheet = [&] { std::string s = take_option(args, "--sheet"); return s.empty() ? "preferences" : s; }();
    const std::string script = take_option(args, "--script");
    SheetPicture picture;
    picture.path = take_option(args, "--picture");
    const bool entry = take_flag(args, "--entry");
    std::vector<std::string> sets;
    for (std::string s; !(s = take_option(args, "--set")).empty();) sets.push_back(s);
    if (args.size() != 1 || (sheet != "preferences" && sheet != "defaults" && sheet != "advanced" && sheet != "printer"))
        return usage_error(kUsage);
    warn_damaged_model_files(args[0]);
    const std::u16string name = to_u16(args[0]);
    ConfigLibrary lib;
    std::string err;
    // Opened before the printer, so a failure here has no handle to close.
    if (entry && !open_config_library(args[0], &lib, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        return 1;
    }
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Full access is tried first because storing the queue's defaults needs it. A user without
    // that right still gets the sheet through the second call.
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, &all) &&
        !OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr)) {
        std::fprintf(stderr, "properties: no queue %s\n", args[0].c_str());
        return 1;
    }
    if (!load_script(script, sheet == "printer" ? u"Printer Properties" : u"Properties", &picture, &err)) {
        std::fprintf(stderr, "properties: %s\n", err.c_str());
        ClosePrinter(h);
        return 2;
    }
    int rc = 0;
    LPWSTR pname = const_cast<LPWSTR>(name.c_str());
    if (sheet == "printer") {
        using Fn = BOOL (*)(HWND, HANDLE);
        // A missing export leaves fn null, which is told as "not applied" rather than called.
        const auto fn = entry ? reinterpret_cast<Fn>(lib.get("PrinterProperties")) : nullptr;
        const BOOL ok = entry ? (fn && fn(nullptr, h)) : PrinterPropertiesW(nullptr, h);
        std::printf("result: %s\n", ok ? "OK" : "not applied");
        if (ok) std::printf("stored: device block of %s\n", args[0].c_str());
    } else {
        auto in = stored_devmode(h);
        if (!apply_sets(*in, sets, args[0])) {
            ClosePrinter(h);
            return 2;
        }
        // Separate from in, so that a dmSize still 0 afterwards shows that nothing was copied out.
        auto out = std::make_unique<DriverDMode>();
        LONG r;
        if (sheet == "advanced") {
            using Fn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*);
            const auto fn = entry ? reinterpret_cast<Fn>(lib.get("DrvAdvancedDocumentProperties")) : nullptr;
            r = entry ? (fn ? fn(nullptr, h, pname, &out->dm, &in->dm) : -1)
                      : AdvancedDocumentPropertiesW(nullptr, h, pname, &out->dm, &in->dm);
        } else {
            // DM_PROMPT shows the sheet, DM_MODIFY takes in as the starting settings and DM_COPY
            // writes the outcome to out.
            const DWORD mode = DM_PROMPT | DM_COPY | DM_MODIFY | (sheet == "preferences" ? DM_USER_DEFAULT : 0);
            using Fn = LONG (*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);
            const auto fn = entry ? reinterpret_cast<Fn>(lib.get("DrvDocumentProperties")) : nullptr;
            r = entry ? (fn ? fn(nullptr, h, pname, &out->dm, &in->dm, mode) : -1)
                      : DocumentPropertiesW(nullptr, h, pname, &out->dm, &in->dm, mode);
            // IDCANCEL is 2, so unmapped it would pass the r > 0 test below and count as accepted.
            // After this 1 is accepted, 0 cancelled, and a negative value stays an error.
            if (!entry) r = r == IDOK ? 1 : r == IDCANCEL ? 0 : r;
        }
        std::printf("result: %ld\n", long(r));
        if (r < 0) rc = 1;
        // What the sheet copied out: stored as the printer folder stores it.
        const bool copied = r > 0 && out->dm.dmSize != 0;
        // The advanced sheet's settings belong to the calling application, so they are not written
        // to the queue, and no "stored" line is printed for them.
        if (copied && sheet != "advanced") {
            PRINTER_INFO_9W info{&out->dm};
            // The same levels stored_devmode reads, so what is stored here is the starting point
            // of the next run. The one info structure fits both.
            const DWORD level = sheet == "preferences" ? 9 : 8;
            if (SetPrinterW(h, level, reinterpret_cast<LPBYTE>(&info), 0))
                std::printf("stored: level %u, copies %d, scale %d\n", level, int(out->dm.dmCopies), int(out->oem.nScale));
            else
                rc = 1;
        } else if (!copied) {
            std::printf("stored: nothing\n");
        }
    }
    if (picture.taken) std::printf("picture: %s\n", picture.path.c_str());
    // Covers a failed save and a step that never ran; the latter has no error text, so the path is
    // shown instead.
    if (!picture.path.empty() && !picture.taken) {
        std::fprintf(stderr, "properties: picture not saved: %s\n",
                     picture.failed.empty() ? picture.path.c_str() : picture.failed.c_str());
        rc = 1;
    }
    // The report comes first in the condition so that script faults are printed even when rc is
    // already set.
    if (!report_script_faults("properties", script) && rc == 0) rc = 1;
    ClosePrinter(h);
    return rc;
}

const Registrar reg({"properties", kUsage, run});

}  // namespace
}  // namespace drvhost
