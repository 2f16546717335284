// Combos whose items are the model's option rows: the item data of each item is its row, so a
// choice is read back as the row itself and a stored value selects the row that carries it.
#pragma once
#include "common/ui_device_model.h"
#include "plat/win.h"

// Adds the row's name as an item with the row as its data; the item's index, or CB_ERR.
LRESULT AddOptionComboRow(HWND hCombo, const OptionItem* pRow);
// Selects the item whose row has that value (compared by its low byte when the field keeps only
// that); none when no row has it.
void SelectOptionComboValue(HWND hDlg, int nCombo, LONG nValue, BOOL bLowByte);
// The chosen item's row, null without a selection.
const OptionItem* GetOptionComboRow(HWND hDlg, int nCombo);
// An item of an owner-drawn option combo: its background, the exclamation icon when the row's
// conflict mark is set, the text (the row's name when pszText is null) and the focus box.
void DrawOptionComboItem(const DRAWITEMSTRUCT* pItem, LPCWSTR pszText);
