// The Cover Page's procedure, controls, initialisation and layout, activation, enable rules, leave
// check, Default button and owner drawing.
#include "dproc/pages/cover/cover_page.h"

#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/pages/cover/cover_fields.h"
#include "dproc/pages/finishing/finish_page.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

using namespace finishpage;

namespace coverpage {

namespace {

// Gives two initialisers, a field's offset in OEMDEV and its size in bytes. sizeof does not
// evaluate its operand, so the null pointer is never followed.
#define AT(f) offsetof(OEMDEV, f), BYTE(sizeof(static_cast<OEMDEV*>(nullptr)->f))
// The check boxes and combos handled generically: on_change, ShowCoverCtrls and the Default button
// all find a control's field here. A control without a row gets none of this, and a new combo also
// needs its list in CoverListOf.
const Ctrl kCtrls[] = {
    {1148, AT(bFrontCover), Src::Check, false, true},
    {1150, AT(bBackCover), Src::Check, false, true},
    {1214, AT(bOHP), Src::Check, false, true},
    {1159, AT(CoverMFP.bUsePerPageSet), Src::Check, false, true},
    {1216, AT(CoverMFP.bPIFCover), Src::Check, false, true},
    {1157, AT(CoverMFP.bPIBCover), Src::Check, false, true},
    {1305, AT(nFrontCoverMode), Src::Combo, false, true},
    {1314, AT(nBackCoverMode), Src::Combo, false, true},
    {1311, AT(nFrontCoverTray), Src::Combo, false, true},
    {1316, AT(nBackCoverTray), Src::Combo, false, true},
    {1320, AT(nOHPMode), Src::Combo, false, true},
    {1322, AT(nOHPTray), Src::Combo, false, true},
    {1222, AT(CoverMFP.nPerPageList), Src::Combo, false, true},
    {1325, AT(CoverMFP.nPIFCoverTray), Src::Combo, false, true},
    {1328, AT(CoverMFP.nPIBCoverTray), Src::Combo, false, true},
};

// Each row is edit, spin, range label, owning check box and field: edit 2290 goes with spin 2291,
// label 2292 and box 1216. LeaveCoverPage checks in this order and reports the first count that
// fails.
const CountEdit kCounts[] = {
    {2290, 2291, 2292, 1216, AT(CoverMFP.nPIFCoverNum)},
    {2294, 2295, 2296, 1157, AT(CoverMFP.nPIBCoverNum)},
    {3803, 3804, 3802, 1148, AT(FCoverInsertPageNum)},
    {3807, 3808, 3806, 1150, AT(BCoverInsertPageNum)},
};
#undef AT

}  // namespace

const Ctrl* FindCoverCtrl(int id) { return FindCtrlIn(kCtrls, sizeof kCtrls / sizeof kCtrls[0], id); }

const CountEdit* FindCountEdit(int id)
{
    for (const CountEdit& c : kCounts)
        if (c.edit == id || c.check == id) return &c;
    return nullptr;
}

const CountEdit* CountEdits(int* pn)
{
    *pn = int(sizeof kCounts / sizeof kCounts[0]);
    return kCounts;
}

// The limits come from the device model. Without a model, or for an unknown edit, both are 0, and
// then only a count of 0 passes the range tests.
void GetCountRange(const CountEdit& c, LONG* pMin, LONG* pMax)
{
    const UiDeviceModel* m = pUiDeviceModel;
    *pMin = *pMax = 0;
    if (!m) return;
    switch (c.edit) {
    case 2290: *pMin = m->nPIFInsertPageMin, *pMax = m->nPIFInsertPageMax; break;
    case 2294: *pMin = m->nPIBInsertPageMin, *pMax = m->nPIBInsertPageMax; break;
    case 3803: *pMin = m->nFCoverInsertPageMin, *pMax = m->nFCoverInsertPageMax; break;
    case 3807: *pMin = m->nBCoverInsertPageMin, *pMax = m->nBCoverInsertPageMax; break;
    default: break;
    }
}

// The two bytes are copied out, so the offset need not be aligned for a SHORT. The value is
// signed: stored bytes FF FF read as -1.
LONG GetCount(const OEMDEV& d, const CountEdit& c)
{
    SHORT s;
    std::memcpy(&s, reinterpret_cast<const BYTE*>(&d) + c.off, sizeof s);
    return s;
}

// Keeps the low 16 bits and checks no range: 70000 would be stored as 4464.
void SetCount(OEMDEV* d, const CountEdit& c, LONG v)
{
    const SHORT s = SHORT(v);
    std::memcpy(reinterpret_cast<BYTE*>(d) + c.off, &s, sizeof s);
}

void GetPerPageListName(PageContext ctx, const OptionItem* pRow, WCHAR (&psz)[48])
{
    std::memset(psz, 0, sizeof psz);
    if (!pRow) return;
    const LONG v = pRow->value;
    // List numbers start at 1 and slots at 0, so value 3 looks in apInterSheetList[2]. A value
    // outside 1 to SHEET_INTER_LISTS or an empty slot leaves list null, and the option's own name
    // is used.
    const SheetWorkArea* w = GetSheetWorkArea(ctx);
    const auto* list = w && v >= 1 && v <= SHEET_INTER_LISTS
                           ? static_cast<const InterSheetList*>(w->apInterSheetList[v - 1]) : nullptr;
    // Neither name need end within its field as stored.
    const WCHAR* from = list && list->InterSheetListName[0] ? list->InterSheetListName : pRow->name;
    const size_t cch = from == pRow->name ? sizeof pRow->name / sizeof(WCHAR) : INTERSHEET_NAME_CCH;
    // Stops at the source field's size, at 47 characters or at a zero, whichever is first; the
    // array was zeroed above, so its last cell always ends the text.
    for (size_t i = 0; i < cch && i < 47 && from[i]; ++i) psz[i] = from[i];
}

void FillPerPageListCombo(HWND hPage, PageContext ctx)
{
    HWND c = GetDlgItem(hPage, 1222);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    // The options are records of varying length laid end to end, so the step is each row's own cb,
    // not sizeof OptionItem. With no list p is null and the combo stays empty.
    for (const BYTE* p = reinterpret_cast<const BYTE*>(CoverListOf(1222)); p;) {
        const auto* row = reinterpret_cast<const OptionItem*>(p);
        // A zero cb or an empty key ends the list; stepping by a zero cb would read the same row
        // for ever.
        if (!row->cb || !row->key[0]) break;
        WCHAR name[48];
        GetPerPageListName(ctx, row, name);
        const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // The row's address travels with the item, placed at the index the combo returned, so the
        // table must outlive the combo's contents. A negative return means that nothing was added.
        if (i >= 0) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(row));
        p += row->cb;
    }
}

// The first row of the option list behind a combo. The two cover modes have two sources: a static
// table when the driver prints the cover itself, the device model's list otherwise. Null without a
// model, even for the static tables.
const OptionItem* CoverListOf(int id)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m) return nullptr;
    switch (id) {
    case 1305: return m->bFCoverPrintByDriver ? FindStaticOptionTable("FrontCover") : m->pFCover;
    case 1314: return m->bBCoverPrintByDriver ? FindStaticOptionTable("BackCover") : m->pBCover;
    case 1311: return m->pFCoverTray;
    case 1316: return m->pBCoverTray;
    case 1320: return m->pOHP_Interleave;
    case 1322: return m->pOHPIntTray;
    case 1222: return FindStaticOptionTable("PerPageSetting");
    case 1325: return m->pPIFrontCover;
    case 1328: return m->pPIBackCover;
    default: return nullptr;
    }
}

HWND CoverTipWnd() { return g_hCoverTipWnd; }

void ShowCoverCtrls(HWND hPage, const OEMDEV& d, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (const Ctrl* c = FindCoverCtrl(id)) ShowCtrl(hPage, d, *c);
}

void RecheckCoverEntryTrays(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!w || !d) return;
    paperdlg::CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nFrontCoverTray, 3020, d->bPerfectBinding, d->nOutputMethod,
                             GetSheetDevOption(ctx));
    paperdlg::CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nBackCoverTray, 3023, d->bPerfectBinding, d->nOutputMethod,
                             GetSheetDevOption(ctx));
}

void RefillCoverEntryCombos(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    if (GetDlgItem(hPage, 3020)) {
        paperdlg::FillEntryPaperNameCombo(hPage, ctx, 3020);
        paperdlg::SelectEntryNameCombo(hPage, 3020, &d->TrayEntryNameSetInfo.FCTaryEntryName);
    }
    if (GetDlgItem(hPage, 3023)) {
        paperdlg::FillEntryPaperNameCombo(hPage, ctx, 3023);
        paperdlg::SelectEntryNameCombo(hPage, 3023, &d->TrayEntryNameSetInfo.BCTaryEntryName);
    }
}

// Changes the one bit and leaves the other state flags alone. Nothing counts nested calls, so the
// first FALSE ends the state, and each way out of a caller has to clear it.
void SetCoverActivating(PageContext ctx, BOOL bOn)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (!w) return;
    if (bOn)
        w->dwStateFlags |= PAGE_COVER_ACTIVATING;
    else
        w->dwStateFlags &= ~DWORD(PAGE_COVER_ACTIVATING);
}

}  // namespace coverpage

using namespace coverpage;

namespace {

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
BOOL checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }

// Set only while the page is being left: the counts are range-checked then alone.
bool g_bValidating = false;

const DocPageItemHeight kItemHeights[] = {{1305, 32}, {1314, 32}, {1320, 32}, {1222, 16}, {1311, 16}, {1316, 16},
                                          {1322, 16}, {1325, 16}, {1328, 16}, {3020, 16}, {3023, 16}, {3307, 16},
                                          {3310, 16}, {3809, 16}, {3811, 16}, {0, 0}};

#define NO_HELP DWORD(-1)
// Pairs of control id and help topic, closed by a zero pair. The same number can stand on both
// sides: 3010 is the topic of box 1148 and also a control with topic 9810.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1131, 9570, 1132, 9570, 1133, 9580, 1134, 9590, 1217, 3010, 1148, 3010, 1305, 3010,
    1151, 3020, 1308, 3020, 1311, 3020, 3071, 3025, 3101, 3025, 3020, 3025, 3306, 40016, 3307, 40016,
    3308, 40016, 1152, 3030, 1150, 3030, 1314, 3030, 1153, 3040, 1315, 3040, 1316, 3040, 3072, 3045,
    3100, 3045, 3023, 3045, 3309, 40017, 3310, 40017, 3311, 40017, 1154, 3070, 1214, 3070, 1320, 3070,
    1155, 3080, 1321, 3080, 1322, 3080, 2214, 3100, 1159, 3100, 1222, 3100, 1215, 3110, 1216, 3120,
    1325, 3120, 2289, 3140, 2290, 3140, 2291, 3140, 2292, 3140, 1157, 3130, 1328, 3130, 2293, 3150,
    2294, 3150, 2295, 3150, 2296, 3150, 1201, 9520, 3010, 9810, 1130, 11000, 1032, 9510, 3150, 9800,
    3801, 3010, 3803, 3010, 3804, 3010, 3802, 3010, 3805, 3030, 3807, 3030, 3808, 3030, 3806, 3030,
    3809, 3120, 3810, 3120, 3811, 3130, 3812, 3130, 0, 0,
};

const int kInfoIcons[] = {1151, 1152, 1153, 1154, 1155, 1217, 2214, 2277, 2278, 3071, 3072, 3308, 3311,
                          3813, 3814, 3815, 3816, 3817, 3818, 0};

bool is_info_icon(int id)
{
    for (const int* p = kInfoIcons; *p; ++p)
        if (*p == id) return true;
    return false;
}

// The second profile icons, drawn only on models that let a profile leave the paper open.
int profile_icon_combo(int id)
{
    switch (id) {
    case 3824: return 3307;
    case 3825: return 3310;
    case 3826: return 3809;
    case 3827: return 3811;
    default: return 0;
    }
}


void hide(HWND hPage, std::initializer_list<int> ids)
{
    for (int id : ids) ShowDlgItem(hPage, id, FALSE);
}

// This only hides: a control hidden earlier is not brought back by a later call, even if it has
// become available.
void hide_unavailable(HWND hPage, PageContext ctx, std::initializer_list<int> ids)
{
    for (int id : ids)
        if (!IsMyTabItemAvailable(ctx, id)) ShowDlgItem(hPage, id, FALSE);
}

// The control's top in the page's client coordinates, or -1 when the page lacks it. GetWindowRect
// gives screen coordinates, hence the mapping from the null window.
int top_of(HWND hPage, int id)
{
    HWND c = item(hPage, id);
    if (!c) return -1;
    RECT r{};
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&r), 2);
    return r.top;
}

// 1222 has its own filler because its texts can come from the sheet's stored lists instead of the
// option rows.
void fill(HWND hPage, int id)
{
    if (id == 1222)
        FillPerPageListCombo(hPage, GetPageContext(hPage));
    else
        FillCombo(hPage, id, CoverListOf(id));
}

}  // namespace

const int kCoverLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1148, 1305, 1308, 1311, 1150,
                               1314, 1315, 1316, 1159, 1222, 1214, 1320, 1321, 1322, 1032, 3801, 3802,
                               3803, 3804, 3805, 3806, 3807, 3808, 3809, 3810, 3811, 3812, 0};

// Turns a stored mode into a row of the picture strip, whose order differs from the values: 2
// gives row 3, while 5 and 6 share row 2. Unknown values, and the -1 used when there is no option
// row, give row 0.
int GetCoverModeRow(LONG v)
{
    switch (v) {
    case 1: case 4: return 1;
    case 2: return 3;
    case 3: return 4;
    case 5: case 6: return 2;
    default: return 0;
    }
}

int GetOhpModeRow(LONG v) { return v == 1 ? 1 : v == 2 ? 2 : 0; }

// The work area owns the lists. Each slot is cleared after its list is freed, so a second call
// finds only nulls and does nothing.
void FreeSheetPerPageLists(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    // Indexed, not by reference: the work area is packed and its pointers need not be aligned.
    for (int i = 0; i < SHEET_INTER_LISTS; ++i) {
        if (w->apInterSheetList[i]) FreeInterSheetList(static_cast<InterSheetList*>(w->apInterSheetList[i]));
        w->apInterSheetList[i] = nullptr;
    }
}

void InitCoverPage(HWND hPage, PageContext ctx)
{
    // Stored before anything else, because handlers such as OnCoverPageCommand get their context
    // from the page window.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty3);
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        g_hCoverTipWnd = CreateToolTipWnd(hPage);
        SetDocPageTipWnd(COVER_PAGE_ID, g_hCoverTipWnd);
    }
    UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
    int n = 0;
    const CountEdit* counts = CountEdits(&n);
    for (int i = 0; i < n; ++i) {
        LONG lo, hi;
        // The same two limits feed the label's text and the set-up of the edit with its spin, so
        // the range the user reads is the one applied.
        GetCountRange(counts[i], &lo, &hi);
        if (item(hPage, counts[i].label)) FormatDlgItemNumbers(hPage, counts[i].label, UINT(lo), UINT(hi));
        SetupPageCountEdit(hPage, counts[i].edit, counts[i].spin, lo, hi);
    }
    LayoutCoverPageControls(hPage, ctx);
    // Recorded after the layout: the engine puts a stop icon back where it was recorded, and the
    // OHP tray icon may have moved.
    if (!IsMyTabActive(ctx)) StoreStopIconRect(hPage, g_StopIconTable);
    StoreMyTabGroupRects(hPage, ctx, COVER_TEMPLATE_TALL);
    ResetItemTipList(ctx);
}

// Fits the template to the model. The template can hold more controls than a model offers, so this
// hides those that are not available and, in one case, closes the gap that is left.
void LayoutCoverPageControls(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    const bool ohp = m && m->bOHP_Interleave, ohpMode = m && m->bOHP_Interleave_op;
    if (!ohp || ohpMode) {
        hide_unavailable(hPage, ctx, {1154, 1214, 1319, 1320, 1155, 1321, 1322});
    } else {
        // Without a mode combo the tray group takes the mode combo's place.
        if (!IsMyTabActive(ctx)) {
            // Finds the smallest drop from the mode combo to the tray group, then raises the whole
            // group by it. With the combo at 200 and the group at 224, 226 and 222 the drop is 22
            // and the group lands at 202, 204 and 200, keeping its own alignment.
            const int base = top_of(hPage, 1320);
            int dist = -1;
            for (int id : {1321, 1155, 1322}) {
                const int t = top_of(hPage, id);
                if (base >= 0 && t >= 0 && (dist < 0 || t - base < dist)) dist = t - base;
            }
            // A group already moved has a drop of 0, so a second layout leaves it in place; -1
            // means that no distance could be taken.
            if (dist > 0)
                for (int id : {1155, 1321, 1322}) {
                    HWND c = item(hPage, id);
                    if (!c) continue;
                    RECT r{};
                    GetWindowRect(c, &r);
                    MapWindowPoints(nullptr, hPage, reinterpret_cast<POINT*>(&r), 2);
                    SetWindowPos(c, nullptr, r.left, r.top - dist, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
                }
        }
        hide_unavailable(hPage, ctx, {1319, 1320});
    }
    hide_unavailable(hPage, ctx, {2214, 1159, 1222, 1215, 1216, 1325, 2277, 1157, 1328, 2278, 2289, 2290, 2291,
                                  2292, 2293, 2294, 2295, 2296});
    if (!m || !m->bEntryPaperName) hide(hPage, {3010, 3101, 3020, 3100, 3023});
    if (!m || !m->bDefMediaType_Cover) hide(hPage, {3150});
    // The covers use entry papers or paper profiles, not both; on_entry_name_select picks its
    // dialog by the same nEntryPaperType test.
    if (m && m->nEntryPaperType == 1) {
        hide(hPage, {3306, 3307, 3308, 3309, 3310, 3311});
    } else {
        hide(hPage, {3071, 3101, 3020, 3072, 3100, 3023});
        hide_unavailable(hPage, ctx, {3306, 3307, 3308, 3309, 3310, 3311});
    }
    hide_unavailable(hPage, ctx, {3809, 3810, 3815, 3811, 3812, 3817, 3801, 3803, 3804, 3802, 3813, 3805, 3807,
                                  3808, 3806, 3814});
}

void InitCoverItemTips(HWND hPage, PageContext ctx)
{
    if (!InitItemTipCtrls(ctx, hPage, 2)) return;
    for (int id : {1305, 1314}) AddItemTipCtrl(ctx, hPage, id);
}

namespace {

// Fills the lists the model offers and shows every control from the block.
void fill_and_show(HWND hPage, PageContext ctx, bool modes)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d || !m) return;
    // False when the page is activated while its tab is busy: these four combos then keep their
    // rows and only get their selection set again.
    if (modes)
        for (int id : {1305, 1311, 1314, 1316}) fill(hPage, id);
    // Index -1 sets the height of the combo's closed field, which CB_SETITEMHEIGHT treats apart
    // from the rows of the list.
    for (int id : {1305, 1314})
        if (HWND c = item(hPage, id)) SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(-1), 32);
    RefillCoverEntryCombos(hPage, ctx);
    if (m->bOHP_Interleave) {
        fill(hPage, 1320);
        if (HWND c = item(hPage, 1320)) SendMessageW(c, CB_SETITEMHEIGHT, WPARAM(-1), 32);
        fill(hPage, 1322);
    }
    if (m->bPerPageSetting) fill(hPage, 1222);
    if (m->bPICover) {
        fill(hPage, 1325);
        fill(hPage, 1328);
    }
    if (m->bFCover_PaperProfile && item(hPage, 3307)) paperdlg::FillFrontCoverProfileCombo(hPage, ctx);
    if (m->bBCover_PaperProfile && item(hPage, 3310)) paperdlg::FillBackCoverProfileCombo(hPage, ctx);
    if (m->bPICover && m->bPICover_PaperProfile) {
        if (item(hPage, 3809)) paperdlg::FillPIFrontProfileCombo(hPage, ctx);
        if (item(hPage, 3811)) paperdlg::FillPIBackProfileCombo(hPage, ctx);
    }
    // Values are shown only after the lists are filled, because a row has to be there before it
    // can be selected.
    ShowCoverCtrls(hPage, *d, {1148, 1305, 1311, 1150, 1314, 1316});
    ShowPageCount(hPage, 3803, 3804, d->FCoverInsertPageNum);
    ShowPageCount(hPage, 3807, 3808, d->BCoverInsertPageNum);
    if (m->bOHP_Interleave) ShowCoverCtrls(hPage, *d, {1214, 1320, 1322});
    if (m->bPerPageSetting) ShowCoverCtrls(hPage, *d, {1159, 1222});
    if (m->bPICover) {
        ShowCoverCtrls(hPage, *d, {1216, 1157, 1325, 1328});
        ShowPageCount(hPage, 2290, 2291, d->CoverMFP.nPIFCoverNum);
        ShowPageCount(hPage, 2294, 2295, d->CoverMFP.nPIBCoverNum);
        if (m->bPICover_PaperProfile) {
            if (item(hPage, 3809)) paperdlg::SelectPIFrontProfileCombo(hPage, ctx);
            if (item(hPage, 3811)) paperdlg::SelectPIBackProfileCombo(hPage, ctx);
        }
    }
    if (m->bFCover_PaperProfile && item(hPage, 3307)) paperdlg::SelectPaperProfileCombo(hPage, 3307, &d->FCoverPPFValue);
    if (m->bBCover_PaperProfile && item(hPage, 3310)) paperdlg::SelectPaperProfileCombo(hPage, 3310, &d->BCoverPPFValue);
}

void tell_sheet(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

}  // namespace

// Brings page and block together when the page is shown, and again after the paper dialogs. The
// block is checked by the constraint engine, the controls are filled from it, and the enable
// states follow because they read the check boxes.
void ActivateCoverPage(HWND hPage, PageContext ctx)
{
    SetCoverActivating(ctx, TRUE);
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Posted, not sent, so the focus moves to the tab control after the activation has run.
        // The 1 says that wParam is a window handle, not a direction.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    const bool busy = IsMyTabBusy(ctx);
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, COVER_PAGE_ID, 1, 1, 0x03);
        fill_and_show(hPage, ctx, !busy);
        DoConstraintsEx(FALSE, hPage, CoverTipWnd(), 0, -1, nullptr, 0);
        SetStaplePunchPosAvail(hPage, ctx, 0);
        RecheckCoverEntryTrays(ctx);
        UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
        UpdateCoverPageControls(hPage, ctx);
        // A busy tab skips the item tips, so this way out must clear the activating flag itself.
        if (busy) {
            SetCoverActivating(ctx, FALSE);
            return;
        }
    } else {
        DoConstraintsEx(FALSE, hPage, CoverTipWnd(), 0, -1, nullptr, 0);
        RecheckCoverEntryTrays(ctx);
        UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
        fill_and_show(hPage, ctx, true);
        // Each reset may change the block after the first check, so the sheet is told and the
        // engine and the hints run once more below.
        if (ResetUnsupportedNup(ctx)) tell_sheet(hPage, ctx);
        if (ResetUnsupportedDuplex(ctx)) tell_sheet(hPage, ctx);
        DoConstraintsEx(FALSE, hPage, CoverTipWnd(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
        UpdateCoverPageControls(hPage, ctx);
    }
    if (IsMyTabActive(ctx))
        InitPagePaperItemTips(hPage, ctx);
    else
        InitCoverItemTips(hPage, ctx);
    SetCoverActivating(ctx, FALSE);
}

// TRUE keeps the user on the page, FALSE lets it go. Counts are read from the screen again and
// stored when in range, so those before the first failing one are stored even if the page stays.
BOOL LeaveCoverPage(HWND hPage, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d) return FALSE;
    g_bValidating = true;
    int failed = 0;
    int n = 0;
    const CountEdit* counts = CountEdits(&n);
    for (int i = 0; i < n && !failed; ++i) {
        const CountEdit& c = counts[i];
        if ((c.edit == 3803 || c.edit == 3807) && !(m && m->bFBCover_InsertPage)) continue;
        if (!IsCtrlShown(hPage, c.edit)) continue;   // a count the model hides keeps nobody on the page
        BOOL ok = FALSE;
        const UINT v = GetDlgItemInt(hPage, c.edit, &ok, FALSE);
        LONG lo, hi;
        GetCountRange(c, &lo, &hi);
        // An empty edit fails through ok. A number above 2147483647 turns negative in the cast to
        // LONG, 4294967295 into -1, and so falls below a minimum of 0 or more.
        if (!ok || LONG(v) < lo || LONG(v) > hi) {
            MyMessageBox(hPage, 1, 2, 54, MB_ICONWARNING, int(lo), int(hi));
            failed = c.edit;
            break;
        }
        SetCount(d, c, LONG(v));
    }
    if (failed) {
        if (HWND c = item(hPage, failed)) PostMessageW(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), 1);
        SetPageMsgResult(hPage, ctx);
    }
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) ReleaseItemTipCtrls(&w->itemTips, hPage);
    g_bValidating = false;
    return failed ? TRUE : FALSE;
}

namespace {

// Enabled with the flag unless the engine disabled the feature row of lookup on this page.
void feature_enable(HWND hPage, int id, int lookup, bool flag)
{
    HWND c = item(hPage, id);
    if (!c) return;
    // lookup can differ from id, so that a label or combo follows its box's feature row: 1308 is
    // enabled by row 1148. Disabling is unconditional, while enabling goes through the visibility
    // test.
    if (flag && !GetFeatureDisableFlag(COVER_PAGE_ID, lookup, g_pFeatureTable))
        EnableWndIfVisible(c, TRUE);
    else
        EnableWindow(c, FALSE);
}

// Every condition has to hold for the per-page setting to be blocked: an EMF-spooling model,
// Windows before Vista, a remote printer, a sheet context and the device's EMF option switched on.
bool emf_rule(PageContext ctx)
{
    const UiDeviceModel* m = model();
    const DevOption* opt = GetSheetDevOption(ctx);
    return m && m->bEMFSpool && !IsVistaOrLater() && IsRemotePrinter(GetSheetPrinter(ctx)) && IsSheetContext(ctx) &&
           opt && opt->nEMFSpool;
}

}  // namespace

// Works the enable states out anew from the check boxes on screen, not from the block, so after a
// change to the block the boxes have to be shown first. Repeating the call does no harm.
void UpdateCoverPageControls(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    const bool a = checked(hPage, 1148);
    for (int id : {1305, 1308}) feature_enable(hPage, id, 1148, a);
    feature_enable(hPage, 1311, 1311, a);
    for (int id : {3101, 3020}) feature_enable(hPage, id, 3020, a);
    for (int id : {3306, 3307}) feature_enable(hPage, id, 3307, a);
    HWND back = item(hPage, 1150);
    // The back cover box can be disabled while still checked, so its controls require both.
    const bool b = back && IsWindowEnabled(back) && checked(hPage, 1150);
    for (int id : {1314, 1315}) feature_enable(hPage, id, 1150, b);
    feature_enable(hPage, 1316, 1316, b);
    for (int id : {3100, 3023}) feature_enable(hPage, id, 3023, b);
    for (int id : {3309, 3310}) feature_enable(hPage, id, 3310, b);
    if (m && m->bOHPPrintByDriver) feature_enable(hPage, 1214, 1214, true);
    const bool ohp = checked(hPage, 1214);
    if (m && m->bOHP_Interleave_op) EnableCtrl(hPage, 1320, ohp);
    EnableCtrl(hPage, 1321, ohp);
    EnableCtrl(hPage, 1322, ohp);
    if (emf_rule(ctx)) EnableCtrl(hPage, 1159, false);
    const bool perPage = checked(hPage, 1159);
    EnableCtrl(hPage, 1222, perPage);
    EnableCtrl(hPage, 1215, perPage);
    // Repeated for the list and its button because box 1159 was only disabled above and may still
    // be checked.
    if (emf_rule(ctx)) {
        EnableCtrl(hPage, 1222, false);
        EnableCtrl(hPage, 1215, false);
    }
    const bool f = checked(hPage, 1216), g = checked(hPage, 1157);
    feature_enable(hPage, 1325, 1216, f);
    for (int id : {2289, 2290, 2291, 2292}) feature_enable(hPage, id, 2290, f);
    EnableCtrl(hPage, 1328, g);
    for (int id : {2293, 2294, 2295, 2296}) feature_enable(hPage, id, 2294, g);
    for (int id : {3801, 3802, 3803, 3804}) feature_enable(hPage, id, 3803, a);
    for (int id : {3805, 3806, 3807, 3808}) feature_enable(hPage, id, 3807, b);
    for (int id : {3810, 3809}) feature_enable(hPage, id, 3809, f);
    for (int id : {3812, 3811}) feature_enable(hPage, id, 3811, g);
    EnablePrinterInfoButton(hPage, ctx);
    paperdlg::UpdateTrayPaperTypeState(hPage, ctx);
    EnableCtrl(hPage, 3010, true);
    // Has to stay last: the calls above enable controls by the check boxes and would undo the
    // lock.
    DisableLockedCtrls(hPage, ctx, kCoverLockedIds);
}

// Copies the defaults into the document's block field by field and shows them, noting in any
// whether something differed. Checks and change notices follow only then. Here w is the block
// being edited, not the work area as elsewhere in this file.
void ResetCoverDefaults(HWND hPage, PageContext ctx)
{
    OEMDEV* w = nullptr;
    const OEMDEV* dp = nullptr;
    if (!BeginDefaultReset(hPage, ctx, &w, &dp)) return;
    const OEMDEV& D = *dp;
    bool any = false;
    // The fields of hidden controls keep their values, so Default does not silently change a
    // setting the user cannot see.
    const auto take = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (const Ctrl* c = FindCoverCtrl(id); c && IsCtrlShown(hPage, id) && TakeDefaultField(hPage, w, D, *c))
                any = true;
    };
    take({1148, 1305, 1311, 1150, 1314, 1316});
    if (paperdlg::ClearEntryPaperSel(&w->TrayEntryNameSetInfo.FCTaryEntryName)) {
        any = true;
        if (HWND c = item(hPage, 3020)) SendMessageW(c, CB_SETCURSEL, 0, 0);
    }
    if (paperdlg::ClearEntryPaperSel(&w->TrayEntryNameSetInfo.BCTaryEntryName)) {
        any = true;
        if (HWND c = item(hPage, 3023)) SendMessageW(c, CB_SETCURSEL, 0, 0);
    }
    const auto clear_profile = [&](int id, PPFValue* v) {
        if (!item(hPage, id)) return;
        if (paperdlg::ClearPaperProfileSel(v)) any = true;
        paperdlg::SelectPaperProfileCombo(hPage, id, v);
    };
    clear_profile(3307, &w->FCoverPPFValue);
    clear_profile(3310, &w->BCoverPPFValue);
    take({1214, 1320, 1322, 1159, 1222, 1216, 1325, 1157, 1328});
    int n = 0;
    const CountEdit* counts = CountEdits(&n);
    for (int i = 0; i < n; ++i) {
        const CountEdit& c = counts[i];
        if (!IsCtrlShown(hPage, c.edit)) continue;
        if (GetCount(*w, c) != GetCount(D, c)) {
            SetCount(w, c, GetCount(D, c));
            any = true;
        }
        ShowPageCount(hPage, c.edit, c.spin, GetCount(*w, c));
    }
    clear_profile(3809, &w->CoverMFP.PIFCoverPPFValue);
    clear_profile(3811, &w->CoverMFP.PIBCoverPPFValue);
    // The engine sees the defaults together, after the last field is in, so no half-reset mixture
    // is checked. The activating flag is held only for that call.
    if (any) {
        SetCoverActivating(ctx, TRUE);
        DoConstraintsEx(FALSE, hPage, CoverTipWnd(), 0, -1, nullptr, 0);
        SetCoverActivating(ctx, FALSE);
        RecheckCoverEntryTrays(ctx);
        UpdateHintArea(hPage, ctx, COVER_PAGE_ID, 1);
        EndDefaultChange(hPage, ctx);
    }
    UpdateCoverPageControls(hPage, ctx);
    InvalidatePreview(hPage);
}

// Returns 1 when the item was drawn and 0 for ids it leaves alone. Icons and panels are finished
// in their own case; the list combos break out of the switch to the shared drawing below.
INT_PTR DrawCoverPageItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const int id = int(p->CtlID);
    if (is_info_icon(id)) {
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    }
    if (const int combo = profile_icon_combo(id)) {
        const UiDeviceModel* m = model();
        if (!(m && m->bPaperProfileDontCare == 1 && item(hPage, combo))) return 0;
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    }
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, CoverTipWnd()); return 1;
    case 1235:
        DrawPreviewPanel(COVER_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    case 3020: case 3023: case 3307: case 3310: case 3809: case 3811:
        paperdlg::DrawEntryNameComboItem(hPage, p);
        return 1;
    case 1222: case 1305: case 1314: case 1320: case 1311: case 1316: case 1322: case 1325: case 1328: break;
    default: return 0;
    }
    const OptionItem* row = nullptr;
    // When there is no row to draw the body is skipped, but EndOptionItem below still runs.
    if (StartOptionItem(p, &row)) {
        const LPCWSTR name = row ? row->name : u"";
        const LONG v = row ? row->value : -1;
        if (id == 1305 || id == 1314) {
            const UINT image = id == 1305 ? 178 : 181, mask = id == 1305 ? 180 : 182;
            if (row && row->mark)
                DrawOwnerItemBitmapOverlayText(p, image, mask, GetCoverModeRow(v), name, 779, 780);
            else
                DrawOwnerItemBitmap32Text(p, image, mask, GetCoverModeRow(v), name);
        } else if (id == 1320) {
            DrawOwnerItemBitmap32Text(p, 183, 184, GetOhpModeRow(v), name);
        } else if (id == 1222) {
            // A per-page list shows the name the Per Page Setting dialog gave it.
            WCHAR shown[48];
            GetPerPageListName(ctx, row, shown);
            DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, shown);
        } else {
            DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, name);
        }
    }
    EndOptionItem(hPage, p);
    return 1;
}

// Hands RunDocPageProc the page's tables and functions, which is how Prc_DocCoverPageProc_T3
// reaches them; a null entry is a step this page does not supply.
const DocPageDesc kCoverPageDesc = {
    COVER_PAGE_ID, COVER_TEMPLATE_TALL, COVER_HELP_CONTEXT, FALSE, kItemHeights, kHelpIds,
    InitCoverPage, OnCoverPageCommand, ActivateCoverPage, LeaveCoverPage, nullptr,
    DrawCoverPageItem, InitCoverItemTips, nullptr, 3, kCoverLockedIds,
};

PLAT_EXPORT INT_PTR Prc_DocCoverPageProc_T3(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Fetched before RunDocPageProc handles WM_DESTROY, since the page may not give its context
    // afterwards.
    const PageContext ctx = uMsg == WM_DESTROY ? GetPageContext(hPage) : nullptr;
    const INT_PTR r = RunDocPageProc(kCoverPageDesc, hPage, uMsg, wParam, lParam);
    // The per-page lists end with the sheet, whose pages are destroyed together.
    if (uMsg == WM_DESTROY) FreeSheetPerPageLists(ctx);
    if (const NMUPDOWN* step = TakePageSpinStep(hPage, uMsg, lParam)) {
        int n = 0;
        const CountEdit* counts = CountEdits(&n);
        // The spins are not in the control table, so the edit is found through the count table: a
        // step on 2291 goes to edit 2290.
        for (int i = 0; i < n; ++i)
            if (step->hdr.idFrom == UINT_PTR(counts[i].spin)) StepPageSpin(hPage, GetPageContext(hPage), step, counts[i].edit);
        return 1;
    }
    if (uMsg == WM_DESTROY) return 1;
    return r;
}
