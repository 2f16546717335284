// Every modal dialog of VARNEL_U and VARNEL_D opens here, from a template of VARNEL_S.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#include <cstddef>

// One per sheet while the My Tab page lives; the sheet's work area points at it. Zero-filled when
// made, so every pointer is null until the My Tab code fills it.
struct MyTabPageRow;
struct MyTabContext {
    DWORD dwMarker;                  // +0   MYTAB_MARKER while page code runs for the My Tab clones
    DWORD dwFlags;                   // +4   MYTAB_FLAG_*
    HWND  hChild;                    // +8   the child dialog holding the clones
    DWORD nClones;                   // +16
    DWORD nOwnerPages;               // +20
    LONG  nScrollPos, nScrollMax, nScrollStep, nScrollPage;   // +24 pixels
    LONG  nContentHeight;            // +40  dialog units
    DWORD bChanged;                  // +44  a page handler changed a setting while running for a clone
    DWORD bModalDialog;              // +48  a dialog opened from the sheet is up
    void* pTemplateCopies;           // +56  a count, then that many template copies
    const MyTabPageRow** ppOwnerPages;   // +64
    LONG* pGroupTable;               // +72  the groups the model offers
    LONG* pLayout;                   // +80  left column, -1, right column, 0
    void* pCloneList;                // +88
    HWND* phCloneWnds;               // +96
    WNDPROC* ppfnSavedProcs;         // +104
    void* pRights;                   // +112
};
static_assert(sizeof(MyTabContext) == 120 && offsetof(MyTabContext, bModalDialog) == 48);
static_assert(offsetof(MyTabContext, pTemplateCopies) == 56 && offsetof(MyTabContext, pRights) == 112);
#define MYTAB_FLAG_REBUILD    0x01u   // the layout changed: rebuild the clones
#define MYTAB_FLAG_BUSY       0x02u   // a change made on a clone is being refreshed
#define MYTAB_FLAG_DIALOG_CHECK 0x04u  // a page is asked whether it may lose the focus before a dialog opens
#define MYTAB_FLAG_MENU_SHOWN 0x08u   // the child handled a right click: the page ignores the next one
#define MYTAB_FLAG_ACTIVATING 0x10u   // the activation is being handed to the owning pages
#define MYTAB_MARKER (DWORD('Q') | DWORD('X') << 8 | DWORD('M') << 16 | DWORD('T') << 24)

#define DLG_EASYSET_OPTION    170
#define DLG_USER_SETTING      132
#define DLG_USER_SETTING_HDD  3356

// The page context that a template's initialisation parameter carries; null for the dialogs that
// get records of their own.
PageContext DialogPageContext(int nTemplateId, LPARAM lParam);

PLAT_EXPORT INT_PTR MyDialogBox(HMODULE hModule, HWND hOwner, int nTemplateId, DLGPROC pfnProc, LPARAM lParam);

INT_PTR OpenUserSettingDlg(HWND hOwner, PageContext ctx);

// The User Setting dialogs (the security part's); lParam the page context, or a print-time parameter.
INT_PTR UserSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR UserSettingSaveHddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
