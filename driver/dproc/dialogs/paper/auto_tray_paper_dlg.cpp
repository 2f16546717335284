// The auto-tray paper dialog: the paper type, weight, colour and punching that jobs from the Auto
// tray ask for, with the printer's report per tray above them.
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_dialogs.h"
#include "dproc/dialogs/paper/media_list_view.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/windows/window_help.h"

namespace mediadlg {

namespace {

// Ends with 0 because refresh_controls walks it until it meets a zero; a new id goes before that
// zero.
const int kLockIds[] = {1845, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 1032, 0};
// Control id and help id in pairs, closed by a single 0. An entry has to be added as a pair, or
// each one behind it is read shifted.
const DWORD kHelpIds[] = {1845, 1600, 1844, 1600, 1005, 1610, 1003, 1610, 1084, 1620, 1086, 1620, 1089, 1630,
                          1091, 1630, 1097, 1640, 1094, 1640, 1069, DWORD(-1), 1032, 9510, 0};
const DlgCommonDesc kDesc = {DLG_AUTO_TRAY_PAPER, TRUE, g_DispMediaTypeAuto, kLockIds, kHelpIds, 1560, 1032, nullptr, 0};

// Set by on_init from FillMediaTypeListView and read again whenever a row of the device list is
// drawn.
int g_nDevColumns;

void refresh_controls(HWND hDlg, PageContext ctx)
{
    struct Pair { int label, control; const char* key; } pairs[] = {
        {1005, 1003, "MediaTypeList_Type"}, {1084, 1086, "MediaTypeList_Weight"}, {1089, 1091, "MediaTypeList_Color"},
        {13810, 13817, "MediaTypeList_ColorName"}, {1097, 1094, "MediaTypeList_Hole"}};
    // Visibility and enabling follow the same flag, so a hidden combo cannot be reached from the
    // keyboard.
    for (const Pair& p : pairs) {
        const BOOL shown = IsMediaTypeColumnShown(p.key);
        for (int id : {p.label, p.control}) {
            HWND h = GetDlgItem(hDlg, id);
            ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
            EnableWindow(h, shown);
        }
    }
    // Has to follow the loop above, which enables each shown column's controls and would undo this
    // lock if it ran last.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hDlg, *p), FALSE);
}

void on_init(HWND hDlg, LPARAM lParam)
{
    SubclassFullRowRepaint(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // The mode and the tray are set before DoConstraintsEx so that the first check already runs
    // with them; WM_DESTROY puts the mode back to PDM_NONE.
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_AUTO_TRAY;
    // The dialog sets the Auto tray's paper: a rule on the paper concerns the job only when the job
    // takes its paper from the Auto tray, as the Paper Setting dialog asks only about the job's tray.
    paperdlg::g_PaperDlgState.nSavedTray = SHORT(AutoTrayCode());
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_AUTO_TRAY_PAPER, TRUE);
    FillMediaCombos(hDlg);
    // Selecting needs the combos' items, so it comes after FillMediaCombos. Without a document the
    // combos stay filled but nothing is selected here.
    if (pDoc) SelectMediaCombos(hDlg, pDoc->PTInfoAuto);
    DevOption* pDev = GetSheetDevOption(ctx);
    // An acquired report replaces the tray settings held in the device options before the list is
    // filled. The length is that of the destination, so abTrays must be at least as long as
    // TraySetting.
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev)
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    InitMediaTypeListView(hDlg);
    g_nDevColumns = FillMediaTypeListView(hDlg, ctx, pDoc ? pDoc->nWeightUnitDoc : 0);
    refresh_controls(hDlg, ctx);
}

void on_combo(HWND hDlg, const MediaCombo& c)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) return;
    // The old value is kept because the new one goes into the document before the check runs. A
    // refusal puts both the document and the combo back to it.
    const LONG old = GetMediaField(pDoc->PTInfoAuto, c);
    LONG v = 0;
    // When the combo yields no value the document is left alone, and the check still runs.
    if (GetChosenMediaValue(hDlg, c, &v)) SetMediaField(pDoc->PTInfoAuto, c, v);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, nullptr, WORD(c.nCombo), -1, nullptr, 0))) {
        SetMediaField(pDoc->PTInfoAuto, c, old);
        SelectMediaComboValue(hDlg, c, old);
    }
    UpdateHintArea(hDlg, ctx, DLG_AUTO_TRAY_PAPER, TRUE);
}

// Default: each field that differs from the sheet's default takes it, and only its combo changes.
void on_default(HWND hDlg)
{
    FocusDlgItem(hDlg, 1032);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
    if (!pDoc || !pDef) return;
    // Fields that already equal the default are skipped, so their combos are not touched.
    for (const MediaCombo& c : kMediaCombos) {
        const LONG v = GetMediaField(pDef->PTInfoAuto, c);
        if (GetMediaField(pDoc->PTInfoAuto, c) == v) continue;
        SetMediaField(pDoc->PTInfoAuto, c, v);
        SelectMediaComboValue(hDlg, c, v);
    }
}

}  // namespace

INT_PTR AutoTrayPaperDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The shared chain head sees each message first; what it handles never reaches the switch.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hDlg, lParam);
        return FALSE;
    // For fixed-height owner-drawn combos Windows sends this while the dialog is still being
    // created, before WM_INITDIALOG, so nothing that on_init sets up may be used here.
    case WM_MEASUREITEM:
        return MeasureMediaCombo(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        // The device list and the combos share this message and are told apart by control id.
        if (d->CtlID == IDC_MEDIA_DEVICE_LIST) {
            DrawMediaTypeListItem(hDlg, d, g_nDevColumns);
            return TRUE;
        }
        return DrawMediaCombo(d);
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // OK has nothing left to store, as on_combo writes each accepted choice into the document
        // at once.
        if (id == IDOK) EndDialog(hDlg, IDOK);
        else if (id == IDCANCEL) CancelDlgCommon(hDlg, GetPageContext(hDlg));
        else if (id == 1032 && HIWORD(wParam) == BN_CLICKED) on_default(hDlg);
        else if (HIWORD(wParam) == CBN_SELENDOK) {
            // CBN_SELENDOK comes when a choice is accepted, so paging through an open list and
            // leaving it with Esc changes nothing.
            if (const MediaCombo* c = FindMediaCombo(id)) on_combo(hDlg, *c);
        }
        return TRUE;
    }
    case WM_DESTROY:
        // The parent gets WM_DESTROY while its child windows still exist, so the list can still be
        // given back its window procedure and its images released.
        RestoreListProc(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
        ReleaseListImages(GetDlgItem(hDlg, IDC_MEDIA_DEVICE_LIST));
        paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_NONE;
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace mediadlg
