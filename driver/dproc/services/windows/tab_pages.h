// Pages inside a tab control of a modal dialog: each page is a child dialog of its own template and
// procedure, laid over a hidden placeholder of the owner. A page may refuse to be left while its
// input is invalid; the owner asks it before every switch.
#pragma once
#include "common/disp_string_table.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// Sent to a page (wParam and lParam 0). SHOW: the page is now shown, or its data changed; it
// refreshes itself from the private block. LEAVE: another page is about to be selected; the page
// answers 1 through DWLP_MSGRESULT to stay (it has warned and moved the focus), 0 to let go.
#define UM_TABPAGE_SHOW  (WM_APP + 1001)
#define UM_TABPAGE_LEAVE (WM_APP + 1002)

struct TabPageEntry {
    const char* pszName;   // the key of the owner's display-string record that captions the tab
    int nTemplateId;
    DLGPROC pfnProc;
    HWND hPage;            // null when the page could not be made
};

// Makes the pages over the placeholder, one tab item each (caption and page window), and shows the
// page of the start index, which alone receives UM_TABPAGE_SHOW. pfnBeforeShow, when given, runs
// after every page was made and just before that message (the owner's state the page relies on).
void CreateTabPages(HWND hOwner, PageContext ctx, int nTabId, int nPlaceholderId, TabPageEntry* pRows, int nRows,
                    const DispString* pDisp, int nStart, void (*pfnBeforeShow)(HWND hOwner, int nStart) = nullptr);
// TCN_SELCHANGING: 1 (with the owner's DWLP_MSGRESULT 1) when the shown page refuses, else 0.
LRESULT OnTabSelChanging(HWND hOwner, const NMHDR* pHdr);
// TCN_SELCHANGE: the new page is told, shown and enabled; the focus goes to the tab control.
LRESULT OnTabSelChange(HWND hOwner, const NMHDR* pHdr);
// The page of the tab control's item, or null.
HWND GetTabPageWindow(HWND hTab, int iItem);
// The page of the owner's tab control's selected item, or null.
HWND GetCurrentTabPage(HWND hOwner, int nTabId);
// Destroys the page of every item; the owner calls it while it is destroyed.
void DestroyTabPages(HWND hOwner, int nTabId);
