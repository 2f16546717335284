// The per-tray page of Default Paper Setting: the Paper Setting dialog's tray list with weights in
// the unit that applies, a unit and a colour name per tray where the model has them, and a check
// after the copy of the printer's report.
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/dialogs/paper/tray_list.h"
#include "dproc/services/sheet/paper_dlg_state.h"
#include "dproc/services/windows/window_help.h"

namespace mediadlg {
// Edits the paper settings of the trays other than Auto: a list shows a row per tray, and one set
// of controls serves whichever row is selected. The row number is also the index into the
// document's PTInfoEach, and 0 to 16 is the range accepted. A selection change passes through the
// guard kept here, which holds the current row and the lock, and only then loads the controls.
// Combo and name changes write to the record and refresh its list row. The copy button writes the
// printer's report into several records at once, so the check follows afterwards. The guard
// outlives the window, which is why the page resets it on creation.
TrayRowGuard g_MediaTabGuard;
}

namespace mediadlg {
namespace {

constexpr int IDC_COLOR_NAME = 13811, IDC_COLOR_NAME_STOP = 13812, kColorNameCch = 127;
constexpr SHORT kEnvelopeFused = 270, kEnvelopeUnfused = 256;
// Pairs of control ID and help topic, closed by 0.
const DWORD kHelpIds[] = {1848, 1520, 1005, 1530, 1003, 1530, 1084, 1570, 1086, 1570, 1089, 1535, 1091, 1535,
                          13810, 1635, 13811, 1635, 1097, 1540, 1094, 1540, 1899, 1550, 3305, 1570, 3252, 1650,
                          3253, 1650, 0};
const DlgCommonDesc kDesc = {DLG_MEDIA_TAB_1, TRUE, g_DispDefaultMediaType, nullptr, kHelpIds, 0, 0, nullptr, 0};
// Ends with 0, where the loop in refresh_controls stops.
const int kLockIds[] = {1005, 1003, 1084, 1086, 1089, 1091, 13810, 13811, 13812, 1097, 1094, 1899, 3305, 3252, 3253, 0};
const TrayListKind kKind = {TRUE};

// The page writes the name field itself: that change notice is not the user's typing.
bool g_bShowingName;
// EN_CHANGE arrives while SetDlgItemTextW is still running, so the flag keeps on_colour_name from
// storing the page's own text, for example the empty one set during creation.
void show_name(HWND hPage, const WCHAR* pszName)
{
    g_bShowingName = true;
    SetDlgItemTextW(hPage, IDC_COLOR_NAME, pszName);
    g_bShowingName = false;
}

// Only the hint area follows the model's type; the page's own description always uses
// DLG_MEDIA_TAB_1.
int hint_template() { return pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType == 1 ? DLG_MEDIA_TAB_1 : DLG_MEDIA_TAB_2; }

// Decides two things: whether the envelope rule is applied on creation, and whether the combos
// stay usable while the guard is locked.
bool colour_name_page()
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->nDlg_MediaType == 4 && m->bPaperColorName;
}

// The unit the selected row's weights are named in; 0 with no row selected.
int row_weight_unit(HWND hPage, const OEMDEV* pDoc)
{
    // The range test comes before any use of the row as an index, so having no selection never
    // reaches PTInfoEach.
    const int row = SelectedTrayRow(hPage);
    if (!pDoc || row < 0 || row > 16) return 0;
    return TrayWeightUnit(pDoc->PTInfoEach[row], pDoc->nWeightUnitDoc);
}

// Envelopes go through the fusing unit when it is installed, as unfused envelopes otherwise; only the
// envelope types switch, every other paper type of a tray stays as it was.
void apply_envelope_rule(OEMDEV* pDoc, const DevOption* pDev)
{
    // Missing device options count as no fusing unit, so fused envelopes are switched back in that
    // case too.
    const bool fused = pDev && IsDevOptionValue(pDev->dwDeviceOptionIndex, "OpEnvelopeFusingUnit", "EnaOpEnvelopeFusingUnit");
    // With the unit installed 256 becomes 270, and without it 270 becomes 256. Running the rule
    // twice gives the same result as running it once.
    auto one = [&](PTInfo& rec) {
        if (fused && rec.nPaperType2 == kEnvelopeUnfused) rec.nPaperType2 = kEnvelopeFused;
        else if (!fused && rec.nPaperType2 == kEnvelopeFused) rec.nPaperType2 = kEnvelopeUnfused;
    };
    one(pDoc->PTInfoAuto);
    for (PTInfo& rec : pDoc->PTInfoEach) one(rec);
}

void refresh_controls(HWND hPage, PageContext ctx)
{
    const bool keepUnlocked = colour_name_page();
    const bool units = pUiDeviceModel && pUiDeviceModel->bMediaType_WeightUnit;
    // The unit combo needs the model's unit flag as well as its column; the other four follow the
    // column rule alone.
    for (const MediaCombo* c : {&kMediaCombos[0], &kMediaCombos[1], &kMediaCombos[2], &kMediaCombos[3], &kUnitCombo}) {
        const BOOL shown = IsMediaTypeColumnShown(c->columnKey) && (c != &kUnitCombo || units);
        for (int id : {c->nLabel, c->nCombo}) {
            HWND h = GetDlgItem(hPage, id);
            ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
            // The lock disables the combos but does not hide them, and it has no effect on a
            // colour name page.
            EnableWindow(h, shown && (!g_MediaTabGuard.bLock || keepUnlocked));
        }
    }
    // The name field ignores the lock and depends only on its column.
    const BOOL names = IsMediaTypeColumnShown("MediaTypeList_ColorName");
    for (int id : {13810, IDC_COLOR_NAME}) {
        ShowWindow(GetDlgItem(hPage, id), names ? SW_SHOW : SW_HIDE);
        EnableWindow(GetDlgItem(hPage, id), names);
    }
    // Must stay last, because the steps above enable whatever is shown.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hPage, *p), FALSE);
}

// The selected row's options, colour name and unit in the controls.
void show_row(HWND hPage, PageContext ctx)
{
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = SelectedTrayRow(hPage);
    // With no usable row the combos are cleared by selecting item -1, so they do not go on showing
    // another tray's values.
    if (!pDoc || row < 0 || row > 16) {
        for (const MediaCombo& c : kMediaCombos) SendMessageW(GetDlgItem(hPage, c.nCombo), CB_SETCURSEL, WPARAM(-1), 0);
        SendMessageW(GetDlgItem(hPage, IDC_MEDIA_UNIT), CB_SETCURSEL, WPARAM(-1), 0);
        return;
    }
    PTInfo rec;
    std::memcpy(&rec, &pDoc->PTInfoEach[row], sizeof rec);
    SelectMediaCombos(hPage, rec);
    WCHAR name[kColorNameCch + 1] = {};
    // Copies 127 of the 128 units, leaving the zeroed last one as terminator.
    std::memcpy(name, rec.tcPaperColorName, kColorNameCch * sizeof(WCHAR));
    show_name(hPage, name);
    DoConstraintsEx(FALSE, hPage, nullptr, IDC_MEDIA_COLOR, -1, nullptr, 0);
    SelectMediaComboValue(hPage, kUnitCombo, rec.nPaperWeightUnit);
}

void refresh_rows(HWND hPage, PageContext ctx)
{
    for (int n = 0; n < 17; ++n) FillTrayListRow(hPage, ctx, kKind, n, false);
}

// The media the constraint engine compares the page's tray with.
void save_tray_media(const OEMDEV* pDoc, int row)
{
    // Fills the shared state that the check reads, so it has to run before DoConstraintsEx. An
    // entry name with an index other than 0 supplies all three values. Otherwise the type comes
    // from the document and the rest from the row, with 0 for a row out of range.
    paperdlg::PaperDlgState& s = paperdlg::g_PaperDlgState;
    const UiDeviceModel* m = pUiDeviceModel;
    const TrayEntryName& e = pDoc->TrayEntryNameSetInfo.InTaryEntryName;
    if (m && m->bEntryPaperName && e.nEntryNameIndex != 0) {
        s.nMediaType = e.nValueMediaType;
        s.nMediaWeight = e.nValueMediaWeight;
        s.bPrePunched = e.nValueMediaPunch;
        return;
    }
    s.nMediaType = pDoc->nMediaType;
    s.nMediaWeight = row >= 0 && row <= 16 ? SHORT(pDoc->PTInfoEach[row].nPaperWeight) : 0;
    s.bPrePunched = row >= 0 && row <= 16 ? BYTE(pDoc->PTInfoEach[row].nPaperPrePunched) : 0;
}

void on_init(HWND hPage, LPARAM lParam)
{
    // GetPageContext gets only the window, so the parameter is stored before the first call to it.
    SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hPage);
    // WM_DESTROY calls RestoreListProc on this same list, so the two belong together.
    SubclassFullRowRepaint(GetDlgItem(hPage, IDC_MEDIA_TRAY_LIST));
    StoreStopIconRect(hPage, g_StopIconTable);
    CreateStopIconToolWnd(hPage, IDC_COLOR_NAME_STOP);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    DevOption* pDev = GetSheetDevOption(ctx);
    // Runs before the list and the controls are filled, so they already show the switched envelope
    // types.
    if (pDoc && colour_name_page()) apply_envelope_rule(pDoc, pDev);
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispDefaultMediaType);
    SetWindowTextW(hPage, u"");   // the section's caption is the frame's; a page has none
    paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_TRAY;
    // Clears the row and lock left by an earlier page, as this object is global.
    g_MediaTabGuard = {};
    if (IsMediaColorNameAvail()) SetEditItemLimit(hPage, IDC_COLOR_NAME, kColorNameCch);
    for (const MediaCombo& c : kMediaCombos)
        if (c.nCombo != IDC_MEDIA_WEIGHT) FillMediaCombo(hPage, c);
    // No row is selected yet, so the unit is 0 here. WM_DRAWITEM asks for the selected row's unit
    // at each paint.
    FillWeightComboByUnit(hPage, row_weight_unit(hPage, pDoc));
    FillMediaCombo(hPage, kUnitCombo);
    InitTrayList(hPage, ctx, kKind);
    show_name(hPage, u"");
    DoConstraintsEx(FALSE, hPage, nullptr, IDC_MEDIA_COLOR, -1, nullptr, 0);
    const SHORT autoCode = SHORT(AutoTrayCode());
    if (pDoc) {
        // The start row is fixed before anything is selected, since the later steps read it from
        // the guard.
        g_MediaTabGuard.nCurrentRow = ChooseStartTrayRow(pDoc->nDefaultSource);
        // A document set to Auto keeps its source here; only activating the page replaces it. Any
        // other source is set to the code of the chosen row, so list and document name the same
        // tray.
        if (pDoc->nDefaultSource != autoCode) {
            pDoc->nDefaultSource = TrayCodeOfRow(g_MediaTabGuard.nCurrentRow);
            save_tray_media(pDoc, g_MediaTabGuard.nCurrentRow);
            DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
        }
    }
    UpdateHintArea(hPage, ctx, hint_template(), TRUE);
    // The list is left without a selection when the model has no tray besides Auto.
    if (NthTrayOption(0)) SelectTrayRow(hPage, g_MediaTabGuard.nCurrentRow);
    show_row(hPage, ctx);
    // Puts the acquired printer report into the device options, which is where on_copy reads it
    // from.
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev)
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    // The copy button is hidden when the model offers no device status.
    if (pUiDeviceModel && !pUiDeviceModel->bDlg_MediaType_DevStatus) ShowWindow(GetDlgItem(hPage, 1899), SW_HIDE);
    refresh_controls(hPage, ctx);
    g_MediaTabGuard.bKeyFlag = FALSE;
}

void on_notify(HWND hPage, const NMHDR* nm)
{
    if (nm->idFrom != IDC_MEDIA_TRAY_LIST) return;
    const PageContext ctx = GetPageContext(hPage);
    if (nm->code == LVN_KEYDOWN) {
        OnTrayListKeyDown(hPage, g_MediaTabGuard, reinterpret_cast<const NMLVKEYDOWN*>(nm));
        return;
    }
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(nm);
    // Lets through only a row that goes from unselected to selected. The list also reports the row
    // losing its selection and changes of focus, which would otherwise load the controls again.
    if (nm->code != LVN_ITEMCHANGED || !(lv->uNewState & LVIS_SELECTED) || (lv->uOldState & LVIS_SELECTED)) return;
    const TrayRowOutcome o = OnTrayRowSelected(hPage, ctx, kKind, g_MediaTabGuard, lv->iItem);
    // A swallowed change must not touch the controls, so they keep showing the earlier row.
    if (o == TRO_SWALLOWED) return;
    if (o == TRO_CHECKED) refresh_controls(hPage, ctx);
    show_row(hPage, ctx);
}

void on_combo(HWND hPage, const MediaCombo& c)
{
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) return;
    // Only the page's own tray carries the document's media type.
    const BOOL media = c.nCombo == IDC_MEDIA_TYPE && SHORT(pDoc->nDefaultSource) == paperdlg::g_PaperDlgState.nSavedTray;
    // When the change succeeds and concerns the unit, the weight combo is repainted, as its text
    // takes the unit at paint time.
    if (ChangeTrayRowCombo(hPage, ctx, kKind, c, media, hint_template()) && c.nCombo == IDC_MEDIA_UNIT)
        InvalidateRect(GetDlgItem(hPage, IDC_MEDIA_WEIGHT), nullptr, TRUE);
}

void on_colour_name(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const int row = SelectedTrayRow(hPage);
    // A hidden field takes nothing.
    if (g_bShowingName || !pDoc || row < 0 || row > 16 || !IsMediaTypeColumnShown("MediaTypeList_ColorName")) return;
    // The buffer is zeroed and copied whole, which clears the tail of a longer earlier name.
    WCHAR name[kColorNameCch + 1] = {};
    GetDlgItemTextW(hPage, IDC_COLOR_NAME, name, kColorNameCch + 1);
    std::memcpy(pDoc->PTInfoEach[row].tcPaperColorName, name, sizeof name);
    refresh_controls(hPage, ctx);
    // The list has a text of its own for the name, so the row is refilled to match the record.
    FillTrayListRow(hPage, ctx, kKind, row, false);
}

void on_copy(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const DevOption* pDev = GetSheetDevOption(ctx);
    if (!pDoc || !pDev) return;
    // Passing TRUE also copies weight units and colour names. The result has one bit per tray row:
    // 5 is binary 101, so rows 0 and 2 are refilled.
    const DWORD rows = CopyDevStatusToTrays(pDoc, *pDev, TRUE);
    for (int n = 0; n < 17; ++n)
        if (rows & (1u << n)) FillTrayListRow(hPage, ctx, kKind, n, false);
    show_row(hPage, ctx);
    refresh_controls(hPage, ctx);
    // The copy writes the records directly, without a check per value, so one check covers them
    // all afterwards.
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, hint_template(), TRUE);
}

void on_activate(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    // The Auto page sets the document's source to Auto when it is activated. Coming back restores
    // the tray that the guard remembers.
    if (OEMDEV* pDoc = GetSheetDocDMode(ctx)) pDoc->nDefaultSource = TrayCodeOfRow(g_MediaTabGuard.nCurrentRow);
    refresh_rows(hPage, ctx);
    refresh_controls(hPage, ctx);
    InvalidateRect(hPage, nullptr, TRUE);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
}

void on_unit_changed(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // The combo is filled anew in the selected row's unit, which means its weight has to be
    // selected again. The list rows are refilled as well, since they name weights too.
    FillWeightComboByUnit(hPage, row_weight_unit(hPage, pDoc));
    const int row = SelectedTrayRow(hPage);
    if (pDoc && row >= 0 && row <= 16)
        SelectMediaComboValue(hPage, kMediaCombos[1], pDoc->PTInfoEach[row].nPaperWeight);
    refresh_rows(hPage, ctx);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    refresh_controls(hPage, ctx);
    InvalidateRect(hPage, nullptr, TRUE);
}

}  // namespace
}  // namespace mediadlg

using namespace mediadlg;

INT_PTR MediaTypeTabDlgProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The shared chain may finish a message by itself; its result then goes back unchanged.
    if (RunDlgChainHead(kDesc, hPage, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hPage, lParam);
        return FALSE;
    case WM_MEDIATAB_ACTIVATE:
        on_activate(hPage);
        return TRUE;
    case WM_MEDIATAB_UNITCHANGED:
        on_unit_changed(hPage);
        return TRUE;
    case WM_MEASUREITEM:
        return MeasureMediaCombo(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        const PageContext ctx = GetPageContext(hPage);
        switch (d->CtlID) {
        case IDC_MEDIA_TRAY_LIST: DrawTrayMediaItem(d, GetSheetDocDMode(ctx)); return TRUE;
        case 1015: DrawConstraintIcon(d); return TRUE;
        case IDC_COLOR_NAME_STOP: ReqDrawStopInfoIcon(hPage, IDC_COLOR_NAME_STOP, d, g_StopIconTable); return TRUE;
        // The unit is looked up at every paint, so the combo follows the selected row without
        // being refilled.
        case mediadlg::IDC_MEDIA_WEIGHT: return DrawMediaCombo(d, row_weight_unit(hPage, GetSheetDocDMode(ctx)));
        default: return DrawMediaCombo(d);
        }
    }
    case WM_NOTIFY:
        if (lParam) on_notify(hPage, reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_COLOR_NAME) {
            // The check of the input hangs on EN_UPDATE, which comes before the redraw; storing
            // waits for EN_CHANGE.
            if (code == EN_CHANGE || code == 9) on_colour_name(hPage);
            else if (code == EN_UPDATE && IsMediaColorNameAvail()) CheckEditItemInput(hPage, IDC_COLOR_NAME, kColorNameCch);
        } else if (id == 1899 && code == BN_CLICKED) {
            on_copy(hPage);
        } else if (code == CBN_SELENDOK) {
            if (const MediaCombo* c = FindMediaCombo(id)) on_combo(hPage, *c);
        }
        return TRUE;
    }
    case WM_DESTROY:
        // A dialog gets WM_DESTROY while its child windows still exist, so the list can still be
        // reached for its cleanup.
        RestoreListProc(GetDlgItem(hPage, IDC_MEDIA_TRAY_LIST));
        ReleaseListImages(GetDlgItem(hPage, IDC_MEDIA_TRAY_LIST));
        paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_NONE;
        // The guard stays in memory after the page is gone, so a lock must not be left set.
        g_MediaTabGuard.bLock = FALSE;
        return FALSE;
    default:
        return FALSE;
    }
}
