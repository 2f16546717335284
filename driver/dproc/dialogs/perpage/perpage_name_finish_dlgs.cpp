// The list name, punch and staple dialogs of the Per Page Setting dialog, and what every sub-dialog
// reads of the lists that dialog published.
#include <cstdio>
#include <cstring>

#include "common/packed_field.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/dialogs/perpage/perpage_sub_texts.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"
#include "dproc/services/windows/owner_draw.h"

// Runs three modal dialogs that edit Per Page data in place, and finds the published list and row
// they work on. The name dialog changes the list directly, so it saves the list's bytes at open
// and puts them back on Cancel. Punch and staple share one procedure, driven by a FinishDlg
// description of the option list, block field and adjustment to use. Their choices go straight
// into the sheet's document block, which OK leaves as it stands and Cancel overwrites with the
// copy taken at open. These copies are globals, so a dialog must not be opened twice at once.
InterSheetList* GetPublishedPerPageList(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return nullptr;
    const LONG n = w->nPerPagePublishedList;
    // Checked before it indexes apPerPagePublished: a negative or too large index counts as no
    // current list. A slot inside the range may still hold null, which goes back to the caller.
    if (n < 0 || n >= INTERSHEET_LISTS) return nullptr;
    void* p = w->apPerPagePublished[n];
    return static_cast<InterSheetList*>(p);
}

// The result points into the list's own rows, so writing through it changes the published list.
// When nIndex repeats, the first match wins.
ISPageListData* GetCurrentPerPageRow(PageContext ctx)
{
    InterSheetList* l = GetPublishedPerPageList(ctx);
    if (!l || !l->pRows || !l->ISPageListNum) return nullptr;
    const LONG want = GetSheetWorkArea(ctx)->nPerPagePublishedEntry;
    for (DWORD i = 0; i < l->ISPageListNum && i < INTERSHEET_MAX_ROWS; ++i)
        if (l->pRows[i].nIndex == want) return &l->pRows[i];
    return &l->pRows[0];
}

namespace {

// ---- List Name Edit

constexpr int kNameCch = 16;
constexpr int kNameCheckLength = 18;
// Holds the bytes of the list structure itself; rows reached through pRows are not copied.
BYTE g_ListHeadBackup[sizeof(InterSheetList)];   // one dialog at a time

const DWORD kNameHelp[] = {IDC_PLN_LABEL, 3410, IDC_PLN_NAME, 3410, 1032, 9510, 0};
const int kNameLock[] = {0};
// These dialogs answer their Help button themselves: the text-fit check comes first.
const DlgCommonDesc kNameDesc{DLG_PPS_LIST_NAME, FALSE, g_DispPerPageEditListName, kNameLock, kNameHelp, 0, 0,
                              nullptr, 0};
const ClipTestItem kNameClip[] = {{IDC_PLN_LABEL, CLIP_STATIC, nullptr, 0}, {IDOK, CLIP_BUTTON, nullptr, 0},
                                  {IDCANCEL, CLIP_BUTTON, nullptr, 0},      {1032, CLIP_BUTTON, nullptr, 0},
                                  {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0}, {0, 0, nullptr, 0}};

void show_name(HWND hDlg, const InterSheetList& l)
{
    WCHAR name[INTERSHEET_NAME_CCH];
    std::memcpy(name, l.InterSheetListName, sizeof name);
    name[INTERSHEET_NAME_CCH - 1] = 0;
    SetDlgItemTextW(hDlg, IDC_PLN_NAME, name);
}

// The buffer starts zeroed and is copied whole, so a short name also wipes the tail of a longer
// old one. Text past INTERSHEET_NAME_CCH - 1 characters is cut.
void store_name(InterSheetList& l, const WCHAR* psz)
{
    WCHAR name[INTERSHEET_NAME_CCH] = {};
    for (int i = 0; i < INTERSHEET_NAME_CCH - 1 && psz[i]; ++i) name[i] = psz[i];
    std::memcpy(l.InterSheetListName, name, sizeof name);
}

// Exact comparison, case included. For "List" against "List 2" the loop stops at i = 4, where a
// zero meets a space, so they differ; equal names stop on both terminators.
bool same_name(const WCHAR* a, const InterSheetList& l)
{
    WCHAR b[INTERSHEET_NAME_CCH];
    std::memcpy(b, l.InterSheetListName, sizeof b);
    b[INTERSHEET_NAME_CCH - 1] = 0;
    int i = 0;
    for (; a[i] && a[i] == b[i]; ++i) {}
    return a[i] == b[i];
}

// Leaves the dialog open at the first failed test. The list is written after the last test, so a
// refused name changes nothing in it.
void name_ok(HWND hDlg, PageContext ctx)
{
    InterSheetList* l = GetPublishedPerPageList(ctx);
    if (!CheckEditItemValue(hDlg, IDC_PLN_NAME, FALSE, 0, 0, kNameCheckLength)) return;
    WCHAR name[kNameCch + 1] = {};
    GetDlgItemTextW(hDlg, IDC_PLN_NAME, name, kNameCch + 1);
    if (!name[0]) {
        MyMessageBox(hDlg, 1, 3, 130, MB_ICONWARNING, 0, 0);
        SetFocus(GetDlgItem(hDlg, IDC_PLN_NAME));
        return;
    }
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    for (int i = 0; w && i < INTERSHEET_LISTS; ++i) {
        // The edited list is skipped, or keeping its present name would be reported as a
        // duplicate.
        if (i == w->nPerPagePublishedList) continue;
        void* p = w->apPerPagePublished[i];
        if (p && same_name(name, *static_cast<InterSheetList*>(p))) {
            MyMessageBoxStr(hDlg, 1, 4, 170, MB_ICONWARNING, name, nullptr);
            SetFocus(GetDlgItem(hDlg, IDC_PLN_NAME));
            return;
        }
    }
    if (l) store_name(*l, name);
    EndDialog(hDlg, IDOK);
}

// Takes the name of the PerPageList option whose value equals the document's nPerPageList; without
// a match it builds one from the published index, so index 2 gives "List 2". The name goes into
// the list at once, not just into the edit box, which is why Cancel has to restore the saved
// bytes. The duplicate test waits for name_ok.
void name_default(HWND hDlg, PageContext ctx)
{
    InterSheetList* l = GetPublishedPerPageList(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!l || !d) return;
    WCHAR text[48] = {};
    const OptionItem* found = nullptr;
    for (int n = 1; n <= INTERSHEET_LISTS && !found; ++n) {
        char key[24];
        std::snprintf(key, sizeof key, "PerPageList%d", n);
        const OptionItem* o = FindFeatureOption(u"PerPageSetting", key);
        if (o && o->value == d->CoverMFP.nPerPageList) found = o;
    }
    if (found) {
        std::memcpy(text, found->name, sizeof found->name);
        text[47] = 0;
    } else {
        char b[24];
        std::snprintf(b, sizeof b, "List %d", int(GetSheetWorkArea(ctx)->nPerPagePublishedList));
        for (int i = 0; b[i]; ++i) text[i] = WCHAR(b[i]);
    }
    store_name(*l, text);
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_PPS_LIST_NAME, TRUE);
    show_name(hDlg, *l);
    FocusDlgItem(hDlg, 1032);
}

// ---- Punch and Staple

struct FinishDlg {
    int nTemplate, nCombo, nLabel;
    size_t offList;    // the option list in the (packed) model, by offset
    size_t offField;   // the document block's BYTE field, by offset
    int (*pfnAdjust)(const dmode::PaperCatalog&, OEMDEV*);
    const DlgCommonDesc* pDesc;
    const ClipTestItem* pClip;
    LPCWSTR pszBanner;
    DWORD dwHelpContext;
};

const DWORD kPunchHelp[] = {IDC_PPN_LABEL, 3510, IDC_PPN_COMBO, 3510, 1032, 9510, 1015, DWORD(-1), 1016, DWORD(-1),
                            1069, DWORD(-1), 0};
const DWORD kStapleHelp[] = {IDC_PST_LABEL, 3710, IDC_PST_COMBO, 3710, 1032, 9510, 1015, DWORD(-1), 1016, DWORD(-1),
                             1069, DWORD(-1), 0};
const int kPunchLock[] = {IDC_PPN_LABEL, IDC_PPN_COMBO, 1032, 0};
const int kStapleLock[] = {IDC_PST_LABEL, IDC_PST_COMBO, 1032, 0};
const DlgCommonDesc kPunchDesc{DLG_PPS_PUNCH, TRUE, g_DispPerPagePunch, kPunchLock, kPunchHelp, 0, 0, nullptr, 0};
const DlgCommonDesc kStapleDesc{DLG_PPS_STAPLE, TRUE, g_DispPerPageStaple, kStapleLock, kStapleHelp, 0, 0, nullptr, 0};
const ClipTestItem kPunchClip[] = {{IDC_PPN_LABEL, CLIP_STATIC, nullptr, 0},
                                   {IDC_PPN_COMBO, CLIP_COMBO_ITEM, u"PerPagePunch Combo", 20},
                                   {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
                                   {1032, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
                                   {0, 0, nullptr, 0}};
const ClipTestItem kStapleClip[] = {{IDC_PST_LABEL, CLIP_STATIC, nullptr, 0},
                                    {IDC_PST_COMBO, CLIP_COMBO_ITEM, u"PerPageStaple Combo", 20},
                                    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
                                    {1032, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
                                    {0, 0, nullptr, 0}};

// Punch and staple differ in this data and in the nTemplate tests of finish_choice and
// finish_default. offField must name a one-byte member, because field_of and set_field move a
// single BYTE.
const FinishDlg kPunch{DLG_PPS_PUNCH, IDC_PPN_COMBO, IDC_PPN_LABEL, offsetof(UiDeviceModel, pHolePunch),
                       offsetof(OEMDEV, nPunchNum),
                       dmode::AdjustPunchSetting, &kPunchDesc, kPunchClip, u"Hole-Punch Settings Dialog", 3500};
const FinishDlg kStaple{DLG_PPS_STAPLE, IDC_PST_COMBO, IDC_PST_LABEL, offsetof(UiDeviceModel, pStaple),
                        offsetof(OEMDEV, nStapleMode),
                        dmode::AdjustStapleMode, &kStapleDesc, kStapleClip, u"Staple Settings Dialog", 3700};

// The whole document block as the dialog opened: its Cancel puts this back and leaves the sheet's
// backup to the Per Page Setting dialog, whose own Cancel needs the state it opened with.
OEMDEV g_FinishOpening;

const OptionItem* list_of(const FinishDlg& f) { return GetPackedField<const OptionItem*>(UiModelOrEmpty(), f.offList); }
BYTE field_of(const FinishDlg& f, const OEMDEV& d) { return GetPackedField<BYTE>(d, f.offField); }
void set_field(const FinishDlg& f, OEMDEV* d, BYTE v) { SetPackedField(*d, f.offField, v); }

template <typename Fn>
void for_rows(const FinishDlg& f, Fn fn)
{
    // Stops at a null list, a row smaller than OptionItem or a row with an empty key. The size is
    // tested first, so key is not read from a row too short to hold it.
    for (const OptionItem* o = list_of(f); o && o->cb >= sizeof(OptionItem) && o->key[0]; o = NextOptionItem(o)) fn(o);
}

// Runs the adjustment, then selects the first item carrying the field's value, or none.
void reselect(HWND hDlg, const FinishDlg& f, OEMDEV* d)
{
    // May change the field through d, so the value to select is read after it.
    f.pfnAdjust(dmode::ProcessPaperCatalog(), d);
    SelectOptionComboValue(hDlg, f.nCombo, field_of(f, *d), TRUE);
}

void finish_init(HWND hDlg, const FinishDlg& f, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, f.pDesc->pDispTable);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // The rows belong to the model and outlive the dialog, so their marks are cleared before the
    // constraint pass below.
    for (const OptionItem* o = list_of(f); o && o->cb >= sizeof(OptionItem) && o->key[0]; o = NextOptionItem(o))
        const_cast<OptionItem*>(o)->mark = 0;
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    SetStaplePunchPosAvail(hDlg, ctx, 0);
    UpdateHintArea(hDlg, ctx, f.nTemplate, TRUE);
    HWND combo = GetDlgItem(hDlg, f.nCombo);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for_rows(f, [&](const OptionItem* o) { AddOptionComboRow(combo, o); });
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (d) {
        reselect(hDlg, f, d);
        // Taken after the adjustment, so Cancel returns to the adjusted block and not to the one
        // the dialog was handed.
        g_FinishOpening = *d;
    }
    LockDlgCtrls(hDlg, ctx, f.pDesc->pLockIds);
}

// Writes the new value first so the constraint check runs with it in place, then backs out if the
// check refuses. With 1 set and 3 picked, a refusal puts 1 back, and reselect adjusts the block
// and moves the combo to match.
void finish_choice(HWND hDlg, const FinishDlg& f, PageContext ctx, OEMDEV* d)
{
    const OptionItem* row = GetOptionComboRow(hDlg, f.nCombo);
    if (!row) return;
    const BYTE was = field_of(f, *d);
    set_field(f, d, BYTE(row->value));
    const LONG r = DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, WORD(f.nCombo), -1, nullptr, 0);
    SetStaplePunchPosAvail(hDlg, ctx, 0);
    if (IsCheckRefused(r)) {
        set_field(f, d, was);
        reselect(hDlg, f, d);
    }
    UpdateHintArea(hDlg, ctx, f.nTemplate, TRUE);
    // Compares the final value with the one on entry, so picking the same staple mode again, or a
    // refused pick that returned to it, keeps the easy-set selection.
    if (f.nTemplate == DLG_PPS_STAPLE && field_of(f, *d) != was) ClearEasySetSelection(hDlg, d);
}

// Copies one field from the default block, not the block as a whole. Without a default block the
// present value stays and is adjusted and selected again.
void finish_default(HWND hDlg, const FinishDlg& f, PageContext ctx, OEMDEV* d)
{
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (def) set_field(f, d, field_of(f, *def));
    FocusDlgItem(hDlg, 1032);
    if (f.nTemplate == DLG_PPS_PUNCH) {
        f.pfnAdjust(dmode::ProcessPaperCatalog(), d);
        SelectOptionComboValue(hDlg, f.nCombo, field_of(f, *d), TRUE);
        // A negative index means the adjusted value has no row in the combo, so the first row is
        // taken instead. The staple branch may end with nothing selected.
        if (SendDlgItemMessageW(hDlg, f.nCombo, CB_GETCURSEL, 0, 0) < 0)
            SendDlgItemMessageW(hDlg, f.nCombo, CB_SETCURSEL, 0, 0);
        // CB_SETCURSEL sends no notification, so finish_choice does not run and the field must be
        // set from the row here.
        if (const OptionItem* row = GetOptionComboRow(hDlg, f.nCombo)) set_field(f, d, BYTE(row->value));
    } else {
        reselect(hDlg, f, d);
    }
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    SetStaplePunchPosAvail(hDlg, ctx, 0);
    UpdateHintArea(hDlg, ctx, f.nTemplate, TRUE);
}

INT_PTR finish_proc(const FinishDlg& f, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The shared chain sees the message first; when it claims one, its result is returned and
    // nothing below runs.
    if (RunDlgChainHead(*f.pDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG: finish_init(hDlg, f, lParam); return 0;
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // For a fixed-height owner-drawn combo this message arrives before WM_INITDIALOG, so the
        // answer relies on the description alone and not on the page context.
        if (int(m->CtlID) != f.nCombo) return FALSE;
        m->itemHeight = 16;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (int(di->CtlID) == f.nCombo) DrawOptionComboItem(di, nullptr);
        else if (di->CtlID == 1015) DrawConstraintIcon(di);
        else return FALSE;
        return TRUE;
    }
    case WM_COMMAND: {
        const PageContext ctx = GetPageContext(hDlg);
        OEMDEV* d = GetSheetDocDMode(ctx);
        const int id = LOWORD(wParam);
        if (id == IDOK) EndDialog(hDlg, IDOK);
        else if (id == IDCANCEL) {
            // Restores the whole block, since adjustments and constraints may have changed more
            // than the punch or staple field.
            if (d) *d = g_FinishOpening;
            EndDialog(hDlg, IDCANCEL);
        } else if (id == f.nCombo && HIWORD(wParam) == CBN_SELENDOK && d) finish_choice(hDlg, f, ctx, d);
        else if (id == 1032 && d) finish_default(hDlg, f, ctx, d);
        else if (id == DLG_HELP_BUTTON && HIWORD(wParam) == BN_CLICKED)
            OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), f.pszBanner, f.pClip, f.dwHelpContext);
        else return FALSE;
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK PerPageListNameDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kNameDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        const PageContext ctx = GetPageContext(hDlg);
        InterSheetList* l = GetPublishedPerPageList(ctx);
        // Saved before the default button can write into the list.
        if (l) std::memcpy(g_ListHeadBackup, l, sizeof g_ListHeadBackup);
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        ReplaceDlgDispString(hDlg, g_DispPerPageEditListName);
        SetEditItemLimit(hDlg, IDC_PLN_NAME, kNameCch);
        if (l) show_name(hDlg, *l);
        return 0;
    }
    case WM_COMMAND: {
        const PageContext ctx = GetPageContext(hDlg);
        switch (LOWORD(wParam)) {
        case IDC_PLN_NAME:
            if (HIWORD(wParam) == EN_UPDATE) CheckEditItemInput(hDlg, IDC_PLN_NAME, kNameCheckLength);
            return TRUE;
        case IDOK: name_ok(hDlg, ctx); return TRUE;
        case IDCANCEL:
            // Needed because the default button writes to the list at once; typed text does not
            // reach it before OK.
            if (InterSheetList* l = GetPublishedPerPageList(ctx)) std::memcpy(l, g_ListHeadBackup, sizeof g_ListHeadBackup);
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case 1032: name_default(hDlg, ctx); return TRUE;
        case DLG_HELP_BUTTON:
            if (HIWORD(wParam) == BN_CLICKED)
                OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Per Page List Name Dialog", kNameClip, 3410);
            return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

// A dialog callback has no parameter for the description, so this and the staple procedure each
// bind their own constant and pass the rest through.
INT_PTR CALLBACK PerPagePunchDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return finish_proc(kPunch, hDlg, uMsg, wParam, lParam);
}

INT_PTR CALLBACK PerPageStapleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return finish_proc(kStaple, hDlg, uMsg, wParam, lParam);
}
