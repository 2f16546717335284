// The combo box class.
#include "user_internal.h"
namespace user {
// Messages go straight to DefWindowProcW; the select and info calls return false and combobox_edit
// a null handle.
LRESULT combobox_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(h, m, wp, lp); }
bool combobox_user_select(HWND, int) { return false; }
HWND combobox_edit(HWND) { return nullptr; }
}  // namespace user
PLAT_EXPORT BOOL GetComboBoxInfo(HWND, PCOMBOBOXINFO) { return FALSE; }
