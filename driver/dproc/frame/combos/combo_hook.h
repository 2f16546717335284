// The behaviour every drop-down list of the pages and dialogs shares, and the item tool-tips of
// chosen combo boxes.
#pragma once
#include "common/sheet_state.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

struct ComboHookState {
    WORD   wDroppedId;            // 0 none
    LONG   nRememberedSel;        // -1 none
    HWND   hDroppedCombo;         // watched by the hover timer
    HWND   hHoverTip;
    UINT_PTR uHoverTimer;
    LONG   nLastHovered;
};
extern ComboHookState g_ComboHook;
#define COMBO_HOVER_MS 100

void CmnComboDlgHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
void CmnComboCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
int MeasureComboItems(HWND hCombo);
void ComboTipTimerProc(HWND hDlg, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
void TrackComboSelCursor(HWND hDlg, int nCtrlId);
// The list a combo's parent keeps; the margin of widening by control id.
int ComboDropMargin(int nCtrlId);

enum ItemTipVariant { ITEMTIP_PAGE = 0, ITEMTIP_DIALOG = 1 };
BOOL InitItemTipCtrls(PageContext ctx, HWND hPage, int n);
BOOL AllocItemTipList(ItemTipList* pList, HWND hWnd, int n);
BOOL AddItemTipCtrl(PageContext ctx, HWND hPage, int nCtrlId);
BOOL SubclassItemTipCtrl(ItemTipList* pList, HWND hWnd, int nCtrlId, int nVariant);
void ReleaseItemTipCtrls(ItemTipList* pList, HWND hWnd);
void ResetItemTipList(PageContext ctx);
void DestroyItemTipWnd(PageContext ctx);
ItemTipCtrl* FindItemTipCtrl(ItemTipList* pList, HWND hWnd, HWND hCtrl);
LRESULT ItemTipPageWndProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam);
LRESULT ItemTipDlgWndProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam);
void ShowItemTip(HWND hCombo, HWND hList, HWND hTip);

// Tip texts of the paper catalogue's items (their combos' code brings them) and the per-page dialog's
// setting kind. The profile tips write at most kItemTipCch units, the terminator included.
inline constexpr int kItemTipCch = 256;
BOOL GetEntryPaperItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut, int cchOut);
BOOL GetPaperProfileItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut);
BOOL GetBasicsProfileItemTip(HWND hDlg, int nComboId, int nItem, LPWSTR pszOut, PageContext ctx);
extern LONG PerPageSettingKind;
