// drvhost dialog: opens a dialog template of VARNEL_S through VARNEL_U's exported MyDialogBox, as VARNEL_D
// opens its own dialogs, plays a script of steps and shows what the dialog showed.
#include "command.h"
#include "dialog_script.h"
#include "file_read.h"
#include "queue_text.h"

#include "plat/uiscript.h"
#include "plat/win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace drvhost {
namespace {

// Plays a script against one dialog template and prints what happens. run loads the two libraries,
// and load_script queues every step with the platform's script functions before a dialog exists.
// MyDialogBox then opens the template with host_proc as its procedure, and the queued steps,
// print_dialog among them, act on the open dialog. The queue is state of the platform, so it has
// to be reset and filled before the dialog opens. The exit code is 2 for a script that cannot be
// used and 1 for a dialog that cannot be opened or a script fault.
const char kUsage[] = "dialog TEMPLATE [--script FILE] [--driver-dir DIR]   "
                      "(script steps: ok, cancel, click ID, type ID TEXT, select ID N)";

// The parameters are the module with the template, the owner window, the template's number, the
// dialog procedure and its start value. The type has to match the export, as the cast from
// GetProcAddress checks nothing.
typedef INT_PTR (*MyDialogBoxFn)(HMODULE, HWND, int, DLGPROC, LPARAM);

// The template's own behaviour only: buttons that end a dialog end it.
INT_PTR CALLBACK host_proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
    // TRUE lets the system give the focus to the dialog's first suitable control.
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The button's number becomes the dialog's result: 1 for IDOK, 2 for IDCANCEL.
        EndDialog(hDlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void print_window(HWND h, const char* indent) {
    PlatWindowState st{};
    WCHAR text[512] = {};
    if (!PlatGetWindowState(h, &st, text, 512)) return;
    std::string flags;
    if (!st.bVisible) flags += " hidden";
    if (!st.bEnabled) flags += " disabled";
    if (st.nCheck > 0) flags += " checked";
    // A negative nItems leaves this part out, while a list with no entries still shows "items 0".
    if (st.nItems >= 0) flags += " items " + std::to_string(st.nItems) + " selected " + std::to_string(st.nSelected);
    std::printf("%s%d %s \"%s\"%s\n", indent, st.nId, to_u8(st.szClass).c_str(), to_u8(text).c_str(), flags.c_str());
}

void print_dialog(HWND dlg, void*) {
    WCHAR caption[256] = {};
    GetWindowTextW(dlg, caption, 256);
    RECT rc{};
    GetClientRect(dlg, &rc);
    std::printf("dialog \"%s\" %ldx%ld%s\n", to_u8(caption).c_str(), long(rc.right), long(rc.bottom),
                (GetWindowLongPtrW(dlg, GWL_STYLE) & DS_CONTEXTHELP) ? " help-button" : "");
    // Walks the direct children only; windows nested inside a control are not listed.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) print_window(c, "  control ");
}

// The caption in the template resource: from Windows Vista on MyDialogBox shows a copy of the template,
// which the window system knows by its caption only.
std::u16string template_caption(HMODULE res, int id) {
    HRSRC r = res ? FindResourceW(res, MAKEINTRESOURCEW(id), RT_DIALOG) : nullptr;
    const DWORD cb = r ? SizeofResource(res, r) : 0;
    const BYTE* p = r ? static_cast<const BYTE*>(LockResource(LoadResource(res, r))) : nullptr;
    // 18 bytes is the fixed header of a classic dialog template, so anything shorter cannot be
    // read as one.
    if (!p || cb < 18) return {};
    WORD sig;
    std::memcpy(&sig, p + 2, 2);
    // An extended template has 0xFFFF in its second word and a header of 26 bytes; in a classic
    // one that word is the upper half of the style.
    size_t at = sig == 0xFFFF ? 26 : 18;
    // Steps over the menu or class field, which is either 0xFFFF and an ordinal (4 bytes) or a
    // zero-terminated string, where a lone zero word means none. FALSE means that the resource
    // ended first.
    auto skip_sz_or_ord = [&] {
        WORD w = 0;
        if (at + 2 > cb) return false;
        std::memcpy(&w, p + at, 2);
        if (w == 0xFFFF) { at += 4; return true; }
        for (; at + 2 <= cb; at += 2) {
            std::memcpy(&w, p + at, 2);
            if (!w) { at += 2; return true; }
        }
        return false;
    };
    // The menu and then the class precede the caption. In an extended template with neither, the
    // offset goes from 26 to 28 to 30, where the caption starts.
    if (!skip_sz_or_ord() || !skip_sz_or_ord()) return {};
    std::u16string caption;
    for (; at + 2 <= cb; at += 2) {
        WCHAR c;
        std::memcpy(&c, p + at, 2);
        if (!c) break;
        caption += c;
    }
    return caption;
}

bool load_script(const std::string& file, int id, const std::u16string& caption, std::string* bad) {
    // Drops whatever an earlier script left queued, so that only the steps below are played.
    PlatResetScript();
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    // Major version 6 is Windows Vista. From there on the dialog is awaited by its caption with
    // number 0, before that by its template number.
    const bool copy = GetVersionExW(&v) && v.dwMajorVersion >= 6;
    if (copy)
        PlatScriptOnDialog(0, caption.c_str());
    else
        PlatScriptOnDialog(WORD(id), nullptr);
    // Queued ahead of the script's own steps, so the first listing shows the dialog as it opened.
    PlatScriptCallStep(print_dialog, nullptr, u"(the dialog's controls)");
    int closed = 0;   // the button of the step that closes the dialog
    if (!file.empty()) {
        std::string text;
        if (!read_user_text(file, kMaxScriptFile, text, bad)) return false;
        std::vector<ScriptLine> lines;
        if (!script_lines(file, text, &lines, bad)) return false;
        for (const auto& [number, line] : lines) {
            if (script_comment(line)) continue;
            DialogStep s;
            std::string why;
            if (!parse_dialog_step(line, &s, &why)) {
                *bad = file + ":" + std::to_string(number) + ": script step not understood: " + shown_line(line) + " (" + why + ")";
                return false;
            }
            switch (s.kind) {
            case DialogStep::Ok:
            case DialogStep::Cancel:
                closed = s.kind == DialogStep::Ok ? IDOK : IDCANCEL;
                PlatScriptClose(closed);
                break;
            case DialogStep::Click: PlatScriptClick(s.id); break;
            case DialogStep::Type: PlatScriptType(s.id, s.text.c_str()); break;
            case DialogStep::Select: PlatScriptSelect(s.id, s.n); break;
            default:
                *bad = file + ":" + std::to_string(number) + ": not a step of drvhost dialog: " + shown_line(line) +
                       " (it takes ok, cancel, click ID, type ID TEXT, select ID N)";
                return false;
            }
            // What the dialog shows after each step, while it is open.
            if (!closed) PlatScriptCallStep(print_dialog, nullptr, u"(the dialog's controls)");
        }
    }
    // closed is still 0 here when the script had no ok or cancel step, or when there was no script
    // at all.
    cancel_at_end(closed);
    return true;
}

int run(const Args& argv) {
    Args args = argv;
    const std::string dir = driver_dir(args);
    const std::string script = take_option(args, "--script");
    char* end = nullptr;
    const long id = args.size() == 1 ? std::strtol(args[0].c_str(), &end, 10) : 0;
    // The whole argument must be a number: "211" passes, "211x" leaves end at the x, and an empty
    // argument gives 0. The upper limit is there because a resource number has 16 bits.
    if (args.size() != 1 || !end || *end || id <= 0 || id > 0xFFFF) return usage_error(kUsage);
    std::string err;
    const HMODULE ui = LoadLibraryW(to_u16(dir + "/VARNEL_U.DLL").c_str());
    const HMODULE res = LoadLibraryW(to_u16(dir + "/VARNEL_S.DLL").c_str());
    // Runs before the libraries are checked, so a bad script is reported first; template_caption
    // returns an empty caption when VARNEL_S did not load.
    if (!load_script(script, int(id), template_caption(res, int(id)), &err)) {
        std::fprintf(stderr, "dialog: %s\n", err.c_str());
        if (res) FreeLibrary(res);
        if (ui) FreeLibrary(ui);
        return 2;
    }
    const auto open = ui ? reinterpret_cast<MyDialogBoxFn>(GetProcAddress(ui, "MyDialogBox")) : nullptr;
    int rc = 0;
    if (!open || !res) {
        std::fprintf(stderr, "dialog: %s has no VARNEL_U with MyDialogBox or no VARNEL_S\n", dir.c_str());
        rc = 1;
    } else {
        // Returns only after the dialog has closed, so the listings from print_dialog come before
        // the result line.
        const INT_PTR r = open(res, nullptr, int(id), host_proc, 0);
        if (r == -1) {
            std::fprintf(stderr, "dialog: no template %ld in VARNEL_S\n", id);
            rc = 1;
        } else {
            std::printf("result: %ld\n", long(r));
        }
        // The log is printed even when the template could not be opened.
        for (DWORD i = 0, n = PlatGetScriptLogCount(); i < n; ++i)
            std::printf("log: %s\n", script_log_line(i).c_str());
        // A script fault turns a success into 1 but leaves an earlier failure code as it is.
        if (!report_script_faults("dialog", script) && rc == 0) rc = 1;
    }
    if (res) FreeLibrary(res);
    if (ui) FreeLibrary(ui);
    return rc;
}

const Registrar reg({"dialog", kUsage, run});

}  // namespace
}  // namespace drvhost
