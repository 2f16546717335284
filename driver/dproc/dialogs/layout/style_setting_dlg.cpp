/*
 * Runs the dialog where the N-up count or poster layout, the page order, the page border and the
 * paste mark are chosen. A change in a list or check box goes straight into the sheet's OEMDEV and
 * through the constraint check; a refused one is put back in the document and in the control.
 * update_ctrls then rebuilds lists and visibility from the document, and the preview is redrawn.
 * The backup taken while opening is what Cancel relies on, so it has to exist before the first
 * command. OK reads the controls once more and closes only when the lists it needs have a
 * selection.
 */
#include "dproc/dialogs/layout/style_setting_dlg.h"

#include "common/sheet_state.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/frame/pageparts/staple_punch_positions.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_STYLE = 116, IDC_PREVIEW = 1235, IDC_NUP_LABEL = 1022, IDC_NUP = 1025, IDC_NUP_ICON = 1112,
    IDC_PASTE = 1580, IDC_ORDER_LABEL = 1404, IDC_ORDER = 1405, IDC_BORDER = 1837, IDC_BORDER_KIND = 1578,
    IDC_BORDER_ICON = 1407, IDC_DEFAULT = 1032,
};
constexpr int kItemHeight = 32;

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help context, ended by 0, 0.
const DWORD kHelpIds[] = {1112, 2230, 1022, 2230, 1025, 2230, 1580, 2240, 1404, 2210, 1405, 2210,
                          1407, 2220, 1837, 2220, 1578, 2220, 1235, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0};
const int kLockIds[] = {1022, 1025, 1580, 1404, 1405, 1837, 1578, 1032, 0};
const DlgCommonDesc kDesc{IDD_STYLE, TRUE, g_DispSetNupStyle, nullptr, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 2200;
const ClipTestItem kClipItems[] = {
    {IDC_NUP_LABEL, CLIP_STATIC, nullptr, 0}, {IDC_ORDER_LABEL, CLIP_STATIC, nullptr, 0},
    {IDC_PASTE, CLIP_CHECK, nullptr, 0}, {IDC_BORDER, CLIP_CHECK, nullptr, 0},
    {IDC_NUP, CLIP_COMBO_ITEM, u"Nup Combo", kItemHeight},
    {IDC_ORDER, CLIP_COMBO_ITEM, u"NupStyle Combo", kItemHeight},
    {IDC_BORDER_KIND, CLIP_COMBO_ITEM, u"BorderLine Combo", kItemHeight},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

// The dialog's tool-tip window, passed to every check while it is open.
HWND g_hStyleTip;

// N-up with the poster layouts counted as none.
int plain_nup(const OEMDEV* d) { return d->nNup >= 7 && d->nNup <= 9 ? 0 : d->nNup; }
bool poster_code(LONG v) { return v >= 7 && v <= 9; }

void check(HWND hDlg, int id, BOOL on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

void select_value(HWND hDlg, int nCombo, LONG v) { SelectOptionComboValue(hDlg, nCombo, v, FALSE); }

// Rebuilds the list from the sheet's table, which ends at a row with an empty key. The reset also
// drops the selection, so the caller has to select the value again. on_draw reads the item data
// back as an OptionItem pointer, so the table must outlive the list.
void fill_nup(HWND hDlg, PageContext ctx)
{
    const HWND h = GetDlgItem(hDlg, IDC_NUP);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    // WPARAM(-1) addresses the closed selection field; the rows of the open list get their height
    // from WM_MEASUREITEM.
    SendMessageW(h, CB_SETITEMHEIGHT, WPARAM(-1), kItemHeight);
    const NupOptionItem* rows = GetSheetNupTable(ctx);
    for (const NupOptionItem* it = rows; it && it->head.key[0]; ++it)
        if (UiModelOrEmpty().bPoster || !poster_code(it->head.value))
            AddOptionComboRow(h, &it->head);
}

// The page orders of the layout class: 0 (2up on a portrait document) and -1 the left-right pair,
// 1 (2up landscape) the top-bottom pair, 2 the four grid orders.
void fill_order(HWND hDlg, const OEMDEV* d)
{
    const HWND h = GetDlgItem(hDlg, IDC_ORDER);
    SendMessageW(h, CB_RESETCONTENT, 0, 0);
    const int cls = dmode::GetNupLayoutClass(*d);
    // Class -1 shares table 0 with class 0; on_draw leaves the order rows unpainted for it.
    const OptionItem* rows = GetNupOrderTable(cls == 1 ? 1 : cls == 2 ? 2 : 0);
    for (const OptionItem* it = rows; it && it->key[0]; it = NextOptionItem(it))
        AddOptionComboRow(h, it);
}

// The chosen N-up and its poster page count; FALSE without a selection.
BOOL read_nup(HWND hDlg, OEMDEV* d)
{
    const OptionItem* row = GetOptionComboRow(hDlg, IDC_NUP);
    if (!row)
        return FALSE;
    d->nNup = BYTE(row->value);
    // A poster code gives its page count as code minus 5, so 8 stores 3. Every other choice stores
    // 1, which resets the count when a poster layout is left.
    d->byPosterPages = d->nNup == 7 ? 2 : d->nNup == 8 ? 3 : d->nNup == 9 ? 4 : 1;
    return TRUE;
}

// Brings the controls in line with the document. Order and border belong to a real N-up; the paste
// box takes their place for a poster and also for no N-up at all, as plain_nup gives 0 for both.
void update_ctrls(HWND hDlg, PageContext ctx, const OEMDEV* d)
{
    if (plain_nup(d) != 0) {
        ShowDlgItem(hDlg, IDC_PASTE, FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_PASTE), FALSE);
        for (int id : {IDC_ORDER_LABEL, IDC_ORDER, IDC_BORDER, IDC_BORDER_KIND}) {
            ShowDlgItem(hDlg, id, TRUE);
            EnableWindow(GetDlgItem(hDlg, id), IsSheetPermitted(ctx));
        }
        // Has to follow the loop, which enables the border kind by permission alone; here it also
        // needs the border switched on.
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_BORDER_KIND), d->bNupBorder_ui == 1 && IsSheetPermitted(ctx));
    } else {
        ShowDlgItem(hDlg, IDC_PASTE, TRUE);
        for (int id : {IDC_ORDER_LABEL, IDC_ORDER, IDC_BORDER, IDC_BORDER_KIND})
            ShowDlgItem(hDlg, id, FALSE);
    }
    // The order rows depend on the layout class of the current N-up, so a changed count needs a
    // new list. Each select follows its fill because the reset has cleared the selection.
    fill_nup(hDlg, ctx);
    select_value(hDlg, IDC_NUP, d->nNup);
    fill_order(hDlg, d);
    select_value(hDlg, IDC_ORDER, d->nPageLayout);
}

// The member pointer picks which override of the work area is set; the leading 1 marks it as in
// force, and clear_overrides writes 0 there. Without a work area nothing happens.
void set_override(SheetWorkArea* w, PreviewOverride SheetWorkArea::*which, LONG v)
{
    if (w)
        w->*which = PreviewOverride{1, v};
}
void clear_overrides(SheetWorkArea* w)
{
    if (w)
        w->nupOverride = w->pageLayoutOverride = PreviewOverride{0, 0};
}

// Fills the lists, shows the document's values and takes the backup, in that order. Without a
// document it stops early and leaves the lists empty. FALSE tells Windows not to set the default
// focus itself.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hStyleTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    fill_nup(hDlg, ctx);
    fill_order(hDlg, d);
    const HWND hKind = GetDlgItem(hDlg, IDC_BORDER_KIND);
    SendMessageW(hKind, CB_SETITEMHEIGHT, WPARAM(-1), kItemHeight);
    for (const OptionItem* it = FindStaticOptionTable("BorderLine"); it && it->key[0]; it = NextOptionItem(it))
        AddOptionComboRow(hKind, it);
    // May change the page order, so it runs before the order is selected and before the backup is
    // taken.
    dmode::AdjustPageLayout(d);
    select_value(hDlg, IDC_ORDER, d->nPageLayout);
    select_value(hDlg, IDC_BORDER_KIND, d->bPageBorder);
    check(hDlg, IDC_BORDER, d->bNupBorder_ui);
    check(hDlg, IDC_PASTE, d->nPosterMarginLine);
    update_ctrls(hDlg, ctx, d);
    // Cancel returns to the order as the opening adjustment left it.
    TakeDlgBackup(ctx);
    // Comes after update_ctrls, which enables controls by its own rules and could undo a lock set
    // earlier.
    LockDlgCtrls(hDlg, ctx, kLockIds);
    InvalidatePreview(hDlg);
    return FALSE;
}

// Stores the chosen N-up, lets the page order follow it and asks the constraint check. The old
// values stay in the overrides while the document already holds the new ones, and each way out
// clears them again.
void on_nup(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE nup = d->nNup, order = d->nPageLayout, pages = d->byPosterPages;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    set_override(w, &SheetWorkArea::nupOverride, nup);
    set_override(w, &SheetWorkArea::pageLayoutOverride, order);
    if (!read_nup(hDlg, d)) {
        clear_overrides(w);
        return;   // a list without a selection stores nothing
    }
    dmode::AdjustPageLayout(d);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hStyleTip, IDC_NUP, -1, nullptr, 0))) {
        // All three fields go back together, since read_nup wrote the count with its poster pages
        // and the adjustment may have moved the order. The order list is refilled before selecting
        // because its rows belong to the restored layout class.
        d->nNup = nup;
        d->nPageLayout = order;
        d->byPosterPages = pages;
        select_value(hDlg, IDC_NUP, nup);
        fill_order(hDlg, d);
        select_value(hDlg, IDC_ORDER, order);
    }
    clear_overrides(w);
    UpdateHintArea(hDlg, ctx, IDD_STYLE, FALSE);
    // After a refusal the old count is back and the two are equal, so the follow-up adjustments
    // run only for a change that was kept.
    if (d->nNup != nup) {
        AdjustPageBindingPosition(ctx);
        dmode::AdjustPageLayout(d);
        dmode::AdjustLayoutMode(dmode::ProcessPaperCatalog(), d);
    }
    update_ctrls(hDlg, ctx, d);
    InvalidatePreview(hDlg);
}

// Works like on_nup for one field: the old order is held in the override during the check and
// written back when the check refuses. The layout class stays the same, so reselecting needs no
// refill.
void on_order(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const OptionItem* row = GetOptionComboRow(hDlg, IDC_ORDER);
    if (!row)
        return;
    const BYTE was = d->nPageLayout;
    SheetWorkArea* w = GetSheetWorkArea(ctx);
    set_override(w, &SheetWorkArea::pageLayoutOverride, was);
    d->nPageLayout = BYTE(row->value);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hStyleTip, IDC_ORDER, -1, nullptr, 0))) {
        d->nPageLayout = was;
        select_value(hDlg, IDC_ORDER, was);
    }
    clear_overrides(w);
    UpdateHintArea(hDlg, ctx, IDD_STYLE, FALSE);
    update_ctrls(hDlg, ctx, d);
    InvalidatePreview(hDlg);
}

// Handles the three settings that are one byte each. The id picks the field, and the new value
// comes from the list row or, as 0 or 1, from the check box.
void on_byte(HWND hDlg, PageContext ctx, OEMDEV* d, int id)
{
    BYTE* field = id == IDC_BORDER_KIND ? &d->bPageBorder : id == IDC_BORDER ? &d->bNupBorder_ui : &d->nPosterMarginLine;
    BYTE v;
    if (id == IDC_BORDER_KIND) {
        const OptionItem* row = GetOptionComboRow(hDlg, id);
        if (!row)
            return;
        v = BYTE(row->value);
    } else {
        v = checked(hDlg, id);
    }
    // On a refusal the control is set from the field itself, so that the dialog shows what the
    // document holds.
    if (!StoreCheckedField(kDesc, hDlg, ctx, g_hStyleTip, WORD(id), field, &v, 1)) {
        if (id == IDC_BORDER_KIND)
            select_value(hDlg, id, *field);
        else
            check(hDlg, id, *field);
    }
    update_ctrls(hDlg, ctx, d);
    InvalidatePreview(hDlg);
}

// Reads the controls into the document without another constraint check. A list without a
// selection gets the focus and the dialog stays open; TRUE only says that the command was handled.
BOOL on_ok(HWND hDlg, OEMDEV* d)
{
    if (!read_nup(hDlg, d)) {
        FocusDlgItem(hDlg, IDC_NUP);
        return TRUE;
    }
    // With no N-up or a poster, order and border are hidden, so only the paste box is read and
    // their fields keep their values.
    if (plain_nup(d) == 0) {
        d->nPosterMarginLine = checked(hDlg, IDC_PASTE);
        EndDialog(hDlg, IDOK);
        return TRUE;
    }
    const OptionItem* order = GetOptionComboRow(hDlg, IDC_ORDER);
    if (!order) {
        FocusDlgItem(hDlg, IDC_ORDER);
        return TRUE;
    }
    d->nPageLayout = BYTE(order->value);
    const OptionItem* kind = GetOptionComboRow(hDlg, IDC_BORDER_KIND);
    if (!kind) {
        FocusDlgItem(hDlg, IDC_BORDER_KIND);
        return TRUE;
    }
    d->bPageBorder = BYTE(kind->value);
    d->bNupBorder_ui = checked(hDlg, IDC_BORDER);
    EndDialog(hDlg, IDOK);
    return TRUE;
}

// Copies the default sheet's values over the document and shows them; without a default sheet only
// the focus moves. The order is adjusted after both N-up and order are copied, as it has to suit
// the count.
void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!def)
        return;
    d->nNup = def->nNup;
    AdjustPageBindingPosition(ctx);
    d->nPageLayout = def->nPageLayout;
    dmode::AdjustPageLayout(d);
    d->nPosterMarginLine = def->nPosterMarginLine;
    d->bNupBorder_ui = def->bNupBorder_ui;
    d->bPageBorder = def->bPageBorder;
    select_value(hDlg, IDC_NUP, d->nNup);
    fill_order(hDlg, d);
    select_value(hDlg, IDC_ORDER, d->nPageLayout);
    check(hDlg, IDC_PASTE, d->nPosterMarginLine);
    select_value(hDlg, IDC_BORDER_KIND, d->bPageBorder);
    check(hDlg, IDC_BORDER, d->bNupBorder_ui);
    // The result is not used here, so unlike in on_nup a refusal rolls nothing back.
    DoConstraintsEx(FALSE, hDlg, g_hStyleTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_STYLE, FALSE);
    update_ctrls(hDlg, ctx, d);
    InvalidatePreview(hDlg);
}

// The lists act on CBN_SELENDOK, which comes when the user accepts a row, not while the arrow keys
// move through an open list. Other notifications of these controls are swallowed with TRUE.
BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDC_NUP:
        if (code == CBN_SELENDOK) on_nup(hDlg, ctx, d);
        return TRUE;
    case IDC_ORDER:
        if (code == CBN_SELENDOK) on_order(hDlg, ctx, d);
        return TRUE;
    case IDC_BORDER_KIND:
        if (code == CBN_SELENDOK) on_byte(hDlg, ctx, d, id);
        return TRUE;
    case IDC_BORDER:
    case IDC_PASTE:
        if (code == BN_CLICKED) on_byte(hDlg, ctx, d, id);
        return TRUE;
    case IDOK: return on_ok(hDlg, d);
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Combination Details Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

// Row of the N-up strip: two rows per choice, portrait first; the posters by whether they can print.
int nup_row(LONG code, bool portrait)
{
    // Code 8 on a landscape document with posters available gives k = 1 + 11 = 12 and row 25;
    // unavailable, k = 9 and row 19. A code outside 0 to 5 and 7 to 9 takes row 0.
    int k;
    if (code == 0) k = 0;
    else if (code >= 1 && code <= 5) k = int(code);
    else if (poster_code(code)) k = int(code) - 7 + (IsPosterUnavailable() ? 8 : 11);
    else return 0;
    return 2 * k + (portrait ? 0 : 1);
}

// Picks the picture row by layout class first, then by order; an order that does not belong to the
// class falls to row 0.
int order_row(const OEMDEV& d, LONG order)
{
    const int cls = dmode::GetNupLayoutClass(d);
    if (cls == 0) return order == 0 ? 1 : order == 1 ? 3 : 0;
    if (cls == 1) return order == 3 ? 2 : 0;
    const int n = plain_nup(&d);
    // The same order has two pictures, chosen by orientation and count together. For order 6 and
    // N-up code 2, portrait gives row 6 and landscape row 7.
    const bool gridA = d.nOrientation == 1 ? (n == 2 || n == 4 || n == 5) : (n == 1 || n == 3);
    switch (order) {
    case 4: return gridA ? 4 : 5;
    case 5: return gridA ? 8 : 9;
    case 6: return gridA ? 6 : 7;
    case 7: return gridA ? 10 : 11;
    default: return 0;
    }
}

// The row is 0 or 1, plus 2 for kind 2. The orientation flips at most once, as the booklet case
// shuts out the N-up case: a portrait document with bNup set, code 1 and kind 2 gives row 3.
int border_row(const OEMDEV& d, LONG kind)
{
    bool portrait = d.nOrientation == 1;
    if ((d.nDuplex == 3 || d.nDuplex == 4) && UiModelOrEmpty().bBookletPrint)
        portrait = !portrait;
    else if (d.bNup && (d.nNup == 1 || d.nNup == 3))
        portrait = !portrait;
    return (kind == 2 ? 2 : 0) + (portrait ? 0 : 1);
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    const PageContext ctx = GetPageContext(hDlg);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    switch (p->CtlID) {
    case IDC_PREVIEW: DrawDlgPaperView(IDD_STYLE, hDlg, p, ctx); return TRUE;
    case IDC_NUP_ICON:
    case IDC_BORDER_ICON: ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable); return TRUE;
    case IDC_NUP:
    case IDC_ORDER:
    case IDC_BORDER_KIND: break;
    default: return FALSE;
    }
    if (p->CtlID == IDC_ORDER && d && dmode::GetNupLayoutClass(*d) == -1)
        return TRUE;   // no order to picture, not even a focus frame
    // An itemID of -1 is an empty selection field with no row to read. A pure focus change skips
    // the repaint as well.
    if (d && p->itemID != UINT(-1) && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(p);
        if (const auto* row = reinterpret_cast<const OptionItem*>(p->itemData)) {
            WCHAR name[49];
            CopyDispText(name, 49, row->name);
            if (p->CtlID == IDC_NUP)
                DrawOwnerItemBitmap32Text(p, 6050, 6051, nup_row(row->value, d->nOrientation == 1), name);
            else if (p->CtlID == IDC_ORDER)
                DrawOwnerItemBitmap32Text(p, 5191, 5190, order_row(*d, row->value), name);
            else
                DrawOwnerItemBitmap32Text(p, 1008, 1007, border_row(*d, row->value), name);
        }
    }
    // Drawn last, because the fill above covers a frame drawn earlier; a repainted item that still
    // has the focus needs it again.
    if ((p->itemAction & ODA_FOCUS) || p->itemID == UINT(-1) ||
        ((p->itemState & ODS_FOCUS) && GetFocus() == p->hwndItem))
        DrawOwnerItemFocus(p);
    return TRUE;
}

}  // namespace

// The shared chain sees each message first, and what it handles never reaches the switch below.
INT_PTR StyleSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_MEASUREITEM:
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mi && (mi->CtlID == IDC_NUP || mi->CtlID == IDC_ORDER || mi->CtlID == IDC_BORDER_KIND)) {
            mi->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
