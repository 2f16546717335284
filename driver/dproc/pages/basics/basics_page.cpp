// The Basics page's procedure, its initialisation, activation, leave check and apply, and its owner
// drawing.
#include "dproc/pages/basics/basics_page.h"

#include <cstdio>
#include <cstring>

#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/conflicts/finishing_limits.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/ui_device_model.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/model/devmode/paper_lists.h"
#include "dproc/model/devmode/paper_output.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/model/options/control_availability.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/frame/pageparts/sheet_paper_lists.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/dialogs/paper/entry_combos.h"
#include "dproc/stores/papers/entry_papers.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "dproc/dialogs/paper/profile_combos.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/frame/preview/setting_summary.h"
#include "dproc/services/windows/owner_draw.h"

using namespace paperdlg;

// Runs the Basics page of the printer's property sheet: it sets up the controls, fills them from
// the document settings on activation, stores the user's choices back when the page is left, and
// paints the owner-drawn controls. The settings live in the OEMDEV that GetSheetDocDMode finds
// through the sheet's context, and a few of them are mirrored into the public DEVMODEW. Combo rows
// carry pointers to their list entries as item data, which both the leave check and the drawing
// code cast back. g_Basics holds flags that are raised while the page is being filled or checked.
// kBasicsPageDesc gathers the handlers and tables, and the exported procedure passes each message
// to RunDocPageProc with it.
BasicsState g_Basics;

namespace {

// May be null, so callers test the pointer first and treat a missing model as one without the
// feature.
const UiDeviceModel* model() { return pUiDeviceModel; }

// MessageStr: a setting holds a value its list does not offer.
constexpr int kMsgNotOffered = 475;
// Disabled while the sheet may not change settings.
const int kLockedIds[] = {1235, 1123, 1130, 1131, 1132, 1133, 1134, 1001, 1000, 1036, 1040, 1063, 1020, 1023,
                          1005, 1003, 1008, 1006, 1064, 1011, 1012, 1126, 1014, 1018, 3051, 1178, 1227, 1228,
                          1033, 1206, 1067, 1136, 1138, 1032, 0};
// Optional controls the model and settings may rule out.
const int kOptionalIds[] = {1193, 1195, 1194, 1196, 3010, 3102, 3014, 3070, 3338, 3339, 2242, 1145, 1018, 1287,
                            1108, 2504, 2170, 1140, 1136, 1138, 1285, 1111, 1203, 1014, 2600, 2500, 3300, 3299,
                            3351, 3352, 3353, 1898, 1005, 1003, 3051, 0};

// Pairs of control id and row height, ended by a zero pair. 1138 gets 32 because its rows show a
// picture beside the text.
const DocPageItemHeight kItemHeights[] = {{1000, 16}, {1003, 16}, {1006, 16}, {1040, 16}, {3014, 16},
                                          {3339, 16}, {3353, 16}, {1138, 32}, {0, 0}};

// Help ids of the page's controls; the frame, separators, pictures and hint field have none.
#define NO_HELP DWORD(-1)
// Pairs of control id and help id, ended by 0, 0. A group shares one topic: the picture 1211, for
// example, maps to 1020 just as the button 1020 does. A new control needs both values, or every
// pair after it is read out of step.
const DWORD kHelpIds[] = {
    1199, NO_HELP, 1235, NO_HELP, 1123, NO_HELP, 1069, NO_HELP, 1135, NO_HELP, 1074, NO_HELP, 1015, NO_HELP,
    1016, NO_HELP, 1130, 1130, 1201, 1201, 1131, 1132, 1132, 1132, 1133, 1133, 1134, 1134,
    1063, 1020, 1020, 1020, 1023, 1020, 1211, 1020, 1001, 1000, 1000, 1000, 1141, 1000, 1036, 1040, 1040, 1040,
    3338, 3339, 3339, 3339, 3340, 3339, 3823, 3339, 3352, 3353, 3353, 3353, 3351, 3353, 2500, 2500, 2600, 2500,
    3299, 3299, 3300, 3299, 1178, 1227, 1227, 1227, 1228, 1227, 1033, 1033, 1206, 1033, 1067, 1033, 1115, 1227,
    1005, 1003, 1003, 1003, 1108, 1003, 1136, 1138, 1138, 1138, 1140, 1138, 1285, 1285, 2170, 2170, 2504, 2170,
    1064, 1011, 1011, 1011, 1012, 1011, 1126, 1011, 2260, 1011, 1014, 1014, 1111, 1014, 1203, 1014,
    1018, 1018, 2242, 1018, 1145, 1018, 3051, 3051, 1193, 1193, 1195, 1193, 1194, 1194, 1196, 1194,
    1008, 1006, 1006, 1006, 1110, 1006, 1898, 1898, 1287, 1287, 3102, 3014, 3014, 3014, 3070, 3014,
    3150, 3150, 3010, 3010, 1032, 1032, 0, 0,
};

HWND item(HWND h, int id) { return GetDlgItem(h, id); }

// The message is posted, so focus moves only after the current message has been handled. The 1 in
// lParam says that wParam is a window handle and not a direction. Going through WM_NEXTDLGCTL
// instead of SetFocus also keeps the dialog's default button right. A missing control is ignored.
void focus_ctrl(HWND hPage, int id)
{
    if (HWND c = item(hPage, id))
        PostMessageW(hPage, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c), 1);
}

// The automatic tray has its own record outside the array. Other trays are looked up and accepted
// only at index 0 to 16; a tray that is not found gives null, which the caller must handle.
const PTInfo* tray_record(const OEMDEV* d, SHORT tray)
{
    if (tray == pages::kAutoTray) return &d->PTInfoAuto;
    const int i = pages::FindTrayPTInfo(tray, *d);
    return i >= 0 && i < 17 ? &d->PTInfoEach[i] : nullptr;
}

// The cast holds only for combos whose rows carry PaperListEntry pointers, such as 1000 and 1040.
// The entry belongs to the list, not to the caller, and null means there is no usable choice.
const dmode::PaperListEntry* chosen_paper(HWND hPage, int id)
{
    return static_cast<const dmode::PaperListEntry*>(GetChosenItemData(hPage, id));
}

// Counterpart of chosen_paper for combos with OptionItem rows, such as 1003, 1006 and 1138. Using
// the wrong one of the two would misread the row's memory.
const OptionItem* chosen_option(HWND hPage, int id)
{
    return static_cast<const OptionItem*>(GetChosenItemData(hPage, id));
}

BOOL checked(HWND hPage, int id) { return IsDlgButtonChecked(hPage, id) == BST_CHECKED; }

// A control that is absent from the dialog leaves the stored field as it was. The result is true
// either way, so it does not tell whether the field was written.
bool read_check(HWND hPage, int id, BYTE* pField)
{
    if (!item(hPage, id)) return true;
    *pField = checked(hPage, id) ? 1 : 0;
    return true;
}

}  // namespace

void InitBasicsPage(HWND hPage, PageContext ctx)
{
    // The context goes into the window's DWLP_USER slot before any other set-up, so it is there
    // for whatever the later calls set off.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    ReplaceDlgDispStringCmn(hPage, g_DispProperty0);
    ReplaceDlgDispString(hPage, g_DispProperty1);
    StoreMyTabGroupRects(hPage, ctx, BASICS_TEMPLATE_TALL);
    const BOOL myTab = IsMyTabActive(ctx);
    // The stop-icon windows and the tip window are made only when the page is not shown as My Tab;
    // the branch further down records the icon positions under the same condition.
    if (!myTab) {
        CreateStopIconToolWnds(hPage);
        SetDocPageTipWnd(BASICS_PAGE_ID, CreateToolTipWnd(hPage));
    }
    if (myTab) {
        static const int kFit[] = {1014, 3051, 0};
        FitCtrlTexts(hPage, kFit);
    } else {
        StoreStopIconRect(hPage, g_StopIconTable);
    }
    UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);

    const OEMDEV* d = GetSheetDocDMode(ctx);
    LONG zmin, zmax;
    GetBasicsZoomRange(&zmin, &zmax);
    // The limit applies to typing only; text set by the program is not cut, and the value itself
    // is still checked when the page is left.
    SendDlgItemMessageW(hPage, 1033, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(zmin, zmax)), 0);
    if (HWND ud = item(hPage, 1206)) {
        SendMessageW(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(item(hPage, 1033)), 0);
        // With automatic scaling the lower bound drops to 1, so the up-down control also accepts
        // ratios below zmin. Otherwise it keeps to the range the page allows.
        SendMessageW(ud, UDM_SETRANGE32, WPARAM(d && d->bScaleAuto ? 1 : zmin), LPARAM(zmax));
    }
    if (item(hPage, 1178))
        FormatDlgItemNumbers(hPage, 1178, UINT(zmin), UINT(zmax));
    SetDlgItemTextW(hPage, 1067, u"%");

    LONG cmin, cmax;
    GetBasicsCopiesRange(&cmin, &cmax);
    SendDlgItemMessageW(hPage, 1011, EM_LIMITTEXT, WPARAM(GetRangeDigitCount(cmin, cmax)), 0);
    if (HWND ud = item(hPage, 1012)) {
        if (SendMessageW(ud, UDM_GETBASE, 0, 0) != 10)
            SendMessageW(ud, UDM_SETBASE, 10, 0);
        SendMessageW(ud, UDM_SETRANGE32, WPARAM(cmin), LPARAM(cmax));
    }
    if (item(hPage, 1126)) {
        WCHAR fmt[DISPSTR_TEXT_CCH] = {};
        // The table ends at the entry with an empty key. The whole fixed-size text is copied,
        // terminator included. If the string is absent or empty, the built-in format is used
        // instead: with cmin 1 and cmax 99 it gives "[1...99]". A replacement text must therefore
        // take two integers, the lower one first.
        for (const DispString* p = g_DispProperty1; p->key[0]; ++p)
            if (std::strcmp(p->key, "CopiesRange") == 0)
                std::memcpy(fmt, p->text, sizeof fmt);
        WCHAR text[DISPSTR_TEXT_CCH + 32] = {};
        wsprintfW(text, fmt[0] ? fmt : u"[%d...%d]", int(cmin), int(cmax));
        SetDlgItemTextW(hPage, 1126, text);
    }

    // Locked controls are disabled but stay visible, whereas controls the model or settings rule
    // out are hidden below.
    if (!IsSheetPermitted(ctx))
        for (const int* id = kLockedIds; *id; ++id)
            if (HWND c = item(hPage, *id)) EnableWindow(c, FALSE);
    // Hiding has an effect beyond looks: ValidateBasicsPage reads 1003 and 1138 only while they
    // are visible, so a hidden one keeps its stored value.
    for (const int* id = kOptionalIds; *id; ++id)
        if (HWND c = item(hPage, *id))
            if (!IsMyTabItemAvailable(ctx, *id)) ShowWindow(c, SW_HIDE);
    const UiDeviceModel* m = model();
    // These four are hidden by the model flag alone, even if the availability check above let them
    // through.
    if (!m || !m->bEntryPaperName)
        for (int id : {3010, 3102, 3014, 3070})
            if (HWND c = item(hPage, id)) ShowWindow(c, SW_HIDE);
    if (!m || !m->bDefMediaType_DocPaper1)
        if (HWND c = item(hPage, 3150)) ShowWindow(c, SW_HIDE);
    ResetItemTipList(ctx);
}

// Nothing is attached if the tip controls cannot be set up. ValidateBasicsPage releases them, so
// each activation has to install them anew.
void InstallBasicsItemTips(HWND hPage, PageContext ctx)
{
    if (!InitItemTipCtrls(ctx, hPage, 3)) return;
    for (int id : {1138, 3339, 3014}) AddItemTipCtrl(ctx, hPage, id);
}

// The entry names offered with the selected tray and output method.
static void check_entry_names(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    if (!w || !d) return;
    CheckEntryPaperTrayAvail(w->aEntryPaperNames, d->nDefaultSource, 3014, d->bPerfectBinding, d->nOutputMethod,
                             GetSheetDevOption(ctx));
}

static void mark_profiles(PageContext ctx)
{
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    if (w) MarkProfileSizeMismatch(GetSheetDocDMode(ctx), w->aPaperProfiles);
}

// Activation follows one of two paths, depending on whether My Tab is enabled. Both check the
// entry names and mark the paper profiles before the lists are filled, and fill the lists before
// selecting in them, since a selection needs its row to exist. bFilling stays TRUE until
// UpdateBasicsControls has finished.
void OnBasicsSetActive(HWND hPage, PageContext ctx)
{
    g_Basics.bFilling = TRUE;
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        // Posted, so the tab control gets the focus only after the activation handling has
        // returned.
        if (tab) PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    OEMDEV* d = GetSheetDocDMode(ctx);
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    const UiDeviceModel* m = model();
    if (IsMyTabEnabled(hPage)) {
        RefreshPageOnActivate(hPage, ctx, BASICS_PAGE_ID, 1, 0, 63);
        check_entry_names(ctx);
        mark_profiles(ctx);
        // On this path full bleed and zoom are settled before the controls are filled. On the
        // other path they come last, because the adjustments there may still change the settings.
        UpdateFullBleedState(hPage, ctx, TRUE);
        UpdateZoomForFullBleed(hPage, ctx);
        FillBasicsLists(hPage, ctx);
        SelectBasicsControls(hPage, ctx);
    } else {
        DoConstraintsEx(FALSE, hPage, GetDocPageTipWnd(BASICS_PAGE_ID), 0, -1, nullptr, 0);
        check_entry_names(ctx);
        mark_profiles(ctx);
        UpdateHintArea(hPage, ctx, BASICS_PAGE_ID, 1);
        // Without per-tray media detail, the document's media type is copied into the record of
        // the selected tray so that the two agree. The automatic tray is left out, as it has no
        // slot in PTInfoEach. With media detail the copy runs the other way, in
        // ValidateBasicsPage.
        if (d && m && m->bPaperSourceTraySetting && !m->bMediaTypeDetail && d->nDefaultSource != pages::kAutoTray) {
            const int i = pages::FindTrayPTInfo(d->nDefaultSource, *d);
            if (i >= 0 && i < 17) d->PTInfoEach[i].nPaperType2 = d->nMediaType;
        }
        FillBasicsLists(hPage, ctx);
        SelectBasicsControls(hPage, ctx);
        // The settings other pages left are put back in line with the page's; each that moved is a change.
        LONG (*const steps[])(PageContext) = {ResetUnsupportedNup, ResetUnsupportedDuplex, AdjustPageBindingPosition};
        // Each step works on what the one before left, in the order of the array. A nonzero result
        // means a setting moved, so the page is marked changed and the easy-set selection, which
        // no longer matches, is cleared.
        for (auto step : steps)
            if (step(ctx)) {
                NotifyPageChanged(hPage, ctx);
                ClearEasySetSelection(hPage, d);
            }
        if (d) {
            const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
            // A braced list is evaluated from left to right, so all three adjustments have run in
            // this order before the first change is reported.
            const int adjusted[] = {dmode::AdjustPageLayout(d), dmode::AdjustBookletOrder(d),
                                    dmode::AdjustLayoutMode(cat, d)};
            for (int r : adjusted)
                if (r) {
                    NotifyPageChanged(hPage, ctx);
                    ClearEasySetSelection(hPage, d);
                }
        }
        UpdateFullBleedState(hPage, ctx, TRUE);
        UpdateZoomForFullBleed(hPage, ctx);
    }
    if (d) {
        // With automatic scaling the ratio is not the user's to type, so the zoom field and its
        // up-down control are disabled together.
        EnableWndIfVisible(item(hPage, 1033), !d->bScaleAuto);
        EnableWndIfVisible(item(hPage, 1206), !d->bScaleAuto);
    }
    UpdateBasicsControls(hPage, ctx);
    g_Basics.bFilling = FALSE;
    const auto* host = w ? static_cast<const MyTabContext*>(w->pMyTabContext) : nullptr;
    // Tips are not installed while the My Tab host is busy. A missing work area or host counts as
    // not busy.
    if (!(host && (host->dwFlags & MYTAB_FLAG_BUSY))) {
        if (IsMyTabActive(ctx))
            InitPagePaperItemTips(hPage, ctx);
        else
            InstallBasicsItemTips(hPage, ctx);
    }
}

// Copies the controls into the settings one after another and stops at the first that fails. TRUE
// keeps the user on the page, FALSE lets it go. Fields read before a failure are already stored,
// since nothing is rolled back. Controls missing from the dialog are skipped and their settings
// kept.
BOOL ValidateBasicsPage(HWND hPage, PageContext ctx)
{
    g_Basics.bValidating = TRUE;
    OEMDEV* d = GetSheetDocDMode(ctx);
    DEVMODEW* pub = GetSheetDMode(ctx);
    const UiDeviceModel* m = model();
    // Zero means there is no control to send the focus to; the failure still counts.
    int focus = 0;
    bool failed = false, unlisted = false;
    const auto fail = [&](int id) {
        failed = true;
        focus = id;
    };
    // A value the list does not offer (settings from a file or the administrator's defaults) selects nothing;
    // the user is told so rather than kept on the page without a word.
    const auto fail_unlisted = [&](int id) {
        fail(id);
        unlisted = true;
    };
    // The loop runs once and serves as a common exit: each break lands on the code that reports
    // the failure and lowers bValidating. Without settings it leaves at once with failed still
    // false, so the page may be left.
    do {
        if (!d) break;
        const dmode::SheetPaperLists* lists = GetSheetPaperLists(ctx);
        if (item(hPage, 1000)) {
            const dmode::PaperListEntry* e = chosen_paper(hPage, 1000);
            if (!lists || lists->in.empty() || !e) { fail_unlisted(1000); break; }
            d->nPaperSize = SHORT(e->nValue);
            if (pub) pub->dmPaperSize = SHORT(e->nValue);
            // The size fields depend on the paper just stored, so they are derived now, and again
            // below once the output paper is known.
            UpdatePaperSizeFields(hPage, ctx);
        }
        if (item(hPage, 1040)) {
            const dmode::PaperListEntry* e = chosen_paper(hPage, 1040);
            if (!e) { fail_unlisted(1040); break; }
            d->nOutPaperSize = SHORT(e->nValue);
            UpdatePaperSizeFields(hPage, ctx);
        }
        // Stored before the zoom is read, so that ReadBasicsZoom finds the current scaling mode in
        // the settings.
        if (item(hPage, 1227)) d->bScaleAuto = checked(hPage, 1227) ? 1 : 0;
        if (item(hPage, 1033)) {
            if (!ReadBasicsZoom(hPage, ctx)) { fail(1033); break; }
        }
        if (item(hPage, 1020)) {
            // 1 and 2 are the DEVMODE values for portrait and landscape, which is why the same
            // number can go into the public structure.
            d->nOrientation = checked(hPage, 1020) ? 1 : 2;
            if (pub) pub->dmOrientation = d->nOrientation;
        }
        // With media detail the type comes from the tray's own record and the combo 1003 is not
        // consulted. A tray without a record is reported as a value not offered, with no control
        // to focus.
        if (m && m->bMediaTypeDetail) {
            const PTInfo* t = tray_record(d, d->nDefaultSource);
            if (!t) { fail_unlisted(0); break; }
            d->nMediaType = t->nPaperType2;
        } else if (item(hPage, 1003) && IsWindowVisible(item(hPage, 1003))) {
            const OptionItem* o = chosen_option(hPage, 1003);
            if (!o) { fail_unlisted(1003); break; }
            d->nMediaType = SHORT(o->value);
        }
        if (item(hPage, 1006)) {
            const OptionItem* o = chosen_option(hPage, 1006);
            if (!o) { fail_unlisted(1006); break; }
            d->nDefaultSource = SHORT(o->value);
            if (pub) pub->dmDefaultSource = SHORT(o->value);
        }
        if (item(hPage, 1011)) {
            if (!ReadBasicsCopies(hPage, ctx)) { fail(1011); break; }
        }
        read_check(hPage, 1014, &d->bCollate);
        if (item(hPage, 1138) && IsWindowVisible(item(hPage, 1138))) {
            const OptionItem* o = chosen_option(hPage, 1138);
            if (!o) { fail_unlisted(0); break; }
            d->nOutputMethod = BYTE(o->value);
        }
        read_check(hPage, 1193, &d->bPaperOption1);
        read_check(hPage, 1194, &d->bPaperOption2);
        if (item(hPage, 2500)) d->nFullBleed = checked(hPage, 2500) ? 1 : 0;
        read_check(hPage, 3299, &d->bFullBleed_PostCard);
        // Comes last because it judges the settings as just stored. Only the result 2 blocks
        // leaving; it shows no "not offered" message and moves no focus.
        if (CheckEnvelopeFusingUnitDepend(GetSheetDevOption(ctx), d, TRUE) == 2) fail(0);
    } while (false);
    if (failed) {
        if (unlisted) MyMessageBox(hPage, 7, kMsgNotOffered, 0, MB_ICONWARNING, 0, 0);
        if (focus) focus_ctrl(hPage, focus);
        SetPageMsgResult(hPage, ctx);
    }
    g_Basics.bValidating = FALSE;
    if (SheetWorkArea* w = GetSheetWorkArea(ctx)) ReleaseItemTipCtrls(&w->itemTips, hPage);
    return failed ? TRUE : FALSE;
}

// Derives the size fields from the chosen papers, the sheet's lists and the user's defaults, then
// mirrors them. The public length takes cy and the width takes cx, without conversion.
// ValidateBasicsPage calls it after each paper choice, and the page description offers it to the
// frame.
void UpdatePaperSizeFields(HWND, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d) return;
    const dmode::ProfilePaperDefaults user = dmode::UserProfilePaperDefaults(GetSheetPrinter(ctx));
    dmode::UpdatePaperFields(dmode::ProcessPaperCatalog(), d, GetSheetPaperLists(ctx), &user);
    if (DEVMODEW* pub = GetSheetDMode(ctx)) {
        pub->dmPaperLength = d->sizPaper.cy;
        pub->dmPaperWidth = d->sizPaper.cx;
    }
}

namespace {

// Never returns null: a row without data, or the id -1 of an empty selection, gives an empty
// string that can be drawn as it is. The paper flag must match the type of the row's data, as it
// decides the cast.
const WCHAR* row_name(const DRAWITEMSTRUCT* p, bool paper)
{
    if (!p->itemData || LONG(p->itemID) < 0) return u"";
    return paper ? reinterpret_cast<const dmode::PaperListEntry*>(p->itemData)->szName
                 : reinterpret_cast<const OptionItem*>(p->itemData)->name;
}

// Zero stands for no icon. An entry's icon is used only while its mark is set, so an icon id alone
// shows nothing.
UINT row_icon(const DRAWITEMSTRUCT* p, bool paper)
{
    if (!p->itemData || LONG(p->itemID) < 0) return 0;
    if (paper) {
        const auto* e = reinterpret_cast<const dmode::PaperListEntry*>(p->itemData);
        return e->dwMark ? e->wIcon : 0;
    }
    const auto* o = reinterpret_cast<const OptionItem*>(p->itemData);
    return o->mark ? o->iconId : 0;
}

// Draws a transparent picture in two passes. ANDing the mask clears the pixels where it is black
// and keeps the background where it is white; XORing the image then fills the cleared pixels. The
// image must be black wherever the mask is white, or the background is altered. Centring splits
// the spare space: in a rectangle from 10 to 110, a bitmap 32 wide starts at 10 + 68 / 2 = 44.
void draw_pair(const DRAWITEMSTRUCT* p, WORD image, WORD mask, bool centreX, bool centreY)
{
    HBITMAP hMask = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(mask));
    HBITMAP hImage = LoadBitmapW(g_Framework.hImgRes, MAKEINTRESOURCEW(image));
    BITMAP bm{};
    if (hImage && GetObjectW(hImage, sizeof bm, &bm)) {
        const int x = centreX ? p->rcItem.left + (p->rcItem.right - p->rcItem.left - bm.bmWidth) / 2 : p->rcItem.left;
        const int y = centreY ? p->rcItem.top + (p->rcItem.bottom - p->rcItem.top - bm.bmHeight) / 2 : p->rcItem.top;
        HDC mem = CreateCompatibleDC(p->hDC);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, hMask);
            BitBlt(p->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCAND);
            SelectObject(mem, hImage);
            BitBlt(p->hDC, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCINVERT);
            // The first bitmap is put back so that neither of ours is still selected when they are
            // deleted below; GDI does not delete a bitmap that is selected into a device context.
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    }
    if (hMask) DeleteObject(hMask);
    if (hImage) DeleteObject(hImage);
}

// Gives the image id for an output method; the caller takes the next id as its mask, so 9 gives
// image 775 with mask 776. Several methods share a picture, and any value not listed, 0 included,
// gets 767.
WORD output_picture(LONG v)
{
    switch (v) {
    case 3: return 769;
    case 7: return 771;
    case 8: case 19: case 20: case 21: return 773;
    case 9: return 775;
    case 10: return 777;
    case 11: return 781;
    case 12: return 11146;
    case 13: return 11148;
    case 14: return 1153;
    case 15: return 1155;
    case 16: case 22: case 23: case 24: return 1157;
    default: return 767;
    }
}

// The closed part of a combo gets a focus rectangle when the combo itself has the focus, even if
// the item state does not say so.
void draw_focus(HWND hPage, const DRAWITEMSTRUCT* p)
{
    const bool edit = (p->itemState & ODS_COMBOBOXEDIT) && GetFocus() == item(hPage, int(p->CtlID));
    if ((p->itemState & ODS_FOCUS) || edit) DrawFocusRect(p->hDC, &p->rcItem);
}

}  // namespace

INT_PTR DrawBasicsOwnerItem(HWND hPage, const DRAWITEMSTRUCT* p)
{
    if (!p) return 0;
    const PageContext ctx = GetPageContext(hPage);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const UiDeviceModel* m = model();
    const int id = int(p->CtlID);
    const bool listItem = p->CtlType == ODT_COMBOBOX;
    // An empty combo is drawn with the item id -1. There is no row to read then, so only the focus
    // rectangle is shown. The cast is needed because itemID is unsigned.
    if (listItem && LONG(p->itemID) < 0) {
        DrawFocusRect(p->hDC, &p->rcItem);
        return 1;
    }
    switch (id) {
    case 1000:
        DrawOwnerItemSysIconText(p, row_icon(p, true), row_name(p, true));
        return 1;
    case 1040:
        DrawOwnerItemSysIconText(p, row_icon(p, true), row_name(p, true));
        draw_focus(hPage, p);
        return 1;
    case 1003: case 1006:
        DrawOwnerItemSysIconText(p, row_icon(p, false), row_name(p, false));
        draw_focus(hPage, p);
        return 1;
    case 3339: {
        // The row's data supplies only the icon; the text is fetched from the combo itself. It has
        // to fit in 127 characters plus the terminator.
        const auto* prof = reinterpret_cast<const PaperProfile*>(p->itemData);
        WCHAR text[128] = {};
        SendMessageW(item(hPage, id), CB_GETLBTEXT, p->itemID, reinterpret_cast<LPARAM>(text));
        DrawOwnerItemSysIconText(p, prof && (prof->dwFlags & 1) ? prof->wIconId : 0, text);
        draw_focus(hPage, p);
        return 1;
    }
    case 3353: {
        const auto* o = p->itemData ? reinterpret_cast<const OptionItem*>(p->itemData) : nullptr;
        // A marked row shows its own icon. Otherwise value 2 gets 1139, and everything else, a row
        // without data included, gets 1140.
        const UINT icon = o && o->mark ? o->iconId : o && o->value == 2 ? 1139 : 1140;
        DrawOwnerItemIconText(p, icon, row_name(p, false), g_Framework.hImgRes);
        draw_focus(hPage, p);
        return 1;
    }
    case 1138: {
        const auto* o = p->itemData ? reinterpret_cast<const OptionItem*>(p->itemData) : nullptr;
        const WORD pic = output_picture(o ? o->value : 0);
        draw_pair(p, pic, WORD(pic + 1), false, true);
        // The mark goes on after the method's picture and at the same left edge, so it lies on
        // top. The text starts 36 pixels in to clear both.
        if (o && o->mark) draw_pair(p, 779, 780, false, true);
        RECT rc = p->rcItem;
        rc.left += 36;
        DrawTextW(p->hDC, row_name(p, false), -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        return 1;
    }
    case 3014:
        DrawEntryNameComboItem(hPage, p);
        return 1;
    case 1211:
        // Without settings the picture for portrait is shown.
        if (d && d->nOrientation == 2) draw_pair(p, 408, 409, true, false);
        else draw_pair(p, 192, 193, true, false);
        return 1;
    case 1141: draw_pair(p, 431, 432, true, true); return 1;
    case 1203:
        if (d && d->bCollate) draw_pair(p, 194, 195, true, true);
        else draw_pair(p, 196, 197, true, true);
        return 1;
    case 1145:
        if (d && d->bJobOffset) draw_pair(p, 6073, 6074, true, true);
        else draw_pair(p, 6075, 6076, true, true);
        return 1;
    case 1015: DrawConstraintIcon(p); return 1;
    case 1108: DrawStopIconBitmap(p, 199, 198); return 0;
    case 1110: case 1111: case 1115: case 1140: case 1195: case 1196: case 2242: case 2260: case 2504:
    case 2600: case 3300: case 3351:
        ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    case 3070:
        // 3070 and 3340 ask for different entry paper types, so at most one of the two draws its
        // icon for a given model.
        if (m && m->bEntryPaperName && m->nEntryPaperType == 1) ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    case 3340:
        if (m && m->bEntryPaperName && m->nEntryPaperType == 2) ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 1;
    case 3823:
        if (m && m->bPaperProfileDontCare == 1) ReqDrawStopInfoIcon(hPage, id, p, g_StopIconTable);
        return 0;
    case 1123:
        DrawSettingSummary(p->hDC, &p->rcItem, hPage, GetDocPageTipWnd(BASICS_PAGE_ID));
        return 1;
    case 1235:
        DrawPreviewPanel(BASICS_PAGE_ID, hPage, p->hDC, &p->rcItem, ctx,
                         IsSheetPreviewFrozen(ctx) ? PREVIEW_FROZEN : 0);
        return 1;
    default:
        return 0;
    }
}

// The values are matched to the members of DocPageDesc by position, so a member added there in the
// middle shifts those after it. The null entries are slots this page leaves empty.
const DocPageDesc kBasicsPageDesc = {
    BASICS_PAGE_ID, BASICS_TEMPLATE_TALL, BASICS_HELP_CONTEXT, TRUE, kItemHeights, kHelpIds,
    InitBasicsPage, OnBasicsCommand, OnBasicsSetActive, ValidateBasicsPage, UpdatePaperSizeFields,
    DrawBasicsOwnerItem, InstallBasicsItemTips, nullptr, 1, nullptr,
};

// The page's dialog procedure. It keeps no logic of its own, so a change in behaviour belongs in a
// handler named in kBasicsPageDesc.
PLAT_EXPORT INT_PTR Prc_DocPaper1Proc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return RunDocPageProc(kBasicsPageDesc, hPage, uMsg, wParam, lParam);
}
