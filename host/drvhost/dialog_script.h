// The user's steps in a dialog, as the scripts of drvhost properties --dialog and drvhost print --script
// write them: ok, cancel, click ID, type ID TEXT, select ID N, key ID VK, answer N (the next message box),
// file PATH (a file dialog's choice, "-" to cancel it), picture FILE, dialog CAPTION (the steps after it
// play in the next dialog of that caption that the dialog opens), page TEMPLATE (a property sheet shows that
// page), rightclick ID (a right click on the control, on the shown page or a dialog inside it) and menu ID
// (the command the next pop-up menu chooses, 0 for none), color R G B (the colour chooser that the step
// before it opens confirms that colour).
#pragma once
#include "plat/window.h"

#include <memory>
#include <string>
#include <vector>

namespace drvhost {

struct DialogStep {
    enum Kind { Ok, Cancel, Click, Type, Select, Key, Answer, Picture, File, Dialog, Page, Tab, RightClick, Menu, Color } kind = Ok;
    int id = 0;
    int n = 0;
    std::u16string text;
};

// One script line as a step; false when it is none or does not parse whole (a number with more after it or
// past its range, words after a step that takes none), with the form it should have in *why.
bool parse_dialog_step(const std::string& line, DialogStep* out, std::string* why = nullptr);

// A word that starts a dialog step ("click", "type" ...).
bool is_dialog_step_word(const std::string& word);

// A line that is no step: blank, or a comment ('#' first).
bool script_comment(const std::string& line);

// A script file's text as its lines, each with its number from 1: a byte-order mark at the start of the
// file is skipped and a carriage return before the line feed dropped. False with "file:N: reason: line"
// in *bad for the first line that holds a NUL byte or bytes that are not UTF-8, which no step could read
// as written.
struct ScriptLine {
    int number;
    std::string text;
};
bool script_lines(const std::string& file, const std::string& text, std::vector<ScriptLine>* out, std::string* bad);

// A line as a message shows it: control bytes, DEL and bytes that are not UTF-8 written as \xHH (a
// backslash as \\), so that a refused line cannot reach the terminal as an escape sequence.
std::string shown_line(const std::string& line);

// Plays steps into the platform's script for the dialog whose rule was added last, and keeps the pictures
// they take. Lives until the dialog has closed.
class DialogPlay {
public:
    // Queues the steps; a dialog that no step closes is cancelled, and that is said (cancel_at_end).
    // `picture` (may be empty) is also taken just before the closing step.
    void queue(const std::vector<DialogStep>& steps, const std::u16string& picture);
    const std::vector<std::u16string>& saved() const { return saved_; }
    const std::vector<std::string>& failed() const { return failed_; }

private:
    struct Call {
        DialogPlay* play;
        std::u16string path;
    };
    void add_picture(const std::u16string& path);
    static void save(HWND dlg, void* pv);
    static void show_page(HWND dlg, void* pv);
    static void show_tab(HWND dlg, void* pv);
    static void right_click(HWND dlg, void* pv);
    std::vector<std::unique_ptr<int>> ids_;

    std::vector<std::unique_ptr<Call>> calls_;
    std::vector<std::u16string> saved_;
    std::vector<std::string> failed_;
};

// Closes the dialog of the rule added last when it is still open once its script has run out: a user who
// stops has not pressed OK, so it is cancelled, and a line on stdout says so with its caption. When the
// script's own closing step (scriptClose: IDOK or IDCANCEL, 0 for none) left it open, that step failed:
// a fault as well. A dialog that takes no Cancel is then ended unanswered, no other button pressed: a fault
// that names the buttons it offers, and the handler of on_unanswered_dialog is called.
void cancel_at_end(int scriptClose);

// What a dialog ended unanswered means to the command (a job is not to print); null for nothing.
void on_unanswered_dialog(void (*fn)());

// Line i of the platform's script log, whole.
std::string script_log_line(DWORD i);

// After the dialogs have closed: "script: N steps not run" on stdout when steps were left, and each step
// that could not act or never ran on stderr after `who` and the script file ("properties: out/a.txt:
// click 1022: no such control"; "script" when there is none). False when there was any: the command
// then fails.
bool report_script_faults(const char* who, const std::string& script);

}  // namespace drvhost
