/*
 * Lets the user pick one of three values, 0 to 2, for nPrintPosition in the document block, and
 * paints a picture that follows the choice. The shared chain head gets each message first; what it
 * leaves goes to on_init, on_command or on_draw. A radio click writes the field, runs the
 * constraint check and puts the old value back on refusal. The radios and the picture are then
 * refreshed from the field, so the field decides what is shown. The backup is taken once, while
 * the dialog opens.
 */
#include "dproc/dialogs/layout/print_position_dlg.h"

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/dialogs/layout/crop_mark_preview.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/page_seams.h"
#include "dproc/services/windows/window_help.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"

namespace {

enum : int {
    IDD_PRINT_POSITION = 163,
    IDC_ICON_TOP = 1891, IDC_ICON_CENTER = 3455, IDC_ICON_BACK = 3456,
    IDC_TOP = 1892, IDC_CENTER = 1893, IDC_BACK = 1894, IDC_DIRECTION_LABEL = 1895,
    IDC_PICTURE = 1896, IDC_DIRECTION = 1897, IDC_HINT_ICON = 1015, IDC_DEFAULT = 1032,
};
// The index is the stored value: nPrintPosition 1 checks kRadios[1], IDC_CENTER, and draws row 1
// of kPictures. Both tables must keep the same order.
const int kRadios[3] = {IDC_TOP, IDC_CENTER, IDC_BACK};
// The picture of each position (image, mask) and of the paper direction.
const WORD kPictures[3][2] = {{469, 470}, {1020, 1021}, {1022, 1023}};
constexpr WORD kDirectionImage = 471, kDirectionMask = 472;

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control id and help id, ended by the pair 0, 0; a new pair has to go before that end.
const DWORD kHelpIds[] = {1891, 9310, 1892, 9310, 1893, 9310, 1894, 9310, 1895, kNoHelp, 1897, kNoHelp,
                          1896, kNoHelp, 1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0};
const int kLockIds[] = {IDC_TOP, IDC_CENTER, IDC_BACK, IDC_DIRECTION_LABEL, IDC_DEFAULT, 0};
const DlgCommonDesc kDesc{IDD_PRINT_POSITION, FALSE, g_DispPrintPosition, nullptr, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 9300;
const ClipTestItem kClipItems[] = {
    {IDC_TOP, CLIP_RADIO, nullptr, 0}, {IDC_CENTER, CLIP_RADIO, nullptr, 0}, {IDC_BACK, CLIP_RADIO, nullptr, 0},
    {IDC_DIRECTION_LABEL, CLIP_STATIC, nullptr, 0},
    {IDOK, CLIP_BUTTON, nullptr, 0}, {IDCANCEL, CLIP_BUTTON, nullptr, 0},
    {IDC_DEFAULT, CLIP_BUTTON, nullptr, 0}, {DLG_HELP_BUTTON, CLIP_BUTTON, nullptr, 0},
    {0, 0, nullptr, 0},
};

// The dialog's own tool-tip window, for its opening check.
HWND g_hPositionTip;

// The checked radio's position; no radio checked leaves the field.
void read_radios(HWND hDlg, OEMDEV* d)
{
    for (BYTE i = 0; i < 3; ++i)
        if (IsDlgButtonChecked(hDlg, kRadios[i]) == BST_CHECKED) {
            d->nPrintPosition = i;
            return;
        }
}

// A position outside the three leaves the radios as they are.
void show_radios(HWND hDlg, const OEMDEV* d)
{
    // Without this return a value such as 3 would match no index, and the loop would clear all
    // three radios.
    if (d->nPrintPosition > 2)
        return;
    for (BYTE i = 0; i < 3; ++i)
        CheckDlgButton(hDlg, kRadios[i], d->nPrintPosition == i ? BST_CHECKED : BST_UNCHECKED);
}

void draw_picture(const DRAWITEMSTRUCT* p, WORD wImage, WORD wMask)
{
    // GDI paints the 0 and 1 bits of a monochrome bitmap in the text and background colours, so
    // both are fixed to black and white for the masked draw. The DC belongs to the caller and gets
    // its own colours back.
    const COLORREF text = SetTextColor(p->hDC, RGB(0, 0, 0));
    const COLORREF back = SetBkColor(p->hDC, RGB(255, 255, 255));
    BlitMaskedBitmap(p->hDC, wImage, wMask, p->rcItem.left, p->rcItem.top);
    SetTextColor(p->hDC, text);
    SetBkColor(p->hDC, back);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    const PageContext ctx = InitDlgCommon(kDesc, hDlg, lParam);
    CreateStopIconToolWnds(hDlg);
    g_hPositionTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hPositionTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, IDD_PRINT_POSITION, FALSE);
    // Taken after the opening check, so whatever that check changed in the block is part of the
    // backup.
    TakeDlgBackup(ctx);
    if (const OEMDEV* d = GetSheetDocDMode(ctx))
        show_radios(hDlg, d);
    LockDlgCtrls(hDlg, ctx, kLockIds);
    // The pictures draw as enabled controls.
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_PICTURE), TRUE);
    EnableWndIfVisible(GetDlgItem(hDlg, IDC_DIRECTION), TRUE);
    // FALSE keeps the dialog manager from setting the default keyboard focus.
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!d)
        return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_TOP:
    case IDC_CENTER:
    case IDC_BACK:
        if (HIWORD(wParam) == BN_CLICKED) {
            // The field has to hold the new choice before the check runs, so the old one is kept
            // here. With 0 stored and IDC_BACK clicked, the field becomes 2; on refusal it returns
            // to 0 and show_radios checks IDC_TOP again.
            const BYTE was = d->nPrintPosition;
            read_radios(hDlg, d);
            if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hLayoutTipWnd, WORD(id), -1, nullptr, 0)))
                d->nPrintPosition = was;
            UpdateHintArea(hDlg, ctx, IDD_PRINT_POSITION, FALSE);
            show_radios(hDlg, d);
            InvalidatePreview(hDlg);
            // The picture is owner-drawn from the field, so it is invalidated once the field has
            // its final value.
            InvalidateRect(GetDlgItem(hDlg, IDC_PICTURE), nullptr, TRUE);
        }
        return TRUE;
    case IDOK:
        read_radios(hDlg, d);
        EndDialog(hDlg, IDOK);
        return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT:
        FocusDlgItem(hDlg, IDC_DEFAULT);
        // With no default block the field keeps its value, and the check and redraw below still
        // run.
        if (const OEMDEV* def = GetSheetDefaultDMode(ctx))
            d->nPrintPosition = def->nPrintPosition;
        DoConstraintsEx(FALSE, hDlg, g_hLayoutTipWnd, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, IDD_PRINT_POSITION, FALSE);
        // Runs after the check so that the radios show the value the check leaves in the field.
        show_radios(hDlg, d);
        InvalidateRect(GetDlgItem(hDlg, IDC_PICTURE), nullptr, TRUE);
        return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"Print Position Settings Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

BOOL on_draw(HWND hDlg, const DRAWITEMSTRUCT* p)
{
    if (!p)
        return FALSE;
    switch (p->CtlID) {
    case IDC_HINT_ICON: DrawConstraintIcon(p); return TRUE;
    case IDC_ICON_TOP:
    case IDC_ICON_CENTER:
    case IDC_ICON_BACK: ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable); return TRUE;
    case IDC_PICTURE:
        // The bound keeps the index inside the three rows of kPictures. With no block, or a value
        // above 2, nothing is drawn but the message still counts as handled.
        if (const OEMDEV* d = GetSheetDocDMode(GetPageContext(hDlg)); d && d->nPrintPosition <= 2)
            draw_picture(p, kPictures[d->nPrintPosition][0], kPictures[d->nPrintPosition][1]);
        return TRUE;
    case IDC_DIRECTION: draw_picture(p, kDirectionImage, kDirectionMask); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR PrintPositionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // When the chain head takes a message, its answer is in r and the switch below must not see
    // that message again.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    case WM_DRAWITEM: return on_draw(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
