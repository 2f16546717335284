// The combos that offer the printer's registered (entry) papers for the main tray, the
// perfect-binding cover and the two covers: fill, select the stored entry, read the pick back into
// the private block, draw an item with its warning icon, and an item's tip; and the paper type of
// the current tray in the Basics-type pages.
#pragma once
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace paperdlg {

enum : int { IDC_PAPER_TYPE = 1003, IDC_PAPER_TYPE_DETAIL = 1898, IDC_TRAY_TYPE_ICON = 1108 };
inline constexpr int kEntryNoSetTipEntry = 672;   // ToolChipStr: the tip of the "not set" item

// Empties the combo and inserts slot 0 (named "not set") and every entry the private block's mask
// accepts, in slot order, each item's data pointing at its slot. Returns the number of items.
int FillEntryPaperNameCombo(HWND hDlg, PageContext ctx, int nComboId);
// Selects the item of the selection's entry number; item 0 when none is offered. An item without
// data ends the search with the selection unchanged.
void SelectEntryNameCombo(HWND hDlg, int nComboId, const TrayEntryName* pSel);
// The picked item into the selection: item 0 keeps only the tray. 0 when nothing is picked or the
// item has no data.
BOOL GetEntryPaperSel(HWND hDlg, int nComboId, TrayEntryName* pSel);
// The same for each target, after copying its tray into the selection.
BOOL GetMainEntryPaperSel(HWND hDlg, PageContext ctx);
BOOL GetPBCoverEntryPaperSel(HWND hDlg, PageContext ctx);
BOOL GetFrontCoverEntryPaperSel(HWND hDlg, PageContext ctx);
BOOL GetBackCoverEntryPaperSel(HWND hDlg, PageContext ctx);

void DrawEntryNameComboItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// The icon an item of that combo is drawn with: the slot's own when the slot is flagged for the
// combo's target, else 0.
UINT EntryItemIcon(const EntryPaperName* pSlot, LONG nComboId);

// The paper type of the document's tray in combo 1003 (the tray's own with per-tray paper types).
void SelectPaperTypeCombo(HWND hDlg, PageContext ctx);
// With per-tray paper types: the tray-type icon and the paper-type control follow the tray.
void UpdateTrayPaperTypeState(HWND hDlg, PageContext ctx);

}  // namespace paperdlg
