// The Color Management Detail dialog: what the printer uses for each colour management setting, in a
// list, and the choices of the manual colour configuration against it.
#include <cstring>

#include "common/feature_model.h"
#include "common/module_path.h"
#include "dproc/stores/colours/color_cache.h"
#include "dproc/dialogs/colour/color_combos.h"
#include "dproc/dialogs/colour/color_screen_dlg.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/device_info_labels.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/frame/dialogchain/own_backup.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/services/windows/window_help.h"
#include "plat/commctrl.h"

namespace {

// These ids appear again as bare numbers in the tables below (3405 in kLockIds, for example), so
// renumbering a control means changing both places.
enum : int {
    IDC_LIST = 3400, IDC_RESTORE = 3403, IDC_RGB_CONV = 3405, IDC_ALT_COL = 3416, IDC_DEFAULT = 1032,
};
// Two values of nCCD_RGBConv. shown_conversion turns 2 into 1 when the model has no device links.
constexpr SHORT kConvOff = 1, kConvDevLink = 2;
constexpr int kColumnWidth = 250;

// Without permission Default locks too: it would otherwise reset values the sheet may not change.
const int kLockIds[] = {3399, 3400, 3404, 3405, 3429, 3430, 3402, 3427, 3428, 3425, 3426, 3406, 3408, 3419, 3420, 3410,
                        3411, 3403, 3401, 3412, 3413, 3414, 3415, 3423, 3421, 3424, 3422, 3416, 1032, 0};
// Ends in 0, as kLockIds and kResourceCombos do, because these arrays are handed on without a
// length.
const int kStopIcons[] = {3417, 3431, 3432, 3433, 3434, 3435, 3436, 3437, 3438, 3439, 3440, 3441, 3442, 3443, 0};
// The same six ids as kResources. A selection added there has to be added here too, or WM_DRAWITEM
// passes on an incomplete list.
const int kResourceCombos[] = {3411, 3413, 3415, 3421, 3422, 3430, 0};
// No closing 0 here: on_init walks this array with a range loop, which would take a 0 for a
// control id.
const int kDevLinkGroup[] = {3431, 3401, 3432, 3412, 3413, 3433, 3414, 3415, 3434, 3423, 3421};
// Pairs of control id and help topic, closed by 0, 0. Neighbouring controls share a topic, and
// DWORD(-1) marks a control without help.
const DWORD kHelpIds[] = {3399, 6963, 3400, 6963, 3443, 6961, 3404, 6961, 3405, 6961, 3442, 6962, 3429, 6962,
                          3430, 6962, 3441, 6970, 3402, 6970, 3440, 6971, 3427, 6971, 3428, 6971, 3439, 6972,
                          3425, 6972, 3426, 6972, 3438, 6973, 3406, 6973, 3408, 6973, 3437, 6965, 3419, 6965,
                          3420, 6965, 3436, 6966, 3410, 6966, 3411, 6966, 3431, 6980, 3401, 6980, 3403, 6964,
                          3432, 6981, 3412, 6981, 3413, 6981, 3433, 6982, 3414, 6982, 3415, 6982, 3434, 6983,
                          3423, 6983, 3421, 6983, 3435, 6990, 3424, 6990, 3422, 6990, 3417, 6991, 3416, 6991,
                          1135, DWORD(-1), 1069, DWORD(-1), 1032, 9510, 0, 0};
const DlgCommonDesc kDesc{DLG_COLOR_CONF_DETAIL, TRUE, g_DispColorConfDetail, kLockIds, kHelpIds, 6960, IDC_DEFAULT,
                          nullptr, 0};

HWND g_hTip = nullptr;                 // the dialog's constraint tool-tip window
HIMAGELIST g_hStateImages = nullptr;   // the list view's pictures, destroyed with the dialog
DeviceInfoLabelTable g_Labels{};       // read again at each opening

// The value combos: a model list or a table of fixed choices, and the 16-bit field.
struct ValueCombo {
    int nId;
    OptionItem* UiDeviceModel::*list;   // null: the table of that section
    const char* pszTable;
    SHORT OEMDEV::*field;
    // Counts in the same numbering as field, since on_restore assigns one to the other without
    // converting. It is read only when the cache's bFilled is set.
    SHORT ColorResourceCache::*printerDefault;
};
// The order matters: fill_device_info picks rows by position, 0 for the conversion, 1 to 3 for the
// renderings and 4 for the destination profile method. Append new rows at the end or adjust those
// indexes.
const ValueCombo kValues[] = {
    {IDC_RGB_CONV, &UiDeviceModel::pRGBConversion, nullptr, &OEMDEV::nCCD_RGBConv, &ColorResourceCache::nDefaultRGBConv},
    {3428, &UiDeviceModel::pRGBRender_Image, nullptr, &OEMDEV::nCCD_RGBRender_Img, &ColorResourceCache::nDefaultRenderImg},
    {3426, &UiDeviceModel::pRGBRender_Graph, nullptr, &OEMDEV::nCCD_RGBRender_Graph, &ColorResourceCache::nDefaultRenderGraph},
    {3408, &UiDeviceModel::pRGBRender_Text, nullptr, &OEMDEV::nCCD_RGBRender_Text, &ColorResourceCache::nDefaultRenderText},
    {3420, nullptr, "CCD_DestProfMethod", &OEMDEV::nCCD_DestProfMethod, &ColorResourceCache::nDefaultDestProfMethod},
};

// The selections of the printer's resources: the list, the field and the printer's default name.
struct ResourceCombo {
    int nId;
    ColorResourceList ColorResourceCache::*list;
    ColorInfoName OEMDEV::*field;
    // A pointer to a whole array member, so applying it to a cache yields the text itself, ready
    // to be compared or shown.
    WCHAR (ColorResourceCache::*printerDefault)[COLOR_NAME_CCH];
    const char* pszFixedTable;
};
// Position counts here as well: fill_device_info uses 0 for the source profile, 1 for the
// destination profile, 2 to 4 for the device links and 5 for the tone curve.
const ResourceCombo kResources[] = {
    {3430, &ColorResourceCache::rgbSrcProfiles, &OEMDEV::CCD_RGBSrcProfInfo, &ColorResourceCache::szDefaultRGBSrcProfile,
     "CCD_RGBSrcProf"},
    {3411, &ColorResourceCache::destProfiles, &OEMDEV::CCD_SelectDestProfInfo, &ColorResourceCache::szDefaultDestProfile,
     "CCD_SelectDestProf"},
    {3413, &ColorResourceCache::devLinkImg, &OEMDEV::CCD_RGBDevLink_Img, &ColorResourceCache::szDefaultDevLinkImg,
     "CCD_RGBDevLink_Img"},
    {3415, &ColorResourceCache::devLinkGraph, &OEMDEV::CCD_RGBDevLink_Graph, &ColorResourceCache::szDefaultDevLinkGraph,
     "CCD_RGBDevLink_Graph"},
    {3421, &ColorResourceCache::devLinkText, &OEMDEV::CCD_RGBDevLink_Text, &ColorResourceCache::szDefaultDevLinkText,
     "CCD_RGBDevLink_Text"},
    {3422, &ColorResourceCache::detailToneCurves, &OEMDEV::CCD_ToneCrvInfo, &ColorResourceCache::szDefaultToneCurve,
     "CCD_ToneCrv"},
};

PageContext context_of(HWND hDlg) { return GetPageContext(hDlg); }
// Also false when no device model is present, so the device-link parts then stay out of the
// dialog.
bool dev_link_on() { return pUiDeviceModel && pUiDeviceModel->bCCD_RGBDevLink; }
// The result is null when the combo takes its rows from the model and there is none, so whoever
// receives it gets that null passed on.
const OptionItem* rows_of(const ValueCombo& c)
{
    if (!c.list) return FindStaticOptionTable(c.pszTable);
    return pUiDeviceModel ? pUiDeviceModel->*c.list : nullptr;
}
// Points into the sheet's work area, not at a copy, and is null when the sheet has no work area.
const ColorResourceCache* cache_of(PageContext ctx)
{
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    return w ? &w->colorCache : nullptr;
}

// Without the model's device links a stored device-link conversion shows, and is stored at OK, as off.
SHORT shown_conversion(SHORT v) { return !dev_link_on() && v == kConvDevLink ? kConvOff : v; }

// Brings all controls in line with the block and writes nothing back. A stored conversion of 2 on
// a model without device links is shown as 1 here, while the field keeps its 2 until on_ok.
void select_all(HWND hDlg, const OEMDEV* d)
{
    for (const ValueCombo& c : kValues) {
        const SHORT v = d->*c.field;
        SelectOptionComboValue(hDlg, c.nId, c.nId == IDC_RGB_CONV ? shown_conversion(v) : v, FALSE);
    }
    for (const ResourceCombo& c : kResources) SelectResourceCombo(hDlg, c.nId, (d->*c.field).nIndex);
    // Only the value 1 ticks the box; any other value shows as unticked.
    CheckDlgButton(hDlg, IDC_ALT_COL, d->bCCD_AltCol == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void update_enable(HWND hDlg) { LockDlgCtrls(hDlg, context_of(hDlg), kLockIds); }

// ---- the device information list -----------------------------------------------------------------

const WCHAR* title_of(const char* key)
{
    // The row whose first control id is 0 ends the table.
    for (const DispString* r = g_DispColorConfDetail; r->ctrlIds[0] != 0; ++r) {
        // The key fills a fixed number of bytes and need not end in a zero. The extra zeroed byte
        // guarantees an end for the comparison.
        char k[DISPSTR_KEY_CB + 1] = {};
        std::memcpy(k, r->key, DISPSTR_KEY_CB);
        if (devmodel::EqualNoCase(k, key)) return r->text;
    }
    // An empty text instead of null, because setup_list uses the result as a column title without
    // a test.
    return u"";
}

void load_labels()
{
    // The old labels go before the file is looked for. If the path cannot be built or the file
    // does not open, the rows therefore do not show labels from an earlier opening.
    FreeDeviceInfoLabels(&g_Labels);
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(g_Framework.hInstance, u"VARNEL_D.WRX", path, MAX_PATH)) return;
    if (WrxFile* f = OpenWrxFile(path)) {
        LoadDeviceInfoLabelsFrom(f, &g_Labels);
        CloseWrxFile(f);
    }
}

// Inserts the label as the item and sets the value as a second step, since LVM_INSERTITEMW fills
// column 0 only. A label that is not found becomes an empty text, so the row still appears with
// its value.
void add_row(HWND hList, const char* key, int indent, int row, const WCHAR* value)
{
    const WCHAR* label = FindDeviceInfoLabel(&g_Labels, key);
    LVITEMW it{};
    it.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT;
    it.iItem = row;
    it.pszText = const_cast<LPWSTR>(label ? label : u"");
    it.iImage = 0;
    it.lParam = 0;
    // Counted in widths of the small image list, so setup_list has to attach that list for the
    // levels 0 to 2 to be visible.
    it.iIndent = indent;
    const LRESULT at = SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
    // A null value marks a heading such as CCD_Info_RGBRender, whose second column stays empty.
    if (at < 0 || !value) return;
    // LVITEMW wants a writable text pointer, so the value goes through a local buffer, sized like
    // the names in the cache.
    WCHAR text[COLOR_NAME_CCH];
    CopyDispText(text, COLOR_NAME_CCH, value);
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = text;
    SendMessageW(hList, LVM_SETITEMTEXTW, WPARAM(at), reinterpret_cast<LPARAM>(&sub));
}

// Column 1: the printer's value once the cache is filled, otherwise the default block's.
void fill_device_info(HWND hDlg, PageContext ctx)
{
    HWND hList = GetDlgItem(hDlg, IDC_LIST);
    const ColorResourceCache* c = cache_of(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!hList || !c || !def) return;
    // One decision for the whole list: the rows come either all from the printer or all from the
    // default block, never mixed.
    const bool printer = c->bFilled != 0;
    // Painting is off while the rows are replaced and must be switched on again at the end, so no
    // return may be added in between.
    SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
    SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    // Both sources are numbers here, so either one is looked up in the same option rows. The
    // shared counter moves on inside the helper, which keeps the row numbers without gaps when a
    // group is left out.
    auto value_row = [&](const char* key, int indent, const ValueCombo& v) {
        add_row(hList, key, indent, row++, OptionRowName(rows_of(v), printer ? c->*v.printerDefault : def->*v.field));
    };
    // The sources differ in kind: the printer's default is already a name, while the default block
    // holds an index that first needs its name from the fixed table.
    auto resource_row = [&](const char* key, int indent, const ResourceCombo& r) {
        add_row(hList, key, indent, row++,
                printer ? c->*r.printerDefault : OptionRowName(FindStaticOptionTable(r.pszFixedTable), (def->*r.field).nIndex));
    };
    value_row("CCD_Info_RGBConv", 0, kValues[0]);
    resource_row("CCD_Info_RGBSrcProf", 1, kResources[0]);
    add_row(hList, "CCD_Info_RGBRender", 1, row++, nullptr);
    value_row("CCD_Info_RGBRender_Img", 2, kValues[1]);
    value_row("CCD_Info_RGBRender_Graph", 2, kValues[2]);
    value_row("CCD_Info_RGBRender_Text", 2, kValues[3]);
    value_row("CCD_Info_DestProfMethod", 1, kValues[4]);
    resource_row("CCD_Info_SelectDestProf", 2, kResources[1]);
    // With device links these four rows take positions 8 to 11 and the tone curve comes at 12;
    // without them the tone curve follows at 8.
    if (dev_link_on()) {
        add_row(hList, "CCD_Info_RGBDevLink", 1, row++, nullptr);
        resource_row("CCD_Info_RGBDevLink_Img", 2, kResources[2]);
        resource_row("CCD_Info_RGBDevLink_Graph", 2, kResources[3]);
        resource_row("CCD_Info_RGBDevLink_Text", 2, kResources[4]);
    }
    resource_row("CCD_Info_ToneCrv", 0, kResources[5]);
    const OptionItem* alt = FindStaticOptionTable("CCD_AltCol");
    // The option table and the printer count 1 for off and 2 for on, while the block holds 0 and
    // 1. A block value of 1 is therefore looked up as 2, 0 as 1, and anything else as -1.
    LONG altValue = printer ? c->nDefaultAltColor : def->bCCD_AltCol == 1 ? 2 : def->bCCD_AltCol == 0 ? 1 : -1;
    add_row(hList, "CCD_Info_AltCol", 0, row++, OptionRowName(alt, altValue));
    // Done after the rows are in, because the width is measured from their texts and the header.
    // It replaces the starting width given in setup_list.
    for (int col = 0; col < 2; ++col) SendMessageW(hList, LVM_SETCOLUMNWIDTH, WPARAM(col), LVSCW_AUTOSIZE_USEHEADER);
    SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

void setup_list(HWND hDlg)
{
    HWND hList = GetDlgItem(hDlg, IDC_LIST);
    if (!hList) return;
    const char* keys[] = {"CCD_Info_FuncName", "CCD_Info_Default"};
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = kColumnWidth;
        col.pszText = const_cast<LPWSTR>(title_of(keys[i]));
        SendMessageW(hList, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&col));
    }
    // Frees a list that is still held before the handle is overwritten.
    if (g_hStateImages) ImageList_Destroy(g_hStateImages);
    g_hStateImages = CreateStateImageList();
    SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(g_hStateImages));
    // The first argument is the mask, so only full-row selection changes and the other extended
    // styles stay.
    SendMessageW(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

// ---- the choices ---------------------------------------------------------------------------------

void fill_combos(HWND hDlg, PageContext ctx)
{
    // Only the conversion combo gets a row key, and only without device links. shown_conversion
    // tests the same condition, so the two have to change together.
    for (const ValueCombo& c : kValues)
        FillOptionRowsCombo(hDlg, c.nId, rows_of(c), c.nId == IDC_RGB_CONV && !dev_link_on() ? "CCD_RGBConv_DevLink" : nullptr);
    // Without a work area there are no lists to offer, and the resource combos are left unfilled.
    if (const ColorResourceCache* cache = cache_of(ctx))
        for (const ResourceCombo& c : kResources) FillResourceCombo(hDlg, c.nId, cache->*c.list);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    // Comes first because the handlers later ask for the context through the window alone.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto ctx = reinterpret_cast<PageContext>(lParam);
    // Its own copy: the sheet's backup is the Color Adjustment dialog's underneath.
    KeepOwnBackup(hDlg, ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispColorConfDetail);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    // Runs after the backup is taken and before the controls are filled, so Cancel can go back
    // behind any adjustment and the combos show the adjusted fields.
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_COLOR_CONF_DETAIL, TRUE);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    // The order counts from here on: columns and pictures before rows, labels before the rows that
    // look them up, and combo rows before the selection in them.
    setup_list(hDlg);
    load_labels();
    fill_device_info(hDlg, ctx);
    fill_combos(hDlg, ctx);
    select_all(hDlg, d);
    update_enable(hDlg);
    if (!dev_link_on())
        for (int id : kDevLinkGroup) {
            // Hiding alone is not enough, since a hidden control that is still enabled can react
            // to its keyboard mnemonic.
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    return FALSE;
}

void on_value(HWND hDlg, const ValueCombo& c)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* row = GetOptionComboRow(hDlg, c.nId);
    // No row means that nothing is selected in the combo, and the field stays untouched.
    if (!d || !row) return;
    // Narrowed to the width of the field, because the store below takes its length from this
    // variable.
    const SHORT v = SHORT(row->value);
    // The combos show the fields afterwards, whether the check refused the change or adjusted a field.
    StoreCheckedField(kDesc, hDlg, ctx, g_hTip, WORD(c.nId), &(d->*c.field), &v, sizeof v);
    select_all(hDlg, d);
    update_enable(hDlg);
}

void on_resource(HWND hDlg, const ResourceCombo& c)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const ColorResourceEntry* row = GetResourceComboRow(hDlg, c.nId);
    if (!d || !row) return;
    // Index and name travel as one structure, so the store cannot leave the name of one resource
    // beside the index of another.
    const ColorInfoName chosen = ResourceSelection(*row);
    StoreCheckedField(kDesc, hDlg, ctx, g_hTip, WORD(c.nId), &(d->*c.field), &chosen, sizeof chosen);
    select_all(hDlg, d);
    update_enable(hDlg);
}

void on_alt_colour(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    // A BYTE like the field itself, as sizeof v tells the store how much to write.
    const BYTE v = IsDlgButtonChecked(hDlg, IDC_ALT_COL) == BST_CHECKED ? 1 : 0;
    StoreCheckedField(kDesc, hDlg, ctx, g_hTip, IDC_ALT_COL, &d->bCCD_AltCol, &v, sizeof v);
    select_all(hDlg, d);
    update_enable(hDlg);
}

// The default block's value of every field where it differs; selections with their names when the
// index differs. TRUE when anything changed.
bool copy_defaults(OEMDEV* d, const OEMDEV* def)
{
    // The result lets on_default skip the constraint run when the block already held the defaults.
    bool changed = false;
    for (const ValueCombo& c : kValues)
        if (d->*c.field != def->*c.field) {
            d->*c.field = def->*c.field;
            changed = true;
        }
    for (const ResourceCombo& c : kResources)
        if ((d->*c.field).nIndex != (def->*c.field).nIndex) {
            std::memcpy(&(d->*c.field), &(def->*c.field), sizeof(ColorInfoName));
            changed = true;
        }
    if (d->bCCD_AltCol != def->bCCD_AltCol) {
        d->bCCD_AltCol = def->bCCD_AltCol;
        changed = true;
    }
    return changed;
}

// Takes the printer's own defaults when the cache is filled and the default block's otherwise.
// Both sources must exist before anything is changed, whichever of them is used.
void on_restore(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    const ColorResourceCache* c = cache_of(ctx);
    if (!d || !def || !c) return;
    if (c->bFilled) {
        for (const ValueCombo& v : kValues) d->*v.field = c->*v.printerDefault;
        // A default name that no row of its list has leaves the selection as it is.
        for (const ResourceCombo& r : kResources) {
            ColorInfoName& sel = d->*r.field;
            // Compared by name, since a name is what the printer reports. The index has to come
            // from the matching row of the list, and an equal name needs no change.
            if (SameColorName(sel.szName, c->*r.printerDefault)) continue;
            if (const ColorResourceEntry* row = FindResourceByName(c->*r.list, c->*r.printerDefault)) {
                const ColorInfoName chosen = ResourceSelection(*row);
                std::memcpy(&sel, &chosen, sizeof chosen);
            }
        }
        // Printer and block count differently here: printer 1 is off and 2 is on. A block value of
        // 1 against printer 1 becomes 0, and 0 against printer 2 becomes 1; other pairs leave the
        // field alone.
        if (d->bCCD_AltCol == 1 && c->nDefaultAltColor == 1) d->bCCD_AltCol = 0;
        else if (d->bCCD_AltCol == 0 && c->nDefaultAltColor == 2) d->bCCD_AltCol = 1;
    } else {
        copy_defaults(d, def);
    }
    select_all(hDlg, d);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    update_enable(hDlg);
}

// Unlike on_restore, this takes the default block even when the printer's values are in the cache.
void on_default(HWND hDlg)
{
    const PageContext ctx = context_of(hDlg);
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!d || !def) return;
    const bool changed = copy_defaults(d, def);
    select_all(hDlg, d);
    if (changed) {
        DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_COLOR_CONF_DETAIL, TRUE);
    }
    update_enable(hDlg);
}

void on_ok(HWND hDlg)
{
    // The only place where the replaced conversion reaches the block: without device links a
    // stored 2 becomes 1. Doing it at OK means that merely opening and cancelling does not alter
    // the setting.
    if (OEMDEV* d = GetSheetDocDMode(context_of(hDlg))) d->nCCD_RGBConv = shown_conversion(d->nCCD_RGBConv);
    EndDialog(hDlg, IDOK);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    // Sent when the user accepts a choice, not while moving through an open list that is then
    // cancelled, so a refused value is not checked on the way.
    if (code == CBN_SELENDOK) {
        for (const ValueCombo& c : kValues)
            if (c.nId == id) {
                on_value(hDlg, c);
                return TRUE;
            }
        for (const ResourceCombo& c : kResources)
            if (c.nId == id) {
                on_resource(hDlg, c);
                return TRUE;
            }
        return FALSE;
    }
    // BN_CLICKED is 0, which is also the code that comes with IDOK and IDCANCEL when Enter or Esc
    // is pressed.
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
    case IDOK: on_ok(hDlg); return TRUE;
    case IDCANCEL: CancelWithOwnBackup(hDlg, context_of(hDlg)); return TRUE;
    case IDC_DEFAULT: on_default(hDlg); return TRUE;
    case IDC_RESTORE: on_restore(hDlg); return TRUE;
    case IDC_ALT_COL: on_alt_colour(hDlg); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK ColorConfDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain sees each message first, and what it handles does not reach the switch; its
    // result in r is returned instead.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r)) return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    // Can arrive before WM_INITDIALOG, while the combos are being created, so it must not rely on
    // anything on_init sets up.
    case WM_MEASUREITEM: return MeasureColorComboItem(lParam);
    case WM_DRAWITEM:
        return DrawColorDlgItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), kStopIcons, 0, kResourceCombos);
    // OK, Cancel and an opening that failed for want of a document block all end here, so the
    // backup and the pictures are released in one place.
    case WM_DESTROY:
        g_hTip = nullptr;
        ReleaseOwnBackup(hDlg);
        if (g_hStateImages) ImageList_Destroy(g_hStateImages);
        g_hStateImages = nullptr;
        return FALSE;
    default: return FALSE;
    }
}
