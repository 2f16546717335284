// The monochrome Quality page: its procedure, initialisation, lists, handlers, Default button,
// activation and leave check, and its owner drawing.
#include "dproc/pages/quality/quality_mono_page.h"

#include <cstddef>
#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/options/option_names.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/windows/owner_draw.h"

namespace {

const UiDeviceModel* model() { return pUiDeviceModel; }
HWND item(HWND h, int id) { return GetDlgItem(h, id); }
BOOL checked(HWND h, int id) { return IsDlgButtonChecked(h, id) == BST_CHECKED; }
HWND tip() { return GetDocPageTipWnd(QUALITY_PAGE_ID); }

// The hint table of the tall Quality template; some settings report there.
constexpr LONG kTallHintId = 105;

const DocPageItemHeight kItemHeights[] = {{1013, 16}, {1300, 16}, {1307, 16}, {1833, 16},
                                          {2345, 16}, {2353, 16}, {2356, 16}, {0, 0}};

#define NO_HELP DWORD(-1)
// Pairs of control id and help topic, closed by a pair of zeros. Several controls may share a
// topic: 1131 and 1132 both lead to 1132.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1236, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1131, 1132, 1132, 1132, 1292, 1292, 1060, 1292, 1061, 1292, 1832, 1833, 1833, 1833,
    2280, 1833, 1834, 1835, 1835, 1835, 1295, 1295, 3495, 1295, 1117, 1019, 1019, 1019, 1028, 1019,
    1119, 1007, 1007, 1007, 3341, 3341, 3342, 3341, 1165, 1013, 1297, 1013, 1013, 1013, 1167, 1009,
    1009, 1009, 2257, 2256, 2256, 2256, 2259, 2258, 2258, 2258, 1168, 1310, 1310, 1310, 1299, 1300,
    1300, 1300, 2544, 1300, 1304, 1307, 1307, 1307, 2213, 1298, 1298, 1298, 2343, 2344, 2344, 2344,
    2345, 2344, 2354, 2355, 2355, 2355, 2356, 2355, 2349, 2350, 2350, 2350, 2351, 2352, 2352, 2352,
    2353, 2352, 3285, 2352, 3284, 2352, 1133, 1133, 1134, 1134, 1301, 1301, 1129, 1129, 1201, 1201,
    1130, 1130, 1032, 1032, 3150, 3150, 0, 0,
};

// Disabled at the end of UpdateQualityMonoControls when the sheet may not change settings; the 0
// ends the loop.
const int kLockedIds[] = {1236, 1123, 1130, 1131, 1132, 1133, 1134, 1832, 1833, 1310, 1298, 2344, 2345, 1009,
                          2350, 1165, 1013, 1304, 1307, 1299, 1300, 2352, 2353, 2355, 2356, 1032, 3285, 3284, 0};
// 3342 stands beside Out Line... as the others beside their controls, and is drawn as they are.
const int kInfoIcons[] = {1167, 1168, 1297, 2213, 2280, 2343, 2349, 2351, 2354, 2544, 3342, 3495, 0};

// A check box of the page and the byte it edits.
struct CheckRow {
    int id;
    // Offset into OEMDEV. Exactly one byte is read and written there, so a row may only name a
    // one-byte field.
    size_t off;
    LONG hintId;
    bool repaint;
};
#define AT(f) offsetof(OEMDEV, f)
// A row here is enough for a click to be handled, but fill_and_select, ValidateQualityMonoPage and
// ResetQualityMonoToDefault name their ids themselves and need the new control added too.
const CheckRow kChecks[] = {
    {2344, AT(bSmoothing), QUALITY_PAGE_ID, true},    {2350, AT(bDraftPrint), QUALITY_PAGE_ID, true},
    {1009, AT(bTonerSave), QUALITY_PAGE_ID, true},    {2352, AT(bThinning), QUALITY_PAGE_ID, true},
    {2355, AT(bPrintBlack), QUALITY_PAGE_ID, true},   {1310, AT(bColorSeparation), kTallHintId, true},
    {1298, AT(bGlossyMode), kTallHintId, true},
};

// A list of the page, the byte it edits and where its rows come from.
enum ListSource { kSelectColor, kSmoothing, kThinning, kThinningArea, kPattern, kCompression, kPrintBlack };
struct ComboRow {
    int id;
    size_t off;
    // Tells list_of which table to return; the print-black list is filled by fill_print_black
    // rather than by fill.
    ListSource src;
    LONG hintId;
    bool repaint;
};
// The resolution list 1013 is left out because its choice sets several fields, not one byte;
// select_combo and ReadResolutionCombo treat it separately.
const ComboRow kCombos[] = {
    {1833, AT(nColorMode), kSelectColor, kTallHintId, true},
    {2345, AT(nSmoothing), kSmoothing, QUALITY_PAGE_ID, false},
    {1307, AT(nColorPattern), kPattern, QUALITY_PAGE_ID, false},
    {1300, AT(nCompressMode), kCompression, QUALITY_PAGE_ID, false},
    {2353, AT(nThinning), kThinning, QUALITY_PAGE_ID, false},
    {3284, AT(nThinningArea), kThinningArea, QUALITY_PAGE_ID, false},
    {2356, AT(nPrintBlack), kPrintBlack, QUALITY_PAGE_ID, false},
};

BYTE* field(PageContext ctx, size_t off)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    // Null without a document block; the callers test for it before touching the byte.
    return d ? reinterpret_cast<BYTE*>(d) + off : nullptr;
}

const CheckRow* find_check(int id)
{
    for (const CheckRow& r : kChecks)
        if (r.id == id) return &r;
    return nullptr;
}

const ComboRow* find_combo(int id)
{
    for (const ComboRow& r : kCombos)
        if (r.id == id) return &r;
    return nullptr;
}

const OptionItem* list_of(ListSource s)
{
    // The model may be missing, and then the model's own lists come back null, which each_row
    // takes as an empty list.
    const UiDeviceModel* m = model();
    switch (s) {
    case kSelectColor: return m ? m->pSelectColor : nullptr;
    case kSmoothing: return m ? m->pSmoothing_op : nullptr;
    case kThinning: return m ? m->pThinning_op : nullptr;
    case kThinningArea: return m ? m->pThinningArea : nullptr;
    case kPattern: return FindStaticOptionTable("Pattern");
    case kCompression: return FindStaticOptionTable("ImageCompression");
    case kPrintBlack: return FindStaticOptionTable("PrintWithBlack_op");
    }
    return nullptr;
}

// Rows cb apart, ended by a row without a key. Every row starts as an OptionItem does.
template <typename F>
void each_row(const void* first, F f)
{
    // Steps by each row's own size, so the same loop walks plain OptionItem rows and longer ones
    // such as ResolutionEntry. A null start gives no rows.
    for (const BYTE* p = static_cast<const BYTE*>(first); p;) {
        const auto* row = reinterpret_cast<const OptionItem*>(p);
        // The size test also keeps the loop from standing still on a row of size 0.
        if (!row->cb || !row->key[0]) break;
        f(row);
        p += row->cb;
    }
}

void fill(HWND hPage, int id, const void* rows)
{
    HWND c = item(hPage, id);
    if (!c) return;
    // Clearing also drops the selection, so a fill must be followed by a select.
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    each_row(rows, [&](const OptionItem* row) {
        const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->name));
        // The item data points at the table row itself, not at a copy, so the table must outlive
        // the list's contents. Selecting, reading and drawing all go through this pointer.
        if (i >= 0) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(row));
    });
}

void select_value(HWND hPage, int id, LONG value)
{
    HWND c = item(hPage, id);
    if (!c) return;
    // Stays -1 when no row has the value, and CB_SETCURSEL with -1 then clears the selection
    // instead of showing a wrong row.
    LRESULT at = -1;
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n && at < 0; ++i) {
        const LRESULT data = SendMessageW(c, CB_GETITEMDATA, WPARAM(i), 0);
        // Rows are matched by their stored value, not by position: with values 0, 2 and 5, a block
        // value of 5 selects row 2. Missing item data and CB_ERR are passed over.
        if (data && data != CB_ERR && reinterpret_cast<const OptionItem*>(data)->value == value) at = i;
    }
    SendMessageW(c, CB_SETCURSEL, WPARAM(at), 0);
}

void select_combo(HWND hPage, PageContext ctx, int id)
{
    // Resolution has no row in kCombos, so its index is taken from the block directly.
    if (id == 1013) {
        if (const OEMDEV* d = GetSheetDocDMode(ctx)) select_value(hPage, 1013, d->byResolution);
        return;
    }
    const ComboRow* r = find_combo(id);
    if (const BYTE* f = r ? field(ctx, r->off) : nullptr) select_value(hPage, id, *f);
}

void select_check(HWND hPage, PageContext ctx, int id)
{
    const CheckRow* r = find_check(id);
    const BYTE* f = r ? field(ctx, r->off) : nullptr;
    // Any nonzero byte shows as checked, while read_check writes back only 0 or 1.
    if (f && item(hPage, id)) CheckDlgButton(hPage, id, *f ? BST_CHECKED : BST_UNCHECKED);
}

const OptionItem* chosen(HWND hPage, int id) { return static_cast<const OptionItem*>(GetChosenItemData(hPage, id)); }

// A combo into its byte: FALSE without a selection, TRUE when the page lacks it.
BOOL read_combo(HWND hPage, PageContext ctx, int id)
{
    if (!item(hPage, id)) return TRUE;
    const ComboRow* r = find_combo(id);
    BYTE* f = r ? field(ctx, r->off) : nullptr;
    const OptionItem* o = chosen(hPage, id);
    // Without a selection the byte keeps its old value; the page's own callers ignore the result
    // and rely on that.
    if (!f || !o) return FALSE;
    *f = BYTE(o->value);
    return TRUE;
}

void read_check(HWND hPage, PageContext ctx, int id)
{
    const CheckRow* r = find_check(id);
    BYTE* f = r ? field(ctx, r->off) : nullptr;
    if (f && item(hPage, id)) *f = checked(hPage, id) ? 1 : 0;
}

void show(HWND hPage, int id, bool on)
{
    if (HWND c = item(hPage, id)) ShowWindow(c, on ? SW_SHOW : SW_HIDE);
}

void hide_unavailable(HWND hPage, PageContext ctx, std::initializer_list<int> ids)
{
    // Only ever hides. A control that is available keeps whatever visibility it had.
    for (int id : ids)
        if (!IsMyTabItemAvailable(ctx, id)) show(hPage, id, false);
}

void changed(HWND hPage, PageContext ctx)
{
    // Used where a change does not pass through BeginPageChange and EndPageChange: after the
    // dialogs, the default paper type and the Default button.
    NotifyPageChanged(hPage, ctx);
    ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
}

void enable(HWND hPage, int id, bool on)
{
    if (HWND c = item(hPage, id)) {
        if (on)
            EnableWndIfVisible(c, TRUE);
        else
            EnableWindow(c, FALSE);
    }
}

// Whether the page offers 3341 decides between two layouts: with it, the smoothing and thinning
// controls are hidden, not read on leaving, and smoothing is not reset.
bool outline_shown(PageContext ctx) { return IsMyTabItemAvailable(ctx, 3341) != FALSE; }

// The print-black choices in the static table's order, carrying the names the model's section gave
// the section-built list.
void fill_print_black(HWND hPage)
{
    HWND c = item(hPage, 2356);
    if (!c) return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    // The static table sets the order and the section list supplies name and row. A choice whose
    // key the section list lacks is left out, and the first match wins.
    each_row(list_of(kPrintBlack), [&](const OptionItem* key) {
        for (const PlainOptionItem& r : g_SectionLists.PrintWithBlackOp) {
            if (!r.head.key[0] || std::strcmp(r.head.key, key->key) != 0) continue;
            const LRESULT i = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.head.name));
            // The item data is the section list's row, so read_combo later takes the value from
            // there and not from the static table.
            if (i >= 0) SendMessageW(c, CB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&r.head));
            break;
        }
    });
}

// Fills and selects what the model shows; the lists are rebuilt at every activation.
void fill_and_select(HWND hPage, PageContext ctx, bool refill)
{
    // Without a model nothing is filled or selected.
    const UiDeviceModel* m = model();
    if (!m) return;
    if (m->bSmoothing) {
        select_check(hPage, ctx, 2344);
        if (m->bSmoothing_op) {
            // With refill false the rows stay and only the selection is brought into line with the
            // block, as after a change or the Default button.
            if (refill) fill(hPage, 2345, list_of(kSmoothing));
            select_combo(hPage, ctx, 2345);
        }
    }
    if (m->bDnst_DraftPrint) select_check(hPage, ctx, 2350);
    if (m->bDnst_TonerSave) select_check(hPage, ctx, 1009);
    if (m->bThinning) {
        select_check(hPage, ctx, 2352);
        if (m->bThinning_op) {
            if (refill) fill(hPage, 2353, list_of(kThinning));
            select_combo(hPage, ctx, 2353);
        }
        if (m->bThinningArea) {
            if (refill) fill(hPage, 3284, list_of(kThinningArea));
            select_combo(hPage, ctx, 3284);
        }
    }
    if (m->bPattern) {
        if (refill) fill(hPage, 1307, list_of(kPattern));
        select_combo(hPage, ctx, 1307);
    }
    if (m->bImageCompression) {
        if (refill) fill(hPage, 1300, list_of(kCompression));
        select_combo(hPage, ctx, 1300);
    }
    if (refill) {
        // Resolution rows are longer than an OptionItem, but begin like one, so the common fill
        // can be used.
        fill(hPage, 1013, m->pResolution);
        fill_print_black(hPage);
        fill(hPage, 1833, list_of(kSelectColor));
    }
    // These selections run whatever the model flags say; for a control the page lacks they do
    // nothing. They come after the fills, which clear the selection.
    select_combo(hPage, ctx, 1833);
    select_check(hPage, ctx, 1310);
    select_check(hPage, ctx, 1298);
    select_combo(hPage, ctx, 1013);
    select_check(hPage, ctx, 2355);
    select_combo(hPage, ctx, 2356);
}

// ---- handlers ----------------------------------------------------------------------------------

void reselect_all(HWND hPage, PageContext ctx) { fill_and_select(hPage, ctx, false); }

void on_check(HWND hPage, PageContext ctx, const CheckRow& r)
{
    PageChange pc;
    // Names the byte about to change, and so must come before read_check overwrites it; a refused
    // change needs the old value to go back to.
    BeginPageChange(&pc, hPage, ctx, QUALITY_PAGE_ID, WORD(r.id), {{r.off, 1}});
    pc.nHintId = r.hintId;
    pc.pfnReselect = reselect_all;
    pc.pfnRefresh = UpdateQualityMonoControls;
    // Between begin and end, the byte takes the new state of the box; EndPageChange then settles
    // the change.
    read_check(hPage, ctx, r.id);
    EndPageChange(&pc);
}

void on_combo(HWND hPage, PageContext ctx, const ComboRow& r)
{
    PageChange pc;
    // Same order as for a check box: the byte is named first, then overwritten, then the change is
    // closed.
    BeginPageChange(&pc, hPage, ctx, QUALITY_PAGE_ID, WORD(r.id), {{r.off, 1}});
    pc.nHintId = r.hintId;
    pc.pfnReselect = reselect_all;
    pc.pfnRefresh = UpdateQualityMonoControls;
    read_combo(hPage, ctx, r.id);
    EndPageChange(&pc);
}

void on_resolution(HWND hPage, PageContext ctx)
{
    // A refused choice puts the row index and the values taken from its row back together, so the
    // block never holds a resolution the page does not show.
    PageChange pc;
    // The ranges cover what ReadResolutionCombo writes. The 4 bytes starting at nResoH also take
    // in nResoV, so the two fields must stay next to each other.
    BeginPageChange(&pc, hPage, ctx, QUALITY_PAGE_ID, 1013,
                    {{AT(byResolution), 1}, {AT(nResoH), 4}, {AT(nBitsPixel), 2}});
    pc.pfnReselect = reselect_all;
    pc.pfnRefresh = UpdateQualityMonoControls;
    ReadResolutionCombo(hPage, ctx);
    EndPageChange(&pc);
}

void on_dialog(HWND hPage, PageContext ctx, int button)
{
    const UiDeviceModel* m = model();
    int tmpl = 0;
    switch (button) {
    case 1301: tmpl = 121; break;
    case 3341: tmpl = 227; break;
    // Type 3 opens template 228 and type 4 opens 235; any other type, or no model, opens 197.
    case 1295: tmpl = m && m->nDlg_ColorAdjustType == 3 ? 228 : m && m->nDlg_ColorAdjustType == 4 ? 235 : 197; break;
    default: return;
    }
    // Unknown buttons have already returned, so each freeze is matched by the release after the
    // dialog closes. A new early return between the two would leave the preview frozen.
    SetSheetPreviewFrozen(ctx, TRUE);
    const INT_PTR r = OpenTemplateDialog(hPage, tmpl, reinterpret_cast<LPARAM>(ctx));
    SetSheetPreviewFrozen(ctx, FALSE);
    // Only OK counts as a change; any other result skips both the notification and the refresh of
    // the controls.
    if (r == IDOK) {
        changed(hPage, ctx);
        UpdateQualityMonoControls(hPage, ctx);
    }
    // The preview is redrawn after this dialog even when it was cancelled.
    if (button == 1295) InvalidatePreview(hPage);
}

void on_default_paper(HWND hPage, PageContext ctx)
{
    // A false result ends here, without marking the page as changed.
    if (!RunDefaultPaperTypeDlg(hPage, ctx)) return;
    changed(hPage, ctx);
    UpdateQualityMonoControls(hPage, ctx);
}

bool is_info_icon(int id)
{
    for (const int* p = kInfoIcons; *p; ++p)
        if (*p == id) return true;
    return false;
}

}  // namespace

BOOL ReadResolutionCombo(HWND hPage, PageContext ctx)
{
    // A page without the list counts as success and leaves the block alone.
    if (!item(hPage, 1013)) return TRUE;
    OEMDEV* d = GetSheetDocDMode(ctx);
    const OptionItem* o = chosen(hPage, 1013);
    if (!d || !o) return FALSE;
    // The index is stored first; the matching row then supplies the horizontal and vertical
    // resolution and the bit depth. If no row matches, those three keep their old values.
    d->byResolution = BYTE(o->value);
    const UiDeviceModel* m = model();
    if (m && m->pResolution)
        each_row(m->pResolution, [&](const OptionItem* row) {
            // The size test guards the cast below: a row shorter than ResolutionEntry has no
            // resolution fields to read. The return leaves only this row, and the walk goes on.
            if (row->value != o->value || row->cb < sizeof(ResolutionEntry)) return;
            const auto* e = reinterpret_cast<const ResolutionEntry*>(row);
            d->nResoH = e->nResoH;
            d->nResoV = e->nResoV;
            // Depth 1 stays 1 and any other depth becomes 24, so a row with depth 2 or 8 gives 24
            // bits per pixel.
            d->nBitsPixel = e->nBitDepth == 1 ? 1 : 24;
        });
    return TRUE;
}

void InitQualityMonoPage(HWND hPage, PageContext ctx)
{
    // The context is kept in the dialog's user data, so later messages can find it from the window
    // alone.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty6);
    StoreMyTabGroupRects(hPage, ctx, QUALITY_TEMPLATE_TALL);
    // The tooltip window and the stop icons are made only while My Tab is not active.
    if (!IsMyTabActive(ctx)) {
        CreateStopIconToolWnds(hPage);
        SetDocPageTipWnd(QUALITY_PAGE_ID, CreateToolTipWnd(hPage));
        StoreStopIconRect(hPage, g_StopIconTable);
    }
    UpdateHintArea(hPage, ctx, QUALITY_PAGE_ID, 1);
    hide_unavailable(hPage, ctx, {1295, 3495, 1009, 1167, 2350, 2349, 2344, 2343, 2345});
    // The icon 1297 and the control 1165 go together with the resolution list, whatever their own
    // availability.
    if (!IsMyTabItemAvailable(ctx, 1013))
        for (int id : {1297, 1165, 1013}) show(hPage, id, false);
    hide_unavailable(hPage, ctx, {2352, 2351, 2353, 1304, 1307, 1299, 1300, 2544, 2355, 2356, 1301});
    // Unlike hide_unavailable, this sets the visibility both ways, so an available control is
    // shown even if the template has it hidden.
    for (int id : {1832, 1833, 2280}) show(hPage, id, IsMyTabItemAvailable(ctx, id) != FALSE);
    // The two layouts exclude each other: either the smoothing and thinning controls go, or the
    // 3341 button and its icon do.
    if (outline_shown(ctx)) {
        for (int id : {2344, 2343, 2345, 2352, 2351, 2353, 3284, 3285}) show(hPage, id, false);
    } else {
        show(hPage, 3341, false);
        show(hPage, 3342, false);
    }
    hide_unavailable(hPage, ctx, {1168, 1310, 2213, 1298});
    const UiDeviceModel* m = model();
    if (!m || !m->bDefMediaType_Quality) show(hPage, 3150, false);
    // Runs after the layout choice and only hides, so 3284 and 3285 stay visible only without the
    // outline layout and with a model that has a thinning area.
    if (!m || !m->bThinningArea) {
        show(hPage, 3284, false);
        show(hPage, 3285, false);
    }
}

void OnQualityMonoSetActive(HWND hPage, PageContext ctx)
{
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // A nonzero last argument makes WM_NEXTDLGCTL take the first as the window to focus, here
        // the tab control. It is posted, so it runs after the current activation message is
        // finished.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, QUALITY_PAGE_ID, 1, 1, 3);
    } else {
        // The rules run before the resets so that these see settled settings, and again afterwards
        // because a reset may have changed what the rules depend on.
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, QUALITY_PAGE_ID, 1);
        // Each step returns nonzero when it changed the block; only then is the sheet told and the
        // Easy Set selection cleared. Both steps run, whatever the first returns.
        for (LONG (*step)(PageContext) : {ResetUnsupportedNup, ResetUnsupportedDuplex})
            if (step(ctx)) {
                if (HWND sheet = GetParent(hPage)) SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
                ClearEasySetSelection(hPage, GetSheetDocDMode(ctx));
            }
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, QUALITY_PAGE_ID, 1);
    }
    // The lists are filled only now, after rules and resets, so the selections show the final
    // block values.
    fill_and_select(hPage, ctx, true);
    UpdateQualityMonoControls(hPage, ctx);
}

BOOL ValidateQualityMonoPage(HWND hPage, PageContext ctx)
{
    const UiDeviceModel* m = model();
    if (!m) return FALSE;
    // In the outline layout the smoothing and thinning controls are hidden, so they are not read
    // and the block keeps its values for them.
    const bool outline = outline_shown(ctx);
    if (!outline && m->bSmoothing) read_check(hPage, ctx, 2344);
    if (!outline && m->bSmoothing_op) read_combo(hPage, ctx, 2345);
    if (m->bDnst_DraftPrint) read_check(hPage, ctx, 2350);
    if (m->bDnst_TonerSave) read_check(hPage, ctx, 1009);
    if (!outline && m->bThinning) read_check(hPage, ctx, 2352);
    if (!outline && m->bThinning_op) read_combo(hPage, ctx, 2353);
    if (!outline && m->bThinningArea) read_combo(hPage, ctx, 3284);
    if (m->bPattern) read_combo(hPage, ctx, 1307);
    if (m->bImageCompression) read_combo(hPage, ctx, 1300);
    // From here on the model flags are not asked. A control that is missing, or a list without a
    // selection, leaves the block as it was.
    ReadResolutionCombo(hPage, ctx);
    read_check(hPage, ctx, 2355);
    read_combo(hPage, ctx, 2356);
    read_combo(hPage, ctx, 1833);
    read_check(hPage, ctx, 1310);
    read_check(hPage, ctx, 1298);
    // FALSE here as well as without a model: this check saves the controls into the block but
    // never holds the user on the page.
    return FALSE;
}

void UpdateQualityMonoControls(HWND hPage, PageContext ctx)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    if (!d || !m) return;
    const auto level = [&](int id, BYTE on) {
        enable(hPage, id, on != 0);
        // A list with a single row offers no choice, so it is disabled again even when its check
        // box is on. With two rows it stays enabled.
        if (on && SendDlgItemMessageW(hPage, id, CB_GETCOUNT, 0, 0) == 1) enable(hPage, id, false);
    };
    if (m->bSmoothing && m->bSmoothing_op) level(2345, d->bSmoothing);
    if (m->bThinning && m->bThinning_op) level(2353, d->bThinning);
    // The thinning area follows the thinning check box directly, without the single-row test.
    if (m->bThinningArea) {
        enable(hPage, 3284, d->bThinning);
        enable(hPage, 3285, d->bThinning);
    }
    enable(hPage, 2356, d->bPrintBlack);
    // Compression is shut off only when the model supports it and nColorMode is 1; any other color
    // mode leaves both the label and the list enabled.
    const bool compression = !(m->bImageCompression && d->nColorMode == 1);
    enable(hPage, 1299, compression);
    enable(hPage, 1300, compression);
    paperdlg::UpdateTrayPaperTypeState(hPage, ctx);
    EnablePrinterInfoButton(hPage, ctx);
    // Has to come after all the enabling above, which would otherwise reopen controls on a locked
    // sheet.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
}

void ResetQualityMonoToDefault(HWND hPage, PageContext ctx)
{
    OEMDEV* w = GetSheetDocDMode(ctx);
    const OEMDEV* dp = GetSheetDefaultDMode(ctx);
    // Both the working block and the default block are needed; without either nothing changes, not
    // even the focus.
    if (!w || !dp) return;
    const OEMDEV& d = *dp;
    if (HWND b = item(hPage, 1032)) SetFocus(b);
    bool any = false;
// Copies one field from the defaults only if the page has the control and the value differs, and
// notes in any that something changed. Settings without a control on this page therefore survive
// the Default button.
#define TAKE(ctrl, f)                                    \
    do {                                                 \
        if (item(hPage, ctrl) && w->f != d.f) {          \
            w->f = d.f;                                  \
            any = true;                                  \
        }                                                \
    } while (false)
    TAKE(1833, nColorMode);
    TAKE(1310, bColorSeparation);
    TAKE(1298, bGlossyMode);
    const bool outline = outline_shown(ctx);
    if (!outline) {
        TAKE(2344, bSmoothing);
        TAKE(2345, nSmoothing);
    }
    TAKE(2350, bDraftPrint);
    // The index and the values belonging to it move together, so the block does not pair a new
    // index with an old resolution.
    if (item(hPage, 1013) && w->byResolution != d.byResolution) {
        w->byResolution = d.byResolution;
        w->nResoH = d.nResoH;
        w->nResoV = d.nResoV;
        w->nBitsPixel = d.nBitsPixel;
        any = true;
    }
    TAKE(1009, bTonerSave);
    // The JPEG ratio and sampling rate are restored only along with a changed compression mode; if
    // the mode already equals the default, they are left as they are.
    if (item(hPage, 1300) && w->nCompressMode != d.nCompressMode) {
        w->nCompressMode = d.nCompressMode;
        w->nJpegCompressRatio = d.nJpegCompressRatio;
        w->nJpegSamplingRate = d.nJpegSamplingRate;
        any = true;
    }
    TAKE(1307, nColorPattern);
    if (!outline) TAKE(2352, bThinning);
    if (item(hPage, 2353)) {
        TAKE(2353, nThinning);
        TAKE(2353, nThinningArea);
    }
    TAKE(2355, bPrintBlack);
    TAKE(2356, nPrintBlack);
#undef TAKE
    // With everything already at its default, the rules are not run and the page is not marked as
    // changed.
    if (any) {
        DoConstraintsEx(FALSE, hPage, tip(), 0, -1, nullptr, 0);
        UpdateHintArea(hPage, ctx, QUALITY_PAGE_ID, 1);
        changed(hPage, ctx);
        // My Tab keeps its own changed flag, set here in addition to the page notification.
        if (MyTabContext* t = GetMyTabContext(hPage, ctx)) t->bChanged = 1;
    }
    // Runs even without a change, and after the rules, which may have altered the restored values.
    // The rows are kept and only the selections move.
    fill_and_select(hPage, ctx, false);
    UpdateQualityMonoControls(hPage, ctx);
    InvalidatePreview(hPage);
}

INT_PTR OnQualityMonoCommand(HWND hPage, WPARAM wParam, LPARAM)
{
    const PageContext ctx = GetPageContext(hPage);
    if (!ctx) return 0;
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case BN_CLICKED:
        // The table check boxes are tried first; the switch below then handles only the push
        // buttons and 1133 and 1134.
        if (const CheckRow* r = find_check(id)) {
            on_check(hPage, ctx, *r);
            return 1;
        }
        switch (id) {
        case 1295: case 1301: case 3341: on_dialog(hPage, ctx, id); return 1;
        case 3150: on_default_paper(hPage, ctx); return 1;
        case 1032: ResetQualityMonoToDefault(hPage, ctx); return 1;
        case 1133: case 1134: UpdateQualityMonoControls(hPage, ctx); return 1;
        default: return 0;
        }
    // Sent when the user accepts a row, not when the list is closed by cancelling. CB_SETCURSEL
    // sends no such notification, so reselecting from code does not come back here.
    case CBN_SELENDOK:
        if (id == 1013) {
            on_resolution(hPage, ctx);
            return 1;
        }
        if (const ComboRow* r = find_combo(id)) {
            on_combo(hPage, ctx, *r);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

INT_PTR DrawQualityMonoOwnerItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const int id = int(p->CtlID);
    if (is_info_icon(id)) {
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    }
    switch (id) {
    case 1015: DrawConstraintIcon(p); return 1;
    case 1123: DrawSettingSummary(p->hDC, &p->rcItem, hPage, tip()); return 1;
    case 1236:
        // While a dialog opened by on_dialog is up, the preview is drawn with the frozen flag.
        DrawPreviewPanel(QUALITY_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx, IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    // Only these lists go on to the row drawing below. The thinning area list 3284 is not among
    // them and returns 0.
    case 1013: case 1300: case 1307: case 1833: case 2345: case 2353: case 2356: break;
    default: return 0;
    }
    // An itemID of -1 means the list has no selection; the field is unsigned, hence the cast. The
    // row is then null and an empty text is drawn.
    const auto* row = p->itemData && LONG(p->itemID) >= 0 ? reinterpret_cast<const OptionItem*>(p->itemData) : nullptr;
    if (row && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) FillOwnerItemBack(p);
    // The icon is drawn only for a marked row; otherwise icon 0 is passed with the name.
    DrawOwnerItemSysIconText(p, row && row->mark ? row->iconId : 0, row ? row->name : u"");
    // The focus mark is drawn for the closed field of the combo box, on a focus change, or for the
    // selected row while the list has the focus.
    const bool edit = LONG(p->itemID) < 0 || (p->itemState & ODS_COMBOBOXEDIT);
    if (edit || (p->itemAction & ODA_FOCUS) || ((p->itemState & ODS_SELECTED) && GetFocus() == item(hPage, id)))
        DrawOwnerItemFocus(p);
    return 1;
}

// Ties the functions above to the shared page frame; RunDocPageProc gets the page's behaviour from
// this table, so a new handler takes effect only once it is entered here.
const DocPageDesc kQualityMonoPageDesc = {
    QUALITY_PAGE_ID, QUALITY_TEMPLATE_TALL, QUALITY_HELP_CONTEXT, FALSE, kItemHeights, kHelpIds,
    InitQualityMonoPage, OnQualityMonoCommand, OnQualityMonoSetActive, ValidateQualityMonoPage, nullptr,
    DrawQualityMonoOwnerItem, nullptr, nullptr, 6, nullptr,
};

PLAT_EXPORT INT_PTR Prc_DocQualityMonoProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(kQualityMonoPageDesc, hPage, uMsg, wParam, lParam);
}
