// Shared by the common controls: their procedures, their drawing helpers and the user actions the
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

// A rectangle filled with one colour; a control's colour, or the system colour while it is CLR_DEFAULT.
void fill_rect(HDC dc, RECT r, COLORREF c);
COLORREF color_or(COLORREF c, int sys);

// User actions, as the mouse would do them.
bool trackbar_user_drag(HWND tb, int pos);
bool tab_user_select(HWND tab, int item);
bool listview_user_select(HWND lv, int item);

}  // namespace user
