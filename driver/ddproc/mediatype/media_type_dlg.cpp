// The media type setting dialog engine: opening, the variant tables, the change protocol, Cancel and OK.
#include "ddproc/mediatype/media_type_dlg.h"

#include <cstddef>
#include <cstring>

#include "common/edit_item_filter.h"
#include "common/sheet_state.h"
#include "ddproc/dialogs/dd_dlg_hook.h"
#include "ddproc/dialogs/ui_proc_path.h"
#include "ddproc/mediatype/media_type_list.h"
#include "ddproc/mediatype/media_type_model.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "plat/commctrl.h"

using namespace ddmedia;

namespace {

// Byte offset of one SHORT per tray record, kept inside the page values. The assertion pins both
// ends: it starts 4 bytes into abPageValues and ends exactly at nDevWeightUnit, so a layout change
// stops the build.
constexpr size_t kTraySizeSetAt = 15264;
static_assert(offsetof(DevOption, abPageValues) + 4 == kTraySizeSetAt &&
              kTraySizeSetAt + 2 * kTrayRecords == offsetof(DevOption, nDevWeightUnit));

// Signatures of the VARNEL_U exports fetched by name. GetProcAddress checks no types, so these
// must match the exports exactly.
typedef INT_PTR (*PFN_MyDialogBox)(HMODULE, HWND, int, DLGPROC, LPARAM);
typedef BOOL (*PFN_ReplaceDispString)(HWND, const DispString*);
typedef HWND (*PFN_CreateToolWnd)(HWND);
typedef void (*PFN_StoreStopIconRect)(HWND);
typedef LONG (*PFN_DoConstraints)(BOOL, HWND, void*, WORD, LONG, void*);
typedef void (*PFN_DispHintControl)(HWND, DdPageContext, LONG);
typedef HMODULE (*PFN_GetImgResInst)();

enum : int {
    IDC_MT_SIZE_LABEL = 1859, IDC_MT_DIR_LABEL = 1861, IDC_MT_TYPE_LABEL = 1005, IDC_MT_WEIGHT_LABEL = 1084,
    IDC_MT_COLOR_LABEL = 1089, IDC_MT_HOLE_LABEL = 1097, IDC_MT_NAME_LABEL = 13810, IDC_MT_UNIT_GROUP = 3305,
    IDC_MT_UNIT_LABEL = 3256, IDC_MT_UNIT_SEPARATOR = 3255, IDC_HELP_BUTTON = 9,
    kHintDialog = 155, kHintChange = 156,
};

// What the open dialog holds; one set for the library, as one media dialog is open at a time.
struct MediaDlgState {
    // From 1 to 4. It selects the row combos, the lock, permission and help lists, and what Cancel
    // restores.
    int nType;
    HWND hToolWnd;
    // Null when VARNEL_U lacks the export; the callers test it and go on without the service.
    PFN_DoConstraints pfnConstraints;
    PFN_DispHintControl pfnHint;
    // Owned by the dialog, from setup_services until WM_DESTROY.
    HIMAGELIST hImages;
    bool bLocked;                              // the auto-acquisition lock applies
    TraySetting backup[kTrayRecords];
    // Kept beside the backup because these marks lie outside the tray records.
    SHORT traySizeSet[kTrayRecords];
    BYTE devUnit;
};
HMODULE g_hUiLib = nullptr;                    // VARNEL_U, loaded for the dialog and kept
MediaDlgState g_st = {};

// Null for a missing library as well as a missing export, so one test at the call covers both.
template <typename F> F lookup(const char* name)
{
    return g_hUiLib ? reinterpret_cast<F>(GetProcAddress(g_hUiLib, name)) : nullptr;
}

// Runs twice in an opening, once before the dialog is created and once in setup_services. A failed
// load leaves the earlier handle in place.
bool load_ui_lib()
{
    WCHAR path[MAX_PATH] = {};
    if (!GetUIProcDllPath(path))
        return false;
    // Loaded before the earlier reference is released: the count goes from 1 to 2 and back to 1,
    // so the module is not unloaded and the function pointers held in g_st stay valid.
    HMODULE h = LoadLibraryW(path);
    if (!h)
        return false;
    // Each opening loads it once more; the count of the earlier load is given back so that it stays
    // loaded once.
    if (g_hUiLib)
        FreeLibrary(g_hUiLib);
    g_hUiLib = h;
    return true;
}

// Null until on_init has stored the context.
DdPageContext context_of(HWND hDlg) { return reinterpret_cast<DdPageContext>(GetWindowLongPtrW(hDlg, DWLP_USER)); }

// Zero-ended lists of the combos that edit a tray record. Type 2 has no weight and type 3 has
// neither weight, colour nor hole.
const WORD kRow1[] = {IDC_MT_SIZE, IDC_MT_DIR, IDC_MT_TYPE, IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE, 0};
const WORD kRow2[] = {IDC_MT_SIZE, IDC_MT_DIR, IDC_MT_TYPE, IDC_MT_COLOR, IDC_MT_HOLE, 0};
const WORD kRow3[] = {IDC_MT_SIZE, IDC_MT_DIR, IDC_MT_TYPE, 0};

const WORD* row_combos(int type) { return type == 2 ? kRow2 : type == 3 ? kRow3 : kRow1; }

// The lock disables labels together with their controls. Types 2 and 3 have no such list, and
// disable accepts the null they get.
const int kLock1[] = {1859, 1860, 1861, 1862, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094, 0};
const int kLock4[] = {1859, 1860, 1861, 1862, 1005, 1003, 1084, 1086, 1089, 1091, 1097, 1094,
                      13810, 13811, 3305, 3256, 3257, 0};
// Here the labels stay enabled; just the controls that take input are listed.
const int kPermit1[] = {1844, 1860, 1862, 1003, 1086, 1091, 1094, 3257, 0};
const int kPermit2[] = {1844, 1860, 1862, 1003, 1091, 1094, 0};
const int kPermit3[] = {1844, 1860, 1862, 1003, 0};
// The colour-name edit is locked with the rest: a sheet that may not change settings must not
// change the name either.
const int kPermit4[] = {1844, 1860, 1862, 1003, 1086, 1091, 1094, 3257, 13811, 0};

const int* lock_list(int type) { return type == 1 ? kLock1 : type == 4 ? kLock4 : nullptr; }
const int* permit_list(int type)
{
    return type == 2 ? kPermit2 : type == 3 ? kPermit3 : type == 4 ? kPermit4 : kPermit1;
}

// The controls a tray kind enables or disables in type 4 (the paper size always stays).
const int kTrayKindIds[] = {1861, 1862, 1005, 1003, 1089, 1091, 13810, 13811, 1097, 1094, 3305, 1084, 1086, 3256, 3257, 0};

// Pairs of control and help topic, ended by one 0. A label and its control share a topic, as 1859
// and 1860 do with 7330.
const DWORD kHelp155[] = {1845, 7310, 1844, 7320, 1859, 7330, 1860, 7330, 1861, 7340, 1862, 7340, 1005, 7350,
                          1003, 7350, 1084, 7360, 1086, 7360, 1089, 7370, 1091, 7370, 1097, 7380, 1094, 7380,
                          3256, 7390, 3257, 7390, 3258, 7390, 0};
const DWORD kHelp165[] = {1845, 7310, 1844, 7320, 1859, 7330, 1860, 7330, 1861, 7340, 1862, 7340, 1005, 7350,
                          1003, 7350, 1089, 7370, 1091, 7370, 13810, 7375, 13811, 7375, 1097, 7380, 1094, 7380, 0};
const DWORD kHelp166[] = {1845, 7310, 1844, 7320, 1859, 7330, 1860, 7330, 1861, 7340, 1862, 7340, 1005, 7350,
                          1003, 7350, 0};
const DWORD kHelp3301[] = {1845, 7310, 1844, 7320, 1859, 7330, 1860, 7330, 1861, 7340, 1862, 7340, 1005, 7350,
                           1003, 7350, 1084, 7360, 1086, 7360, 1089, 7370, 1091, 7370, 13810, 7375, 13811, 7375,
                           1097, 7380, 1094, 7380, 3256, 7390, 3257, 7390, 3258, 7390, 0};
const DWORD* help_map(int type)
{
    return type == 2 ? kHelp165 : type == 3 ? kHelp166 : type == 4 ? kHelp3301 : kHelp155;
}

// Ids that the template does not hold are skipped, so one list can serve even when a control is
// absent.
void disable(HWND hDlg, const int* ids)
{
    for (const int* p = ids; p && *p; ++p)
        if (HWND h = GetDlgItem(hDlg, *p))
            EnableWindow(h, FALSE);
}

// Hiding alone would leave a control's access key working, so it is disabled too.
void hide(HWND hDlg, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (HWND h = GetDlgItem(hDlg, id)) {
            ShowWindow(h, SW_HIDE);
            EnableWindow(h, FALSE);
        }
}

// This can disable but not enable, so it has to follow any step that enables controls.
void permission_step(HWND hDlg)
{
    if (!DdIsSheetPermitted(context_of(hDlg)))
        disable(hDlg, permit_list(g_st.nType));
}

// Like the permission step it just disables, and must be repeated after controls have been
// enabled. on_init sets the flag it tests.
void lock_step(HWND hDlg)
{
    if (g_st.bLocked)
        disable(hDlg, lock_list(g_st.nType));
}

// Runs the constraints for the dialog as a whole, with control id 0, where on_change names the
// changed control. The result is not used.
void check_pass(HWND hDlg)
{
    if (g_hUiLib && g_st.pfnConstraints)
        g_st.pfnConstraints(FALSE, hDlg, g_st.hToolWnd, 0, -1, nullptr);
}

void hint(HWND hDlg, LONG id)
{
    if (g_hUiLib && g_st.pfnHint)
        g_st.pfnHint(hDlg, context_of(hDlg), id);
}

// The combo shows the first choice whose value is v; no selection when none has it.
void select_value(HWND hDlg, WORD id, LONG v)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return;
    const LRESULT n = SendMessageW(h, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const LRESULT d = SendMessageW(h, CB_GETITEMDATA, WPARAM(i), 0);
        // Item data is the address of the choice, as fill_combo stored it. CB_ERR and 0 must be
        // sorted out before it is used as a pointer.
        if (d && d != CB_ERR && reinterpret_cast<const devmodel::OptionHead*>(d)->nValue == v) {
            SendMessageW(h, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
    }
    // Index -1 clears the selection, so that a value without a choice does not leave the previous
    // row's choice showing.
    SendMessageW(h, CB_SETCURSEL, WPARAM(-1), 0);
}

// Each item carries its name as text and the address of its choice as data. select_value and
// on_change read values through that address, so the choices must outlive the combo.
void fill_combo(HWND hDlg, WORD id, const DevOption* dev)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return;
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const BYTE unit = GetTrayWeightUnit(hDlg, dev, -1);
    for (const devmodel::OptionHead* r = ChoiceList(id); r; r = NextChoice(r)) {
        WCHAR name[49] = {};
        // The unknown weight has no figure to convert and keeps its plain name. The comparison is
        // bounded by the key field, which may be full without a terminator.
        const bool unknown = std::strncmp(r->szKey, "MediaTypeList_Weight_Unknown", sizeof r->szKey) == 0;
        devmodel::CopyCutW(name, 49, id == IDC_MT_WEIGHT && !unknown ? GetMediaWeightUnitName(r, unit) : ChoiceName(r));
        // In a sorted combo the new item need not be the last, so the data goes to the index
        // returned. A negative result means the item was not added.
        const LRESULT i = SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (i >= 0)
            SendMessageW(h, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(r));
    }
}

// The copy is terminated here because the record's name may fill its field. Setting the text also
// raises EN_CHANGE, through which type 4 enables or disables its controls for the selected tray.
void color_name_to_edit(HWND hDlg, const TraySetting& t)
{
    WCHAR name[kColorNameCch];
    std::memcpy(name, t.szMediaColorName, sizeof name);
    name[kColorNameCch - 1] = 0;
    SetDlgItemTextW(hDlg, IDC_MT_COLOR_NAME, name);
}

// The controls of the row list from the selected row's record; type 4 also the unit and the name.
void select_from_row(HWND hDlg, bool withUnit)
{
    const DevOption* dev = DdGetDevOption(context_of(hDlg));
    const int k = SelectedMediaRecord(hDlg);
    // With no device block or no selected record the controls keep what they show.
    if (!dev || k < 0)
        return;
    for (const WORD* p = row_combos(g_st.nType); *p; ++p)
        select_value(hDlg, *p, ReadRecordField(*dev, k, *p, g_st.nType));
    if (g_st.nType == 4) {
        // Type 4 keeps a weight unit per tray. A mere activation passes false and leaves the unit
        // combo as it is.
        if (withUnit)
            select_value(hDlg, IDC_MT_UNIT, dev->TraySetting[k].nWeightUnit);
        color_name_to_edit(hDlg, dev->TraySetting[k]);
    }
}

// The state change makes the list send LVN_ITEMCHANGED, and the dialog procedure then loads the
// controls from the new row.
void select_row(HWND hDlg, int row)
{
    HWND hList = GetDlgItem(hDlg, IDC_MT_LIST);
    if (!hList)
        return;
    LVITEMW it = {};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(hList, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

// The search starts before the first row; -1 means that no row is selected.
int selected_row(HWND hDlg)
{
    return int(SendDlgItemMessageW(hDlg, IDC_MT_LIST, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

// Depends on g_st.nType, which must be set first. With inserter trays in use in type 4 it also
// changes the live records.
void take_backup(DevOption* dev)
{
    const bool normalise = g_st.nType == 4 && GetMediaSwitches().bUsePITray;
    for (int k = 0; k < kTrayRecords; ++k) {
        TraySetting& t = dev->TraySetting[k];
        g_st.backup[k] = t;
        if (normalise) {
            // The record is normalised between the two halves of its copy, so Cancel keeps it.
            NormaliseInserterTray(&t);
            // These three fields are taken again after normalising. Size, type, weight and the
            // others in the backup stay as they were before it.
            g_st.backup[k].nPaperColor = t.nPaperColor;
            g_st.backup[k].nPaperPrePunched = t.nPaperPrePunched;
            std::memcpy(g_st.backup[k].szMediaColorName, t.szMediaColorName, sizeof t.szMediaColorName);
        }
        g_st.traySizeSet[k] = GetTraySizeSet(*dev, k);
    }
    g_st.devUnit = dev->nDevWeightUnit;
}

// Puts back the fields the open variant can edit and leaves the others alone, so that Cancel does
// not undo values this dialog has no control for.
void restore_backup(DevOption* dev)
{
    const int type = g_st.nType;
    for (int k = 0; k < kTrayRecords; ++k) {
        TraySetting& t = dev->TraySetting[k];
        const TraySetting& b = g_st.backup[k];
        t.nPaperSize = b.nPaperSize;
        t.nPaperDir = b.nPaperDir;
        t.nPaperType = b.nPaperType;
        // Types 2 and 3 have no weight combo.
        if (type == 1 || type == 4)
            t.nPaperWeight = b.nPaperWeight;
        if (type != 3) {
            t.nPaperColor = b.nPaperColor;
            t.nPaperPrePunched = b.nPaperPrePunched;
        }
        if (type == 4) {
            // In type 4 the unit belongs to the tray, while type 1 has one unit for the device,
            // restored after the loop.
            t.nWeightUnit = b.nWeightUnit;
            std::memcpy(t.szMediaColorName, b.szMediaColorName, sizeof t.szMediaColorName);
        }
        SetTraySizeSet(dev, k, g_st.traySizeSet[k]);
    }
    if (type == 1 && GetMediaSwitches().bWeightUnit)
        dev->nDevWeightUnit = g_st.devUnit;
}

// The context's lParam is read as a SheetState. Its kind is checked before the acquisition flag,
// which counts for a sheet alone.
bool acquired_in_sheet(DdPageContext ctx)
{
    if (!ctx || !ctx->lParam)
        return false;
    const auto* s = reinterpret_cast<const SheetState*>(ctx->lParam);
    return s->bContextKind == CONTEXT_KIND_SHEET && s->work.bAcquired != 0;
}

// Every service here is optional. Without VARNEL_U the dialog still opens, but with no replaced
// texts, constraints, hints or list icons.
void setup_services(HWND hDlg, DdPageContext ctx)
{
    if (!load_ui_lib())
        return;
    const DdColorTables& t = GetDDProcTables();
    if (auto f = lookup<PFN_ReplaceDispString>("ReplaceDlgDispStringCmnItem"))
        f(hDlg, t.property0);
    if (auto f = lookup<PFN_ReplaceDispString>("ReplaceDlgDispString"))
        f(hDlg, t.paperSource);
    // The tool window must exist before the first constraint pass below, which hands it on.
    if (auto f = lookup<PFN_CreateToolWnd>("CreateToolWnd"))
        g_st.hToolWnd = f(hDlg);
    if (auto f = lookup<PFN_StoreStopIconRect>("StoreStopIconRectExp"))
        f(hDlg);
    g_st.pfnConstraints = lookup<PFN_DoConstraints>("DoConstraints");
    check_pass(hDlg);
    g_st.pfnHint = lookup<PFN_DispHintControl>("DispHintControl");
    if (g_st.pfnHint)
        g_st.pfnHint(hDlg, ctx, kHintDialog);
    if (auto f = lookup<PFN_GetImgResInst>("GetImgResInst")) {
        HMODULE hImg = f();
        HWND hList = GetDlgItem(hDlg, IDC_MT_LIST);
        g_st.hImages = ImageList_Create(16, 16, ILC_MASK, 2, 0);
        if (g_st.hImages) {
            // Image indexes follow the order of adding: portrait is 0 and landscape 1 when both
            // icons load.
            for (int id : {DD_MEDIA_ICON_PORTRAIT, DD_MEDIA_ICON_LANDSCAPE})
                if (HICON hi = hImg ? LoadIconW(hImg, MAKEINTRESOURCEW(id)) : nullptr)
                    ImageList_AddIcon(g_st.hImages, hi);
            if (hList)
                SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(g_st.hImages));
        }
        if (hList)
            SendMessageW(hList, LVM_DELETEALLITEMS, 0, 0);
    }
}

// Label 1084 of type 4 takes the size of its text less 20 pixels, where it stays.
void fit_weight_label(HWND hDlg)
{
    HWND h = GetDlgItem(hDlg, IDC_MT_WEIGHT_LABEL);
    if (!h)
        return;
    WCHAR text[128] = {};
    GetWindowTextW(h, text, 128);
    HDC hdc = GetDC(h);
    if (!hdc)
        return;
    // A fresh device context holds the system font; without the control's own font the measured
    // size would not fit the label.
    HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(h, WM_GETFONT, 0, 0)));
    SIZE ext = {};
    GetTextExtentPoint32W(hdc, text, lstrlenW(text), &ext);
    // The earlier font goes back before the context is released, so the control's font is not left
    // selected in it.
    if (old)
        SelectObject(hdc, old);
    ReleaseDC(h, hdc);
    // A text 100 pixels wide gives a label of 80. SWP_NOMOVE makes the two zero coordinates
    // irrelevant.
    SetWindowPos(h, nullptr, 0, 0, ext.cx - 20, ext.cy, SWP_NOMOVE | SWP_NOZORDER);
}

// None of the switches concerns a control of type 3, and type 2 has no weight or unit controls to
// hide.
void hide_switched_off(HWND hDlg)
{
    const MediaSwitches s = GetMediaSwitches();
    const int type = g_st.nType;
    if (type == 3)
        return;
    if (type != 2 && !s.bWeight)
        hide(hDlg, {IDC_MT_WEIGHT_LABEL, IDC_MT_WEIGHT});
    if (!s.bColor)
        hide(hDlg, {IDC_MT_COLOR_LABEL, IDC_MT_COLOR});
    if (!s.bPrePunched)
        hide(hDlg, {IDC_MT_HOLE_LABEL, IDC_MT_HOLE});
    if (type != 2 && !s.bWeightUnit)
        hide(hDlg, {IDC_MT_UNIT_SEPARATOR, IDC_MT_UNIT_LABEL, IDC_MT_UNIT, IDC_MT_UNIT_TEXT});
    if (type == 4 && !IsPaperColorNameModel())
        hide(hDlg, {IDC_MT_NAME_LABEL, IDC_MT_COLOR_NAME});
}

// The order matters: state, then context, then services, backup, list, combos, and last the steps
// that hide or disable. Each stage uses what the ones before it have set.
INT_PTR on_init(HWND hDlg, LPARAM lParam)
{
    const int type = GetMediaSwitches().nType;
    ResetMediaComboTip();
    g_st = MediaDlgState{};
    // A type outside 1 to 4 is treated as 1.
    g_st.nType = type >= 1 && type <= 4 ? type : 1;
    if (g_st.nType == 1 || g_st.nType == 4)
        DdSetComboExtendedUI(hDlg);
    // context_of reads this, so it has to come before the first step that needs the context.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const DdPageContext ctx = context_of(hDlg);
    // The previous procedure is kept for the subclass to use and for WM_DESTROY to put back.
    if (HWND hList = GetDlgItem(hDlg, IDC_MT_LIST))
        SetMediaListPrevProc(reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MediaListSubclassProc))));
    setup_services(hDlg, ctx);
    DevOption* dev = DdGetDevOption(ctx);
    // Taken after the first constraint pass in setup_services, so anything that pass changed is
    // already in the backup and survives Cancel.
    if (dev)
        take_backup(dev);
    if (g_st.nType == 4)
        fit_weight_label(hDlg);
    InitMediaTypeColumns(hDlg);
    FillMediaTypeList(hDlg, ctx);
    select_row(hDlg, 0);
    for (WORD id : {IDC_MT_SIZE, IDC_MT_DIR, IDC_MT_TYPE, IDC_MT_WEIGHT, IDC_MT_COLOR, IDC_MT_HOLE})
        fill_combo(hDlg, id, dev);
    if (GetMediaSwitches().bWeightUnit)
        fill_combo(hDlg, IDC_MT_UNIT, dev);
    // Row 0 was selected before the combos were filled, so the load triggered by that selection
    // found no choices. This call sets them.
    select_from_row(hDlg, true);
    if (g_st.nType == 1 && dev)
        select_value(hDlg, IDC_MT_UNIT, dev->nDevWeightUnit);
    const EditItemRule* rule = GetPaperColorNameRule();
    // One place is kept for the terminator. A rule with a maximum of 32 lowers the limit to 32.
    // Zero is not passed on, because EM_LIMITTEXT takes 0 as the largest limit, not as none.
    LONG limit = kColorNameCch - 1;
    if (rule && rule->nLenKind >= EDIT_LEN_CHARS && rule->nLenKind <= EDIT_LEN_UTF8 && rule->nMaxLen > 0 &&
        rule->nMaxLen < limit)
        limit = rule->nMaxLen;
    SendDlgItemMessageW(hDlg, IDC_MT_COLOR_NAME, EM_LIMITTEXT, WPARAM(limit), 0);
    if (g_st.nType == 1 && dev)
        ShowWeightUnitMeaning(hDlg, dev->nDevWeightUnit);
    hide_switched_off(hDlg);
    // The lock needs three things: a variant with a lock list, automatic acquisition switched on,
    // and a property sheet whose data has been acquired.
    if ((g_st.nType == 1 || g_st.nType == 4) && dev && dev->nAutoAcquisition != 0 && acquired_in_sheet(ctx)) {
        // Set before lock_step, which tests it, and kept so that later row changes can apply the
        // lock again.
        g_st.bLocked = true;
        lock_step(hDlg);
    }
    permission_step(hDlg);
    return 0;
}

// Type 4's unit is part of the record. Type 1's is not, and on_command admits it by a test of its
// own.
bool edits_record(int type, WORD id)
{
    for (const WORD* p = row_combos(type); *p; ++p)
        if (*p == id)
            return true;
    return type == 4 && id == IDC_MT_UNIT;
}

// Writes the new choice first and then asks the constraints, which see it in the device block. A
// refusal is undone here, and the hint, permissions and list are refreshed either way.
INT_PTR on_change(HWND hDlg, WORD id)
{
    const DdPageContext ctx = context_of(hDlg);
    DevOption* dev = DdGetDevOption(ctx);
    const int k = SelectedMediaRecord(hDlg);
    if (!dev || k < 0)
        return 1;
    // Remembered now because refilling the list below loses the selection.
    const int row = selected_row(hDlg);
    const LONG saved = ReadRecordField(*dev, k, id, g_st.nType);
    HWND h = GetDlgItem(hDlg, id);
    const LRESULT sel = h ? SendMessageW(h, CB_GETCURSEL, 0, 0) : CB_ERR;
    // No selection gives 0, and the record then keeps its value.
    const LRESULT d = sel >= 0 ? SendMessageW(h, CB_GETITEMDATA, WPARAM(sel), 0) : 0;
    if (d && d != CB_ERR)
        WriteRecordField(dev, k, id, g_st.nType, reinterpret_cast<const devmodel::OptionHead*>(d)->nValue);
    // Cancel returns this mark to its earlier value from the backup.
    if (id == IDC_MT_SIZE)
        SetTraySizeSet(dev, k, 1);
    if (g_hUiLib && g_st.pfnConstraints) {
        const LONG r = g_st.pfnConstraints(FALSE, hDlg, g_st.hToolWnd, id, -1, nullptr);
        // Either result takes the change back. If the record held 3, the user chose 5 and the
        // answer is 100, both record and combo return to 3.
        if (r == 100 || r == 101) {
            WriteRecordField(dev, k, id, g_st.nType, saved);
            select_value(hDlg, id, saved);
        }
    }
    hint(hDlg, kHintChange);
    if (g_st.nType == 1 && id == IDC_MT_UNIT)
        ShowWeightUnitMeaning(hDlg, dev->nDevWeightUnit);
    permission_step(hDlg);
    FillMediaTypeList(hDlg, ctx);
    if (row >= 0) {
        // Selecting the row again also reloads the combos, which shows any values the constraints
        // changed in this record.
        select_row(hDlg, row);
        SendDlgItemMessageW(hDlg, IDC_MT_LIST, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    }
    return 1;
}

// Check kind 112 filters while typing, without a message: the characters the rule's classes refuse
// go, then the text is cut to the rule's length in its own unit, never past the record's 127
// characters. The caret moves back by what was removed, as in VARNEL_U's fields.
void filter_color_name(HWND hDlg)
{
    const EditItemRule* rule = GetPaperColorNameRule();
    HWND h = GetDlgItem(hDlg, IDC_MT_COLOR_NAME);
    if (!rule || rule->nCheckKind != EDIT_CHECK_FILTER || !h)
        return;
    WCHAR text[512] = {};
    int n = GetWindowTextW(h, text, 512);
    int removed = 0;
    FilterItemChars(rule, nullptr, nullptr, text, &n, &removed);
    LONG kind = EDIT_LEN_CHARS, limit = kColorNameCch - 1;
    // Without a usable length kind the limit stays in characters. A rule may lower the limit but
    // not raise it above the record's size.
    if (rule->nLenKind >= EDIT_LEN_CHARS && rule->nLenKind <= EDIT_LEN_UTF8 && rule->nMaxLen >= 0) {
        kind = rule->nLenKind;
        if (rule->nMaxLen < limit)
            limit = rule->nMaxLen;
    }
    const bool tooLong = ItemTextLength(kind, text) > limit;
    // This return also ends the recursion: setting the text below raises EN_UPDATE again, and that
    // pass finds nothing left to remove.
    if (!removed && !tooLong)
        return;
    if (tooLong)
        n = int(CutItemText(kind, text, limit));
    // Read before the text is replaced, since that moves the caret.
    DWORD start = 0, end = 0;
    SendMessageW(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SetWindowTextW(h, text);
    // With the caret at 5 and two characters removed it goes to 3. The result is held between 0
    // and the new length, as removed characters may have stood behind the caret or the text may
    // have been cut.
    const LONG caret = LONG(start) - removed;
    const DWORD at = caret < 0 ? 0 : caret > n ? DWORD(n) : DWORD(caret);
    SendMessageW(h, EM_SETSEL, at, at);
}

// Runs while the user types and also when a row selection sets the text. That second path is how
// the controls come to match the kind of the newly selected tray.
INT_PTR on_color_name_change(HWND hDlg)
{
    const DdPageContext ctx = context_of(hDlg);
    DevOption* dev = DdGetDevOption(ctx);
    const int k = SelectedMediaRecord(hDlg);
    if (!dev || k < 0)
        return 1;
    TraySetting& t = dev->TraySetting[k];
    WCHAR text[kColorNameCch] = {};
    GetDlgItemTextW(hDlg, IDC_MT_COLOR_NAME, text, kColorNameCch);
    // Cleared first, so that no tail of a longer earlier name remains behind the new one.
    std::memset(t.szMediaColorName, 0, sizeof t.szMediaColorName);
    std::memcpy(t.szMediaColorName, text, sizeof text);
    SetMediaColorNameCell(hDlg, ctx, selected_row(hDlg));
    // The key field may use its 32 bytes without a terminator; the extra zero byte supplies one.
    char key[33] = {};
    std::memcpy(key, t.szTrayKey, 32);
    const bool inserter = IsInserterTray(key);
    // A control counts as shown by its own style: while the dialog opens it is not visible yet, and the
    // first row's selection would otherwise leave every control of an ordinary tray disabled.
    for (const int* p = kTrayKindIds; *p; ++p)
        if (HWND h = GetDlgItem(hDlg, *p))
            EnableWindow(h, !inserter && (GetWindowLongPtrW(h, GWL_STYLE) & WS_VISIBLE) ? TRUE : FALSE);
    // The auto-acquisition lock outlasts the tray kind: a row selection must not lift it.
    lock_step(hDlg);
    // Last of the three steps, because the loop may have enabled controls that a sheet without
    // permission must keep disabled.
    permission_step(hDlg);
    return 1;
}

INT_PTR on_command(HWND hDlg, WPARAM wParam)
{
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    DevOption* dev = DdGetDevOption(context_of(hDlg));
    // The combos have written their values on each change, so OK has just the colour name and the
    // inserter trays left to settle.
    if (id == IDOK && code == BN_CLICKED) {
        if (g_st.nType == 4) {
            const int k = SelectedMediaRecord(hDlg);
            if (dev && k >= 0) {
                WCHAR text[kColorNameCch] = {};
                GetDlgItemTextW(hDlg, IDC_MT_COLOR_NAME, text, kColorNameCch);
                std::memcpy(dev->TraySetting[k].szMediaColorName, text, sizeof text);
            }
            if (dev && GetMediaSwitches().bUsePITray)
                NormaliseInserterTrays(dev);
        }
        EndDialog(hDlg, IDOK);
        return g_st.nType == 4 ? 0 : 1;
    }
    if (id == IDCANCEL && code == BN_CLICKED) {
        // Restored before the dialog closes, so the caller finds the old values when the dialog
        // returns.
        if (dev)
            restore_backup(dev);
        EndDialog(hDlg, IDCANCEL);
        return 1;
    }
    if (id == IDC_HELP_BUTTON && code == BN_CLICKED) {
        ShowContextHelp(hDlg, HELP_CONTEXT, 7300);
        return 0;
    }
    if (id == IDC_MT_COLOR_NAME) {
        // EN_UPDATE comes before the new text is drawn, so refused characters go without being
        // shown. The EN_CHANGE that follows then stores the filtered text.
        if (code == EN_UPDATE) {
            permission_step(hDlg);
            filter_color_name(hDlg);
            return 1;
        }
        if (code == EN_CHANGE && g_st.nType == 4)
            return on_color_name_change(hDlg);
        return 0;
    }
    if (g_st.nType == 1 || g_st.nType == 4) {
        HWND hCombo = GetDlgItem(hDlg, id);
        if (code == CBN_DROPDOWN && hCombo) {
            OnMediaComboDropDown(hDlg, hCombo);
            return 0;
        }
        if (code == CBN_CLOSEUP) {
            OnMediaComboCloseUp(hDlg);
            return 0;
        }
        // While the list is open a moving selection just updates the tip; nothing is written to
        // the record.
        if (code == CBN_SELCHANGE && hCombo && SendMessageW(hCombo, CB_GETDROPPEDSTATE, 0, 0)) {
            DdTrackComboSelCursor(hDlg, id);
            return 0;
        }
    }
    // CBN_SELENDOK marks a choice the user has confirmed, so browsing an open list and leaving it
    // does not change the record.
    if (code == CBN_SELENDOK) {
        if (edits_record(g_st.nType, id) || (g_st.nType == 1 && id == IDC_MT_UNIT))
            return on_change(hDlg, id);
    }
    return 0;
}

// Shared by measuring and drawing, so that a control measured here is also drawn here.
bool owner_drawn(UINT id)
{
    switch (id) {
    case IDC_MT_LIST: case IDC_MT_SIZE: case IDC_MT_DIR: case IDC_MT_TYPE: case IDC_MT_WEIGHT: case IDC_MT_COLOR:
    case IDC_MT_HOLE: case IDC_MT_UNIT:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Copied by bytes, because the marks lie in a byte area of the block. Record 1 is at 15264 + 2 =
// 15266. An index out of range reads as 0.
SHORT GetTraySizeSet(const DevOption& dev, int k)
{
    if (k < 0 || k >= kTrayRecords)
        return 0;
    SHORT v = 0;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&dev) + kTraySizeSetAt + 2 * size_t(k), 2);
    return v;
}

// A null block or an index out of range is ignored, which protects the fields next to the marks.
void SetTraySizeSet(DevOption* dev, int k, SHORT v)
{
    if (dev && k >= 0 && k < kTrayRecords)
        std::memcpy(reinterpret_cast<BYTE*>(dev) + kTraySizeSetAt + 2 * size_t(k), &v, 2);
}

// 0 for an unknown type makes the opener give up before a dialog is created.
int MediaTypeTemplateOf(int type)
{
    switch (type) {
    case 1: return 155;
    case 2: return 165;
    case 3: return 166;
    case 4: return 3301;
    default: return 0;
    }
}

INT_PTR CALLBACK MediaTypeSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The code is checked first: other notifications carry different structures, and just the
        // header is common to them.
        if (!nm || nm->hdr.code != UINT(LVN_ITEMCHANGED))
            return 0;
        // A move from one row to another is reported for both; the row that loses its selection is
        // ignored.
        if ((nm->uNewState & LVIS_SELECTED) && SelectedMediaRecord(hDlg) >= 0)
            select_from_row(hDlg, true);
        return 0;
    }
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_ACTIVATE:
        // Activation can arrive before WM_INITDIALOG. The stored context tells whether the dialog
        // has been set up.
        if (LOWORD(wParam) != 0 && GetWindowLongPtrW(hDlg, DWLP_USER)) {
            check_pass(hDlg);
            hint(hDlg, kHintDialog);
            // Follows the constraint pass, which may have changed the record while the combos
            // still show the old values.
            select_from_row(hDlg, false);
            permission_step(hDlg);
        }
        return 0;
    case WM_HELP:
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowContextHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP,
                            reinterpret_cast<ULONG_PTR>(help_map(g_st.nType)));
        return 0;
    case WM_CONTEXTMENU:
        ShowContextHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(help_map(g_st.nType)));
        return 0;
    // Combos can ask for this while the dialog is being created, before on_init, so the answer
    // relies on control ids and not on g_st.
    case WM_MEASUREITEM: {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (!mi || !owner_drawn(mi->CtlID) || !GetDlgItem(hDlg, int(mi->CtlID)))
            return 0;
        // The same height as the 16 pixel images of the list.
        mi->itemHeight = 16;
        return 1;
    }
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!di || !owner_drawn(di->CtlID))
            return 0;
        if (di->CtlID == IDC_MT_LIST)
            DrawMediaTypeRow(hDlg, di);
        else if (di->CtlID == IDC_MT_WEIGHT && (g_st.nType == 1 || g_st.nType == 4))
            DrawMediaWeightItem(hDlg, di);
        else
            DrawMediaChoiceItem(hDlg, di);
        return 1;
    }
    case WM_DESTROY:
        // The child windows still exist at this point. The list lets go of the images before they
        // are destroyed, and gets its own procedure back.
        if (HWND hList = GetDlgItem(hDlg, IDC_MT_LIST)) {
            SendMessageW(hList, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
            if (GetMediaListPrevProc())
                SetWindowLongPtrW(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetMediaListPrevProc()));
        }
        if (g_st.hImages)
            ImageList_Destroy(g_st.hImages);
        g_st.hImages = nullptr;
        // Cleared after the list has been restored, so that the next opening does not find a stale
        // procedure.
        SetMediaListPrevProc(nullptr);
        if (g_st.nType == 1 || g_st.nType == 4)
            ResetMediaComboTip();
        return 0;
    default:
        return 0;
    }
}

LONG OpenMediaTypeSettingDlg(HWND hPage, DdPageContext ctx, BOOL*)
{
    // The handled flag stays clear: the page's own procedure still sees the click and refreshes its
    // media list from the device block.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    // Loaded here because the function that opens the dialog is itself an export of VARNEL_U.
    if (!load_ui_lib())
        return 0;
    auto pfnDialog = lookup<PFN_MyDialogBox>("MyDialogBox");
    if (!pfnDialog)
        return 0;
    const int tmpl = MediaTypeTemplateOf(GetMediaSwitches().nType);
    // The result is 0 on each path, so a dialog that could not be opened looks to the page like
    // one that was closed.
    if (!tmpl)
        return 0;
    // The context travels as the creation parameter, and on_init stores it for the dialog.
    const INT_PTR r = pfnDialog(GetDDProcTemplatesModule(), hPage, tmpl, MediaTypeSettingDlgProc,
                                reinterpret_cast<LPARAM>(ctx));
    // Just OK marks the page as changed for the property sheet. After Cancel the records are back
    // to their backup and there is nothing to apply.
    if (r == IDOK)
        SendMessageW(GetParent(hPage), PSM_CHANGED_MSG, reinterpret_cast<WPARAM>(hPage), 0);
    return 0;
}
