// Shared by the common controls: their procedures, the WM_NOTIFY sender and the user actions the
// script performs on them.
#pragma once
#include "plat/commctrl.h"
#include "user/user_internal.h"

namespace user {

LRESULT updown_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT trackbar_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT progress_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tab_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT listview_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT tooltip_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT animate_proc(HWND, UINT, WPARAM, LPARAM);
LRESULT header_proc(HWND, UINT, WPARAM, LPARAM);

// Fills the header with the control's handle, id and the code, and sends WM_NOTIFY to the window
// that receives its notifications; returns that window's answer (0 without one).
LRESULT send_notify(HWND ctl, NMHDR* hdr, UINT code);

// A push button, check box or radio button offers a stage of its painting to its parent
// (NM_CUSTOMDRAW); CDRF_DODEFAULT for the other kinds.
LRESULT button_custom_draw(HWND h, HDC dc, DWORD stage);

// A rectangle filled with one colour; a control's colour, or the system colour while it is CLR_DEFAULT.
void fill_rect(HDC dc, RECT r, COLORREF c);
COLORREF color_or(COLORREF c, int sys);

// User actions, as the mouse would do them.
bool trackbar_user_drag(HWND tb, int pos);
bool tab_user_select(HWND tab, int item);
bool listview_user_select(HWND lv, int item);

}  // namespace user
