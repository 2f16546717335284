// Display-string tables: control texts of the dialogs and pages, in the user's language, from VARNEL_D.WRX.
#pragma once
#include "common/disp_string_table.h"
#include "plat/types.h"

// The common-items form inside VARNEL_U.
BOOL ReplaceDlgDispStringCmn(HWND hDlg, const DispString* pTable);

PLAT_EXPORT BOOL ReplaceDlgDispString(HWND hDlg, const DispString* pTable);
PLAT_EXPORT BOOL ReplaceDlgDispStringCmnItem(HWND hDlg, const DispString* pTable);
// pszOut holds at least 291 units; untouched unless the text is found.
PLAT_EXPORT BOOL SetDispStringSingle(HMODULE hModule, LPCSTR pszSection, LPCSTR pszKey, LPWSTR pszOut);
// The control's own text is the format of the two numbers; it never gets more than two.
void FormatDlgItemNumbers(HWND hDlg, INT nCtrlId, UINT uFirst, UINT uSecond);

// Controls of the property pages kept out of the Tab order; ended by -1.
extern const INT kNoTabStopCtrlIds[];
