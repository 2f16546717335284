// Display-string tables: control texts of the dialogs and pages, in the user's language, from VARNEL_D.WRX.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

#define DISPSTR_MAX_IDS  15
#define DISPSTR_TEXT_CCH 64    // at most 63 characters and the terminator
#define DISPSTR_KEY_CB   32    // at most 31 characters and the terminator
#define DISPSTR_NO_CTRL  (-1)  // the text is the program's own, no control shows it
#define DISPSTR_OUT_CCH  290   // every single-text lookup fills this many units at most

// Natural layout already has no gaps; left unpacked so that the text stays 2-byte aligned for the
// window functions.
struct DispString {
    INT   ctrlIds[DISPSTR_MAX_IDS];   // +0   ends at the first 0 or after 15
    WCHAR text[DISPSTR_TEXT_CCH];     // +60  empty until loaded
    char  key[DISPSTR_KEY_CB];        // +188
};
static_assert(sizeof(DispString) == 220);
static_assert(offsetof(DispString, text) == 60 && offsetof(DispString, key) == 188);

// 1 when the section exists; each entry fills the first record of its key (case ignored).
BOOL LoadDispStringTable(WrxFile* pFile, LPCSTR pszSection, DispString* pTable);
// 1 found (case counts), 0 not found; pszOut receives at most DISPSTR_OUT_CCH units.
BOOL GetDispStringByKey(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut);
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
