// The printer sheet's Configure page: the installed options and their choices, the trays' paper, the
// encryption key, the web connection and its Start Up button, fetched from the printer on activation or
// on Refresh and stored in the device block when the sheet is applied.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define CONFIGURE_PAGE_ID 156

PLAT_EXPORT INT_PTR Prc_PrnDeviceOptionProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The option rows the page lists: more than one choice and not "OpRelayUnit-Enable".
BOOL IsListedDevOption(DWORD nRow);
// The list's text for option row nRow: the display name, a tab, the name of the stored choice (nothing
// after the tab when the stored position names no choice).
void FormatDevOptionLine(const DevOption* pDevOption, DWORD nRow, LPWSTR pszLine, DWORD cchLine);
// Opens the device's web page for the sheet's web connection and address; FALSE when nothing is opened.
BOOL OpenDevWebPage(HWND hPage, PageContext ctx);
// The driver password of the work area stored as "TrellisDrvUserPass"; an empty one deletes the value.
void StoreDrvPassword(HANDLE hPrinter, SheetWorkArea* pWork);
// The middle-server values a change of DevUserAuthentication to or from the intermediate server makes
// stale: AuthType written always; the four cached values deleted and the flags reset when bWasInterSV
// differs from the block's choice now.
void ApplyDevAuthChange(HANDLE hPrinter, const DevOption* pDevOption, BOOL bWasInterSV);
