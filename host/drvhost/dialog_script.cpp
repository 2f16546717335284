#include "dialog_script.h"

#include "queue_text.h"
#include "window_picture.h"

#include "plat/commdlg.h"
#include "plat/menu_track.h"
#include "plat/uiscript.h"
#include "plat/win.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace drvhost {

namespace {

// The words of a step, and the rest of the line after those read (for a step that ends with a text).
class StepWords {
public:
    explicit StepWords(const std::string& line) : line_(line) {}
    bool word(std::string* w) {
        skip_blanks();
        const size_t from = at_;
        while (at_ < line_.size() && !blank(line_[at_])) ++at_;
        *w = line_.substr(from, at_ - from);
        return !w->empty();
    }
    // A whole word of decimal digits (a minus sign allowed) within [lo, hi]: "12abc" and a number past the
    // range are no number, where reading up to the first non-digit would make them another one.
    bool number(int lo, int hi, int* out) {
        std::string w;
        if (!word(&w)) return false;
        long long v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return false;
        *out = int(v);
        return true;
    }
    std::string rest() {
        skip_blanks();
        return line_.substr(at_);
    }
    bool at_end() {
        skip_blanks();
        return at_ == line_.size();
    }

private:
    static bool blank(char c) { return c == ' ' || c == '\t'; }
    void skip_blanks() {
        while (at_ < line_.size() && blank(line_[at_])) ++at_;
    }
    const std::string& line_;
    size_t at_ = 0;
};

constexpr int kAnyId = std::numeric_limits<int>::max();

}  // namespace

bool is_dialog_step_word(const std::string& word) {
    static const char* const kWords[] = {"ok",     "cancel", "click", "rightclick", "type", "select", "key", "answer",
                                         "file",   "dialog", "page",  "tab",        "menu", "picture", "color"};
    for (const char* w : kWords)
        if (word == w) return true;
    return false;
}

bool script_comment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

namespace {

// The length of the well-formed UTF-8 sequence at s[i] (no overlong form, no surrogate, at most
// U+10FFFF), or 0.
size_t utf8_length(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = b(0);
    const auto tail = [&](size_t k) { return (b(k) & 0xC0u) == 0x80u; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return b(1) >= lo && b(1) <= hi && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return b(1) >= lo && b(1) <= hi && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

std::string shown_line(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const size_t n = utf8_length(line, i);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
            ++i;
            continue;
        }
        if (c == '\\') out += '\\';
        out.append(line, i, n);
        i += n;
    }
    return out;
}

bool script_lines(const std::string& file, const std::string& text, std::vector<ScriptLine>* out, std::string* bad) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (int number = 1; at < text.size(); ++number) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const char* fault = nullptr;
        if (line.find('\0') != std::string::npos) fault = "the line holds a NUL byte";
        for (size_t i = 0; !fault && i < line.size();) {
            const size_t n = utf8_length(line, i);
            if (!n) fault = "the line is not UTF-8";
            i += n;
        }
        if (fault) {
            if (bad) *bad = file + ":" + std::to_string(number) + ": " + fault + ": " + shown_line(line);
            return false;
        }
        out->push_back({number, std::move(line)});
    }
    return true;
}

bool parse_dialog_step(const std::string& lineIn, DialogStep* out, std::string* why) {
    std::string line = lineIn;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    StepWords in(line);
    std::string w;
    in.word(&w);
    DialogStep s;
    const char* form = nullptr;   // what the step should have said, when it did not
    bool ok = false;
    if (w == "ok" || w == "cancel") {
        s.kind = w == "ok" ? DialogStep::Ok : DialogStep::Cancel;
        form = w == "ok" ? "ok" : "cancel";
        ok = in.at_end();
    } else if (w == "click" || w == "rightclick") {
        s.kind = w == "click" ? DialogStep::Click : DialogStep::RightClick;
        form = w == "click" ? "click ID" : "rightclick ID";
        ok = in.number(-kAnyId, kAnyId, &s.id) && in.at_end();
    } else if (w == "type") {
        s.kind = DialogStep::Type;
        form = "type ID TEXT";
        // The text is the rest of the line as it stands, however long; none clears the field.
        ok = in.number(-kAnyId, kAnyId, &s.id);
        if (ok) s.text = to_u16(in.rest());
    } else if (w == "select") {
        s.kind = DialogStep::Select;
        form = "select ID N";
        ok = in.number(-kAnyId, kAnyId, &s.id) && in.number(-kAnyId, kAnyId, &s.n) && in.at_end();
    } else if (w == "key") {
        s.kind = DialogStep::Key;
        form = "key ID VK (VK 1 to 254)";
        ok = in.number(-kAnyId, kAnyId, &s.id) && in.number(1, 254, &s.n) && in.at_end();
    } else if (w == "answer") {
        s.kind = DialogStep::Answer;
        form = "answer N (1 to 7)";
        ok = in.number(IDOK, IDNO, &s.n) && in.at_end();
    } else if (w == "file" || w == "dialog" || w == "picture") {
        s.kind = w == "file" ? DialogStep::File : w == "dialog" ? DialogStep::Dialog : DialogStep::Picture;
        form = w == "file" ? "file PATH|-" : w == "dialog" ? "dialog CAPTION" : "picture FILE";
        const std::string rest = in.rest();
        ok = !rest.empty();
        s.text = s.kind == DialogStep::File && rest == "-" ? std::u16string() : to_u16(rest);
    } else if (w == "page") {
        // A template is named by a 16-bit number: a larger one would be taken for the address of a name.
        s.kind = DialogStep::Page;
        form = "page TEMPLATE (1 to 65535)";
        ok = in.number(1, 0xFFFF, &s.id) && in.at_end();
    } else if (w == "tab") {
        s.kind = DialogStep::Tab;
        form = "tab N (from 1)";
        ok = in.number(1, kAnyId, &s.id) && in.at_end();
    } else if (w == "menu") {
        s.kind = DialogStep::Menu;
        form = "menu ID (0 for none)";
        ok = in.number(0, kAnyId, &s.n) && in.at_end();
    } else if (w == "color") {
        int r = 0, g = 0, b = 0;
        form = "color R G B (0 to 255)";
        ok = in.number(0, 255, &r) && in.number(0, 255, &g) && in.number(0, 255, &b) && in.at_end();
        s.kind = DialogStep::Color;
        s.n = int(RGB(r, g, b));
    }
    if (!ok) {
        if (why) *why = form ? "expected '" + std::string(form) + "'" : "no such step";
        return false;
    }
    *out = s;
    return true;
}

void DialogPlay::save(HWND dlg, void* pv) {
    auto* c = static_cast<Call*>(pv);
    std::string err;
    if (save_window_picture(dlg, to_u8(c->path.c_str()), &err))
        c->play->saved_.push_back(c->path);
    else
        c->play->failed_.push_back(err);
}

void DialogPlay::show_page(HWND dlg, void* pv) {
    const int id = *static_cast<int*>(pv);
    if (!SendMessageW(dlg, PSM_SETCURSELID, 0, reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(id))))
        PlatScriptFault((u"page " + to_u16(std::to_string(id)) + u": no such page").c_str());
}

// Tabs count from 1, as the tab titles are listed.
void DialogPlay::show_tab(HWND dlg, void* pv) {
    const int n = *static_cast<int*>(pv);
    if (!SendMessageW(dlg, PSM_SETCURSEL, WPARAM(n - 1), 0))
        PlatScriptFault((u"tab " + to_u16(std::to_string(n)) + u": no such tab").c_str());
}

// A right click reaches the dialog holding the control: the shown page, or a dialog inside it.
void DialogPlay::right_click(HWND dlg, void* pv) {
    const int id = *static_cast<int*>(pv);
    HWND page = reinterpret_cast<HWND>(SendMessageW(dlg, PSM_GETCURRENTPAGEHWND, 0, 0));
    if (!page) page = dlg;
    HWND ctrl = GetDlgItem(page, id);
    for (HWND c = GetWindow(page, GW_CHILD); !ctrl && c; c = GetWindow(c, GW_HWNDNEXT)) ctrl = GetDlgItem(c, id);
    if (!ctrl) {
        PlatScriptFault((u"rightclick " + to_u16(std::to_string(id)) + u": no such control").c_str());
        return;
    }
    RECT rc{};
    GetWindowRect(ctrl, &rc);
    const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    SendMessageW(GetParent(ctrl), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ctrl), MAKELPARAM(WORD(x), WORD(y)));
}

void DialogPlay::add_picture(const std::u16string& path) {
    calls_.push_back(std::make_unique<Call>(Call{this, path}));
    PlatScriptCallStep(&DialogPlay::save, calls_.back().get(), (u"picture " + path).c_str());
}

namespace {

void (*g_unanswered)() = nullptr;

// Line i of the script's log or faults, however long: a step names its whole text or path.
std::string whole_line(DWORD (*get)(DWORD, LPWSTR, DWORD), DWORD i) {
    WCHAR probe[1] = {};
    std::u16string line(size_t(get(i, probe, 1)) + 1, u'\0');
    line.resize(get(i, line.data(), DWORD(line.size())));
    return to_u8(line.c_str());
}

std::string shown_name(HWND dlg) {
    const int n = GetWindowTextLengthW(dlg);
    std::u16string caption(size_t(n > 0 ? n : 0) + 1, u'\0');
    caption.resize(size_t(GetWindowTextW(dlg, caption.data(), n + 1)));
    return caption.empty() ? std::string("its dialog") : "'" + to_u8(caption.c_str()) + "'";
}

// The push buttons a user could press in the dialog now, by id and text: what a script may close it with.
std::string offered_buttons(HWND dlg) {
    std::string list;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        WCHAR cls[16] = {};
        const LONG type = GetWindowLongW(c, GWL_STYLE) & 0xF;
        if (!GetClassNameW(c, cls, 16) || std::u16string(cls) != u"Button" ||
            (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) || !IsWindowVisible(c) || !IsWindowEnabled(c))
            continue;
        WCHAR text[128] = {};
        GetWindowTextW(c, text, 128);
        std::string name;
        for (const char c8 : to_u8(text))
            if (c8 != '&') name += c8;
        list += (list.empty() ? "" : ", ") + std::to_string(GetDlgCtrlID(c)) + " '" + name + "'";
    }
    return list.empty() ? "it has no button" : "its buttons: " + list;
}

void say_cancelled(HWND dlg, void*) {
    std::printf("script: ended with %s open: closing it with Cancel\n", shown_name(dlg).c_str());
    std::fflush(stdout);
}

// The script's own OK (a page refused to be left) did not close it: that closing step failed.
void say_still_open(HWND dlg, void*) {
    const std::string name = shown_name(dlg);
    std::printf("script: %s still open after its ok: closing it with Cancel\n", name.c_str());
    std::fflush(stdout);
    PlatScriptFault(to_u16("ok: " + name + " stayed open").c_str());
}

// Cancel too left it open (a dialog that only its own answers close): any other button would answer in the
// user's place, so it ends unanswered and the script fails, naming the buttons it would have taken.
void say_unanswered(HWND dlg, void* pv) {
    const std::string name = shown_name(dlg), buttons = offered_buttons(dlg);
    const bool scriptCancel = reinterpret_cast<intptr_t>(pv) == IDCANCEL;
    std::printf("script: %s takes no Cancel: ended without an answer (%s)\n", name.c_str(), buttons.c_str());
    std::fflush(stdout);
    PlatScriptFault(to_u16((scriptCancel ? "cancel: " + name + " stayed open" : name + " took no Cancel") + "; " +
                           buttons).c_str());
    if (g_unanswered) g_unanswered();
}

}  // namespace

void cancel_at_end(int scriptClose) {
    // The script's own Cancel was refused already: pressing it again would change nothing.
    if (scriptClose == IDOK)
        PlatScriptEnd(say_still_open, nullptr, IDCANCEL);
    else if (!scriptClose)
        PlatScriptEnd(say_cancelled, nullptr, IDCANCEL);
    PlatScriptEnd(say_unanswered, reinterpret_cast<void*>(intptr_t(scriptClose)), 0);
}

void on_unanswered_dialog(void (*fn)()) { g_unanswered = fn; }

std::string script_log_line(DWORD i) { return whole_line(PlatGetScriptLog, i); }

bool report_script_faults(const char* who, const std::string& script) {
    if (const DWORD left = PlatScriptPendingSteps()) std::printf("script: %u steps not run\n", unsigned(left));
    const DWORD n = PlatGetScriptFaultCount();
    for (DWORD i = 0; i < n; ++i)
        std::fprintf(stderr, "%s: %s: %s\n", who, script.empty() ? "script" : script.c_str(),
                     whole_line(PlatGetScriptFault, i).c_str());
    return n == 0;
}

void DialogPlay::queue(const std::vector<DialogStep>& steps, const std::u16string& picture) {
    // The steps up to the first "dialog" line are the dialog's own; each "dialog CAPTION" starts the steps
    // of the next dialog of that caption that this one opens. Each is cancelled when its steps leave it open.
    int closed = 0;   // the button of the step that closes it
    bool inner = false;
    auto finish = [&] {
        if (!closed && !inner && !picture.empty()) add_picture(picture);
        cancel_at_end(closed);
    };
    for (const DialogStep& s : steps) {
        switch (s.kind) {
        case DialogStep::Ok:
        case DialogStep::Cancel:
            if (!inner && !picture.empty()) add_picture(picture);
            closed = s.kind == DialogStep::Ok ? IDOK : IDCANCEL;
            PlatScriptClose(closed);
            break;
        case DialogStep::Dialog:
            finish();
            PlatScriptOnDialog(0, s.text.c_str());
            closed = 0;
            inner = true;
            break;
        case DialogStep::Click: PlatScriptClick(s.id); break;
        case DialogStep::Type: PlatScriptType(s.id, s.text.c_str()); break;
        case DialogStep::Select: PlatScriptSelect(s.id, s.n); break;
        case DialogStep::Key: PlatScriptKey(s.id, UINT(s.n)); break;
        case DialogStep::Answer: PlatScriptAnswerBox(s.n); break;
        case DialogStep::Picture: add_picture(s.text); break;
        case DialogStep::File: PlatScriptAnswerFile(s.text.empty() ? nullptr : s.text.c_str()); break;
        case DialogStep::Page:
        case DialogStep::Tab:
        case DialogStep::RightClick: {
            ids_.push_back(std::make_unique<int>(s.id));
            const char* word = s.kind == DialogStep::Page ? "page " : s.kind == DialogStep::Tab ? "tab " : "rightclick ";
            PlatScriptCallStep(s.kind == DialogStep::Page  ? &DialogPlay::show_page
                               : s.kind == DialogStep::Tab ? &DialogPlay::show_tab
                                                           : &DialogPlay::right_click,
                               ids_.back().get(), to_u16(word + std::to_string(s.id)).c_str());
            break;
        }
        case DialogStep::Menu: PlatScriptAnswerMenu(UINT(s.n)); break;
        case DialogStep::Color: PlatScriptAnswerColor(COLORREF(s.n)); break;
        }
    }
    finish();
}

}  // namespace drvhost
