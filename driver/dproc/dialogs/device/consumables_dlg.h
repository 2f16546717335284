// Consumables: the levels and states of up to twelve supplies of the printer, read over SNMP when the
// dialog opens and on Refresh, and the button that opens the model's ordering page.
#pragma once
#include <cstddef>
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_CONSUMABLES 152

namespace consum {

inline constexpr int kSupplyCount = 12;
// Consumable k (1..12): label, state text, level bar and percentage at these ids plus 4 (k - 1).
enum ConsumablesCtrl : int {
    IDC_CONSUM_LABEL = 1784, IDC_CONSUM_STATE = 1785, IDC_CONSUM_BAR = 1786, IDC_CONSUM_PERCENT = 1787,
    IDC_CONSUM_REFRESH = 1782, IDC_CONSUM_ORDER = 1783,
};

// The supply table of VARNEL_D (80-byte rows) and the status records it fills (44 bytes each).
#pragma pack(push, 1)
struct ConsumSupplyRow {
    char  name[32];
    DWORD kind;       // 0 heading, 1 level, 2 state, 3 not available; another value ends the table
    DWORD indent;
    DWORD state;
    char  suffix[32];
    COLORREF colour;
};
struct ConsumStatus {
    char  name[32];
    DWORD kind;       // 0 nothing read, 1 level, 2 state, 3 not available
    LONG  value;      // percent for a level, 1..5 for a state
    COLORREF colour;
};
#pragma pack(pop)
static_assert(sizeof(ConsumSupplyRow) == 80 && sizeof(ConsumStatus) == 44);
static_assert(offsetof(ConsumSupplyRow, kind) == 32 && offsetof(ConsumSupplyRow, state) == 40 &&
              offsetof(ConsumSupplyRow, suffix) == 44 && offsetof(ConsumSupplyRow, colour) == 76);
static_assert(offsetof(ConsumStatus, kind) == 32 && offsetof(ConsumStatus, value) == 36 &&
              offsetof(ConsumStatus, colour) == 40);

INT_PTR CALLBACK ConsumablesDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void SetConsumableLabels(HWND hDlg);
// 1 when a result or a message was shown, 0 when nothing was (no address, the request failed).
BOOL ReadConsumableLevels(HWND hDlg, PageContext ctx);
// What "Order on-line" opens: the model's address when it is an http or https one, else the built-in
// one; empty when neither is.
void GetConsumablesOrderUrl(LPWSTR pszUrl, DWORD cch);
// Opens the dialog on the printer's sheet as its Configure page does, the printer's address in the
// work area brought up to date first.
INT_PTR OpenConsumablesOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc);
// An address that starts with "http://" or "https://" (case ignored) and has more after it.
bool IsWebAddress(LPCWSTR psz);

}  // namespace consum
