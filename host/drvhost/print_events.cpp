#include "print_events.h"

#include "dialog_script.h"
#include "file_read.h"
#include "queue_text.h"

#include "plat/win.h"
#include "plat/printdc.h"
#include "plat/uiscript.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

namespace drvhost {
namespace {

const char* event_name(int ev) {
    static const char* const kNames[] = {"?", "CREATEDCPRE", "CREATEDCPOST", "RESETDCPRE", "RESETDCPOST", "STARTDOC",
                                         "STARTPAGE", "ENDPAGE", "ENDDOC", "ABORTDOC", "DELETEDC", "ESCAPE",
                                         "ENDDOCPOST", "STARTDOCPOST", "QUERYFILTER"};
    return ev > 0 && ev < int(sizeof kNames / sizeof kNames[0]) ? kNames[ev] : "?";
}

void show(void*, int kind, int code, ULONG cbIn, ULONG cbOut, int result) {
    if (kind == PLAT_DCTRACE_EVENT) {
        // An escape is listed with its answer; the event GDI sends for it would only repeat it.
        if (code == DOCUMENTEVENT_ESCAPE) return;
        std::printf("event %s in=%lu out=%lu\n", event_name(code), static_cast<unsigned long>(cbIn),
                    static_cast<unsigned long>(cbOut));
    } else {
        std::printf("  escape 0x%X in=%lu out=%lu -> %d\n", static_cast<unsigned>(code), static_cast<unsigned long>(cbIn),
                    static_cast<unsigned long>(cbOut), result);
    }
    std::fflush(stdout);
}

int box_answer(const std::string& word) {
    if (word == "ok") return IDOK;
    if (word == "cancel") return IDCANCEL;
    if (word == "yes") return IDYES;
    if (word == "no") return IDNO;
    char* end = nullptr;
    const long n = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == 0 && n > 0 && n < 100 ? int(n) : 0;
}

// The dialogs the script plays, each with the steps after its "dialog" line; kept until the job is over.
struct ScriptedDialog {
    std::u16string caption;
    std::vector<DialogStep> steps;
    DialogPlay play;
};
std::vector<std::unique_ptr<ScriptedDialog>> g_dialogs;
std::string g_scriptPath;   // named with the steps that failed

// The job the dialogs belong to, once it has one; and whether one of them was ended unanswered.
std::u16string g_printer;
DWORD g_job = 0;
bool g_unanswered = false;

void cancel_job() {
    HANDLE h = nullptr;
    if (!g_job || !OpenPrinterW(g_printer.data(), &h, nullptr)) return;
    SetJobW(h, g_job, 0, nullptr, JOB_CONTROL_CANCEL);
    ClosePrinter(h);
}

// A dialog that no step could close was left unanswered: the user would not let the job print, so it is
// cancelled as from the queue (a job still starting is aborted once StartDoc returns).
void give_up() {
    g_unanswered = true;
    cancel_job();
}

}  // namespace

void script_job(const std::string& printer, unsigned job) {
    g_printer = to_u16(printer);
    g_job = job;
    if (g_unanswered) cancel_job();
}

bool job_unanswered() { return g_unanswered; }

EventListing::EventListing() { PlatSetPrinterDcTrace(&show, nullptr); }
EventListing::~EventListing() { PlatSetPrinterDcTrace(nullptr, nullptr); }

bool load_answer_script(const std::string& path, std::string* err) {
    std::string text;
    if (!read_user_text(path, kMaxScriptFile, text, err)) return false;
    g_scriptPath = path;
    std::vector<ScriptLine> lines;
    if (!script_lines(path, text, &lines, err)) return false;
    std::vector<int> boxes;
    std::vector<std::unique_ptr<ScriptedDialog>> dialogs;
    for (const auto& [number, line] : lines) {
        // Only a whole line is a comment: a '#' inside a step's text is part of what is typed.
        if (script_comment(line)) continue;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        std::istringstream words(line);
        std::string name, value, text, extra;
        words >> name;
        if (name == "dialog") {
            std::string caption;
            std::getline(words >> std::ws, caption);
            while (!caption.empty() && (caption.back() == ' ' || caption.back() == '\t')) caption.pop_back();
            if (caption.empty()) {
                if (err) *err = path + ":" + std::to_string(number) + ": expected 'dialog CAPTION'";
                return false;
            }
            dialogs.push_back(std::make_unique<ScriptedDialog>());
            dialogs.back()->caption = to_u16(caption);
            continue;
        }
        // After a "dialog" line, the dialog steps are its own; export names never take their words, so a step
        // that does not parse whole is refused rather than taken for an export's answer.
        if (!dialogs.empty() && is_dialog_step_word(name)) {
            DialogStep step;
            std::string why;
            if (!parse_dialog_step(line, &step, &why)) {
                if (err) *err = at + "script step not understood: " + shown_line(line) + " (" + why + ")";
                return false;
            }
            dialogs.back()->steps.push_back(step);
            continue;
        }
        const bool box = name == "box";
        words >> value;
        char* end = nullptr;
        errno = 0;
        const long n = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
        // The stand-in takes one word of text after the number.
        const bool ok = box ? box_answer(value) != 0 && !(words >> extra)
                            : !value.empty() && *end == 0 && errno == 0 && n >= INT_MIN && n <= INT_MAX &&
                                  (!(words >> text) || !(words >> extra));
        if (!ok) {
            if (err)
                *err = at + "expected 'box ok|cancel|yes|no|N', 'dialog CAPTION' and its steps, or 'EXPORT NUMBER [TEXT]': " +
                       shown_line(line);
            return false;
        }
        if (box) boxes.push_back(box_answer(value));
    }
    on_unanswered_dialog(give_up);
    for (auto& d : dialogs) {
        PlatScriptOnDialog(0, d->caption.c_str());
        d->play.queue(d->steps, u"");
        g_dialogs.push_back(std::move(d));
    }
    for (int b : boxes) PlatScriptMessageBoxAnswer(b);
    char full[PATH_MAX];
    if (realpath(path.c_str(), full)) setenv("UI_STUB_SCRIPT", full, 1);
    return true;
}

bool report_scripted_dialogs() {
    bool ok = true;
    for (const auto& d : g_dialogs) {
        for (const auto& p : d->play.saved()) std::printf("picture: %s\n", to_u8(p.c_str()).c_str());
        for (const auto& f : d->play.failed()) {
            std::fprintf(stderr, "drvhost print: picture not saved: %s\n", f.c_str());
            ok = false;
        }
    }
    return report_script_faults("drvhost print", g_scriptPath) && ok;
}

}  // namespace drvhost
