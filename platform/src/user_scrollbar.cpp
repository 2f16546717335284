// The scroll bar class.
#include "user_internal.h"
namespace user {
LRESULT scrollbar_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, m, wp, lp); }
bool scrollbar_user_drag(HWND, int) { return false; }
void ScrollValues::clamp() {}
}  // namespace user
