/*
 * Runs the dialog for the tab image shift width, one length in 0.1 mm with an edit and a spin.
 * Typing and spin steps both end in the edit's update notification, where ReadTabWidthEdit stores
 * a value inside the range and leaves the document alone otherwise. OK repeats that reading and
 * warns when it fails. The range has to be set before the value is shown, because the spin holds
 * its position inside its current range.
 */
#include "dproc/dialogs/layout/tab_image_shift_dlg.h"

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/dialogs/layout/shift_values.h"
#include "dproc/model/units/page_numbers.h"
#include "dproc/services/windows/short_texts.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_LABEL = 2324, IDC_EDIT = 2325, IDC_SPIN = 2326, IDC_RANGE = 2327, IDC_DEFAULT = 1032,
    ENTRY_TAB_RANGE = 55,
};
constexpr DWORD kNoHelp = DWORD(-1);
const DWORD kHelpIds[] = {2324, 12440, 2325, 12440, 2326, 12440, 2327, 12440, 1069, kNoHelp, 1032, 9510, 0, 0};
const DlgCommonDesc kDesc{DLG_TAB_IMAGE_SHIFT, FALSE, g_DispTABImageShift, nullptr, kHelpIds, 12430, IDC_DEFAULT,
                          nullptr, 0};

HWND g_hTip;   // the dialog's own constraint tool-tip window

void set_range(HWND hDlg)
{
    const ShiftRange r = g_TabImageShiftRange;
    SetShiftTextLimit(hDlg, IDC_EDIT, r.nMin, r.nMax, FormatFixed1);
    // The message takes the maximum in the low word and the minimum in the high word, both as
    // signed 16-bit numbers; the casts keep a negative end intact.
    SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETRANGE, 0, MAKELPARAM(WORD(SHORT(r.nMax)), WORD(SHORT(r.nMin))));
    WCHAR t[SHIFT_TEXT_CCH] = {};
    FormatShiftRangeText(SHIFT_UNIT_MM, r.nMin, r.nMax, t);
    SetDlgItemTextW(hDlg, IDC_RANGE, t);
}

// Setting the text raises EN_UPDATE, so on_command runs from within this call and reads the value
// back.
void show_value(HWND hDlg, const OEMDEV* pDoc)
{
    WCHAR t[32] = {};
    FormatFixed1(pDoc->nTABWidth_mm, t, 32);
    SetDlgItemTextW(hDlg, IDC_EDIT, t);
    SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETPOS, 0, MAKELPARAM(WORD(pDoc->nTABWidth_mm), 0));
}

// Enables first and then takes away, so a sheet without permission ends with edit, spin and
// default button disabled.
void update_enable(HWND hDlg, PageContext ctx)
{
    for (int id : {IDC_LABEL, IDC_EDIT, IDC_SPIN, IDC_RANGE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), TRUE);
    if (!IsSheetPermitted(ctx))
        for (int id : {IDC_EDIT, IDC_SPIN, IDC_DEFAULT})
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispTABImageShift);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    if (SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_GETBASE, 0, 0) != 10)
        SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETBASE, 10, 0);
    set_range(hDlg);
    if (pDoc)
        show_value(hDlg, pDoc);
    update_enable(hDlg, ctx);
    // Copied last, so the backup holds the document as the opening constraint check left it.
    if (OEMDEV* pBackup = GetSheetDocDModeBackup(ctx); pDoc && pBackup)
        *pBackup = *pDoc;
    return FALSE;
}

void warn(HWND hDlg)
{
    const ShiftRange r = g_TabImageShiftRange;
    WCHAR t[SHIFT_TEXT_CCH] = {};
    ComposeWholeMmWarning(ENTRY_TAB_RANGE, r.nMin, r.nMax, t);
    ShowRangeWarningText(hDlg, t);
    FocusDlgItem(hDlg, IDC_EDIT);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    switch (LOWORD(wParam)) {
    case IDC_EDIT:
        if (HIWORD(wParam) == EN_UPDATE) {
            WCHAR t[65] = {};
            GetDlgItemTextW(hDlg, IDC_EDIT, t, 65);
            // The filter may rewrite the edit, so the text is fetched again before it is parsed.
            FilterNumericEdit(hDlg, IDC_EDIT, t, TRUE, TRUE);
            GetDlgItemTextW(hDlg, IDC_EDIT, t, 65);
            const LONG v = ParseDecimalX100(t);
            // When a spin step wrote the text, the control is about to move by itself; setting the
            // position here too could count the step twice.
            if (!TakeSpinSetText(ctx))
                SendDlgItemMessageW(hDlg, IDC_SPIN, UDM_SETPOS, 0, MAKELPARAM(WORD(v / 10), 0));
            // The result is ignored while typing: a half-typed or outside value keeps the last
            // good one in the document, and only OK warns.
            ReadTabWidthEdit(hDlg, ctx);
        }
        return TRUE;
    case IDOK:
        if (!ReadTabWidthEdit(hDlg, ctx)) {
            warn(hDlg);
            return TRUE;
        }
        EndDialog(hDlg, IDOK);
        return TRUE;
    case IDCANCEL:
        CancelDlgCommon(hDlg, ctx);
        return TRUE;
    case IDC_DEFAULT: {
        FocusDlgItem(hDlg, IDC_DEFAULT);
        const OEMDEV* pDef = GetSheetDefaultDMode(ctx);
        if (!pDoc || !pDef)
            return TRUE;
        pDoc->nTABWidth_mm = pDef->nTABWidth_mm;
        set_range(hDlg);
        show_value(hDlg, pDoc);
        DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
        UpdateHintArea(hDlg, ctx, DLG_TAB_IMAGE_SHIFT, FALSE);
        update_enable(hDlg, ctx);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

}  // namespace

// Returns FALSE and stores nothing for an empty edit, a missing document or a value outside the
// range.
BOOL ReadTabWidthEdit(HWND hDlg, PageContext ctx)
{
    WCHAR t[65] = {};
    GetDlgItemTextW(hDlg, IDC_EDIT, t, 65);
    OEMDEV* pDoc = GetSheetDocDMode(ctx);
    if (!t[0] || !pDoc)
        return FALSE;
    // The parser gives hundredths of a millimetre, the field holds tenths. The division cuts
    // towards zero: "12.57" becomes 1257 and then 125, which is 12.5 mm.
    const LONG v = ParseDecimalX100(t) / 10;
    if (v < g_TabImageShiftRange.nMin || v > g_TabImageShiftRange.nMax)
        return FALSE;
    pDoc->nTABWidth_mm = SHORT(v);
    return TRUE;
}

// Passes FALSE for the 32-bit range, matching the 16-bit UDM_SETRANGE in set_range.
LRESULT ApplySpinDeltaFixed1(HWND hDlg, PageContext ctx, const NMUPDOWN* pNm)
{
    (void)hDlg;
    ApplyShiftSpinDelta(pNm->hdr.hwndFrom, ctx, pNm, FALSE, FormatFixed1);
    return 1;
}

INT_PTR TabImageShiftDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr && hdr->code == UDN_DELTAPOS) {
            ApplySpinDeltaFixed1(hDlg, GetPageContext(hDlg), reinterpret_cast<const NMUPDOWN*>(lParam));
            // A dialog procedure hands its notification result over this way; 0 lets the spin take
            // the step, a nonzero value would stop it.
            SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}
