// The Font Setting dialog: the download method of TrueType text, whether printer fonts may replace
// it, and the table that pairs installed TrueType faces with the printer's font families.
#pragma once
#include "common/font_substitution.h"
#include "plat/win.h"

#define DLG_FONT_SETTING 121

INT_PTR CALLBACK FontSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// One printer font family as the font library reports it.
struct PrinterFontRow {
    WCHAR szName[32];   // always terminated at [31]
    BYTE byNumber;      // the library's family number, 1-based
    BYTE bySpare;
};
static_assert(sizeof(PrinterFontRow) == 66);
#define PRINTER_FONT_ROWS 50

// The module-wide table the dialog lists; a row with an empty name ends it.
PrinterFontRow* PrinterFontTable();

// Rebuilds the table from the library's services (at most 50 families). When a service is missing or
// the library does not start, the table stays as it was and the result is false.
bool BuildPrinterFontTable(const XLFontProcs& procs);

// The same with the font library loaded from the folder of hSelf and freed again.
bool LoadPrinterFontTable(HMODULE hSelf);

// The face in the ANSI code page, zero-filled to 32 bytes. False, with the field cleared, when the
// face needs more than 31 bytes or has a character the code page cannot hold: such a face cannot be
// stored in a pair.
bool FaceToAnsiField(LPCWSTR pszFace, CHAR (&out)[32]);
