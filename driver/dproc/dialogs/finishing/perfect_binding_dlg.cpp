/*
 * Edits the cover settings of a perfect-bound job directly in the page's working OEMDEV while the
 * dialog is open. The dialog procedure offers a message to the shared chain head first and handles
 * what is left. A handler for a changed control stores the new value, asks the constraint engine,
 * puts the old value back on a refusal, and then refreshes marks, hint and enable states. The
 * warning marks live in the option rows of the model lists, which also fill the combos. The spine
 * width is held in tenths of a millimetre, and its text, up-down position and field are kept in
 * step here.
 */
#include "dproc/dialogs/finishing/perfect_binding_dlg.h"

#include <cstring>
#include <initializer_list>

#include "common/sheet_state.h"
#include "dproc/rules/conflicts/vdcalls.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/spin_edit.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/dialogs/layout/tab_image_shift_dlg.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/dialogs/paper/user_paper_dlg.h"
#include "dproc/services/windows/window_help.h"

namespace {

// Not all of these are control ids: the COVER_ values are cover modes as stored in nCoverMode.
// UpdatePBCtrls compares with >= COVER_PRINT_2, so the order of the mode values matters.
enum : int {
    IDC_SUMMARY = 3296, IDC_SUMMARY_FRAME = 3298,
    IDC_MODE_LABEL = 2310, IDC_COVER_MODE = 2311, IDC_TRAY_LABEL = 2312, IDC_COVER_TRAY = 2313,
    IDC_ENTRY_ICON = 3073, IDC_ENTRY_LABEL = 3099, IDC_ENTRY = 3017,
    IDC_SIZE_ICON = 3326, IDC_SIZE_LABEL = 3325, IDC_SIZE = 3324,
    IDC_CREASE_ICON = 3611, IDC_CREASE = 3612, IDC_CREASE_SIDE = 3613,
    IDC_GLOSSY_ICON = 3461, IDC_GLOSSY = 3297,
    IDC_DUPLEX_ICON = 2315, IDC_DUPLEX = 2314, IDC_TRIM = 2316,
    IDC_SPINE_ICON = 2317, IDC_SPINE_LABEL = 2318, IDC_SPINE = 2319, IDC_SPINE_SPIN = 2320, IDC_SPINE_RANGE = 2321,
    IDC_DEFAULT = 1032,
    ENTRY_SPINE_RANGE = 57,
    MSG_PAGE_CHANGED = 1128,
    COVER_BLANK = 1, COVER_PRINT_2 = 3,
    SUMMARY_BACKGROUND = 11169,
};
constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help id, closed by a pair of zeros; kNoHelp marks controls without help.
const DWORD kHelpIds[] = {
    2310, 12380, 2311, 12380, 2312, 12390, 2313, 12390, 3073, 12425, 3099, 12425, 3017, 12425,
    3326, 40011, 3325, 40011, 3324, 40011, 3611, 12422, 3612, 12422, 3613, 12423, 3461, 12421, 3297, 12421,
    2315, 12400, 2314, 12400, 2316, 12410, 2317, 12420, 2318, 12420, 2319, 12420, 2320, 12420, 2321, 12420,
    1032, 9510, 1069, kNoHelp, 3296, kNoHelp, 3298, kNoHelp, 0, 0};
// A zero closes the list, so new ids go in front of it.
const int kLockIds[] = {2310, 2311, 2312, 2313, 2314, 2316, 2319, 2320, 3612, 3613, 1032, 0};
const DlgCommonDesc kDesc{DLG_PERFECT_BINDING, TRUE, g_DispPerfectBinding, kLockIds, kHelpIds, 12370, IDC_DEFAULT,
                          nullptr, 0};

// One summary picture for a duplex state and cover mode, with the mask that cuts it out of the
// background.
struct SummaryRow {
    BYTE bDuplex, nMode;
    WORD wPicture, wMask;
};
// The row with picture 0xFFFF ends the table; FindPBSummaryPicture stops on that value, so it must
// stay last. Mode 1 has the same picture with and without duplex.
const SummaryRow kSummary[] = {
    {1, 1, 11150, 11151}, {1, 2, 11154, 11155}, {1, 3, 11158, 11159}, {1, 4, 11162, 11163},
    {0, 1, 11150, 11151}, {0, 2, 11152, 11153}, {0, 3, 11156, 11157}, {0, 4, 11160, 11161},
    {0, 0, 0xFFFF, 0},
};

HWND g_hTip;            // the dialog's own constraint tool-tip window while it is open
LONG g_nEnterToggle;    // flips at each custom-size pick made with the Enter key held

// The trays whose covers come from an inserter: no registered paper is chosen for them.
bool is_inserter_tray(LONG nTray)
{
    return (nTray >= 21 && nTray <= 25) || nTray == 31;
}

const RangeLimit spine_range()
{
    // Both range ends are in tenths of a millimetre. The fallback row gives callers a limit to
    // work with even when the lookup finds none.
    const RangeLimit* r = FindRangeLimit("PBSpinWidth");
    return r ? *r : RangeLimit{"PBSpinWidth", 1, 0, 0};
}

OptionItem* cover_modes() { return FindStaticOptionTable("PBCoverMode"); }
OptionItem* crease_sides() { return FindStaticOptionTable("PBCoverCreaseSide"); }
// Null without a device model; fill_rows and MarkPBCoverTrays both take a null list as empty.
OptionItem* cover_trays() { return pUiDeviceModel ? pUiDeviceModel->pPBCoverTray : nullptr; }

const InterSheetList* current_list(PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // nPerPageList counts from 1, and 0 stands for no list: 1 picks apInterSheetList[0]. A number
    // beyond SHEET_INTER_LISTS gives null instead of an access past the array.
    const LONG n = d ? d->CoverMFP.nPerPageList : 0;
    if (!w || n < 1 || n > SHEET_INTER_LISTS)
        return nullptr;
    return static_cast<const InterSheetList*>(w->apInterSheetList[n - 1]);
}

// The rows of a model list step by their own size; a row without a key ends the list.
OptionItem* next_row(OptionItem* r)
{
    // The step is in bytes, since a row may be longer than OptionItem; plain pointer arithmetic
    // would land inside a row. A size of 0 gives null, which also keeps the loops from standing
    // still on one row.
    return r->cb ? reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(r) + r->cb) : nullptr;
}
const OptionItem* next_row(const OptionItem* r) { return next_row(const_cast<OptionItem*>(r)); }

bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The check of one change; FALSE when the engine refused it or the user declined it.
BOOL check(HWND hDlg, int id)
{
    // The engine is given the control id but not the new value, so callers store the value in the
    // OEMDEV first and put the old one back when this returns FALSE.
    return !IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, WORD(id), -1, nullptr, 0));
}

void hint(HWND hDlg, PageContext ctx) { UpdateHintArea(hDlg, ctx, DLG_PERFECT_BINDING, TRUE); }

void marks(PageContext ctx)
{
    MarkPBCoverModes(ctx);
    MarkPBCoverTrays(ctx);
}

void changed(HWND hDlg)
{
    // SendMessageW returns after the owner has handled the message, so the fields must already
    // hold their final values when this is called.
    if (HWND hOwner = GetParent(hDlg))
        SendMessageW(hOwner, MSG_PAGE_CHANGED, reinterpret_cast<WPARAM>(hDlg), 0);
}

void entry_avail(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (w && d)
        paperdlg::CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nCoverTray, IDC_ENTRY, d->bPerfectBinding,
                                           d->nOutputMethod, GetSheetDevOption(ctx));
}

void fill_rows(HWND hDlg, int nCombo, const OptionItem* pRows)
{
    const HWND h = GetDlgItem(hDlg, nCombo);
    // Emptying the combo first lets the same function refill it without doubling rows. A negative
    // result from an add ends the filling, and the rows added so far stay.
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    for (const OptionItem* r = pRows; r && r->key[0]; r = next_row(r))
        if (AddOptionComboRow(h, r) < 0)
            break;
}

void repaint_summary(HWND hDlg) { InvalidateRect(GetDlgItem(hDlg, IDC_SUMMARY), nullptr, TRUE); }

// ---- the cover size

struct CoverSizeCopy {
    // Everything a pick in the size combo or the custom size dialog may alter: the chosen paper,
    // the unit, and the custom size in both units, with the width at index 0 and the height at
    // index 1.
    PPFValue ppf;
    BYTE unit;
    SHORT mm[2];
    LONG inch[2];
};

CoverSizeCopy keep_cover_size(const OEMDEV* d)
{
    CoverSizeCopy c{};
    std::memcpy(&c.ppf, &d->PBCoverPPFValue, sizeof c.ppf);
    c.unit = d->byPB_UserPaperUnit;
    c.mm[0] = d->sizPB_UserPaperMM.cx;
    c.mm[1] = d->sizPB_UserPaperMM.cy;
    c.inch[0] = d->sizPB_UserPaperIN.cx;
    c.inch[1] = d->sizPB_UserPaperIN.cy;
    return c;
}

void restore_cover_size(HWND hDlg, PageContext ctx, OEMDEV* d, const CoverSizeCopy& c)
{
    // The fields go back first and the combo is selected last, because the combo takes its
    // selection from the fields.
    std::memcpy(&d->PBCoverPPFValue, &c.ppf, sizeof c.ppf);
    d->byPB_UserPaperUnit = c.unit;
    d->sizPB_UserPaperMM.cx = c.mm[0];
    d->sizPB_UserPaperMM.cy = c.mm[1];
    d->sizPB_UserPaperIN.cx = c.inch[0];
    d->sizPB_UserPaperIN.cy = c.inch[1];
    paperdlg::SelectPBCoverSizeCombo(hDlg, ctx);
}

bool cover_size_differs(const OEMDEV* d, const CoverSizeCopy& c)
{
    // Of the paper value just the index is compared, but the unit and both custom sizes count too.
    // A new custom size is therefore noticed although the index stays kPBCoverUserPaper.
    return d->PBCoverPPFValue.nPPFIndex != c.ppf.nPPFIndex || d->byPB_UserPaperUnit != c.unit ||
           d->sizPB_UserPaperMM.cx != c.mm[0] || d->sizPB_UserPaperMM.cy != c.mm[1] ||
           d->sizPB_UserPaperIN.cx != c.inch[0] || d->sizPB_UserPaperIN.cy != c.inch[1];
}

// A pick confirmed with Enter reaches the dialog twice (the list's selection and its close): the
// custom size dialog opens on the first of the two only.
bool custom_size_opens()
{
    // A pick without Enter opens the dialog and leaves the toggle alone. With Enter held, the
    // first call turns 0 into 1 and returns true, and the second turns 1 back into 0 and returns
    // false.
    if (!(GetKeyState(VK_RETURN) & 0x8000))
        return true;
    g_nEnterToggle = g_nEnterToggle ? 0 : 1;
    return g_nEnterToggle == 1;
}

void on_cover_size(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    // The copy must be taken before GetPBCoverSizeSel, which moves the combo's pick into the
    // fields; later there would be nothing to go back to.
    const CoverSizeCopy was = keep_cover_size(d);
    // Nothing picked, or an item without its row: nothing to take.
    if (!paperdlg::GetPBCoverSizeSel(hDlg, ctx))
        return;
    if (d->PBCoverPPFValue.nPPFIndex == paperdlg::kPBCoverUserPaper && custom_size_opens()) {
        // The preview is frozen while the custom size dialog is open and released on both
        // outcomes, before the result is looked at.
        SetSheetPreviewFrozen(ctx, TRUE);
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_PB_USER_PAPER, PBUserPaperDlgProc,
                                      reinterpret_cast<LPARAM>(ctx));
        SetSheetPreviewFrozen(ctx, FALSE);
        // OK reports a change even if the same size was confirmed again. Any other result brings
        // back the earlier size, so a cancelled custom size also undoes the pick in the combo.
        if (r == IDOK) {
            changed(hDlg);
            ClearEasySetSelectionFromDialog(hDlg, ctx, d);
        } else {
            restore_cover_size(hDlg, ctx, d, was);
        }
    }
    // This check also runs after the custom size dialog, on whatever the fields hold by then.
    if (!check(hDlg, IDC_SIZE))
        restore_cover_size(hDlg, ctx, d, was);
    // Comparing after a possible restore means that a refused pick is not reported from here.
    if (cover_size_differs(d, was)) {
        changed(hDlg);
        ClearEasySetSelectionFromDialog(hDlg, ctx, d);
    }
    UpdatePBCtrls(hDlg, ctx);
}

// ---- the other commands

// A combo of option rows into a one-byte or two-byte field; FALSE when nothing is picked.
template <class T>
bool pick_value(HWND hDlg, int nCombo, T* pField, T* pWas)
{
    *pWas = *pField;
    // The old value has already been saved in pWas at this point, but the field changes only when
    // a row is found. With no row the callers skip both the check and the rollback.
    const OptionItem* r = GetOptionComboRow(hDlg, nCombo);
    if (!r)
        return false;
    *pField = T(r->value);
    return true;
}

void on_mode(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    BYTE was = 0;
    // The order inside the condition matters: pick_value stores the new mode, and the check then
    // judges it. On a refusal both the field and the combo go back to the old mode.
    if (pick_value(hDlg, IDC_COVER_MODE, &d->nCoverMode, &was) && !check(hDlg, IDC_COVER_MODE)) {
        d->nCoverMode = was;
        SelectOptionComboValue(hDlg, IDC_COVER_MODE, was, FALSE);
    }
    hint(hDlg, ctx);
    // These run after a possible rollback, so that availability, marks and enable states follow
    // the mode that was kept.
    entry_avail(ctx);
    marks(ctx);
    UpdatePBCtrls(hDlg, ctx);
    // The summary picture is chosen by mode and duplex, so a new mode needs a repaint; the tray
    // handler has no such call.
    repaint_summary(hDlg);
}

void on_tray(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    BYTE was = 0;
    // Works as in on_mode: stored, checked, and on a refusal taken back in the field and in the
    // combo.
    if (pick_value(hDlg, IDC_COVER_TRAY, &d->nCoverTray, &was) && !check(hDlg, IDC_COVER_TRAY)) {
        d->nCoverTray = was;
        SelectOptionComboValue(hDlg, IDC_COVER_TRAY, was, FALSE);
    }
    entry_avail(ctx);
    // The mode marks are computed for the current tray, so they have to be renewed once the tray
    // is settled.
    marks(ctx);
    hint(hDlg, ctx);
    UpdatePBCtrls(hDlg, ctx);
}

void on_entry(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    TrayEntryName& sel = d->TrayEntryNameSetInfo.PBTaryEntryName;
    TrayEntryName was;
    // The whole entry is saved, not just its index, so that a refusal brings back all of its
    // contents.
    std::memcpy(&was, &sel, sizeof was);
    if (!paperdlg::GetPBCoverEntryPaperSel(hDlg, ctx))
        return;
    if (!check(hDlg, IDC_ENTRY)) {
        std::memcpy(&sel, &was, sizeof was);
        paperdlg::SelectEntryNameCombo(hDlg, IDC_ENTRY, &sel);
    }
    marks(ctx);
    // After a refusal the indexes are equal again, so the owner is not told and the easy-set
    // selection stays.
    if (sel.nEntryNameIndex != was.nEntryNameIndex) {
        changed(hDlg);
        ClearEasySetSelectionFromDialog(hDlg, ctx, d);
    }
    UpdatePBCtrls(hDlg, ctx);
}

void on_crease_side(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    SHORT was = 0;
    // The field is a SHORT here, unlike the byte fields of mode and tray, so the saved value has
    // to be a SHORT as well for the template to match.
    if (pick_value(hDlg, IDC_CREASE_SIDE, &d->nPBCoverCreaseSide, &was) && !check(hDlg, IDC_CREASE_SIDE)) {
        d->nPBCoverCreaseSide = was;
        SelectOptionComboValue(hDlg, IDC_CREASE_SIDE, was, FALSE);
    }
    marks(ctx);
    hint(hDlg, ctx);
    UpdatePBCtrls(hDlg, ctx);
}

// A check box into its field: stored at once, put back on a refusal; the page hears of a change.
template <class T>
void on_box(HWND hDlg, PageContext ctx, int id, T* pField, bool bMarks)
{
    const T was = *pField;
    *pField = T(checked(hDlg, id) ? 1 : 0);
    // The button already shows the new state when the click arrives, so a refusal has to reset
    // both the field and the check mark.
    if (!check(hDlg, id)) {
        *pField = was;
        CheckDlgButton(hDlg, id, was ? BST_CHECKED : BST_UNCHECKED);
    }
    if (bMarks)
        marks(ctx);
    hint(hDlg, ctx);
    // The comparison comes after the rollback: a refused click leaves the field at its old value
    // and sends no message.
    if (*pField != was)
        changed(hDlg);
    UpdatePBCtrls(hDlg, ctx);
}

void on_spine_typed(HWND hDlg, PageContext ctx)
{
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, IDC_SPINE, t, 64);
    FilterNumericEdit(hDlg, IDC_SPINE, t, TRUE, TRUE);
    // The text is read a second time so that the width comes from what the edit holds after the
    // filter.
    GetDlgItemTextW(hDlg, IDC_SPINE, t, 64);
    // The parsed value is in hundredths and the spine width in tenths: "12.5" gives 1250 and then
    // 125. An empty text moves the up-down to 0.
    const LONG v = t[0] ? ParseDecimalX100(t) / 10 : 0;
    // The position is set only when TakeSpinSetText returns FALSE; otherwise the up-down is left
    // as it is.
    if (!TakeSpinSetText(ctx))
        SendDlgItemMessageW(hDlg, IDC_SPINE_SPIN, UDM_SETPOS32, 0, LPARAM(v));
    // The result is ignored on purpose of typing: a half-typed width outside the range leaves the
    // stored width alone, and the warning waits until OK.
    ReadPBSpinWidth(hDlg, ctx);
}

void select_fields(HWND hDlg, PageContext ctx, const OEMDEV* d)
{
    SelectOptionComboValue(hDlg, IDC_COVER_MODE, d->nCoverMode, FALSE);
    SelectOptionComboValue(hDlg, IDC_COVER_TRAY, d->nCoverTray, FALSE);
    CheckDlgButton(hDlg, IDC_DUPLEX, d->bCoverDuplex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, IDC_TRIM, d->bCoverTrim ? BST_CHECKED : BST_UNCHECKED);
    ShowPBSpinWidth(hDlg, ctx);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    // Without defaults no field changes, though the focus has already moved to the button.
    if (!def)
        return;
    d->nCoverMode = def->nCoverMode;
    d->nCoverTray = def->nCoverTray;
    d->bCoverDuplex = def->bCoverDuplex;
    d->bCoverTrim = def->bCoverTrim;
    d->nSpinWidth_mm = def->nSpinWidth_mm;
    d->bCoverGlossyMode = def->bCoverGlossyMode;
    // The range has to be set before select_fields, because an up-down control clamps a new
    // position to the range it has at that moment.
    SetPBSpinWidthRange(hDlg, ctx);
    select_fields(hDlg, ctx, d);
    CheckDlgButton(hDlg, IDC_GLOSSY, d->bCoverGlossyMode ? BST_CHECKED : BST_UNCHECKED);
    if (paperdlg::ClearEntryPaperSel(&d->TrayEntryNameSetInfo.PBTaryEntryName))
        paperdlg::SelectEntryNameCombo(hDlg, IDC_ENTRY, &d->TrayEntryNameSetInfo.PBTaryEntryName);
    d->byPB_UserPaperUnit = def->byPB_UserPaperUnit;
    if (d->PBCoverPPFValue.nPPFIndex != 0 || def->PBCoverPPFValue.nPPFIndex != 0) {
        // The custom size values stay: only the choice of the custom size comes back.
        std::memset(&d->PBCoverPPFValue, 0, sizeof d->PBCoverPPFValue);
        // A default with any other paper index becomes 0, and so does the current choice; only
        // kPBCoverUserPaper is carried over.
        d->PBCoverPPFValue.nPPFIndex =
            def->PBCoverPPFValue.nPPFIndex == paperdlg::kPBCoverUserPaper ? paperdlg::kPBCoverUserPaper : 0;
        paperdlg::SelectPBCoverSizeCombo(hDlg, ctx);
    }
    entry_avail(ctx);
    d->nPBCoverCrease = def->nPBCoverCrease;
    d->nPBCoverCreaseSide = def->nPBCoverCreaseSide;
    CheckDlgButton(hDlg, IDC_CREASE, d->nPBCoverCrease ? BST_CHECKED : BST_UNCHECKED);
    SelectOptionComboValue(hDlg, IDC_CREASE_SIDE, d->nPBCoverCreaseSide, FALSE);
    // Checked once after all fields are in place, with control id 0 and without a rollback, so
    // half-copied defaults are not judged.
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    marks(ctx);
    hint(hDlg, ctx);
    UpdatePBCtrls(hDlg, ctx);
    repaint_summary(hDlg);
}

void hide(HWND hDlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        ShowDlgItem(hDlg, id, FALSE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Stored first, since GetPageContext has just the window to find the page by.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispPerfectBinding);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);

    const UiDeviceModel* m = pUiDeviceModel;
    const bool entryNames = m && m->bEntryPaperName, coverSize = m && m->bPBCoverSize;
    if (!entryNames)
        hide(hDlg, {IDC_ENTRY_LABEL, IDC_ENTRY});
    // Entry paper and cover size share the dialog as alternatives: type 1 hides the size controls,
    // and any other type hides the entry controls and shows the size only if the model has it.
    if (m && m->nEntryPaperType == 1) {
        hide(hDlg, {IDC_SIZE_LABEL, IDC_SIZE, IDC_SIZE_ICON});
    } else {
        hide(hDlg, {IDC_ENTRY_LABEL, IDC_ENTRY, IDC_ENTRY_ICON});
        if (!coverSize)
            hide(hDlg, {IDC_SIZE_LABEL, IDC_SIZE, IDC_SIZE_ICON});
    }
    if (!m || !m->bPBCoverGlossyMode)
        hide(hDlg, {IDC_GLOSSY, IDC_GLOSSY_ICON});
    if (!m || !m->bCrease)
        hide(hDlg, {IDC_CREASE, IDC_CREASE_ICON, IDC_CREASE_SIDE});

    // The opening check and the marks come before the combos are filled, so the rows already carry
    // their marks when they are added.
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    entry_avail(ctx);
    marks(ctx);

    fill_rows(hDlg, IDC_COVER_MODE, cover_modes());
    fill_rows(hDlg, IDC_COVER_TRAY, cover_trays());
    paperdlg::FillEntryPaperNameCombo(hDlg, ctx, IDC_ENTRY);
    if (coverSize)
        paperdlg::FillPBCoverSizeCombo(hDlg, ctx);
    fill_rows(hDlg, IDC_CREASE_SIDE, crease_sides());
    if (d) {
        SelectOptionComboValue(hDlg, IDC_CREASE_SIDE, d->nPBCoverCreaseSide, FALSE);
        CheckDlgButton(hDlg, IDC_CREASE, d->nPBCoverCrease ? BST_CHECKED : BST_UNCHECKED);
    }

    for (int id : {IDC_MODE_LABEL, IDC_COVER_MODE, IDC_TRAY_LABEL, IDC_COVER_TRAY, IDC_TRIM})
        EnableWndIfVisible(GetDlgItem(hDlg, id), TRUE);
    // Base 10 makes the up-down treat numbers as decimal; the message is sent only if another base
    // is set.
    if (SendDlgItemMessageW(hDlg, IDC_SPINE_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(hDlg, IDC_SPINE_SPIN, UDM_SETBASE, 10, 0);
    // Must come before select_fields for the same reason as in on_default: the position would be
    // clamped to the old range.
    SetPBSpinWidthRange(hDlg, ctx);

    if (d) {
        select_fields(hDlg, ctx, d);
        paperdlg::SelectEntryNameCombo(hDlg, IDC_ENTRY, &d->TrayEntryNameSetInfo.PBTaryEntryName);
        if (coverSize)
            paperdlg::SelectPBCoverSizeCombo(hDlg, ctx);
        CheckDlgButton(hDlg, IDC_GLOSSY, d->bCoverGlossyMode ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdatePBCtrls(hDlg, ctx);
    // Taken at the end, so the backup also holds whatever the opening check settled.
    TakeDlgBackup(ctx);
    LockDlgCtrls(hDlg, ctx, kLockIds);
    // FALSE tells Windows not to set the focus itself.
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    // Listed controls return TRUE for other notification codes too; those are simply taken as
    // handled.
    switch (id) {
    case IDC_COVER_MODE: if (code == CBN_SELENDOK) on_mode(hDlg, ctx, d); return TRUE;
    case IDC_COVER_TRAY: if (code == CBN_SELENDOK) on_tray(hDlg, ctx, d); return TRUE;
    case IDC_ENTRY: if (code == CBN_SELENDOK) on_entry(hDlg, ctx, d); return TRUE;
    case IDC_SIZE: if (code == CBN_SELENDOK) on_cover_size(hDlg, ctx, d); return TRUE;
    case IDC_CREASE_SIDE: if (code == CBN_SELENDOK) on_crease_side(hDlg, ctx, d); return TRUE;
    case IDC_DUPLEX:
        if (code == BN_CLICKED) {
            on_box(hDlg, ctx, id, &d->bCoverDuplex, true);
            repaint_summary(hDlg);
        }
        return TRUE;
    case IDC_TRIM: if (code == BN_CLICKED) on_box(hDlg, ctx, id, &d->bCoverTrim, true); return TRUE;
    case IDC_GLOSSY:
        if (code == BN_CLICKED) {
            on_box(hDlg, ctx, id, &d->bCoverGlossyMode, false);
            InvalidatePreview(hDlg);
        }
        return TRUE;
    case IDC_CREASE: if (code == BN_CLICKED) on_box(hDlg, ctx, id, &d->nPBCoverCrease, true); return TRUE;
    case IDC_SPINE: if (code == EN_UPDATE) on_spine_typed(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case IDOK:
        // OK depends on the spine width in every cover mode, including those in which
        // UpdatePBCtrls disables the edit. When the width is empty or out of range, the dialog
        // shows the range, goes back to the edit and stays open.
        if (!ReadPBSpinWidth(hDlg, ctx)) {
            const RangeLimit r = spine_range();
            ShowPBSpinWidthWarning(hDlg, r.nMin, r.nMax);
            // WM_NEXTDLGCTL moves the focus the way the dialog manager does, keeping the default
            // button right, which a bare SetFocus would not.
            SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hDlg, IDC_SPINE)), TRUE);
            return TRUE;
        }
        EndDialog(hDlg, IDOK);
        return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    default: return FALSE;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    switch (p->CtlID) {
    case IDC_COVER_MODE: case IDC_COVER_TRAY: case IDC_CREASE_SIDE:
        // These three combos hold option rows, while the entry and size combos hold paper items
        // and therefore have their own drawing function.
        DrawOptionComboItem(p, nullptr);
        // The empty item of a combo without a choice shows the focus box only.
        if (p->itemID == UINT(-1) && !(p->itemAction & ODA_FOCUS))
            DrawOwnerItemFocus(p);
        return TRUE;
    case IDC_DUPLEX_ICON: case IDC_SPINE_ICON: case IDC_ENTRY_ICON: case IDC_SIZE_ICON: case IDC_GLOSSY_ICON:
    case IDC_CREASE_ICON:
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    case IDC_ENTRY: case IDC_SIZE:
        paperdlg::DrawEntryNameComboItem(hDlg, p);
        return TRUE;
    case IDC_SUMMARY:
        DrawPBSummary(hDlg, p);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK PerfectBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The chain head sees a message before the switch does; when it returns nonzero, its result is
    // final.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // For fixed-height owner-drawn combos Windows sends this before WM_INITDIALOG, when DWLP_USER
    // is still empty, so nothing here may use the page context.
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        switch (mi ? mi->CtlID : 0) {
        case IDC_COVER_MODE: case IDC_COVER_TRAY: case IDC_ENTRY: case IDC_SIZE: case IDC_CREASE_SIDE:
            mi->itemHeight = 16;
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == UDN_DELTAPOS && hdr->idFrom == IDC_SPINE_SPIN) {
            ApplySpinDeltaFixed1(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMUPDOWN*>(lParam));
            // A dialog procedure returns a notification's result through DWLP_MSGRESULT. For
            // UDN_DELTAPOS, 0 lets the up-down carry out its own move; nonzero would block it.
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

void UpdatePBCtrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!d)
        return;
    // The spine controls are enabled from mode 3 upward: modes 3 and 4 enable them, 1 and 2
    // disable them.
    for (int id : {IDC_SPINE_LABEL, IDC_SPINE, IDC_SPINE_SPIN, IDC_SPINE_RANGE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), d->nCoverMode >= COVER_PRINT_2);
    for (int id : {IDC_ENTRY_LABEL, IDC_ENTRY})
        EnableWndIfVisible(GetDlgItem(hDlg, id), !is_inserter_tray(d->nCoverTray));
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_DUPLEX), d->nCoverMode != COVER_BLANK);
    for (int id : {IDC_SIZE_LABEL, IDC_SIZE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), m && m->bPBCoverSize);
    if (m && m->bCrease)
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_CREASE_SIDE), d->nPBCoverCrease != 0);
    // The lock has to come last, since the enabling above would otherwise open controls that it
    // had closed.
    LockDlgCtrls(hDlg, ctx, kLockIds);
}

void MarkPBCoverModes(PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const LONG max = vd::MaxCheckValue(GetSheetDevOption(ctx));
    if (!d || max == 0)
        return;
    LONG out[8] = {};
    // One check for the current tray decides for all printing modes together. The blank mode is
    // skipped and keeps the mark it had.
    const LONG r = vd::CheckStopPBCoverTray(ctx, current_list(ctx), d->nCoverTray, 6, IDC_COVER_MODE, out, max, nullptr);
    for (OptionItem* row = cover_modes(); row && row->key[0]; row = next_row(row))
        if (row->value != COVER_BLANK)
            row->mark = r != 0;
}

void MarkPBCoverTrays(PageContext ctx)
{
    const LONG max = vd::MaxCheckValue(GetSheetDevOption(ctx));
    if (max == 0)
        return;
    // Every tray is asked again at each pass: a tray that passes now loses a mark an earlier
    // pass gave it, in this dialog or in one opened before.
    for (OptionItem* row = cover_trays(); row && row->key[0] && row->value < max; row = next_row(row)) {
        LONG out[8] = {};
        row->mark = vd::CheckStopPBCoverTray(ctx, current_list(ctx), row->value, 6, 1086, out, max, nullptr) != 0;
    }
}

void SetPBSpinWidthRange(HWND hDlg, PageContext)
{
    const RangeLimit r = spine_range();
    WCHAR a[32] = {}, b[32] = {};
    FormatFixed1(r.nMin, a, 32);
    FormatFixed1(r.nMax, b, 32);
    // The longer of the two formatted ends sets the limit: with "1.0" and "100.0" the edit takes 5
    // characters. A negative minimum can be the longer one because of its sign.
    const int la = lstrlenW(a), lb = lstrlenW(b);
    SendDlgItemMessageW(hDlg, IDC_SPINE, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
    SendDlgItemMessageW(hDlg, IDC_SPINE_SPIN, UDM_SETRANGE32, WPARAM(r.nMin), LPARAM(r.nMax));
    // In C++ the remainder of a negative number is negative, so the digits are taken from the
    // magnitude: 125 gives 12 and 5.
    const auto mag = [](LONG v) { return v < 0 ? -v : v; };
    WCHAR t[260] = {};
    const PlatFmtArg args[4] = {PlatFmtInt(mag(r.nMin) / 10), PlatFmtInt(mag(r.nMin) % 10),
                                PlatFmtInt(mag(r.nMax) / 10), PlatFmtInt(mag(r.nMax) % 10)};
    PlatFormatMessageText(t, 260, u"mm[%d.%0d...%d.%0d]", args, 4);
    SetDlgItemTextW(hDlg, IDC_SPINE_RANGE, t);
}

void ShowPBSpinWidth(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    WCHAR t[32] = {};
    FormatFixed1(d->nSpinWidth_mm, t, 32);
    // An edit reports a text set by the program with EN_UPDATE as well, so on_spine_typed can run
    // before this call returns.
    SetDlgItemTextW(hDlg, IDC_SPINE, t);
    SendDlgItemMessageW(hDlg, IDC_SPINE_SPIN, UDM_SETPOS32, 0, LPARAM(d->nSpinWidth_mm));
}

// Returns FALSE and leaves the field untouched for a missing document, an empty text or a width
// outside the range; both ends of the range are allowed.
BOOL ReadPBSpinWidth(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, IDC_SPINE, t, 64);
    if (!d || !t[0])
        return FALSE;
    // The division drops a second decimal: "12.57" gives 1257 and is stored as 125.
    const LONG v = ParseDecimalX100(t) / 10;
    const RangeLimit r = spine_range();
    if (v < r.nMin || v > r.nMax)
        return FALSE;
    d->nSpinWidth_mm = SHORT(v);
    return TRUE;
}

void ShowPBSpinWidthWarning(HWND hDlg, LONG nMin, LONG nMax)
{
    // The tenths are cut off, so a maximum of 125 is shown as 12.
    MyMessageBox(hDlg, DLG_RANGE_CAPTION, DLG_RANGE_TEXT, ENTRY_SPINE_RANGE, MB_OK | MB_ICONWARNING, int(nMin / 10),
                 int(nMax / 10));
}

BOOL FindPBSummaryPicture(LONG bDuplex, LONG nMode, WORD* pwPicture, WORD* pwMask)
{
    const SummaryRow* found = nullptr;
    // Duplex must be exactly 0 or 1 to match. Duplex 1 with mode 3 gives picture 11158 and mask
    // 11159; mode 0 has no row, and then the two outputs are not written.
    for (const SummaryRow* r = kSummary; r->wPicture != 0xFFFF; ++r)
        if (r->bDuplex == bDuplex && r->nMode == nMode)
            found = r;
    if (!found)
        return FALSE;
    *pwPicture = found->wPicture;
    *pwMask = found->wMask;
    return TRUE;
}

void DrawPBSummary(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    const OEMDEV* d = GetSheetDocDMode(GetPageContext(hDlg));
    RECT rc;
    if (!p || !p->hDC || !GetClientRect(GetDlgItem(hDlg, IDC_SUMMARY), &rc))
        return;
    // A margin of two pixels on each side stays unpainted; background and picture both keep within
    // this smaller area's origin.
    rc.left += 2, rc.top += 2, rc.right -= 2, rc.bottom -= 2;
    const HMODULE res = g_Framework.hImgRes;
    HDC mem = CreateCompatibleDC(p->hDC);
    if (!mem)
        return;
    if (HBITMAP back = res ? LoadBitmapW(res, MAKEINTRESOURCEW(SUMMARY_BACKGROUND)) : nullptr) {
        BITMAP bm{};
        GetObjectW(back, sizeof bm, &bm);
        const HGDIOBJ old = SelectObject(mem, back);
        // The size tests guard the loops: if GetObjectW fails, bm stays zero and a step of 0 would
        // never end.
        for (LONG y = rc.top; bm.bmHeight > 0 && y < rc.bottom; y += bm.bmHeight)
            for (LONG x = rc.left; bm.bmWidth > 0 && x < rc.right; x += bm.bmWidth) {
                // The last tile is cut at the edge. With left 2, right 202 and a tile width of 64,
                // tiles start at 2, 66, 130 and 194, and the last is 8 wide.
                const LONG cx = x + bm.bmWidth > rc.right ? rc.right - x : bm.bmWidth;
                const LONG cy = y + bm.bmHeight > rc.bottom ? rc.bottom - y : bm.bmHeight;
                BitBlt(p->hDC, x, y, cx, cy, mem, 0, 0, SRCCOPY);
            }
        // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteObject(back);
    }
    WORD pic = 0, mask = 0;
    HBITMAP hPic = nullptr, hMask = nullptr;
    // Without a document or a matching row the background alone is drawn.
    if (d && res && FindPBSummaryPicture(d->bCoverDuplex, d->nCoverMode, &pic, &mask)) {
        hPic = LoadBitmapW(res, MAKEINTRESOURCEW(pic));
        hMask = LoadBitmapW(res, MAKEINTRESOURCEW(mask));
    }
    if (hPic && hMask) {
        BITMAP bm{};
        GetObjectW(hPic, sizeof bm, &bm);
        // Centred in the area: left 2, right 202 and a picture 120 wide give x = 42.
        const LONG x = rc.left + (rc.right - rc.left - bm.bmWidth) / 2;
        const LONG y = rc.top + (rc.bottom - rc.top - bm.bmHeight) / 2;
        const HGDIOBJ old = SelectObject(mem, hMask);
        // The AND clears the background where the mask is black and keeps it where it is white;
        // the XOR then puts the picture into the cleared part. The order cannot be swapped.
        BitBlt(p->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
        SelectObject(mem, hPic);
        BitBlt(p->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
    }
    // Deleted one by one, because one bitmap may have loaded while the other did not.
    if (hPic) DeleteObject(hPic);
    if (hMask) DeleteObject(hMask);
    DeleteDC(mem);
}
