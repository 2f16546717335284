// Answers about a few settings that pages and dialogs need: the installable option selected in a
// list, the overlay shared folder, the custom paper under edit, the cover's per-page list, and the
// address and SNMP read community to reach the printer with. The page-order class of an N-up
// setting is GetNupLayoutClass (dmode_adjust.h).
#pragma once
#include "common/devdmode.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define IDC_INSTALLED_OPTIONS 1078
#define IDC_CUSTOM_PAPER_LIST 1547

// The list index of the entry whose fields the Custom Paper dialog shows; -1 while none is.
extern LONG CustomPaperSelIndex;

// 1 when the selected installable option is the user-authentication or account-tracking one.
BOOL IsAuthOptionSelected(HWND hDlg);
// Sets dwSharedOverlayState: 17 writable, 1 present only, 0 unusable or not in use.
void CheckOverlaySharedFolder(DevOption* pDevOption);
// The item data (a CustomPaperEntry) of the remembered selection of list 1547; 0 without one.
LRESULT GetSelCustomPaperItem(HWND hDlg);
// The cover's per-page list (numbered 1 to 10) is in use and holds tab paper.
BOOL IsCoverPerPageTabPaper(PageContext ctx);
// The document registers an overlay form: it creates one (overlay dialog type 1) or creates and
// shares or stores one (type 2).
struct UiDeviceModel;
BOOL IsFormCreationDocument(const UiDeviceModel* pModel, const OEMDEV& doc);
// The work area's device address from the typed address or from the printer's port.
void UpdateSheetDevAddress(PageContext ctx);

#define SNMP_COMMUNITY_CB 65   // 64 bytes of community and the terminator
// The printer's stored community, else the installation's default, in at most 64 bytes and a terminator
// within cbOut. A default that cannot be read or does not fit leaves it empty: the device then refuses
// the query.
void GetSnmpReadCommunity(HANDLE hPrinter, char* pszOut, DWORD cbOut);
