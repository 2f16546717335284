// The window manager: classes, the window tree, creation and destruction, window longs and queries.
#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

#include "plat/sysinfo.h"
#include "user_internal.h"

namespace user {

namespace {

// Holds the process's windows and window classes in one table behind a recursive mutex, with
// handles as keys into it rather than pointers. CreateWindowExW finds a class, enters a new Window
// in the table and then sends the creation messages. DestroyWindow moves focus, capture and
// activation away before destroy_tree sends the final messages and removes the entry. Procedures
// may destroy windows while they run, so handles are looked up again after calling out. The busy
// count keeps a Window in memory until the calls running on it have returned.
struct Table {
    std::recursive_mutex lock;
    std::unordered_map<uintptr_t, Window*> windows;
    std::vector<HWND> top;  // top-level windows, z-order
    std::vector<std::unique_ptr<WndClassRec>> classes;
    std::vector<SystemClass> offered;  // by the libraries above, registered with the standard ones
    bool systemRegistered = false;
    // Each new window takes this value and moves it on by 4, so the first handles are 0x10020 and
    // 0x10024. Handles of destroyed windows are not given out again.
    uintptr_t next = 0x10020;
    // Registered classes take atoms from here upwards, apart from the fixed atoms of the standard
    // classes.
    ATOM nextAtom = 0xC000;
};

Table& table()
{
    static Table* t = new Table;  // never destroyed: windows may be destroyed from detach code at exit
    return *t;
}

// The standard classes, registered on first use. The dialog class's procedure is DefDlgProcW.
LRESULT dialog_class_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefDlgProcW(h, m, wp, lp); }

const SystemClass kSystemClasses[] = {
    {u"Button", 0x0080, button_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0},
    {u"Edit", 0x0081, edit_proc, CS_DBLCLKS | CS_PARENTDC, 0},
    {u"Static", 0x0082, static_proc, CS_DBLCLKS | CS_PARENTDC, 0},
    {u"ListBox", 0x0083, listbox_proc, CS_DBLCLKS | CS_PARENTDC, 0},
    {u"ScrollBar", 0x0084, scrollbar_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0},
    {u"ComboBox", 0x0085, combobox_proc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0},
    {u"ComboLBox", 0x8003, combolbox_proc, CS_DBLCLKS | CS_SAVEBITS, 0},
    {u"#32770", 0x8002, dialog_class_proc, CS_DBLCLKS | CS_SAVEBITS, DLGWINDOWEXTRA},
};

void add_system_class(Table& t, const SystemClass& s)
{
    auto c = std::make_unique<WndClassRec>();
    c->name = s.name;
    c->atom = s.atom;
    c->proc = s.proc;
    // CS_GLOBALCLASS lets find_class match the class for whatever instance asks, and the system
    // mark below keeps UnregisterClassW from removing it.
    c->style = s.style | CS_GLOBALCLASS;
    c->cbWndExtra = s.extra;
    c->system = true;
    t.classes.push_back(std::move(c));
}

void register_system_classes(Table& t)
{
    if (t.systemRegistered)
        return;
    t.systemRegistered = true;
    for (const SystemClass& s : kSystemClasses)
        add_system_class(t, s);
    for (const SystemClass& s : t.offered)
        add_system_class(t, s);
}

// Folds ASCII letters only: 'b' (98) becomes 'B' (66), while an accented letter must match
// exactly.
char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// Classes are found by atom or by name without regard to case; an application's own class of the
// instance comes before a global one of the same name.
WndClassRec* find_class(LPCWSTR name, HINSTANCE inst)
{
    Table& t = table();
    // May add to the class list, so the table lock must be held, as both callers do.
    register_system_classes(t);
    WndClassRec* global = nullptr;
    for (auto& c : t.classes) {
        // A name whose pointer value fits in 16 bits is an atom and must not be read as a string.
        const bool hit = IS_INTRESOURCE(name) ? c->atom == ATOM(uintptr_t(name)) : same_class_name(c->name, name);
        if (!hit)
            continue;
        if (c->inst == inst && !(c->style & CS_GLOBALCLASS))
            return c.get();
        // The scan goes on after a global match and a later one replaces it, so an offered class
        // with the name of a standard one wins, being further back in the list. A class that is
        // not global and belongs to another instance serves only if nothing better turns up.
        if ((c->style & CS_GLOBALCLASS) || !global)
            global = c.get();
    }
    return global;
}

void unlink(Window* w)
{
    Table& t = table();
    if (w->parent) {
        if (Window* p = win(w->parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), w->h), p->children.end());
    } else {
        t.top.erase(std::remove(t.top.begin(), t.top.end(), w->h), t.top.end());
    }
}


LONG_PTR read_extra(const Window* w, int index, size_t size)
{
    // The whole value must fit: with 30 extra bytes, 8 bytes at index 24 would end at 32 and fail,
    // while 4 bytes there end at 28 and pass.
    if (index < 0 || size_t(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (size == 4) {
        LONG v;
        // Copied by memcpy because the index need not be aligned for the type.
        std::memcpy(&v, w->extra.data() + index, 4);
        return v;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, 8);
    return v;
}

LONG_PTR write_extra(Window* w, int index, size_t size, LONG_PTR value)
{
    if (index < 0 || size_t(index) + size > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The old value is the result, so 0 can mean either a stored zero or an error. The last error
    // is set only in the second case.
    const LONG_PTR old = read_extra(w, index, size);
    if (size == 4) {
        const LONG v = LONG(value);
        std::memcpy(w->extra.data() + index, &v, 4);
    } else {
        std::memcpy(w->extra.data() + index, &value, 8);
    }
    return old;
}

LONG_PTR set_long(HWND h, int index, LONG_PTR value, size_t size)
{
    Window* w = win_checked(h);
    if (!w)
        return 0;
    // Zero and above are byte offsets into the extra bytes, where size counts. The negative
    // indexes name fields, and size plays no part for them.
    if (index >= 0)
        return write_extra(w, index, size, value);
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        // A subclass keeps the returned procedure and passes messages on to it through
        // CallWindowProcW.
        old = LONG_PTR(w->proc);
        w->proc = WNDPROC(value);
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_USERDATA:
        old = w->userdata;
        w->userdata = value;
        return old;
    case GWLP_HINSTANCE:
        old = LONG_PTR(w->inst);
        w->inst = HINSTANCE(value);
        return old;
    case GWLP_HWNDPARENT:
        // With a parent this index moves the window in the tree. Without one it only replaces the
        // owner.
        if (w->parent)
            return LONG_PTR(SetParent(h, HWND(value)));
        old = LONG_PTR(w->owner);
        w->owner = HWND(value);
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->exstyle, DWORD(value)};
        old = LONG(ss.styleOld);
        // The handler gets a pointer to ss and may change styleNew, so the value stored afterwards
        // is taken from ss and not from value.
        call_proc(w, WM_STYLECHANGING, WPARAM(index), LPARAM(&ss));
        if (!(w = win(h)))
            return old;
        (index == GWL_STYLE ? w->style : w->exstyle) = ss.styleNew;
        call_proc(w, WM_STYLECHANGED, WPARAM(index), LPARAM(&ss));
        return old;
    }
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR get_long(HWND h, int index, size_t size)
{
    Window* w = win_checked(h);
    if (!w)
        return 0;
    if (index >= 0)
        return read_extra(w, index, size);
    switch (index) {
    case GWLP_WNDPROC: return LONG_PTR(w->proc);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userdata;
    case GWLP_HINSTANCE: return LONG_PTR(w->inst);
    case GWLP_HWNDPARENT: return LONG_PTR(w->parent ? w->parent : w->owner);
    // Passing through LONG extends the sign, so a style with WS_POPUP, the top bit, reads as a
    // negative number in the 64-bit result.
    case GWL_STYLE: return LONG(w->style);
    case GWL_EXSTYLE: return LONG(w->exstyle);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

void destroy_tree(HWND h);

// The windows of a thread go with it, as on the original: nothing could answer a message sent
// to them afterwards. The process's first thread is left alone, as its exit is the process's.
struct ThreadWindows {
    // Set by CreateWindowExW, so a thread that made no windows skips the work at its end.
    bool used = false;
    ~ThreadWindows()
    {
        if (!used || GetCurrentThreadId() == GetCurrentProcessId())
            return;
        const DWORD tid = GetCurrentThreadId();
        // Walks a copy, since DestroyWindow changes the table. The lookup skips windows that went
        // along with an owner destroyed earlier in the loop.
        for (HWND t : top_level_windows())
            if (Window* w = win(t); w && w->tid == tid)
                DestroyWindow(t);
        forget_thread_queue();
    }
};
thread_local ThreadWindows t_windows;

}  // namespace

std::recursive_mutex& table_lock() { return table().lock; }

// Both conditions matter: gone says the table no longer holds the window, and busy says no
// procedure is still running on it. When a window is destroyed from inside its own procedure, the
// outermost call_proc or CallWindowProcW frees it on return.
void release(Window* w)
{
    if (w->gone && w->busy == 0)
        delete w;
}

// The lock covers the lookup only and does not keep the window alive. Fetch the pointer again by
// handle after anything that can run a window procedure.
Window* win(HWND h)
{
    Table& t = table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    auto it = t.windows.find(uintptr_t(h));
    return it == t.windows.end() ? nullptr : it->second;
}

Window* win_checked(HWND h)
{
    Window* w = win(h);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

std::vector<HWND> top_level_windows()
{
    std::lock_guard<std::recursive_mutex> g(table().lock);
    return table().top;
}

LRESULT call_proc(Window* w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Without a procedure the result is 0, which CreateWindowExW takes as a refusal of
    // WM_NCCREATE.
    if (!w->proc)
        return 0;
    // If a WM_CREATE handler destroys its own window, busy is 1 here, goes to 2 and back for the
    // nested WM_DESTROY, and release in destroy_tree leaves the memory alone. The release below
    // then frees it, so callers must not use w after this call without a new lookup.
    ++w->busy;
    const LRESULT r = w->proc(w->h, msg, wp, lp);
    --w->busy;
    release(w);
    return r;
}

HWND notify_target(HWND ctl)
{
    Window* w = win(ctl);
    if (!w)
        return nullptr;
    if (w->parent)
        return w->parent;
    return w->owner;
}

void notify_parent(HWND ctl, int code)
{
    Window* w = win(ctl);
    if (!w)
        return;
    // A control without a parent reports to its owner. The id and code share one 32-bit value, the
    // id in the low word, so only the low 16 bits of the id arrive.
    const HWND target = notify_target(ctl);
    if (target)
        SendMessageW(target, WM_COMMAND, MAKELONG(WORD(w->id), WORD(code)), LPARAM(ctl));
}

LRESULT send_notify(HWND ctl, NMHDR* hdr, UINT code)
{
    Window* w = win(ctl);
    if (!w)
        return 0;
    hdr->hwndFrom = ctl;
    // The full id travels here and in the message's wParam, unlike in notify_parent.
    hdr->idFrom = UINT_PTR(w->id);
    hdr->code = code;
    const HWND target = notify_target(ctl);
    return target ? SendMessageW(target, WM_NOTIFY, WPARAM(w->id), LPARAM(hdr)) : 0;
}

int copy_text(const std::u16string& s, LPWSTR out, int cch)
{
    if (!out || cch <= 0)
        return 0;
    // cch includes the terminator: copying "Button" with cch 4 writes "But" and a zero, and
    // returns 3.
    const int n = int(std::min<size_t>(s.size(), size_t(cch - 1)));
    s.copy(out, size_t(n));
    out[n] = 0;
    return n;
}

std::u16string text_of(LPCWSTR p)
{
    if (!p || IS_INTRESOURCE(p))
        return std::u16string();
    return std::u16string(p);
}

void offer_system_classes(const SystemClass* classes, size_t count)
{
    Table& t = table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (size_t i = 0; i < count; ++i) {
        t.offered.push_back(classes[i]);
        // register_system_classes goes through the offered list once, on first use. A class
        // offered later has to be added here, or it would not be found.
        if (t.systemRegistered)
            add_system_class(t, classes[i]);
    }
}

bool same_class_name(const std::u16string& a, LPCWSTR b)
{
    if (!b || IS_INTRESOURCE(b))
        return false;
    size_t i = 0;
    for (; b[i]; ++i)
        if (i >= a.size() || fold(a[i]) != fold(b[i]))
            return false;
    // b has ended, so the names match only if a has ended too: "EditBox" against "Edit" stops at 4
    // of 7 and fails.
    return i == a.size();
}

namespace {

// Sends WM_DESTROY to the window before its children and WM_NCDESTROY after them, then removes it
// from the table. Children come straight here by recursion, while owned windows go through
// DestroyWindow.
void destroy_tree(HWND h)
{
    Window* w = win(h);
    if (!w)
        return;
    call_proc(w, WM_DESTROY, 0, 0);
    // Children and owned windows go after the window's own WM_DESTROY and before its WM_NCDESTROY.
    for (;;) {
        // Looked up in each round, because the destruction of a child may remove other children or
        // h itself.
        w = win(h);
        if (!w || w->children.empty())
            break;
        const HWND c = w->children.front();
        if (Window* cw = win(c)) {
            // Children do not pass through DestroyWindow on this path, so the mark is set here. A
            // handler that calls it for this child then returns at once.
            cw->destroying = true;
            destroy_tree(c);
        } else {
            // A handle without a window would stay at the front for ever and the loop would not
            // end.
            w->children.erase(w->children.begin());
        }
    }
    if (!(w = win(h)))
        return;
    kill_window_timers(h);
    forget_system_menu(h);
    // Windows owned by h are found by scanning a copy of the top-level list. Those already on
    // their way out are skipped.
    for (HWND t : top_level_windows())
        if (Window* tw = win(t); tw && tw->owner == h && !tw->destroying)
            DestroyWindow(t);
    if (!(w = win(h)))
        return;
    if (is_dialog(h))
        script_dialog_closed(h);
    call_proc(w, WM_NCDESTROY, 0, 0);
    {
        // Until this point the handle still resolves, so the WM_NCDESTROY handler can use it. The
        // list, the table and the class count change under one lock.
        std::lock_guard<std::recursive_mutex> g(table().lock);
        unlink(w);
        table().windows.erase(uintptr_t(h));
        if (w->cls)
            --w->cls->windows;
        w->gone = true;
    }
    release(w);
}

}  // namespace

}  // namespace user

using namespace user;

// ---- Classes ----------------------------------------------------------------------

PLAT_EXPORT ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    // The upper limit on cbWndExtra bounds what each window of the class allocates for its extra
    // bytes.
    if (!wc || !wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 || wc->cbWndExtra > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    try {
        Table& t = table();
        std::lock_guard<std::recursive_mutex> g(t.lock);
        register_system_classes(t);
        for (auto& c : t.classes) {
            // System classes are left out of the test, so a program may register its own "Button".
            // The same name under another instance is no duplicate either.
            if (!c->system && c->inst == wc->hInstance &&
                (IS_INTRESOURCE(wc->lpszClassName) ? c->atom == ATOM(uintptr_t(wc->lpszClassName))
                                                   : same_class_name(c->name, wc->lpszClassName))) {
                SetLastError(ERROR_CLASS_ALREADY_EXISTS);
                return 0;
            }
        }
        auto c = std::make_unique<WndClassRec>();
        c->name = text_of(wc->lpszClassName);
        c->atom = t.nextAtom++;
        c->style = wc->style;
        c->proc = wc->lpfnWndProc;
        c->cbClsExtra = wc->cbClsExtra;
        c->cbWndExtra = wc->cbWndExtra;
        c->inst = wc->hInstance;
        c->icon = wc->hIcon;
        c->iconSm = wc->hIconSm;
        c->cursor = wc->hCursor;
        c->background = wc->hbrBackground;
        // Read before c is moved into the list, after which it is null.
        const ATOM a = c->atom;
        // A later registration of the same name is found first.
        t.classes.insert(t.classes.begin(), std::move(c));
        return a;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
}

PLAT_EXPORT ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{sizeof ex,        wc->style,   wc->lpfnWndProc,   wc->cbClsExtra,   wc->cbWndExtra, wc->hInstance,
                   wc->hIcon,        wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

PLAT_EXPORT BOOL UnregisterClassW(LPCWSTR name, HINSTANCE inst)
{
    Table& t = table();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (auto it = t.classes.begin(); it != t.classes.end(); ++it) {
        WndClassRec* c = it->get();
        if (c->system || c->inst != inst)
            continue;
        if (IS_INTRESOURCE(name) ? c->atom != ATOM(uintptr_t(name)) : !same_class_name(c->name, name))
            continue;
        // Windows keep a pointer to their class record, so it cannot go while one is left. The
        // erase below ends the loop by returning, as it makes the iterator invalid.
        if (c->windows) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        t.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

PLAT_EXPORT BOOL GetClassInfoExW(HINSTANCE inst, LPCWSTR name, WNDCLASSEXW* out)
{
    std::lock_guard<std::recursive_mutex> g(table().lock);
    // Looked up before out is tested, so the error can tell a missing class from a null pointer.
    // The name handed back points into the class record and lasts only as long as the class is
    // registered.
    WndClassRec* c = find_class(name, inst);
    if (!c || !out) {
        SetLastError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASSEXW{sizeof *out, c->style, c->proc, c->cbClsExtra, c->cbWndExtra, c->inst, c->icon, c->cursor,
                       c->background, nullptr, IS_INTRESOURCE(name) ? name : c->name.c_str(), c->iconSm};
    return TRUE;
}

PLAT_EXPORT int GetClassNameW(HWND h, LPWSTR out, int cch)
{
    Window* w = win_checked(h);
    if (!w)
        return 0;
    return copy_text(w->cls->name, out, cch);
}

// ---- Creation and destruction --------------------------------------------------------

PLAT_EXPORT HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                 int cx, int cy, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param)
{
    Window* w = nullptr;
    try {
        Table& t = table();
        WndClassRec* cls;
        {
            std::lock_guard<std::recursive_mutex> g(t.lock);
            cls = find_class(className, inst);
        }
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // HWND_MESSAGE is a marker and not a window, so the lookup below would reject it. The new
        // window becomes a top-level one without an owner.
        if (parent == HWND_MESSAGE)
            parent = nullptr;
        Window* pw = parent ? win(parent) : nullptr;
        if (parent && !pw) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((style & WS_CHILD) && !pw) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        w = new Window;
        w->cls = cls;
        // Copied from the class, so a later GWLP_WNDPROC change affects this window alone.
        w->proc = cls->proc;
        w->text = text_of(windowName);
        w->style = style;
        w->exstyle = exStyle;
        w->inst = inst;
        w->extra.assign(size_t(cls->cbWndExtra), 0);
        w->tid = GetCurrentThreadId();
        t_windows.used = true;
        if (style & WS_CHILD) {
            w->parent = parent;
            // For a child, the menu argument carries the control id.
            w->id = LONG_PTR(menu);
        } else if (pw) {
            // The owner of a top-level window is always a top-level window.
            HWND o = parent;
            while (Window* ow = win(o)) {
                if (!ow->parent)
                    break;
                o = ow->parent;
            }
            w->owner = o;
        }
        if (!(style & WS_CHILD)) {
            // A default x replaces y as well, and a default cx replaces cy, whatever was passed
            // for them.
            if (x == CW_USEDEFAULT) {
                x = 100;
                y = 100;
            }
            if (cx == CW_USEDEFAULT) {
                cx = 640;
                cy = 480;
            }
        } else {
            if (x == CW_USEDEFAULT)
                x = y = 0;
            if (cx == CW_USEDEFAULT)
                cx = cy = 0;
        }
        w->rc = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
        w->insets = nc_insets(style, exStyle);
        // A window's own scroll bars start with the range 0 to 100; a scroll bar control's is empty.
        w->hscroll.max = w->vscroll.max = 100;
        {
            std::lock_guard<std::recursive_mutex> g(t.lock);
            // The handle resolves from here on, before the first message, so a WM_NCCREATE handler
            // can already use it.
            w->h = HWND(t.next);
            t.next += 4;
            t.windows[uintptr_t(w->h)] = w;
            ++cls->windows;
            // The front of a list is the top of the z-order. A new top-level window therefore
            // starts on top, and a new child below its siblings.
            if (w->parent)
                pw->children.push_back(w->h);
            else
                t.top.insert(t.top.begin(), w->h);
        }
    } catch (const std::bad_alloc&) {
        delete w;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    const HWND h = w->h;
    // The defaults have been filled in by now, so handlers see the final position and size. The
    // style still carries WS_VISIBLE, although the window itself loses it below.
    CREATESTRUCTW cs{param, inst, menu, parent, cy, cx, y, x, LONG(style), windowName, className, exStyle};
    const bool visible = style & WS_VISIBLE;
    // Held back until the end, so creation handlers run on a hidden window and the final
    // ShowWindow finds a real change to report and act on.
    w->style &= ~WS_VISIBLE;
    // The two creation messages refuse in different ways: WM_NCCREATE by returning 0, WM_CREATE by
    // returning -1. Either way the window is destroyed and the caller gets null.
    if (!call_proc(w, WM_NCCREATE, 0, LPARAM(&cs))) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!(w = win(h)))
        return nullptr;
    if (call_proc(w, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    if (!(w = win(h)))
        return nullptr;
    call_proc(w, WM_SIZE, SIZE_RESTORED, MAKELONG(client_width(w), client_height(w)));
    if (!(w = win(h)))
        return nullptr;
    call_proc(w, WM_MOVE, 0, MAKELONG(WORD(w->rc.left + w->insets.left), WORD(w->rc.top + w->insets.top)));
    if (!(w = win(h)))
        return nullptr;
    if (w->parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, WORD(w->id)), LPARAM(h));
    if (visible && IsWindow(h))
        ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

PLAT_EXPORT BOOL DestroyWindow(HWND h)
{
    Window* w = win_checked(h);
    if (!w)
        return FALSE;
    if (w->tid != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (w->destroying)
        return TRUE;  // already on its way, from a message of its own destruction
    // Set before the first message, so that a nested call from a handler stops at the test above.
    w->destroying = true;
    if (w->parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY))
        SendMessageW(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, WORD(w->id)), LPARAM(h));
    if (!(w = win(h)))
        return TRUE;
    // Hiding already passes the focus to the parent and the activation to an owner. The steps
    // below deal with what is left, as when the window was hidden from the start.
    if (w->style & WS_VISIBLE)
        ShowWindow(h, SW_HIDE);
    // Focus inside the window moves out before it goes.
    if (const HWND f = focus(); f && (f == h || IsChild(h, f)))
        set_focus((w = win(h)) && w->parent && IsWindow(w->parent) ? w->parent : nullptr);
    if (GetCapture() == h)
        ReleaseCapture();
    if (GetActiveWindow() == h)
        SetActiveWindow(nullptr);
    destroy_tree(h);
    return TRUE;
}

PLAT_EXPORT LRESULT CallWindowProcW(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!proc)
        return 0;
    Window* w = win(h);
    // A handle without a window is still passed to the procedure, only without the busy count.
    if (!w)
        return proc(h, msg, wp, lp);
    // The same guard as in call_proc, for a procedure that need not be the window's current one.
    ++w->busy;
    const LRESULT r = proc(h, msg, wp, lp);
    --w->busy;
    release(w);
    return r;
}

// ---- Window longs -------------------------------------------------------------------

PLAT_EXPORT LONG_PTR GetWindowLongPtrW(HWND h, int i) { return get_long(h, i, 8); }
PLAT_EXPORT LONG_PTR SetWindowLongPtrW(HWND h, int i, LONG_PTR v) { return set_long(h, i, v, 8); }
// Named fields are cut to 32 bits here, so pointers such as the procedure need the LongPtr calls.
PLAT_EXPORT LONG GetWindowLongW(HWND h, int i) { return LONG(get_long(h, i, 4)); }
PLAT_EXPORT LONG SetWindowLongW(HWND h, int i, LONG v) { return LONG(set_long(h, i, v, 4)); }

// ---- Tree ---------------------------------------------------------------------------

PLAT_EXPORT BOOL IsWindow(HWND h) { return win(h) != nullptr; }

PLAT_EXPORT HWND GetDlgItem(HWND dlg, int id)
{
    Window* w = win_checked(dlg);
    if (!w)
        return nullptr;
    // Looks at direct children only. If two share an id, the one higher in the z-order is found.
    for (HWND c : w->children)
        if (Window* cw = win(c); cw && int(cw->id) == id)
            return c;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

PLAT_EXPORT int GetDlgCtrlID(HWND h)
{
    Window* w = win_checked(h);
    return w && w->parent ? int(w->id) : 0;
}

PLAT_EXPORT HWND GetParent(HWND h)
{
    Window* w = win_checked(h);
    if (!w)
        return nullptr;
    // The style decides, not the links: a window with neither WS_CHILD nor WS_POPUP gets null even
    // if it has an owner, which GetWindow with GW_OWNER would return.
    if (w->style & WS_CHILD)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

PLAT_EXPORT HWND SetParent(HWND h, HWND newParent)
{
    Window* w = win_checked(h);
    Window* np = newParent ? win_checked(newParent) : nullptr;
    if (!w || (newParent && !np))
        return nullptr;
    std::lock_guard<std::recursive_mutex> g(table().lock);
    const HWND old = w->parent;
    // unlink chooses the list by w->parent, so it must run before the new parent is stored.
    // Otherwise the handle would stay in the old list.
    unlink(w);
    w->parent = newParent;
    if (np)
        np->children.push_back(h);
    else
        table().top.insert(table().top.begin(), h);
    return old;
}

PLAT_EXPORT HWND GetAncestor(HWND h, UINT flags)
{
    Window* w = win_checked(h);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT:
        while (w->parent)
            w = win(w->parent);
        return w->h;
    case GA_ROOTOWNER:
        // Takes turns climbing to the top parent and stepping to its owner, until there is no
        // owner or it no longer exists.
        for (;;) {
            while (w->parent)
                w = win(w->parent);
            if (!w->owner || !win(w->owner))
                return w->h;
            w = win(w->owner);
        }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

PLAT_EXPORT HWND GetWindow(HWND h, UINT cmd)
{
    Window* w = win_checked(h);
    if (!w)
        return nullptr;
    std::lock_guard<std::recursive_mutex> g(table().lock);
    // A reference to the live list and not a copy, so the lock has to stay held until the result
    // has been picked.
    const std::vector<HWND>& sibs = w->parent ? win(w->parent)->children : table().top;
    const auto it = std::find(sibs.begin(), sibs.end(), h);
    switch (cmd) {
    case GW_HWNDFIRST: return sibs.empty() ? nullptr : sibs.front();
    case GW_HWNDLAST: return sibs.empty() ? nullptr : sibs.back();
    case GW_HWNDNEXT: return it == sibs.end() || it + 1 == sibs.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sibs.begin() || it == sibs.end() ? nullptr : *(it - 1);
    case GW_OWNER: return w->owner;
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front();
    case GW_ENABLEDPOPUP:
        // Takes the first owned window in z-order that is both visible and enabled. With none, the
        // result is null.
        for (HWND t : table().top)
            if (Window* tw = win(t); tw && tw->owner == h && !(tw->style & WS_DISABLED) && (tw->style & WS_VISIBLE))
                return t;
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

// No window stands for the desktop. Null fits the calls here that take it: MapWindowPoints reads
// it as the screen, and FindWindowExW as the list of top-level windows.
PLAT_EXPORT HWND GetDesktopWindow() { return nullptr; }

PLAT_EXPORT HWND FindWindowExW(HWND parent, HWND after, LPCWSTR cls, LPCWSTR name)
{
    std::vector<HWND> list;
    if (parent) {
        Window* p = win_checked(parent);
        if (!p)
            return nullptr;
        list = p->children;
    } else {
        list = top_level_windows();
    }
    // The search starts behind after, so passing the last result back finds the next match. If
    // after is not in the list, nothing is found.
    bool past = after == nullptr;
    for (HWND c : list) {
        if (!past) {
            past = c == after;
            continue;
        }
        Window* w = win(c);
        if (!w)
            continue;
        if (cls && (IS_INTRESOURCE(cls) ? w->cls->atom != ATOM(uintptr_t(cls)) : !same_class_name(w->cls->name, cls)))
            continue;
        if (name && w->text != name)
            continue;
        return c;
    }
    // Finding nothing is not an error, so the last error is cleared to tell this from an invalid
    // parent.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
}

PLAT_EXPORT HWND FindWindowW(LPCWSTR cls, LPCWSTR name) { return FindWindowExW(nullptr, nullptr, cls, name); }

namespace {
// Visits each child before its own children. False from the callback passes up through all levels
// and stops the walk, while a window that has gone counts as finished.
bool enum_children(HWND parent, WNDENUMPROC fn, LPARAM lp)
{
    Window* w = win(parent);
    if (!w)
        return true;
    // Copied because the callback may create or destroy windows. Those destroyed are skipped
    // below, and new ones at this level are not visited.
    const std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (!IsWindow(c))
            continue;
        if (!fn(c, lp))
            return false;
        if (!enum_children(c, fn, lp))
            return false;
    }
    return true;
}
}  // namespace

PLAT_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lp)
{
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null parent covers the top-level windows and everything inside them, whereas EnumWindows
    // stops at the top level.
    if (!parent) {
        for (HWND t : top_level_windows())
            if (IsWindow(t) && (!fn(t, lp) || !enum_children(t, fn, lp)))
                return FALSE;
        return TRUE;
    }
    return enum_children(parent, fn, lp) ? TRUE : FALSE;
}

PLAT_EXPORT BOOL EnumWindows(WNDENUMPROC fn, LPARAM lp)
{
    if (!fn) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND t : top_level_windows())
        if (IsWindow(t) && !fn(t, lp))
            return FALSE;
    return TRUE;
}

// Follows parents at any depth, but not owners. A window is not its own child, which is why the
// focus checks also compare the handle itself.
PLAT_EXPORT BOOL IsChild(HWND parent, HWND h)
{
    Window* w = win(h);
    while (w && w->parent) {
        if (w->parent == parent)
            return TRUE;
        w = win(w->parent);
    }
    return FALSE;
}

PLAT_EXPORT DWORD GetWindowThreadProcessId(HWND h, LPDWORD pid)
{
    Window* w = win_checked(h);
    if (!w)
        return 0;
    // Windows in the table belong to this process, so its own id is the answer for each of them.
    if (pid)
        *pid = GetCurrentProcessId();
    return w->tid;
}
