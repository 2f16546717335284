// What the screens-and-profiles colour dialogs share: combos of model rows or of the printer's
// resource rows, their owner drawing, and a selection stored with its name.
#pragma once
#include "common/oemdev.h"
#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

// Rows 0 .. last of a resource list, the row's name as text and the row as data; no selection.
void FillResourceCombo(HWND hDlg, int nId, const ColorResourceList& list);
// The first item whose row has that index; none when no row has it.
void SelectResourceCombo(HWND hDlg, int nId, SHORT nIndex);
const ColorResourceEntry* GetResourceComboRow(HWND hDlg, int nId);
// The model's rows (a row whose key is pszSkipKey left out), names as text, rows as data.
void FillOptionRowsCombo(HWND hDlg, int nId, const OptionItem* pList, const char* pszSkipKey = nullptr);
// Index and name of a row as a selection keeps them: at most 47 characters of the name.
ColorInfoName ResourceSelection(const ColorResourceEntry& row);
// The first resource row of the list with that name; null when none.
const ColorResourceEntry* FindResourceByName(const ColorResourceList& list, const WCHAR* pszName);
// Equal names within the 48 characters of a selection.
bool SameColorName(const WCHAR* a, const WCHAR* b);
// The name of the model or table row whose value is nValue; null when none.
const WCHAR* OptionRowName(const OptionItem* pList, LONG nValue);

// WM_DRAWITEM of these dialogs: stop icons (list ended by 0), the constraint icon, model rows and,
// for the combos listed (ended by 0), resource rows. FALSE for an item it does not know.
BOOL DrawColorDlgItem(HWND hDlg, const DRAWITEMSTRUCT* p, const int* pStopIcons, int nConstraintIcon,
                      const int* pResourceCombos);
// WM_MEASUREITEM: items of the owner-drawn combos are 16 pixels high.
BOOL MeasureColorComboItem(LPARAM lParam);
