// The lengths of the crease and slit dialogs: each kept as 0.1 mm with its 0.001 inch companion,
// shown in the unit the dialog's radios choose, read against a range that may change while the
// dialog is open, stepped by up-downs whose buddy text the dialog writes itself.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

enum FinishUnit : int { FINISH_UNIT_MM = 0, FINISH_UNIT_INCH = 1 };

// A stored unit field other than 0 shows inches, as every reader and writer of the field agrees.
inline int FinishUnitOf(LONG nField) { return nField != 0 ? FINISH_UNIT_INCH : FINISH_UNIT_MM; }

// The number a text gives in a unit: 0.1 mm, or 0.001 inch.
LONG ParseFinishLength(LPCWSTR pszText, int nUnit);
// A value of the unit written with one decimal (mm) or three (inch).
void FormatFinishLength(LONG nValue, int nUnit, LPWSTR pszOut, int cchOut);

// A typed length read against [nMin, nMax] (0.1 mm) in the unit: TRUE with the millimetre value and
// its inch companion (the companion kept inside the range's inch ends) when the text is a number
// whose value lies inside. Empty texts and texts that are not numbers give FALSE.
BOOL ReadFinishLength(LPCWSTR pszText, int nUnit, LONG nMin, LONG nMax, LONG* pMm, LONG* pInch);

// The edit's text limit: the longer of the range's two ends as the unit writes them.
void SetFinishTextLimit(HWND hDlg, int nEdit, int nUnit, LONG nLo, LONG nHi);

// The up-down's step: its buddy gets the new position (within the up-down's range), written with one
// decimal while the millimetre radio is checked, else three; the edit's change that follows does not
// move the up-down again.
void OnFinishSpinDelta(HWND hDlg, PageContext ctx, const NMUPDOWN* pNm, int nMmRadio);

// The out-of-range box of a length: MessageStr 2 followed by the entry, given the range as
// "8.0mm-26.0mm" or "0.315inch-1.023inch" (ends already in the unit).
void ShowFinishRangeWarning(HWND hDlg, int nUnit, LONG nLo, LONG nHi, int nEntry);
