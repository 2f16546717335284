/*
 * Runs the dialog in which overlays reported by the printer are registered with the driver, and
 * others are entered by hand. On opening, MergeDeviceOverlays adds the device's answers to the
 * sheet's entry list, and each entry shown is copied into one of two list views. Commands and
 * edits change only those copies, and validate blocks most controls while the selected entry has a
 * bad or duplicate name. OK rebuilds the sheet's list from both views, while Cancel leaves it and
 * restores the source type. When the window is destroyed, device entries that were not registered
 * leave the list.
 */
#include "dproc/dialogs/overlay/form_manage_dlg.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/net_address.h"
#include "common/user_keys.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/overlay/overlay_info_dlg.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

enum : int {
    IDC_AVAILABLE = 1563, IDC_ADD_SEL = 1564, IDC_ADD_ALL = 1565, IDC_REMOVE = 1566, IDC_DRIVER = 1568,
    IDC_NEW = 1569, IDC_NAME_LABEL = 1571, IDC_NAME = 1572, IDC_FORM_LABEL = 1573, IDC_FORM = 1574,
    IDC_LOCATION_LABEL = 1617, IDC_LOCATION = 1619, IDC_LOCATION_STOP = 1643,
};
// Limits in characters; buffers for these texts add one for the terminator.
constexpr int kNameMax = 40, kFormMax = 63;
constexpr UINT kDeviceImage = 188, kDeviceMask = 189;   // VARNEL_R

const DWORD kHelpIds[] = {
    1562, 4300, 1563, 4300, 1564, 4310, 1565, 4320, 1566, 4330, 1567, 4340, 1568, 4340, 1569, 4350, 1570, 4260,
    1571, 4380, 1572, 4380, 1573, 4360, 1574, 4360, 1617, 4370, 1643, 4370, 1619, 4370, 1016, DWORD(-1),
    1015, DWORD(-1), 1069, DWORD(-1), 0, 0,
};
const DlgCommonDesc kDesc127{DLG_MANAGE_FORM, TRUE, g_DispManageOvlForm, nullptr, kHelpIds, 4190, 0, nullptr, 0};
const DlgCommonDesc kDesc194{DLG_MANAGE_FORM_2, TRUE, g_DispManageOvlForm, nullptr, kHelpIds, 4190, 0, nullptr, 0};

// The overlay answer of VARNEL_D's query, in VARNEL_D's 4-byte packing (the entries pointer right after
// the count): each text fills its field, terminated or not.
#pragma pack(push, 4)
struct MibOverlayEntry {
    char description[128];
    char name[128];
    char storage[32];
};
struct MibOverlayList {
    DWORD count;
    MibOverlayEntry* entries;
};
#pragma pack(pop)
// With the usual 64-bit alignment the pointer would sit at offset 8. The packing above holds it at
// 4, where the answer has it.
static_assert(sizeof(MibOverlayEntry) == 288 && offsetof(MibOverlayList, entries) == 4);
typedef BOOL (*PFN_MIB_IsModelOK)(const char*, const char*);
typedef MibOverlayList* (*PFN_MIB_OverlayRequest)(const char*, DWORD, const char*);
typedef void (*PFN_MIB_FreeOverlayInfo)(void*);

// What one open dialog must remember beyond its controls; on_init adds it and on_destroy removes
// it.
struct OpenDlg {
    HWND hDlg;
    HWND hTip;
    LONG nSrcTypeBefore;     // Cancel puts it back
    bool bLocationLocked;    // the stop icon of the location is shown
};
std::vector<OpenDlg> g_open;

// Null before on_init has added the dialog. The pointer leads into the vector, so it must not be
// kept across a push_back or an erase.
OpenDlg* state_of(HWND hDlg)
{
    for (OpenDlg& o : g_open)
        if (o.hDlg == hDlg)
            return &o;
    return nullptr;
}

// Only one of the two templates has the list of available overlays, and its presence tells them
// apart. The list helpers below therefore have to cope with a view that is not there.
const DlgCommonDesc& desc_of(HWND hDlg) { return GetDlgItem(hDlg, IDC_AVAILABLE) ? kDesc127 : kDesc194; }
PageContext ctx_of(HWND hDlg) { return GetPageContext(hDlg); }

// The sheet's list, which outlives the dialog; null when the sheet has no work area.
DevFormList* dev_list(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w ? static_cast<DevFormList*>(w->pFormList) : nullptr;
}

const ExtraLongOptionItem* location_rows()
{
    return pUiDeviceModel ? reinterpret_cast<const ExtraLongOptionItem*>(pUiDeviceModel->pOvlForm_Location) : nullptr;
}

template <typename F>
void for_each_location(F&& f)
{
    // Rows differ in length, so each one leads to the next. The walk ends at an empty key, at a
    // row too short to be an OptionItem, or after 256 rows, which keeps a damaged table from
    // looping forever.
    const OptionItem* t = pUiDeviceModel ? pUiDeviceModel->pOvlForm_Location : nullptr;
    for (int guard = 0; t && t->key[0] && t->cb >= sizeof(OptionItem) && guard < 256; ++guard, t = NextOptionItem(t))
        f(t);
}

std::u16string wide(const char* s, size_t cb)
{
    // The field may fill all its bytes without a terminator, so the length is bounded by cb before
    // anything is converted.
    const std::string cut(s, strnlen(s, cb));
    if (cut.empty())
        return {};
    std::vector<WCHAR> w(cut.size() + 1);
    // An explicit length is passed, so the count excludes the terminator and the string gets no
    // trailing null.
    const int n = MultiByteToWideChar(CP_ACP, 0, cut.c_str(), int(cut.size()), w.data(), int(w.size()));
    return n > 0 ? std::u16string(w.data(), size_t(n)) : std::u16string();
}

void narrow(const WCHAR* s, char* out, int cb)
{
    std::memset(out, 0, size_t(cb));
    // A text that does not fit makes the conversion fail, and the field is then left empty rather
    // than holding a part of the text.
    if (s && *s && WideCharToMultiByte(CP_ACP, 0, s, -1, out, cb - 1, nullptr, nullptr) <= 0)
        out[0] = 0;
    out[cb - 1] = 0;
}

// ---- the list views -----------------------------------------------------------------------------

HWND view(HWND hDlg, int id) { return GetDlgItem(hDlg, id); }
// A missing view counts as empty here and as having no selection in the next function, so callers
// need no test of their own for the template without the available list.
int count(HWND hDlg, int id) { return view(hDlg, id) ? int(SendMessageW(view(hDlg, id), LVM_GETITEMCOUNT, 0, 0)) : 0; }
int selected(HWND hDlg, int id)
{
    return view(hDlg, id) ? int(SendMessageW(view(hDlg, id), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)) : -1;
}

// Gives the copy that the item itself owns, so writing through the pointer changes the item's
// data. It is valid only until the item is deleted, and null for a negative index or a missing
// view.
DevFormEntry* entry_at(HWND hDlg, int id, int i)
{
    if (i < 0 || !view(hDlg, id))
        return nullptr;
    LVITEMW it{};
    it.mask = LVIF_PARAM;
    it.iItem = i;
    if (!SendMessageW(view(hDlg, id), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it)))
        return nullptr;
    return reinterpret_cast<DevFormEntry*>(it.lParam);
}

std::u16string item_text(HWND hDlg, int id, int i, int col)
{
    WCHAR t[128] = {};
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = t;
    it.cchTextMax = 128;
    SendMessageW(view(hDlg, id), LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    return t;
}

void set_text(HWND hDlg, int id, int i, int col, const std::u16string& s)
{
    LVITEMW it{};
    it.iSubItem = col;
    it.pszText = const_cast<LPWSTR>(s.c_str());
    SendMessageW(view(hDlg, id), LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
}

void select_item(HWND hDlg, int id, int i)
{
    LVITEMW st{};
    st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    st.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(view(hDlg, id), LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&st));
    SendMessageW(view(hDlg, id), LVM_ENSUREVISIBLE, WPARAM(i), FALSE);
}

void clear_selection(HWND hDlg, int id)
{
    if (!view(hDlg, id))
        return;
    LVITEMW st{};
    st.stateMask = LVIS_SELECTED;
    // Index -1 applies the state to all items at once.
    SendMessageW(view(hDlg, id), LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&st));
}

// Each item holds its own copy of the entry; LVN_DELETEITEM frees it.
int append(HWND hDlg, int id, const DevFormEntry& e)
{
    auto* copy = static_cast<DevFormEntry*>(GlobalAlloc(GPTR, sizeof(DevFormEntry)));
    if (!copy)
        return -1;
    *copy = e;
    // The copy stands outside the sheet's list, so links taken over from the original would lead
    // to entries it has no part in.
    copy->pPrev = copy->pNext = nullptr;
    const std::u16string name = wide(e.szName, sizeof e.szName);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = count(hDlg, id);
    it.pszText = const_cast<LPWSTR>(name.c_str());
    it.lParam = reinterpret_cast<LPARAM>(copy);
    const int i = int(SendMessageW(view(hDlg, id), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)));
    // No item was made, so no LVN_DELETEITEM will follow and the copy has to be freed here.
    if (i < 0) {
        GlobalFree(copy);
        return -1;
    }
    // Inserting sets only the first column; the others can be filled once the item exists, at the
    // index the view returned.
    set_text(hDlg, id, i, 1, wide(e.szFormName, sizeof e.szFormName));
    set_text(hDlg, id, i, 2, OvlLocationName(e.nNumber));
    return i;
}

int header_margin(HWND hList)
{
    const HWND h = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0));
    return h ? int(SendMessageW(h, HDM_GETBITMAPMARGIN, 0, 0)) : 0;
}

int string_width(HWND hList, const std::u16string& s)
{
    return int(SendMessageW(hList, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(s.c_str())));
}

// Fits the name and form columns to their widest texts; the location column keeps the width
// make_columns gave it.
void size_columns(HWND hDlg, int id)
{
    const HWND hList = view(hDlg, id);
    if (!hList)
        return;
    const int margin = header_margin(hList);
    int widest[2] = {0, 0};
    for (int i = 0, n = count(hDlg, id); i < n; ++i)
        for (int c = 0; c < 2; ++c)
            widest[c] = std::max(widest[c], string_width(hList, item_text(hDlg, id, i, c)));
    // The extra 16 pixels are the room on_draw leaves for the picture. A widest text of 80 with a
    // margin of 6 gives 102 here and 86 in the second column; neither goes below 50.
    SendMessageW(hList, LVM_SETCOLUMNWIDTH, 0, std::max(50, widest[0] + margin + 16));
    SendMessageW(hList, LVM_SETCOLUMNWIDTH, 1, std::max(50, widest[1] + margin));
}

void make_columns(HWND hDlg, int id)
{
    const HWND hList = view(hDlg, id);
    if (!hList)
        return;
    // Without HDS_BUTTONS the headings do not act as buttons, as there is no sorting behind them.
    if (const HWND h = reinterpret_cast<HWND>(SendMessageW(hList, LVM_GETHEADER, 0, 0)))
        SetWindowLongW(h, GWL_STYLE, GetWindowLongW(h, GWL_STYLE) & ~LONG(HDS_BUTTONS));
    const int margin = header_margin(hList);
    for (int c = 0; c < 3; ++c) {
        const WCHAR* heading = g_HandOn.aszOvlFormColumn[c];
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        col.cx = string_width(hList, heading) + 2 * margin;
        col.pszText = const_cast<LPWSTR>(heading);
        col.iSubItem = c;
        SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
}

// ---- buttons and validation ---------------------------------------------------------------------

void enable(HWND hDlg, int id, bool on)
{
    if (HWND h = GetDlgItem(hDlg, id))
        EnableWindow(h, on);
}

// Derives the state of the controls from the two selections. It assumes the entries are valid;
// validate calls it only in that case and blocks the controls otherwise.
void update_buttons(HWND hDlg)
{
    const OpenDlg* s = state_of(hDlg);
    enable(hDlg, IDC_ADD_SEL, selected(hDlg, IDC_AVAILABLE) >= 0);
    enable(hDlg, IDC_ADD_ALL, count(hDlg, IDC_AVAILABLE) > 0);
    const int sel = selected(hDlg, IDC_DRIVER);
    enable(hDlg, IDC_REMOVE, sel >= 0);
    enable(hDlg, IDC_NEW, true);
    const DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, sel);
    // Names of overlays on the device cannot be changed.
    const bool nameEditable = e && !e->bOnDevice;
    enable(hDlg, IDC_NAME_LABEL, nameEditable);
    enable(hDlg, IDC_NAME, nameEditable);
    // A choice of location needs an editable entry, no stop icon, and at least two rows to choose
    // from.
    const bool locationOn = nameEditable && !(s && s->bLocationLocked) &&
                            SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETCOUNT, 0, 0) >= 2;
    enable(hDlg, IDC_LOCATION_LABEL, locationOn);
    enable(hDlg, IDC_LOCATION, locationOn);
    // The form name stays editable for overlays on the device too, unlike their name and location.
    enable(hDlg, IDC_FORM_LABEL, e != nullptr);
    enable(hDlg, IDC_FORM, e != nullptr);
}

// Two entries clash when both name and location match, ignoring case: "Logo" and "logo" in one
// place do, the same name in two places does not. Only the driver list skips the entry itself,
// because self is an index into that list.
bool name_taken(HWND hDlg, int self, const std::u16string& name, const std::u16string& where)
{
    for (int id : {IDC_DRIVER, IDC_AVAILABLE})
        for (int i = 0, n = count(hDlg, id); i < n; ++i) {
            if (id == IDC_DRIVER && i == self)
                continue;
            if (lstrcmpiW(item_text(hDlg, id, i, 0).c_str(), name.c_str()) == 0 &&
                lstrcmpiW(item_text(hDlg, id, i, 2).c_str(), where.c_str()) == 0)
                return true;
        }
    return false;
}

void validate(HWND hDlg)
{
    const int sel = selected(hDlg, IDC_DRIVER);
    // Having no selected entry counts as valid, so an empty driver list does not block OK.
    bool valid = true;
    if (const DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, sel))
        valid = IsValidDevFormName(e->szName) &&
                !name_taken(hDlg, sel, item_text(hDlg, IDC_DRIVER, sel, 0), item_text(hDlg, IDC_DRIVER, sel, 2));
    // With these off, neither the selection nor the lists can change until the entry is corrected,
    // so a bad entry cannot be left behind. Cancel is not among them and remains a way out.
    const int kBlocked[] = {IDC_ADD_SEL, IDC_ADD_ALL, IDC_REMOVE, IDC_NEW, IDOK, IDC_AVAILABLE, IDC_DRIVER};
    if (!valid) {
        for (int id : kBlocked)
            enable(hDlg, id, false);
    } else {
        // Everything is switched on first, then update_buttons takes back what the current
        // selections do not allow. In the reverse order its decisions would be overwritten.
        for (int id : kBlocked)
            if (HWND h = GetDlgItem(hDlg, id))
                EnableWndIfVisible(h, TRUE);
        update_buttons(hDlg);
    }
    UpdateHintArea(hDlg, ctx_of(hDlg), 2517, FALSE);
}

// After an item left a list: the focus and selection stay at its place, or move on to OK.
void reselect(HWND hDlg, int id, int at)
{
    const int n = count(hDlg, id);
    if (n == 0) {
        FocusDlgItem(hDlg, IDOK);
        return;
    }
    FocusDlgItem(hDlg, id);
    // With five items and the last one removed, at is 4 and n is 4, so the new last item, 3, is
    // selected.
    select_item(hDlg, id, at < n ? at : n - 1);
}

void select_location(HWND hDlg, LONG number)
{
    const LRESULT n = SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETCOUNT, 0, 0);
    LRESULT pick = -1;
    for (LRESULT i = 0; i < n && pick < 0; ++i)
        if (SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETITEMDATA, WPARAM(i), 0) == number)
            pick = i;
    // When no row carries the number, pick stays -1 and the combo shows no selection. CB_SETCURSEL
    // sends no CBN_SELENDOK, so on_location does not run and the entry is not touched.
    SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_SETCURSEL, WPARAM(pick), 0);
}

// ---- commands -----------------------------------------------------------------------------------

void move_to_driver(HWND hDlg, int i)
{
    // Copied by value because deleting the item frees its entry through LVN_DELETEITEM. The caller
    // must have checked that the entry exists.
    DevFormEntry copy = *entry_at(hDlg, IDC_AVAILABLE, i);
    copy.bRegistered = 1;
    SendMessageW(view(hDlg, IDC_AVAILABLE), LVM_DELETEITEM, WPARAM(i), 0);
    clear_selection(hDlg, IDC_DRIVER);
    const int at = append(hDlg, IDC_DRIVER, copy);
    // Selecting the new item notifies the dialog, and on_driver_selected then fills the edit
    // fields from it.
    if (at >= 0)
        select_item(hDlg, IDC_DRIVER, at);
}

void on_add_sel(HWND hDlg)
{
    const int i = selected(hDlg, IDC_AVAILABLE);
    if (i < 0 || !entry_at(hDlg, IDC_AVAILABLE, i))
        return;
    move_to_driver(hDlg, i);
    size_columns(hDlg, IDC_DRIVER);
    if (count(hDlg, IDC_AVAILABLE) == 0)
        FocusDlgItem(hDlg, IDOK);
    else {
        FocusDlgItem(hDlg, IDC_AVAILABLE);
        const int n = count(hDlg, IDC_AVAILABLE);
        // Selecting the next available item keeps the user in that list, so Add can be pressed
        // repeatedly. The notification also clears the selection the move left in the driver list.
        select_item(hDlg, IDC_AVAILABLE, i < n ? i : n - 1);
    }
    update_buttons(hDlg);
}

void on_add_all(HWND hDlg)
{
    // Each move shortens the list, so the next item is always at 0. The entry test protects
    // move_to_driver, which dereferences it, and ends the loop if an item has no data.
    while (count(hDlg, IDC_AVAILABLE) > 0 && entry_at(hDlg, IDC_AVAILABLE, 0))
        move_to_driver(hDlg, 0);
    size_columns(hDlg, IDC_DRIVER);
    update_buttons(hDlg);
}

void on_remove(HWND hDlg)
{
    const int i = selected(hDlg, IDC_DRIVER);
    const DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, i);
    if (!e)
        return;
    WCHAR name[kNameMax + 1] = {}, form[kFormMax + 1] = {};
    GetDlgItemTextW(hDlg, IDC_NAME, name, kNameMax + 1);
    GetDlgItemTextW(hDlg, IDC_FORM, form, 32);
    if (MyMessageBoxStr(hDlg, 5, 6, 310, MB_ICONQUESTION | MB_YESNO, name, form) != IDYES)
        return;
    // Taken before the deletion, which frees the entry that e points to.
    const DevFormEntry copy = *e;
    SendMessageW(view(hDlg, IDC_DRIVER), LVM_DELETEITEM, WPARAM(i), 0);
    // The fields are cleared only after the item is gone. While it was still selected, an
    // EN_CHANGE from the clearing would make on_edit empty the names in its entry.
    SetDlgItemTextW(hDlg, IDC_NAME, u"");
    SetDlgItemTextW(hDlg, IDC_FORM, u"");
    // An overlay on the device goes back to the ones offered; one made by hand is gone.
    if (copy.bOnDevice && view(hDlg, IDC_AVAILABLE)) {
        DevFormEntry back = copy;
        back.bRegistered = 0;
        clear_selection(hDlg, IDC_AVAILABLE);
        const int at = append(hDlg, IDC_AVAILABLE, back);
        if (at >= 0)
            select_item(hDlg, IDC_AVAILABLE, at);
        size_columns(hDlg, IDC_AVAILABLE);
        // The returned item was selected to bring it into view; that selection is dropped again
        // because the focus goes on in the driver list.
        clear_selection(hDlg, IDC_AVAILABLE);
    }
    reselect(hDlg, IDC_DRIVER, i);
    update_buttons(hDlg);
}

// Adds a blank registered entry at the source type now set in the document's settings, and puts
// the focus in its name field. As bOnDevice stays 0, name and location can be edited, and removing
// it later discards it for good.
void on_new(HWND hDlg)
{
    const OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    DevFormEntry e{};
    e.bRegistered = 1;
    e.nNumber = d ? d->dwOvlSrcType : 0;
    clear_selection(hDlg, IDC_AVAILABLE);
    clear_selection(hDlg, IDC_DRIVER);
    const int at = append(hDlg, IDC_DRIVER, e);
    select_location(hDlg, e.nNumber);
    if (at >= 0)
        select_item(hDlg, IDC_DRIVER, at);
    // The new entry still has an empty name, so it has to pass through the check at once and not
    // only after the first keystroke.
    validate(hDlg);
    FocusDlgItem(hDlg, IDC_NAME);
    UpdateHintArea(hDlg, ctx_of(hDlg), 2517, FALSE);
}

void on_location(HWND hDlg)
{
    const LRESULT i = SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETCURSEL, 0, 0);
    const LONG number = i == CB_ERR ? 0 : LONG(SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETITEMDATA, WPARAM(i), 0));
    const int sel = selected(hDlg, IDC_DRIVER);
    // The number goes into the item's own entry and its text into the column, because name_taken
    // compares the column texts. A combo without selection gives number 0 and an empty column.
    if (DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, sel)) {
        e->nNumber = number;
        set_text(hDlg, IDC_DRIVER, sel, 2, i == CB_ERR ? std::u16string() : OvlLocationName(number));
    }
    // The same name may now clash at the new location, or no longer clash.
    validate(hDlg);
}

void on_edit(HWND hDlg, int id)
{
    const int sel = selected(hDlg, IDC_DRIVER);
    DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, sel);
    if (!e)
        return;
    WCHAR text[kFormMax + 1] = {};
    GetDlgItemTextW(hDlg, id, text, id == IDC_NAME ? kNameMax + 1 : kFormMax + 1);
    if (id == IDC_NAME)
        narrow(text, e->szName, sizeof e->szName);
    else
        narrow(text, e->szFormName, sizeof e->szFormName);
    // The entry holds the ANSI form while the column keeps the text as typed. The validation reads
    // both: the entry for the name's form, the columns for duplicates.
    set_text(hDlg, IDC_DRIVER, sel, id == IDC_NAME ? 0 : 1, text);
    validate(hDlg);
}

void on_driver_selected(HWND hDlg, int i)
{
    const DevFormEntry* e = entry_at(hDlg, IDC_DRIVER, i);
    if (!e)
        return;
    // Only one of the two lists holds a selection at a time; on_notify does the same in the other
    // direction.
    clear_selection(hDlg, IDC_AVAILABLE);
    // Setting the text can raise EN_CHANGE, which brings on_edit to write the same text back into
    // this entry. The item must therefore already be the selected one.
    SetDlgItemTextW(hDlg, IDC_NAME, item_text(hDlg, IDC_DRIVER, i, 0).c_str());
    SetDlgItemTextW(hDlg, IDC_FORM, item_text(hDlg, IDC_DRIVER, i, 1).c_str());
    if (SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETCOUNT, 0, 0) > 0)
        select_location(hDlg, e->nNumber);
    update_buttons(hDlg);
}

void remap(void*& chosen, DevFormList* list, const DevFormEntry& was)
{
    // Looked up by name and location since the old pointer is dead by now; null when the entry was
    // renamed, moved or removed.
    chosen = FindDevFormEntry(list, was.szName, was.nNumber);
}

void on_ok(HWND hDlg)
{
    const PageContext ctx = ctx_of(hDlg);
    DevFormList* list = dev_list(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!list || !w) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    // The chosen entries are freed with the list; the new list's entries of the same name and place
    // take their part.
    DevFormEntry current{}, second{};
    // The two choices are copied whole before the list is emptied, as remap needs their names and
    // numbers afterwards.
    const bool hadCurrent = w->OvlCurrentForm != nullptr, hadSecond = w->OvlSecondForm != nullptr;
    if (hadCurrent)
        current = *static_cast<DevFormEntry*>(w->OvlCurrentForm);
    if (hadSecond)
        second = *static_cast<DevFormEntry*>(w->OvlSecondForm);
    // Relies on each call unlinking the head; the loop ends when the list is empty.
    while (list->pHead)
        RemoveDevFormEntry(list, list->pHead);
    for (int id : {IDC_AVAILABLE, IDC_DRIVER})
        for (int i = 0, n = count(hDlg, id); i < n; ++i) {
            const DevFormEntry* item = entry_at(hDlg, id, i);
            if (!item)
                continue;
            // Adding takes only the name and number, so the form name and the two flags are
            // carried over separately. An entry that cannot be added is passed over.
            if (DevFormEntry* e = AddDevFormEntry(list, item->szName, item->nNumber)) {
                std::memcpy(e->szFormName, item->szFormName, sizeof e->szFormName);
                e->bOnDevice = item->bOnDevice;
                e->bRegistered = item->bRegistered;
            }
        }
    void* pick = nullptr;
    if (hadCurrent)
        remap(pick, list, current);
    w->OvlCurrentForm = pick;
    pick = nullptr;
    if (hadSecond)
        remap(pick, list, second);
    w->OvlSecondForm = pick;
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg)
{
    OEMDEV* d = GetSheetDocDMode(ctx_of(hDlg));
    // on_init replaced the source type with the built-in default for the time the dialog is open;
    // this puts back the value saved before that.
    if (const OpenDlg* s = state_of(hDlg); s && d)
        d->dwOvlSrcType = s->nSrcTypeBefore;
    EndDialog(hDlg, IDCANCEL);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDC_LOCATION && code == CBN_SELENDOK) {
        on_location(hDlg);
        return TRUE;
    }
    if ((id == IDC_NAME || id == IDC_FORM) && code == EN_CHANGE) {
        on_edit(hDlg, id);
        return TRUE;
    }
    // An edit control sends EN_UPDATE before EN_CHANGE, so the input check runs before on_edit
    // reads the field.
    if ((id == IDC_NAME || id == IDC_FORM) && code == EN_UPDATE) {
        CheckEditItemInput(hDlg, id, id == IDC_NAME ? kNameMax : kFormMax);
        return TRUE;
    }
    // BN_CLICKED is 0, which is also the code that comes with the Enter and Esc keys, so both
    // reach IDOK and IDCANCEL below.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_ADD_SEL: on_add_sel(hDlg); return TRUE;
    case IDC_ADD_ALL: on_add_all(hDlg); return TRUE;
    case IDC_REMOVE: on_remove(hDlg); return TRUE;
    case IDC_NEW: on_new(hDlg); return TRUE;
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: on_cancel(hDlg); return TRUE;
    default: return FALSE;
    }
}

INT_PTR on_notify(HWND hDlg, const NMHDR* h)
{
    if (!h || (h->idFrom != UINT_PTR(IDC_AVAILABLE) && h->idFrom != UINT_PTR(IDC_DRIVER)))
        return FALSE;
    const auto* lv = reinterpret_cast<const NMLISTVIEW*>(h);
    // The one place where an item's copy is freed. It also serves when the view is destroyed
    // together with its items, so closing the dialog needs no loop of its own.
    if (h->code == LVN_DELETEITEM) {
        if (lv->lParam)
            GlobalFree(reinterpret_cast<void*>(lv->lParam));
        return TRUE;
    }
    // LVN_DELETEALLITEMS gets FALSE here, which makes the view go on to report each item through
    // LVN_DELETEITEM; TRUE would suppress that and the copies would leak.
    if (h->code != LVN_ITEMCHANGED)
        return FALSE;
    // Only the step from unselected to selected counts; a mere change of focus or a deselection
    // does not.
    const bool nowSelected = (lv->uNewState & LVIS_SELECTED) && !(lv->uOldState & LVIS_SELECTED);
    if (h->idFrom == UINT_PTR(IDC_DRIVER)) {
        if (nowSelected)
            on_driver_selected(hDlg, lv->iItem);
    } else {
        if (nowSelected)
            clear_selection(hDlg, IDC_DRIVER);
        update_buttons(hDlg);
    }
    return TRUE;
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    if (p->CtlID == 1015) {
        DrawConstraintIcon(p);
        return TRUE;
    }
    if (p->CtlID == IDC_LOCATION_STOP) {
        ReqDrawStopInfoIcon(hDlg, IDC_LOCATION_STOP, p, g_StopIconTable);
        return TRUE;
    }
    if (p->CtlID == IDC_LOCATION) {
        // An item id of -1 means the combo has nothing to draw, for instance no selection; the
        // text then stays empty but the background is still painted.
        const LRESULT n = p->itemID == UINT(-1) ? -1 : LRESULT(p->itemID);
        WCHAR text[64] = {};
        if (n >= 0)
            SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_GETLBTEXT, WPARAM(n), reinterpret_cast<LPARAM>(text));
        DrawOwnerItemSysIconText(p, 0, text);
        return TRUE;
    }
    if (p->CtlID != UINT(IDC_AVAILABLE) && p->CtlID != UINT(IDC_DRIVER))
        return FALSE;
    const int id = int(p->CtlID);
    const bool disabled = !IsWindowEnabled(p->hwndItem);
    const bool sel = (p->itemState & ODS_SELECTED) != 0;
    const int back = sel ? (disabled ? COLOR_INACTIVECAPTION : COLOR_HIGHLIGHT) : (disabled ? COLOR_BTNFACE : COLOR_WINDOW);
    HBRUSH b = CreateSolidBrush(GetSysColor(back));
    FillRect(p->hDC, &p->rcItem, b);
    DeleteObject(b);
    // Overlays the printer holds carry its picture.
    const DevFormEntry* e = entry_at(hDlg, id, int(p->itemID));
    // Everything in the available list came from the printer, so its rows need no look at the
    // entry; in the driver list the flag decides.
    if (id == IDC_AVAILABLE || (e && e->bOnDevice))
        DrawOwnerItemPicture(p, kDeviceImage, kDeviceMask, p->rcItem.left, 16);
    SetBkMode(p->hDC, TRANSPARENT);
    SetTextColor(p->hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // A small indent scaled to the system font: with base units 8 wide it is 2 pixels.
    const int quarter = LOWORD(GetDialogBaseUnits()) / 4;
    int left = p->rcItem.left;
    for (int c = 0; c < 3; ++c) {
        const int width = int(SendMessageW(p->hwndItem, LVM_GETCOLUMNWIDTH, WPARAM(c), 0));
        // Only the first column moves over for the picture. With an indent of 2 and columns 100
        // and 80 wide, the texts start at 18 and 102 and their cells end at 100 and 180.
        RECT cellRc{left + (c == 0 ? 16 : 0) + quarter, p->rcItem.top, left + width, p->rcItem.bottom};
        const std::u16string t = item_text(hDlg, id, int(p->itemID), c);
        DrawTextW(p->hDC, t.c_str(), int(t.size()), &cellRc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        left += width;
    }
    if (p->itemState & ODS_FOCUS)
        DrawFocusRect(p->hDC, &p->rcItem);
    return TRUE;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = ctx_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    DevFormList* list = dev_list(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispManageOvlForm);
    CreateStopIconToolWnds(hDlg);
    // Records the source type before it is overwritten below. The entry must exist before the
    // constraint call, because state_of is dereferenced there without a test.
    g_open.push_back({hDlg, CreateToolTipWnd(hDlg), d ? d->dwOvlSrcType : 0, false});
    StoreStopIconRect(hDlg, g_StopIconTable);
    if (!d || !list) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    d->dwOvlSrcType = BuiltInDefaultOEMDev.dwOvlSrcType;
    DoConstraintsEx(FALSE, hDlg, state_of(hDlg)->hTip, 0, -1, nullptr, 0);
    // Read after the constraints have run, since they decide whether the stop icon shows.
    // update_buttons then keeps the location disabled while the lock is set.
    state_of(hDlg)->bLocationLocked = !IsStopIconOff(hDlg, IDC_LOCATION_STOP);
    make_columns(hDlg, IDC_AVAILABLE);
    make_columns(hDlg, IDC_DRIVER);
    SendDlgItemMessageW(hDlg, IDC_NAME, EM_LIMITTEXT, kNameMax, 0);
    SendDlgItemMessageW(hDlg, IDC_FORM, EM_LIMITTEXT, 31, 0);
    // The result is not needed: if the printer cannot be asked, the dialog works with the entries
    // the list already has.
    MergeDeviceOverlays(ctx, list);
    // The views receive copies, so the list stays as it is until OK. An entry that is neither
    // registered nor on the device appears in neither view, and OK, which rebuilds the list from
    // the views, drops it.
    for (const DevFormEntry* e = list->pHead; e; e = e->pNext) {
        if (e->bRegistered)
            append(hDlg, IDC_DRIVER, *e);
        else if (e->bOnDevice && view(hDlg, IDC_AVAILABLE))
            append(hDlg, IDC_AVAILABLE, *e);
    }
    SetDlgItemTextW(hDlg, IDC_NAME, u"");
    SetDlgItemTextW(hDlg, IDC_FORM, u"");
    size_columns(hDlg, IDC_AVAILABLE);
    size_columns(hDlg, IDC_DRIVER);
    // Index -1 sets the height of the combo's closed field, index 0 that of the rows in its open
    // list.
    SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_SETITEMHEIGHT, WPARAM(-1), 16);
    SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_SETITEMHEIGHT, 0, 16);
    // Each row carries its value as item data, so select_location and on_location work by number
    // and do not depend on the row order.
    for_each_location([&](const OptionItem* t) {
        const LRESULT i = SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t->name));
        if (i >= 0)
            SendDlgItemMessageW(hDlg, IDC_LOCATION, CB_SETITEMDATA, WPARAM(i), t->value);
    });
    select_location(hDlg, d->dwOvlSrcType);
    update_buttons(hDlg);
    UpdateHintArea(hDlg, ctx, 2516, FALSE);
    return FALSE;
}

void on_destroy(HWND hDlg)
{
    // Only the driver's list outlives the dialog, whichever way it ended.
    const PageContext ctx = ctx_of(hDlg);
    if (DevFormList* list = dev_list(ctx)) {
        SheetWorkArea* w = GetSheetWorkArea(ctx);
        for (DevFormEntry* e = list->pHead; e;) {
            // Fetched first, because the entry may be freed before the loop moves on.
            DevFormEntry* next = e->pNext;
            if (e->bOnDevice && !e->bRegistered) {
                // The work area's choices point into this list and are cleared before their entry
                // goes, or they would dangle.
                if (w && w->OvlCurrentForm == e)
                    w->OvlCurrentForm = nullptr;
                if (w && w->OvlSecondForm == e)
                    w->OvlSecondForm = nullptr;
                RemoveDevFormEntry(list, e);
            }
            e = next;
        }
    }
    for (size_t i = 0; i < g_open.size(); ++i)
        if (g_open[i].hDlg == hDlg) {
            g_open.erase(g_open.begin() + std::ptrdiff_t(i));
            break;
        }
}

}  // namespace

// Asks the printer over the network for its overlays and marks or adds them in pList. It returns
// FALSE with the list untouched when a function, the printer's address or the answer is missing,
// and TRUE once an answer was read, even one without entries.
BOOL MergeDeviceOverlays(PageContext ctx, DevFormList* pList)
{
    auto isModelOk = reinterpret_cast<PFN_MIB_IsModelOK>(g_DDProc.apfn[DDP_MIB_IsModelOK]);
    auto request = reinterpret_cast<PFN_MIB_OverlayRequest>(g_DDProc.apfn[DDP_MIB_OverlayRequest]);
    auto release = reinterpret_cast<PFN_MIB_FreeOverlayInfo>(g_DDProc.apfn[DDP_MIB_FreeOverlayInfo]);
    // The three functions are needed together; without the release function an answer could not be
    // given back.
    if (!pList || !isModelOk || !request || !release)
        return FALSE;
    WCHAR printer[kUserKeyNameCch] = {};
    HANDLE hOpen = nullptr;
    if (!GetPrinterNameByHandle(GetSheetPrinter(ctx), printer, kUserKeyNameCch) || !OpenPrinterW(printer, &hOpen, nullptr))
        return FALSE;
    char address[NET_ADDRESS_UI_CB] = {};
    DWORD cb = 0;
    // The search closes the handle it is given.
    if (!GetPrinterNetAddress(address, &cb, hOpen) || !address[0])
        return FALSE;
    char community[SNMP_COMMUNITY_CB] = {};
    GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
    if (!isModelOk(address, community))
        return FALSE;
    MibOverlayList* answer = request(address, 1, community);
    if (!answer)
        return FALSE;
    for (DWORD i = 0; i < answer->count && answer->entries; ++i) {
        const MibOverlayEntry& o = answer->entries[i];
        // Answers are read within their fields, terminated or not.
        char name[129] = {}, description[129] = {}, storage[33] = {};
        std::memcpy(name, o.name, sizeof o.name);
        std::memcpy(description, o.description, sizeof o.description);
        std::memcpy(storage, o.storage, sizeof o.storage);
        // A name with a comma could not be stored and read back as the same entry.
        if (!name[0] || std::strchr(name, ','))
            continue;
        // Stands when no location row matches the storage text of the answer.
        LONG number = BuiltInDefaultOEMDev.dwOvlSrcType;
        const ExtraLongOptionItem* rows = location_rows();
        for (const ExtraLongOptionItem* r = rows; r && r->key[0] && r->cb >= sizeof(OptionItem);
             r = reinterpret_cast<const ExtraLongOptionItem*>(reinterpret_cast<const BYTE*>(r) + r->cb))
            if (std::strncmp(r->extra, storage, sizeof r->extra) == 0) {
                number = r->value;
                break;
            }
        // Names are cut to 40 bytes, so a 50-byte name loses its last 10. The cut form is used for
        // both the search and the new entry, so the next merge finds it again.
        CHAR cut[41] = {};
        std::memcpy(cut, name, strnlen(name, 40));
        DevFormEntry* e = FindDevFormEntry(pList, cut, number);
        // The device's description becomes the form name of a new entry only; an entry already in
        // the list keeps the one it has.
        if (!e && (e = AddDevFormEntry(pList, cut, number)) != nullptr)
            std::memcpy(e->szFormName, description, strnlen(description, 63));
        if (e)
            e->bOnDevice = 1;
    }
    // Everything kept from the answer has been copied by now, so no entry refers to its memory.
    release(answer);
    return TRUE;
}

INT_PTR CALLBACK ManageFormFileDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common dialog handling sees each message first, and what it claims does not reach the
    // switch below.
    if (RunDlgChainHead(desc_of(hDlg), hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_NOTIFY:
        return on_notify(hDlg, reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
        return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        // This can arrive while the controls are being created, before WM_INITDIALOG, so it uses
        // only the message's own data. The height of 16 matches the room on_draw gives the
        // picture.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == UINT(IDC_AVAILABLE) || mi->CtlID == UINT(IDC_DRIVER))) {
            mi->itemHeight = 16;
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        on_destroy(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}
