// The Easy Set controls at the top of every document page: the preset combo (1132), Save (1133) and
// Edit (1134). The stage runs as one step of each page's message chain; every handler that changed a
// setting ends in ClearEasySetSelection.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/stores/presets/preset_store.h"
#include "plat/win.h"

#define IDC_PRESET_COMBO 1132
#define IDC_PRESET_SAVE  1133
#define IDC_PRESET_EDIT  1134

#define DLG_SAVE_EASYSET   167
#define DLG_SAVE_EASYSET_2 220
#define DLG_EDIT_EASYSET   168

// The page asks its handlers to rebuild their item tool-tips (lParam: the Save dialog's template).
#define PRESET_STAGE_REBUILD_TIPS (WM_USER + 101)

// The preset stage of a document page; the page goes on with its own chain afterwards.
INT_PTR CmnDocPageProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Switches the preset combo to "Untitled" after a change; nothing when the sheet has no preset list.
// The caller tells the sheet of the change itself.
void ClearEasySetSelection(HWND hPage, OEMDEV* pDoc);
// The same from a dialog a page opened with the page's context `ctx`: on that page, whether the dialog's owner is
// the page or (as the system makes the owner of a dialog a top-level window) the sheet's frame or another dialog
// above it. Only a window whose context is `ctx` is taken for the page.
void ClearEasySetSelectionFromDialog(HWND hDlg, PageContext ctx, OEMDEV* pDoc);

// What the page does once Save Preset (nTemplateId DLG_SAVE_EASYSET for both of its templates) or Edit
// Presets has closed: after OK the block's preset marker follows the list's current preset (and Edit's
// current preset is taken again); then the rules run over the page. The host's opener runs it too.
void EndPresetDialog(HWND hPage, int nTemplateId, INT_PTR nResult);

// The private block's preset marker follows the list's current preset; a change tells the sheet.
void SyncPresetMarker(HWND hPage, const EasySetList* pList, OEMDEV* pDoc);
void FillPresetCombo(HWND hPage, PageContext ctx);
void SelectPresetComboItem(HWND hPage, PageContext ctx);
void UpdatePresetButtons(HWND hPage, PageContext ctx);
// Source 1: combo 1132, whose item data is the preset; 0: the Edit dialog's list, whose item data is
// an EditEasySetItem (its first member the preset).
void DrawPresetItem(HWND hDlg, const DRAWITEMSTRUCT* pItem, int nSource);
// One tick of the hover tip of the dropped preset list.
void UpdatePresetTip(HWND hPage, UINT_PTR uTimer);

// The sheet's preset list, or null.
EasySetList* GetSheetEasySetList(PageContext ctx);
// What the last page initialised found: a job's document sheet, and a printer on another machine.
extern BOOL g_bPresetAppDocSheet;
extern BOOL g_bPresetRemotePrinter;
