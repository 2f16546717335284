// What the Paper Setting and auto-tray paper dialogs share: their four option combos with their
// labels, the full-row repaint of their lists, and the owner-drawn combo items.
#pragma once
#include "common/oemdev.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

namespace mediadlg {

enum MediaComboId : int {
    IDC_MEDIA_TYPE = 1003, IDC_MEDIA_WEIGHT = 1086, IDC_MEDIA_COLOR = 1091, IDC_MEDIA_PUNCH = 1094, IDC_MEDIA_UNIT = 3253
};

struct MediaCombo {
    int nCombo, nLabel;
    const char* columnKey;                 // the column whose switch shows the pair
    OptionItem* UiDeviceModel::*list;
    int cbField;                           // 2, or 1 for the punch
};
extern const MediaCombo kMediaCombos[4];
// The weight-unit combo of the Default Paper Setting windows (a tray record's unit, or the document's).
extern const MediaCombo kUnitCombo;
// One of the four, or the unit combo.
const MediaCombo* FindMediaCombo(int nCombo);

// The record's field that a combo edits (read and written as its width says).
LONG GetMediaField(const PTInfo& rec, const MediaCombo& c);
void SetMediaField(PTInfo& rec, const MediaCombo& c, LONG v);

// Every option of the combo's list in order: its name as text, the option as item data.
void FillMediaCombo(HWND hDlg, const MediaCombo& c);
// The weight combo with every weight named in the unit (-1: the plain names).
void FillWeightComboByUnit(HWND hDlg, int nWeightUnit);
void FillMediaCombos(HWND hDlg);
// Selects the option of that value (compared at the field's width); none when no option has it.
void SelectMediaComboValue(HWND hDlg, const MediaCombo& c, LONG value);
void SelectMediaCombos(HWND hDlg, const PTInfo& rec);
// The chosen option's value; FALSE when the combo has no current item.
BOOL GetChosenMediaValue(HWND hDlg, const MediaCombo& c, LONG* pValue);

BOOL MeasureMediaCombo(MEASUREITEMSTRUCT* pItem);
// nWeightUnit: the unit the weight combo names its items in (-1: the items' own texts).
BOOL DrawMediaCombo(const DRAWITEMSTRUCT* pItem, int nWeightUnit = -1);

// Without the device report a dialog closes up the space it took: hides the listed controls, moves the
// others up by the distance between the top edges of nBelowId and nTopId, and makes the dialog shorter
// by it. Both lists end with 0.
void CloseUpDeviceReport(HWND hDlg, int nTopId, int nBelowId, const int* pHideIds, const int* pMoveIds);

// Lists whose painted band is widened to the whole row, so that owner-drawn rows repaint whole.
void SubclassFullRowRepaint(HWND hList);
void RestoreListProc(HWND hList);
// The small image list a dialog gave the list, taken back and destroyed when the dialog closes.
void ReleaseListImages(HWND hList);
LRESULT FullRowRepaintListProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace mediadlg
