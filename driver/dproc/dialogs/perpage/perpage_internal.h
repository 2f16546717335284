// What the frame, the entry list and the edit area of the Per Page Setting dialog share.
#pragma once
#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"

namespace ppsdlg {

inline const UiDeviceModel& M() { return UiModelOrEmpty(); }

// A setting kind of the edit area: its key, kind code and whether the model offers it.
struct KindRow {
    const char* key;
    LONG kind;
};
const KindRow* KindRows(size_t* pn);
BOOL IsKindOffered(LONG kind);
// The kind's choice rows (ended by an empty key), or null when it has none.
const OptionItem* KindChoices(LONG kind);
// The entry's value of the kind's field.
LONG KindValue(LONG kind, const ISPageListData& e);
// What the edit area shows: the blank entry's values while the engine's refusal is recorded.
const ISPageListData& ShownEntry();
const WCHAR* KindName(LONG kind);
const WCHAR* EntryNameNoSetText();
const WCHAR* ProfileNoSetText();

// Rows of the list view.
LONG EntryCount();
BOOL IsEntryRow(LONG row);
ISPageListData* EntryOfRow(LONG row);
void SelectListRow(HWND hDlg, LONG row);
void RenumberEntries();
void RefreshRowItemData(HWND hDlg);
void ReshowRow(HWND hDlg, LONG row);

// The check of a change, with the Cover Page's tool-tip window.
LONG RunPerPageCheck(HWND hDlg, WORD wCtrl);
void InvalidatePerPagePreview(HWND hDlg);
void SetPageLimits();

// Edit area refills.
void RefillKindList(HWND hDlg, BOOL bKeepSelection);
void SelectKind(HWND hDlg, int nIndex);   // and makes it current
void FillChoices(HWND hDlg, PageContext ctx);
void FillCaptionPositions(HWND hDlg);
void ShowInsertPages(HWND hDlg);
void ShowRepeatInterval(HWND hDlg, PageContext ctx);
void LoadEditEntryFromRow(HWND hDlg, LONG row);   // and 1614 shows its text

// Handlers.
void OnEntryChanging(HWND hDlg, PageContext ctx, const NMLISTVIEW* nm);
void OnEntryChanged(HWND hDlg, PageContext ctx, const NMLISTVIEW* nm);
void OnAdd(HWND hDlg, PageContext ctx);
void OnDelete(HWND hDlg, PageContext ctx, BOOL bAll);
void OnMove(HWND hDlg, PageContext ctx, BOOL bUp);
void DrawEntryRow(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* d);
LRESULT CALLBACK EntryListProc(HWND h, UINT uMsg, WPARAM wParam, LPARAM lParam);

void OnKindChange(HWND hDlg, PageContext ctx);
void OnChoiceChange(HWND hDlg, PageContext ctx);
void OnPageTextChange(HWND hDlg, PageContext ctx);
void OnPageTextKillFocus(HWND hDlg, PageContext ctx);
void OnCaptionChange(HWND hDlg, PageContext ctx);
void OnCaptionPosChange(HWND hDlg, PageContext ctx);
void OnInsertChange(HWND hDlg, PageContext ctx);
void DrawChoiceItem(HWND hDlg, const DRAWITEMSTRUCT* d);

}  // namespace ppsdlg
