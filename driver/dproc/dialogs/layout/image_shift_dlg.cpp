/*
 * Runs three forms of one settings dialog, called kinds 1, 2 and 3, through a single dialog
 * procedure. OpenImageShiftDlg picks the template and the thin procedure of the kind; on_init then
 * puts the kind into g_nShiftDlgKind, which the helpers read to decide what exists, so only one
 * such dialog can be open at a time. User input is written at once into the sheet's working OEMDEV
 * block, bytes from radios and the check box being tested by the constraint engine, and the
 * controls are then refreshed from that block. The edits are driven by the kEdits table, and front
 * values can be mirrored to the back side. In kinds 2 and 3 part of the settings sits on two tab
 * pages, which are reached by messages.
 */
#include "dproc/dialogs/layout/image_shift_dlg.h"

#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/tab_pages.h"
#include "dproc/services/windows/window_help.h"

// Written first thing in on_init. The helpers below read this global instead of taking a kind
// parameter, so a second dialog opened meanwhile would change the behaviour of the first.
int g_nShiftDlgKind = 1;
// Differs from SHIFT_SWITCH_NONE only while on_unit runs. Each read_edit hands it on in its read
// rule, so on_unit must reset it before it returns.
int g_nShiftUnitSwitch = SHIFT_SWITCH_NONE;

namespace {

enum : int {
    IDC_SETUP_GROUP = 1412, IDC_DRIVER = 1244, IDC_PRINTER = 1245, IDC_UNIT_GROUP = 1409, IDC_MM = 1240,
    IDC_INCH = 1241, IDC_FRONT_GROUP = 1262, IDC_FRONT_L = 1246, IDC_FRONT_R = 1247, IDC_FRONT_T = 1248,
    IDC_FRONT_B = 1249, IDC_BACK_GROUP = 1263, IDC_BACK_L = 1250, IDC_BACK_R = 1251, IDC_BACK_T = 1252,
    IDC_BACK_B = 1253, IDC_BACK_AUTO = 1607, IDC_DEFAULT = 1032, IDC_TAB = 3375, IDC_PLACEHOLDER = 3379,
    IDC_ICON_FRONT_H = 3367, IDC_ICON_FRONT_V = 3369, IDC_ICON_BACK_H = 3371, IDC_ICON_BACK_V = 3373,
    IDC_LABEL_BACK_H = 3372, IDC_LABEL_BACK_V = 3374,
};

// When an edit takes part, as present() decides: in every kind, in kind 1 only, or in kind 1 and
// only if the device model has the matching flag.
enum Present : BYTE { ALWAYS, FRONT_O, BACK_O, BACK_I, KIND1 };

// The length edits of the dialog window itself; kinds 2 and 3 keep only the four shifts here.
struct DlgEdit {
    // The edit, its up-down control and the text that shows the allowed range. The three are kept
    // in step by set_ranges and show_edit.
    int edit, spin, rangeText;
    ShiftFieldRef f;
    // Indexes into g_ImgShiftRanges, range1 for kind 1 and range23 for kinds 2 and 3. ISR_NONE
    // marks an edit that those two kinds do not have in the dialog window.
    int range1, range23;
    // Base number of the range warning; check_edit adds the unit constant to it, so the warning
    // follows the unit in use.
    int entry;
    Present present;
};
// The row order is fixed: the E_ constants below index this table, and kIcon in on_edit_update is
// laid out in the same order. A new row needs its place in all three.
const DlgEdit kEdits[] = {
    {1258, 1259, 1257, SHIFT_FIELD(ImgShiftFronSide, nX, nX_Inch), ISR_MFP_FRONT_H, ISR_POD_FRONT_H, 42, ALWAYS},
    {1269, 1256, 1261, SHIFT_FIELD(ImgShiftFronSide, nY, nY_Inch), ISR_MFP_FRONT_V, ISR_POD_FRONT_V, 42, ALWAYS},
    {1366, 1373, 1387, SHIFT_FIELD(ImgShiftFronSide, nInterval, nInterval_Inch), ISR_MFP_FRONT_I, ISR_NONE, 44, KIND1},
    {1368, 1374, 1388, SHIFT_FIELD(ImgShiftFronSide, nOffset, nOffset_Inch), ISR_MFP_FRONT_O, ISR_NONE, 46, FRONT_O},
    {1265, 1266, 1264, SHIFT_FIELD(ImgShiftBackSide, nX, nX_Inch), ISR_MFP_BACK_H, ISR_POD_BACK_H, 42, ALWAYS},
    {1363, 1649, 1268, SHIFT_FIELD(ImgShiftBackSide, nY, nY_Inch), ISR_MFP_BACK_V, ISR_POD_BACK_V, 42, ALWAYS},
    {1369, 1375, 1389, SHIFT_FIELD(ImgShiftBackSide, nInterval, nInterval_Inch), ISR_MFP_BACK_I, ISR_NONE, 44, BACK_I},
    {1371, 1377, 1391, SHIFT_FIELD(ImgShiftBackSide, nOffset, nOffset_Inch), ISR_MFP_BACK_O, ISR_NONE, 46, BACK_O},
};
enum { E_FRONT_X, E_FRONT_Y, E_FRONT_I, E_FRONT_O, E_BACK_X, E_BACK_Y, E_BACK_I, E_BACK_O, E_COUNT };

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help id, closed by 0, 0. Controls that belong together share one help
// id, as 1258, 1259 and 1257 all lead to 2620.
const DWORD kHelp1[] = {
    1412, 2560, 1244, 2570, 1245, 2580, 1262, 2590, 1246, 2600, 1250, 2600, 1247, 2610, 1251, 2610, 1258, 2620,
    1259, 2620, 1257, 2620, 1248, 2630, 1252, 2630, 1249, 2640, 1253, 2640, 1269, 2650, 1256, 2650, 1261, 2650,
    1600, 2660, 1366, 2660, 1373, 2660, 1387, 2660, 1595, 2670, 1368, 2670, 1374, 2670, 1388, 2670, 1263, 2680,
    1265, 2690, 1266, 2690, 1264, 2690, 1363, 2450, 1649, 2450, 1268, 2450, 1603, 2710, 1369, 2710, 1375, 2710,
    1389, 2710, 1605, 2720, 1371, 2720, 1377, 2720, 1391, 2720, 1607, 2700, 1409, 2460, 1240, 2460, 1241, 2460,
    1069, kNoHelp, 1032, 9510, 0, 0,
};
#define POD_HELP_COMMON                                                                                         \
    1412, 2560, 1262, 2590, 1263, 2680, 1607, 2700, 1069, kNoHelp, 3368, 2621, 1258, 2621, 1259, 2621, 1257, 2621, \
        3370, 2651, 1269, 2651, 1256, 2651, 1261, 2651, 3372, 2691, 1265, 2691, 1266, 2691, 1264, 2691, 3374, 2441, \
        1363, 2441, 1649, 2441, 1268, 2441, 1600, 2660, 1366, 2660, 1373, 2660, 1387, 2660, 1603, 2710, 1369, 2710, \
        1375, 2710, 1389, 2710, 3380, 2661, 3384, 2661, 3386, 2661, 3388, 2661, 3378, 2671, 1595, 2670, 1368, 2670, \
        1374, 2670, 1388, 2670, 3381, 2711, 3385, 2711, 3387, 2711, 3389, 2711, 1605, 2720, 1371, 2720, 1391, 2720, \
        1032, 9510
const DWORD kHelp2[] = {POD_HELP_COMMON, 1409, 2460, 1240, 2460, 1241, 2460, 0, 0};
const DWORD kHelp3[] = {POD_HELP_COMMON, 3751, 2670, 3752, 2670, 3753, 2720, 3754, 2720, 0, 0};
constexpr DWORD kHelpButton = 2391;

#define LOCK_HEAD 1412, 1244, 1245
#define LOCK_FRONT 1262, 1246, 1247, 1258, 1259, 1257, 1248, 1249, 1269, 1256, 1261, 1600, 1366, 1373, 1387, 1595, \
                   1368, 1374, 1388
#define LOCK_BACK 1250, 1251, 1265, 1266, 1264, 1252, 1253, 1363, 1649, 1268, 1603, 1369, 1375, 1389, 1605, 1371, \
                  1377, 1391
// Controls that on_init disables when the sheet is not permitted. The walk stops at the first 0,
// so the closing 0 must stay.
const int kLock12[] = {LOCK_HEAD, 1409, 1240, 1241, LOCK_FRONT, LOCK_BACK, 1607, 1032, 0};
// Kind 3 has no unit group, so 1409, 1240 and 1241 are left out and 3751 to 3754 are locked as
// well.
const int kLock3[] = {LOCK_HEAD, LOCK_FRONT, 3751, 3752, LOCK_BACK, 3753, 3754, 1607, 1032, 0};

const DlgCommonDesc kDesc1{DLG_IMAGE_SHIFT_MFP, FALSE, g_DispSetImgShiftMFP, kLock12, kHelp1, 0, IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kDesc2{DLG_IMAGE_SHIFT_POD, FALSE, g_DispSetImgShiftPOD, kLock12, kHelp2, 0, IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kDesc3{DLG_IMAGE_SHIFT_POD2, FALSE, g_DispSetImgShiftPOD2, kLock3, kHelp3, 0, IDC_DEFAULT, nullptr,
                           0};

const ClipTestItem kClip1[] = {
    {1412, 5, nullptr, 0}, {1409, 5, nullptr, 0}, {1262, 5, nullptr, 0}, {1263, 5, nullptr, 0}, {1244, 4, nullptr, 0}, {1245, 4, nullptr, 0}, {1240, 4, nullptr, 0}, {1241, 4, nullptr, 0}, {1246, 4, nullptr, 0}, {1247, 4, nullptr, 0},
    {1248, 4, nullptr, 0}, {1249, 4, nullptr, 0}, {1250, 4, nullptr, 0}, {1251, 4, nullptr, 0}, {1252, 4, nullptr, 0}, {1253, 4, nullptr, 0}, {1600, 2, nullptr, 0}, {1595, 2, nullptr, 0}, {1603, 2, nullptr, 0}, {1605, 2, nullptr, 0},
    {1607, 3, nullptr, 0}, {1, 1, nullptr, 0},    {2, 1, nullptr, 0},    {1032, 1, nullptr, 0}, {9, 1, nullptr, 0},    {0, 0, nullptr, 0},
};
const ClipTestItem kClip23[] = {
    {1409, 5, nullptr, 0}, {1262, 5, nullptr, 0}, {1263, 5, nullptr, 0}, {1240, 4, nullptr, 0}, {1241, 4, nullptr, 0}, {3368, 2, nullptr, 0}, {3370, 2, nullptr, 0}, {3372, 2, nullptr, 0}, {3374, 2, nullptr, 0},
    {1607, 3, nullptr, 0}, {1, 1, nullptr, 0},    {2, 1, nullptr, 0},    {1032, 1, nullptr, 0}, {9, 1, nullptr, 0},    {0, 0, nullptr, 0},
};

// The order matters: index 0 and 1 are the tab numbers used by ImgShiftStartTab and by on_ok. The
// entries are not const, and page_of takes the page windows from their hPage.
TabPageEntry kPodPages[2] = {
    {"ImgShiftPOD_Tab1", DLG_SHIFT_POD_TAB1, ImgShiftPodTab1Proc, nullptr},
    {"ImgShiftPOD_Tab2", DLG_SHIFT_POD_TAB2, ImgShiftPodTab2Proc, nullptr},
};
TabPageEntry kPod2Pages[2] = {
    {"ImgShiftPOD_Tab1", DLG_SHIFT_POD2_TAB1, ImgShiftPod2Tab1Proc, nullptr},
    {"ImgShiftPOD_Tab2", DLG_SHIFT_POD2_TAB2, ImgShiftPod2Tab2Proc, nullptr},
};

HWND g_hTip;   // the open dialog's constraint tool-tip window

// Any kind other than 2 or 3 falls back to the description of kind 1.
const DlgCommonDesc& desc(int kind) { return kind == 3 ? kDesc3 : kind == 2 ? kDesc2 : kDesc1; }
TabPageEntry* pages() { return g_nShiftDlgKind == 3 ? kPod2Pages : kPodPages; }

// Every loop over kEdits asks this first, so an edit that the kind or the model lacks is neither
// read, shown nor checked, and its stored value stays as it is.
bool present(const DlgEdit& e)
{
    const UiDeviceModel& m = UiModelOrEmpty();
    switch (e.present) {
    case ALWAYS: return true;
    case KIND1: return g_nShiftDlgKind == 1;
    case FRONT_O: return g_nShiftDlgKind == 1 && m.bImgShiftMFP_FrontO;
    case BACK_O: return g_nShiftDlgKind == 1 && m.bImgShiftMFP_BackO;
    case BACK_I: return g_nShiftDlgKind == 1 && m.bImgShiftMFP_BackI;
    }
    return false;
}

// The empty range 0 to 0 stands in for ISR_NONE. An edit that passes present() does not get it,
// because the rows without a range23 exist in kind 1 only.
ShiftRange range_of(const DlgEdit& e)
{
    const int id = g_nShiftDlgKind == 1 ? e.range1 : e.range23;
    return id == ISR_NONE ? ShiftRange{0, 0} : g_ImgShiftRanges[id];
}

BOOL checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }
void check(HWND hDlg, int id, BOOL on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Unlike ShiftReadUnit, this follows the mm radio button, which is already switched when a click
// arrives while the block still holds the old unit.
int shown_unit(HWND hDlg, const OEMDEV* d)
{
    return g_nShiftDlgKind == 3 ? SHIFT_UNIT_MM : ShiftShownUnit(hDlg, d);
}

void fmt_shown(LONG v, int unit, LPWSTR psz, int cch) { FormatShiftValue(v, unit, SHIFT_COARSE, FALSE, psz, cch); }

// ---- length edits --------------------------------------------------------------------------

int read_edit(HWND hDlg, PageContext ctx, const DlgEdit& e, BOOL bClamp)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return 0;
    WCHAR t[64] = {};
    GetDlgItemTextW(hDlg, e.edit, t, 64);
    const ShiftRange r = range_of(e);
    // The text is read in the unit of the block, not in that of the radio button. on_unit depends
    // on this when it reads the old texts after the click.
    const ShiftReadRule rule{ShiftReadUnit(d), SHIFT_COARSE, FALSE, r.nMin, r.nMax, bClamp, g_nShiftUnitSwitch,
                             g_nShiftDlgKind != 3};
    LONG mm = 0, inch = 0;
    // A text that cannot be read leaves the block untouched. The 0 matters to check_edit, which
    // warns; read_all and on_edit_update ignore it.
    if (!ReadShiftText(t, rule, &mm, &inch))
        return 0;
    // The mm and the inch value are stored together, so a later change of unit finds both filled.
    SetShiftPair(d, e.f, mm, inch);
    return 1;
}

// Putting text into a single-line edit raises EN_UPDATE before the call returns, so showing a
// value also runs on_edit_update, which reads it back into the block and may mirror it. Code that
// calls this must have the block and the unit in order first.
void show_edit(HWND hDlg, PageContext ctx, const DlgEdit& e)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !GetDlgItem(hDlg, e.edit))
        return;
    const int unit = ShiftReadUnit(d);
    const LONG v = GetShiftValue(d, e.f, unit);
    WCHAR t[32] = {};
    fmt_shown(v, unit, t, 32);
    SetDlgItemTextW(hDlg, e.edit, t);
    // UDM_SETPOS carries a 16-bit position; the SHORT cast keeps the sign of a negative shift. The
    // control clips the position to its range, so set_ranges has to come before this.
    SendDlgItemMessageW(hDlg, e.spin, UDM_SETPOS, 0, MAKELPARAM(WORD(SHORT(v)), 0));
}

void read_all(HWND hDlg, PageContext ctx, BOOL bClamp)
{
    for (const DlgEdit& e : kEdits)
        if (present(e))
            read_edit(hDlg, ctx, e, bClamp);
}

void show_all_edits(HWND hDlg, PageContext ctx)
{
    for (const DlgEdit& e : kEdits)
        if (present(e))
            show_edit(hDlg, ctx, e);
}

// Must run again whenever the unit changes, since text limit, spin range and range text are all
// expressed in the unit of the block.
void set_ranges(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const int unit = ShiftReadUnit(d);
    for (const DlgEdit& e : kEdits) {
        if (!present(e))
            continue;
        const ShiftRange r = range_of(e);
        LONG lo = 0, hi = 0;
        ConvertShiftRange(unit, &lo, &hi, r.nMin, r.nMax);
        WCHAR a[32] = {}, b[32] = {};
        fmt_shown(lo, unit, a, 32);
        fmt_shown(hi, unit, b, 32);
        const int la = lstrlenW(a), lb = lstrlenW(b);
        // The edit accepts as many characters as the longer of the two limits needs. If the limits
        // read -50.0 and 50.0, their lengths are 5 and 4 and the limit becomes 5, which leaves
        // room for the minus sign.
        SendDlgItemMessageW(hDlg, e.edit, EM_LIMITTEXT, WPARAM(la > lb ? la : lb), 0);
        // UDM_SETRANGE expects the maximum in the low word and the minimum in the high word, hence
        // hi before lo.
        SendDlgItemMessageW(hDlg, e.spin, UDM_SETRANGE, 0, MAKELPARAM(WORD(SHORT(hi)), WORD(SHORT(lo))));
        WCHAR t[SHIFT_TEXT_CCH] = {};
        FormatShiftRangeText(unit, lo, hi, t);
        SetDlgItemTextW(hDlg, e.rangeText, t);
    }
}

// Each pair is set from one byte, 0 for the first button and 1 for the second; another value
// clears both. CheckDlgButton sends no BN_CLICKED, so this does not lead back into change_byte.
void show_radios(HWND hDlg, const OEMDEV* d)
{
    check(hDlg, IDC_DRIVER, d->nImgShiftSetting == 0);
    check(hDlg, IDC_PRINTER, d->nImgShiftSetting == 1);
    check(hDlg, IDC_MM, d->byImageShiftUnit == 0);
    check(hDlg, IDC_INCH, d->byImageShiftUnit == 1);
    check(hDlg, IDC_FRONT_L, d->ImgShiftFronSide.byHShift == 0);
    check(hDlg, IDC_FRONT_R, d->ImgShiftFronSide.byHShift == 1);
    check(hDlg, IDC_FRONT_T, d->ImgShiftFronSide.byVShift == 0);
    check(hDlg, IDC_FRONT_B, d->ImgShiftFronSide.byVShift == 1);
    check(hDlg, IDC_BACK_L, d->ImgShiftBackSide.byHShift == 0);
    check(hDlg, IDC_BACK_R, d->ImgShiftBackSide.byHShift == 1);
    check(hDlg, IDC_BACK_T, d->ImgShiftBackSide.byVShift == 0);
    check(hDlg, IDC_BACK_B, d->ImgShiftBackSide.byVShift == 1);
    check(hDlg, IDC_BACK_AUTO, d->bImgShiftBackAuto == 1);
}

// ---- enable states, mirroring and changes --------------------------------------------------

BOOL enable_feature(HWND hDlg, int id, BOOL bOn)
{
    if (!GetDlgItem(hDlg, id))
        return FALSE;
    // With a feature table the resulting state may differ from bOn. That is why update_ctrls
    // passes the result, not its own wish, to the label, spin and range text beside the edit.
    if (g_pFeatureTable)
        return EnableFeatureCtrl(hDlg, DLG_IMAGE_SHIFT_MFP, 0, id, g_pFeatureTable, bOn);
    EnableWndIfVisible(GetDlgItem(hDlg, id), bOn);
    return bOn;
}

void enable_ids(HWND hDlg, std::initializer_list<int> ids, BOOL bOn)
{
    for (int id : ids)
        EnableWndIfVisible(GetDlgItem(hDlg, id), bOn);
}

void update_ctrls(HWND hDlg, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    const UiDeviceModel& m = UiModelOrEmpty();
    const BOOL printer = d->nImgShiftSetting == 1;
    // A value of 1 in nDuplex is treated as printing without a back side, which disables the back
    // group and the check box that mirrors to it.
    const BOOL simplex = d->nDuplex == 1;
    const BOOL front = !printer;
    enable_ids(hDlg, {1409, 1240, 1241, 1262, 1246, 1247, 1258, 1259, 1257, 1248, 1249, 1269, 1256, 1261}, front);
    if (g_nShiftDlgKind == 1) {
        const BOOL i = enable_feature(hDlg, 1366, front);
        enable_ids(hDlg, {1600, 1373, 1387}, i);
        if (m.bImgShiftMFP_FrontO) {
            const BOOL o = enable_feature(hDlg, 1368, front);
            enable_ids(hDlg, {1595, 1374, 1388}, o);
        }
    }
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_BACK_AUTO), !printer && !simplex);
    // The back controls need three things: driver setting, automatic mirroring off and a back
    // side. With nImgShiftSetting 0, nDuplex 2 and bImgShiftBackAuto 1, the front controls and the
    // check box are on but the back stays off; clearing the check box turns it on.
    const BOOL back = !printer && d->bImgShiftBackAuto == 0 && !simplex;
    enable_ids(hDlg, {1263, 1250, 1251, 1265, 1266, 1264, 1252, 1253, 1363, 1649, 1268}, back);
    if (g_nShiftDlgKind != 1)
        enable_ids(hDlg, {IDC_LABEL_BACK_H, IDC_LABEL_BACK_V}, back);
    if (g_nShiftDlgKind == 1 && m.bImgShiftMFP_BackI) {
        const BOOL i = enable_feature(hDlg, 1369, back);
        enable_ids(hDlg, {1603, 1375, 1389}, i);
    }
    if (g_nShiftDlgKind == 1 && m.bImgShiftMFP_BackO) {
        const BOOL o = enable_feature(hDlg, 1371, back);
        enable_ids(hDlg, {1605, 1377, 1391}, o);
    }
}

void redraw_icon(HWND hDlg, int id)
{
    if (HWND h = GetDlgItem(hDlg, id))
        InvalidateRect(h, nullptr, TRUE);
}

// Copies a front value to the back when the back differs in the unit the dialog shows.
void mirror_field(HWND hDlg, PageContext ctx, OEMDEV* d, int from, int to)
{
    const int unit = shown_unit(hDlg, d);
    // Leaving on equal values spares the edit a new text, and with it the EN_UPDATE that show_edit
    // would raise.
    if (GetShiftValue(d, kEdits[to].f, unit) == GetShiftValue(d, kEdits[from].f, unit))
        return;
    CopyShiftPair(d, kEdits[to].f, kEdits[from].f);
    show_edit(hDlg, ctx, kEdits[to]);
}

// An id names the front control that changed, so only its counterpart is copied; 0 means all that
// the kind mirrors. The front value must already be in the block, because the copy is made from
// there and not from the edit.
void mirror_back_side(HWND hDlg, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    // The check box itself is asked, not bImgShiftBackAuto in the block, so its state on screen
    // decides.
    if (!d || !checked(hDlg, IDC_BACK_AUTO))
        return;
    const UiDeviceModel& m = UiModelOrEmpty();
    const int k = g_nShiftDlgKind;
    if (id == 0 || id == 1258)
        mirror_field(hDlg, ctx, d, E_FRONT_X, E_BACK_X);
    if (id == 0 || id == 1269)
        mirror_field(hDlg, ctx, d, E_FRONT_Y, E_BACK_Y);
    // In kinds 2 and 3 the intervals and offsets sit on the pages, which show them at their next SHOW.
    if (m.bImgShiftMFP_BackI && (id == 0 || (k == 1 && id == 1366))) {
        // Only kind 1 has these edits in the dialog window. The other kinds copy the stored pair
        // and touch no control here.
        if (k == 1)
            mirror_field(hDlg, ctx, d, E_FRONT_I, E_BACK_I);
        else if (GetShiftValue(d, kEdits[E_BACK_I].f, shown_unit(hDlg, d)) !=
                 GetShiftValue(d, kEdits[E_FRONT_I].f, shown_unit(hDlg, d)))
            CopyShiftPair(d, kEdits[E_BACK_I].f, kEdits[E_FRONT_I].f);
    }
    if (m.bImgShiftMFP_FrontO && m.bImgShiftMFP_BackO && (id == 0 || (k == 1 && id == 1368))) {
        if (k == 1)
            mirror_field(hDlg, ctx, d, E_FRONT_O, E_BACK_O);
        else if (GetShiftValue(d, kEdits[E_BACK_O].f, shown_unit(hDlg, d)) !=
                 GetShiftValue(d, kEdits[E_FRONT_O].f, shown_unit(hDlg, d)))
            CopyShiftPair(d, kEdits[E_BACK_O].f, kEdits[E_FRONT_O].f);
    }
    BOOL changed = FALSE;
    // With id 0 the directions are mirrored in kinds 1 and 2 but not in 3; with a radio id only in
    // kind 1. A front byHShift of 0 gives a back value of 1, and 1 gives 0.
    if (id == 0 ? k != 3 : (k == 1 && (id == IDC_FRONT_L || id == IDC_FRONT_R))) {
        const BYTE h = d->ImgShiftFronSide.byHShift ? 0 : 1;   // left and right exchanged
        changed |= d->ImgShiftBackSide.byHShift != h;
        d->ImgShiftBackSide.byHShift = h;
    }
    // The vertical direction is taken over unchanged: front 1 gives back 1.
    if (id == 0 ? k != 3 : (k == 1 && (id == IDC_FRONT_T || id == IDC_FRONT_B))) {
        changed |= d->ImgShiftBackSide.byVShift != d->ImgShiftFronSide.byVShift;
        d->ImgShiftBackSide.byVShift = d->ImgShiftFronSide.byVShift;
    }
    if (changed && k == 1) {
        check(hDlg, IDC_BACK_L, d->ImgShiftBackSide.byHShift == 0);
        check(hDlg, IDC_BACK_R, d->ImgShiftBackSide.byHShift == 1);
        check(hDlg, IDC_BACK_T, d->ImgShiftBackSide.byVShift == 0);
        check(hDlg, IDC_BACK_B, d->ImgShiftBackSide.byVShift == 1);
    }
    // The two icons are drawn from the sign of the back values, so they have to be repainted after
    // those may have changed.
    if (k != 1) {
        redraw_icon(hDlg, IDC_ICON_BACK_H);
        redraw_icon(hDlg, IDC_ICON_BACK_V);
    }
    UpdateHintArea(hDlg, ctx, DLG_IMAGE_SHIFT_MFP, TRUE);
}

// A byte of the block changed from a radio or the check box, checked by the engine; a refusal puts
// the old byte back and shows it again.
BOOL change_byte(HWND hDlg, PageContext ctx, BYTE* pField, BYTE value, int id)
{
    const BYTE old = *pField;
    *pField = value;
    // The new value is stored before this call because the engine receives only the control id,
    // not the value. Callers here go on after a refusal too, and then refresh from the restored
    // block.
    const LONG r = DoConstraintsEx(FALSE, hDlg, g_hTip, WORD(id), -1, nullptr, 0);
    const BOOL stands = !IsCheckRefused(r);
    if (!stands) {
        *pField = old;
        if (const OEMDEV* d = GetSheetDocDMode(ctx))
            show_radios(hDlg, d);
    }
    UpdateHintArea(hDlg, ctx, DLG_IMAGE_SHIFT_MFP, TRUE);
    return stands;
}

// Null in kind 1, which has no pages, so callers test the handle before sending to it.
HWND page_of(int i) { return g_nShiftDlgKind == 1 ? nullptr : pages()[i].hPage; }

// Returns -1 both without a tab control and when no tab is selected; on_unit and on_ok take that
// as a reason to do nothing.
int tab_selection(HWND hDlg)
{
    HWND hTab = GetDlgItem(hDlg, IDC_TAB);
    return hTab ? int(SendMessageW(hTab, TCM_GETCURSEL, 0, 0)) : -1;
}

// With both set, the hidden page is told as well, as needed after a change that touches both
// pages. Otherwise only the selected page is refreshed.
void show_pages(HWND hDlg, bool both)
{
    if (g_nShiftDlgKind == 1)
        return;
    if (both) {
        for (int i = 0; i < 2; ++i)
            if (HWND h = page_of(i))
                SendMessageW(h, UM_TABPAGE_SHOW, 0, 0);
        return;
    }
    if (HWND h = GetTabPageWindow(GetDlgItem(hDlg, IDC_TAB), tab_selection(hDlg)))
        SendMessageW(h, UM_TABPAGE_SHOW, 0, 0);
}

// ---- commands ------------------------------------------------------------------------------

void on_unit(HWND hDlg, PageContext ctx, int id)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return;
    if (g_nShiftDlgKind == 2 && tab_selection(hDlg) < 0)
        return;
    // Set before the pages are notified and before the edits are read, so that these steps already
    // know a change of unit is under way.
    g_nShiftUnitSwitch = id == IDC_MM ? SHIFT_SWITCH_TO_MM : SHIFT_SWITCH_TO_INCH;
    show_pages(hDlg, true);
    // The unit byte still holds the old unit here, so the old texts are read in the unit they were
    // written in. Storing the byte first would take a text in millimetres for inches.
    read_all(hDlg, ctx, TRUE);
    change_byte(hDlg, ctx, &d->byImageShiftUnit, checked(hDlg, IDC_MM) ? 0 : 1, id);
    // The new ranges go in before the values, or the spins would clip the new positions to the old
    // limits.
    set_ranges(hDlg, ctx);
    show_all_edits(hDlg, ctx);
    // The texts just written are read back with clamping and shown again, so the block and the
    // edits end on the same values inside the range of the new unit.
    read_all(hDlg, ctx, TRUE);
    show_all_edits(hDlg, ctx);
    update_ctrls(hDlg, ctx);
    g_nShiftUnitSwitch = SHIFT_SWITCH_NONE;
}

// Runs for typing, for spin steps and for texts set by show_edit, since all of them arrive as
// EN_UPDATE.
void on_edit_update(HWND hDlg, PageContext ctx, int idx)
{
    const DlgEdit& e = kEdits[idx];
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d || !present(e))
        return;
    int unit = shown_unit(hDlg, d);
    // The filter gets the unit through a void pointer because a lambda with a capture could not be
    // passed as a plain function pointer. The pointer refers to a local variable and is good only
    // during this call.
    ShiftEditFilter(
        hDlg, ctx, e.edit, e.spin, TRUE,
        [](LPCWSTR t, void* pv) { return ShiftSpinPosition(t, *static_cast<int*>(pv), SHIFT_COARSE, FALSE); }, &unit,
        FALSE);
    // No clamping while the user types, or a half-typed number could be replaced by a limit. The
    // full check waits for check_edit.
    read_edit(hDlg, ctx, e, FALSE);
    // This comes after read_edit because mirroring copies from the block. The back edits start no
    // mirroring, so a mirrored value shown there does not set off another round.
    switch (e.edit) {
    case 1258:
    case 1269:
        mirror_back_side(hDlg, ctx, e.edit);
        break;
    case 1366:
    case 1368:
        if (g_nShiftDlgKind == 1)
            mirror_back_side(hDlg, ctx, e.edit);
        break;
    case 1265:
        update_ctrls(hDlg, ctx);
        break;
    default:
        break;
    }
    static const int kIcon[E_COUNT] = {IDC_ICON_FRONT_H, IDC_ICON_FRONT_V, 0, 0, IDC_ICON_BACK_H, IDC_ICON_BACK_V, 0, 0};
    if (g_nShiftDlgKind != 1 && kIcon[idx])
        redraw_icon(hDlg, kIcon[idx]);
}

BOOL check_edit(HWND hDlg, PageContext ctx, const DlgEdit& e)
{
    // Both tests must pass: the text has to be read under the rule and also be accepted as number
    // text. On failure the user gets the range in the current unit and the focus returns to the
    // edit.
    if (read_edit(hDlg, ctx, e, FALSE) && CheckShiftNumberText(hDlg, e.edit))
        return TRUE;
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const int unit = ShiftReadUnit(d);
    const ShiftRange r = range_of(e);
    LONG lo = 0, hi = 0;
    ConvertShiftRange(unit, &lo, &hi, r.nMin, r.nMax);
    ShowShiftRangeWarning(hDlg, d, lo, hi, e.entry + unit);
    FocusDlgItem(hDlg, e.edit);
    return FALSE;
}

void on_ok(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (g_nShiftDlgKind != 1 && tab_selection(hDlg) < 0)
        return;
    // The first edit that fails stops the run, so at most one warning appears for each press of
    // OK.
    for (int i : {E_FRONT_X, E_FRONT_Y, E_FRONT_I, E_FRONT_O, E_BACK_X, E_BACK_Y, E_BACK_I, E_BACK_O})
        if (present(kEdits[i]) && !check_edit(hDlg, ctx, kEdits[i]))
            return;
    // A nonzero answer to UM_TABPAGE_LEAVE means the page refuses, and the dialog stays open. The
    // second page is asked before the first.
    if (g_nShiftDlgKind != 1 && w) {
        // A page that was shown in this run is checked even when it is not the shown page.
        if (w->ImgShiftTab2Shown && page_of(1) && SendMessageW(page_of(1), UM_TABPAGE_LEAVE, 0, 0))
            return;
        if (w->ImgShiftTab1Shown && page_of(0) && SendMessageW(page_of(0), UM_TABPAGE_LEAVE, 0, 0))
            return;
    }
    // Nothing is copied here: the values went into the block as they were entered or checked.
    EndDialog(hDlg, IDOK);
}

void on_default(HWND hDlg, PageContext ctx)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OEMDEV* def = d ? GetSheetDefaultDMode(ctx) : nullptr;
    if (!def)
        return;
    const UiDeviceModel& m = UiModelOrEmpty();
    const int k = g_nShiftDlgKind;
    d->byImageShiftUnit = def->byImageShiftUnit;
    d->nImgShiftSetting = def->nImgShiftSetting;
    d->bImgShiftBackAuto = def->bImgShiftBackAuto;
    for (int i = 0; i < E_COUNT; ++i) {
        const bool side_field = i == E_FRONT_X || i == E_FRONT_Y || i == E_BACK_X || i == E_BACK_Y || i == E_FRONT_I;
        // Fields without an edit in kind 1 keep their value: without bImgShiftMFP_BackO the back
        // offset is not reset. The front interval needs no model flag, as in present(). Kinds 2
        // and 3 reset all eight.
        const bool kept = k == 1 ? side_field || (i == E_FRONT_O && m.bImgShiftMFP_FrontO) ||
                                       (i == E_BACK_I && m.bImgShiftMFP_BackI) || (i == E_BACK_O && m.bImgShiftMFP_BackO)
                                 : true;
        if (!kept)
            continue;
        // The inch value is worked out from the default millimetres, not taken from the inch field
        // of the default block.
        const LONG v = GetShiftMm(def, kEdits[i].f);
        SetShiftPair(d, kEdits[i].f, v, ShiftDefaultMil(v));
    }
    if (k == 1) {
        d->ImgShiftFronSide.byHShift = def->ImgShiftFronSide.byHShift;
        d->ImgShiftFronSide.byVShift = def->ImgShiftFronSide.byVShift;
        d->ImgShiftBackSide.byHShift = def->ImgShiftBackSide.byHShift;
        d->ImgShiftBackSide.byVShift = def->ImgShiftBackSide.byVShift;
    } else {
        // The second interval exists for kinds 2 and 3 only and follows the same rule: millimetres
        // from the default, inches derived from them.
        const SHORT f = def->ImgShiftFronSide.nInterval2, b = def->ImgShiftBackSide.nInterval2;
        d->ImgShiftFronSide.nInterval2 = f;
        d->ImgShiftFronSide.nInterval2_Inch = ShiftDefaultPreciseInch(f);
        d->ImgShiftBackSide.nInterval2 = b;
        d->ImgShiftBackSide.nInterval2_Inch = ShiftDefaultPreciseInch(b);
        d->ImgShiftFronSide.bImgShiftPOD_Precision = def->ImgShiftFronSide.bImgShiftPOD_Precision;
        if (k == 3)
            d->ImgShiftFronSide.bImgShiftPOD_Pageset = def->ImgShiftFronSide.bImgShiftPOD_Pageset;
    }
    // The mirroring looks at the check box and the unit radio as they stand, before they are shown again.
    mirror_back_side(hDlg, ctx, 0);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_IMAGE_SHIFT_MFP, TRUE);
    // Same order as in on_init: ranges before values, so no spin clips a value to an old range,
    // and the enable states last.
    set_ranges(hDlg, ctx);
    show_radios(hDlg, d);
    show_all_edits(hDlg, ctx);
    show_pages(hDlg, true);
    update_ctrls(hDlg, ctx);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (!d)
        return FALSE;
    // Edits are handled before the BN_CLICKED test because their notifications carry other codes.
    // All of these codes count as handled, but only EN_UPDATE causes work.
    for (int i = 0; i < E_COUNT; ++i)
        if (kEdits[i].edit == id) {
            if (code == EN_UPDATE)
                on_edit_update(hDlg, ctx, i);
            return TRUE;
        }
    if (code != BN_CLICKED)
        return FALSE;
    const bool kind1 = g_nShiftDlgKind == 1;
    switch (id) {
    case IDOK:
        on_ok(hDlg, ctx);
        return TRUE;
    case IDCANCEL:
        CancelDlgCommon(hDlg, ctx);
        return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Image Shift Settings Dialog", kind1 ? kClip1 : kClip23,
                           kHelpButton);
        return TRUE;
    case IDC_DEFAULT:
        on_default(hDlg, ctx);
        return TRUE;
    case IDC_MM:
    case IDC_INCH:
        if (g_nShiftDlgKind != 3)
            on_unit(hDlg, ctx, id);
        return TRUE;
    case IDC_DRIVER:
    case IDC_PRINTER:
        if (!kind1)
            return FALSE;
        // The button has already switched when the click arrives, so its state gives the new byte:
        // IDC_DRIVER checked stores 0, otherwise 1.
        change_byte(hDlg, ctx, &d->nImgShiftSetting, checked(hDlg, IDC_DRIVER) ? 0 : 1, id);
        update_ctrls(hDlg, ctx);
        return TRUE;
    case IDC_FRONT_L:
    case IDC_FRONT_R:
    case IDC_FRONT_T:
    case IDC_FRONT_B: {
        if (!kind1)
            return FALSE;
        const bool h = id == IDC_FRONT_L || id == IDC_FRONT_R;
        BYTE* f = h ? &d->ImgShiftFronSide.byHShift : &d->ImgShiftFronSide.byVShift;
        change_byte(hDlg, ctx, f, checked(hDlg, h ? IDC_FRONT_L : IDC_FRONT_T) ? 0 : 1, id);
        update_ctrls(hDlg, ctx);
        // Mirroring follows the engine's verdict, so after a refusal the restored direction is the
        // one mirrored, not the rejected one.
        mirror_back_side(hDlg, ctx, id);
        return TRUE;
    }
    case IDC_BACK_L:
    case IDC_BACK_R:
    case IDC_BACK_T:
    case IDC_BACK_B: {
        if (!kind1)
            return FALSE;
        const bool h = id == IDC_BACK_L || id == IDC_BACK_R;
        BYTE* f = h ? &d->ImgShiftBackSide.byHShift : &d->ImgShiftBackSide.byVShift;
        change_byte(hDlg, ctx, f, checked(hDlg, h ? IDC_BACK_L : IDC_BACK_T) ? 0 : 1, id);
        update_ctrls(hDlg, ctx);
        return TRUE;
    }
    case IDC_BACK_AUTO:
        change_byte(hDlg, ctx, &d->bImgShiftBackAuto, checked(hDlg, IDC_BACK_AUTO) ? 1 : 0, id);
        update_ctrls(hDlg, ctx);
        // If the engine refused, change_byte has already set the check box back, and mirroring
        // looks at that restored state. The page is refreshed afterwards because kinds 2 and 3
        // copy intervals and offsets without showing them.
        mirror_back_side(hDlg, ctx, 0);
        show_pages(hDlg, false);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- drawing and notifications -------------------------------------------------------------

void draw_dir_icon(HWND hDlg, const DRAWITEMSTRUCT* di)
{
    const OEMDEV* d = GetSheetDocDMode(GetPageContext(hDlg));
    if (!d)
        return;
    const int unit = ShiftReadUnit(d);
    const int id = int(di->CtlID);
    const DlgEdit& e = kEdits[id == IDC_ICON_FRONT_H ? E_FRONT_X : id == IDC_ICON_FRONT_V ? E_FRONT_Y
                              : id == IDC_ICON_BACK_H ? E_BACK_X : E_BACK_Y];
    const LONG v = GetShiftValue(d, e.f, unit);
    const bool horizontal = id == IDC_ICON_FRONT_H || id == IDC_ICON_BACK_H;
    const int mask = horizontal ? 11310 : 11306;
    // The sign of the shift picks the picture, with a separate one for zero; the mask depends on
    // the axis alone.
    const int image = horizontal ? (v > 0 ? 11309 : v == 0 ? 11307 : 11308) : (v > 0 ? 11311 : v == 0 ? 11312 : 11305);
    HBITMAP hMask = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(mask));
    HBITMAP hImage = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(image));
    if (hMask && hImage) {
        BITMAP bm = {};
        GetObjectW(hImage, sizeof bm, &bm);
        // Centres the bitmap in the item: in an item 40 wide, a bitmap 32 wide starts 4 pixels
        // from the left.
        const int x = di->rcItem.left + (di->rcItem.right - di->rcItem.left - bm.bmWidth) / 2;
        const int y = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - bm.bmHeight) / 2;
        if (HDC mem = CreateCompatibleDC(di->hDC)) {
            // SRCAND with the mask clears the shape's pixels on the target, then SRCINVERT puts
            // the image in, leaving the background around it visible.
            HGDIOBJ old = SelectObject(mem, hMask);
            BitBlt(di->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
            SelectObject(mem, hImage);
            BitBlt(di->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
            // The original bitmap goes back before the DC is deleted. A bitmap still selected into
            // a DC cannot be deleted, so the DeleteObject calls below rely on this.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    if (hMask)
        DeleteObject(hMask);
    if (hImage)
        DeleteObject(hImage);
}

BOOL on_notify(HWND hDlg, LPARAM lParam)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    const PageContext ctx = GetPageContext(hDlg);
    if (hdr->code == UDN_DELTAPOS) {
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        WCHAR t[32] = {};
        const LONG v = ShiftSpinTarget(hdr->hwndFrom, nm, FALSE);
        // Kind 3 always steps in millimetres and formats without asking a unit button, which it
        // does not have.
        if (g_nShiftDlgKind == 3)
            FormatFixed1(v, t, 32);
        else
            fmt_shown(v, checked(hDlg, IDC_MM) ? SHIFT_UNIT_MM : SHIFT_UNIT_INCH, t, 32);
        SetSpinBuddyText(hdr->hwndFrom, ctx, t);
        // A dialog procedure returns its answer through DWLP_MSGRESULT; 0 lets the up-down control
        // go on with the change.
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (g_nShiftDlgKind != 1 && int(hdr->idFrom) == IDC_TAB) {
        if (hdr->code == TCN_SELCHANGING) {
            const LRESULT r = OnTabSelChanging(hDlg, hdr);
            // A nonzero result tells the tab control to stay on the current tab.
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, r);
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            OnTabSelChange(hDlg, hdr);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL on_init(HWND hDlg, LPARAM lParam, int kind)
{
    // Has to come first: present(), pages() and the unit helpers used below all depend on the
    // kind.
    g_nShiftDlgKind = kind;
    g_nShiftUnitSwitch = SHIFT_SWITCH_NONE;
    // The parameter is the PageContext passed by OpenImageShiftDlg. It is stored before the first
    // GetPageContext call on this window.
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    // Cleared for each run, because on_ok asks only those pages to check themselves that were
    // shown this time.
    if (kind != 1 && w)
        w->ImgShiftTab1Shown = w->ImgShiftTab2Shown = 0;
    const DlgCommonDesc& dd = desc(kind);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, dd.pDispTable);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    const UiDeviceModel& m = UiModelOrEmpty();
    for (int id : {1259, 1256, 1266, 1649, 1373})
        SendDlgItemMessageW(hDlg, id, UDM_SETBASE, 10, 0);
    if (m.bImgShiftMFP_FrontO)
        SendDlgItemMessageW(hDlg, 1374, UDM_SETBASE, 10, 0);
    if (m.bImgShiftMFP_BackI)
        SendDlgItemMessageW(hDlg, 1375, UDM_SETBASE, 10, 0);
    if (m.bImgShiftMFP_BackO)
        SendDlgItemMessageW(hDlg, 1377, UDM_SETBASE, 10, 0);
    set_ranges(hDlg, ctx);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (d) {
        show_radios(hDlg, d);
        show_all_edits(hDlg, ctx);
    }
    if (kind != 1) {
        CreateTabPages(hDlg, ctx, IDC_TAB, IDC_PLACEHOLDER, pages(), 2, dd.pDispTable,
                       w ? (w->ImgShiftStartTab == 1 ? 1 : 0) : 0);
    }
    update_ctrls(hDlg, ctx);
    // Taken after the first engine check and after the values were shown, so the backup holds the
    // block as the user first sees it, including what those steps changed.
    if (OEMDEV* pBackup = GetSheetDocDModeBackup(ctx); d && pBackup)
        *pBackup = *d;
    // Hides and also disables. EnableWndIfVisible, used by update_ctrls, is meant for visible
    // controls, so a later refresh does not wake these up.
    auto hide = [hDlg](std::initializer_list<int> ids) {
        for (int id : ids) {
            ShowDlgItem(hDlg, id, FALSE);
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
        }
    };
    if (!m.bImageShift_SwitchSetup)
        hide({1412, 1244, 1245});
    if (!m.bImgShiftMFP_FrontO)
        hide({1595, 1368, 1374, 1388, 3163, 3751, 3752});
    if (!m.bImgShiftMFP_BackO)
        hide({1605, 1371, 1377, 1391, 3164});
    if (!m.bImgShiftMFP_BackI)
        hide({1603, 1369, 1375, 1389, 3162});
    // Comes after update_ctrls, which would otherwise enable some of the locked controls again.
    if (!IsSheetPermitted(ctx))
        for (const int* p = dd.pLockIds; *p; ++p)
            if (HWND h = GetDlgItem(hDlg, *p))
                EnableWindow(h, FALSE);
    if (kind == 2 && d)
        FocusDlgItem(hDlg, d->byImageShiftUnit == 1 ? IDC_INCH : IDC_MM);
    // FALSE keeps Windows from moving the focus to the first control, so the focus set above for
    // kind 2 stays.
    return FALSE;
}

INT_PTR shift_dlg_proc(int kind, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // Takes the kind from the parameter, not from the global, because messages can reach the
    // window before WM_INITDIALOG has set it.
    if (RunDlgChainHead(desc(kind), hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam, kind);
    case WM_DRAWITEM: {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!di)
            return FALSE;
        const int id = int(di->CtlID);
        if (kind != 1 && (id == IDC_ICON_FRONT_H || id == IDC_ICON_FRONT_V || id == IDC_ICON_BACK_H ||
                          id == IDC_ICON_BACK_V))
            draw_dir_icon(hDlg, di);
        else
            ReqDrawStopInfoIcon(hDlg, id, di, g_StopIconTable);
        return TRUE;
    }
    case WM_NOTIFY:
        return on_notify(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    default:
        return FALSE;
    }
}

}  // namespace

int ShiftReadUnit(const OEMDEV* pDoc)
{
    // Kind 3 has no unit choice: it reads, shows, checks and steps in millimetres, also when the
    // block holds inch from imported settings, so a step never lands a value 25 times too large.
    if (g_nShiftDlgKind == 3 || !pDoc)
        return SHIFT_UNIT_MM;
    // Only 1 means inch; every other value is read as millimetres.
    return pDoc->byImageShiftUnit == 1 ? SHIFT_UNIT_INCH : SHIFT_UNIT_MM;
}

int ShiftShownUnit(HWND hOwner, const OEMDEV* pDoc)
{
    if (g_nShiftDlgKind == 3)
        return SHIFT_UNIT_MM;
    // hOwner need not contain the unit radio buttons; without them the unit of the block is used.
    if (HWND h = GetDlgItem(hOwner, IDC_MM))
        return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? SHIFT_UNIT_MM : SHIFT_UNIT_INCH;
    return ShiftReadUnit(pDoc);
}

// An unknown kind gives 0, and OpenImageShiftDlg then returns without opening anything.
int ImageShiftTemplateFor(int nKind)
{
    return nKind == 1 ? DLG_IMAGE_SHIFT_MFP : nKind == 2 ? DLG_IMAGE_SHIFT_POD : nKind == 3 ? DLG_IMAGE_SHIFT_POD2 : 0;
}

void SetImageShiftStartTab(PageContext ctx, int nKind)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    // Picks the second tab when nDuplex is 3 or 4 or bMusenToji is 1: nDuplex 3 stores 1, while
    // nDuplex 2 with bMusenToji 0 stores 0. The whole condition belongs to the conditional
    // operator.
    if (nKind != 1 && d)
        if (SheetWorkArea* w = GetSheetWorkArea(ctx))
            w->ImgShiftStartTab = d->nDuplex == 3 || d->nDuplex == 4 || d->bMusenToji == 1 ? 1 : 0;
}

INT_PTR OpenImageShiftDlg(HWND hOwner, PageContext ctx, int nKind)
{
    const int id = ImageShiftTemplateFor(nKind);
    if (!id)
        return 0;
    // Must precede the dialog, since on_init reads the start tab while it creates the pages.
    SetImageShiftStartTab(ctx, nKind);
    const DLGPROC proc = nKind == 1 ? ImageShiftDlgProc : nKind == 2 ? ImageShiftPodDlgProc : ImageShiftPod2DlgProc;
    // The preview stays frozen for as long as the modal call runs. There must be no return between
    // the two calls, or the preview would remain frozen.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, hOwner, id, proc, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    return r;
}

// A DLGPROC has no parameter for the kind, so each kind has its own procedure that supplies the
// number.
INT_PTR ImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return shift_dlg_proc(1, hDlg, uMsg, wParam, lParam);
}

INT_PTR ImageShiftPodDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return shift_dlg_proc(2, hDlg, uMsg, wParam, lParam);
}

INT_PTR ImageShiftPod2DlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return shift_dlg_proc(3, hDlg, uMsg, wParam, lParam);
}
