// The tray list (control 1848) of the Paper Setting dialog and of the Default Paper Setting per-tray
// page: its columns and rows, the row it starts on, its owner-drawn rows, and the guard that checks a
// change of row with the constraint engine. Each window keeps its own guard state.
#pragma once
#include "common/oemdev.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace mediadlg {

// What differs between the two windows that hold the list.
struct TrayListKind {
    BOOL bDefaultPage;   // the per-tray page: weights in the row's unit, colour name and hole columns
};

void SelectTrayRow(HWND hDlg, int row);
// The selected row, which the constraint engine also reads; -1 for none.
int SelectedTrayRow(HWND hDlg);
SHORT TrayCodeOfRow(int row);
// The row a window starts on: the page's tray unless the constraint engine marked it.
int ChooseStartTrayRow(SHORT nDefaultSource);

void FillTrayListRow(HWND hDlg, PageContext ctx, const TrayListKind& k, int n, bool bInsert);
void InitTrayList(HWND hDlg, PageContext ctx, const TrayListKind& k);

// LVN_KEYDOWN of either list of the window.
void OnTrayListKeyDown(HWND hDlg, TrayRowGuard& g, const NMLVKEYDOWN* pKey);
enum TrayRowOutcome { TRO_SWALLOWED, TRO_SAME_ROW, TRO_CHECKED };
// A row became selected: a change of row is checked for control 1006 and refused ones go back to the
// previous row. TRO_SWALLOWED when the selection was undone with no check.
TrayRowOutcome OnTrayRowSelected(HWND hDlg, PageContext ctx, const TrayListKind& k, TrayRowGuard& g, int row);

// The change of a combo of the selected row: the old value kept, the chosen one stored (also as the
// document's media type when bAlsoMediaType), checked for the combo, the old values back on a
// refusal; then the hint area and the row. FALSE when no row is selected.
BOOL ChangeTrayRowCombo(HWND hDlg, PageContext ctx, const TrayListKind& k, const MediaCombo& c, BOOL bAlsoMediaType,
                        int nHintTemplate);

// WM_DRAWITEM of the list; pDoc given on the per-tray page (its colour-name cells).
void DrawTrayMediaItem(const DRAWITEMSTRUCT* pItem, const OEMDEV* pDoc);

}  // namespace mediadlg
