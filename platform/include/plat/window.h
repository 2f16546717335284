// Windows, window classes, message queues and timers of the headless window system; the input
// state, metrics and colours that the test sets; help and shell calls, which are recorded only.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

// Gives control code the Win32 windowing interface: the structs, constants and exported calls
// through which a window class, its windows and their messages meet. A caller registers a class
// with its WNDPROC, creates windows of it, and then drives them either by direct sends or by a
// loop that takes a MSG from the queue, translates it and dispatches it to that procedure. What a
// procedure does not handle goes on to DefWindowProcW. The struct layouts and numeric values must
// keep the Win32 ones, because messages carry these structs as bare pointers in lParam; the
// static_asserts hold the sizes of the larger ones for 8-byte pointers.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// The callback returns TRUE to go on and FALSE to end the enumeration early; the LPARAM is the
// caller's own value from EnumWindows or EnumChildWindows.
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
// Receives the window, WM_TIMER, the timer's id and the tick count, in that order. A timer set
// with a null procedure arrives as a WM_TIMER message instead.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef DWORD_PTR* PDWORD_PTR;

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};
// The same members as WNDCLASSW between a leading cbSize and a trailing hIconSm. The caller sets
// cbSize to sizeof(WNDCLASSEXW) before passing the struct.
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};
// In WNDCLASSW the 4-byte style is followed by 4 bytes of padding before the procedure pointer. In
// WNDCLASSEXW cbSize and style fill those 8 bytes together, so the extended struct grows only by
// hIconSm: 72 + 8 = 80.
static_assert(sizeof(WNDCLASSW) == 72 && sizeof(WNDCLASSEXW) == 80);

// What lParam points to in WM_NCCREATE and WM_CREATE; lpCreateParams is the lpParam given to
// CreateWindowExW. The geometry runs cy, cx, y, x, the reverse of that call's arguments, so a
// positional initializer must follow this order.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCTW* LPCREATESTRUCTW;
// Four pointers take 32 bytes and four ints 16, which puts style at 48. The two strings end at 72,
// and dwExStyle with its tail padding brings the size to 80.
static_assert(sizeof(CREATESTRUCTW) == 80 && offsetof(CREATESTRUCTW, style) == 48);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;
typedef MSG* PMSG;
// The 4-byte message is padded to 8 so that wParam starts at 16 and lParam at 24, hence time at
// 32. The point then ends at 44, and alignment rounds the size up to 48.
static_assert(sizeof(MSG) == 48 && offsetof(MSG, time) == 32);

// Passed in lParam of WM_WINDOWPOSCHANGING, where the receiver may still alter it, and of
// WM_WINDOWPOSCHANGED, where the move is done. The flags are SWP_ bits, and a coordinate means
// nothing while its SWP_NOMOVE or SWP_NOSIZE bit is set.
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};
struct MINMAXINFO { POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize; };
// Goes with WM_STYLECHANGING and WM_STYLECHANGED, whose wParam tells which style is meant,
// GWL_STYLE or GWL_EXSTYLE. A receiver of the first message may edit styleNew.
struct STYLESTRUCT { DWORD styleOld; DWORD styleNew; };
// BeginPaint fills it and EndPaint needs the same struct back, so it has to live unchanged between
// the two calls.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// ---- Messages -------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
// An alias with the same number, so one switch cannot hold a case for both names.
#define WM_WININICHANGE WM_SETTINGCHANGE
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_NOTIFYFORMAT 0x0055
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
// Sent before WM_CREATE although its number is higher, and a result of FALSE makes the creation
// fail. WM_NCDESTROY is its counterpart after WM_DESTROY, the last point at which per-window data
// can be released.
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_ENTERIDLE 0x0121
#define WM_CHANGEUISTATE 0x0127
#define WM_UPDATEUISTATE 0x0128
#define WM_QUERYUISTATE 0x0129
// The seven WM_CTLCOLOR messages are consecutive, 0x0132 to 0x0138. Each carries a device context
// in wParam and the control in lParam, and expects a background brush as its result.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MOUSEWHEEL 0x020A
// One notch of a wheel, as WM_MOUSEWHEEL reports it in the high word of wParam.
#define WHEEL_DELTA 120
// The cast to short restores the sign that HIWORD drops: a high word of 0xFF88 is 65416 unsigned
// but -120 as a short, one notch towards the user.
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_CAPTURECHANGED 0x0215
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_THEMECHANGED 0x031A
// Messages from here to 0x7FFF belong to the window class that defines them, so one number can
// mean different things to two controls. Those from WM_APP on are for the application.
#define WM_USER 0x0400
#define WM_APP 0x8000

// WM_ACTIVATE
#define WA_INACTIVE 0
// The state is in the low word of wParam; the high word tells whether the window is minimized, so
// the whole wParam must not be compared with these values.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE
#define SIZE_RESTORED 0

// WM_NCHITTEST
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1

// WM_SYSCOMMAND, and the commands of a window's system menu
#define SC_SIZE 0xF000
// The low four bits of wParam in WM_SYSCOMMAND are used by the system, so mask them off before
// comparing: 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

// ---- Window styles --------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
// The top bit of a 32-bit style. Held in a signed LONG, as in CREATESTRUCTW or from
// GetWindowLongW, it makes the value negative, so test it with & and not by comparing with zero.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. A test for a caption must compare (style & WS_CAPTION) with
// WS_CAPTION, since a window with a plain border already gives a nonzero result.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// The same bit as WS_GROUP, just as WS_MAXIMIZEBOX is the same as WS_TABSTOP. The dialog meaning
// applies to controls and the caption-button meaning to windows with a title bar, so look at the
// kind of window first.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// Adds up to 0x00CF0000. As WS_OVERLAPPED is 0, it cannot be tested for; an overlapped window is
// one with neither WS_POPUP nor WS_CHILD.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOACTIVATE 0x08000000L

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// The smallest int, -2147483648, which no real coordinate uses. The cast gives it the type of the
// position and size parameters, so that comparisons with them work.
#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP ((HWND)0)
#define HWND_BROADCAST ((HWND)0xffff)
// Also the null handle, like HWND_DESKTOP; the parameter decides the meaning. As hWndInsertAfter
// it is the top of the z-order, as a parent or a mapping window it is the desktop or screen. The
// small values below are likewise markers and not windows.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define HWND_MESSAGE ((HWND)-3)

// Get/SetWindowLongPtr
#define GWLP_WNDPROC (-4)
// Negative indices select the window's own fields, while zero and up address the cbWndExtra bytes
// of its class. Pointer-sized values need the LongPtr calls, because GetWindowLongW and
// SetWindowLongW carry just 32 bits.
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA

// GetWindow, GetAncestor
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
// The true parent and not an owner, unlike GetParent, which gives the owner for an owned popup.
// GA_ROOT climbs the parents to the top-level window, and GA_ROOTOWNER climbs through owners too.
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos
#define SWP_NOSIZE 0x0001
// Many of these bits switch something off, so flags of 0 move, size, restack and activate at once.
// To resize alone, combine SWP_NOMOVE, SWP_NOZORDER and SWP_NOACTIVATE: 0x0002 | 0x0004 | 0x0010 =
// 0x0016.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
// Needed after a style change that alters the frame, since it makes the window work out its client
// area again even when its size stays the same.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

// PeekMessage
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// SendMessageTimeout
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

// InvalidateRect / RedrawWindow
#define RDW_INVALIDATE 0x0001
#define RDW_ERASE 0x0004
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100

// ---- Virtual keys ---------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F4 0x73
// Key messages carry the plain VK_SHIFT, VK_CONTROL or VK_MENU (Alt) in wParam; the left and right
// codes are for the key state calls.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// ---- System metrics and colours -------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_CMONITORS 80
// Far above the other indices, so a table indexed by metric must treat it apart.
#define SM_REMOTESESSION 0x1000
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME

// Zero is a valid index, so a class that names a system colour in hbrBackground stores the index
// plus one, which keeps null free for no brush: COLOR_WINDOW is stored as 6.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT

// Cursors: ordinals of LoadCursorW with a null instance.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
// MAKEINTRESOURCEW puts the ordinal in a pointer, so these must not be read as strings;
// IS_INTRESOURCE tells the two apart.
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_CROSS MAKEINTRESOURCEW(32515)
#define IDC_HAND MAKEINTRESOURCEW(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEW(32650)
#define IDC_HELP MAKEINTRESOURCEW(32651)
#define IDC_NO MAKEINTRESOURCEW(32648)

// Icons of the system: ordinals of LoadIconW with a null instance. They are shared: every load gives the
// same icon, and DestroyIcon leaves it in place.
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
// The ordinals overlap those of the cursors: 32513 is IDI_HAND here and IDC_IBEAM above. The load
// call decides which is meant.
#define IDI_HAND MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEW(32515)
#define IDI_ASTERISK MAKEINTRESOURCEW(32516)
#define IDI_WINLOGO MAKEINTRESOURCEW(32517)
#define IDI_SHIELD MAKEINTRESOURCEW(32518)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

// MessageBeep
#define MB_BEEP_SIMPLE 0xFFFFFFFFu

// ---- Classes and windows --------------------------------------------------------
PLAT_EXPORT ATOM RegisterClassW(const WNDCLASSW* lpWndClass);
PLAT_EXPORT ATOM RegisterClassExW(const WNDCLASSEXW* lpWndClass);
// Under Win32 rules a class cannot go while windows of it exist, so destroy those first;
// ERROR_CLASS_HAS_WINDOWS is the code for that case.
PLAT_EXPORT BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance);
PLAT_EXPORT BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, WNDCLASSEXW* lpwcx);
// For a child window hMenu carries the control id that GetDlgItem and GetDlgCtrlID work with, not
// a menu. The window procedure runs during this call, so it gets messages before the caller has
// the handle.
PLAT_EXPORT HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int X,
                                 int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                 LPVOID lpParam);
// Each argument appears once in the expansion, so one with side effects is evaluated a single
// time.
#define CreateWindowW(cls, name, style, x, y, w, h, parent, menu, inst, param) \
    CreateWindowExW(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
PLAT_EXPORT BOOL DestroyWindow(HWND hWnd);
PLAT_EXPORT LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Used by a subclass to pass messages to the procedure it replaced, which is the value
// SetWindowLongPtrW returned for GWLP_WNDPROC.
PLAT_EXPORT LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex);
// Returns the previous value, which can itself be 0. To tell that from a failure, clear the last
// error before the call and read it afterwards.
PLAT_EXPORT LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
PLAT_EXPORT LONG GetWindowLongW(HWND hWnd, int nIndex);
PLAT_EXPORT LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong);
PLAT_EXPORT int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
PLAT_EXPORT HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
PLAT_EXPORT int GetDlgCtrlID(HWND hWnd);
PLAT_EXPORT HWND GetParent(HWND hWnd);
PLAT_EXPORT HWND SetParent(HWND hWndChild, HWND hWndNewParent);
PLAT_EXPORT HWND GetAncestor(HWND hwnd, UINT gaFlags);
PLAT_EXPORT HWND GetWindow(HWND hWnd, UINT uCmd);
PLAT_EXPORT HWND GetDesktopWindow();
PLAT_EXPORT HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName);
PLAT_EXPORT HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow);
PLAT_EXPORT BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
PLAT_EXPORT BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
PLAT_EXPORT BOOL IsWindow(HWND hWnd);
PLAT_EXPORT BOOL IsChild(HWND hWndParent, HWND hWnd);
PLAT_EXPORT DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

// ---- State ----------------------------------------------------------------------
PLAT_EXPORT BOOL EnableWindow(HWND hWnd, BOOL bEnable);
PLAT_EXPORT BOOL IsWindowEnabled(HWND hWnd);
PLAT_EXPORT BOOL ShowWindow(HWND hWnd, int nCmdShow);
PLAT_EXPORT BOOL IsWindowVisible(HWND hWnd);
PLAT_EXPORT HWND SetFocus(HWND hWnd);
PLAT_EXPORT HWND GetFocus();
PLAT_EXPORT HWND GetActiveWindow();
PLAT_EXPORT HWND SetActiveWindow(HWND hWnd);
PLAT_EXPORT HWND GetForegroundWindow();
PLAT_EXPORT BOOL SetForegroundWindow(HWND hWnd);
PLAT_EXPORT HWND SetCapture(HWND hWnd);
PLAT_EXPORT BOOL ReleaseCapture();
PLAT_EXPORT HWND GetCapture();

// ---- Geometry -------------------------------------------------------------------
PLAT_EXPORT BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
PLAT_EXPORT BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
// A null window stands for the screen. A RECT can be mapped as two points with cPoints 2.
PLAT_EXPORT int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
PLAT_EXPORT BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
PLAT_EXPORT BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
PLAT_EXPORT BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
PLAT_EXPORT BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
// Works from the wanted client rectangle to the outer window rectangle, so left and top usually
// become smaller, even negative. Scroll bars are not counted.
PLAT_EXPORT BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);

// ---- Painting: windows keep an update region; pictures come with device contexts ----
PLAT_EXPORT BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
PLAT_EXPORT BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
PLAT_EXPORT BOOL UpdateWindow(HWND hWnd);
PLAT_EXPORT BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);
PLAT_EXPORT BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Clears the update region, which is what stops WM_PAINT from coming again. A handler that paints
// without it has to call ValidateRect.
PLAT_EXPORT HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
PLAT_EXPORT BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// ---- Messages -------------------------------------------------------------------
PLAT_EXPORT LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The return value tells whether the send succeeded, with 0 for failure or time-out; the
// receiver's answer comes through lpdwResult.
PLAT_EXPORT LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                        UINT uTimeout, PDWORD_PTR lpdwResult);
// Returns before the message is handled, so lParam must not point to the caller's locals.
PLAT_EXPORT BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Gives 0 for WM_QUIT and -1 on an error, so a loop should test for a result above 0. Both filters
// 0 mean no filtering.
PLAT_EXPORT BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
PLAT_EXPORT BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Turns key-down messages into WM_CHAR messages in the queue and leaves lpMsg as it is, so it
// belongs before DispatchMessageW.
PLAT_EXPORT BOOL TranslateMessage(const MSG* lpMsg);
PLAT_EXPORT LRESULT DispatchMessageW(const MSG* lpMsg);
PLAT_EXPORT void PostQuitMessage(int nExitCode);
PLAT_EXPORT BOOL InSendMessage();
PLAT_EXPORT BOOL ReplyMessage(LRESULT lResult);
PLAT_EXPORT DWORD GetMessagePos();
PLAT_EXPORT LONG GetMessageTime();
PLAT_EXPORT BOOL WaitMessage();
PLAT_EXPORT UINT RegisterWindowMessageW(LPCWSTR lpString);
// Setting the same id again on the same window replaces that timer. Without a window the id passed
// in is not used, and the returned one is needed for KillTimer.
PLAT_EXPORT UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
PLAT_EXPORT BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// ---- Text -----------------------------------------------------------------------
PLAT_EXPORT BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString);
// nMaxCount includes the terminating null, while GetWindowTextLengthW leaves it out, so a buffer
// needs that length plus one.
PLAT_EXPORT int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount);
PLAT_EXPORT int GetWindowTextLengthW(HWND hWnd);
PLAT_EXPORT BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
PLAT_EXPORT int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);

// ---- Input state, metrics, colours, cursors -------------------------------------
PLAT_EXPORT SHORT GetKeyState(int nVirtKey);
// The state at the moment of the call, where GetKeyState goes with the messages the thread has
// taken from its queue. In both the top bit means down, so a held key makes the SHORT negative.
PLAT_EXPORT SHORT GetAsyncKeyState(int vKey);
PLAT_EXPORT BOOL GetKeyboardState(PBYTE lpKeyState);
PLAT_EXPORT BOOL SetKeyboardState(PBYTE lpKeyState);
PLAT_EXPORT int GetSystemMetrics(int nIndex);
PLAT_EXPORT DWORD GetSysColor(int nIndex);
PLAT_EXPORT HCURSOR LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName);
PLAT_EXPORT HCURSOR SetCursor(HCURSOR hCursor);
PLAT_EXPORT HCURSOR GetCursor();
PLAT_EXPORT BOOL GetCursorPos(LPPOINT lpPoint);
PLAT_EXPORT BOOL SetCursorPos(int X, int Y);
PLAT_EXPORT BOOL MessageBeep(UINT uType);
PLAT_EXPORT UINT GetDoubleClickTime();

// ---- Help and shell: recorded, never executed ------------------------------------
#define HELP_CONTEXT 0x0001L
#define HELP_QUIT 0x0002L
#define HELP_INDEX 0x0003L
#define HELP_CONTENTS 0x0003L
#define HELP_HELPONHELP 0x0004L
#define HELP_SETINDEX 0x0005L
#define HELP_CONTEXTPOPUP 0x0008L
#define HELP_FINDER 0x000bL
#define HELP_WM_HELP 0x000cL
#define HELP_CONTEXTMENU 0x000aL
#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_CLOSE_ALL 0x0012
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011

// Comes in lParam of WM_HELP. iContextType tells whether iCtrlId and hItemHandle describe a window
// or a menu item, and MousePos is in screen coordinates.
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;
#define HELPINFO_WINDOW 0x0001

PLAT_EXPORT BOOL WinHelpW(HWND hWndMain, LPCWSTR lpszHelp, UINT uCommand, ULONG_PTR dwData);
PLAT_EXPORT HWND HtmlHelpW(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);
PLAT_EXPORT HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                                    LPCWSTR lpDirectory, INT nShowCmd);

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute, dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;
// STARTUPINFOW: cb and its padding take 8 bytes, three strings reach 32, eight DWORDs 64, the two
// WORDs with padding 72, and four pointer-sized members 104.
static_assert(sizeof(STARTUPINFOW) == 104 && sizeof(PROCESS_INFORMATION) == 24);
// lpCommandLine is not const because the Win32 call may write to it, so pass a writable buffer and
// not a literal.
PLAT_EXPORT BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                                BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                                LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                LPPROCESS_INFORMATION lpProcessInformation);

#ifndef ERROR_CANNOT_FIND_WND_CLASS
// This one name guards the whole group, so a header that defines it earlier has to define the
// others too.
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_WINDOW_OF_OTHER_THREAD 1408L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CLASS_HAS_WINDOWS 1412L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#define ERROR_TLW_WITH_WSCHILD 1406L
#endif
