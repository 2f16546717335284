// Combo hook: extended UI, widening, restore on cancel, and the hover tool-tip of constrained
// choices. Module-wide state: one open drop-down list per process at a time, on the UI thread.
#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/item_reasons.h"
#include "common/ui_device_model.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/services/windows/short_texts.h"

// Two groups of state live here. CmnComboCommand keeps the dropped id and the remembered
// selection; CmnComboDlgHook and the timer procedure keep the watched combo, the tip window, the
// timer and the last hovered row.
ComboHookState g_ComboHook = {0, -1, nullptr, nullptr, 0, -1};
// hover_text compares this for combo 1610: it must be 10 with entry paper type 1 and 12 otherwise,
// or no tip is shown.
LONG PerPageSettingKind = 0;

namespace {

const WCHAR kComboClass[] = u"COMBOBOX";
const WCHAR kTipClass[] = u"tooltips_class32";
const WCHAR kListClass[] = u"ComboLBox";
#define TIP_CCH kItemTipCch

struct PrintTypeRow {
    const char* key;
    LONG item;
    LONG value;
};
// Ends at the null key, which item_value uses as its stop, so new rows go in front of it.
const PrintTypeRow kPrintTypeRows[] = {
    {"Simplex", 1, 1}, {"Duplex", 2, 2}, {"Booklet", 3, 3}, {"Booklet_Noreduction", 4, 4}, {nullptr, 0, 0}};

bool is_combo(HWND h)
{
    WCHAR sz[32] = {};
    return h && GetClassNameW(h, sz, 32) > 0 && lstrcmpiW(sz, kComboClass) == 0;
}

// Clearing the handle lets the next timer tick build a fresh tip, and makes a second call
// harmless.
void destroy_hover_tip()
{
    if (g_ComboHook.hHoverTip)
        DestroyWindow(g_ComboHook.hHoverTip);
    g_ComboHook.hHoverTip = nullptr;
}

// Each backslash-n pair becomes a blank and a line feed, in place.
void break_lines(LPWSTR psz)
{
    // Two units replace two units, so the text keeps its length: the four units A, backslash, n, B
    // become A, blank, line feed, B.
    for (; *psz; ++psz)
        if (psz[0] == u'\\' && psz[1] == u'n') {
            psz[0] = u' ';
            psz[1] = u'\n';
        }
}

// The item data is the value FindItemReason looks up, except in combo 1286, where it goes through
// the print type table; data without a row there gives -1.
LONG item_value(HWND hCombo, int nId, LONG nItem)
{
    const LONG data = LONG(SendMessageW(hCombo, CB_GETITEMDATA, WPARAM(nItem), 0));
    if (nId != 1286)
        return data;
    for (const PrintTypeRow* r = kPrintTypeRows; r->key; ++r)
        if (r->item == data)
            return r->value;
    return -1;
}

// The text of the hovered item; false when nothing is to be shown.
bool hover_text(HWND hDlg, HWND hCombo, int nId, LONG nItem, LPWSTR pszOut)
{
    pszOut[0] = 0;
    // The constraint reason is only the first candidate: the cases below may keep it, replace it
    // or drop it.
    if (const ItemReasonNode* n = FindItemReason(DWORD(nId), item_value(hCombo, nId, nItem)))
        lstrcpynW(pszOut, n->pszText, TIP_CCH);
    const UiDeviceModel* m = pUiDeviceModel;
    const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
    // Returns false for a row above the first visible one and leaves the text alone. Otherwise the
    // reason is discarded in favour of the fetched text, and a failed fetch leaves an empty text,
    // yet the result is still true; the final test for an empty text then decides.
    auto special = [&](auto fetch) {
        if (nItem < top)
            return false;
        pszOut[0] = 0;
        if (!fetch())
            pszOut[0] = 0;
        return true;
    };
    const bool entryType1 = m && m->nEntryPaperType == 1;
    switch (nId) {
    case 1610:
        if (entryType1 ? PerPageSettingKind != 10 : PerPageSettingKind != 12)
            return false;
        if (entryType1)
            special([&] { return GetEntryPaperItemTip(hDlg, nId, nItem, pszOut, TIP_CCH); });
        else
            special([&] { return nItem != 0 && GetPaperProfileItemTip(hDlg, nId, nItem, pszOut); });
        // The results of the two calls above are not used, because this test covers the one case
        // in which they return false.
        if (nItem < top)
            return false;
        break;
    case 3017: case 3020: case 3023:
        // Without entry paper type 1 the fetch is skipped and the constraint reason stands.
        if (entryType1 && !special([&] { return GetEntryPaperItemTip(hDlg, nId, nItem, pszOut, TIP_CCH); }))
            return false;
        break;
    case 3307: case 3310: case 3809: case 3811: case 3324:
        // The reverse of the case above: with entry paper type 1 the reason stands, otherwise the
        // profile text replaces it. Row 0 has no profile text, so it ends without a tip.
        if (!entryType1 && !special([&] { return nItem != 0 && GetPaperProfileItemTip(hDlg, nId, nItem, pszOut); }))
            return false;
        break;
    case 3393:
        // Over the printer's configuration row: the name of the configuration the printer uses, once known.
        if (nItem == 1 && nItem >= top)
            if (const SheetWorkArea* w = GetSheetWorkArea(GetPageContext(hDlg)); w && w->colorCache.bFilled) {
                // Copied whole and then terminated by force, so the string copy below stops inside
                // the buffer even if the cached name fills its array.
                WCHAR name[COLOR_NAME_CCH];
                std::memcpy(name, w->colorCache.szDefaultColorConfig, sizeof name);
                name[COLOR_NAME_CCH - 1] = 0;
                lstrcpynW(pszOut, name, TIP_CCH);
            }
        break;
    case 3253:
        if (!special([&] {
                return m && m->bMediaType_WeightUnit && m->nDlg_DefaultMediaType != 1 &&
                       GetWeightUnitTipText(hDlg, nId, pszOut);
            }))
            return false;
        break;
    default:
        break;
    }
    if (!pszOut[0])
        return false;
    break_lines(pszOut);
    return true;
}

// Sums the rows from the first up to but not including the second, asking for each height on its
// own. With rows of 16 pixels, from 3 to 5 gives 32; from 5 to 5 gives 0.
LONG items_height(HWND hCombo, LONG from, LONG to)
{
    LONG h = 0;
    for (LONG i = from; i < to; ++i)
        h += LONG(SendMessageW(hCombo, CB_GETITEMHEIGHT, WPARAM(i), 0));
    return h;
}

// The parent's DWLP_USER holds a PageContext on a page but the list itself on a dialog. The flag
// must match the kind of parent, since the value is cast without a check.
ItemTipList* list_of(HWND hCtrl, bool bPage)
{
    HWND hParent = GetParent(hCtrl);
    if (!hParent)
        return nullptr;
    const LONG_PTR user = GetWindowLongPtrW(hParent, DWLP_USER);
    if (!user)
        return nullptr;
    if (!bPage)
        return reinterpret_cast<ItemTipList*>(user);
    SheetWorkArea* pWork = GetSheetWorkArea(reinterpret_cast<PageContext>(user));
    return pWork ? &pWork->itemTips : nullptr;
}

LRESULT item_tip_proc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam, bool bPage)
{
    ItemTipList* pList = list_of(hCtrl, bPage);
    ItemTipCtrl* pEntry = pList ? FindItemTipCtrl(pList, GetParent(hCtrl), hCtrl) : nullptr;
    if (!pEntry)
        return 0;
    // Windows sends this to the combo when its drop-down list is about to be drawn, with the list
    // window in lParam. A moved highlight redraws the list, which makes this the moment to refresh
    // the tip.
    if (uMsg == WM_CTLCOLORLISTBOX) {
        // The tip window is created on first need and kept in the list, so later messages reuse
        // it.
        if (!pList->hTip) {
            pList->hTip = CreateWindowExW(0, kTipClass, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hCtrl,
                                          nullptr, nullptr, nullptr);
            if (pList->hTip) {
                TOOLINFOW ti{};
                ti.cbSize = sizeof ti;
                ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
                ti.hwnd = hCtrl;
                ti.uId = reinterpret_cast<UINT_PTR>(hCtrl);
                ti.lpszText = const_cast<LPWSTR>(u"");
                SendMessageW(pList->hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
                if (bPage)
                    SendMessageW(pList->hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
            }
        }
        if (pList->hTip)
            ShowItemTip(hCtrl, reinterpret_cast<HWND>(lParam), pList->hTip);
    }
    void* pPrev;
    std::memcpy(&pPrev, &pEntry->pfnPrevProc, sizeof pPrev);
    // The saved value may be a handle rather than a plain address, so it must go through
    // CallWindowProc and not be called directly.
    return CallWindowProcW(reinterpret_cast<WNDPROC>(pPrev), hCtrl, uMsg, wParam, lParam);
}

}  // namespace

// Extra width in pixels for CmnComboCommand. The low word of the dialog base units is the average
// character width of the system font: at 8, combo 1286 gets 40 and a combo not listed gets 8.
int ComboDropMargin(int nCtrlId)
{
    switch (nCtrlId) {
    case 1053: case 1138: case 1286: case 1305: case 1314:
        return LOWORD(GetDialogBaseUnits()) + 32;
    case 1081: case 1144: case 1179:
        return 20;
    case 1132:
        return 40;
    case 1350: case 2180:
        return 0;
    default:
        return LOWORD(GetDialogBaseUnits());
    }
}

// Returns the widest item text in pixels, or 0 when there is no device context or nothing could be
// measured. As a side effect it sets the list's horizontal extent to that width plus 4.
int MeasureComboItems(HWND hCombo)
{
    HDC hdc = GetDC(hCombo);
    if (!hdc)
        return 0;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessageW(hCombo, WM_GETFONT, 0, 0));
    // A fresh device context carries the system font, so the combo's own font must be selected or
    // the widths would be wrong. A null font means the combo uses the system font.
    HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : nullptr;
    int widest = 0;
    const LRESULT n = SendMessageW(hCombo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT len = SendMessageW(hCombo, CB_GETLBTEXTLEN, WPARAM(i), 0);
        // A negative length is an error answer. 255 characters plus the terminator just fill the
        // buffer; longer texts are left out of the measurement.
        if (len < 0 || len >= 256)
            continue;
        WCHAR sz[256] = {};
        SendMessageW(hCombo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
        SIZE size{};
        if (GetTextExtentPoint32W(hdc, sz, lstrlenW(sz), &size) && size.cx > widest)
            widest = size.cx;
    }
    if (hOld)
        SelectObject(hdc, hOld);
    ReleaseDC(hCombo, hdc);
    if (widest > 0)
        SendMessageW(hCombo, CB_SETHORIZONTALEXTENT, WPARAM(widest + 4), 0);
    return widest;
}

void CmnComboDlgHook(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_INITDIALOG) {
        HWND hFirst = GetWindow(hDlg, GW_CHILD);
        for (HWND h = hFirst; h;) {
            // The low two bits hold the combo type. Extended UI also serves as a mark:
            // CmnComboCommand ignores a combo that does not have it.
            if (is_combo(h) && (GetWindowLongPtrW(h, GWL_STYLE) & 3))
                SendMessageW(h, CB_SETEXTENDEDUI, TRUE, 0);
            h = GetWindow(h, GW_HWNDNEXT);
            if (h == hFirst)
                break;
        }
        return;
    }
    if (uMsg != WM_COMMAND)
        return;
    const int nId = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
        TrackComboSelCursor(hDlg, nId);
        break;
    case CBN_DROPDOWN:
        g_ComboHook.hDroppedCombo = GetDlgItem(hDlg, nId);
        // No row has index -1, so the first tick over a row counts as a change.
        g_ComboHook.nLastHovered = -1;
        g_ComboHook.uHoverTimer = SetTimer(hDlg, UINT_PTR(nId), COMBO_HOVER_MS, ComboTipTimerProc);
        break;
    case CBN_CLOSEUP:
        // The combo is forgotten before the tip and timer go, so a tick already queued finds
        // nothing to watch and cannot bring the tip back.
        g_ComboHook.hDroppedCombo = nullptr;
        destroy_hover_tip();
        if (g_ComboHook.uHoverTimer)
            KillTimer(hDlg, g_ComboHook.uHoverTimer);
        g_ComboHook.uHoverTimer = 0;
        break;
    default:
        break;
    }
    // Commands of other controls are passed on too, because CmnComboCommand uses them to close a
    // list that is still open.
    CmnComboCommand(hDlg, wParam, lParam);
}

void CmnComboCommand(HWND hDlg, WPARAM wParam, LPARAM lParam)
{
    HWND hCtrl = reinterpret_cast<HWND>(lParam);
    const int nId = LOWORD(wParam);
    if (is_combo(hCtrl)) {
        if (!SendMessageW(hCtrl, CB_GETEXTENDEDUI, 0, 0))
            return;
        switch (HIWORD(wParam)) {
        case CBN_DROPDOWN: {
            // Taken at the moment of opening, before moving through the list changes the
            // selection; a cancel goes back to this row.
            g_ComboHook.nRememberedSel = LONG(SendMessageW(hCtrl, CB_GETCURSEL, 0, 0));
            g_ComboHook.wDroppedId = WORD(nId);
            const int measured = MeasureComboItems(hCtrl);
            // A text of 200 pixels with a margin of 8 asks for 231. The list is only ever widened,
            // and an unmeasured one (0) keeps its width.
            const int width = measured + ComboDropMargin(nId) + 23;
            if (measured > 0 && width > LONG(SendMessageW(hCtrl, CB_GETDROPPEDWIDTH, 0, 0)))
                SendMessageW(hCtrl, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
            break;
        }
        case CBN_SELENDCANCEL:
            if (g_ComboHook.nRememberedSel >= 0) {
                // Posted, not sent, so that the selection is set after the combo has finished
                // handling the cancel itself.
                PostMessageW(hCtrl, CB_SETCURSEL, WPARAM(g_ComboHook.nRememberedSel), 0);
                g_ComboHook.nRememberedSel = -1;
            }
            break;
        case CBN_SELENDOK:
            g_ComboHook.nRememberedSel = -1;
            break;
        case CBN_CLOSEUP:
            g_ComboHook.wDroppedId = 0;
            break;
        default:
            break;
        }
        return;
    }
    // Reached for a control that is not a combo. If it speaks up while a list is marked as dropped
    // and its selection is still undecided, the list is closed and the old selection restored.
    if (g_ComboHook.wDroppedId != 0 && nId != g_ComboHook.wDroppedId && g_ComboHook.nRememberedSel >= 0) {
        const int nDropped = g_ComboHook.wDroppedId;
        const LONG nSel = g_ComboHook.nRememberedSel;
        // Cleared before the messages below, because closing the list sends notifications that
        // come back into this function; they must not find the old state and restore a second
        // time.
        g_ComboHook.wDroppedId = 0;
        g_ComboHook.nRememberedSel = -1;
        HWND hCombo = GetDlgItem(hDlg, nDropped);
        if (GetWinVersionKind() == 0)
            SendMessageW(hCombo, CB_SETCURSEL, WPARAM(-1), 0);
        SendMessageW(hCombo, CB_SHOWDROPDOWN, FALSE, 0);
        SendMessageW(hCombo, CB_SETCURSEL, WPARAM(nSel), 0);
    }
}

// Runs every 100 ms while a list is open. It takes the combo's current selection as the hovered
// row, then hides the tip or places it beside that row.
void ComboTipTimerProc(HWND hDlg, UINT, UINT_PTR, DWORD)
{
    HWND hCombo = g_ComboHook.hDroppedCombo;
    if (!hCombo)
        return;
    const int nId = GetDlgCtrlID(hCombo);
    // The watched combo is shared by the whole process, so a tick for a dialog without a control
    // of that id is ignored.
    if (!GetDlgItem(hDlg, nId))
        return;
    const LONG nItem = LONG(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    bool changed = false;
    if (nItem != g_ComboHook.nLastHovered) {
        g_ComboHook.nLastHovered = nItem;
        changed = true;
    }
    WCHAR szText[TIP_CCH + 1] = {};
    if (nItem < 0 || !hover_text(hDlg, hCombo, nId, nItem, szText)) {
        destroy_hover_tip();
        return;
    }
    RECT rc{};
    // The drop-down list is a top-level window of its own, so it is searched by class. Without
    // one, rows are counted from the combo's lower edge.
    HWND hList = FindWindowW(kListClass, nullptr);
    LONG y;
    if (hList) {
        GetWindowRect(hList, &rc);
        y = rc.top;
    } else {
        GetWindowRect(hCombo, &rc);
        y = rc.bottom;
    }
    const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
    // Only rows from the first visible one count: with the list's top at 300, first visible row 3,
    // hovered row 5 and rows of 16 pixels, the tip goes to 332.
    y += items_height(hCombo, top, nItem);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = hDlg;
    ti.uId = 0;
    ti.lpszText = szText;
    // A new tip gets its text when the tool is added. An existing one is hidden and given the new
    // text only when the row changed, which avoids flicker; position and activation are renewed on
    // each tick.
    if (!g_ComboHook.hHoverTip) {
        HWND hTip = CreateWindowExW(0, kTipClass, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hDlg, nullptr, nullptr, nullptr);
        if (!hTip)
            return;
        g_ComboHook.hHoverTip = hTip;
        SendMessageW(hTip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    } else if (changed) {
        SendMessageW(g_ComboHook.hHoverTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(g_ComboHook.hHoverTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    SendMessageW(g_ComboHook.hHoverTip, TTM_TRACKPOSITION, 0, MAKELPARAM(rc.right, y));
    SendMessageW(g_ComboHook.hHoverTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

void TrackComboSelCursor(HWND hDlg, int nCtrlId)
{
    // Later systems move the pointer with the keyboard's selection themselves.
    if (GetWinVersionKind() != 0)
        return;
    HWND hCombo = GetDlgItem(hDlg, nCtrlId);
    if (!hCombo || !SendMessageW(hCombo, CB_GETDROPPEDSTATE, 0, 0))
        return;
    const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
    const LONG sel = LONG(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    if (top < 0 || sel < 0)
        return;
    POINT pt{};
    GetCursorPos(&pt);
    RECT rc{};
    LONG y;
    if (HWND hList = FindWindowW(kListClass, nullptr)) {
        GetWindowRect(hList, &rc);
        // The pointer is moved only when it is already over the list, so keyboard use does not
        // pull it in from elsewhere.
        if (pt.x < rc.left || pt.x >= rc.right || pt.y < rc.top || pt.y >= rc.bottom)
            return;
        y = rc.top;
    } else {
        GetWindowRect(hCombo, &rc);
        y = rc.bottom;
    }
    // A quarter of the row's height puts the pointer inside the row and not on its edge: first
    // visible row 2, selected row 4 and rows of 16 pixels give 32 + 4 = 36 below the start.
    y += items_height(hCombo, top, sel) + LONG(SendMessageW(hCombo, CB_GETITEMHEIGHT, WPARAM(sel), 0)) / 4;
    SetCursorPos(pt.x, y);
}

// Makes room for n controls plus one closing entry with id -1, which tells SubclassItemTipCtrl
// that the list is full. With n = 0 there is only that entry. The tip window handle is left
// untouched.
BOOL AllocItemTipList(ItemTipList* pList, HWND, int n)
{
    if (!pList || n < 0)
        return FALSE;
    pList->nCount = 0;
    auto* p = static_cast<ItemTipCtrl*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(ItemTipCtrl) * size_t(n + 1)));
    pList->pCtrls = p;
    if (!p)
        return FALSE;
    const LONG end = -1;
    std::memcpy(&p[n].nCtrlId, &end, sizeof end);
    return TRUE;
}

BOOL InitItemTipCtrls(PageContext ctx, HWND hPage, int n)
{
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    if (!pWork)
        return FALSE;
    // The old entries hold the window procedures to put back, so they are released before a new
    // array takes their place.
    if (pWork->itemTips.nCount)
        ReleaseItemTipCtrls(&pWork->itemTips, hPage);
    return AllocItemTipList(&pWork->itemTips, hPage, n);
}

BOOL AddItemTipCtrl(PageContext ctx, HWND hPage, int nCtrlId)
{
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    return pWork ? SubclassItemTipCtrl(&pWork->itemTips, hPage, nCtrlId, ITEMTIP_PAGE) : FALSE;
}

// Needs a list set up by AllocItemTipList. nCount is the next free slot and rises only on success,
// so a missing control uses up no slot. The variant must suit what the parent keeps in DWLP_USER,
// as list_of reads it.
BOOL SubclassItemTipCtrl(ItemTipList* pList, HWND hWnd, int nCtrlId, int nVariant)
{
    if (!pList || !pList->pCtrls)
        return FALSE;
    ItemTipCtrl* pEntry = pList->pCtrls + pList->nCount;
    LONG id;
    std::memcpy(&id, &pEntry->nCtrlId, sizeof id);
    if (id == -1)
        return FALSE;
    HWND hCtrl = GetDlgItem(hWnd, nCtrlId);
    if (!hCtrl)
        return FALSE;
    const LONG newId = nCtrlId;
    std::memcpy(&pEntry->nCtrlId, &newId, sizeof newId);
    auto pfn = nVariant == ITEMTIP_DIALOG ? ItemTipDlgWndProc : ItemTipPageWndProc;
    void* pPrev = reinterpret_cast<void*>(
        SetWindowLongPtrW(hCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfn)));
    std::memcpy(&pEntry->pfnPrevProc, &pPrev, sizeof pPrev);
    ++pList->nCount;
    return TRUE;
}

// Undoes the subclassing, the tip window and the array together. hWnd must be the same parent the
// controls were added with, since they are found again by id.
void ReleaseItemTipCtrls(ItemTipList* pList, HWND hWnd)
{
    if (!pList)
        return;
    const DWORD n = pList->nCount;
    pList->nCount = 0;
    if (pList->hTip) {
        DestroyWindow(pList->hTip);
        pList->hTip = nullptr;
    }
    if (!pList->pCtrls)
        return;
    for (DWORD i = 0; i < n; ++i) {
        LONG id;
        void* pPrev;
        std::memcpy(&id, &pList->pCtrls[i].nCtrlId, sizeof id);
        std::memcpy(&pPrev, &pList->pCtrls[i].pfnPrevProc, sizeof pPrev);
        HWND hCtrl = GetDlgItem(hWnd, id);
        // Must come before the array is freed, as the previous procedures are stored nowhere else.
        // A control that no longer exists is skipped.
        if (hCtrl && pPrev)
            SetWindowLongPtrW(hCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pPrev));
    }
    HeapFree(GetProcessHeap(), 0, pList->pCtrls);
    pList->pCtrls = nullptr;
}

// Only forgets the entries: nothing is freed, no window procedure is put back and the tip handle
// stays. It does not replace ReleaseItemTipCtrls.
void ResetItemTipList(PageContext ctx)
{
    if (SheetWorkArea* pWork = GetSheetWorkArea(ctx)) {
        pWork->itemTips.nCount = 0;
        pWork->itemTips.pCtrls = nullptr;
    }
}

void DestroyItemTipWnd(PageContext ctx)
{
    SheetWorkArea* pWork = GetSheetWorkArea(ctx);
    if (pWork && pWork->itemTips.hTip) {
        DestroyWindow(pWork->itemTips.hTip);
        // With the handle cleared, item_tip_proc creates a new tip when a list is next drawn.
        pWork->itemTips.hTip = nullptr;
    }
}

// Compares windows, not ids: each stored id is looked up under hWnd and the result matched with
// hCtrl. It runs for every message of a subclassed combo, so the list should stay short.
ItemTipCtrl* FindItemTipCtrl(ItemTipList* pList, HWND hWnd, HWND hCtrl)
{
    if (!pList || !pList->pCtrls)
        return nullptr;
    for (DWORD i = 0; i < pList->nCount; ++i) {
        LONG id;
        std::memcpy(&id, &pList->pCtrls[i].nCtrlId, sizeof id);
        if (GetDlgItem(hWnd, id) == hCtrl)
            return &pList->pCtrls[i];
    }
    return nullptr;
}

LRESULT ItemTipPageWndProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return item_tip_proc(hCtrl, uMsg, wParam, lParam, true);
}

LRESULT ItemTipDlgWndProc(HWND hCtrl, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return item_tip_proc(hCtrl, uMsg, wParam, lParam, false);
}

// Called while the list is being drawn. It hides the tip first and shows it again only when the
// selected row is visible and has a text worth showing.
void ShowItemTip(HWND hCombo, HWND hList, HWND hTip)
{
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = hCombo;
    ti.uId = reinterpret_cast<UINT_PTR>(hCombo);
    const LONG itemH = LONG(SendMessageW(hCombo, CB_GETITEMHEIGHT, 0, 0));
    const LONG top = LONG(SendMessageW(hCombo, CB_GETTOPINDEX, 0, 0));
    const LONG sel = LONG(SendMessageW(hCombo, CB_GETCURSEL, 0, 0));
    const int nId = GetDlgCtrlID(hCombo);
    RECT rcCombo{}, rcList{};
    GetWindowRect(hCombo, &rcCombo);
    if (hList)
        GetWindowRect(hList, &rcList);
    const LONG x = nId == 2180 ? rcCombo.left + 18 : rcCombo.right;
    auto deactivate = [&] { SendMessageW(hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti)); };
    // An open list reaches below or above the combo; one that does neither is taken as closed.
    if (!hList || !(rcList.bottom > rcCombo.bottom || rcList.top < rcCombo.top)) {
        deactivate();
        return;
    }
    // Uses the height of row 0 for all rows. With the list's top at 300, rows of 16 pixels, first
    // visible row 5 and selected row 7, y is 332; a row scrolled out of view fails the range test
    // below.
    const LONG y = rcList.top + itemH * (sel - top);
    if (y < 0 || y < rcList.top || y > rcList.bottom - itemH) {
        deactivate();
        return;
    }
    deactivate();
    WCHAR sz[TIP_CCH + 1] = {};
    bool have = false;
    if (nId == 3339) {
        PageContext ctx = GetPageContext(GetParent(hCombo));
        have = sel > 0 && GetBasicsProfileItemTip(GetParent(hCombo), nId, sel, sz, ctx);
    } else if (nId == 3014) {
        have = GetEntryPaperItemTip(GetParent(hCombo), nId, sel, sz, TIP_CCH);
    } else if (sel >= 0) {
        const LRESULT len = SendMessageW(hCombo, CB_GETLBTEXTLEN, WPARAM(sel), 0);
        if (len >= 0 && len < TIP_CCH) {
            SendMessageW(hCombo, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(sz));
            // The plain item text is shown only when the list is too narrow for it, since
            // otherwise the tip would repeat what can be read already.
            have = !IsItemTextFitting(hCombo, hList, sz);
        }
    }
    if (!have || !sz[0])
        return;
    ti.lpszText = sz;
    // Position and text are set while the tip is hidden, so it does not appear at the old place or
    // with the old text.
    SendMessageW(hTip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
    SendMessageW(hTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    // Raises the tip above the list without activating it; taking the activation would make the
    // combo close its list.
    SetWindowPos(hTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

