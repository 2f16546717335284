// The Authentication Server Setting dialog: which authentication server the job names and, for servers
// reached through the middle server, the tree or domain name and the expense code with its password.
// It runs in the mode of the authentication dialog that opened it.
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "common/cipher_wipe.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/frame/pageparts/marked_option_item.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "dproc/dialogs/security/auth_dlg_context.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int {
    IDC_SERVER_LABEL = 2179, IDC_SERVER = 2180, IDC_TREE_LABEL = 2181, IDC_TREE = 2182, IDC_CODE_LABEL = 2183,
    IDC_CODE = 2184, IDC_CODE_PASS_LABEL = 2185, IDC_CODE_PASS = 2186,
};
constexpr int kItemHeight = 16;

constexpr DWORD kNoHelp = DWORD(-1);
// Pairs of control ID and help topic, ended by 0, 0. An edit shares the topic of its label: 2181
// and 2182 both give 13220.
const DWORD kHelpIds[] = {
    2178, 13200, 2179, 13210, 2180, 13210, 2181, 13220, 2182, 13220, 2183, 13230, 2184, 13230,
    2185, 13240, 2186, 13240, 1069, kNoHelp, 0, 0,
};
const DlgCommonDesc kDesc{IDD_AUTH_SERVER, FALSE, nullptr, nullptr, kHelpIds, 0, 0, nullptr, 0};

const int kLockedWithoutPermission[] = {2179, 2180, 2181, 2182, 2183, 2184, 2185, 2186};

// What the open dialog keeps for itself: the private block as it opened (for its own Cancel), its own
// marked rows, and the page's item tool-tips while the dialog borrows the sheet's list. One dialog
// per process at a time.
struct ServerDlgState {
    OEMDEV cancelCopy;
    // The combo's item data point into these rows, so the state must live as long as the combo is
    // used.
    AuthServerRows rows;
    ItemTipList pageTips;
    HWND hTip;
};
ServerDlgState* g_pState;

// Ties a model switch to a label and its edit. on_init hides the pair when the switch is off; when
// it is on, the pair is enabled only if IsDevAuthInterServer accepts the device's options.
struct SwitchedPair {
    LONG UiDeviceModel::*pSwitch;
    int nLabel, nEdit;
};
const SwitchedPair kPairs[] = {
    {&UiDeviceModel::bTreeDomainName, IDC_TREE_LABEL, IDC_TREE},
    {&UiDeviceModel::bExpenseCode, IDC_CODE_LABEL, IDC_CODE},
    {&UiDeviceModel::bExpenseCodePassword, IDC_CODE_PASS_LABEL, IDC_CODE_PASS},
};

SheetWorkArea* work_block(HWND hDlg) { return GetAuthDlgWorkBlock(hDlg); }

// Attaches the item tips to the server combo. In page mode the old list goes to pageTips before
// the reset, since on_destroy needs it to restore the page; a pop-up has no page list to keep and
// allocates straight away.
void init_item_tips(HWND hDlg, const PageContext ctx, SheetWorkArea* work)
{
    if (ctx) {
        // The page's own list is kept aside while the dialog borrows the sheet's, and comes back after.
        g_pState->pageTips = work->itemTips;
        ResetItemTipList(ctx);
        work->itemTips.hTip = nullptr;
        if (AllocItemTipList(&work->itemTips, hDlg, 1))
            SubclassItemTipCtrl(&work->itemTips, hDlg, IDC_SERVER, ITEMTIP_PAGE);
    } else if (AllocItemTipList(&work->itemTips, hDlg, 1)) {
        SubclassItemTipCtrl(&work->itemTips, hDlg, IDC_SERVER, ITEMTIP_DIALOG);
    }
}

// Builds the dialog in a fixed order: mode mark, DWLP_USER, then the getters that depend on both.
// The block is copied for Cancel before any stored value is shown, and the tips are attached last.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    MarkAuthDlgMode(hDlg, lParam);
    PopupDlgContext* popup = IsAuthDlgPopup(hDlg) ? GetPopupDlgContext(reinterpret_cast<void*>(lParam)) : nullptr;
    SheetWorkArea* work = popup ? (popup->cParams == 1 ? popup->pWork : nullptr)
                                : GetSheetWorkArea(reinterpret_cast<PageContext>(lParam));
    // Checked before DWLP_USER is set, because the pop-up value is the address of a member of
    // work. Page mode is checked further down, once the getters can run.
    if (popup && !work) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    SetWindowLongPtrW(hDlg, DWLP_USER, popup ? reinterpret_cast<LONG_PTR>(&work->itemTips) : lParam);
    const PageContext ctx = GetAuthDlgPageContext(hDlg);
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    const DevOption* dev = GetAuthDlgDevOption(hDlg);
    const HANDLE hPrinter = GetAuthDlgPrinter(hDlg);
    g_pState = new (std::nothrow) ServerDlgState();
    if (!blk || !work || !g_pState) {
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    // The list is copied and marked with the device's servers before the combo is filled, as the
    // fill takes names and marks from these rows.
    CopyAuthServerList(&g_pState->rows);
    const TRLSCom* com = GetAuthDlgTRLSCom(hDlg);
    if (com && com->bCapabilityCached)
        MarkDeviceAuthServers(&com->capability, &g_pState->rows);

    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispAuthenticationSVSetting);
    CreateStopIconToolWnds(hDlg);
    g_pState->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    if (ctx)
        DoConstraintsEx(FALSE, hDlg, g_pState->hTip, 0, -1, nullptr, 0);
    SetEditItemLimit(hDlg, IDC_TREE, 80);
    SetEditItemLimit(hDlg, IDC_CODE, 8);
    SetEditItemLimit(hDlg, IDC_CODE_PASS, 8);
    std::memcpy(&g_pState->cancelCopy, blk, sizeof(OEMDEV));

    const HWND combo = GetDlgItem(hDlg, IDC_SERVER);
    FillAuthServerCombo(combo, &g_pState->rows);
    const LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
        // A stored value without a row leaves the combo without a selection, and on_ok then keeps
        // nServerSetting unchanged.
        if (row && row->value == blk->nServerSetting) {
            SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
            break;
        }
    }
    ShowAuthDlgText(hDlg, IDC_TREE, blk->szTreeDomainName, 81);
    ShowAuthDlgText(hDlg, IDC_CODE, blk->szExpenseCode, 9);
    ShowAuthCipher(hDlg, IDC_CODE_PASS, hPrinter, blk->szServerPass, sizeof blk->szServerPass, blk->nServerPassLen);

    const UiDeviceModel* m = pUiDeviceModel;
    const BOOL interim = dev && IsDevAuthInterServer(dev->dwDeviceOptionIndex, nullptr);
    for (const SwitchedPair& p : kPairs)
        if (m && m->*p.pSwitch)
            for (int id : {p.nLabel, p.nEdit})
                EnableWndIfVisible(GetDlgItem(hDlg, id), interim);
    // Comes after the enabling above, so that a sheet without permission ends with all eight
    // controls disabled. A pop-up has no page context and skips this.
    if (ctx && !IsSheetPermitted(ctx))
        for (int id : kLockedWithoutPermission)
            EnableWindow(GetDlgItem(hDlg, id), FALSE);
    for (const SwitchedPair& p : kPairs)
        if (!m || !(m->*p.pSwitch))
            for (int id : {p.nLabel, p.nEdit})
                ShowDlgItem(hDlg, id, FALSE);
    init_item_tips(hDlg, ctx, work);
    return FALSE;
}

// Runs in two stages. The three edits are checked and the password is encrypted into local copies
// first, and a failure in either leaves the dialog open with the block untouched; only then are
// the fields written and the dialog closed.
void on_ok(HWND hDlg)
{
    OEMDEV* blk = GetAuthDlgDocDMode(hDlg);
    if (!blk)
        return;
    for (auto [id, limit] : {std::pair{IDC_TREE, 80}, std::pair{IDC_CODE, 8}, std::pair{IDC_CODE_PASS, 8}})
        if (!CheckEditItemValue(hDlg, id, FALSE, 0, 0, limit))
            return;
    // The password's cipher first: a refused one leaves every field as it was.
    CHAR pass[sizeof blk->szServerPass];
    std::memcpy(pass, blk->szServerPass, sizeof pass);
    SHORT len = blk->nServerPassLen;
    if (!StoreAuthCipher(hDlg, IDC_CODE_PASS, GetAuthDlgPrinter(hDlg), pass, sizeof pass, &len, 72)) {
        CipherWipe(pass, sizeof pass);
        ShowAuthCipherRefusal(hDlg, IDC_CODE_PASS);
        return;
    }
    const HWND combo = GetDlgItem(hDlg, IDC_SERVER);
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (sel >= 0)
        if (const auto* row = reinterpret_cast<const OptionItem*>(SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0)))
            blk->nServerSetting = SHORT(row->value);
    // Field sizes are one unit above the character limits, 81 for 80 and 9 for 8, which leaves the
    // terminating zero.
    ReadAuthDlgText(hDlg, IDC_TREE, blk->szTreeDomainName, 81, 80);
    ReadAuthDlgText(hDlg, IDC_CODE, blk->szExpenseCode, 9, 8);
    std::memcpy(blk->szServerPass, pass, sizeof pass);
    blk->nServerPassLen = len;
    CipherWipe(pass, sizeof pass);
    EndDialog(hDlg, IDOK);
}

void on_help(HWND hDlg)
{
    static const ClipTestItem kItems[] = {
        {2179, CLIP_STATIC, nullptr, 0}, {2180, CLIP_COMBO_ITEM, u"ServerSetting Combo", 20},
        {2181, CLIP_STATIC, nullptr, 0}, {2183, CLIP_STATIC, nullptr, 0}, {2185, CLIP_STATIC, nullptr, 0},
        {1, CLIP_BUTTON, nullptr, 0},    {2, CLIP_BUTTON, nullptr, 0},    {9, CLIP_BUTTON, nullptr, 0},
        {0, 0, nullptr, 0},
    };
    if (!RunClipTest(hDlg, GetAuthDlgPrinter(hDlg), u"User Authentication Server Settings Dialog", kItems))
        ShowDriverHelp(hDlg, HELP_CONTEXT, 13200);
}

INT_PTR on_command(HWND hDlg, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        on_ok(hDlg);
        return 0;
    case IDCANCEL:
        // The whole block goes back, not only this dialog's fields, so other changes made to it
        // since the copy was taken are undone too.
        if (OEMDEV* blk = GetAuthDlgDocDMode(hDlg); blk && g_pState)
            std::memcpy(blk, &g_pState->cancelCopy, sizeof(OEMDEV));
        EndDialog(hDlg, IDCANCEL);
        return 1;
    case DLG_HELP_BUTTON:
        on_help(hDlg);
        return 1;
    case IDC_SERVER:
        // The tip is of use only while the list is open, so it goes when the list closes. A pop-up
        // destroys the window itself and clears the handle, since a stale one would be destroyed
        // again at the next close.
        if (code == CBN_CLOSEUP) {
            if (const PageContext ctx = GetAuthDlgPageContext(hDlg)) {
                DestroyItemTipWnd(ctx);
            } else if (SheetWorkArea* work = work_block(hDlg); work && work->itemTips.hTip) {
                DestroyWindow(work->itemTips.hTip);
                work->itemTips.hTip = nullptr;
            }
        }
        return 1;
    case IDC_TREE:
    case IDC_CODE:
    case IDC_CODE_PASS:
        // EN_UPDATE arrives before the edit shows its new text, so the input is checked while it
        // is being typed.
        if (code == EN_UPDATE)
            return CheckEditItemInput(hDlg, id, id == IDC_TREE ? 80 : 8);
        return 0;
    default:
        return 0;
    }
}

// Undoes on_init. The tip controls are released before the page's list is put back, since that
// assignment overwrites the list they were attached through. In pop-up mode DWLP_USER returns from
// the tip list to the context itself, and the copy of the block is wiped before the state is
// freed.
void on_destroy(HWND hDlg)
{
    SheetWorkArea* work = work_block(hDlg);
    if (work) {
        ReleaseItemTipCtrls(&work->itemTips, hDlg);
        if (g_pState && GetAuthDlgPageContext(hDlg))
            work->itemTips = g_pState->pageTips;
        if (PopupDlgContext* c = GetAuthDlgPopupContext(hDlg))
            SetWindowLongPtrW(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(c));
    }
    if (g_pState) {
        if (g_pState->hTip)
            DestroyWindow(g_pState->hTip);
        CipherWipe(&g_pState->cancelCopy, sizeof g_pState->cancelCopy);
        delete g_pState;
        g_pState = nullptr;
    }
}

}  // namespace

INT_PTR AuthServerDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The shared chain sees each message first. For the ones it handles its result is returned,
    // except that help and context-menu messages give 0.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return uMsg == WM_HELP || uMsg == WM_CONTEXTMENU ? 0 : r;
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hDlg, lParam);
        return 0;
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        if (wParam == WPARAM(IDC_SERVER)) {
            DrawMarkedOptionItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        }
        return 0;
    case WM_MEASUREITEM:
        // An owner-drawn combo of fixed row height asks this while it is being created, before
        // WM_INITDIALOG, so the answer must not depend on g_pState.
        if (wParam == WPARAM(IDC_SERVER)) {
            if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                mi->itemHeight = kItemHeight;
            return 1;
        }
        return 0;
    case WM_DESTROY:
        on_destroy(hDlg);
        return 0;
    default:
        return 0;
    }
}
