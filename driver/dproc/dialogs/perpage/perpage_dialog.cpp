// The frame of the Per Page Setting dialog: opening with clones of the sheet's ten per-page lists,
// the commands, OK and Cancel, the list choice, the page repetition interval and the hand-over to
// the per-page sub-dialogs.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/texts/msg_tables.h"
#include "common/perpage_rows.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/perpage/perpage_internal.h"
#include "dproc/dialogs/perpage/perpage_sub.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

using namespace ppsdlg;

namespace {

// Pairs of control id and help topic, closed by a single 0. A new control needs both halves of its
// pair, placed before that 0.
const DWORD kHelp2297[] = {
    1199, DWORD(-1), 1235, DWORD(-1), 1139, 3210, 1087, 3220, 1092, 3220, 1095, 3230, 1539, 3210, 1612, 3240,
    1105, 3250, 1102, 3255, 1098, 3260, 1109, 3270, 1107, 3280, IDC_PPS_STAPLE, 3290, 1284, 3300, 1613, 3310,
    2234, 3310, 1614, 3310, 1609, 3300, 1616, 3320, 1610, 3320, 2299, 3360, 2300, 3360, 2301, 3360, 2302, 3360,
    3513, 3200, 3514, 3200, 3515, 3200, 3516, 3200, 1674, 3330, 1676, 3330, 1618, 3340, 1146, 3340, 1620, 3350,
    1015, DWORD(-1), 1016, DWORD(-1), 1069, DWORD(-1), 1032, 9510, 0};

// Shared by on_init and the dialog procedure, so that both hand the same description to the common
// dialog code.
const DlgCommonDesc kDesc = {DLG_PER_PAGE_SETTING, TRUE, g_DispPerPageSetting, nullptr, kHelp2297, 0, 0, nullptr, 0};

// The sub-dialogs opened from here.
enum : int { DLG_LIST_NAME = 138, DLG_PUNCH = 139, DLG_STAPLE = 153, DLG_TAB_PAPER_1 = 140, DLG_TAB_PAPER_2 = 209,
             DLG_CAPTION_DETAIL = 141 };

int rows_shown(HWND hDlg) { return int(SendDlgItemMessageW(hDlg, IDC_PPS_ENTRIES, LVM_GETITEMCOUNT, 0, 0)); }

// What the engine's edit state pointed at before the dialog took it.
paperdlg::PerPageEditListSet g_SavedEditLists;

// n counts from 1 while the list arrays count from 0, so callers pass i + 1: array index 0 belongs
// to "PerPageList1". The result can be null, and callers test for it.
OptionItem* list_option(int n)
{
    char key[24];
    std::snprintf(key, sizeof key, "PerPageList%d", n);
    return FindFeatureOption(u"PerPageSetting", key);
}

// The work area is packed: its pointers are read and written by value.
InterSheetList* sheet_list(SheetWorkArea* w, int i)
{
    void* p = w->apInterSheetList[i];
    return static_cast<InterSheetList*>(p);
}
void set_sheet_list(SheetWorkArea* w, int i, InterSheetList* p) { w->apInterSheetList[i] = p; }

// The sheet's list i becomes a clone of src; a failed clone keeps the sheet's list.
void replace_sheet_list(SheetWorkArea* w, int i, const InterSheetList* src)
{
    // An empty slot of the sheet stays empty, because only a list that is already there is
    // replaced. src remains the caller's.
    if (!w || !sheet_list(w, i) || !src) return;
    // The clone is made before the old list is freed, so that running out of memory costs the
    // sheet nothing.
    InterSheetList* c = CloneInterSheetList(src);
    if (!c) return;
    FreeInterSheetList(sheet_list(w, i));
    set_sheet_list(w, i, c);
}

// One saved record is the slot's state followed by its row bytes. save_slots and restore_slots
// both step by this size and must keep the same layout.
size_t slot_bytes() { return sizeof(DWORD) + PERPAGE_ROW_BYTES; }

// Copies the row slots into one flat block for on_cancel. Slot s of list l is record l * n + s:
// with 100 slots per list, slot 3 of list 2 is record 203. A slot without a row handle leaves its
// row bytes zero.
void save_slots()
{
    const DWORD n = g_PerPageRows.cSlots;
    if (!n) return;
    g_PerPageDlg.pSavedSlots = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(PERPAGE_LISTS) * n * slot_bytes()));
    // Without the block the dialog still works, but restore_slots then has nothing to put back.
    if (!g_PerPageDlg.pSavedSlots) return;
    BYTE* p = g_PerPageDlg.pSavedSlots;
    for (int l = 0; l < PERPAGE_LISTS; ++l)
        for (DWORD s = 0; s < n; ++s, p += slot_bytes()) {
            const PerPageRowSlot& slot = g_PerPageRows.aSlot[l][s];
            std::memcpy(p, &slot.dwState, sizeof(DWORD));
            if (const void* row = slot.hRow ? GlobalLock(slot.hRow) : nullptr) {
                std::memcpy(p + sizeof(DWORD), row, PERPAGE_ROW_BYTES);
                GlobalUnlock(slot.hRow);
            }
        }
}

// Walks the records in the order save_slots wrote them. The slot count is read again here, so it
// must not have changed since the save, or the records would be matched to the wrong slots.
void restore_slots()
{
    const DWORD n = g_PerPageRows.cSlots;
    BYTE* p = g_PerPageDlg.pSavedSlots;
    if (!p) return;
    for (int l = 0; l < PERPAGE_LISTS; ++l)
        for (DWORD s = 0; s < n; ++s, p += slot_bytes()) {
            PerPageRowSlot& slot = g_PerPageRows.aSlot[l][s];
            std::memcpy(&slot.dwState, p, sizeof(DWORD));
            // A slot that has no row now gets only its state back. The pointer still moves on by a
            // full record, which keeps the later slots aligned.
            if (void* row = slot.hRow ? GlobalLock(slot.hRow) : nullptr) {
                std::memcpy(row, p + sizeof(DWORD), PERPAGE_ROW_BYTES);
                GlobalUnlock(slot.hRow);
            }
        }
}

// Rebuilds the combo from the working lists and selects the one whose option value equals the
// document's nPerPageList. It also serves to undo a refused choice: the document is put back first
// and the combo then follows it.
void fill_list_choice(HWND hDlg, PageContext ctx)
{
    HWND h = GetDlgItem(hDlg, IDC_PPS_LIST_CHOICE);
    // nBusy is a counter, so that guarded stretches can nest. While it is above zero,
    // on_list_choice returns at once and on_repeat_num stores nothing.
    ++g_PerPageDlg.nBusy;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    int sel = -1;
    for (int i = 0; i < INTERSHEET_LISTS; ++i) {
        const InterSheetList* l = PerPageWorkingList(i);
        if (!l) continue;
        // The stored name may fill its field without a terminator, so it is copied and ended here
        // before the combo reads it.
        WCHAR name[INTERSHEET_NAME_CCH];
        std::memcpy(name, l->InterSheetListName, sizeof name);
        name[INTERSHEET_NAME_CCH - 1] = 0;
        const LRESULT at = SendMessageW(h, CB_ADDSTRING, 0, LPARAM(name));
        // A list the combo could not take is passed over, so the index returned by the combo, not
        // i, is the one used for the item data and the selection.
        if (at < 0) continue;
        OptionItem* o = list_option(i + 1);
        SendMessageW(h, CB_SETITEMDATA, WPARAM(at), LPARAM(o));
        if (o && d && o->value == d->CoverMFP.nPerPageList) sel = int(at);
    }
    // If no option matches, sel is still -1, which leaves the combo without a selection.
    SendMessageW(h, CB_SETCURSEL, WPARAM(sel), 0);
    --g_PerPageDlg.nBusy;
}

void draw_list_choice(const DRAWITEMSTRUCT* d)
{
    // Windows sends this item number when there is no item to draw, for example for an empty
    // combo.
    if (d->itemID == UINT(-1)) return;
    WCHAR name[64] = {};
    SendMessageW(d->hwndItem, CB_GETLBTEXT, d->itemID, LPARAM(name));
    const auto* o = reinterpret_cast<const OptionItem*>(d->itemData);
    FillOwnerItemBack(d);
    // The item data may be null when no option was found for the list. Such an item is drawn
    // without an icon and with the combo's own text, while a known option lends its name if that
    // text is empty.
    DrawOwnerItemSysIconText(d, o && o->mark ? 32515 : 0, name[0] || !o ? name : o->name);
    DrawOwnerItemFocus(d);
}

// Brings the dialog back to row 0 after the current list has changed. The edit copy is loaded
// before the row is selected, and the selection is made under nBusy so that handlers can tell it
// from a click by the user.
void reset_to_start_row(HWND hDlg, PageContext ctx)
{
    SelectKind(hDlg, 0);
    g_PerPageDlg.nCurrentItem = 0;
    LoadEditEntryFromRow(hDlg, 0);
    ++g_PerPageDlg.nBusy;
    SelectListRow(hDlg, 0);
    --g_PerPageDlg.nBusy;
    RefillKindList(hDlg, TRUE);
    FillChoices(hDlg, ctx);
    FillCaptionPositions(hDlg);
}

// Switches the document to the chosen list in three stages: the entry being edited must be valid,
// the constraint check must accept the new value, and only then are the rows, tab positions and
// edit fields rebuilt for the new list.
void on_list_choice(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || g_PerPageDlg.nBusy) return;
    const SHORT old = d->CoverMFP.nPerPageList;
    // The edited entry belongs to the list being left, so it is checked before anything changes.
    // On failure the combo is refilled from the unchanged document and the user is returned to the
    // page text.
    if (IsEntryRow(g_PerPageDlg.nCurrentItem) && !ValidatePerPageEntries(hDlg, ctx, 1)) {
        fill_list_choice(hDlg, ctx);
        SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
        return;
    }
    if (const OptionItem* o = GetOptionComboRow(hDlg, IDC_PPS_LIST_CHOICE)) d->CoverMFP.nPerPageList = SHORT(o->value);
    const LONG r = RunPerPageCheck(hDlg, IDC_PPS_LIST_CHOICE);
    MarkPerPageChoices(hDlg, ctx);
    // The document is restored before the combo is refilled, since fill_list_choice takes its
    // selection from the document.
    if (IsCheckRefused(r)) {
        d->CoverMFP.nPerPageList = old;
        fill_list_choice(hDlg, ctx);
    }
    UpdateHintArea(hDlg, ctx, DLG_PER_PAGE_SETTING, TRUE);
    // A refused change, or choosing the same list again, ends up with the old value and skips the
    // rebuild.
    if (d->CoverMFP.nPerPageList != old) {
        // Renumbering runs while the old list is still current, so it must stay ahead of the next
        // line.
        RenumberEntries();
        // The document counts lists from 1 and the edit state from 0: a value of 3 makes lists[2]
        // current.
        paperdlg::PerPageEditLists.nCurrent = d->CoverMFP.nPerPageList - 1;
        ComputeTabPositions(hDlg, FALSE);
        FillPerPageListView(hDlg, ctx, FALSE);
        reset_to_start_row(hDlg, ctx);
        ClearEasySetSelection(hDlg, d);
    }
    UpdatePerPageCtrlStates(hDlg, ctx);
}

// The new state is written to the document first, because the constraint check follows it. If the
// check refuses, both the document and the check box go back to the old state.
void on_repeat_check(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const LONG old = d->bPPSRepeatOn;
    // A dialog without the check box keeps the stored setting, and the check still runs on it.
    if (GetDlgItem(hDlg, IDC_PPS_REPEAT)) d->bPPSRepeatOn = IsDlgButtonChecked(hDlg, IDC_PPS_REPEAT) == BST_CHECKED;
    const LONG r = DoConstraintsEx(FALSE, hDlg, g_hFinishTipWnd, IDC_PPS_REPEAT, -1, nullptr, 0);
    if (IsCheckRefused(r)) {
        d->bPPSRepeatOn = old;
        CheckDlgButton(hDlg, IDC_PPS_REPEAT, old == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    UpdatePerPageCtrlStates(hDlg, ctx);
}

// Reads the interval from its edit box, keeps the spin control in step and stores the number only
// when it is within the model's limits. The text is parsed by hand so that one wrong character
// rejects the whole of it.
void on_repeat_num(HWND hDlg, PageContext ctx)
{
    const UiDeviceModel& m = M();
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!m.bPPSRepeatInterval || !d) return;
    WCHAR t[16] = {};
    GetDlgItemTextW(hDlg, IDC_PPS_REPEAT_NUM, t, 16);
    LONG v = 0;
    bool digits = t[0] != 0;
    for (const WCHAR* p = t; *p; ++p) {
        // Digits stop being added once v reaches 100000000. The largest value is therefore
        // 99999999 * 10 + 9 = 999999999, which fits in a LONG however long the text is.
        if (*p < u'0' || *p > u'9') digits = false;
        else if (v < 100000000) v = v * 10 + (*p - u'0');
    }
    // When on_spin wrote the text, the spin position is not set from it again. The flag covers one
    // change and is cleared here, ahead of the nBusy test, so that it cannot linger and swallow a
    // typed number.
    if (g_PerPageDlg.bSpin) g_PerPageDlg.bSpin = FALSE;
    else if (digits) SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_SPIN, UDM_SETPOS32, 0, LPARAM(v));
    if (g_PerPageDlg.nBusy) return;
    // An empty text counts as no number. The document keeps its earlier interval after the
    // message.
    if (!digits || v < m.nPPSRepeatIntervalNumMin || v > m.nPPSRepeatIntervalNumMax) {
        MyMessageBox(hDlg, 1, 2, 615, MB_ICONWARNING, int(m.nPPSRepeatIntervalNumMin), int(m.nPPSRepeatIntervalNumMax));
        return;
    }
    d->nPPSRepeatIntervalNum = SHORT(v);
}

// Works out the new number from the position and step in the notification, limits it to the
// control's range and writes it into the edit box. With a range of 1 to 999, a step of 1 from 999
// gives 1000, which is cut back to 999.
void on_spin(HWND hDlg, const NMUPDOWN* nm)
{
    LONG lo = 0, hi = 0;
    SendMessageW(nm->hdr.hwndFrom, UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
    LONG v = nm->iPos + nm->iDelta;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    // Set before the text is written, because writing it can raise EN_CHANGE at once and
    // on_repeat_num looks at this flag.
    g_PerPageDlg.bSpin = TRUE;
    char b[16];
    std::snprintf(b, sizeof b, "%d", int(v));
    WCHAR t[16] = {};
    for (int i = 0; i < 15 && b[i]; ++i) t[i] = WCHAR(b[i]);
    SetDlgItemTextW(hDlg, nm->hdr.idFrom == IDC_PPS_INSERT_SPIN ? IDC_PPS_INSERT : IDC_PPS_REPEAT_NUM, t);
}

// Runs after the punch and staple dialogs whatever button closed them, so the check results,
// marks, hint and preview are refreshed on Cancel as well.
void after_finishing_dialog(HWND hDlg, PageContext ctx)
{
    RunPerPageCheck(hDlg, 0);
    MarkPerPageChoices(hDlg, ctx);
    UpdateHintArea(hDlg, ctx, DLG_PER_PAGE_SETTING, TRUE);
    InvalidatePerPagePreview(hDlg);
}

// Opens the tab paper dialog and then brings the rows, positions and edit fields into line with
// what it may have changed. The tab counts taken before and after decide whether the stored tab
// positions still hold.
void on_index_paper(HWND hDlg, PageContext ctx)
{
    PublishPerPageLists(hDlg, GetSheetWorkArea(ctx));
    const LONG type = M().nPPS_TabPaperSetting;
    if (type != 1 && type != 2) return;
    InterSheetList* l = PerPageCurrentList();
    const LONG before1 = l ? GetTabCount(*l, 1) : 0, before2 = l ? GetTabCount(*l, 2) : 0;
    OpenTemplateDialog(hDlg, type == 2 ? DLG_TAB_PAPER_2 : DLG_TAB_PAPER_1, LPARAM(ctx));
    FillCaptionPositions(hDlg);
    // The current list is fetched again after the dialog, not carried over from before it.
    l = PerPageCurrentList();
    if (l && (GetTabCount(*l, 1) != before1 || GetTabCount(*l, 2) != before2)) {
        // With a different number of tabs, the old positions no longer apply. They are set to 0
        // for tab paper entries and worked out anew. Entries are rows 1 to EntryCount(), as row 0
        // is not one of them.
        for (LONG r = 1; r <= EntryCount(); ++r)
            if (EntryOfRow(r)->fgUseTabPaper) EntryOfRow(r)->TabText_nTabPos = 0;
        ComputeTabPositions(hDlg, TRUE);
    }
    InvalidatePerPagePreview(hDlg);
    FillPerPageListView(hDlg, ctx, FALSE);
    // Refilling the list view loses the selection, so the same row is selected again under nBusy.
    ++g_PerPageDlg.nBusy;
    SelectListRow(hDlg, g_PerPageDlg.nCurrentItem);
    --g_PerPageDlg.nBusy;
    // The edit fields work on a copy of the row, which is loaded again so that it does not put
    // older values back later.
    if (IsEntryRow(g_PerPageDlg.nCurrentItem)) {
        LoadEditEntryFromRow(hDlg, g_PerPageDlg.nCurrentItem);
        RefillKindList(hDlg, TRUE);
        FillChoices(hDlg, ctx);
    }
}

// Accepts the dialog only if the selected entry and both edit boxes pass their checks. A failed
// check returns before EndDialog, so the dialog stays open with its working lists intact.
void on_ok(HWND hDlg, PageContext ctx)
{
    if (IsEntryRow(g_PerPageDlg.nCurrentItem) && !ValidatePerPageEntries(hDlg, ctx, 1)) {
        SetFocus(GetDlgItem(hDlg, IDC_PPS_PAGE_TEXT));
        return;
    }
    if (!CheckEditItemValue(hDlg, IDC_PPS_PAGE_TEXT, FALSE, 0, 0, g_PerPageDlg.nTextLimit) ||
        !CheckEditItemValue(hDlg, IDC_PPS_CAPTION, FALSE, 0, 0, 300))
        return;
    // The lists are copied to the sheet before the dialog ends, because on_destroy frees the
    // working lists.
    KeepPerPageWorkingLists(ctx);
    EndDialog(hDlg, IDOK);
}

// Undoes what may have reached the outside while the dialog was open: the document settings, the
// sheet's lists, the list marks and the row slots. This is needed because choices write straight
// to the document and PublishPerPageLists replaces a list of the sheet.
void on_cancel(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* b = GetSheetDocDModeBackup(ctx);
    if (d && b) std::memcpy(d, b, sizeof *d);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // The sheet receives clones, so apSaved still belongs to the dialog and is freed in
    // on_destroy.
    for (int i = 0; w && i < INTERSHEET_LISTS; ++i) replace_sheet_list(w, i, g_PerPageDlg.apSaved[i]);
    for (int i = 0; i < INTERSHEET_LISTS; ++i)
        if (OptionItem* o = list_option(i + 1)) o->mark = DWORD(g_PerPageDlg.anSavedListMarks[i]);
    restore_slots();
    EndDialog(hDlg, IDCANCEL);
}

void on_help(HWND hDlg, PageContext ctx)
{
    // The table is passed without a count and closed by an all-zero row, so further controls go
    // above that row.
    const ClipTestItem items[] = {
        {1139, CLIP_GROUP, nullptr, 0}, {1284, CLIP_GROUP, nullptr, 0},   {1087, CLIP_STATIC, nullptr, 0},
        {1613, CLIP_STATIC, nullptr, 0}, {2234, CLIP_STATIC, nullptr, 0}, {1616, CLIP_STATIC, nullptr, 0},
        {1674, CLIP_STATIC, nullptr, 0}, {1618, CLIP_STATIC, nullptr, 0}, {1095, CLIP_BUTTON, nullptr, 0},
        {1612, CLIP_BUTTON, nullptr, 0}, {1105, CLIP_BUTTON, nullptr, 0}, {1102, CLIP_BUTTON, nullptr, 0},
        {1098, CLIP_BUTTON, nullptr, 0}, {1109, CLIP_BUTTON, nullptr, 0}, {1107, CLIP_BUTTON, nullptr, 0},
        {IDC_PPS_STAPLE, CLIP_BUTTON, nullptr, 0}, {1620, CLIP_BUTTON, nullptr, 0}, {IDOK, CLIP_BUTTON, nullptr, 0},
        {IDCANCEL, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
        {1092, CLIP_COMBO_ITEM, u"PerPageListName Combo", 20}, {1610, CLIP_COMBO_ITEM, u"PerPageSettingChange Combo", 20},
        {1676, CLIP_COMBO_ITEM, u"PerPageTabPosition Combo", 20}, {1609, CLIP_LIST_ITEM, u"PerPageAddEdit List", 20},
        {0, 0, nullptr, 0},
    };
    OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Per Page Settings - Edit List Dialog", items, 3201);
}

// The entry's profile selection, which the row keeps unaligned, as a record of its own.
PPFValue entry_profile(const ISPageListData& e)
{
    // The copy starts at PPF_szPPFName and runs for the size of a PPFValue, so it takes in the row
    // members that follow. Their layout from there on must match PPFValue, both here and in
    // set_entry_profile.
    PPFValue v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&e) + offsetof(ISPageListData, PPF_szPPFName), sizeof v);
    return v;
}
void set_entry_profile(ISPageListData& e, const PPFValue& v)
{
    std::memcpy(reinterpret_cast<BYTE*>(&e) + offsetof(ISPageListData, PPF_szPPFName), &v, sizeof v);
}

// A stored profile selection is kept only while the sheet's profile list still holds it.
bool profile_still_offered(const SheetWorkArea* w, const PPFValue& v)
{
    // Without a work area no profile can be confirmed, and fix_working_entries then clears the
    // selection.
    if (!w) return false;
    // The work area is packed: its count and slots are read by value.
    const DWORD count = w->nPaperProfiles;
    // The loop includes n itself: a count of 3 looks at slots 0 to 3. The cap keeps the last index
    // at PAPER_PROFILE_SLOTS - 1 even if the stored count is larger.
    const DWORD n = std::min<DWORD>(count, PAPER_PROFILE_SLOTS - 1);
    for (DWORD i = 0; i <= n; ++i) {
        PPFValue slot;
        std::memcpy(&slot, reinterpret_cast<const BYTE*>(&w->aPaperProfiles[i]) + offsetof(PaperProfile, ppf), sizeof slot);
        if (paperdlg::IsSamePaperProfile(&v, &slot)) return true;
    }
    return false;
}

// Puts a freshly cloned list into a state the dialog can show: ended texts, running numbers, and
// selections that the model and the sheet still offer. It changes the clone only, so the sheet
// sees the corrections when a list is published or kept.
void fix_working_entries(const SheetWorkArea* w, InterSheetList* l)
{
    if (!l || !l->pRows) return;
    const UiDeviceModel& m = M();
    const OptionItem* sizes = KindChoices(PPK_OUT_SIZE);
    const bool checkProfiles = m.nEntryPaperType != 1 && m.bPPS_PaperProfile;
    for (DWORD k = 0; k < l->ISPageListNum; ++k) {
        ISPageListData& e = l->pRows[k];
        // Done first, so that the texts are terminated before the later steps work on the entry.
        TerminateRowTexts(e);
        // Numbered from array order, so that a bad or repeated number hides no entry.
        e.nIndex = LONG(k + 1);
        if (!GetEntryPaperNumber(e)) SetEntryPaper(e, 0, EntryNameNoSetText());
        // A size that is no longer among the choices falls back to 0. on_init builds the output
        // size list before it makes the working lists, and that order has to stay.
        if (m.bPPS_OutPaperSize && !paperdlg::FindOptionByValue(sizes, e.nOutPaperSize)) e.nOutPaperSize = 0;
        if (checkProfiles && e.nPaperProFileInfoIndex) {
            PPFValue v = entry_profile(e);
            if (!profile_still_offered(w, v)) {
                paperdlg::ClearPaperProfileSel(&v);
                set_entry_profile(e, v);
                e.nPaperProFileInfoIndex = 0;
            }
        }
        // This comes after the profile check, so an entry that has just lost its profile also gets
        // the matching name.
        if (!e.nPaperProFileInfoIndex) SetEntryProfileName(e, ProfileNoSetText());
    }
}

// The lists the dialog edits: clones of the sheet's, their entries put right, the block's list current.
void make_working_lists(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // The edit state is put aside for ClosePerPageWorkingLists. A second call without a close in
    // between would overwrite it with the dialog's own lists, so each call needs its close.
    g_SavedEditLists = paperdlg::PerPageEditLists;
    for (int i = 0; i < INTERSHEET_LISTS; ++i) {
        const InterSheetList* s = w ? sheet_list(w, i) : nullptr;
        // A missing list or a failed clone leaves null here, and users of the working lists test
        // for that.
        paperdlg::PerPageEditLists.lists[i] = s ? CloneInterSheetList(s) : nullptr;
        fix_working_entries(w, paperdlg::PerPageEditLists.lists[i]);
    }
    // Converts from counting at 1 to counting at 0. A document value of 0 gives -1, which
    // PublishPerPageLists treats as no current list to copy.
    paperdlg::PerPageEditLists.nCurrent = d ? d->CoverMFP.nPerPageList - 1 : 0;
}

// Builds the dialog in a fixed order: state cleared, working and saved lists cloned, tab positions
// computed, rows and combos filled, constraints run, number fields set up. The state for Cancel is
// recorded near the end, and controls of features the model lacks are hidden last.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const UiDeviceModel& m = M();
    // Clears pointers without freeing them, which is right only because on_destroy released those
    // of the previous opening.
    std::memset(&g_PerPageDlg, 0, sizeof g_PerPageDlg);
    g_PerPageDlg.hDlg = hDlg;
    // The work area is flagged as initialising until the end of this function, so an early return
    // added in between would have to reset the flag.
    if (w) w->bPerPageInitialising = 1;
    if (m.bPPS_OutPaperSize) BuildPerPageOutPaperList(hDlg, ctx);
    // Kind list tab stop: the widest kind name, in dialog units, and 10 more.
    if (HWND hk = GetDlgItem(hDlg, IDC_PPS_KINDS)) {
        HDC dc = GetDC(hk);
        // Names are measured in the list box's own font, and the earlier font is selected back
        // before the DC is released.
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(SendMessageW(hk, WM_GETFONT, 0, 0)));
        LONG widest = 0;
        size_t nRows = 0;
        const KindRow* rows = KindRows(&nRows);
        for (size_t i = 0; i < nRows; ++i) {
            const WCHAR* name = KindName(rows[i].kind);
            SIZE sz{};
            int len = 0;
            while (name[len]) ++len;
            if (len && GetTextExtentPoint32W(dc, name, len, &sz) && sz.cx > widest) widest = sz.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(hk, dc);
        LONG base = LOWORD(GetDialogBaseUnits());
        if (!base) base = 1;
        // Four horizontal dialog units make one base width. With a widest name of 120 pixels and a
        // base of 8, the stop is 120 * 4 / 8 + 10 = 70.
        int stop = int(widest * 4 / base + 10);
        SendMessageW(hk, LB_SETTABSTOPS, 1, LPARAM(&stop));
    }
    if (HWND hl = GetDlgItem(hDlg, IDC_PPS_ENTRIES))
        g_PerPageDlg.pfnListProc = WNDPROC(SetWindowLongPtrW(hl, GWLP_WNDPROC, LONG_PTR(EntryListProc)));
    // The limit is 256 characters when the model lifts it, otherwise 14 with tab paper and 20
    // without. on_ok checks the text against the same value.
    g_PerPageDlg.nTextLimit = m.bPPS_PageNumLimitBreak ? 256 : m.bPPS_TabPaper ? 14 : 20;
    SetEditItemLimit(hDlg, IDC_PPS_PAGE_TEXT, g_PerPageDlg.nTextLimit);
    SetEditItemLimit(hDlg, IDC_PPS_CAPTION, 300);
    make_working_lists(ctx);
    for (int i = 0; i < INTERSHEET_LISTS; ++i) {
        const InterSheetList* s = w ? sheet_list(w, i) : nullptr;
        // A second set of clones, separate from the working lists, holds the sheet's lists as they
        // were at opening, for on_cancel. It is taken here because publishing later replaces lists
        // of the sheet.
        g_PerPageDlg.apSaved[i] = s ? CloneInterSheetList(s) : nullptr;
    }
    // Both arrays are allocated before the first ComputeTabPositions call. They may be null if
    // memory runs out, and draw_preview tests for that.
    g_PerPageDlg.pTabPositions = static_cast<LONG*>(GlobalAlloc(GPTR, kPerPageTabSlots * sizeof(LONG)));
    g_PerPageDlg.pFirstPages = static_cast<LONG*>(GlobalAlloc(GPTR, kPerPageTabSlots * sizeof(LONG)));
    ComputeTabPositions(nullptr, FALSE);
    FillPerPageListView(hDlg, ctx, TRUE);
    paperdlg::PerPageAction = paperdlg::kNoPerPageAction;
    paperdlg::BeginPerPageEdit();   // no change of the rules recorded from an earlier opening
    g_PerPageDlg.nCurrentItem = 0;
    LoadEditEntryFromRow(hDlg, 0);
    ++g_PerPageDlg.nBusy;
    SelectListRow(hDlg, 0);
    --g_PerPageDlg.nBusy;
    fill_list_choice(hDlg, ctx);
    RefillKindList(hDlg, FALSE);
    SelectKind(hDlg, 0);
    FillChoices(hDlg, ctx);
    FillCaptionPositions(hDlg);
    CreateStopIconToolWnds(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // Items have varying sizes, so each cb leads to the next one. The walk ends at an empty key or
    // at a cb smaller than an OptionItem, which also stops a cb of 0 from looping for ever. Marks
    // are cleared so that none is left from an earlier opening when the check below runs.
    for (auto* o = const_cast<OptionItem*>(KindChoices(PPK_STAPLE)); o && o->key[0] && o->cb >= sizeof(OptionItem);
         o = reinterpret_cast<OptionItem*>(reinterpret_cast<BYTE*>(o) + o->cb))
        o->mark = 0;
    DoConstraintsEx(FALSE, hDlg, g_hCoverTipWnd, 0, -1, nullptr, 0);
    MarkPerPageChoices(hDlg, ctx);
    UpdateHintArea(hDlg, ctx, DLG_PER_PAGE_SETTING, TRUE);
    FormatDlgItemNumbers(hDlg, IDC_PPS_INSERT_RANGE, UINT(m.nPerPageListPIInsertMin), UINT(m.nPerPageListPIInsertMax));
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT, EM_LIMITTEXT,
                        WPARAM(GetRangeDigitCount(m.nPerPageListPIInsertMin, m.nPerPageListPIInsertMax)), 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETBUDDY, WPARAM(GetDlgItem(hDlg, IDC_PPS_INSERT)), 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETBASE, 10, 0);
    // The range set here is the one on_spin reads back to limit its steps, so the model's minimum
    // and maximum hold for the arrows too.
    SendDlgItemMessageW(hDlg, IDC_PPS_INSERT_SPIN, UDM_SETRANGE32, WPARAM(m.nPerPageListPIInsertMin), LPARAM(m.nPerPageListPIInsertMax));
    FormatDlgItemNumbers(hDlg, IDC_PPS_REPEAT_RANGE, UINT(m.nPPSRepeatIntervalNumMin), UINT(m.nPPSRepeatIntervalNumMax));
    SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_NUM, EM_LIMITTEXT,
                        WPARAM(GetRangeDigitCount(m.nPPSRepeatIntervalNumMin, m.nPPSRepeatIntervalNumMax)), 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_SPIN, UDM_SETBUDDY, WPARAM(GetDlgItem(hDlg, IDC_PPS_REPEAT_NUM)), 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_SPIN, UDM_SETBASE, 10, 0);
    SendDlgItemMessageW(hDlg, IDC_PPS_REPEAT_SPIN, UDM_SETRANGE32, WPARAM(m.nPPSRepeatIntervalNumMin), LPARAM(m.nPPSRepeatIntervalNumMax));
    ShowRepeatInterval(hDlg, ctx);
    ShowInsertPages(hDlg);
    UpdatePerPageCtrlStates(hDlg, ctx);
    // The backup, the row slots and the list marks are recorded after the first constraint run, so
    // Cancel returns the slots and marks to the state in which the user first saw the dialog.
    TakeDlgBackup(ctx);
    save_slots();
    for (int i = 0; i < INTERSHEET_LISTS; ++i)
        if (const OptionItem* o = list_option(i + 1)) g_PerPageDlg.anSavedListMarks[i] = LONG(o->mark);
    auto hide = [&](std::initializer_list<int> ids) {
        for (int id : ids) ShowDlgItem(hDlg, id, FALSE);
    };
    if (!m.bPPS_TabPaper) hide({1618, 1146, 1620});
    if (!m.bPPS_TabPosition) hide({1674, 1676});
    // Index paper is offered for settings 1 and 2, the same two that on_index_paper accepts.
    if (m.nPPS_TabPaperSetting != 1 && m.nPPS_TabPaperSetting != 2) hide({1109});
    if (!m.bPPS_PunchSetting) hide({1107});
    if (!m.bPPS_StapleSetting) hide({IDC_PPS_STAPLE});
    if (!m.bPPS_InsertPage) hide({2299, 2300, 2301, 2302});
    if (!m.bPPSRepeatInterval) hide({3513, 3514, 3515, 3516});
    if (w) w->bPerPageInitialising = 0;
    // FALSE tells the dialog manager not to set the default keyboard focus.
    return FALSE;
}

// Releases what the dialog allocated, after OK and Cancel alike. Pointers are set to null as they
// are freed, so a later message or a second call finds nothing stale.
void on_destroy(HWND hDlg)
{
    for (int i = 0; i < INTERSHEET_LISTS; ++i) {
        FreeInterSheetList(g_PerPageDlg.apSaved[i]);
        g_PerPageDlg.apSaved[i] = nullptr;
    }
    ClosePerPageWorkingLists();
    paperdlg::PerPageAction = paperdlg::kNoPerPageAction;
    for (LONG** p : {&g_PerPageDlg.pTabPositions, &g_PerPageDlg.pFirstPages})
        if (*p) GlobalFree(*p), *p = nullptr;
    if (g_PerPageDlg.pSavedSlots) GlobalFree(g_PerPageDlg.pSavedSlots), g_PerPageDlg.pSavedSlots = nullptr;
    if (HWND hl = GetDlgItem(hDlg, IDC_PPS_ENTRIES)) {
        // The original procedure goes back before the stored pointer is cleared below, since
        // EntryListProc must not stay attached without it.
        if (g_PerPageDlg.pfnListProc) SetWindowLongPtrW(hl, GWLP_WNDPROC, LONG_PTR(g_PerPageDlg.pfnListProc));
        // Setting a null image list detaches the old one and returns it, and only then is it
        // destroyed.
        if (HIMAGELIST iml = HIMAGELIST(SendMessageW(hl, LVM_SETIMAGELIST, LVSIL_SMALL, 0))) ImageList_Destroy(iml);
    }
    g_PerPageDlg.pfnListProc = nullptr;
    if (g_PerPageDlg.pOwnOutSizeChoices) {
        GlobalFree(g_PerPageDlg.pOwnOutSizeChoices);
        g_PerPageDlg.pOwnOutSizeChoices = nullptr;
    }
    // This pointer is only cleared: the memory the dialog owns is the block held in
    // pOwnOutSizeChoices, freed just above.
    g_PerPageDlg.pOutSizeChoices = nullptr;
    g_PerPageDlg.hDlg = nullptr;
}

// Sorts commands by control. Those that open a sub-dialog publish the working lists first, so that
// it sees the current edits, and refresh the dialog afterwards. Combo, list and edit controls
// react only to the notification codes named here, and their other codes are swallowed with TRUE.
BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK: on_ok(hDlg, ctx); return TRUE;
    case IDCANCEL: on_cancel(hDlg, ctx); return TRUE;
    case DLG_HELP_BUTTON: on_help(hDlg, ctx); return TRUE;
    case IDC_PPS_LIST_NAME_EDIT:
        PublishPerPageLists(hDlg, GetSheetWorkArea(ctx));
        // The names can have changed only after OK, so the combo is rebuilt just then.
        if (OpenTemplateDialog(hDlg, DLG_LIST_NAME, LPARAM(ctx)) == IDOK) fill_list_choice(hDlg, ctx);
        InvalidatePerPagePreview(hDlg);
        return TRUE;
    case IDC_PPS_PUNCH:
    case IDC_PPS_STAPLE:
        PublishPerPageLists(hDlg, GetSheetWorkArea(ctx));
        OpenTemplateDialog(hDlg, id == IDC_PPS_PUNCH ? DLG_PUNCH : DLG_STAPLE, LPARAM(ctx));
        after_finishing_dialog(hDlg, ctx);
        return TRUE;
    case IDC_PPS_INDEX_PAPER: on_index_paper(hDlg, ctx); return TRUE;
    case IDC_PPS_CAPTION_DETAIL:
        PublishPerPageLists(hDlg, GetSheetWorkArea(ctx));
        // After OK the caption data is copied from the row into the edit copy, which would
        // otherwise still hold the old caption. Without a selected entry there is no row to copy
        // from.
        if (OpenTemplateDialog(hDlg, DLG_CAPTION_DETAIL, LPARAM(ctx)) == IDOK)
            if (const ISPageListData* e = EntryOfRow(g_PerPageDlg.nCurrentItem))
                std::memcpy(&PerPageEditEntry().TabText_szText, &e->TabText_szText, 698);
        InvalidatePerPagePreview(hDlg);
        return TRUE;
    case IDC_PPS_ADD: OnAdd(hDlg, ctx); return TRUE;
    case IDC_PPS_DELETE: OnDelete(hDlg, ctx, FALSE); return TRUE;
    case IDC_PPS_DELETE_ALL: OnDelete(hDlg, ctx, TRUE); return TRUE;
    case IDC_PPS_UP: OnMove(hDlg, ctx, TRUE); return TRUE;
    case IDC_PPS_DOWN: OnMove(hDlg, ctx, FALSE); return TRUE;
    case IDC_PPS_REPEAT:
        if (code == BN_CLICKED) on_repeat_check(hDlg, ctx);
        return TRUE;
    case IDC_PPS_LIST_CHOICE:
        if (code == CBN_SELENDOK) on_list_choice(hDlg, ctx);
        return TRUE;
    case IDC_PPS_KINDS:
        if (code == LBN_SELCHANGE) OnKindChange(hDlg, ctx);
        return TRUE;
    case IDC_PPS_CHOICE:
        if (code == CBN_SELENDOK) OnChoiceChange(hDlg, ctx);
        return TRUE;
    case IDC_PPS_CAPPOS:
        if (code == CBN_SELENDOK) OnCaptionPosChange(hDlg, ctx);
        return TRUE;
    case IDC_PPS_PAGE_TEXT:
        if (code == EN_CHANGE) OnPageTextChange(hDlg, ctx);
        else if (code == EN_KILLFOCUS) OnPageTextKillFocus(hDlg, ctx);
        return TRUE;
    case IDC_PPS_CAPTION:
        if (code == EN_CHANGE) OnCaptionChange(hDlg, ctx);
        return TRUE;
    case IDC_PPS_INSERT:
        if (code == EN_CHANGE) OnInsertChange(hDlg, ctx);
        return TRUE;
    case IDC_PPS_REPEAT_NUM:
        if (code == EN_CHANGE) on_repeat_num(hDlg, ctx);
        return TRUE;
    default: return FALSE;
    }
}

// Collects the preview's input from the edit copy, the current list and the computed tab
// positions. The fields start at zero, so an entry without a usable position is drawn with
// position 0.
void draw_preview(HWND hDlg, PageContext ctx, const DRAWITEMSTRUCT* d)
{
    PerPagePreviewInput in{};
    const LONG cur = g_PerPageDlg.nCurrentItem;
    in.bEntryRow = IsEntryRow(cur);
    in.pEdit = &PerPageEditEntry();
    in.pList = PerPageCurrentList();
    // The tab picture needs a selected tab paper entry and at least three rows in the list view,
    // row 0 included.
    in.bTabPicture = rows_shown(hDlg) > 2 && in.pEdit->fgUseTabPaper && in.bEntryRow;
    if (const ISPageListData* e = in.bEntryRow ? EntryOfRow(cur) : nullptr) {
        // Positions are stored by entry number, counted from 1: entry 5 uses slot 4. The range
        // test covers numbers beyond the table and a number of 0.
        const int slot = int(e->nIndex) - 1;
        if (g_PerPageDlg.pTabPositions && slot >= 0 && slot < kPerPageTabSlots) in.nTabPosition = g_PerPageDlg.pTabPositions[slot];
    }
    DrawPerPagePreview(ctx, d, in);
}

void on_draw(HWND hDlg, const DRAWITEMSTRUCT* d)
{
    const PageContext ctx = GetPageContext(hDlg);
    switch (d->CtlID) {
    case IDC_PPS_CST_ICON: DrawConstraintIcon(d); break;
    case IDC_PPS_LIST_CHOICE: draw_list_choice(d); break;
    case IDC_PPS_ENTRIES: DrawEntryRow(hDlg, ctx, d); break;
    case IDC_PPS_CHOICE:
    case IDC_PPS_CAPPOS: DrawChoiceItem(hDlg, d); break;
    case IDC_PPS_ICON_CHOICE:
        // This icon belongs to the profile choice, so it is drawn only while the profile kind is
        // being edited and the choice combo exists.
        if (M().bPaperProfileDontCare && GetDlgItem(hDlg, IDC_PPS_CHOICE) && paperdlg::PerPageAction == PPK_PROFILE)
            ReqDrawStopInfoIcon(hDlg, LONG(d->CtlID), d, g_StopIconTable);
        break;
    case IDC_PPS_ICON_CAPTION:
    case IDC_PPS_ICON_STAPLE:
    case IDC_PPS_ICON_PUNCH:
    case IDC_PPS_ICON_INSERT:
    case IDC_PPS_ICON_LIST:
    case IDC_PPS_ICON_REPEAT: ReqDrawStopInfoIcon(hDlg, LONG(d->CtlID), d, g_StopIconTable); break;
    case IDC_PPS_PREVIEW: draw_preview(hDlg, ctx, d); break;
    default: break;
    }
}

}  // namespace

// Makes the edits visible to the sub-dialogs through the work area. The work area receives
// pointers to the working lists themselves, which stay owned by the edit state and are valid only
// until ClosePerPageWorkingLists. The current list is also cloned into the sheet.
void PublishPerPageLists(HWND, SheetWorkArea* w)
{
    if (!w) return;
    const LONG cur = paperdlg::PerPageEditLists.nCurrent;
    w->nPerPagePublishedList = cur;
    for (int i = 0; i < INTERSHEET_LISTS; ++i) w->apPerPagePublished[i] = PerPageWorkingList(i);
    // Without a selected entry, as on row 0, the sub-dialogs are given entry 1.
    w->nPerPagePublishedEntry = IsEntryRow(g_PerPageDlg.nCurrentItem) ? g_PerPageDlg.nCurrentItem : 1;
    // Renumbered before the clone below, so the sheet's copy carries the same entry numbers.
    RenumberEntries();
    // The range test leaves the sheet alone when no list is current, that is when cur is -1.
    if (cur >= 0 && cur < INTERSHEET_LISTS) replace_sheet_list(w, int(cur), PerPageWorkingList(cur));
}

// Sets up the working lists without the main dialog and publishes them with entry 1 selected. The
// caller ends with ClosePerPageWorkingLists, and calls KeepPerPageWorkingLists before it if the
// edits are to stay.
void OpenPerPageWorkingLists(PageContext ctx)
{
    make_working_lists(ctx);
    g_PerPageDlg.nCurrentItem = 0;
    PublishPerPageLists(nullptr, GetSheetWorkArea(ctx));
}

// Copies the working lists into the sheet as clones. The working lists are not released by this
// and still need ClosePerPageWorkingLists.
void KeepPerPageWorkingLists(PageContext ctx)
{
    RenumberEntries();
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    for (int i = 0; w && i < INTERSHEET_LISTS; ++i) replace_sheet_list(w, i, PerPageWorkingList(i));
}

// Frees the working lists and puts back the edit state that make_working_lists set aside. Anything
// to be kept must have been stored before this call.
void ClosePerPageWorkingLists()
{
    for (int i = 0; i < INTERSHEET_LISTS; ++i) FreeInterSheetList(paperdlg::PerPageEditLists.lists[i]);
    paperdlg::PerPageEditLists = g_SavedEditLists;
}

INT_PTR CALLBACK PerPageSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    // The common dialog code sees each message first. When it reports a message as handled, its
    // result is returned and nothing below runs, WM_INITDIALOG and WM_DESTROY included.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        const PageContext ctx = GetPageContext(hDlg);
        // Both spin controls share on_spin, which picks the edit box by the control's id.
        if (hdr->code == UDN_DELTAPOS && (hdr->idFrom == IDC_PPS_INSERT_SPIN || hdr->idFrom == IDC_PPS_REPEAT_SPIN)) {
            on_spin(hDlg, reinterpret_cast<const NMUPDOWN*>(lParam));
            return TRUE;
        }
        if (hdr->idFrom == IDC_PPS_ENTRIES && hdr->code == LVN_ITEMCHANGING) {
            OnEntryChanging(hDlg, ctx, reinterpret_cast<const NMLISTVIEW*>(lParam));
            return TRUE;
        }
        if (hdr->idFrom == IDC_PPS_ENTRIES && hdr->code == LVN_ITEMCHANGED) {
            OnEntryChanged(hDlg, ctx, reinterpret_cast<const NMLISTVIEW*>(lParam));
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Windows can send this message before WM_INITDIALOG, so the answer must not depend on
        // g_PerPageDlg, which is not yet set up for this opening.
        if (mi->CtlID == IDC_PPS_LIST_CHOICE || mi->CtlID == IDC_PPS_CHOICE || mi->CtlID == IDC_PPS_CAPPOS) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    }
    case WM_PPS_ENSURE_VISIBLE:
        // The row is read when the message is handled, so the list scrolls to whichever row is
        // current by then.
        SendDlgItemMessageW(hDlg, IDC_PPS_ENTRIES, LVM_ENSUREVISIBLE, WPARAM(g_PerPageDlg.nCurrentItem), FALSE);
        return TRUE;
    case WM_DESTROY: on_destroy(hDlg); return FALSE;
    default: return FALSE;
    }
}
