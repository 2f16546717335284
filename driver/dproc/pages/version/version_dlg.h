// The Version dialog (template 186), opened from the Other page, and the Version page (template 106),
// which a host may add: the driver's name and version, the versions of its modules and data files,
// and the copyright texts.
#pragma once
#include "common/disp_string_table.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define VERSION_DLG_ID 186
#define VERSION_PAGE_ID 106
#define VERSION_PAGE_HELP_CONTEXT 9000
#define VERSION_LINES_CCH 290     // the module lines: at most 289 characters

// The module lines of the read-only edit and their tab stop (4 x the longest label + 4). A line is
// present when the table has its record: with bLoadedOnly, only when the data file gave its text.
void BuildVersionLines(const DispString* pTable, BOOL bLoadedOnly, LPWSTR pszOut, DWORD cchOut, int* pnTabStop);

INT_PTR VersionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
PLAT_EXPORT INT_PTR Prc_DocVersionProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The dialog on the page's sheet: IDOK or IDCANCEL.
INT_PTR OpenVersionDialog(HWND hOwner, PageContext ctx);
