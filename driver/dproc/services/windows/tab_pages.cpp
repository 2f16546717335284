/*
 * Runs child dialogs as the pages of a tab control. CreateTabPages makes the dialogs and stores
 * each window handle in the lParam of its tab item; from then on the tab control is the only
 * record the other functions consult, through GetTabPageWindow. A switch comes in two steps:
 * OnTabSelChanging lets the old page refuse or hides it, then OnTabSelChange refreshes and shows
 * the new one. The owner has to forward both notifications and call DestroyTabPages while the tab
 * control still exists.
 */
#include "dproc/services/windows/tab_pages.h"

#include <cstring>

#include "dproc/services/windows/activation.h"
#include "dproc/model/module/framework_state.h"

namespace {

typedef HRESULT (*EnableThemeFn)(HWND, DWORD);

// The caption of a tab: the first record, before the table's end, whose key is the name.
const WCHAR* caption_of(const DispString* pDisp, const char* pszName)
{
    if (!pDisp || !pszName)
        return nullptr;
    // The comparison is bounded by the key field's size, so a key that fills the field without a
    // terminator still matches.
    for (const DispString* p = pDisp; p->ctrlIds[0] != 0; ++p)
        if (std::strncmp(p->key, pszName, DISPSTR_KEY_CB) == 0)
            return p->text;
    return nullptr;
}

BOOL themed_system()
{
    OSVERSIONINFOW vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    if (!GetVersionExW(&vi) || vi.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return FALSE;
    // Version 5.0 fails, 5.1 and 6.0 pass.
    return vi.dwMajorVersion > 5 || (vi.dwMajorVersion == 5 && vi.dwMinorVersion >= 1);
}

void show_page(HWND hPage, BOOL bShow)
{
    // Also covers the null handle of a page that could not be made.
    if (!IsWindow(hPage))
        return;
    ShowWindow(hPage, bShow ? SW_SHOW : SW_HIDE);
    // A hidden page is disabled too, so that its controls take no input while another page is
    // shown.
    EnableWindow(hPage, bShow);
    if (bShow)
        SetWindowPos(hPage, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace

HWND GetTabPageWindow(HWND hTab, int iItem)
{
    if (!hTab || iItem < 0)
        return nullptr;
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!SendMessageW(hTab, TCM_GETITEMW, WPARAM(iItem), reinterpret_cast<LPARAM>(&item)))
        return nullptr;
    return reinterpret_cast<HWND>(item.lParam);
}

HWND GetCurrentTabPage(HWND hOwner, int nTabId)
{
    const HWND hTab = GetDlgItem(hOwner, nTabId);
    // Without a selection TCM_GETCURSEL gives -1, which GetTabPageWindow answers with null.
    return hTab ? GetTabPageWindow(hTab, int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0))) : nullptr;
}

void DestroyTabPages(HWND hOwner, int nTabId)
{
    const HWND hTab = GetDlgItem(hOwner, nTabId);
    const int n = hTab ? int(SendMessageW(hTab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i)
        if (const HWND hPage = GetTabPageWindow(hTab, i))
            DestroyWindow(hPage);
}

void CreateTabPages(HWND hOwner, PageContext ctx, int nTabId, int nPlaceholderId, TabPageEntry* pRows, int nRows,
                    const DispString* pDisp, int nStart, void (*pfnBeforeShow)(HWND hOwner, int nStart))
{
    HMODULE hTheme = nullptr;
    EnableThemeFn pfnTheme = nullptr;
    if (themed_system()) {
        ModuleActivation act;
        hTheme = LoadLibraryW(u"uxtheme.dll");
        if (hTheme)
            pfnTheme = reinterpret_cast<EnableThemeFn>(GetProcAddress(hTheme, "EnableThemeDialogTexture"));
    }
    RECT rc = {};
    if (HWND hPlace = GetDlgItem(hOwner, nPlaceholderId)) {
        GetWindowRect(hPlace, &rc);
        // Turns both corners from screen to owner client coordinates, the ones SetWindowPos
        // expects for a child window.
        MapWindowPoints(nullptr, hOwner, reinterpret_cast<POINT*>(&rc), 2);
    }
    for (int i = 0; i < nRows; ++i) {
        ModuleActivation act;
        pRows[i].hPage = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(pRows[i].nTemplateId), hOwner,
                                            pRows[i].pfnProc, reinterpret_cast<LPARAM>(ctx));
        if (!pRows[i].hPage)
            continue;
        SetWindowPos(pRows[i].hPage, HWND_TOP, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOREDRAW);
        if (pfnTheme)
            pfnTheme(pRows[i].hPage, ETDT_ENABLETAB);
    }
    HWND hTab = GetDlgItem(hOwner, nTabId);
    // A row whose page failed still gets its tab item, with a null lParam. Tab index and row index
    // therefore stay equal, which nStart relies on.
    for (int i = 0; i < nRows && hTab; ++i) {
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>(caption_of(pDisp, pRows[i].pszName));
        item.lParam = reinterpret_cast<LPARAM>(pRows[i].hPage);
        SendMessageW(hTab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    }
    if (hTab)
        SendMessageW(hTab, TCM_SETCURSEL, WPARAM(nStart), 0);
    // TCM_SETCURSEL raises no selection notifications, so the start page is shown and the others
    // are hidden here by hand.
    for (int i = 0; i < nRows; ++i)
        show_page(pRows[i].hPage, i == nStart);
    if (pfnBeforeShow)
        pfnBeforeShow(hOwner, nStart);
    if (nStart >= 0 && nStart < nRows && pRows[nStart].hPage)
        SendMessageW(pRows[nStart].hPage, UM_TABPAGE_SHOW, 0, 0);
    if (hTheme)
        FreeLibrary(hTheme);
}

LRESULT OnTabSelChanging(HWND hOwner, const NMHDR* pHdr)
{
    HWND hTab = pHdr->hwndFrom;
    // During TCN_SELCHANGING the selection is still the page about to be left.
    const int cur = int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0));
    if (cur < 0)
        return 0;
    HWND hPage = GetTabPageWindow(hTab, cur);
    if (!IsWindow(hPage))
        return 0;
    if (SendMessageW(hPage, UM_TABPAGE_LEAVE, 0, 0)) {
        // A dialog procedure hands its notification result over through DWLP_MSGRESULT; 1 there
        // makes the tab control keep its selection.
        SetWindowLongPtrW(hOwner, DWLP_MSGRESULT, 1);
        return 1;
    }
    show_page(hPage, FALSE);
    return 0;
}

LRESULT OnTabSelChange(HWND hOwner, const NMHDR* pHdr)
{
    (void)hOwner;
    HWND hTab = pHdr->hwndFrom;
    const int cur = int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0));
    if (cur < 0)
        return 0;
    HWND hPage = GetTabPageWindow(hTab, cur);
    // The page refreshes while still hidden, so its old contents do not appear first.
    if (hPage)
        SendMessageW(hPage, UM_TABPAGE_SHOW, 0, 0);
    show_page(hPage, TRUE);
    SetFocus(hTab);
    return 0;
}
