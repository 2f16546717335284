// The Default Paper Setting frame: the device report, the tab control with its two modeless pages,
// and the document's weight unit.
#include "dproc/dialogs/paper/default_paper_dlg.h"

#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_list_view.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/module/framework_state.h"

namespace mediadlg {
namespace {

// Zero-terminated, because enable_state walks it until it meets a 0; an id placed after the 0
// would never be disabled. The same list goes into kDesc.
const int kLockIds[] = {1845, 3253, 3153, 0};
// Pairs of control id and help context, ended by a single 0, so entries must be added two at a
// time. The tab control carries -1 in place of a context.
const DWORD kHelpIds[] = {1845, 1510, 1844, 1510, 3253, 1650, 3252, 1650, 3254, 1650, 3153, DWORD(-1), 0};
const DlgCommonDesc kDesc = {DLG_DEFAULT_PAPER_FRAME_1, TRUE, g_DispDefaultMediaType, kLockIds, kHelpIds, 9820, 0,
                             nullptr, 0};

// Column count returned by the latest FillMediaTypeListView. WM_DRAWITEM needs it for each row, so
// every refill has to store the new count here.
int g_nDevColumns;

bool type1() { return pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType == 1; }
bool has_units() { return pUiDeviceModel && pUiDeviceModel->bMediaType_WeightUnit; }

// Tab 0 (the trays one by one) binds the media to the tray of the current row, tab 1 to the Auto tray.
void set_bind_mode_from_tab(int tab) { paperdlg::g_PaperDlgState.nMode = tab == 0 ? paperdlg::PDM_TRAY : paperdlg::PDM_AUTO_TRAY; }

// Handed to CreateTabPages so that the bind mode fits the starting tab; on_notify sets it only for
// later tab changes.
void before_first_show(HWND, int nStart) { set_bind_mode_from_tab(nStart); }

// Gives the page of the selected tab. The result may be null, and the callers test it before
// sending or hiding anything.
HWND current_page(HWND hDlg)
{
    HWND hTab = GetDlgItem(hDlg, IDC_DEFAULT_PAPER_TAB);
    return GetTabPageWindow(hTab, int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0)));
}

// Only disables and hides, never the reverse, so it can run again after each change without
// undoing an earlier state.
void enable_state(HWND hDlg, PageContext ctx)
{
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hDlg, *p), FALSE);
    if (!has_units())
        for (int id : {3252, 3253, 3254}) ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
}

// Without the device report the dialog closes up the space it took. The unit controls between the
// report and the tabs move with the tabs; where the model shows them, they take the report's place
// and the tabs stay below them, so that the unit is still seen and changed.
void drop_device_list(HWND hDlg)
{
    static const int kHide[] = {1845, 1844, 0};
    static const int kMove[] = {3252, 3253, 3254, IDC_DEFAULT_PAPER_TAB, IDC_DEFAULT_PAPER_PLACE, 1, 2, 9, 0};
    // The unit controls count only when the model has units and this template really contains the
    // combo. With them the space closes up to IDC_MEDIA_UNIT, otherwise up to the tab control.
    const bool units = has_units() && GetDlgItem(hDlg, IDC_MEDIA_UNIT);
    CloseUpDeviceReport(hDlg, 1845, units ? IDC_MEDIA_UNIT : IDC_DEFAULT_PAPER_TAB, kHide, kMove);
}

void on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    DevOption* pDev = GetSheetDevOption(ctx);
    // Tray settings reported by the device replace the stored ones only when the report was
    // acquired. The copy takes the size of TraySetting, so abTrays must be at least that large.
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev)
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    InitMediaTypeListView(hDlg);
    g_nDevColumns = FillMediaTypeListView(hDlg, ctx, pDoc ? pDoc->nWeightUnitDoc : 0);
    if (pUiDeviceModel && !pUiDeviceModel->bDlg_MediaType_DevStatus) drop_device_list(hDlg);
    paperdlg::g_PaperDlgState.nSavedTray = pDoc ? SHORT(pDoc->nDefaultSource) : 0;

    // The frame type picks the page templates, while both types share the same two page
    // procedures.
    const bool t1 = type1();
    TabPageEntry pages[2] = {
        {"MediaTypeTab", t1 ? DLG_MEDIA_TAB_1 : DLG_MEDIA_TAB_2, MediaTypeTabDlgProc, nullptr},
        {"MediaTypeAutoTab", t1 ? DLG_MEDIA_AUTO_TAB_1 : DLG_MEDIA_AUTO_TAB_2, MediaTypeAutoTabDlgProc, nullptr},
    };
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Any stored value other than 0 opens the second tab, so a 2 also gives 1; without a work area
    // the first tab opens.
    const int start = w && w->nDefaultPaperTab != 0 ? 1 : 0;
    CreateTabPages(hDlg, ctx, IDC_DEFAULT_PAPER_TAB, IDC_DEFAULT_PAPER_PLACE, pages, 2, g_DispDefaultMediaType, start,
                   before_first_show);

    // The combo is filled before its value is selected, since there is no item to select until
    // then. The label uses the same unit value.
    if (has_units() && GetDlgItem(hDlg, IDC_MEDIA_UNIT) && pDoc) {
        FillMediaCombo(hDlg, kUnitCombo);
        SelectMediaComboValue(hDlg, kUnitCombo, pDoc->nWeightUnitDoc);
        SetWeightUnitLabel(hDlg, pDoc->nWeightUnitDoc, pUiDeviceModel->pWeightUnitDoc);
    }
    enable_state(hDlg, ctx);
    // This focus lasts because WM_INITDIALOG answers FALSE; with TRUE the dialog manager would set
    // the focus to its own default control.
    SetFocus(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
}

// Writes the new unit into the document first, lets the constraint check judge it there, and rolls
// back when the check refuses. The frame, the current page and the device report are then brought
// up to date from whatever value remained.
void on_unit_change(HWND hDlg)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) return;
    const BYTE old = pDoc->nWeightUnitDoc;
    LONG v = 0;
    if (GetChosenMediaValue(hDlg, kUnitCombo, &v)) pDoc->nWeightUnitDoc = BYTE(v);
    // A refusal must restore both the document and the combo, or the two would show different
    // units. The comparison with the old value further down then finds no change, so the owner is
    // not notified.
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, IDC_MEDIA_UNIT, -1, nullptr, 0))) {
        pDoc->nWeightUnitDoc = old;
        SelectMediaComboValue(hDlg, kUnitCombo, old);
    }
    UpdateHintArea(hDlg, ctx, DLG_DEFAULT_PAPER_FRAME_1, TRUE);
    // The page under the dialog shows weights in this unit: it is told now, not at OK.
    if (pDoc->nWeightUnitDoc != old) {
        if (HWND hOwner = GetParent(hDlg)) NotifyPageChanged(hOwner, ctx);
        ClearEasySetSelection(hDlg, pDoc);
    }
    SetWeightUnitLabel(hDlg, pDoc->nWeightUnitDoc, pUiDeviceModel ? pUiDeviceModel->pWeightUnitDoc : nullptr);
    if (HWND hPage = current_page(hDlg)) SendMessageW(hPage, WM_MEDIATAB_UNITCHANGED, 0, 0);
    // The report is refilled in the unit that now holds, and its column count is stored again for
    // drawing.
    g_nDevColumns = FillMediaTypeListView(hDlg, ctx, pDoc->nWeightUnitDoc);
    enable_state(hDlg, ctx);
}

void on_notify(HWND hDlg, const NMHDR* nm)
{
    if (nm->idFrom != IDC_DEFAULT_PAPER_TAB) return;
    if (nm->code == TCN_SELCHANGING) {
        // The change is never refused: the page only goes out of sight.
        if (HWND hPage = current_page(hDlg)) {
            ShowWindow(hPage, SW_HIDE);
            EnableWindow(hPage, FALSE);
        }
        // A 0 here lets the tab change go ahead. The dialog manager reads this value only because
        // the procedure returns TRUE for the notification.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
    } else if (nm->code == TCN_SELCHANGE) {
        // The bind mode is switched before OnTabSelChange, so that it already fits the new tab
        // while the change is handled.
        set_bind_mode_from_tab(int(SendMessageW(nm->hwndFrom, TCM_GETCURSEL, 0, 0)));
        OnTabSelChange(hDlg, nm);
    }
}

}  // namespace
}  // namespace mediadlg

using namespace mediadlg;

// The common chain sees each message first and may answer it alone; only what it leaves reaches
// the switch.
INT_PTR DefaultPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hDlg, lParam);
        return FALSE;
    case WM_MEASUREITEM:
        return MeasureMediaCombo(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        // The device list is drawn with the stored column count; every other owner-drawn control
        // is passed on as a media combo.
        if (d->CtlID == IDC_MEDIA_DEVICE_LIST) {
            DrawMediaTypeListItem(hDlg, d, g_nDevColumns);
            return TRUE;
        }
        return DrawMediaCombo(d);
    }
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (!nm || nm->idFrom != IDC_DEFAULT_PAPER_TAB) return FALSE;
        on_notify(hDlg, nm);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // OK has nothing to write for the unit, which on_unit_change already stored in the
        // document when it was picked. Cancel goes through CancelDlgCommon instead of ending the
        // dialog directly.
        if (id == IDOK) EndDialog(hDlg, IDOK);
        else if (id == IDCANCEL) CancelDlgCommon(hDlg, GetPageContext(hDlg));
        else if (id == mediadlg::IDC_MEDIA_UNIT && HIWORD(wParam) == CBN_SELENDOK) on_unit_change(hDlg);
        return TRUE;
    }
    case WM_DESTROY:
        // WM_DESTROY reaches the dialog before its child windows are destroyed, so the list can
        // still be reached here.
        ReleaseListImages(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
        return FALSE;
    default:
        return FALSE;
    }
}

// Without a device model the second frame is used, the same outcome as type1() being false.
int DefaultPaperTemplateId()
{
    return pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType == 1 ? DLG_DEFAULT_PAPER_FRAME_1
                                                                         : DLG_DEFAULT_PAPER_FRAME_2;
}

// Runs the dialog modally and puts nDefaultSource back afterwards whatever the result, OK
// included. A null ctx is tolerated here: the document and work area steps are then skipped.
INT_PTR OpenDefaultPaperSettingDlgWith(HWND hOwner, PageContext ctx, DLGPROC pfnProc)
{
    const int nTemplate = DefaultPaperTemplateId();
    SheetWorkArea* pWork = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* pDev = ctx ? GetSheetDocDMode(ctx) : nullptr;
    SHORT nSource = 0;
    if (pDev)
        std::memcpy(&nSource, reinterpret_cast<BYTE*>(pDev) + offsetof(OEMDEV, nDefaultSource), sizeof nSource);
    // The flag is set only while the modal call runs, so it must be cleared on the way out before
    // this function returns.
    if (pWork)
        pWork->bDefaultPaperDlg = 1;
    const INT_PTR nResult = MyDialogBox(g_Framework.hDlgRes, hOwner, nTemplate, pfnProc, reinterpret_cast<LPARAM>(ctx));
    if (pWork)
        pWork->bDefaultPaperDlg = 0;
    if (pDev)
        std::memcpy(reinterpret_cast<BYTE*>(pDev) + offsetof(OEMDEV, nDefaultSource), &nSource, sizeof nSource);
    return nResult;
}

INT_PTR OpenDefaultPaperSettingDlg(HWND hOwner, PageContext ctx)
{
    return OpenDefaultPaperSettingDlgWith(hOwner, ctx, DefaultPaperSettingDlgProc);
}

// Differs from OpenDefaultPaperSettingDlgWith only in the order of its arguments.
INT_PTR OpenDefaultPaperOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    return OpenDefaultPaperSettingDlgWith(hOwner, ctx, pfnProc);
}
