/*
 * Lets the user type or browse for a network folder and keeps it in the sheet's DevOption. Opening
 * saves the folder, its state and the whole document block in an OpenDlg record. Change and OK
 * write the new folder into DevOption while the dialog is still open, so Cancel has to copy the
 * saved values back. OK closes the dialog only when CheckSharedFolderText returns 0. The records
 * are looked up by window handle and freed on WM_DESTROY.
 */
#include "dproc/dialogs/overlay/shared_folder_dlg.h"

#include <cstring>
#include <new>
#include <vector>

#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/window_help.h"

namespace {

enum : int { IDC_FOLDER = 3291, IDC_CHANGE = 3292, IDC_HELP_BUTTON = 9 };
enum : int { kMsgCaption = 1, kMsgUnusable = 271, kMsgNotNetwork = 297, kMsgReadOnly = 298 };
// 259 characters and the terminator fill a MAX_PATH buffer of 260.
constexpr int kFolderMax = 259;
constexpr int kStatusWidth = 419;
constexpr DWORD kStateWritable = 17;

const DWORD kHelpIds[] = {3290, 8093, 3291, 8093, 3292, 8094, 1015, DWORD(-1), 1016, DWORD(-1), 1069, DWORD(-1), 0, 0};
// The Help button is the dialog's own: it runs the text-fit check in that mode.
const DlgCommonDesc kDesc{DLG_OVERLAY_SHARED_FOLDER, FALSE, g_DispOverlaySharedFolder, nullptr, kHelpIds, 0, 0,
                          nullptr, 0};

// What each open dialog keeps from its opening: the folder and the whole block, for Cancel.
struct OpenDlg {
    HWND hDlg;
    HWND hTip;
    WCHAR szFolder[MAX_PATH];
    DWORD dwState;
    OEMDEV backup;
};
// Owns its records: on_init adds one for its window and WM_DESTROY deletes it.
std::vector<OpenDlg*> g_open;

OpenDlg* state_of(HWND hDlg)
{
    for (OpenDlg* o : g_open)
        if (o->hDlg == hDlg)
            return o;
    return nullptr;
}

void set_folder(DevOption* dev, const WCHAR* folder)
{
    // The whole field is cleared first, so no tail of a longer earlier folder stays behind the new
    // text.
    std::memset(dev->szSharedOverlayFolder, 0, sizeof dev->szSharedOverlayFolder);
    const size_t n = std::min<size_t>(size_t(lstrlenW(folder)), kFolderMax);
    std::memcpy(dev->szSharedOverlayFolder, folder, n * sizeof(WCHAR));
}

int CALLBACK browse_callback(HWND hBrowser, UINT uMsg, LPARAM lParam, LPARAM)
{
    // The browser's window exists from this message on, so its title can be set here.
    if (uMsg == BFFM_INITIALIZED) {
        for (const DispString* r = g_DispOverlaySharedFolderEdit; r->key[0]; ++r)
            for (int i = 0; i < DISPSTR_MAX_IDS && r->ctrlIds[i]; ++i)
                if (r->ctrlIds[i] == 222 && r->text[0])
                    SetWindowTextW(hBrowser, r->text);
    }
    // The browser names its first selection with a selection change of its own.
    if (uMsg == BFFM_SELCHANGED && lParam) {
        // An item without a file system path leaves this empty, and the status line then shows
        // nothing.
        WCHAR path[MAX_PATH] = {};
        SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
        HDC hdc = GetDC(hBrowser);
        const std::u16string shown = FitStatusText(hdc, path, kStatusWidth);
        if (hdc)
            ReleaseDC(hBrowser, hdc);
        SendMessageW(hBrowser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    return 0;
}

void on_change(HWND hDlg, PageContext ctx)
{
    DevOption* dev = GetSheetDevOption(ctx);
    if (!dev)
        return;
    WCHAR title[DISPSTR_OUT_CCH + 1] = {};
    GetDispStringByKey(g_DispOverlaySharedFolderEdit, "OSFF_Folder_Select", title);
    BROWSEINFOW bi{};
    bi.hwndOwner = hDlg;
    bi.lpszTitle = title;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    bi.lpfn = browse_callback;
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi);
    if (!pidl)
        return;
    WCHAR path[MAX_PATH] = {};
    // An empty path leaves the setting and the edit as they were.
    if (SHGetPathFromIDListW(pidl, path) && path[0]) {
        set_folder(dev, path);
        SetDlgItemTextW(hDlg, IDC_FOLDER, path);
    }
    // The shell allocates the item list and the caller frees it, whether or not a path came out of
    // it.
    CoTaskMemFree(pidl);
}

void on_ok(HWND hDlg, PageContext ctx)
{
    DevOption* dev = GetSheetDevOption(ctx);
    if (!dev) {
        EndDialog(hDlg, IDCANCEL);
        return;
    }
    WCHAR typed[kFolderMax + 1] = {};
    GetDlgItemTextW(hDlg, IDC_FOLDER, typed, kFolderMax + 1);
    // The text goes into DevOption before the check because CheckSharedFolderText reads it from
    // there. A refused folder stays there while the dialog remains open; a later OK or Cancel
    // replaces it.
    set_folder(dev, typed);
    const int msg = CheckSharedFolderText(dev);
    if (msg) {
        MyMessageBox(hDlg, kMsgCaption, msg, 0, MB_ICONWARNING, 0, 0);
        return;
    }
    EndDialog(hDlg, IDOK);
}

void on_cancel(HWND hDlg, PageContext ctx)
{
    OEMDEV* d = GetSheetDocDMode(ctx);
    DevOption* dev = GetSheetDevOption(ctx);
    if (const OpenDlg* s = state_of(hDlg)) {
        // The whole block goes back, not only what this dialog's own controls changed.
        if (d)
            std::memcpy(d, &s->backup, sizeof(OEMDEV));
        if (dev) {
            set_folder(dev, s->szFolder);
            // The state belongs to the folder it was found for.
            dev->dwSharedOverlayState = s->dwState;
        }
    }
    EndDialog(hDlg, IDCANCEL);
}

void on_help(HWND hDlg, PageContext ctx)
{
    const DWORD mode = IsClipTestMode(hDlg, GetSheetPrinter(ctx));
    // Outside the text-fit mode the button opens the help topic; in that mode it measures the
    // controls' texts instead.
    if (!mode) {
        ShowDriverHelp(hDlg, HELP_CONTEXT, 8092);
        return;
    }
    ClipTest_Banner(u"Overlay shared folder Dialog", TRUE);
    ClipTest_CheckCtrlText(hDlg, IDC_FOLDER, CLIP_STATIC, mode);
    for (int id : {1, 2, 1032, 9})
        ClipTest_CheckCtrlText(hDlg, id, CLIP_BUTTON, mode);
    ClipTest_Banner(u"Overlay shared folder Dialog", FALSE);
}

BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    DevOption* dev = GetSheetDevOption(ctx);
    const OEMDEV* d = GetSheetDocDMode(ctx);
    auto* s = new (std::nothrow) OpenDlg{};
    // One of the three may be missing while the record was allocated, so it is deleted here;
    // deleting null does nothing.
    if (!dev || !d || !s) {
        delete s;
        EndDialog(hDlg, IDCANCEL);
        return FALSE;
    }
    s->hDlg = hDlg;
    std::memcpy(s->szFolder, dev->szSharedOverlayFolder, sizeof dev->szSharedOverlayFolder);
    // Ends the copy even when the stored folder fills its field.
    s->szFolder[MAX_PATH - 1] = 0;
    s->dwState = dev->dwSharedOverlayState;
    std::memcpy(&s->backup, d, sizeof(OEMDEV));
    g_open.push_back(s);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispOverlaySharedFolder);
    CreateStopIconToolWnds(hDlg);
    s->hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, s->hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, DLG_OVERLAY_SHARED_FOLDER, FALSE);
    SetEditItemLimit(hDlg, IDC_FOLDER, kFolderMax);
    SetDlgItemTextW(hDlg, IDC_FOLDER, s->szFolder);
    return FALSE;
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    const PageContext ctx = GetPageContext(hDlg);
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDC_FOLDER && code == EN_UPDATE) {
        CheckEditItemInput(hDlg, IDC_FOLDER, kFolderMax);
        return TRUE;
    }
    // BN_CLICKED is 0, so Enter and Esc, which the dialog manager sends as IDOK and IDCANCEL, pass
    // this test too.
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_CHANGE: on_change(hDlg, ctx); return TRUE;
    case IDOK: on_ok(hDlg, ctx); return TRUE;
    case IDCANCEL: on_cancel(hDlg, ctx); return TRUE;
    case IDC_HELP_BUTTON: on_help(hDlg, ctx); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

int CheckSharedFolderText(DevOption* dev)
{
    // One character more than MAX_PATH, zero-filled, so that lstrlenW finds an end.
    WCHAR folder[MAX_PATH + 1] = {};
    std::memcpy(folder, dev->szSharedOverlayFolder, sizeof dev->szSharedOverlayFolder);
    const int len = lstrlenW(folder);
    if (len == 0)
        return kMsgUnusable;
    // Only a UNC path goes on: "C:\forms" and a bare "\\" are refused here, "\\srv\forms" passes.
    if (len <= 2 || folder[0] != u'\\' || folder[1] != u'\\')
        return kMsgNotNetwork;
    // Sets dwSharedOverlayState, so it must run before the state is read below.
    CheckOverlaySharedFolder(dev);
    const DWORD state = dev->dwSharedOverlayState;
    if (!(state & 1))
        return kMsgUnusable;
    // The length counts a closing backslash even when none was typed: 247 characters without one
    // count as 248 and are refused, 247 with one pass.
    if (len + (folder[len - 1] == u'\\' ? 0 : 1) >= 248)
        return kMsgUnusable;
    // An exact comparison: a state with bit 0 set but any other value than kStateWritable gives
    // the read-only message.
    return state == kStateWritable ? 0 : kMsgReadOnly;
}

std::u16string FitStatusText(HDC hdc, const std::u16string& path, int nMaxWidth)
{
    auto width = [&](const std::u16string& t) {
        SIZE sz{};
        // A text that cannot be measured counts as 0 wide, so the path is then shown whole.
        if (!hdc || !GetTextExtentPoint32W(hdc, t.c_str(), int(t.size()), &sz))
            return 0;
        return int(sz.cx);
    };
    std::u16string t = path;
    bool cut = false;
    while (!t.empty() && width(t) > nMaxWidth) {
        t.pop_back();
        cut = true;
    }
    return cut ? t + u"..." : t;
}

INT_PTR CALLBACK OverlaySharedFolderDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR r = 0;
    // The common chain sees each message first; what it handles ends here with its result.
    if (RunDlgChainHead(kDesc, hDlg, uMsg, wParam, lParam, &r))
        return r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        if (auto* p = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam); p && p->CtlID == 1015) {
            DrawConstraintIcon(p);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // A dialog that on_init refused has no record, and the loop then finds nothing to delete.
        for (size_t i = 0; i < g_open.size(); ++i)
            if (g_open[i]->hDlg == hDlg) {
                delete g_open[i];
                g_open.erase(g_open.begin() + std::ptrdiff_t(i));
                break;
            }
        return FALSE;
    default:
        return FALSE;
    }
}
