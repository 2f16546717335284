// The Paper Setting dialog: the paper type, weight, colour and punching of each input tray, the
// printer's report beside them, and the copy of that report into the settings.
#include <cstring>

#include "plat/gdi.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/dialogs/paper/media_list_view.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/dialogs/paper/tray_list.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/windows/window_help.h"
#include "plat/text.h"

namespace mediadlg {

// One copy serves the whole module and outlives the dialog, so on_init clears it before any list
// is filled. The handlers hand it to the tray list helpers, and refresh_controls and the drawing
// code read it.
TrayRowGuard g_TrayRowGuard;

namespace {

// The closing 0 ends the loop in refresh_controls; an id added after it would never be disabled.
const int kLockIds[] = {1846, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 1899, 1845, 0};
// Pairs of control id and help id, closed by a single 0, so an entry has to be added or removed as
// a pair.
const DWORD kHelpIds[] = {1845, 1510, 1844, 1510, 1846, 1520, 1848, 1520, 1005, 1530, 1003, 1530, 1084, 1570,
                          1086, 1570, 1089, 1535, 1091, 1535, 1097, 1540, 1094, 1540, 1899, 1550, 1069, DWORD(-1),
                          1032, 9510, 0};
const DlgCommonDesc kDesc = {DLG_PAPER_SETTING, TRUE, g_DispMediaType, kLockIds, kHelpIds, 1500, 0, nullptr, 0};

// The two document fields the dialog borrows while it is open. on_init saves them before it points
// nDefaultSource at the start row, and on_destroy puts them back.
struct Kept {
    SHORT nDefaultSource, nMediaType;
};
Kept g_kept;

const TrayListKind kKind = {FALSE};

HWND tray_list(HWND hDlg) { return GetDlgItem(hDlg, IDC_MEDIA_TRAY_LIST); }

// A media combo and its label show only if the model has that column, and can be used only while
// the guard's lock is off.
void refresh_controls(HWND hDlg, PageContext ctx)
{
    for (const MediaCombo& c : kMediaCombos) {
        const BOOL shown = IsMediaTypeColumnShown(c.columnKey);
        for (int id : {c.nLabel, c.nCombo}) {
            HWND h = GetDlgItem(hDlg, id);
            ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
            EnableWindow(h, shown && !g_TrayRowGuard.bLock);
        }
    }
    // This has to come after the loop above: it only disables, so run first it would be undone for
    // any media combo that is also in kLockIds.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hDlg, *p), FALSE);
}

// Shows the selected tray's stored paper in the combos. Rows 0 to 16 are the 17 trays on_copy
// walks as well; with no document or no such row the combos are blanked by selecting -1, so they
// don't show another tray's values.
void show_row_options(HWND hDlg, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = SelectedTrayRow(hDlg);
    if (!pDoc || row < 0 || row > 16) {
        for (const MediaCombo& c : kMediaCombos) SendMessageW(GetDlgItem(hDlg, c.nCombo), CB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    SelectMediaCombos(hDlg, pDoc->PTInfoEach[row]);
}

// Without the device list the dialog closes up the space the list took.
void drop_device_list(HWND hDlg)
{
    static const int kHide[] = {1845, 1844, 1899, 0};
    // The last three ids, 1, 2 and 9, are the standard OK, Cancel and Help buttons, which move up
    // with the rest.
    static const int kMove[] = {1846, 1848, 1005, 1003, 1089, 1091, 1084, 1086, 1097, 1094, 1, 2, 9, 0};
    CloseUpDeviceReport(hDlg, 1845, 1846, kHide, kMove);
}

void on_init(HWND hDlg, LPARAM lParam)
{
    SubclassFullRowRepaint(tray_list(hDlg));
    SubclassFullRowRepaint(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    g_TrayRowGuard = {};
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_TRAY;
    FillMediaCombos(hDlg);
    InitTrayList(hDlg, ctx, kKind);
    if (pDoc) {
        g_TrayRowGuard.nCurrentRow = ChooseStartTrayRow(pDoc->nDefaultSource);
        // Both values are saved before nDefaultSource is overwritten below. While the dialog is
        // open that field names the tray of the current row, not the user's default source.
        g_kept = {pDoc->nDefaultSource, pDoc->nMediaType};
        paperdlg::g_PaperDlgState.nSavedTray = pDoc->nDefaultSource;
        paperdlg::g_PaperDlgState.nMediaType = pDoc->nMediaType;
        pDoc->nDefaultSource = TrayCodeOfRow(g_TrayRowGuard.nCurrentRow);
    }
    // Runs after the document names the start row's tray, so the constraints are worked out for
    // that tray.
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_PAPER_SETTING, TRUE);
    // With no tray option the list has no row to select, and show_row_options then blanks the
    // combos.
    if (NthTrayOption(0)) SelectTrayRow(hDlg, g_TrayRowGuard.nCurrentRow);
    DevOption* pDev = GetSheetDevOption(ctx);
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev) {
        // The copy below takes its length from TraySetting, so a size difference would read past
        // abTrays or leave trays out. on_copy later takes its values from this array.
        static_assert(sizeof b->abTrays == sizeof pDev->TraySetting);
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    }
    InitMediaTypeListView(hDlg);
    // The column count is kept because WM_DRAWITEM needs it for each row of the device list.
    g_TrayRowGuard.nDevColumns = FillMediaTypeListView(hDlg, ctx, pDoc ? pDoc->nWeightUnitDoc : 0);
    if (pUiDeviceModel && !pUiDeviceModel->bDlg_MediaType_DevStatus) drop_device_list(hDlg);
    refresh_controls(hDlg, ctx);
    show_row_options(hDlg, ctx);
    // Cleared last, so that nothing the calls above left in the flag reaches the first real key
    // press.
    g_TrayRowGuard.bKeyFlag = FALSE;
}

void on_notify(HWND hDlg, const NMHDR* nm)
{
    const PageContext ctx = GetPageContext(hDlg);
    if (nm->code == LVN_KEYDOWN && (nm->idFrom == IDC_MEDIA_TRAY_LIST || nm->idFrom == IDC_MEDIA_DEVICE_LIST)) {
        OnTrayListKeyDown(hDlg, g_TrayRowGuard, reinterpret_cast<const NMLVKEYDOWN*>(nm));
        return;
    }
    if (nm->code != LVN_ITEMCHANGED) return;
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    if (nm->idFrom == IDC_MEDIA_DEVICE_LIST) {
        refresh_controls(hDlg, ctx);
        return;
    }
    // The list reports every change of state, focus included, and only a row that becomes selected
    // counts. Old state 1 (focused) to new state 3 (focused and selected) passes; 2 to 0, a row
    // losing its selection, is dropped.
    if (nm->idFrom != IDC_MEDIA_TRAY_LIST || !(lv->uNewState & LVIS_SELECTED) || (lv->uOldState & LVIS_SELECTED))
        return;
    const TrayRowOutcome o = OnTrayRowSelected(hDlg, ctx, kKind, g_TrayRowGuard, lv->iItem);
    // A checked outcome refreshes the enabling and then the combos, a swallowed one leaves both
    // alone, and any other outcome reloads the combos only.
    if (o == TRO_CHECKED) refresh_controls(hDlg, ctx);
    if (o != TRO_SWALLOWED) show_row_options(hDlg, ctx);
}

void on_combo(HWND hDlg, const MediaCombo& c)
{
    ChangeTrayRowCombo(hDlg, GetPageContext(hDlg), kKind, c, c.nCombo == IDC_MEDIA_TYPE, DLG_PAPER_SETTING);
}

void on_copy(HWND hDlg)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const DevOption* pDev = GetSheetDevOption(ctx);
    if (!pDoc || !pDev) return;
    const DWORD rows = CopyDevStatusToTrays(pDoc, *pDev);
    // Bit n of the mask stands for tray row n: a result of 5 (binary 101) redraws rows 0 and 2 and
    // leaves the others as they are.
    for (int n = 0; n < 17; ++n)
        if (rows & (1u << n)) FillTrayListRow(hDlg, ctx, kKind, n, false);
    show_row_options(hDlg, ctx);
    refresh_controls(hDlg, ctx);
}

void on_destroy(HWND hDlg)
{
    // WM_DESTROY reaches the dialog before its child windows are destroyed, so both lists still
    // exist here and can get their own window procedure back.
    RestoreListProc(tray_list(hDlg));
    RestoreListProc(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    ReleaseListImages(tray_list(hDlg));
    ReleaseListImages(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_NONE;
    // Runs after OK and Cancel alike, so the row last looked at never becomes the default source.
    if (OEMDEV* pDoc = GetSheetDocDMode(GetPageContext(hDlg))) {
        pDoc->nMediaType = g_kept.nMediaType;
        pDoc->nDefaultSource = g_kept.nDefaultSource;
    }
}

}  // namespace

INT_PTR PaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The common chain sees each message first; when it returns nonzero its result is final and
    // nothing below runs, on_init and on_destroy included.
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
        if (d->CtlID == IDC_MEDIA_DEVICE_LIST) DrawMediaTypeListItem(hDlg, d, g_TrayRowGuard.nDevColumns);
        else if (d->CtlID == IDC_MEDIA_TRAY_LIST) DrawTrayMediaItem(d, nullptr);
        else return DrawMediaCombo(d);
        return TRUE;
    }
    case WM_NOTIFY:
        if (lParam) on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            // Lifted on both ways out, because the guard outlives the dialog.
            g_TrayRowGuard.bLock = FALSE;
            EndDialog(hDlg, IDOK);
        } else if (id == IDCANCEL) {
            g_TrayRowGuard.bLock = FALSE;
            CancelDlgCommon(hDlg, GetPageContext(hDlg));
        } else if (id == 1899 && HIWORD(wParam) == BN_CLICKED) {
            on_copy(hDlg);
        } else if (HIWORD(wParam) == CBN_SELENDOK) {
            // CBN_SELENDOK comes only when a pick is confirmed, so a list closed with Escape
            // changes nothing in the tray.
            if (const MediaCombo* c = FindMediaCombo(id)) on_combo(hDlg, *c);
        }
        return TRUE;
    }
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace mediadlg
