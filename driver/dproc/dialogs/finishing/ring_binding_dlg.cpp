/*
 * Runs the dialog that picks, for the front and the back face of a ring binding, one of two radio
 * buttons and keeps the choice as 0 or 1 in the working OEMDEV. One table describes both faces, so
 * reading, showing and clicking share their code. A click is read into the field, checked by the
 * constraint engine, undone on a refusal, and then shown again from the field.
 */
#include "dproc/dialogs/finishing/ring_binding_dlg.h"

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_FRONT_ICON = 3481, IDC_FRONT = 3482, IDC_FRONT_OUT = 3483, IDC_FRONT_IN = 3484,
    IDC_BACK_ICON = 3485, IDC_BACK = 3486, IDC_BACK_IN = 3487, IDC_BACK_OUT = 3488,
    IDC_DEFAULT = 1032,
};
const DWORD kHelpIds[] = {3482, 12530, 3483, 12530, 3484, 12530, 3486, 12540, 3487, 12540, 3488, 12540,
                          1032, 9510, 0, 0};
const int kLockIds[] = {3482, 3483, 3484, 3486, 3487, 3488, 1032, 0};
// The Help button runs through the text-fit check first, so the chain head leaves it alone.
const DlgCommonDesc kDesc{DLG_RING_BINDING, FALSE, g_DispRingBinding, kLockIds, kHelpIds, 0, IDC_DEFAULT, nullptr, 0};
constexpr DWORD kHelpContext = 12520;
// A row with control id 0 closes the list for the help button's text check.
const ClipTestItem kClipItems[] = {
    {3482, CLIP_GROUP, nullptr, 0}, {3486, CLIP_GROUP, nullptr, 0}, {3483, CLIP_RADIO, nullptr, 0},
    {3484, CLIP_RADIO, nullptr, 0}, {3487, CLIP_RADIO, nullptr, 0}, {3488, CLIP_RADIO, nullptr, 0},
    {1, CLIP_BUTTON, nullptr, 0},   {2, CLIP_BUTTON, nullptr, 0},   {1032, CLIP_BUTTON, nullptr, 0},
    {9, CLIP_BUTTON, nullptr, 0},   {0, 0, nullptr, 0},
};

HWND g_hTip;   // the dialog's own constraint tool-tip window while it is open

// The two radios of a face and the OEMDEV byte behind them: 0 stands for nOut and 1 for nIn. The
// member pointer lets the same code work on either field.
struct Face {
    int nOut, nIn;
    BYTE OEMDEV::*pField;
};
// Indexed by face number, so the order has to match RB_FRONT_FACE and RB_BACK_FACE.
const Face kFaces[] = {{IDC_FRONT_OUT, IDC_FRONT_IN, &OEMDEV::bRB_FrontFace},
                       {IDC_BACK_OUT, IDC_BACK_IN, &OEMDEV::bRB_BackFace}};

// Any other face number gives null, and the functions that show and read a face then do nothing.
const Face* face_of(int nFace) { return nFace == RB_FRONT_FACE || nFace == RB_BACK_FACE ? &kFaces[nFace] : nullptr; }

// Checks the settings as a whole with control id 0; the result is dropped, so nothing is rolled
// back here.
void check(HWND hDlg, PageContext ctx) { DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0), (void)ctx; }

// A click on one radio of a face; the check names a control of the face's own binding row.
void on_face(HWND hDlg, PageContext ctx, OEMDEV* d, int nFace, int nNamed)
{
    // Indexed without face_of, so callers must pass one of the two face constants.
    const Face& f = kFaces[nFace];
    // Saved before the radios are read, as the read overwrites the field.
    const BYTE was = d->*f.pField;
    ReadRingBindingFaces(hDlg, ctx, nFace);
    if (IsCheckRefused(DoConstraintsEx(FALSE, hDlg, g_hTip, WORD(nNamed), -1, nullptr, 0)))
        d->*f.pField = was;
    UpdateHintArea(hDlg, ctx, DLG_RING_BINDING, TRUE);
    // Sets both radios from the field, which moves the dot back after a refused click.
    ShowRingBindingFaces(hDlg, ctx, nFace);
}

void on_default(HWND hDlg, PageContext ctx, OEMDEV* d)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    // Without defaults the fields stay, but the check and the redisplay still run.
    if (const OEMDEV* def = GetSheetDefaultDMode(ctx)) {
        d->bRB_FrontFace = def->bRB_FrontFace;
        d->bRB_BackFace = def->bRB_BackFace;
    }
    check(hDlg, ctx);
    UpdateHintArea(hDlg, ctx, DLG_RING_BINDING, TRUE);
    ShowRingBindingFaces(hDlg, ctx, RB_FRONT_FACE);
    ShowRingBindingFaces(hDlg, ctx, RB_BACK_FACE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispRingBinding);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    check(hDlg, ctx);
    UpdateHintArea(hDlg, ctx, DLG_RING_BINDING, TRUE);
    // Taken after the opening check, so the backup includes whatever that check settled.
    TakeDlgBackup(ctx);
    ShowRingBindingFaces(hDlg, ctx, RB_FRONT_FACE);
    ShowRingBindingFaces(hDlg, ctx, RB_BACK_FACE);
    LockDlgCtrls(hDlg, ctx, kLockIds);
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    OEMDEV* d = GetSheetDocDMode(ctx);
    if (!ctx || !d)
        return FALSE;
    const WORD id = LOWORD(wParam);
    // Enter and Esc arrive as IDOK and IDCANCEL with a zero high word, which equals BN_CLICKED, so
    // they pass this test as well.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_FRONT_OUT: case IDC_FRONT_IN: on_face(hDlg, ctx, d, RB_FRONT_FACE, id); return TRUE;
    // Each back radio names the other one: both are companions of the back face's row.
    case IDC_BACK_IN: on_face(hDlg, ctx, d, RB_BACK_FACE, IDC_BACK_OUT); return TRUE;
    case IDC_BACK_OUT: on_face(hDlg, ctx, d, RB_BACK_FACE, IDC_BACK_IN); return TRUE;
    case IDOK:
        // Both faces are read once more before closing, this time without a constraint check.
        ReadRingBindingFaces(hDlg, ctx, RB_FRONT_FACE);
        ReadRingBindingFaces(hDlg, ctx, RB_BACK_FACE);
        EndDialog(hDlg, IDOK);
        return TRUE;
    case IDCANCEL: CancelDlgCommon(hDlg, ctx); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, ctx, d); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, GetSheetPrinter(ctx), u"RingBinding Dialog", kClipItems, kHelpContext);
        return TRUE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR CALLBACK RingBindingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The chain head goes first; the switch sees only what it leaves.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_DRAWITEM: {
        const auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!p || (p->CtlID != IDC_FRONT_ICON && p->CtlID != IDC_BACK_ICON))
            return FALSE;
        ReqDrawStopInfoIcon(hDlg, LONG(p->CtlID), p, g_StopIconTable);
        return TRUE;
    }
    case WM_INITDIALOG: return on_init(hDlg, lParam);
    case WM_COMMAND: return on_command(hDlg, wParam);
    default: return FALSE;
    }
}

void ShowRingBindingFaces(HWND hDlg, PageContext ctx, int nFace)
{
    const OEMDEV* d = GetSheetDocDMode(ctx);
    const Face* f = face_of(nFace);
    if (!d || !f)
        return;
    const BYTE v = d->*f->pField;
    // A value above 1 belongs to neither radio, so both are left as they are.
    if (v > 1)
        return;
    CheckDlgButton(hDlg, f->nOut, v == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hDlg, f->nIn, v == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void ReadRingBindingFaces(HWND hDlg, PageContext ctx, int nFace)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    const Face* f = face_of(nFace);
    if (!d || !f)
        return;
    // With neither radio checked the field keeps its value, so a value that ShowRingBindingFaces
    // could not show is not overwritten by 0.
    if (IsDlgButtonChecked(hDlg, f->nOut) == BST_CHECKED)
        d->*f->pField = 0;
    else if (IsDlgButtonChecked(hDlg, f->nIn) == BST_CHECKED)
        d->*f->pField = 1;
}
