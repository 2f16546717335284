// The file list of the overlays stored on the printer: all 100 numbers with what the printer reported
// of them, sortable by any column; OK keeps the order it was left in as the user's order and hands the
// chosen number back through the work area. Cancel puts back the settings as this dialog found them,
// from a copy of its own (the opening dialog's copy stays as that dialog took it).
#pragma once
#include "dproc/model/texts/disp_string_tables.h"
#include "plat/win.h"

#define DLG_DEV_OVL_FILE_LIST 3141

namespace devovl {

enum FileListCtrl : int { IDC_DOF_LABEL = 3142, IDC_DOF_LIST = 3143 };
inline constexpr int kFileListColumns = 7;
inline constexpr DWORD kFileListHelp = 13480;
inline constexpr DWORD kFileListCtrlHelp = 13490;
// Header pictures of VARNEL_R: image 0 ascending, image 1 descending.
inline constexpr int kSortUpIcon = 1092;
inline constexpr int kSortDownIcon = 1091;

INT_PTR CALLBACK DevOverlayFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// The number in a row's first column: its decimal digits in order, other characters skipped.
DWORD GetDevOverlayItemNumber(HWND hList, int nIndex);
// The sort the list shows now: column and mode (0 none, 1 ascending, 2 descending).
void GetDevOverlaySort(int* pColumn, int* pMode);

}  // namespace devovl
