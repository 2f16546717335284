// The Auto-tray page of Default Paper Setting: what a job printed from the Auto tray asks for, with
// the weight named in the unit that applies and, where the model has them, a unit and colour name.
#include <cstring>

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/paper/default_paper_dlg.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_rows.h"
#include "dproc/services/sheet/paper_dlg_state.h"

namespace mediadlg {
namespace {

// Edits one record, the document's PTInfoAuto, through a row of combos and a colour name field.
// WM_INITDIALOG fills the controls from the record; after that each combo choice or typed name is
// written straight back. A combo change then runs the constraint check and is undone when refused.
// The weight's unit comes from the document or from the record, depending on the model, and is
// looked up again whenever the weight combo is filled or drawn. The Auto tray becomes the
// document's source when the page is activated, not when it is created.
constexpr int IDC_COLOR_NAME = 13817, IDC_COLOR_NAME_STOP = 13818, kColorNameCch = 127;
// Pairs of control ID and help topic, closed by 0.
const DWORD kHelpIds[] = {1005, 1610, 1003, 1610, 1084, 1620, 1086, 1620, 1089, 1630, 1091, 1630, 13810, 1635,
                          13817, 1635, 1097, 1640, 1094, 1640, 3305, 1620, 3252, 1650, 3253, 1650, 0};
// The controls switched off when the sheet is not permitted. The loop over them stops at the 0,
// which must stay last.
const int kLockIds[] = {1005, 1003, 1084, 1086, 1089, 1091, 13810, 13817, 13818, 1097, 1094, 3305, 3252, 3253, 0};

// The page writes the name field itself: that change notice is not the user's typing.
bool g_bShowingName;
// An edit control sends EN_CHANGE before SetDlgItemTextW returns, so the flag is still up when
// on_colour_name runs. Without it the page would store its own write as input.
void show_name(HWND hPage, const WCHAR* pszName)
{
    g_bShowingName = true;
    SetDlgItemTextW(hPage, IDC_COLOR_NAME, pszName);
    g_bShowingName = false;
}

// A missing model counts as the other type, which selects the second template and the record's own
// unit.
bool type1() { return pUiDeviceModel && pUiDeviceModel->nDlg_DefaultMediaType == 1; }
int page_template() { return type1() ? DLG_MEDIA_AUTO_TAB_1 : DLG_MEDIA_AUTO_TAB_2; }

// VARNEL_D knows the page by its template.
DlgCommonDesc desc()
{
    return {page_template(), TRUE, g_DispDefaultMediaType, nullptr, kHelpIds, 0, 0, nullptr, 0};
}

int page_unit(const OEMDEV* pDoc)
{
    if (!pDoc) return 0;
    return type1() ? int(pDoc->nWeightUnitDoc) : int(SHORT(pDoc->PTInfoAuto.nPaperWeightUnit));
}

// Both codes are cut to 16 bits, so a difference in the width of the fields cannot make equal
// codes differ.
bool is_auto(const OEMDEV* pDoc) { return pDoc && SHORT(pDoc->nDefaultSource) == SHORT(AutoTrayCode()); }

void refresh_controls(HWND hPage, PageContext ctx)
{
    struct Pair { int label, control; const char* key; } pairs[] = {
        {1005, 1003, "MediaTypeList_Type"}, {1084, 1086, "MediaTypeList_Weight"}, {1089, 1091, "MediaTypeList_Color"},
        {13810, IDC_COLOR_NAME, "MediaTypeList_ColorName"}, {1097, 1094, "MediaTypeList_Hole"}};
    for (const Pair& p : pairs) {
        const BOOL shown = IsMediaTypeColumnShown(p.key);
        for (int id : {p.label, p.control}) {
            ShowWindow(GetDlgItem(hPage, id), shown ? SW_SHOW : SW_HIDE);
            EnableWindow(GetDlgItem(hPage, id), shown);
        }
    }
    // The unit's label and combo are outside the table above; here they are only ever hidden.
    if (!pUiDeviceModel || !pUiDeviceModel->bMediaType_WeightUnit)
        for (int id : {3252, 3253}) ShowWindow(GetDlgItem(hPage, id), SW_HIDE);
    // Has to come last, because the loop above enables the controls of every shown column.
    if (!IsSheetPermitted(ctx))
        for (const int* p = kLockIds; *p; ++p) EnableWindow(GetDlgItem(hPage, *p), FALSE);
}

void on_init(HWND hPage, LPARAM lParam)
{
    // Stored before anything else, since GetPageContext is given only the window to work from.
    SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hPage);
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispDefaultMediaType);
    SetWindowTextW(hPage, u"");   // the section's caption is the frame's; a page has none
    StoreStopIconRect(hPage, g_StopIconTable);
    CreateStopIconToolWnd(hPage, IDC_COLOR_NAME_STOP);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    const bool onAuto = is_auto(pDoc);
    if (onAuto) paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_AUTO_TRAY;
    // Seeds the shared dialog state before the first check: from the tray's entry name when its
    // index is not 0, otherwise from the Auto record.
    if (onAuto && pUiDeviceModel && pUiDeviceModel->bEntryPaperName) {
        paperdlg::PaperDlgState& s = paperdlg::g_PaperDlgState;
        const TrayEntryName& e = pDoc->TrayEntryNameSetInfo.InTaryEntryName;
        const bool entry = e.nEntryNameIndex != 0;
        s.nMediaType = entry ? SHORT(e.nValueMediaType) : SHORT(pDoc->PTInfoAuto.nPaperType2);
        s.nMediaWeight = entry ? SHORT(e.nValueMediaWeight) : SHORT(pDoc->PTInfoAuto.nPaperWeight);
        s.bPrePunched = entry ? BYTE(e.nValueMediaPunch) : BYTE(pDoc->PTInfoAuto.nPaperPrePunched);
    }
    if (onAuto) DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hPage, ctx, page_template(), TRUE);
    // The limit of 127 characters leaves one unit of the 128 in the record for the terminator.
    if (IsMediaColorNameAvail()) SetEditItemLimit(hPage, IDC_COLOR_NAME, kColorNameCch);
    // The weight combo is left out, because its texts depend on the unit; it is filled separately
    // below.
    for (const MediaCombo& c : kMediaCombos)
        if (c.nCombo != IDC_MEDIA_WEIGHT) FillMediaCombo(hPage, c);
    FillWeightComboByUnit(hPage, page_unit(pDoc));
    FillMediaCombo(hPage, kUnitCombo);
    if (pDoc) {
        PTInfo rec;
        // Selecting has to follow the filling of the combos, as a value can only be selected once
        // its item exists.
        std::memcpy(&rec, &pDoc->PTInfoAuto, sizeof rec);
        SelectMediaCombos(hPage, rec);
        SelectMediaComboValue(hPage, kUnitCombo, rec.nPaperWeightUnit);
        WCHAR name[kColorNameCch + 1] = {};
        // Copies 127 of the 128 units, so the zeroed last one ends a name that fills the field.
        std::memcpy(name, rec.tcPaperColorName, kColorNameCch * sizeof(WCHAR));
        show_name(hPage, name);
    }
    DevOption* pDev = GetSheetDevOption(ctx);
    // Once the printer's report has been acquired, it replaces the tray settings held in the
    // device options.
    if (const BidiInitInfo* b = GetSheetBidiInitInfo(ctx); b && b->bAcquired && pDev)
        std::memcpy(pDev->TraySetting, b->abTrays, sizeof pDev->TraySetting);
    refresh_controls(hPage, ctx);
}

// Stores the choice first and checks afterwards, so the constraint check sees the new value. The
// old value and the document's media type are kept for a refusal.
void on_combo(HWND hPage, const MediaCombo& c)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!pDoc) return;
    const LONG old = GetMediaField(pDoc->PTInfoAuto, c);
    const SHORT oldMedia = pDoc->nMediaType;
    LONG v = 0;
    if (GetChosenMediaValue(hPage, c, &v)) {
        SetMediaField(pDoc->PTInfoAuto, c, v);
        // The media type is held twice, in the Auto record and in the document, and both must
        // change together.
        if (c.nCombo == IDC_MEDIA_TYPE) pDoc->nMediaType = SHORT(v);
    }
    // On a refusal the record, the document's type and the combo's selection all go back, so the
    // screen keeps agreeing with the settings.
    if (IsCheckRefused(DoConstraintsEx(FALSE, hPage, nullptr, WORD(c.nCombo), -1, nullptr, 0))) {
        SetMediaField(pDoc->PTInfoAuto, c, old);
        pDoc->nMediaType = oldMedia;
        SelectMediaComboValue(hPage, c, old);
    }
    UpdateHintArea(hPage, ctx, page_template(), TRUE);
    // The weight combo is drawn with the unit read at paint time, so a repaint is enough to rename
    // its visible text.
    if (c.nCombo == IDC_MEDIA_UNIT) InvalidateRect(GetDlgItem(hPage, IDC_MEDIA_WEIGHT), nullptr, TRUE);
}

void on_colour_name(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // A hidden field takes nothing.
    if (g_bShowingName || !pDoc || !IsMediaTypeColumnShown("MediaTypeList_ColorName")) return;
    // The zeroed buffer is copied whole, so nothing of a longer earlier name is left behind the
    // new one.
    WCHAR name[kColorNameCch + 1] = {};
    GetDlgItemTextW(hPage, IDC_COLOR_NAME, name, kColorNameCch + 1);
    std::memcpy(pDoc->PTInfoAuto.tcPaperColorName, name, sizeof name);
    UpdateHintArea(hPage, ctx, page_template(), TRUE);
    refresh_controls(hPage, ctx);
}

void on_unit_changed(HWND hPage)
{
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* pDoc = GetSheetDocDMode(ctx);
    // Refilling replaces the combo's items, so the record's weight is selected again afterwards.
    FillWeightComboByUnit(hPage, page_unit(pDoc));
    if (pDoc) SelectMediaComboValue(hPage, kMediaCombos[1], pDoc->PTInfoAuto.nPaperWeight);
    DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
    refresh_controls(hPage, ctx);
    InvalidateRect(hPage, nullptr, TRUE);
}

}  // namespace
}  // namespace mediadlg

using namespace mediadlg;

INT_PTR MediaTypeAutoTabDlgProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The shared chain sees every message first; when it handles one, its result is returned and
    // nothing below runs.
    if (RunDlgChainHead(desc(), hPage, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hPage, lParam);
        return FALSE;
    case WM_MEDIATAB_ACTIVATE:
        // The source has to be Auto before the check runs, since the check works on the current
        // document.
        if (OEMDEV* pDoc = GetSheetDocDMode(GetPageContext(hPage))) pDoc->nDefaultSource = SHORT(AutoTrayCode());
        DoConstraintsEx(FALSE, hPage, nullptr, 0, -1, nullptr, 0);
        return TRUE;
    case WM_MEDIATAB_UNITCHANGED:
        on_unit_changed(hPage);
        return TRUE;
    case WM_MEASUREITEM:
        return MeasureMediaCombo(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d) return FALSE;
        switch (d->CtlID) {
        case 1015: DrawConstraintIcon(d); return TRUE;
        case IDC_COLOR_NAME_STOP: ReqDrawStopInfoIcon(hPage, IDC_COLOR_NAME_STOP, d, g_StopIconTable); return TRUE;
        case mediadlg::IDC_MEDIA_WEIGHT: return DrawMediaCombo(d, page_unit(GetSheetDocDMode(GetPageContext(hPage))));
        default: return DrawMediaCombo(d);
        }
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDC_COLOR_NAME) {
            // EN_UPDATE arrives before the field redraws and EN_CHANGE after it, so the input is
            // checked before the text is stored.
            if (code == EN_CHANGE || code == 9) on_colour_name(hPage);
            else if (code == EN_UPDATE && IsMediaColorNameAvail()) CheckEditItemInput(hPage, IDC_COLOR_NAME, kColorNameCch);
        } else if (code == CBN_SELENDOK) {
            // Combos that are not in the media tables give null and are ignored.
            if (const MediaCombo* c = FindMediaCombo(id)) on_combo(hPage, *c);
        }
        return TRUE;
    }
    case WM_DESTROY:
        // The mode is shared with the other paper dialogs, so it must not outlast the page.
        paperdlg::g_PaperDlgState.nMode = paperdlg::PDM_NONE;
        return FALSE;
    default:
        return FALSE;
    }
}
