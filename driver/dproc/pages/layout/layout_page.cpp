// The Layout page's procedure, its initialisation, its owner drawing, the item tips and the text-fit
// diagnostic behind its Help.
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/pages/layout/layout_page.h"

#include <cstring>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/windows/owner_draw.h"

namespace {

// Runs the Layout property page from a descriptor of callbacks that the exported procedure passes
// to the shared page frame together with each message. Initialisation stores the page context in
// the window, replaces the texts, then hides what the model or settings rule out and disables what
// the sheet may not change. Drawing goes the other way: it gets the context from the window, the
// document settings from the context, and turns the value of a combo row plus those settings into
// a picture number or an image and mask pair. The diagnostic walks the same controls and checks
// their texts.
const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// Pairs of control id and item height, ended by {0, 0}. The four ids are the combos that
// DrawLayoutOwnerItem paints row by row, so a new owner-drawn combo needs an entry here as well as
// a case there.
const DocPageItemHeight kItemHeights[] = {{1025, 32}, {1031, 32}, {1046, 32}, {1286, 32}, {0, 0}};

#define NO_HELP DWORD(-1)
// Pairs of control id and help topic, ended by 0, 0. A combo can share the topic of the box above
// it: 1031 maps to 1296, so both show one text. An odd number of entries would shift all pairs
// after it.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1131, 1132, 1132, 1132, 1133, 1133, 1134, 1134, 1779, 1779, 1025, 1025,
    1112, 1296, 1296, 1296, 1031, 1296, 1124, 1124, 1125, 1124, 1289, 1289, 1290, 1290, 2279, 1290,
    2211, 1294, 1294, 1294, 1147, 1294, 1035, 1294, 1065, 1286, 1113, 1286, 1286, 1286, 1230, 1230,
    1128, 1128, 1049, 1046, 1046, 1046, 2223, 1046, 1288, 1288, 2224, 1288, 1052, 1052, 1291, 1291,
    2212, 1291, 1212, 1212, 1204, 1204, 2306, 2306, 2307, 2307, 1201, 1201, 3010, 3010, 1130, 1130,
    1032, 1032, 3150, 3150, 0, 0,
};

// Hidden when the model or settings rule them out, tested in this order.
const int kOptionalIds[] = {1290, 2279, 2210, 1296, 1031, 1294, 1147, 1035, 2211, 1230,
                            2209, 3737, 3736, 1128, 1288, 1052, 2224, 1291, 1212, 2212, 0};
const int kOptionalTailIds[] = {2306, 2307, 3732, 1289, 0};

const int kInfoIcons[] = {1112, 1113, 1125, 2209, 2210, 2211, 2212, 2223, 2224, 2279, 3145, 3454, 3732, 3736, 0};

// The scan ends at the first 0 of the list, so an id of 0 is not taken for an icon.
bool is_info_icon(int id)
{
    for (const int* p = kInfoIcons; *p; ++p)
        if (*p == id) return true;
    return false;
}

}  // namespace

// Used twice, by InitLayoutPage and through the page descriptor. The extern declaration in the
// header gives this const array external linkage; without it the name would be local to this
// source.
const int kLayoutLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1779, 1025, 1065, 1286, 1230, 3737,
                                       1049, 1046, 1288, 1289, 1290, 1291, 1204, 1294, 1035, 1147, 2306, 1032, 0};

void InitLayoutPage(HWND hPage, PageContext ctx)
{
    // Goes first, because the calls below change child windows and can send messages back to the
    // page before this function returns.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty2);
    StoreMyTabGroupRects(hPage, ctx, LAYOUT_TEMPLATE_TALL);
    // The stop icon tools and the tip window are made while My Tab is not active. The tip window
    // has to exist before it is registered under the page id, the id by which the drawing of
    // control 1123 asks for it.
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        g_hLayoutTipWnd = CreateToolTipWnd(hPage);
        SetDocPageTipWnd(LAYOUT_PAGE_ID, g_hLayoutTipWnd);
        StoreStopIconRect(hPage, g_StopIconTable);
    }
    UpdateHintArea(hPage, ctx, LAYOUT_PAGE_ID, 1);
    // This hides and does not show: a control that is available keeps the visibility it already
    // had. The null test covers a window that lacks the control.
    for (const int* id = kOptionalIds; *id; ++id)
        if (!IsMyTabItemAvailable(ctx, *id))
            if (HWND c = item(hPage, *id)) ShowWindow(c, SW_HIDE);
    // The answer for 1204 decides for 3145 too, which gets no test of its own.
    if (!IsMyTabItemAvailable(ctx, 1204))
        for (int id : {1204, 3145})
            if (HWND c = item(hPage, id)) ShowWindow(c, SW_HIDE);
    for (const int* id = kOptionalTailIds; *id; ++id)
        if (!IsMyTabItemAvailable(ctx, *id))
            if (HWND c = item(hPage, *id)) ShowWindow(c, SW_HIDE);
    const UiDeviceModel* m = model();
    // Without a device model 3150 is hidden as well, and the test order keeps the null pointer
    // from being read.
    if (!m || !m->bDefMediaType_DocPaper2)
        if (HWND c = item(hPage, 3150)) ShowWindow(c, SW_HIDE);
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLayoutLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
    ResetItemTipList(ctx);
}

void InstallLayoutItemTips(HWND hPage, PageContext ctx)
{
    // The 4 agrees with the number of ids added below. When the initialisation fails no combo is
    // added.
    if (!InitItemTipCtrls(ctx, hPage, 4)) return;
    for (int id : {1025, 1031, 1046, 1286}) AddItemTipCtrl(ctx, hPage, id);
}

BOOL ClipTestLayoutPage(HWND hPage, HANDLE hPrinter)
{
    // The mode is both the gate and an argument of each check; 0 means no test is wanted and the
    // result is FALSE.
    const DWORD mode = IsClipTestMode(hPage, hPrinter);
    if (!mode) return FALSE;
    // The horizontal dialog base unit, from which the extra value of each combo is made. At 8 the
    // EasySet combo gets 42 and the others 40; at 7, where the odd unit is first rounded down to
    // 6, they get 40 and 39.
    const int u = LOWORD(GetDialogBaseUnits());
    ClipTest_Banner(u"Layout Tab", TRUE);
    // A row with a non-zero kind has its control text checked and leaves label and extra unused.
    // Kind 0 sends the row to the combo check, so none of the CLIP_ kinds may be 0.
    struct Row {
        int id;
        int kind;          // 0: a combo's items
        LPCWSTR label;
        int extra;
    };
    const Row rows[] = {
        {1131, CLIP_STATIC, nullptr, 0},     {1132, 0, u"EasySet Combo", (u & ~1) + 34},
        {1133, CLIP_BUTTON, nullptr, 0},     {1134, CLIP_BUTTON, nullptr, 0},
        {1779, CLIP_CHECK, nullptr, 0},      {1025, 0, u"Nup Combo", u + 32},
        {1124, CLIP_BUTTON, nullptr, 0},     {1296, CLIP_CHECK, nullptr, 0},
        {1031, 0, u"Combination Combo", u + 32}, {1289, CLIP_CHECK, nullptr, 0},
        {1290, CLIP_CHECK, nullptr, 0},      {1294, CLIP_CHECK, nullptr, 0},
        {1035, CLIP_STATIC, nullptr, 0},     {1065, CLIP_STATIC, nullptr, 0},
        {1286, 0, u"DoubleSides Combo", u + 32}, {1128, CLIP_BUTTON, nullptr, 0},
        {1049, CLIP_STATIC, nullptr, 0},     {1046, 0, u"BindingEdge Combo", u + 32},
        {1288, CLIP_CHECK, nullptr, 0},      {1052, CLIP_BUTTON, nullptr, 0},
        {1291, CLIP_CHECK, nullptr, 0},      {1212, CLIP_BUTTON, nullptr, 0},
        {1204, CLIP_BUTTON, nullptr, 0},     {1032, CLIP_BUTTON, nullptr, 0},
        {1130, CLIP_BUTTON, nullptr, 0},     {1201, CLIP_BUTTON, nullptr, 0},
    };
    for (const Row& r : rows) {
        if (r.kind)
            ClipTest_CheckCtrlText(hPage, r.id, r.kind, mode);
        else
            ClipTest_CheckComboItems(hPage, r.id, r.label, r.extra, mode);
    }
    ClipTest_Banner(u"Layout Tab", FALSE);
    return TRUE;
}

namespace {

// An owner-drawn combo with nothing to show reports item id -1, hence the signed test. Otherwise
// the item data is read as a pointer to an OptionItem, which must still exist whenever the combo
// repaints.
const WCHAR* item_name(const DRAWITEMSTRUCT* p)
{
    if (!p->itemData || LONG(p->itemID) < 0) return u"";
    return reinterpret_cast<const OptionItem*>(p->itemData)->name;
}

// Same guard as item_name. The drawing passes -1 as the fallback, a value for which the N-up and
// duplex choosers give picture 0 and combination_pair gives its last pair.
LONG item_value(const DRAWITEMSTRUCT* p, LONG none)
{
    if (!p->itemData || LONG(p->itemID) < 0) return none;
    return reinterpret_cast<const OptionItem*>(p->itemData)->value;
}

bool layout_mode_turned(const OEMDEV& d) { return d.nLayoutMode >= 7 && d.nLayoutMode <= 9; }

// Pictures come in twos, the one for orientation 1 first, and l adds 1 for the other orientations.
// Value 3 with l 1 gives 2 * 3 + 1 = 7; value 8 with l 1 gives 16 + 2 + 1 = 19. Values outside
// both ranges, 6 among them, get picture 0.
int nup_picture(const OEMDEV& d, LONG v, int l)
{
    if (v >= 0 && v <= 5) return int(2 * v) + l;
    if (v >= 7 && v <= 9) {
        int row = 16 + 2 * int(v - 7) + l;
        // Where posters are available and N-up is on, values 7 to 9 use a second set six pictures
        // further on, so 19 becomes 25.
        if (!IsPosterUnavailable() && d.bNup) row += 6;
        return row;
    }
    return 0;
}

int duplex_picture(LONG v)
{
    switch (v) {
    case 2: return 1;
    case 3: return IsBookletUnavailable() ? 2 : 3;
    case 4: {
        // The mark of the table's Booklet_Noreduction row chooses the picture. Rows whose cb is 0
        // are passed over before their key is compared, and without a matching row the result is
        // 2.
        for (const DoubleSidesItem& r : g_DoubleSidesTable)
            if (r.cb && std::strcmp(r.key, "Booklet_Noreduction") == 0) return r.mark ? 3 : 2;
        return 2;
    }
    default: return 0;
    }
}

// The mask and image of a combination choice for the sheet class k.
void combination_pair(LONG v, BYTE k, bool turned, UINT* mask, UINT* image)
{
    // {class-1 pair, class-2 pair}; a turned layout mode swaps the pairs of the values that have two.
    struct Pair {
        LONG value;
        UINT a, b;   // first mask of the pair drawn for class 1 and for class 2
    };
    // The image id is not stored, as it normally follows its mask. Value 4 is the exception, with
    // image 977 before mask 978. A value without a row, such as 6, leaves the loop and gets 178
    // and 180.
    static const Pair kPairs[] = {{0, 965, 963}, {1, 973, 967}, {2, 969, 969}, {3, 971, 971}, {4, 978, 978},
                                  {5, 975, 975}, {7, 1145, 1143}, {8, 1159, 1161}, {9, 1163, 1165}, {10, 1181, 1183}};
    for (const Pair& p : kPairs) {
        if (p.value != v) continue;
        // The comparison works as an exclusive or: class 1 unturned and class 2 turned both take
        // the first pair. For value 0 on class 1 that is mask 965 and image 966; turned it is 963
        // and 964.
        const bool first = (k == 1) != turned;
        *mask = first ? p.a : p.b;
        *image = v == 4 ? 977 : *mask + 1;
        return;
    }
    *mask = 178;
    *image = 180;
}

int binding_picture(const OEMDEV& d, PageContext ctx, LONG e)
{
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    const BYTE sheet = pages::GetSheetOrientation(cat, d.nOrientation, d);
    // The automatic choice has no picture of its own. It is first replaced by the edge worked out
    // from the resolved paper, sheet class and settings, and that edge then goes through the
    // switch.
    if (e == pages::kBindingAuto) {
        const SHORT paper = dmode::ResolvePaperSelection(cat, d.nPaperSize, d.nOutPaperSize, d.InTrayPPFValue.nPPFIndex,
                                                         d.InTrayPPFValue.nPPFPaper);
        e = pages::GetAutoBindingEdge(cat, paper, sheet, d);
    }
    (void)ctx;
    const bool land = sheet != 1;
    switch (e) {
    case 0: return 0;
    case 1: return 1;
    case 6: return 2;
    case 7: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 6;
    case 5: return 7;
    // Values 15 to 17 depend on the sheet class and share the pictures of fixed edges: on class 1
    // they look like 0, 1 and 6, otherwise like 4, 5 and 2.
    case 15: return land ? 6 : 0;
    case 16: return land ? 7 : 1;
    case 17: return land ? 4 : 2;
    default: return 0;
    }
}

}  // namespace

INT_PTR DrawLayoutOwnerItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    const int id = int(p->CtlID);
    // Tested ahead of the switch because these icons share one drawing call and need no document
    // settings.
    if (is_info_icon(id)) {
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    }
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, GetDocPageTipWnd(LAYOUT_PAGE_ID)); return 1;
    case 1235:
        DrawPreviewPanel(LAYOUT_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    case 1025: case 1031: case 1286: case 1046: break;
    default: return 0;
    }
    // Placed after the icons and panels, which can be drawn without document settings. A combo row
    // cannot, so it stays undrawn but is still reported as handled.
    if (!d) return 1;
    // The background is painted for a real row when it is drawn whole or its selection changes. A
    // call for a focus change alone skips this fill.
    if (LONG(p->itemID) >= 0 && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        FillOwnerItemBack(p);
    const int l = d->nOrientation != 1 ? 1 : 0;
    const LONG v = item_value(p, -1);
    switch (id) {
    case 1025:
        DrawOwnerItemBitmap32Text(p, 6051, 6050, nup_picture(*d, v, l), item_name(p));
        break;
    case 1031: {
        UINT mask = 0, image = 0;
        combination_pair(v, GetCombinationSheetOrientation(m, d->nOrientation, *d), layout_mode_turned(*d), &mask, &image);
        DrawOwnerItemBitmap32Text(p, image, mask, 0, item_name(p));
        break;
    }
    case 1286: {
        BYTE k = pages::GetSheetOrientation(dmode::ProcessPaperCatalog(), d->nOrientation, *d);
        const int n = LayoutNupCode(*d);
        // A booklet turns the sheet class except at N-up codes 1, 3 and 6 upwards. With code 0 a
        // class 1 sheet is treated as class 2 and drawn from 450 and 449 instead of 452 and 451.
        if (IsLayoutBooklet(m, *d) && !(n == 1 || n == 3 || n >= 6)) k = k == 1 ? 2 : 1;
        DrawOwnerItemBitmap32Text(p, k == 2 ? 450 : 452, k == 2 ? 449 : 451, duplex_picture(v), item_name(p));
        break;
    }
    case 1046: {
        const bool simplex = d->nDuplex == 1;
        const UINT image = simplex ? 6070 : 6072, mask = simplex ? 6069 : 6071;
        const int pic = binding_picture(*d, ctx, v);
        // Needs the same guard as item_name, since the row's mark is read directly. A marked row
        // gets the overlay 780 with mask 779 over its picture.
        const auto* row = p->itemData && LONG(p->itemID) >= 0 ? reinterpret_cast<const OptionItem*>(p->itemData) : nullptr;
        if (row && row->mark)
            DrawOwnerItemBitmapOverlayText(p, image, mask, pic, item_name(p), 780, 779);
        else
            DrawOwnerItemBitmap32Text(p, image, mask, pic, item_name(p));
        break;
    }
    default: break;
    }
    const bool edit = LONG(p->itemID) < 0 || (p->itemState & ODS_COMBOBOXEDIT);
    // Focus is drawn for the edit part, for a focus action, and for a selected row while the combo
    // itself holds the keyboard focus.
    if (edit || (p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_SELECTED) && GetFocus() == item(hPage, id)))
        DrawOwnerItemFocus(p);
    return 1;
}

namespace {

BOOL layout_help(HWND hPage, PageContext ctx)
{
    return ClipTestLayoutPage(hPage, GetSheetPrinter(ctx));
}

}  // namespace

// The entries are matched by position, so their order must follow DocPageDesc. The help entry is
// layout_help, whose TRUE says that the diagnostic ran.
const DocPageDesc kLayoutPageDesc = {
    LAYOUT_PAGE_ID, LAYOUT_TEMPLATE_TALL, LAYOUT_HELP_CONTEXT, FALSE, kItemHeights, kHelpIds,
    InitLayoutPage, OnLayoutCommand, OnLayoutSetActive, ValidateLayoutPage, nullptr,
    DrawLayoutOwnerItem, InstallLayoutItemTips, layout_help, 2, kLayoutLockedIds,
};

PLAT_EXPORT INT_PTR Prc_DocPaper2Proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(kLayoutPageDesc, hPage, uMsg, wParam, lParam);
}
