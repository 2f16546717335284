// What the centre-staple, crease and slit dialogs share besides their lengths: the owner-drawn combos
// of the model's option rows, the millimetre and inch radio pair of a unit field, the two-byte fields
// reached by their offsets, and the up-downs whose steps the dialog writes itself.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// The combo filled with the section's option rows (the row as each item's data).
void FillFinishOptionCombo(HWND hDlg, int nCombo, const char* pszSection);
// An item of such a combo with the row's warning mark; the empty item of a combo without a choice
// shows the focus box only.
void DrawFinishComboItem(const DRAWITEMSTRUCT* pItem);

// Radios from a unit field: 0 checks the millimetre radio, 1 the inch radio, other values leave them.
void ShowFinishUnitRadios(HWND hDlg, int nMm, int nInch, LONG nUnit);
// The unit the checked radio gives; neither checked gives nKeep (the field's value as it was).
SHORT ReadFinishUnitRadios(HWND hDlg, int nMm, int nInch, SHORT nKeep);

// A two-byte field of the block at a byte offset; a value past the field's width is held at its end.
LONG GetFinishField16(const OEMDEV* pDoc, DWORD dwOffset);
void SetFinishField16(OEMDEV* pDoc, DWORD dwOffset, LONG nValue);

// WM_NOTIFY: a step of one of the listed up-downs (ended by 0) written into its buddy; TRUE when the
// notice was one of them.
BOOL OnFinishSpinNotify(HWND hDlg, LPARAM lParam, const int* pSpins, int nMmRadio);
