#include "dialog_script.h"

#include "queue_text.h"
#include "window_picture.h"

#include "plat/commdlg.h"
#include "plat/menu_track.h"
#include "plat/uiscript.h"
#include "plat/win.h"

#include <cstdio>

namespace drvhost {

bool parse_dialog_step(const std::string& line, DialogStep* out) {
    char word[16] = {}, rest[256] = {};
    DialogStep s;
    std::sscanf(line.c_str(), "%15s", word);
    const std::string w = word;
    if (w == "ok" || w == "cancel") {
        s.kind = w == "ok" ? DialogStep::Ok : DialogStep::Cancel;
    } else if (w == "click" && std::sscanf(line.c_str(), "%*s %d", &s.id) == 1) {
        s.kind = DialogStep::Click;
    } else if (w == "type" && std::sscanf(line.c_str(), "%*s %d %255[^\n]", &s.id, rest) >= 1) {
        s.kind = DialogStep::Type;
        s.text = to_u16(rest);
    } else if (w == "select" && std::sscanf(line.c_str(), "%*s %d %d", &s.id, &s.n) == 2) {
        s.kind = DialogStep::Select;
    } else if (w == "key" && std::sscanf(line.c_str(), "%*s %d %d", &s.id, &s.n) == 2) {
        s.kind = DialogStep::Key;
    } else if (w == "answer" && std::sscanf(line.c_str(), "%*s %d", &s.n) == 1 && s.n >= IDOK && s.n <= IDNO) {
        s.kind = DialogStep::Answer;
    } else if (w == "file" && std::sscanf(line.c_str(), "%*s %255[^\n]", rest) == 1) {
        s.kind = DialogStep::File;
        s.text = std::string(rest) == "-" ? std::u16string() : to_u16(rest);
    } else if (w == "dialog" && std::sscanf(line.c_str(), "%*s %255[^\n]", rest) == 1) {
        s.kind = DialogStep::Dialog;
        s.text = to_u16(rest);
    } else if (w == "page" && std::sscanf(line.c_str(), "%*s %d", &s.id) == 1) {
        s.kind = DialogStep::Page;
    } else if (w == "tab" && std::sscanf(line.c_str(), "%*s %d", &s.id) == 1 && s.id >= 1) {
        s.kind = DialogStep::Tab;
    } else if (w == "rightclick" && std::sscanf(line.c_str(), "%*s %d", &s.id) == 1) {
        s.kind = DialogStep::RightClick;
    } else if (w == "menu" && std::sscanf(line.c_str(), "%*s %d", &s.n) == 1 && s.n >= 0) {
        s.kind = DialogStep::Menu;
    } else if (w == "picture" && std::sscanf(line.c_str(), "%*s %255[^\n]", rest) == 1) {
        s.kind = DialogStep::Picture;
        s.text = to_u16(rest);
    } else if (int r = -1, g = -1, b = -1; w == "color" && std::sscanf(line.c_str(), "%*s %d %d %d", &r, &g, &b) == 3 &&
                                           r >= 0 && r <= 255 && g >= 0 && g <= 255 && b >= 0 && b <= 255) {
        s.kind = DialogStep::Color;
        s.n = int(RGB(r, g, b));
    } else {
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

std::string shown_name(HWND dlg) {
    WCHAR caption[256] = {};
    GetWindowTextW(dlg, caption, 256);
    return caption[0] ? "'" + to_u8(caption) + "'" : std::string("its dialog");
}

void say_cancelled(HWND dlg, void*) {
    std::printf("script: ended with %s open: closing it with Cancel\n", shown_name(dlg).c_str());
    std::fflush(stdout);
}

// The script's own OK or Cancel (pv) did not close it (a page refused to be left, a dialog that takes
// neither): that closing step failed.
void say_still_open(HWND dlg, void* pv) {
    const std::string name = shown_name(dlg);
    const char* step = reinterpret_cast<intptr_t>(pv) == IDOK ? "ok" : "cancel";
    std::printf("script: %s still open after its %s: closing it with Cancel\n", name.c_str(), step);
    std::fflush(stdout);
    PlatScriptFault(to_u16(std::string(step) + ": " + name + " stayed open").c_str());
}

}  // namespace

void cancel_at_end(int scriptClose) {
    if (scriptClose)
        PlatScriptEnd(say_still_open, reinterpret_cast<void*>(intptr_t(scriptClose)), IDCANCEL);
    else
        PlatScriptEnd(say_cancelled, nullptr, IDCANCEL);
}

bool report_script_faults(const char* who, const std::string& script) {
    if (const DWORD left = PlatScriptPendingSteps()) std::printf("script: %u steps not run\n", unsigned(left));
    const DWORD n = PlatGetScriptFaultCount();
    for (DWORD i = 0; i < n; ++i) {
        WCHAR line[512] = {};
        PlatGetScriptFault(i, line, 512);
        std::fprintf(stderr, "%s: %s: %s\n", who, script.empty() ? "script" : script.c_str(), to_u8(line).c_str());
    }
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
