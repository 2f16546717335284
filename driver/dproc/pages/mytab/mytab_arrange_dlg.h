// The arrangement dialog of My Tab (template 820): the offered groups page by page, the two columns,
// and the restore of the model's default; OK stores the layout.
#pragma once
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define DLG_MYTAB_ARRANGE 820

// Opened with the page context; ends with 1 (OK, layout stored) or 2 (Cancel).
INT_PTR MyTabArrangeDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The name of a group (by its head) or of a page (by its tall template id) from the pages' display
// strings, ampersands removed; FALSE when no record names it.
BOOL GetMyTabItemName(LONG nId, LPWSTR pszOut, DWORD cch);

// The window whose help a WM_HELP asks for: on the My Tab tab (844), the column label or icon under
// the point, which lie over the tab.
HWND MyTabArrangeHelpTarget(HWND hDlg, const HELPINFO* pInfo);
