/*
 * Runs one modal dialog that edits monochrome tone settings directly in the sheet's OEMDEV.
 * Initialisation puts the page context into DWLP_USER, opens the tone-curve cache, takes the
 * backup and fills the combos; later handlers fetch the document and work area through that
 * context. A combo choice goes through StoreCheckedField and the combo is then reselected from the
 * document, so it shows what was really stored. The items of the combos hold raw pointers to model
 * rows and to rows of the sheet's cache, so the curve lists must not be rebuilt without refilling
 * the combos.
 */
#include "dproc/dialogs/colour/tone_curve_dlg.h"

#include <cstddef>
#include <cstring>

#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_adjust_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_ACQUIRE = 3771, IDC_SCR_IMG = 3775, IDC_SCR_TXT = 3778, IDC_ICCU = 3831, IDC_PATCH = 3834,
    IDC_PATCH_SPIN = 3835, IDC_RESTORE = 3781, IDC_CRV_IMG = 3784, IDC_CRV_TXT = 3787, IDC_KEEP_TXT = 3790,
    IDC_DENSITY_EDIT = 2360, IDC_DENSITY_SLIDER = 2363, IDC_DEFAULT = 1032,
};
constexpr LONG kPatchMin = -100, kPatchMax = 100;   // what the up-down control and its label offer
constexpr int kComboItemHeight = 16;

// Without permission the density controls and Default lock too: they would otherwise still change
// values the sheet may not change.
const int kLockIds[] = {3771, 3772, 3774, 3775, 3777, 3778, 3830, 3831, 3833, 3834, 3835, 3836, 3779, 3781, 3783,
                        3784, 3786, 3787, 3789, 3790, 2357, 2363, 2358, 2362, 2359, 2360, 2361, 1032, 0};
const int kIconIds[] = {3770, 3773, 3776, 3780, 3782, 3785, 3788, 3791, 3829, 0};
// Walked with a range-for, so it needs no closing 0. kLockIds and kIconIds are walked by pointer
// and must keep theirs.
const int kIccuIds[] = {3829, 3830, 3831};
// Only the closing pair: this dialog supplies no help entries of its own for its controls.
const DWORD kNoHelpIds[] = {0, 0};
const DlgCommonDesc kDesc{DLG_COLOR_ADJUST_TONE, TRUE, g_DispColorAdjustToneCurve, kLockIds, kNoHelpIds, 0, IDC_DEFAULT,
                          nullptr, 0};

HWND g_hTip = nullptr;   // the dialog's constraint tool-tip window; one such dialog is open at a time

// The option combos and the 16-bit field each one sets.
struct OptionCombo {
    int nId;
    OptionItem* UiDeviceModel::*list;
    size_t offset;
};
// Each offset has to name a 16-bit field, since get16 and set16 copy exactly two bytes there. A
// new option combo needs a row here, a case in on_command and, if it is to be lockable, its ids in
// kLockIds.
const OptionCombo kOptionCombos[] = {
    {IDC_SCR_IMG, &UiDeviceModel::pMonoScrImg, offsetof(OEMDEV, nMonoScrImg)},
    {IDC_SCR_TXT, &UiDeviceModel::pMonoScrTxt, offsetof(OEMDEV, nMonoScrTxt)},
    {IDC_ICCU, &UiDeviceModel::pUseICCU, offsetof(OEMDEV, nUseICCU)},
    {IDC_KEEP_TXT, &UiDeviceModel::pMonoKeepTxtDensity, offsetof(OEMDEV, nMonoKeepTxtDensity)},
};

PageContext context_of(HWND hDlg) { return reinterpret_cast<PageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }
bool iccu_shown() { return pUiDeviceModel && pUiDeviceModel->bColorAdjustUseICCU; }

// The field is reached by byte offset and copied with memcpy, so no SHORT pointer is formed into
// the structure and its alignment does not matter.
SHORT get16(const OEMDEV* d, size_t off)
{
    SHORT v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(d) + off, 2);
    return v;
}
void set16(OEMDEV* d, size_t off, SHORT v) { std::memcpy(reinterpret_cast<BYTE*>(d) + off, &v, 2); }

// Gives null when the sheet has no work area, which fill_combos treats as an empty list. Any id
// other than IDC_CRV_IMG gets the text choices, as in curve_field, so pass only the two curve
// combos.
ToneCurveChoiceList* choices_of(HWND hDlg, int id)
{
    SheetWorkArea* w = GetSheetWorkArea(context_of(hDlg));
    if (!w) return nullptr;
    return id == IDC_CRV_IMG ? &w->toneCache.imgChoices : &w->toneCache.txtChoices;
}
ColorInfoName OEMDEV::*curve_field(int id) { return id == IDC_CRV_IMG ? &OEMDEV::MonoToneCrvImg : &OEMDEV::MonoToneCrvTxt; }

// Finds the row by its value, not by position. If no row has the stored value, sel stays CB_ERR,
// and CB_SETCURSEL with -1 clears the selection: with rows 0 and 2 and a stored 1 the combo shows
// nothing instead of a wrong choice.
void select_option_combo(HWND hDlg, const OptionCombo& c, const OEMDEV* d)
{
    const SHORT v = get16(d, c.offset);
    const LRESULT n = SendDlgItemMessageW(hDlg, c.nId, CB_GETCOUNT, 0, 0);
    LRESULT sel = CB_ERR;
    for (LRESULT i = 0; i < n && sel == CB_ERR; ++i) {
        const auto* row = reinterpret_cast<const OptionItem*>(SendDlgItemMessageW(hDlg, c.nId, CB_GETITEMDATA, i, 0));
        if (row && row->value == v) sel = i;
    }
    SendDlgItemMessageW(hDlg, c.nId, CB_SETCURSEL, WPARAM(sel), 0);
}

void select_curve_combo(HWND hDlg, int id, const OEMDEV* d)
{
    // A curve is matched by its index alone; the stored name is not compared. If two rows had the
    // same index, the first would be selected.
    const SHORT index = (d->*curve_field(id)).nIndex;
    const LRESULT n = SendDlgItemMessageW(hDlg, id, CB_GETCOUNT, 0, 0);
    LRESULT sel = CB_ERR;
    for (LRESULT i = 0; i < n && sel == CB_ERR; ++i) {
        const auto* row = reinterpret_cast<const ColorResourceEntry*>(SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, i, 0));
        if (row && row->nIndex == index) sel = i;
    }
    SendDlgItemMessageW(hDlg, id, CB_SETCURSEL, WPARAM(sel), 0);
}

// Copies the full COLOR_NAME_CCH characters whatever the length of the name, so name must point to
// a buffer of at least that size. The row pointer is kept as item data and read again on selection
// and drawing, so the row has to outlive the item.
void add_item(HWND hDlg, int id, const WCHAR* name, const void* row)
{
    WCHAR text[COLOR_NAME_CCH];
    std::memcpy(text, name, sizeof text);
    text[COLOR_NAME_CCH - 1] = 0;
    const LRESULT at = SendDlgItemMessageW(hDlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // The position comes from CB_ADDSTRING because a sorted combo may insert the row anywhere; a
    // negative result means that nothing was added.
    if (at >= 0) SendDlgItemMessageW(hDlg, id, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(row));
}

void fill_combos(HWND hDlg, const OEMDEV* d)
{
    const UiDeviceModel* m = pUiDeviceModel;
    for (const OptionCombo& c : kOptionCombos) {
        SendDlgItemMessageW(hDlg, c.nId, CB_RESETCONTENT, 0, 0);
        // The list ends at an empty key or at an entry whose cb is smaller than an OptionItem.
        // Without a model, or without this list in it, the combo simply stays empty.
        for (const OptionItem* p = m ? m->*c.list : nullptr; p && p->key[0] && p->cb >= sizeof(OptionItem);
             p = NextOptionItem(p))
            add_item(hDlg, c.nId, p->name, p);
        select_option_combo(hDlg, c, d);
    }
    for (int id : {int(IDC_CRV_IMG), int(IDC_CRV_TXT)}) {
        SendDlgItemMessageW(hDlg, id, CB_RESETCONTENT, 0, 0);
        if (const ToneCurveChoiceList* l = choices_of(hDlg, id))
            for (LONG i = 0; i < l->nCount && i < TONE_CURVE_ROWS; ++i) add_item(hDlg, id, l->aRows[i].szName, &l->aRows[i]);
        select_curve_combo(hDlg, id, d);
    }
}

void show_patch(HWND hDlg, const OEMDEV* d)
{
    // The value is widened with its sign before the cast, and TRUE makes SetDlgItemInt print it as
    // signed: -5 appears as "-5", not as a huge positive number.
    SetDlgItemInt(hDlg, IDC_PATCH, UINT(LONG(d->nColorPatchPosAdjust)), TRUE);
}

// OK, Cancel and Help stay usable.
void update_enable(HWND hDlg) { LockDlgCtrls(hDlg, context_of(hDlg), kLockIds); }

// The combos still hold pointers to rows of the previous lists when this returns, so both callers
// go on to fill_combos.
void rebuild_choices(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    BuildSheetToneCurveChoices(ctx);
    ValidateToneCurveSelections(ctx);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // The context first, so that the cache and the texts have it; the backup after the opening check.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    OpenToneCurveCache(hDlg, reinterpret_cast<PageContext>(lParam));
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST_TONE, TRUE);
    TakeDlgBackup(ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    // Ending the dialog during WM_INITDIALOG closes it before it is shown; the caller sees the
    // same result as for Cancel.
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    rebuild_choices(hDlg);
    fill_combos(hDlg, d);
    SetupMonoDensityControls(hDlg);
    if (!iccu_shown())
        for (int id : kIccuIds) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    ShowMonoDensity(hDlg, d);
    // Four characters are just enough for the longest valid entry, "-100". They also admit 101 or
    // 9999, which on_patch_change refuses.
    SendDlgItemMessageW(hDlg, IDC_PATCH, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(hDlg, IDC_PATCH_SPIN, UDM_SETRANGE32, WPARAM(kPatchMin), LPARAM(kPatchMax));
    show_patch(hDlg, d);
    update_enable(hDlg);
    FocusDlgItem(hDlg, IDC_ACQUIRE);
    // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the first
    // control again.
    return FALSE;
}

void on_combo(HWND hDlg, int id)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const LRESULT sel = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
    // An empty selection comes back as CB_ERR, which is negative.
    if (!d || sel < 0) return;
    const LRESULT data = SendDlgItemMessageW(hDlg, id, CB_GETITEMDATA, WPARAM(sel), 0);
    // Both values must be ruled out before the data is used as a pointer: 0 is an item without a
    // row, CB_ERR a failed query.
    if (!data || data == CB_ERR) return;
    if (id == IDC_CRV_IMG || id == IDC_CRV_TXT) {
        const auto* row = reinterpret_cast<const ColorResourceEntry*>(data);
        ColorInfoName chosen{};
        chosen.nIndex = row->nIndex;
        std::memcpy(chosen.szName, row->szName, sizeof chosen.szName);
        chosen.szName[47] = 0;
        // Index and name are stored as one checked field, so the document cannot end up with the
        // index of one curve and the name of another.
        StoreCheckedField(kDesc, hDlg, ctx, g_hTip, WORD(id), &(d->*curve_field(id)), &chosen, sizeof chosen);
        // Reads the selection back from the document, so a pick that the check did not accept does
        // not stay on display.
        select_curve_combo(hDlg, id, d);
    } else {
        for (const OptionCombo& c : kOptionCombos) {
            if (c.nId != id) continue;
            const SHORT v = SHORT(reinterpret_cast<const OptionItem*>(data)->value);
            StoreCheckedField(kDesc, hDlg, ctx, g_hTip, WORD(id), reinterpret_cast<BYTE*>(d) + c.offset, &v, 2);
            select_option_combo(hDlg, c, d);
        }
    }
    update_enable(hDlg);
}

// Typed patch positions: a whole number of the up-down control's range is stored; anything else not.
void on_patch_change(HWND hDlg)
{
    WCHAR sz[64] = {};
    GetDlgItemTextW(hDlg, IDC_PATCH, sz, 64);
    FilterNumericEdit(hDlg, IDC_PATCH, sz, TRUE, FALSE);
    // The text is fetched again because what counts is the content of the edit after the filter,
    // not the buffer read before it.
    GetDlgItemTextW(hDlg, IDC_PATCH, sz, 64);
    LONG v = 0;
    OEMDEV* d = GetSheetDocDMode(context_of(hDlg));
    // This runs at each change of the text, so intermediate values are stored too: typing 45
    // stores 4 and then 45. An empty edit or 101 leaves the last stored position as it is.
    if (d && ParseWholeNumber(sz, &v) && v >= kPatchMin && v <= kPatchMax) d->nColorPatchPosAdjust = SHORT(v);
}

void reselect_all(HWND hDlg, const OEMDEV* d)
{
    for (const OptionCombo& c : kOptionCombos) select_option_combo(hDlg, c, d);
    select_curve_combo(hDlg, IDC_CRV_IMG, d);
    select_curve_combo(hDlg, IDC_CRV_TXT, d);
}

void on_acquire(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    // Without acquired curves nothing is saved, and the combos keep their present rows.
    if (!AcquireToneCurves(hDlg, ctx, TRUE)) return;
    SaveToneCurveCache(ctx);
    rebuild_choices(hDlg);
    if (const OEMDEV* d = GetSheetDocDMode(ctx)) fill_combos(hDlg, d);
    update_enable(hDlg);
}

// The printer's default curve for one selection: its index in the choice list and, for a curve of the
// printer, its name. "OFF" and "_SAMEASIMAGE" give their fixed choices and leave the name.
void take_printer_default(ColorInfoName& sel, const ToneCurveChoiceList& l, const WCHAR* defName)
{
    // defName is read for the whole length of this array, so it must be a full name buffer such as
    // szDefaultImg; a shorter literal would be overrun.
    WCHAR name[COLOR_NAME_CCH];
    std::memcpy(name, defName, sizeof name);
    name[COLOR_NAME_CCH - 1] = 0;
    sel.nIndex = FindToneCurveIndex(&l, name);
    if (sel.nIndex < TONE_CURVE_NONE) std::memcpy(sel.szName, name, sizeof name);
}

// Works on the two curves only and writes them without StoreCheckedField. With a filled cache, a
// side whose name differs from the printer's default takes that default. Without one there is no
// default to take, so the index becomes TONE_CURVE_NONE and the name stays.
void on_restore(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !w) return;
    const ToneCurveCache& t = w->toneCache;
    // Pairs each curve field with its own choice list and default name, so that one loop serves
    // images and text and the two cannot be crossed.
    const std::pair<ColorInfoName OEMDEV::*, std::pair<const ToneCurveChoiceList*, const WCHAR*>> sides[] = {
        {&OEMDEV::MonoToneCrvImg, {&t.imgChoices, t.szDefaultImg}},
        {&OEMDEV::MonoToneCrvTxt, {&t.txtChoices, t.szDefaultTxt}},
    };
    for (const auto& [field, src] : sides) {
        ColorInfoName sel;
        std::memcpy(&sel, &(d->*field), sizeof sel);
        if (t.bFilled) {
            if (std::memcmp(sel.szName, src.second, sizeof sel.szName) != 0) take_printer_default(sel, *src.first, src.second);
        } else {
            sel.nIndex = TONE_CURVE_NONE;
        }
        std::memcpy(&(d->*field), &sel, sizeof sel);
    }
    select_curve_combo(hDlg, IDC_CRV_IMG, d);
    select_curve_combo(hDlg, IDC_CRV_TXT, d);
    update_enable(hDlg);
}

// Copies each setting that differs from the sheet's default and remembers in changed whether
// anything did. The controls are refreshed in either case, which also replaces an unfinished or
// refused patch text by the stored number.
void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    if (HWND h = GetDlgItem(hDlg, IDC_DEFAULT); h && GetFocus() != h) FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!d || !def || !w) return;
    bool changed = false;
    for (size_t off : {offsetof(OEMDEV, nMonoScrImg), offsetof(OEMDEV, nMonoScrTxt), offsetof(OEMDEV, nUseICCU),
                       offsetof(OEMDEV, nColorPatchPosAdjust)})
        if (get16(d, off) != get16(def, off)) {
            set16(d, off, get16(def, off));
            changed = true;
        }
    show_patch(hDlg, d);
    const ToneCurveCache& t = w->toneCache;
    const std::pair<ColorInfoName OEMDEV::*, std::pair<const ToneCurveChoiceList*, const WCHAR*>> sides[] = {
        {&OEMDEV::MonoToneCrvImg, {&t.imgChoices, t.szDefaultImg}},
        {&OEMDEV::MonoToneCrvTxt, {&t.txtChoices, t.szDefaultTxt}},
    };
    for (const auto& [field, src] : sides) {
        ColorInfoName sel, dsel;
        std::memcpy(&sel, &(d->*field), sizeof sel);
        std::memcpy(&dsel, &(def->*field), sizeof dsel);
        // Equal indexes count as no change, and the name is then left alone as well.
        if (sel.nIndex == dsel.nIndex) continue;
        // With a filled cache the new curve is the printer's default, looked up in the present
        // choice list, and not the one recorded in def. Otherwise index and name are taken from
        // def together.
        if (t.bFilled)
            take_printer_default(sel, *src.first, src.second);
        else
            sel = dsel;
        std::memcpy(&(d->*field), &sel, sizeof sel);
        changed = true;
    }
    if (get16(d, offsetof(OEMDEV, nMonoKeepTxtDensity)) != get16(def, offsetof(OEMDEV, nMonoKeepTxtDensity))) {
        set16(d, offsetof(OEMDEV, nMonoKeepTxtDensity), get16(def, offsetof(OEMDEV, nMonoKeepTxtDensity)));
        changed = true;
    }
    if (d->nMonoDensity != def->nMonoDensity) {
        d->nMonoDensity = def->nMonoDensity;
        changed = true;
    }
    reselect_all(hDlg, d);
    ShowMonoDensity(hDlg, d);
    // The check runs once over the finished set of values. Run after each field, it would judge
    // mixtures of old and new settings.
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_COLOR_ADJUST_TONE, TRUE);
    }
    InvalidateRect(hDlg, nullptr, TRUE);
    update_enable(hDlg);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Windows sends CBN_SELENDOK for a user's choice but not for CB_SETCURSEL, so the reselecting
    // done in on_combo does not lead back here.
    if (code == CBN_SELENDOK) {
        switch (id) {
        case IDC_SCR_IMG: case IDC_SCR_TXT: case IDC_CRV_IMG: case IDC_CRV_TXT: case IDC_KEEP_TXT: case IDC_ICCU:
            on_combo(hDlg, id);
            return TRUE;
        default: return FALSE;
        }
    }
    // Unlike the combo code, EN_CHANGE also follows when the program sets the text, so show_patch
    // passes through on_patch_change and stores the same number again if it is in range.
    if (code == EN_CHANGE) {
        if (id == IDC_DENSITY_EDIT) OnMonoDensityEditChange(hDlg);
        else if (id == IDC_PATCH) on_patch_change(hDlg);
        else return FALSE;
        return TRUE;
    }
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK: EndDialog(hDlg, IDOK); return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, context_of(hDlg)); return TRUE;
    case DLG_HELP_BUTTON: ShowDriverHelp(hDlg, HELP_CONTEXT, iccu_shown() ? 6154 : 6153); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    case IDC_ACQUIRE: on_acquire(hDlg); return TRUE;
    case IDC_RESTORE: on_restore(hDlg); return TRUE;
    default: return FALSE;
    }
}

// Model rows and cache rows share their head: the mark and the icon; only the name sits elsewhere.
BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p) return FALSE;
    // Icon ids are tried first; every other owner-drawn control is then painted as a combo row, so
    // a new icon must be entered in kIconIds.
    for (const int* id = kIconIds; *id; ++id)
        if (UINT(*id) == p->CtlID) {
            ReqDrawStopInfoIcon(hDlg, *id, p, g_StopIconTable);
            return TRUE;
        }
    const bool curves = p->CtlID == IDC_CRV_IMG || p->CtlID == IDC_CRV_TXT;
    // An itemID of -1 means that the combo has no item to paint; only the focus mark below may
    // still be needed.
    if (p->itemID != UINT(-1) && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(p);
        if (p->itemData) {
            const BYTE* row = reinterpret_cast<const BYTE*>(p->itemData);
            DWORD mark = 0;
            WORD icon = 0;
            // The offsets of OptionItem are used for curve rows too. Moving mark or iconId in only
            // one of the two structures would make the other kind of row draw wrong icons.
            std::memcpy(&mark, row + offsetof(OptionItem, mark), 4);
            std::memcpy(&icon, row + offsetof(OptionItem, iconId), 2);
            WCHAR name[COLOR_NAME_CCH];
            std::memcpy(name, row + (curves ? offsetof(ColorResourceEntry, szName) : offsetof(OptionItem, name)), sizeof name);
            name[COLOR_NAME_CCH - 1] = 0;
            // A mark of 0 suppresses the icon even if the row has an iconId.
            DrawOwnerItemSysIconText(p, mark ? icon : 0, name);
        }
    }
    if ((p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem)) DrawOwnerItemFocus(p);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK ColorAdjustToneCurveDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain sees each message first, and one that it claims does not reach the switch.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_HSCROLL:
        // WM_HSCROLL carries the sender's window handle and no control id, hence the comparison of
        // handles.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(hDlg, IDC_DENSITY_SLIDER))
            OnMonoDensitySlider(hDlg, reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        // For fixed-height combos this message arrives while the controls are created, before
        // WM_INITDIALOG. DWLP_USER is still empty then, so the answer must not depend on the page
        // context.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && mi->CtlType == ODT_COMBOBOX) {
            mi->itemHeight = kComboItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    // Clears the handle so that a later dialog cannot pass on the tool-tip window of this one.
    case WM_DESTROY: g_hTip = nullptr; return FALSE;
    default: return FALSE;
    }
}
