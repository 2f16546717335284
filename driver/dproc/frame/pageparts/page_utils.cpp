// The shared page utilities.
#include "dproc/frame/pageparts/page_utils.h"

#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/stores/mytab/mytab_tables.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/frame/pageparts/preset_restore.h"

namespace {

// A context given by the caller wins; the window is asked only when there is none.
SheetWorkArea* work_of(HWND hWnd, PageContext ctx)
{
    if (!ctx && hWnd)
        ctx = GetPageContext(hWnd);
    return ctx ? GetSheetWorkArea(ctx) : nullptr;
}

bool has_mytab_page(PageContext ctx)
{
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w && w->bShowMyTab;
}

// PSM_CHANGED straight to the page's sheet, whatever window the page code runs for.
void page_changed(HWND hPage)
{
    SendMessageW(GetParent(hPage), PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
}

// Runs the step for one REFRESH_ bit. A nonzero result is taken as a change by
// RefreshPageOnActivate; steps that need the working block report 0 without it.
LONG run_normaliser(DWORD bit, PageContext ctx, OEMDEV* pDoc)
{
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    switch (bit) {
    case REFRESH_NUP: return ResetUnsupportedNup(ctx);
    case REFRESH_DUPLEX: return ResetUnsupportedDuplex(ctx);
    case REFRESH_BINDING: return AdjustPageBindingPosition(ctx);
    case REFRESH_PAGE_LAYOUT: return pDoc ? dmode::AdjustPageLayout(pDoc) : 0;
    case REFRESH_BOOKLET: return pDoc ? dmode::AdjustBookletOrder(pDoc) : 0;
    case REFRESH_LAYOUT_MODE: return pDoc ? dmode::AdjustLayoutMode(cat, pDoc) : 0;
    case REFRESH_STAPLE: return pDoc ? dmode::AdjustStapleMode(cat, pDoc) : 0;
    case REFRESH_PUNCH: return pDoc ? dmode::AdjustPunchSetting(cat, pDoc) : 0;
    default: return 0;
    }
}

int text_width(HDC hdc, const WCHAR* psz, int cch)
{
    SIZE sz{};
    GetTextExtentPoint32W(hdc, psz, cch, &sz);
    return sz.cx;
}

bool holds_amp(const WCHAR* psz, int cch)
{
    for (int i = 0; i < cch; ++i)
        if (psz[i] == u'&')
            return true;
    return false;
}

// The length of a trailing "(&c)" or "(&c)..." group, 0 when there is none.
int mnemonic_group(const WCHAR* psz, int cch)
{
    auto group_at = [&](int at) { return at >= 0 && psz[at] == u'(' && psz[at + 1] == u'&' && psz[at + 3] == u')'; };
    // "Paper(&P)" has 9 characters and a group at 5, giving 4; "Paper(&P)..." has 12 and the same
    // group start, giving 7. The length tests keep the reads inside the text.
    if (cch >= 4 && group_at(cch - 4))
        return 4;
    if (cch >= 7 && psz[cch - 1] == u'.' && psz[cch - 2] == u'.' && psz[cch - 3] == u'.' && group_at(cch - 7))
        return 7;
    return 0;
}

void fit_one(HWND hCtrl, int nCtrlId)
{
    RECT rc{};
    GetWindowRect(hCtrl, &rc);
    // A square of the control's height is left out of the usable width: 120 by 20 leaves 100.
    // Control 3051 gives up only 3.
    const int avail = (rc.right - rc.left) - (nCtrlId == 3051 ? 3 : rc.bottom - rc.top);
    WCHAR text[64] = {};
    const int len = GetWindowTextW(hCtrl, text, 64);
    if (len <= 0)
        return;

    WCHAR suffix[8] = u"...";
    const int group = mnemonic_group(text, len);
    if (group) {
        // The letter inside the group is the fallback; the first ampersand in the text decides,
        // even if it stands before the group.
        WCHAR mnemonic = text[len - group + 2];
        for (int i = 0; i + 1 < len; ++i)
            if (text[i] == u'&') {
                mnemonic = text[i + 1];
                break;
            }
        const WCHAR withGroup[8] = {u'.', u'.', u'.', u'(', u'&', mnemonic, u')', 0};
        std::memcpy(suffix, withGroup, sizeof suffix);
    }
    const int cchSuffix = group ? 7 : 3;

    HDC hdc = GetDC(hCtrl);
    if (!hdc)
        return;
    HGDIOBJ hOld = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(hCtrl, WM_GETFONT, 0, 0)));
    // The measured width includes the ampersand, which is not drawn as a character, so its width
    // is taken off until a cut removes it.
    int amp = holds_amp(text, len) ? text_width(hdc, u"&", 1) : 0;

    // Room for the text of up to 63 characters plus a suffix of 7 and the terminator.
    WCHAR cur[64 + 8] = {};
    std::memcpy(cur, text, sizeof(WCHAR) * len);
    int cchCur = len;
    int n = len - group;
    bool dropped = false;
    // Each pass rebuilds the string from the untouched text with one character less.
    // "Settings(&S)" has n = 8 before its group, so the first cut gives "Setting...(&S)". A text
    // that fits is never written back, and at n = 0 only the suffix is left.
    while (text_width(hdc, cur, cchCur) - amp > avail && n > 0) {
        --n;
        // Never leave an ampersand that would underline the dots.
        if (n > 0 && text[n - 1] == u'&')
            --n;
        std::memcpy(cur, text, sizeof(WCHAR) * n);
        std::memcpy(cur + n, suffix, sizeof(WCHAR) * cchSuffix);
        cchCur = n + cchSuffix;
        cur[cchCur] = 0;
        if (!holds_amp(cur, cchCur))
            amp = 0;
        dropped = true;
    }
    // The control's font is deselected before the DC goes back; the font itself belongs to the
    // control and is not deleted.
    SelectObject(hdc, hOld);
    ReleaseDC(hCtrl, hdc);
    if (dropped)
        SetWindowTextW(hCtrl, cur);
}

}  // namespace

MyTabContext* GetMyTabContext(HWND hWnd, PageContext ctx)
{
    SheetWorkArea* w = work_of(hWnd, ctx);
    return w ? static_cast<MyTabContext*>(w->pMyTabContext) : nullptr;
}

BOOL IsMyTabActive(PageContext ctx)
{
    const MyTabContext* p = ctx ? GetMyTabContext(nullptr, ctx) : nullptr;
    return p && p->dwMarker != 0 ? TRUE : FALSE;
}

BOOL IsMyTabEnabled(HWND hPage)
{
    // Reads the context straight from the window, so a page that has not stored one yet counts as
    // not enabled.
    auto ctx = reinterpret_cast<PageContext>(GetWindowLongPtrW(hPage, DWLP_USER));
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w && w->bShowMyTab ? TRUE : FALSE;
}

void NotifyPageChanged(HWND hWnd, PageContext ctx)
{
    const MyTabContext* p = GetMyTabContext(hWnd, ctx);
    // PSM_CHANGED must name a page of the sheet. Here that is the window's parent, not the window
    // itself.
    if (p && p->dwMarker == MYTAB_MARKER) {
        // The window is the My Tab child: the sheet frame is told, naming the My Tab page.
        SendMessageW(GetAncestor(hWnd, GA_ROOT), PSM_CHANGED, reinterpret_cast<WPARAM>(GetParent(hWnd)), 0);
        return;
    }
    SendMessageW(GetParent(hWnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hWnd), 0);
}

void SetPageMsgResult(HWND hWnd, PageContext ctx)
{
    // The sheet reads the result from the page it sent the message to, which is the parent while
    // My Tab is active.
    SetWindowLongPtrW(IsMyTabActive(ctx) ? GetParent(hWnd) : hWnd, DWLP_MSGRESULT, 1);
}

// Brings a page up to date when it is shown: checks the constraints, runs the normalisers chosen
// by dwMask, optionally checks again, and then sets the staple and punch positions. It returns 1
// in each case, also when My Tab is busy and nothing is done.
LONG RefreshPageOnActivate(HWND hPage, PageContext ctx, LONG nHintPageId, BOOL bHintsFirst, BOOL bRecheck,
                           DWORD dwMask)
{
    // While My Tab refreshes every page at once, the pages leave it that work.
    if (const MyTabContext* p = GetMyTabContext(hPage, ctx))
        if (p->dwFlags & (MYTAB_FLAG_BUSY | MYTAB_FLAG_ACTIVATING))
            return 1;
    ClearStaplePunchMarks(pUiDeviceModel);
    CreateStopIconToolWnds(hPage);
    HWND hTip = CreateToolTipWnd(hPage);
    DoConstraintsEx(FALSE, hPage, hTip, 0, -1, nullptr, 0);
    if (bHintsFirst)
        UpdateHintArea(hPage, ctx, nHintPageId, TRUE);

    OEMDEV* pDoc = ctx ? GetSheetDocDMode(ctx) : nullptr;
    // Walks the bits from low to high, so the REFRESH_ values fix the order of the steps and must
    // stay single bits between these two ends. A step with a value above REFRESH_PUNCH would not
    // run.
    for (DWORD bit = REFRESH_NUP; bit <= REFRESH_PUNCH; bit <<= 1) {
        if (!(dwMask & bit) || !run_normaliser(bit, ctx, pDoc))
            continue;
        // Reached only when a step changed something, so merely showing a page does not mark the
        // sheet as changed.
        page_changed(hPage);
        // A moved staple or punch position keeps a preset that does not restore the paper.
        if (!(bit & (REFRESH_STAPLE | REFRESH_PUNCH)) || SelectedPresetRestoresPaper(ctx))
            ClearEasySetSelection(hPage, pDoc);
    }
    // The normalisers may have altered the block since the first check, so its results can be out
    // of date.
    if (bRecheck)
        DoConstraintsEx(FALSE, hPage, hTip, 0, -1, nullptr, 0);
    SetStaplePunchPosAvail(hPage, ctx, 0);
    if (bRecheck)
        UpdateHintArea(hPage, ctx, nHintPageId, TRUE);
    return 1;
}

void StoreMyTabGroupRects(HWND hPage, PageContext ctx, LONG nTemplateId)
{
    if (!has_mytab_page(ctx) || IsMyTabActive(ctx))
        return;
    const int slot = FindMyTabPageSlot(nTemplateId);
    const LONG* pIds = FindMyTabPageGroups(nTemplateId);
    if (slot < 0 || !pIds)
        return;
    size_t n = 0;
    // In the group list -2 ends the list and -1 is an entry to pass over. This count and the fill
    // loop below must apply the same tests, or the rows would overrun the array.
    for (const LONG* p = pIds; *p != -2; ++p)
        if (*p != -1 && IsMyTabItemAvailable(ctx, *p))
            ++n;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // A page initialised again must not lose the array it made before.
    if (w->apMyTabCtrlRects[slot])
        HeapFree(GetProcessHeap(), 0, w->apMyTabCtrlRects[slot]);
    // The extra zeroed row ends the array: a list of two available ids, a -1 and the -2 gives n =
    // 2 and three rows.
    auto* pRows = static_cast<MyTabCtrlRect*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (n + 1) * sizeof(MyTabCtrlRect)));
    // Stored before the null test, so a failed allocation also clears the pointer just freed.
    w->apMyTabCtrlRects[slot] = pRows;
    if (!pRows)
        return;
    size_t i = 0;
    for (const LONG* p = pIds; *p != -2; ++p) {
        if (*p == -1 || !IsMyTabItemAvailable(ctx, *p))
            continue;
        pRows[i].nCtrlId = *p;
        // An id without a control on the page keeps its row, with an empty rectangle.
        if (HWND h = GetDlgItem(hPage, *p)) {
            GetWindowRect(h, &pRows[i].rc);
            // Treats the rectangle as two points and turns screen coordinates into the page's
            // client coordinates.
            MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&pRows[i].rc), 2);
        }
        ++i;
    }
}

void FreeMyTabGroupRects(HWND, PageContext ctx, LONG nTemplateId)
{
    if (!has_mytab_page(ctx) || IsMyTabActive(ctx))
        return;
    const int slot = FindMyTabPageSlot(nTemplateId);
    if (slot < 0)
        return;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w->apMyTabCtrlRects[slot])
        HeapFree(GetProcessHeap(), 0, w->apMyTabCtrlRects[slot]);
    // Cleared so that a second call or a later lookup does not meet the freed array.
    w->apMyTabCtrlRects[slot] = nullptr;
}

const MyTabCtrlRect* GetMyTabGroupRects(PageContext ctx, LONG nTemplateId)
{
    const int slot = FindMyTabPageSlot(nTemplateId);
    const SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    // The array stays owned by the sheet's work area; the pointer is good only until the slot is
    // stored again or freed.
    return w && slot >= 0 ? static_cast<const MyTabCtrlRect*>(w->apMyTabCtrlRects[slot]) : nullptr;
}

void InitPagePaperItemTips(HWND hWnd, PageContext ctx)
{
    static const int kCandidates[] = {1138, 3339, 3014, 1286, 1053, 1179, 1144, 1305, 1314, 3809, 3811};
    int n = 0;
    // InitItemTipCtrls takes the number of controls before any is added, so the candidates are
    // counted first with the same test as the adding loop.
    for (int id : kCandidates)
        n += GetDlgItem(hWnd, id) ? 1 : 0;
    if (n == 0)
        return;
    InitItemTipCtrls(ctx, hWnd, n);
    for (int id : kCandidates)
        if (GetDlgItem(hWnd, id))
            AddItemTipCtrl(ctx, hWnd, id);
}

void FitCtrlTexts(HWND hDlg, const int* pCtrlIds)
{
    // A null list is accepted, and ids missing from the dialog are passed over.
    for (const int* p = pCtrlIds; p && *p; ++p)
        if (HWND h = GetDlgItem(hDlg, *p))
            fit_one(h, *p);
}
