// The entry name select dialog: the printer's registered papers in a list, fetched again on request;
// Cancel puts the list, its count, the mask and the four tray selections back as they were at open.
#pragma once
#include "common/disp_string_table.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_ENTRY_NAME_SELECT 3002

namespace paperdlg {

enum EntryNameSelectCtrl : int {
    IDC_ENS_REFRESH = 3146, IDC_ENS_LABEL = 3007, IDC_ENS_LIST = 3008, IDC_ENS_SEPARATOR = 1069,
};
inline constexpr DWORD kEntryNameSelectHelp = 9825;
// The list's columns, in the order of the option names of their section.
inline constexpr int kEntryNameColumns = 8;

INT_PTR CALLBACK EntryNameSelectDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL InitEntryNameSelectDlg(HWND hDlg, LPARAM lParam);

// The column widths fitted to their texts (or to the second text in the countries that need it);
// returns their sum.
int FitEntryNameListColumns(HWND hDlg, PageContext ctx, int (&widths)[kEntryNameColumns]);
// Widens the dialog, the list and the separator, and moves OK, Cancel and Help right.
void WidenSelectDialog(HWND hDlg, int nExtra);
// The rows of every entry the mask accepts; with bColumns the columns first.
void FillEntryNameListView(HWND hDlg, PageContext ctx, BOOL bColumns, const int* pWidths);
void AddEntryNameListRow(HWND hList, PageContext ctx, const EntryPaperName* pSlot);
// A text's width in the list's font, x 1.2 rounded, plus the margin of a header or a cell.
int MeasureListText(HWND hList, LPCWSTR pszText, BOOL bHeader);

}  // namespace paperdlg
