#include "dialog_script.h"

#include "error_text.h"
#include "queue_text.h"

#include "plat/commdlg.h"
#include "plat/picture.h"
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
    } else if (w == "picture" && std::sscanf(line.c_str(), "%*s %255[^\n]", rest) == 1) {
        s.kind = DialogStep::Picture;
        s.text = to_u16(rest);
    } else {
        return false;
    }
    *out = s;
    return true;
}

void DialogPlay::save(HWND dlg, void* pv) {
    auto* c = static_cast<Call*>(pv);
    if (PlatSaveWindowPicture(dlg, c->path.c_str()))
        c->play->saved_.push_back(c->path);
    else
        c->play->failed_.push_back(to_u8(c->path.c_str()) + ": " + error_text(GetLastError()));
}

void DialogPlay::add_picture(const std::u16string& path) {
    calls_.push_back(std::make_unique<Call>(Call{this, path}));
    PlatScriptCall(&DialogPlay::save, calls_.back().get());
}

void DialogPlay::queue(const std::vector<DialogStep>& steps, const std::u16string& picture) {
    // The steps up to the first "dialog" line are the dialog's own; each "dialog CAPTION" starts the steps
    // of the next dialog of that caption that this one opens. Each is closed with OK when no step closes it.
    bool closed = false;
    bool inner = false;
    auto finish = [&] {
        if (!closed) {
            if (!inner && !picture.empty()) add_picture(picture);
            PlatScriptClose(IDOK);
        }
    };
    for (const DialogStep& s : steps) {
        switch (s.kind) {
        case DialogStep::Ok:
        case DialogStep::Cancel:
            if (!inner && !picture.empty()) add_picture(picture);
            PlatScriptClose(s.kind == DialogStep::Ok ? IDOK : IDCANCEL);
            closed = true;
            break;
        case DialogStep::Dialog:
            finish();
            PlatScriptOnDialog(0, s.text.c_str());
            closed = false;
            inner = true;
            break;
        case DialogStep::Click: PlatScriptClick(s.id); break;
        case DialogStep::Type: PlatScriptType(s.id, s.text.c_str()); break;
        case DialogStep::Select: PlatScriptSelect(s.id, s.n); break;
        case DialogStep::Key: PlatScriptKey(s.id, UINT(s.n)); break;
        case DialogStep::Answer: PlatScriptAnswerBox(s.n); break;
        case DialogStep::Picture: add_picture(s.text); break;
        case DialogStep::File: PlatScriptAnswerFile(s.text.empty() ? nullptr : s.text.c_str()); break;
        }
    }
    finish();
}

}  // namespace drvhost
