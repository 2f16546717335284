// The Edit Easy Set dialog. Every edit works on copies held by the list's entries; the sheet's list
// and the stores change only on OK, and the sheet's settings never: the preview borrows the sheet's
// block and the backup gives it back when the dialog ends.
#include "dproc/dialogs/presets/edit_easyset_dlg.h"

#include <cstring>
#include <string>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/dialogs/presets/preset_files.h"
#include "dproc/frame/presets/preset_icons.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/dialogs/presets/save_easyset_dlg.h"
#include "dproc/dialogs/presets/settings_summary.h"
#include "dproc/frame/preview/paper_view.h"
#include "dproc/services/sheet/page_services.h"
#include "plat/commctrl.h"
#include "plat/gdi_draw.h"
#include "plat/text.h"

namespace {

// IDC_PRESET_ICON_COMBO, IDC_HINT_FRAME and DLG_HELP_BUTTON, which the code below also uses, are
// not defined here but come from the headers.
enum : int {
    IDC_PREVIEW_FRAME = 1199, IDC_PREVIEW_BUTTON = 1235, IDC_COUNTER = 1918, IDC_LIST = 1907, IDC_UP = 1908,
    IDC_DOWN = 1909, IDC_DELETE = 1910, IDC_IMPORT = 1911, IDC_EXPORT = 1912, IDC_STOP_A = 1929, IDC_STOP_B = 1927,
    IDC_NAME_LABEL = 1900, IDC_NAME = 1901, IDC_ICON_CHECK = 1902, IDC_SHARING = 1904, IDC_COMMENT_LABEL = 1905,
    IDC_COMMENT = 1906, IDC_OPTION = 1913, IDC_SETTING_LIST = 1914, IDC_SUMMARY_TAB = 1915, IDC_SUMMARY_LIST = 1916,
};
// The typing limits given to the edit controls. The buffers that receive the text are sized by
// kPresetNameCch and kPresetCommentCch instead.
constexpr LONG kNameCch = 30;
constexpr LONG kCommentCch = 255;
constexpr LONG kMaxAdminEntries = 50;   // shared and personal together, the built-in Default among them
constexpr int kButtonGapUnits = 5;      // between the tab strip and the buttons under it
constexpr int kMsgCaption = 1, kMsgNameTaken = 4, kMsgNameTakenName = 161;
constexpr int kMsgDeleteCaption = 5, kMsgDelete = 6, kMsgDeleteName = 300;
constexpr int kMsgImportFailed = 242, kMsgExportFailed = 243, kMsgPresetsNotSaved = 244;

// Every control leads to the dialog's own topic.
const DWORD kHelpIds[] = {1917, 9645, 1907, 9645, 1908, 9645, 1909, 9645, 1910, 9645, 1911, 9645, 1912, 9645,
                          1900, 9645, 1901, 9645, 1902, 9645, 1903, 9645, 1904, 9645, 1905, 9645, 1906, 9645,
                          1913, 9645, 1914, 9645, 1915, 9645, 1916, 9645, 0, 0};
const DlgCommonDesc kEdit{DLG_EDIT_EASYSET, FALSE, g_DispEditEasySet, nullptr, kHelpIds, 9645, 0, nullptr, 0};

// One dialog at a time: the dialog is modal, and the selection is kept per process.
struct EditState {
    PageContext ctx;
    HWND hDlg;
    HWND hTip;
    // Read once when the dialog opens. It decides whether shared entries can be edited and which
    // allowance the counter counts down.
    BOOL bAdmin;
    // Starts TRUE to match the dialog template at full height, so the first toggle_summary call in
    // init_dialog hides the summary.
    BOOL bSummaryShown;
};
EditState g_edit;
// The row whose values the fields show, -1 for none. It can lag behind the list box's own
// selection until on_selection_change has committed the old row, so the two must not be treated as
// the same value.
LONG g_nEditSel = -1;

HWND item_wnd(HWND hDlg, int id) { return GetDlgItem(hDlg, id); }
HWND list_of(HWND hDlg) { return GetDlgItem(hDlg, IDC_LIST); }
LONG entry_count(HWND hDlg) { return LONG(SendMessageW(list_of(hDlg), LB_GETCOUNT, 0, 0)); }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The item pointer lives in the row's item data. A negative index, an index past the end and a row
// whose data was set to zero all give null, so g_nEditSel can be passed without a test.
EditEasySetItem* item_at(HWND hDlg, LONG i)
{
    if (i < 0) return nullptr;
    const LRESULT d = SendMessageW(list_of(hDlg), LB_GETITEMDATA, WPARAM(i), 0);
    return d == LB_ERR ? nullptr : reinterpret_cast<EditEasySetItem*>(d);
}

std::u16string name_of(const EasySetPreset* p)
{
    // The name in the header may fill its array with no terminator. The zeroed buffer is one
    // character longer and supplies it.
    WCHAR n[kPresetNameCch + 1] = {};
    std::memcpy(n, p->header.kind, sizeof p->header.kind);
    return n;
}

// Rows without an item or a preset count for neither kind.
void count_entries(HWND hDlg, LONG* pShared, LONG* pUser)
{
    *pShared = *pUser = 0;
    for (LONG i = 0, n = entry_count(hDlg); i < n; ++i)
        if (const EditEasySetItem* it = item_at(hDlg, i); it && it->pPreset) (IsUserPreset(it->pPreset) ? *pUser : *pShared) += 1;
}

bool editable(const EditEasySetItem* it, BOOL bAdmin)
{
    // A nonzero default marker locks the entry for everybody, administrators included. Other
    // shared entries need administer access, personal ones do not. Null gives false, so callers
    // may use the item once this returns true.
    return it && it->pPreset && it->pPreset->header.defaultMarker == 0 && (IsUserPreset(it->pPreset) || bAdmin);
}

// The item owns its preset and its summary set. WM_DELETEITEM also ends here, so deleting a row
// whose item data is still set frees the item with it.
void free_item(EditEasySetItem* it)
{
    if (!it) return;
    if (it->pSet) FreeSettingSet(it->pSet);
    FreePreset(it->pPreset);
    LocalFree(it);
}

// The entry's copy of the sheet's settings with its preset read in, for the summary and the preview.
void build_summary_set(EditEasySetItem* it, PageContext ctx)
{
    if (it->pSet) FreeSettingSet(it->pSet);
    it->pSet = nullptr;
    // The settings start from the backup and not from the sheet's live block, because show_preview
    // may have left another entry's settings in the live block.
    if (const OEMDEV* blk = GetSheetDocDModeBackup(ctx)) std::memcpy(&it->dev, blk, sizeof it->dev);
    // A preset that does not parse leaves pSet null. The entry still exists; its summary is then
    // empty and the preview falls back to the sheet's own settings.
    it->pSet = ParsePresetForSummary(GetSheetPrinter(ctx), it->pPreset, &it->dev);
}

// On success the item owns pCopy. On null the caller still owns it, which is why the callers free
// either the item or the bare preset, not both.
EditEasySetItem* make_item(EasySetPreset* pCopy, PageContext ctx)
{
    auto* it = static_cast<EditEasySetItem*>(LocalAlloc(LPTR, sizeof(EditEasySetItem)));
    if (!it) return nullptr;
    it->pPreset = pCopy;
    build_summary_set(it, ctx);
    return it;
}

LONG add_entry(HWND hDlg, EditEasySetItem* it)
{
    const std::u16string name = name_of(it->pPreset);
    const LRESULT i = SendMessageW(list_of(hDlg), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // LB_ERR and LB_ERRSPACE both become -1. The item is not freed here, so after a failure it
    // still belongs to the caller.
    if (i == LB_ERR || i == LB_ERRSPACE) return -1;
    SendMessageW(list_of(hDlg), LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(it));
    return LONG(i);
}

// The entry leaves the list without its item being freed (the list's delete would free it).
void take_entry(HWND hDlg, LONG i)
{
    // WM_DELETEITEM carries the row's item data. With zero stored first, free_item receives null
    // and returns, and the caller keeps the item.
    SendMessageW(list_of(hDlg), LB_SETITEMDATA, WPARAM(i), 0);
    SendMessageW(list_of(hDlg), LB_DELETESTRING, WPARAM(i), 0);
}

int text_box(HWND hDlg, int nText)
{
    WCHAR caption[128] = {}, text[MSG_ENTRY_CCH] = {};
    GetWindowTextW(hDlg, caption, 128);
    GetMessageStr(nText, text, MSG_ENTRY_CCH);
    // A message without text shows no box and returns 0.
    if (!text[0]) return 0;
    return MessageBoxW(hDlg, text, caption, MB_OK | MB_ICONWARNING);
}

// The number is read from the digits at the start of the selected text. No selection, a text that
// does not fit the buffer or a text that starts with no digit gives 0.
WORD icon_number_of_combo(HWND hDlg)
{
    HWND combo = item_wnd(hDlg, IDC_PRESET_ICON_COMBO);
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    WCHAR number[16] = {};
    if (sel == CB_ERR || SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(sel), 0) >= 16) return 0;
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(number));
    WORD n = 0;
    // The bound is tested before each digit, so at most four digits are taken and the value fits a
    // WORD: "12345" gives 1, 12, 123, 1234 and stops there.
    for (const WCHAR* p = number; *p >= u'0' && *p <= u'9' && n < 1000; ++p) n = WORD(n * 10 + (*p - u'0'));
    return n;
}

void check(HWND hDlg, WORD wCtrl) { DoConstraintsEx(FALSE, hDlg, g_edit.hTip, wCtrl, -1, nullptr, 0); }

void show_counter(HWND hDlg)
{
    LONG shared = 0, user = 0;
    count_entries(hDlg, &shared, &user);
    // An administrator's allowance covers both kinds: with 12 shared and 8 personal entries, 50 -
    // 12 - 8 leaves 30. Other users see what is left of the personal limit, whatever the number of
    // shared entries.
    const LONG left = g_edit.bAdmin ? kMaxAdminEntries - shared - user : LONG(kMaxUserPresets) - user;
    WCHAR format[DISPSTR_OUT_CCH] = {}, out[DISPSTR_OUT_CCH + 16] = {};
    GetDispStringByKey(g_DispEditEasySet, "EditEasy_Num", format);
    const PlatFmtArg arg = PlatFmtInt(left);
    PlatFormatMessageText(out, DISPSTR_OUT_CCH + 16, format, &arg, 1);
    SetDlgItemTextW(hDlg, IDC_COUNTER, out);
}

// The focused button hands the focus to the list before it is disabled.
void enable_button(HWND hDlg, int id, bool on)
{
    HWND b = item_wnd(hDlg, id);
    if (!on && GetFocus() == b) SetFocus(list_of(hDlg));
    EnableWindow(b, on);
}

// Works out the enabled state of the editing controls afresh from the selection, the entry counts
// and the text now in the name field. Call it after a change to any of these.
void update_states(HWND hDlg)
{
    const EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    const bool ed = editable(it, g_edit.bAdmin);
    for (int id : {IDC_NAME_LABEL, IDC_NAME, IDC_COMMENT_LABEL, IDC_COMMENT, IDC_ICON_CHECK, IDC_DELETE, IDC_OPTION})
        if (!ed) enable_button(hDlg, id, false);
        else EnableWindow(item_wnd(hDlg, id), TRUE);
    if (GetPresetIconCount() <= 0) EnableWindow(item_wnd(hDlg, IDC_ICON_CHECK), FALSE);
    EnableWindow(item_wnd(hDlg, IDC_PRESET_ICON_COMBO), ed && checked(hDlg, IDC_ICON_CHECK) && GetPresetIconCount() > 0);
    LONG shared = 0, user = 0;
    count_entries(hDlg, &shared, &user);
    // Changing the kind moves the entry to the other group, so that group needs a free place: a
    // personal entry can become shared while the shared count is below kMaxSharedPresets, and the
    // other way round.
    bool kindMayChange = false;
    if (ed && g_edit.bAdmin)
        kindMayChange = IsUserPreset(it->pPreset) ? shared < LONG(kMaxSharedPresets) : user < LONG(kMaxUserPresets);
    EnableWindow(item_wnd(hDlg, IDC_SHARING), kindMayChange);
    const bool named = GetWindowTextLengthW(item_wnd(hDlg, IDC_NAME)) > 0;
    // An imported preset becomes a personal one, so the personal limit applies. Import and export
    // both commit the fields first, and a commit refuses an empty name.
    enable_button(hDlg, IDC_IMPORT, named && user < LONG(kMaxUserPresets));
    enable_button(hDlg, IDC_EXPORT, named && ed);
    const LONG n = entry_count(hDlg);
    // While the selected entry's name is empty, the list, the move buttons and OK are disabled, so
    // the user must type a name or cancel. With nothing selected the empty field does not matter.
    const bool nameOk = named || g_nEditSel < 0;
    enable_button(hDlg, IDC_UP, nameOk && g_nEditSel > 0);
    enable_button(hDlg, IDC_DOWN, nameOk && g_nEditSel >= 0 && g_nEditSel < n - 1);
    EnableWindow(list_of(hDlg), nameOk);
    EnableWindow(item_wnd(hDlg, IDOK), nameOk);
    show_counter(hDlg);
}

void show_fields(HWND hDlg)
{
    const EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    // Without an entry the fields keep their old contents; delete_entry therefore clears the name
    // and comment itself.
    if (!it || !it->pPreset) return;
    const SettingHeader& h = it->pPreset->header;
    WCHAR comment[kPresetCommentCch + 1] = {};
    std::memcpy(comment, h.comment, sizeof h.comment);
    // Setting this text can raise EN_CHANGE, and that handler writes the field into the entry at
    // g_nEditSel. The index must already name the entry being shown, or its name would land in the
    // previous one.
    SetDlgItemTextW(hDlg, IDC_NAME, name_of(it->pPreset).c_str());
    SetDlgItemTextW(hDlg, IDC_COMMENT, comment);
    CheckDlgButton(hDlg, IDC_ICON_CHECK, h.iconShown ? BST_CHECKED : BST_UNCHECKED);
    if (GetPresetIconCount() > 0)
        SendDlgItemMessageW(hDlg, IDC_PRESET_ICON_COMBO, CB_SETCURSEL, WPARAM(IconComboIndex(h.iconNumber)), 0);
    CheckDlgButton(hDlg, IDC_SHARING, IsUserPreset(it->pPreset) ? BST_UNCHECKED : BST_CHECKED);
}

// The selected entry's settings are lent to the sheet's block for the paper view.
void show_preview(HWND hDlg)
{
    OEMDEV* blk = GetSheetDocDMode(g_edit.ctx);
    const OEMDEV* backup = GetSheetDocDModeBackup(g_edit.ctx);
    const EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    // The whole block is copied in either case, so nothing of the entry shown before remains. With
    // no selection, or an entry that did not parse, the sheet's own settings return from the
    // backup.
    if (blk && it && it->pSet) std::memcpy(blk, &it->dev, sizeof *blk);
    else if (blk && backup) std::memcpy(blk, backup, sizeof *blk);
    InvalidateRect(item_wnd(hDlg, IDC_PREVIEW_BUTTON), nullptr, TRUE);
}

void show_summary(HWND hDlg)
{
    HWND list = item_wnd(hDlg, IDC_SUMMARY_LIST);
    const EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    if (it && it->pSet) ShowSelectedSummaryPage(g_edit.ctx, item_wnd(hDlg, IDC_SUMMARY_TAB), list, it->pSet);
    else SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
}

// The fields come first because update_states reads the name's length and the icon check box from
// the controls, not from the entry.
void refresh_all(HWND hDlg)
{
    show_fields(hDlg);
    update_states(hDlg);
    show_preview(hDlg);
    UpdateHintArea(hDlg, g_edit.ctx, DLG_EDIT_EASYSET, TRUE);
    show_summary(hDlg);
}

// Writes the fields into the selected entry. FALSE (the user stays on the entry) for an empty name or
// one that another entry of the same kind has.
BOOL commit_selected(HWND hDlg)
{
    EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    // No selection, or an entry the user may not edit, has nothing to write and counts as success,
    // so the caller can go on.
    if (!editable(it, g_edit.bAdmin)) return TRUE;
    WCHAR name[kPresetNameCch] = {};
    GetDlgItemTextW(hDlg, IDC_NAME, name, int(kPresetNameCch));
    if (!name[0]) return FALSE;
    const bool user = IsUserPreset(it->pPreset);
    for (LONG i = 0, n = entry_count(hDlg); i < n; ++i) {
        const EditEasySetItem* other = item_at(hDlg, i);
        // The selected row is skipped because EN_CHANGE has already put the typed name in its
        // header and it would match itself. A shared and a personal entry may have the same name.
        if (i == g_nEditSel || !other || !other->pPreset || IsUserPreset(other->pPreset) != user) continue;
        // The comparison is exact and by case: "Photo" and "photo" are different names.
        if (name_of(other->pPreset) == name) {
            MyMessageBoxStr(hDlg, kMsgCaption, kMsgNameTaken, kMsgNameTakenName, MB_OK | MB_ICONWARNING, name, nullptr);
            return FALSE;
        }
    }
    WCHAR comment[kPresetCommentCch] = {};
    GetDlgItemTextW(hDlg, IDC_COMMENT, comment, int(kPresetCommentCch));
    SettingHeader& h = it->pPreset->header;
    // The zero-filled buffer is copied whole, so a shorter name leaves no tail of a longer one:
    // "Book" over "Landscape" does not become "Bookscape".
    std::memcpy(h.kind, name, sizeof name);
    std::memcpy(h.comment, comment, sizeof comment);
    h.iconShown = checked(hDlg, IDC_ICON_CHECK) ? 1 : 0;
    if (GetPresetIconCount() > 0) h.iconNumber = icon_number_of_combo(hDlg);
    // The returned preset takes the old one's place in the item; on null the item keeps its preset
    // with the new header values. The reference h points into the old preset and must not be used
    // after this line.
    if (EasySetPreset* p = RebuildPresetText(it->pPreset)) it->pPreset = p;
    return TRUE;
}

void on_selection_change(HWND hDlg)
{
    // LB_GETCURSEL answers -1 when no row is selected, which is also this dialog's value for no
    // entry.
    const LONG now = LONG(SendMessageW(list_of(hDlg), LB_GETCURSEL, 0, 0));
    // The same change can be announced twice, by the list's notification and by the drawing of the
    // row. The second message finds nothing left to do and returns.
    if (now == g_nEditSel) return;
    // The commit runs while g_nEditSel still names the old entry. Going from row 2 to row 4 writes
    // the fields into row 2; if that is refused, the list goes back to row 2 and the name field
    // gets the focus.
    if (g_nEditSel >= 0 && !commit_selected(hDlg)) {
        SendMessageW(list_of(hDlg), LB_SETCURSEL, WPARAM(g_nEditSel), 0);
        SetFocus(item_wnd(hDlg, IDC_NAME));
    } else {
        g_nEditSel = now;
    }
    check(hDlg, IDC_LIST);
    refresh_all(hDlg);
}

void select_entry(HWND hDlg, LONG i)
{
    // The list box sends no LBN_SELCHANGE for a selection set by a message, so the change is
    // handled by the direct call below.
    SendMessageW(list_of(hDlg), LB_SETCURSEL, WPARAM(i), 0);
    on_selection_change(hDlg);
}

// Shows or hides the summary; the buttons go under the tab strip or up to the "Setting List" row
// and the dialog follows them.
void toggle_summary(HWND hDlg)
{
    g_edit.bSummaryShown = !g_edit.bSummaryShown;
    const int show = g_edit.bSummaryShown ? SW_SHOW : SW_HIDE;
    ShowWindow(item_wnd(hDlg, IDC_SUMMARY_TAB), show);
    ShowWindow(item_wnd(hDlg, IDC_SUMMARY_LIST), show);
    // The gap and margin are in dialog units until MapDialogRect turns them into pixels for the
    // dialog's font.
    RECT tab{}, row{}, gap{0, 0, 0, kButtonGapUnits}, margin{0, 0, 0, 7};
    GetCtrlClientRect(hDlg, IDC_SUMMARY_TAB, &tab);
    GetCtrlClientRect(hDlg, IDC_SETTING_LIST, &row);
    MapDialogRect(hDlg, &gap);
    MapDialogRect(hDlg, &margin);
    const LONG top = g_edit.bSummaryShown ? tab.bottom + gap.bottom : row.top;
    LONG bottom = top;
    for (int id : {IDOK, IDCANCEL, DLG_HELP_BUTTON}) {
        RECT r{};
        // A button that is not in the dialog is skipped. The dialog's new height follows from the
        // last button found.
        if (!GetCtrlClientRect(hDlg, id, &r)) continue;
        SetWindowPos(item_wnd(hDlg, id), nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        bottom = top + (r.bottom - r.top);
    }
    RECT client{}, frame{};
    GetClientRect(hDlg, &client);
    client.bottom = bottom + margin.bottom;
    // The dialog's outer size is wanted, not its client size. The adjusted rectangle starts at
    // negative coordinates, so its size is a difference: a top of -30 and a bottom of 408 make a
    // height of 438.
    frame = client;
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(hDlg, GWL_STYLE)), FALSE, DWORD(GetWindowLongW(hDlg, GWL_EXSTYLE)));
    SetWindowPos(hDlg, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    WCHAR text[DISPSTR_OUT_CCH] = {};
    if (GetDispStringByKey(g_DispEditEasySet, g_edit.bSummaryShown ? "EditEasy_HideSetting" : "EditEasy_ShowSetting", text) &&
        text[0])
        SetDlgItemTextW(hDlg, IDC_SETTING_LIST, text);
}

void free_entries(HWND hDlg)
{
    for (LONG i = 0, n = entry_count(hDlg); i < n; ++i) {
        free_item(item_at(hDlg, i));
        // The list box is destroyed after this and may still report its rows with WM_DELETEITEM.
        // Zero item data keeps the items from being freed a second time.
        SendMessageW(list_of(hDlg), LB_SETITEMDATA, WPARAM(i), 0);
    }
}

BOOL init_dialog(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    g_edit = {ctx, hDlg, nullptr, HasSheetAdminAccess(ctx), TRUE};
    g_nEditSel = -1;
    // The copy must be made before the entries are built and before the first preview: make_item
    // starts from the backup, and show_preview overwrites the live block.
    if (const OEMDEV* blk = GetSheetDocDMode(ctx))
        if (OEMDEV* backup = GetSheetDocDModeBackup(ctx)) std::memcpy(backup, blk, sizeof *backup);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispEditEasySet);
    const bool wasVisible = IsWindowVisible(hDlg);
    // A dialog already on the screen is hidden while it shrinks, so the user does not see the tall
    // layout first.
    if (wasVisible) ShowWindow(hDlg, SW_HIDE);
    toggle_summary(hDlg);
    if (wasVisible) ShowWindow(hDlg, SW_SHOW);
    InitSummaryTabs(item_wnd(hDlg, IDC_SUMMARY_TAB));
    InitSummaryList(item_wnd(hDlg, IDC_SUMMARY_LIST));
    // The list lies inside the tab strip: above it, or the strip paints over the rows.
    SetWindowPos(item_wnd(hDlg, IDC_SUMMARY_LIST), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CreateStopIconToolWnds(hDlg);
    g_edit.hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    SetEditItemLimit(hDlg, IDC_NAME, kNameCch);
    SetEditItemLimit(hDlg, IDC_COMMENT, kCommentCch);

    const EasySetList* list = GetSheetEasySetList(ctx);
    SendMessageW(list_of(hDlg), WM_SETREDRAW, FALSE, 0);
    LONG current = -1;
    for (const EasySetPreset* p = list ? list->pFirst : nullptr; p; p = p->pNext) {
        EasySetPreset* copy = ClonePreset(p);
        EditEasySetItem* it = copy ? make_item(copy, ctx) : nullptr;
        const LONG i = it ? add_entry(hDlg, it) : -1;
        // One entry that cannot be copied or listed cancels the whole dialog, so the user never
        // edits an incomplete list. The rows already added are freed by WM_DESTROY.
        if (i < 0) {
            if (it) free_item(it);
            else FreePreset(copy);
            SendMessageW(list_of(hDlg), WM_SETREDRAW, TRUE, 0);
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        }
        // The mark is kept in the item and not as a row number, because moves and deletions change
        // the rows. on_ok uses it to find the new list's current preset.
        if (p == list->pCurrent) {
            it->bWasCurrent = TRUE;
            current = i;
        }
    }
    SendMessageW(list_of(hDlg), WM_SETREDRAW, TRUE, 0);

    if (GetPresetIconCount() > 0) {
        FillPresetIconCombo(hDlg);
        SendDlgItemMessageW(hDlg, IDC_PRESET_ICON_COMBO, CB_SETCURSEL, 0, 0);
    } else {
        EnableWindow(item_wnd(hDlg, IDC_ICON_CHECK), FALSE);
        EnableWindow(item_wnd(hDlg, IDC_PRESET_ICON_COMBO), FALSE);
    }
    if (entry_count(hDlg) > 0) {
        g_nEditSel = current >= 0 ? current : 0;
        SendMessageW(list_of(hDlg), LB_SETCURSEL, WPARAM(g_nEditSel), 0);
    }
    show_fields(hDlg);
    DoConstraintsEx(FALSE, hDlg, g_edit.hTip, 0, -1, nullptr, 0);
    update_states(hDlg);
    show_preview(hDlg);
    UpdateHintArea(hDlg, ctx, DLG_EDIT_EASYSET, TRUE);
    // Loaded before the first summary is shown and released again in WM_DESTROY.
    LoadShowSettingTable();
    show_summary(hDlg);
    // Posted, not sent: returning TRUE makes the system set the first focus after this function,
    // and the queued message then moves it.
    PostMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item_wnd(hDlg, IDC_PREVIEW_FRAME)), TRUE);
    return TRUE;
}

void move_entry(HWND hDlg, LONG by)
{
    const LONG from = g_nEditSel, to = from + by;
    if (from < 0 || to < 0 || to >= entry_count(hDlg)) return;
    EditEasySetItem* it = item_at(hDlg, from);
    take_entry(hDlg, from);
    const std::u16string name = name_of(it->pPreset);
    // After the removal, the target index is right in both directions. Moving B down in A B C D
    // leaves A C D, and inserting at 2 gives A C B D.
    const LRESULT i = SendMessageW(list_of(hDlg), LB_INSERTSTRING, WPARAM(to), reinterpret_cast<LPARAM>(name.c_str()));
    if (i == LB_ERR || i == LB_ERRSPACE) {
        // The item is no longer in the list, so nothing else would free it.
        free_item(it);
        g_nEditSel = -1;
        refresh_all(hDlg);
        return;
    }
    SendMessageW(list_of(hDlg), LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(it));
    SendMessageW(list_of(hDlg), LB_SETCURSEL, WPARAM(i), 0);
    // Set directly because the fields already show this entry; a selection message that arrives
    // later finds the same index and does nothing.
    g_nEditSel = LONG(i);
    update_states(hDlg);
}

void delete_entry(HWND hDlg)
{
    EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    if (!editable(it, g_edit.bAdmin)) return;
    const std::u16string name = name_of(it->pPreset);
    if (MyMessageBoxStr(hDlg, kMsgDeleteCaption, kMsgDelete, kMsgDeleteName, MB_YESNO | MB_ICONQUESTION, name.c_str(),
                        nullptr) != IDYES)
        return;
    const LONG at = g_nEditSel;
    take_entry(hDlg, at);
    free_item(it);
    // Must come before the fields are cleared and another row is selected. With -1, EN_CHANGE
    // finds no entry to write to and on_selection_change skips the commit, so the deleted entry's
    // text cannot reach a neighbour.
    g_nEditSel = -1;
    SetDlgItemTextW(hDlg, IDC_NAME, u"");
    SetDlgItemTextW(hDlg, IDC_COMMENT, u"");
    check(hDlg, IDC_LIST);
    const LONG n = entry_count(hDlg);
    if (n > 0) {
        // The entry that moved up into the gap is selected, or the new last one: with five
        // entries, deleting row 1 selects row 1 and deleting row 4 selects row 3.
        select_entry(hDlg, at < n ? at : n - 1);
    } else {
        refresh_all(hDlg);
        SetFocus(item_wnd(hDlg, IDOK));
    }
}

// The request points into the caller's printer buffer, which must therefore live as long as the
// request. Without a valid printer handle the name stays as the caller set it.
void fill_request(HWND hDlg, EasySetFileRequest* r, BOOL bImport, WCHAR (&printer)[kUserKeyNameCch])
{
    std::memset(r, 0, sizeof *r);
    r->bImport = bImport;
    r->pszVendor = GetUserKeyVendorWord();
    r->hOwner = hDlg;
    r->hEditDlg = hDlg;
    r->hPrinter = GetSheetPrinter(g_edit.ctx);
    if (r->hPrinter && r->hPrinter != INVALID_HANDLE_VALUE) GetPrinterNameByHandle(r->hPrinter, printer, kUserKeyNameCch);
    r->pszPrinter = printer;
}

void import_preset(HWND hDlg)
{
    if (!commit_selected(hDlg)) return;
    EasySetFileRequest r;
    WCHAR printer[kUserKeyNameCch] = {};
    fill_request(hDlg, &r, TRUE, printer);
    if (!RunEasySetFileDlg(&r)) return;
    // Both texts are cut at their last place, so the loader receives terminated strings whatever
    // the file dialog left there.
    r.szName[kPresetNameCch - 1] = 0;
    r.szComment[kPresetCommentCch - 1] = 0;
    EasySetPreset* p = LoadPresetFile(r.szPath, r.szName, r.szComment);
    // A value no page would let through makes the file no preset of this printer.
    if (p && !IsPresetInRange(g_edit.ctx, p)) {
        FreePreset(p);
        p = nullptr;
    }
    EditEasySetItem* it = p ? make_item(p, g_edit.ctx) : nullptr;
    const LONG i = it ? add_entry(hDlg, it) : -1;
    if (i < 0) {
        if (it) free_item(it);
        else FreePreset(p);
        text_box(hDlg, kMsgImportFailed);
        return;
    }
    // The kind is set before the entry is selected, because the refresh that follows counts it and
    // decides from its kind whether it can be edited.
    p->nKind = PRESET_USER;
    select_entry(hDlg, i);
    show_counter(hDlg);
}

void export_preset(HWND hDlg)
{
    // The commit also rebuilds the preset's text, so the exported file holds what the fields show
    // now.
    if (!commit_selected(hDlg)) return;
    const EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    if (!editable(it, g_edit.bAdmin)) return;
    EasySetFileRequest r;
    WCHAR printer[kUserKeyNameCch] = {};
    fill_request(hDlg, &r, FALSE, printer);
    const std::u16string name = name_of(it->pPreset);
    lstrcpynW(r.szName, name.c_str(), int(kPresetNameCch));
    WCHAR comment[kPresetCommentCch + 1] = {};
    std::memcpy(comment, it->pPreset->header.comment, sizeof it->pPreset->header.comment);
    lstrcpynW(r.szComment, comment, int(kPresetCommentCch));
    // After a failure the dialog opens again for another file. The same file chosen again would fail the same
    // way, and so would a preset whose text does not parse: either ends the export rather than asking for ever.
    std::u16string failed;
    for (;;) {
        if (!RunEasySetFileDlg(&r) || failed == r.szPath) return;
        // The header gives the text's length in bytes, the parser takes characters: 200 bytes are
        // 100 characters.
        SettingDoc* doc = ParseSettingDoc(it->pPreset->pText, it->pPreset->header.textLength / sizeof(WCHAR));
        const BOOL saved = doc && SaveSettingDoc(doc, r.szPath);
        if (doc) FreeSettingDoc(doc);
        if (saved) return;
        text_box(hDlg, kMsgExportFailed);
        if (!doc) return;
        failed = r.szPath;
    }
}

// The new list is made and stored before the sheet's list changes: when a copy or a store write fails
// the user is told, stays in the dialog with every entry, and the sheet's list is as it was.
BOOL on_ok(HWND hDlg)
{
    if (!commit_selected(hDlg)) return FALSE;
    EasySetList* list = GetSheetEasySetList(g_edit.ctx);
    if (!list) return TRUE;
    EasySetList fresh = {};
    bool whole = true;
    // The rows are copied from top to bottom, so the order on the screen becomes the order that is
    // stored.
    for (LONG i = 0, n = entry_count(hDlg); i < n && whole; ++i) {
        const EditEasySetItem* it = item_at(hDlg, i);
        if (!it || !it->pPreset) continue;
        EasySetPreset* copy = ClonePreset(it->pPreset);
        if (!copy || !AppendPreset(&fresh, copy, copy->nKind)) {
            // A copy that was not appended does not belong to the new list and is freed alone; the
            // others go with the list below.
            FreePreset(copy);
            whole = false;
            break;
        }
        if (it->bWasCurrent) fresh.pCurrent = copy;
    }
    bool stored = false;
    if (whole) {
        const HANDLE h = GetSheetPrinter(g_edit.ctx);
        WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
        if (h && h != INVALID_HANDLE_VALUE) {
            GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
            GetDriverNameByHandle(h, driver);
        }
        const LPCWSTR vendor = GetUserKeyVendorWord();
        // The shared store first: a refused write there then leaves the user's store as it was, so that
        // the two never disagree on where a preset lives. Without administer access the shared store
        // refuses; the edits stay in the sheet's list.
        stored = SaveSharedPresetsByName(&fresh, printer) || !g_edit.bAdmin;
        if (stored) stored = SaveUserPresets(&fresh, vendor, printer, driver);
        if (stored) stored = SavePresetOrder(&fresh, vendor, printer, driver);
    }
    if (!stored) {
        ClearEasySetList(&fresh);
        text_box(hDlg, kMsgPresetsNotSaved);
        return FALSE;
    }
    ClearEasySetList(list);
    // The copies pass to the sheet's list by their pointers. The local list must not be cleared
    // after this, or the sheet would keep freed presets.
    list->pFirst = fresh.pFirst;
    list->pLast = fresh.pLast;
    list->pCurrent = fresh.pCurrent;
    return TRUE;
}

void on_command(HWND hDlg, WPARAM wParam)
{
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    EditEasySetItem* it = item_at(hDlg, g_nEditSel);
    switch (id) {
    case IDC_NAME:
        if (code == EN_UPDATE) {
            CheckEditItemInput(hDlg, id, kNameCch);
        } else if (code == EN_CHANGE) {
            if (editable(it, g_edit.bAdmin)) {
                WCHAR name[kPresetNameCch] = {};
                GetDlgItemTextW(hDlg, IDC_NAME, name, int(kPresetNameCch));
                // The name goes into the header with each change so that the list row follows the
                // typing. The test for a taken name and the rebuilt text wait for commit_selected.
                std::memcpy(it->pPreset->header.kind, name, sizeof name);
                InvalidateRect(list_of(hDlg), nullptr, TRUE);
            }
            update_states(hDlg);
        }
        break;
    case IDC_COMMENT:
        if (code == EN_UPDATE) CheckEditItemInput(hDlg, id, kCommentCch);
        break;
    case IDC_ICON_CHECK:
        if (code == BN_CLICKED && editable(it, g_edit.bAdmin)) {
            it->pPreset->header.iconShown = checked(hDlg, IDC_ICON_CHECK) ? 1 : 0;
            InvalidateRect(list_of(hDlg), nullptr, TRUE);
            update_states(hDlg);
        }
        break;
    case IDC_PRESET_ICON_COMBO:
        if (code == CBN_SELENDOK && editable(it, g_edit.bAdmin)) {
            it->pPreset->header.iconNumber = icon_number_of_combo(hDlg);
            InvalidateRect(list_of(hDlg), nullptr, TRUE);
        }
        break;
    case IDC_SHARING:
        if (code == BN_CLICKED && editable(it, g_edit.bAdmin)) {
            it->pPreset->nKind = checked(hDlg, IDC_SHARING) ? PRESET_SHARED : PRESET_USER;
            check(hDlg, IDC_LIST);
            InvalidateRect(list_of(hDlg), nullptr, TRUE);
            update_states(hDlg);
        }
        break;
    case IDC_OPTION:
        if (code == BN_CLICKED && editable(it, g_edit.bAdmin)) {
            EasySetOptionParam param{g_edit.ctx, it->pPreset->header.restore};
            if (MyDialogBox(g_Framework.hDlgRes, hDlg, DLG_EASYSET_OPTION, EasySetOptionDlgProc,
                            reinterpret_cast<LPARAM>(&param)) == IDOK)
                show_preview(hDlg);
        }
        break;
    case IDC_UP:
    case IDC_DOWN:
        if (code == BN_CLICKED) move_entry(hDlg, id == IDC_UP ? -1 : 1);
        break;
    case IDC_DELETE:
        if (code == BN_CLICKED) delete_entry(hDlg);
        break;
    case IDC_IMPORT:
        if (code == BN_CLICKED) import_preset(hDlg);
        break;
    case IDC_EXPORT:
        if (code == BN_CLICKED) export_preset(hDlg);
        break;
    case IDC_SETTING_LIST:
        if (code == BN_CLICKED) toggle_summary(hDlg);
        break;
    case IDC_LIST:
        if (code == LBN_SELCHANGE) PostMessageW(hDlg, EDITEASY_SELCHANGE, 0, 0);
        break;
    case IDOK:
        if (on_ok(hDlg)) EndDialog(hDlg, IDOK);
        break;
    case IDCANCEL:
        // With no selected entry, a selection change handled while the dialog closes skips the
        // commit and cannot raise a name warning.
        g_nEditSel = -1;
        EndDialog(hDlg, IDCANCEL);
        break;
    default:
        break;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* d)
{
    switch (d->CtlID) {
    case IDC_LIST:
        // A row painted as newly selected but not yet shown in the fields asks for the change too.
        // The message is posted because the commit may open a message box, which must not happen
        // in the middle of painting.
        if ((d->itemAction & ODA_SELECT) && (d->itemState & ODS_SELECTED) && LONG(d->itemID) != g_nEditSel)
            PostMessageW(hDlg, EDITEASY_SELCHANGE, 0, 0);
        DrawPresetItem(hDlg, d, 0);
        return TRUE;
    case IDC_PREVIEW_BUTTON:
        if (g_nEditSel >= 0) {
            DrawPaperView(d->hDC, &d->rcItem, g_edit.ctx, FALSE);
        } else {
            HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            FillRect(d->hDC, &d->rcItem, face);
            DeleteObject(face);
        }
        return TRUE;
    case IDC_PRESET_ICON_COMBO:
        DrawIconComboItem(hDlg, d);
        return TRUE;
    case IDC_STOP_A:
    case IDC_STOP_B:
    case IDC_HINT_FRAME:
        ReqDrawStopInfoIcon(hDlg, LONG(d->CtlID), d, g_StopIconTable);
        return TRUE;
    default:
        return FALSE;
    }
}

// Looks at the personal entries as they stand in the dialog, unsaved ones and the selected one
// included. A null name matches nothing.
bool has_user_name(HWND hDlg, LPCWSTR pszName)
{
    if (!pszName) return false;
    for (LONG i = 0, n = entry_count(hDlg); i < n; ++i)
        if (const EditEasySetItem* it = item_at(hDlg, i); it && it->pPreset && IsUserPreset(it->pPreset) && name_of(it->pPreset) == pszName)
            return true;
    return false;
}

}  // namespace

INT_PTR EditEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kEdit, hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        return init_dialog(hDlg, lParam);
    case WM_COMMAND:
        on_command(hDlg, wParam);
        return TRUE;
    case EDITEASY_SELCHANGE:
        on_selection_change(hDlg);
        return TRUE;
    case EDITEASY_HAS_USER_NAME:
        // A dialog procedure's return value does not reach the sender of the message; the answer
        // goes through DWLP_MSGRESULT, and TRUE tells the system to use it.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, has_user_name(hDlg, reinterpret_cast<LPCWSTR>(lParam)) ? TRUE : FALSE);
        return TRUE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm && nm->idFrom == UINT_PTR(IDC_SUMMARY_TAB) && nm->code == UINT(TCN_SELCHANGE)) {
            show_summary(hDlg);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return d ? on_draw(hDlg, d) : FALSE;
    }
    case WM_DELETEITEM: {
        const auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
        // The id is tested because item data from another control would not be an EditEasySetItem.
        if (d && d->CtlID == UINT(IDC_LIST)) free_item(reinterpret_cast<EditEasySetItem*>(d->itemData));
        return TRUE;
    }
    case WM_DESTROY:
        // OK, Cancel and a failed start all pass through here, so this one place gives the sheet
        // its settings back. It needs g_edit.ctx and must run before the state is cleared.
        if (OEMDEV* blk = GetSheetDocDMode(g_edit.ctx))
            if (const OEMDEV* backup = GetSheetDocDModeBackup(g_edit.ctx)) std::memcpy(blk, backup, sizeof *blk);
        // The child windows still exist during the parent's WM_DESTROY, so the rows can still be
        // read here.
        free_entries(hDlg);
        ReleaseSummaryList(item_wnd(hDlg, IDC_SUMMARY_LIST));
        FreeShowSettingTable();
        if (g_edit.hTip) DestroyWindow(g_edit.hTip);
        g_edit = {};
        g_nEditSel = -1;
        return FALSE;
    default:
        return FALSE;
    }
}
