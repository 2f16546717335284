// The list box class.
#include "user_internal.h"
namespace user {
// Both window procedures pass each message on to DefWindowProcW unchanged, and listbox_user_select
// returns false for any input.
LRESULT listbox_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, m, wp, lp); }
LRESULT combolbox_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, m, wp, lp); }
bool listbox_user_select(HWND, int, bool) { return false; }
}  // namespace user
