// The window system's own records, shared by the window manager, the message queues, the dialog
// manager, the script runner and the controls. Nothing outside platform/src sees them.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "plat/commctrl.h"
#include "plat/user.h"
#include "plat/controls.h"
#include "plat/dialog.h"
#include "plat/uiscript.h"
#include "plat/window.h"

namespace user {

// Per-window state of a control or a dialog; its describe() fills what a picture of it needs.
struct CtrlState {
    virtual ~CtrlState() = default;
    virtual void describe(PlatWindowState&) const {}
    // List and combo boxes: item i's text, data and selection.
    virtual bool item(int, std::u16string&, ULONG_PTR&, bool&) const { return false; }
};

struct WndClassRec {
    std::u16string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE inst = nullptr;
    HICON icon = nullptr, iconSm = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    bool system = false;
    int windows = 0;
};

// The window's own scroll bars (WS_HSCROLL / WS_VSCROLL) and a scroll bar control's values.
struct ScrollValues {
    int min = 0, max = 0;
    UINT page = 0;
    int pos = 0, track = 0;
    UINT arrows = ESB_ENABLE_BOTH;
    void clamp();
};

struct Window {
    HWND h = nullptr;
    WndClassRec* cls = nullptr;
    WNDPROC proc = nullptr;
    std::u16string text;
    DWORD style = 0, exstyle = 0;
    HWND parent = nullptr;  // children only
    HWND owner = nullptr;   // top-level windows only
    std::vector<HWND> children;  // z-order, top first: creation order, as dialogs tab through them
    RECT rc{};               // children: in the parent's client coordinates; others: screen
    RECT insets{};           // non-client thickness on each side
    LONG_PTR id = 0, userdata = 0;
    DWORD helpId = 0;        // a template item's help context, reported with WM_HELP
    HINSTANCE inst = nullptr;
    std::vector<BYTE> extra;
    DWORD tid = 0;
    HFONT font = nullptr;
    bool destroying = false, gone = false, invalid = false, redraw = true;
    int busy = 0;
    ScrollValues hscroll, vscroll;
    std::unique_ptr<CtrlState> ctrl;
};

// The one lock over the window table and the class list. Window records themselves belong to
// their thread, which alone changes them.
std::recursive_mutex& table_lock();
Window* win(HWND h);           // the live window, or null
Window* win_checked(HWND h);   // same, with ERROR_INVALID_WINDOW_HANDLE when gone
// The DC BeginPaint hands out: the picture's while one is being taken of the window, else NULL.
HDC picture_dc(HWND h);
template <class T> T* state(HWND h)
{
    Window* w = win(h);
    return w ? dynamic_cast<T*>(w->ctrl.get()) : nullptr;
}
std::vector<HWND> top_level_windows();
// A control's state, made on its first message. Null for a window that is gone or whose state
// belongs to another class (a window handed to this procedure by subclassing).
template <class T> T* control_state(HWND h, Window** out)
{
    Window* w = win(h);
    *out = w;
    if (!w)
        return nullptr;
    if (!w->ctrl) {
        if constexpr (std::is_constructible_v<T, const Window*>)
            w->ctrl = std::make_unique<T>(w);
        else
            w->ctrl = std::make_unique<T>();
    }
    return dynamic_cast<T*>(w->ctrl.get());
}

// The window's system menu goes with it; a command its system menu greys or disables is refused.
void forget_system_menu(HWND h);
bool system_command_enabled(HWND h, UINT command);

// Calls the window's procedure on this thread, keeping its record alive through the call.
LRESULT call_proc(Window* w, UINT msg, WPARAM wp, LPARAM lp);
// Frees a destroyed window's record once no call holds it (busy counts the calls).
void release(Window* w);
// WM_COMMAND to the control's parent with the control's id and the notification code.
void notify_parent(HWND ctl, int code);
// The window that receives a control's notifications: the parent, or for a combo box's list the
// combo box.
HWND notify_target(HWND ctl);
// Paints a control: its parent is asked for the colours with ctlColorMsg (WM_CTLCOLOR*), draw (if any)
// draws the control on the paint DC, then the window is valid again. A control that draws nothing of its
// own yet passes no draw. The parent may destroy the control while it answers, so draw looks it up again.
void paint_plain(HWND h, UINT ctlColorMsg, const std::function<void(HDC)>& draw = nullptr);
// Tab stops of control h given in dialog units of its dialog (none: every 32) in pixels from the left
// text edge, the last spacing repeated up to past nMaxWidth.
std::vector<int> tab_stop_pixels(HWND h, const std::vector<int>& dialogUnits, int nMaxWidth);
// EM_SETTABSTOPS / LB_SETTABSTOPS: wp stops (dialog units) at lp into `stops`, and the control redrawn;
// FALSE when stops are announced but none given.
BOOL store_tab_stops(HWND h, std::vector<int>& stops, WPARAM wp, LPARAM lp);
// A multi-line edit field's tab stops in pixels from its left text edge, up to past nMaxWidth.
std::vector<int> edit_tab_stops(HWND h, int nMaxWidth);
// A list box's tab stops likewise; empty when its items show a tab as a character (no LBS_USETABSTOPS).
std::vector<int> list_tab_stops(HWND h, int nMaxWidth);

// Drawing shared by the painter and the controls that paint themselves: a two-tone border, raised
// (light above and left) or sunken; a solid triangle centred in r pointing toward VK_UP, VK_DOWN,
// VK_LEFT or VK_RIGHT; a scroll bar from its values.
void draw_edge(HDC dc, RECT r, bool raised);
void draw_arrow(HDC dc, RECT r, UINT toward, COLORREF c);
void draw_scroll_bar(HDC dc, RECT r, bool vert, const SCROLLINFO& si, bool enabled);

// Focus, activation and capture of the calling thread.
HWND set_focus(HWND h);
HWND focus();
// Window rectangle in screen coordinates; client origin in screen coordinates.
RECT screen_rect(const Window* w);
POINT client_origin(const Window* w);
LONG client_width(const Window* w);
LONG client_height(const Window* w);
RECT nc_insets(DWORD style, DWORD exstyle);

// Copies text for WM_GETTEXT-like answers: at most cch-1 characters and a terminator.
int copy_text(const std::u16string& s, LPWSTR out, int cch);
std::u16string text_of(LPCWSTR p);
bool same_class_name(const std::u16string& a, LPCWSTR b);

// Messages: pumps the calling thread's queue once; false when there was nothing to do.
bool pump_one(HWND modalDialog);
// Waits for a message on the calling thread's queue for at most ms of real time.
bool wait_for_message(DWORD ms);
void kill_window_timers(HWND h);
// Drops the calling thread's queue as the thread ends.
void forget_thread_queue();
void reset_shell_calls();

// The dialog font: its handle and its average character size in pixels. One place to change when
// real fonts arrive.
HFONT dialog_font(const std::u16string& face, int points, int weight, bool italic);
SIZE font_char_size(HFONT font);
// What a dialog font handle stands for; false for a handle that is not one.
bool dialog_font_face(HFONT font, std::u16string& face, int& points, int& weight, bool& italic);
// A font to draw with for a window's font handle: the handle itself when it is a graphics font, else
// the dialog font it stands for at the screen's 96 dpi, which the caller deletes.
HFONT drawing_font(HFONT font);

// The standard classes' procedures.
LRESULT button_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT static_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT edit_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combolbox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT combobox_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollbar_proc(HWND, UINT, WPARAM, LPARAM);

// A class the window manager registers with its own, for the libraries above it: the common controls
// offer theirs when the library loads, and the window manager cannot name their procedures itself.
struct SystemClass {
    const char16_t* name;
    ATOM atom;
    WNDPROC proc;
    UINT style;
    int extra;
};
void offer_system_classes(const SystemClass* classes, size_t count);

// Fills the header with the control's handle, id and the code, and sends WM_NOTIFY to the window
// that receives its notifications; returns that window's answer (0 without one).
LRESULT send_notify(HWND ctl, NMHDR* hdr, UINT code);

// A push button, check box or radio button offers a stage of its painting to its parent
// (NM_CUSTOMDRAW); CDRF_DODEFAULT for the other kinds.
LRESULT button_custom_draw(HWND h, HDC dc, DWORD stage);

// User actions the script performs on controls, as the mouse would.
bool listbox_user_select(HWND lb, int item, bool dblclk);
bool combobox_user_select(HWND cb, int item);
bool scrollbar_user_drag(HWND sb, int pos);
HWND combobox_edit(HWND cb);
// The first item whose text is exactly `text` (case counts), -1 when none is or the items have no texts.
int combobox_find_text(HWND cb, const std::u16string& text);

// Dialogs.
struct DialogState;
bool is_dialog(HWND h);
bool dialog_ended(HWND h);
bool dialog_modal(HWND h);
int dialog_template_id(HWND h);

// Scripts, called from the modal loop, GetMessage and MessageBoxW.
void script_dialog_opened(HWND dlg, int templateId);
void script_dialog_closed(HWND dlg);
bool script_step(HWND dlg);             // ran one step of this dialog's run
bool script_modeless_step();            // ran one step of a modeless dialog of this thread
bool script_box_answer(int* answer);    // the next step answers a box
void script_log(const std::u16string& line);
void script_fault(const std::u16string& line);   // logged, and counted against the script
// The answer the next step gives a common dialog, if it is one.
struct CommonAnswer {
    enum { Cancel = 0, Path = 1, Color = 2, MenuCommand = 3 };
    int kind = Cancel;
    std::u16string path;
    DWORD rgb = 0;
};
bool script_common_answer(CommonAnswer* out);

}  // namespace user
