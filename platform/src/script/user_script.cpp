// Scripts that play the user: rules matched to dialogs as they open, steps run when a dialog's loop
// falls idle, answers for message boxes, and the log of what was played.
#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "plat/sysinfo.h"
#include "controls/comctl_internal.h"
#include "dialogs/commdlg_internal.h"
#include "user/user_internal.h"
#include "plat/menu_track.h"

namespace user {

namespace {

// End: the close a caller adds after a script's own steps, for a dialog they leave open; not the user's step,
// so not missed when the dialog closed before it.
enum class Kind { Type, Click, Select, Key, Answer, Call, Close, Common, End };

struct Step {
    Kind kind;
    int id = 0;
    int n = 0;
    std::u16string text;
    PLATSCRIPTPROC fn = nullptr;
    void* pv = nullptr;
    std::u16string label;   // what a call stands for in the script that queued it
    bool caller = false;    // the caller's own fallback, not a user's step: missing it is no fault
};
Step make(Kind k, int id, int n = 0, std::u16string text = {}, PLATSCRIPTPROC fn = nullptr, void* pv = nullptr)
{
    return Step{k, id, n, std::move(text), fn, pv, {}, k == Kind::End};
}

struct Rule {
    WORD templateId = 0;
    std::u16string caption;
    std::vector<Step> steps;
    bool taken = false;
    bool caller = false;   // PLATSCRIPT_CALLER_ANSWERS
};

struct Run {
    HWND dlg;
    DWORD tid;
    std::deque<Step> steps;
};

struct Script {
    std::recursive_mutex m;
    std::vector<Rule> rules;
    std::vector<Run> runs;
    std::vector<std::u16string> log;
    DWORD dropped = 0;
    std::vector<std::u16string> faults;   // steps that could not act, and steps dropped with their dialog
};

Script& script()
{
    static Script* s = new Script;  // never destroyed: boxes may be shown from detach code at exit
    return *s;
}

std::u16string num(long long v)
{
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

std::u16string quoted(const std::u16string& s) { return u"'" + s + u"'"; }

std::u16string caption_of(HWND h)
{
    Window* w = win(h);
    return w ? w->text : std::u16string();
}

// A step as the script wrote it, for the faults of steps that never ran.
std::u16string describe(const Step& s)
{
    switch (s.kind) {
    case Kind::Type: return u"type " + num(s.id);   // the text may be a password
    case Kind::Click: return u"click " + num(s.id);
    case Kind::Select: return u"select " + num(s.id) + u" " + num(s.n);
    case Kind::Key: return u"key " + num(s.id) + u" " + num(s.n);
    case Kind::Answer: return u"answer " + num(s.n);
    case Kind::Call: return s.label.empty() ? u"call" : s.label;
    case Kind::Close: return u"close " + num(s.id);
    case Kind::End: return s.id ? u"end: close " + num(s.id) : std::u16string(u"end: no answer");
    case Kind::Common:
        switch (s.id) {
        case CommonAnswer::Path: return u"file " + quoted(s.text);
        case CommonAnswer::Color: return u"colour " + num(s.n);
        case CommonAnswer::MenuCommand: return u"menu " + num(s.n);
        default: return u"file dialog: cancel";
        }
    }
    return u"step";
}

bool user_step(const Step& s) { return !s.caller; }

std::u16string rule_name(const Rule& r)
{
    return r.templateId ? u"#" + num(r.templateId) : quoted(r.caption);
}

BOOL add_step(Step s)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    if (sc.rules.empty()) {
        SetLastError(ERROR_INVALID_FUNCTION);  // a step needs a rule naming its dialog first
        return FALSE;
    }
    s.caller = s.caller || sc.rules.back().caller;
    sc.rules.back().steps.push_back(std::move(s));
    return TRUE;
}

POINT centre(HWND h)
{
    RECT r{};
    GetClientRect(h, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

bool is_static(HWND h)
{
    WCHAR cls[16] = {};
    return GetClassNameW(h, cls, 16) && std::u16string(cls) == u"Static";
}

// A user can act only on what is shown and enabled; anything else is logged and skipped.
// A control of the dialog, or else of a child dialog shown inside it (the current page of a
// property sheet, and a page's own inner dialog, as My Tab lays its clones out in one), or of a
// static that a dialog made the parent of a few of its controls: the nearest one with the id.
HWND find_control(HWND dlg, int id)
{
    std::vector<HWND> level{dlg};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        for (const HWND d : level)
            if (const HWND c = GetDlgItem(d, id))
                return c;
        std::vector<HWND> inner;
        for (const bool dialogs : {true, false})
            for (const HWND d : level)
                for (HWND k = GetWindow(d, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT))
                    if ((dialogs ? is_dialog(k) : is_static(k)) && IsWindowVisible(k))
                        inner.push_back(k);
        level = std::move(inner);
    }
    return nullptr;
}

HWND reachable(HWND dlg, int id, const char16_t* what)
{
    const HWND c = find_control(dlg, id);
    if (!c) {
        script_fault(std::u16string(what) + u" " + num(id) + u": no such control");
        return nullptr;
    }
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) {
        script_fault(std::u16string(what) + u" " + num(id) + u": control not available");
        return nullptr;
    }
    return c;
}

void post_click(HWND c)
{
    const POINT p = centre(c);
    PostMessageW(c, WM_LBUTTONDOWN, 0x0001 /* MK_LBUTTON */, MAKELONG(WORD(p.x), WORD(p.y)));
    PostMessageW(c, WM_LBUTTONUP, 0, MAKELONG(WORD(p.x), WORD(p.y)));
}

bool is_password_field(HWND dlg, int id)
{
    const HWND c = find_control(dlg, id);
    WCHAR cls[16] = {};
    if (!c || !GetClassNameW(c, cls, 16))
        return false;
    return std::u16string(cls) == u"Edit" && (GetWindowLongW(c, GWL_STYLE) & ES_PASSWORD) != 0;
}

void run(HWND dlg, const Step& s)
{
    switch (s.kind) {
    case Kind::Type: {
        // What goes into a password field is never written down, not even by the test log.
        script_log(u"type " + num(s.id) + u" " + (is_password_field(dlg, s.id) ? u"(password)" : quoted(s.text)));
        HWND c = reachable(dlg, s.id, u"type");
        if (!c)
            return;
        // A drop-down list has no field: what a user types there picks the item of that text, and a text
        // it does not offer is no choice (keystrokes would pick whatever item their first letter finds).
        if (win(c)->cls->name == u"ComboBox" && !combobox_edit(c)) {
            const int i = combobox_find_text(c, s.text);
            SetFocus(c);
            if (i < 0 || !combobox_user_select(c, i))
                script_fault(u"type " + num(s.id) + u": no item " + quoted(s.text));
            return;
        }
        if (const HWND e = combobox_edit(c))
            c = e;
        SetFocus(c);
        SendMessageW(c, EM_SETSEL, 0, -1);
        if (s.text.empty())
            PostMessageW(c, WM_CHAR, VK_BACK, 1);
        for (char16_t ch : s.text)
            PostMessageW(c, WM_CHAR, ch, 1);
        return;
    }
    case Kind::Click: {
        script_log(u"click " + num(s.id));
        if (const HWND c = reachable(dlg, s.id, u"click"))
            post_click(c);
        return;
    }
    case Kind::Select: {
        script_log(u"select " + num(s.id) + u" " + num(s.n));
        const HWND c = reachable(dlg, s.id, u"select");
        if (!c)
            return;
        bool ok = false;
        Window* w = win(c);
        const std::u16string& cls = w->cls->name;
        SetFocus(c);
        if (cls == u"ListBox")
            ok = listbox_user_select(c, s.n, false);
        else if (cls == u"ComboBox")
            ok = combobox_user_select(c, s.n);
        else if (cls == u"ScrollBar")
            ok = scrollbar_user_drag(c, s.n);
        else if (cls == TRACKBAR_CLASSW)
            ok = trackbar_user_drag(c, s.n);
        else if (cls == WC_TABCONTROLW)
            ok = tab_user_select(c, s.n);
        else if (cls == WC_LISTVIEWW)
            ok = listview_user_select(c, s.n);
        if (!ok)
            script_fault(u"select " + num(s.id) + u": no item " + num(s.n));
        return;
    }
    case Kind::Key: {
        script_log(u"key " + num(s.id) + u" " + num(s.n));
        HWND c = dlg;
        if (s.id) {
            if (!(c = reachable(dlg, s.id, u"key")))
                return;
            if (const HWND e = combobox_edit(c))
                c = e;
            SetFocus(c);
        } else if (const HWND f = focus(); f && (f == dlg || IsChild(dlg, f))) {
            c = f;
        }
        PostMessageW(c, WM_KEYDOWN, WPARAM(s.n), 1);
        PostMessageW(c, WM_KEYUP, WPARAM(s.n), LPARAM(0xC0000001u));
        return;
    }
    case Kind::Answer:
        script_fault(u"box " + num(s.n) + u": no box was shown");
        return;
    case Kind::Common: {
        CommonAnswer a;
        a.kind = s.id;
        a.path = s.text;
        if (!explorer_script_answer(dlg, a))
            script_fault(describe(s) + u": no dialog was shown for it");
        return;
    }
    case Kind::Call:
        script_log(s.label.empty() ? u"call" : s.label);
        s.fn(dlg, s.pv);
        return;
    case Kind::End:
        script_log(s.id ? u"end: close " + num(s.id) : std::u16string(u"end: no answer"));
        if (s.fn)
            s.fn(dlg, s.pv);
        // Without a button the dialog is ended unanswered: pressing any other would answer in the user's place.
        if (!s.id) {
            if (IsWindow(dlg) && !dialog_ended(dlg))
                EndDialog(dlg, 0);
            return;
        }
        [[fallthrough]];
    case Kind::Close: {
        if (s.kind == Kind::Close)
            script_log(u"close " + num(s.id));
        const HWND c = GetDlgItem(dlg, s.id);
        if (c && IsWindowVisible(c) && IsWindowEnabled(c) && win(c)->cls->name == u"Button")
            post_click(c);
        else
            PostMessageW(dlg, WM_COMMAND, MAKELONG(WORD(s.id), BN_CLICKED), LPARAM(c));
        return;
    }
    }
}

}  // namespace

void script_log(const std::u16string& line)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    sc.log.push_back(line);
}

// A step that ran and could not do what it says is told apart from one that did: the log line also goes to
// the faults, so that a caller can fail the script rather than pass over it.
void script_fault(const std::u16string& line)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    sc.log.push_back(line);
    sc.faults.push_back(line);
}

void script_dialog_opened(HWND dlg, int templateId)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    const std::u16string cap = caption_of(dlg);
    std::u16string line = u"open " + quoted(cap);
    if (templateId)
        line += u" #" + num(templateId);
    sc.log.push_back(line);
    for (Rule& r : sc.rules) {
        if (r.taken)
            continue;
        const bool hit = r.templateId ? r.templateId == templateId : r.caption == cap;
        if (!hit)
            continue;
        r.taken = true;
        sc.runs.push_back(Run{dlg, GetCurrentThreadId(), std::deque<Step>(r.steps.begin(), r.steps.end())});
        return;
    }
}

void script_dialog_closed(HWND dlg)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    for (auto it = sc.runs.begin(); it != sc.runs.end(); ++it) {
        if (it->dlg != dlg)
            continue;
        const DWORD left = DWORD(std::count_if(it->steps.begin(), it->steps.end(), user_step));
        if (left) {
            sc.dropped += left;
            sc.log.push_back(u"closed " + quoted(caption_of(dlg)) + u" with " + num(long(left)) + u" steps left");
            for (const Step& s : it->steps)
                if (user_step(s))
                    sc.faults.push_back(describe(s) + u": not run, " + quoted(caption_of(dlg)) + u" closed before it");
        }
        sc.runs.erase(it);
        return;
    }
}

bool script_step(HWND dlg)
{
    Step s = make(Kind::Call, 0);
    {
        Script& sc = script();
        std::lock_guard<std::recursive_mutex> g(sc.m);
        Run* r = nullptr;
        for (Run& x : sc.runs)
            if (x.dlg == dlg)
                r = &x;
        if (!r || r->steps.empty())
            return false;
        s = r->steps.front();
        r->steps.pop_front();
    }
    // Run without the lock: the step may open dialogs and boxes that read the script.
    run(dlg, s);
    return true;
}

bool script_modeless_step()
{
    HWND dlg = nullptr;
    {
        Script& sc = script();
        std::lock_guard<std::recursive_mutex> g(sc.m);
        const DWORD tid = GetCurrentThreadId();
        for (Run& x : sc.runs)
            if (x.tid == tid && !x.steps.empty() && !dialog_modal(x.dlg)) {
                dlg = x.dlg;
                break;
            }
    }
    return dlg && script_step(dlg);
}

bool script_box_answer(int* answer)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    const DWORD tid = GetCurrentThreadId();
    // The innermost dialog of the showing thread first, then a dialog of any thread.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = sc.runs.rbegin(); it != sc.runs.rend(); ++it) {
            if (pass == 0 && it->tid != tid)
                continue;
            if (it->steps.empty() || it->steps.front().kind != Kind::Answer)
                continue;
            *answer = it->steps.front().n;
            it->steps.pop_front();
            return true;
        }
    }
    return false;
}

bool script_common_answer(CommonAnswer* out)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    const DWORD tid = GetCurrentThreadId();
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = sc.runs.rbegin(); it != sc.runs.rend(); ++it) {
            if (pass == 0 && it->tid != tid)
                continue;
            if (it->steps.empty() || it->steps.front().kind != Kind::Common)
                continue;
            const Step& st = it->steps.front();
            out->kind = st.id;
            out->path = st.text;
            out->rgb = COLORREF(st.n);
            it->steps.pop_front();
            return true;
        }
    }
    return false;
}

}  // namespace user

using namespace user;

PLAT_EXPORT BOOL PlatScriptAnswerFile(LPCWSTR path)
{
    return add_step(make(Kind::Common, path ? CommonAnswer::Path : CommonAnswer::Cancel, 0, path ? text_of(path) : u""));
}

PLAT_EXPORT BOOL PlatScriptAnswerColor(COLORREF rgb) { return add_step(make(Kind::Common, CommonAnswer::Color, int(rgb))); }

PLAT_EXPORT BOOL PlatScriptAnswerMenu(UINT cmd) { return add_step(make(Kind::Common, CommonAnswer::MenuCommand, int(cmd))); }

PLAT_EXPORT BOOL PlatScriptOnDialogEx(WORD templateId, LPCWSTR caption, DWORD flags)
{
    if ((!templateId && !caption) || (flags & ~DWORD(PLATSCRIPT_CALLER_ANSWERS))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    sc.rules.push_back(Rule{templateId, templateId ? std::u16string() : text_of(caption), {}, false,
                            (flags & PLATSCRIPT_CALLER_ANSWERS) != 0});
    return TRUE;
}

PLAT_EXPORT BOOL PlatScriptOnDialog(WORD templateId, LPCWSTR caption) { return PlatScriptOnDialogEx(templateId, caption, 0); }

PLAT_EXPORT BOOL PlatScriptType(int id, LPCWSTR text) { return add_step(make(Kind::Type, id, 0, text_of(text))); }
PLAT_EXPORT BOOL PlatScriptClick(int id) { return add_step(make(Kind::Click, id)); }
PLAT_EXPORT BOOL PlatScriptSelect(int id, int item) { return add_step(make(Kind::Select, id, item)); }
PLAT_EXPORT BOOL PlatScriptKey(int id, UINT vk) { return add_step(make(Kind::Key, id, int(vk & 0xFF))); }

PLAT_EXPORT BOOL PlatScriptAnswerBox(int answer)
{
    if (answer < IDOK || answer > IDNO) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return add_step(make(Kind::Answer, 0, answer));
}

PLAT_EXPORT BOOL PlatScriptCall(PLATSCRIPTPROC fn, void* pv)
{
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return add_step(make(Kind::Call, 0, 0, {}, fn, pv));
}

PLAT_EXPORT BOOL PlatScriptCallStep(PLATSCRIPTPROC fn, void* pv, LPCWSTR step)
{
    if (!fn || !step) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Step s = make(Kind::Call, 0, 0, {}, fn, pv);
    s.label = text_of(step);
    return add_step(std::move(s));
}

PLAT_EXPORT void PlatScriptFault(LPCWSTR line)
{
    script_fault(line ? text_of(line) : u"step failed");
}

PLAT_EXPORT BOOL PlatScriptClose(int button) { return add_step(make(Kind::Close, button)); }

PLAT_EXPORT BOOL PlatScriptEnd(PLATSCRIPTPROC fn, void* pv, int button) { return add_step(make(Kind::End, button, 0, {}, fn, pv)); }

PLAT_EXPORT void PlatResetScript()
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    sc.rules.clear();
    sc.runs.clear();
    sc.log.clear();
    sc.dropped = 0;
    sc.faults.clear();
}

PLAT_EXPORT DWORD PlatScriptPendingSteps()
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    DWORD n = sc.dropped;
    for (const Rule& r : sc.rules)
        if (!r.taken)
            n += DWORD(std::count_if(r.steps.begin(), r.steps.end(), user_step));
    for (const Run& r : sc.runs)
        n += DWORD(std::count_if(r.steps.begin(), r.steps.end(), user_step));
    return n;
}

namespace {

// The faults recorded as steps ran and closed, then the steps still waiting: in a dialog still open, or for
// a dialog that never opened.
std::vector<std::u16string> all_faults()
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    std::vector<std::u16string> out = sc.faults;
    for (const Run& r : sc.runs)
        for (const Step& s : r.steps)
            if (user_step(s))
                out.push_back(describe(s) + u": not run, " + quoted(caption_of(r.dlg)) + u" still open");
    for (const Rule& r : sc.rules)
        if (!r.taken)
            for (const Step& s : r.steps)
                if (user_step(s))
                    out.push_back(describe(s) + u": not run, no dialog " + rule_name(r) + u" opened");
    return out;
}

}  // namespace

PLAT_EXPORT DWORD PlatGetScriptFaultCount() { return DWORD(all_faults().size()); }

PLAT_EXPORT DWORD PlatGetScriptFault(DWORD i, LPWSTR out, DWORD cch)
{
    const std::vector<std::u16string> f = all_faults();
    if (i >= f.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    copy_text(f[i], out, int(cch));
    return DWORD(f[i].size());
}

PLAT_EXPORT DWORD PlatGetScriptLogCount()
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    return DWORD(sc.log.size());
}

PLAT_EXPORT DWORD PlatGetScriptLog(DWORD i, LPWSTR out, DWORD cch)
{
    Script& sc = script();
    std::lock_guard<std::recursive_mutex> g(sc.m);
    if (i >= sc.log.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    copy_text(sc.log[i], out, int(cch));
    return DWORD(sc.log[i].size());
}
