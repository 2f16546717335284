/*
 * Edits two fields of the sheet's document block in place: the opening direction and the border
 * flag. The dialog procedure offers a message to the shared chain first and routes what is left to
 * the handlers here. on_init fills the combo, adjusts the direction and takes the backup for
 * Cancel, in that order. A changed control is written to the document at once and checked against
 * the constraints, and a refused change is undone in both the document and the control. OK reads
 * both controls again before it closes.
 */
#include "dproc/dialogs/layout/booklet_setting_dlg.h"

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/frame/dialogchain/option_combo.h"
#include "dproc/model/devmode/dmode_adjust.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDD_BOOKLET = 134, IDC_PREVIEW = 1235, IDC_ICON = 1608, IDC_LABEL = 1586, IDC_ORDER = 1590, IDC_BORDER = 1406,
    IDC_DEFAULT = 1032,
};
// Used for measuring the combo, for the heights set in on_init and in the text-fit table, so the
// three stay in step.
constexpr int kItemHeight = 32;
constexpr WORD kStripImage = 6050, kStripMask = 6051;
constexpr LONG kPaperViewPage = 101;

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help id, closed by a pair of zeros. The icon, label and combo share 2810
// and so lead to the same topic.
const DWORD kHelpIds[] = {1235, kNoHelp, 1608, 2810, 1586, 2810, 1590, 2810, 1406, 2820, 1069, kNoHelp, 1032, 9510, 0, 0};
const int kLockIds[] = {IDC_LABEL, IDC_ORDER, IDC_BORDER, IDC_DEFAULT, 0};
// The Help button runs the text-fit check first, so the chain does not open help itself.
const DlgCommonDesc kDesc{IDD_BOOKLET, FALSE, g_DispSetBookletStyle, nullptr, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 2800;
const ClipTestItem kClipItems[] = {
    {IDC_LABEL, CLIP_STATIC, nullptr, 0},
    {IDC_ORDER, CLIP_COMBO_ITEM, u"BookletBinding Combo", kItemHeight},
    {IDC_BORDER, CLIP_CHECK, nullptr, 0},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

void check(HWND hDlg, int id, BOOL on) { CheckDlgButton(hDlg, id, on ? BST_CHECKED : BST_UNCHECKED); }

void select_order(HWND hDlg, BYTE v) { SelectOptionComboValue(hDlg, IDC_ORDER, v, FALSE); }

// The chosen direction, 0 without a selection.
BYTE read_order(HWND hDlg)
{
    const OptionItem* row = GetOptionComboRow(hDlg, IDC_ORDER);
    // Zero doubles as the mark for no selection, so a row whose value has a low byte of 0 would be
    // taken for an empty choice by on_order and OK.
    return row ? BYTE(row->value) : 0;
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const HWND h = GetDlgItem(hDlg, IDC_ORDER);
    // Index -1 sets the height of the closed combo's field, index 0 that of the list rows.
    SendMessageW(h, CB_SETITEMHEIGHT, WPARAM(-1), kItemHeight);
    SendMessageW(h, CB_SETITEMHEIGHT, 0, kItemHeight);
    // Orientation 1 is portrait; it decides which table of directions the combo offers.
    const OptionItem* rows = FindStaticOptionTable(d->nOrientation == 1 ? "BookletBinding_Port" : "BookletBinding_Land");
    for (const OptionItem* it = rows; it && it->key[0]; it = NextOptionItem(it))
        AddOptionComboRow(h, it);
    // The adjustment runs before the combo is set and before the backup is taken, so both hold the
    // adjusted direction.
    dmode::AdjustBookletOrder(d);
    select_order(hDlg, d->nBookletOrder);
    check(hDlg, IDC_BORDER, d->bBookletBorder);
    // Cancel returns to the direction as the opening adjustment left it.
    TakeDlgBackup(ctx);
    LockDlgCtrls(hDlg, ctx, kLockIds);
    // FALSE keeps Windows from setting the default focus itself.
    return FALSE;
}

// Tries the new direction by writing it first: the constraint check gets the control id but no
// value, so the new direction has to be in the document by then. The old one is kept so that a
// refusal can put it back.
void on_order(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE was = d->nBookletOrder;
    const BYTE v = read_order(hDlg);
    if (!v)
        return;   // a list without a selection stores nothing
    d->nBookletOrder = v;
    dmode::AdjustBookletOrder(d);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hLayoutTipWnd, IDC_ORDER, -1, nullptr, 0))) {
        d->nBookletOrder = was;
        select_order(hDlg, was);
    }
    UpdateHintArea(hDlg, ctx, IDD_BOOKLET, FALSE);
    // Skipped after a refusal, when the old direction is back in place. An accepted change is
    // adjusted once more now that the check has run.
    if (d->nBookletOrder != was)
        dmode::AdjustBookletOrder(d);
    InvalidatePreview(hDlg);
}

void on_border(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    const BYTE v = IsDlgButtonChecked(hDlg, IDC_BORDER) == BST_CHECKED;
    // The flag is stored as one byte. When the store fails, the check box is set again from the
    // document, so the two do not drift apart.
    if (!StoreCheckedField(kDesc, hDlg, ctx, nullptr, IDC_BORDER, &d->bBookletBorder, &v, 1))
        check(hDlg, IDC_BORDER, d->bBookletBorder);
    InvalidatePreview(hDlg);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    const OEMDEV* def = GetSheetDefaultDMode(ctx);
    if (!def)
        return;
    // The adjustment is needed only when the direction really changes. Both controls are set
    // afterwards from the document, not from the defaults, so they show what the adjustment left.
    if (d->nBookletOrder != def->nBookletOrder) {
        d->nBookletOrder = def->nBookletOrder;
        dmode::AdjustBookletOrder(d);
    }
    d->bBookletBorder = def->bBookletBorder;
    select_order(hDlg, d->nBookletOrder);
    check(hDlg, IDC_BORDER, d->bBookletBorder);
    DoConstraintsEx(FALSE, hDlg, nullptr, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_BOOKLET, FALSE);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_ORDER:
        // CBN_SELENDOK comes when the user settles on a row, so moving through the open list does
        // not start a check for the rows passed on the way.
        if (HIWORD(wParam) == CBN_SELENDOK) on_order(hDlg, ctx, d);
        return TRUE;
    case IDC_BORDER:
        if (HIWORD(wParam) == BN_CLICKED) on_border(hDlg, ctx, d);
        return TRUE;
    case IDOK: {
        const BYTE v = read_order(hDlg);
        if (!v)
            return TRUE;   // no direction chosen: the dialog stays
        // Stored without a new check, since on_order and on_border have already checked a change
        // when it was made.
        d->nBookletOrder = v;
        d->bBookletBorder = IsDlgButtonChecked(hDlg, IDC_BORDER) == BST_CHECKED;
        EndDialog(hDlg, IDOK);
        return TRUE;
    }
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Combination Details Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    if (p->CtlID == IDC_PREVIEW) {
        DrawDlgPaperView(kPaperViewPage, hDlg, p, GetPageContext(hDlg));
        return TRUE;
    }
    if (p->CtlID != IDC_ORDER)
        return FALSE;
    // An itemID of -1 means there is no row to draw and no row data to read. A pure focus change
    // skips the repaint and goes straight to the focus rectangle below.
    if (p->itemID != UINT(-1) && (p->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillOwnerItemBack(p);
        if (const auto* row = reinterpret_cast<const OptionItem*>(p->itemData)) {
            WCHAR name[49];
            CopyDispText(name, 49, row->name);
            DrawOwnerItemBitmap32Text(p, kStripImage, kStripMask, 0, name);
        }
    }
    if ((p->itemAction & ODA_FOCUS) || p->itemID == UINT(-1))
        DrawOwnerItemFocus(p);
    return TRUE;
}

}  // namespace

INT_PTR BookletSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_MEASUREITEM:
        // For a combo with fixed-height owner drawing this message comes before WM_INITDIALOG, so
        // the answer must not depend on anything on_init sets up.
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam); mi && mi->CtlID == IDC_ORDER) {
            mi->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
