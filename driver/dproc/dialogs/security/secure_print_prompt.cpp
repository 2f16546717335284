// The secure-print prompt at print start: the job's ID and password typed for this job alone, into the
// job's own block, and the test of whether secure print applies while its input is missing.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "common/cipher_setting.h"
#include "common/device_option_table.h"
#include "common/user_keys.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/registry_lists.h"
#include "dproc/model/environment/env_tests.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/auth_dlg_context.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/services/windows/window_help.h"

namespace {

// Controls of the prompt template. The kHelp and kClip tables below repeat these ids as plain
// numbers, so a change here has to be made there too.
enum : int {
    IDC_GROUP = 1576, IDC_STOP = 2588, IDC_ID_LABEL = 1394, IDC_ID = 1424, IDC_ID_NOTE = 1395,
    IDC_PASS_LABEL = 1340, IDC_PASS = 2027, IDC_PASS_NOTE = 1422, IDC_DEFAULT = 1032,
};
constexpr DWORD kNoHelp = DWORD(-1);
constexpr int kPassCch = 72;
constexpr int kMissingTip = 50;
// Pairs of control id and help topic, ended by 0, 0. A label, its edit box and its note share one
// topic: 1394, 1424 and 1395 all lead to 1350. The 1340 after 1576 is a topic, while the later
// 1340 is the password label.
const DWORD kHelp[] = {1576, 1340, 1394, 1350, 1424, 1350, 1395, 1350, 1340, 1360, 2027, 1360, 1422, 1360,
                       1415, 1370, 1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0};
// The controls given to the help button's call; the row with id 0 ends the table.
const ClipTestItem kClip[] = {
    {1576, 5, nullptr, 0}, {1394, 2, nullptr, 0}, {1395, 2, nullptr, 0}, {1340, 2, nullptr, 0},
    {1422, 2, nullptr, 0}, {1415, 5, nullptr, 0}, {1, 1, nullptr, 0},    {2, 1, nullptr, 0},
    {1032, 1, nullptr, 0}, {9, 1, nullptr, 0},    {0, 0, nullptr, 0},
};

// One open prompt: the job it edits and the block as it opened (for Cancel, and the ID Default
// brings back). Per window, so that prompts of two jobs on two threads never share them.
struct PromptState {
    // Belongs to the caller and is edited in place, so it has to outlive the window. The rest of
    // the prompt works on this block directly.
    OEMDEV* pOem = nullptr;
    // May be null. Password hardening then counts as off and the mode as 0, which asks for no
    // password.
    DevOption* pDev = nullptr;
    HANDLE hPrinter = nullptr;
    // A full copy of the block, owned here and freed with the state when the window is destroyed.
    std::unique_ptr<OEMDEV> pOpened;
    HWND hTip = nullptr;
};
// Guards the map only. The state behind an entry is used without the lock, by the thread that runs
// its window.
std::mutex g_Lock;
std::map<HWND, std::unique_ptr<PromptState>> g_Prompts;

// Looks up the state of a window. The pointer is used after the lock is released, which holds
// because the entry is erased only in that window's own WM_DESTROY. Null before on_init has
// entered the state, after the window is destroyed, and when on_init gave up for want of a block.
PromptState* prompt_of(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(g_Lock);
    auto it = g_Prompts.find(hDlg);
    return it == g_Prompts.end() ? nullptr : it->second.get();
}

const UiDeviceModel& model() { return UiModelOrEmpty(); }

// Hardening needs both the model's support and the switch in the device options; either one alone
// leaves the password box in use.
bool hardened(const PromptState& s) { return model().bHardSecurityMode && s.pDev && s.pDev->nHardSecurityMode; }

void enable_password(HWND hDlg, const PromptState& s)
{
    // Models without this mode keep the password controls as the template and the other steps left
    // them.
    if (!model().bHardSecurityMode)
        return;
    const BOOL on = hardened(s) ? FALSE : TRUE;
    for (int id : {IDC_PASS, IDC_PASS_LABEL, IDC_PASS_NOTE})
        EnableWndIfVisible(GetDlgItem(hDlg, id), on);
}

void show_password(HWND hDlg, const PromptState& s)
{
    ShowAuthCipher(hDlg, IDC_PASS, s.hPrinter, s.pOem->szSecurePrintPass, sizeof s.pOem->szSecurePrintPass,
                   s.pOem->nSecurePrintPassLen);
}

// The empty text's cipher and its length: the password is typed for every job.
void clear_password(OEMDEV& o, HANDLE hPrinter)
{
    // The buffer is as large as the field, since the text is enciphered in place and the cipher
    // may fill the field.
    CHAR empty[sizeof o.szSecurePrintPass] = {};
    const DWORD len = EncryptUIString(hPrinter, empty, sizeof empty);
    std::memset(o.szSecurePrintPass, 0, sizeof o.szSecurePrintPass);
    // A length of 0 or one beyond the field is taken as a failure. The field then stays all zero
    // with length 0, which IsSecurePrintInputEmpty reads as no password.
    if (len > 0 && len <= sizeof o.szSecurePrintPass)
        std::memcpy(o.szSecurePrintPass, empty, len);
    o.nSecurePrintPassLen = SHORT(len <= sizeof o.szSecurePrintPass ? len : 0);
    CipherWipe(empty, sizeof empty);
}

void set_limit(HWND hDlg, int id)
{
    // The same 16 is used by the checks in on_ok and in the EN_UPDATE branch of on_command; the
    // three have to change together.
    SetEditItemLimit(hDlg, id, 16);
}

// Builds the window's state, drops the stored password, fills the controls and sets the stop
// mark's tip. The order matters: the copy for Cancel comes before the password is cleared, and the
// clearing before the test for missing input.
BOOL on_init(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const auto* p = reinterpret_cast<const UserSettingPopupParam*>(lParam);
    // Without a job block the window closes and no state is entered, so later messages find null
    // in prompt_of.
    if (!p || !p->pOem) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    PromptState* ps;
    {
        // The lock covers just the insertion. Filling an edit box further down sends EN_UPDATE
        // back to this dialog procedure, where prompt_of takes the same mutex; std::mutex is not
        // recursive, so holding it that long would hang the thread.
        std::lock_guard<std::mutex> lock(g_Lock);
        auto& slot = g_Prompts[hDlg];
        slot = std::make_unique<PromptState>();
        ps = slot.get();
    }
    PromptState& s = *ps;
    s.pOem = p->pOem;
    s.pDev = p->pDev;
    // The parameter holds a pointer to the handle, and that pointer itself may be null.
    s.hPrinter = p->phPrinter ? *p->phPrinter : nullptr;

    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispUserSetting);
    set_limit(hDlg, IDC_ID);
    set_limit(hDlg, IDC_PASS);
    // Without a secure-print ID on the model the row is hidden, yet the box is still filled below,
    // because on_ok reads it back in any case.
    if (!model().bSecurePrintId)
        for (int id : {IDC_ID_LABEL, IDC_ID, IDC_ID_NOTE})
            ShowDlgItem(hDlg, id, FALSE);
    // The copy for Cancel is the block as the job gave it, before its stored password is dropped.
    s.pOpened = std::make_unique<OEMDEV>(*s.pOem);
    clear_password(*s.pOem, s.hPrinter);

    // Both buffers start empty, so without a printer the title is just a space and the caption.
    WCHAR driver[260] = {}, caption[DISPSTR_OUT_CCH] = {};
    if (s.hPrinter)
        GetDriverNameByHandle(s.hPrinter, driver);
    GetDispStringByKey(g_DispUserSetting, "Dlg_UserSetting", caption);
    const std::u16string title = std::u16string(driver) + u" " + caption;
    SetWindowTextW(hDlg, title.c_str());

    UpdateHintArea(hDlg, nullptr, DLG_SECURE_PRINT_PROMPT, FALSE);
    CreateStopIconToolWnds(hDlg);
    s.hTip = CreateToolTipWnd(hDlg);
    // Runs on the block whose password was just cleared. With a mode other than 0 the password
    // therefore counts as missing even if the job came with one; with mode 0 only the ID decides.
    if (s.hTip && IsSecurePrintInputMissing(s.hPrinter, s.pDev, s.pOem)) {
        WCHAR entry[1024] = {}, text[kHintTextCch] = {};
        CopyMsgTableEntry(MSGTBL_TOOLCHIP, kMissingTip, entry, 1024);
        // An empty table entry adds no tip.
        if (entry[0]) {
            AppendHintText(text, kHintTextCch, entry);
            RECT rc{};
            GetCtrlClientRect(hDlg, IDC_STOP, &rc);
            AddToolTip(hDlg, s.hTip, text, &rc, IDC_STOP);
        }
    }
    ShowAuthDlgText(hDlg, IDC_ID, s.pOem->szSecurePrintID, 17);
    show_password(hDlg, s);
    enable_password(hDlg, s);
    CentreWindowOnDesktop(hDlg);
    return TRUE;
}

// Each check returns with the dialog still open. The ID is written last, after the password has
// been accepted, so a refused password leaves the job's ID as it was.
void on_ok(HWND hDlg, PromptState& s)
{
    // With hardening on, the password box is disabled: its text is not stored, and the block keeps
    // the cleared password from on_init.
    const bool hard = hardened(s);
    if (model().bSecurePrintId && !CheckEditItemValue(hDlg, IDC_ID, FALSE, 0, 0, 16))
        return;
    // Mode 0 asks for the ID alone, so the password gets just the plain check of its text. Any
    // other mode goes through the check for a required password.
    const SHORT mode = s.pDev ? s.pDev->nSecurePrintModeChoice : 0;
    if (mode != 0) {
        if (!CheckRequiredSecurePassword(hDlg))
            return;
    } else if (!hard && !CheckEditItemValue(hDlg, IDC_PASS, FALSE, 0, 0, 16)) {
        return;
    }
    OEMDEV& o = *s.pOem;
    if (!hard && !StoreAuthCipher(hDlg, IDC_PASS, s.hPrinter, o.szSecurePrintPass, sizeof o.szSecurePrintPass,
                                  &o.nSecurePrintPassLen, kPassCch)) {
        ShowAuthCipherRefusal(hDlg, IDC_PASS);
        return;
    }
    // 16 characters and the end mark make 17. A hidden ID box returns the text on_init put into
    // it, so the job's ID survives on models that do not show it.
    ReadAuthDlgText(hDlg, IDC_ID, o.szSecurePrintID, 17, 16);
    EndDialog(hDlg, IDOK);
}

// Brings back the ID the job opened with and empties the password; the other fields of the block
// are not touched. The password kept in the opened copy is not brought back here, only by Cancel.
void on_default(HWND hDlg, PromptState& s)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    OEMDEV& o = *s.pOem;
    std::memcpy(o.szSecurePrintID, s.pOpened->szSecurePrintID, sizeof o.szSecurePrintID);
    ShowAuthDlgText(hDlg, IDC_ID, o.szSecurePrintID, 17);
    // Zero bytes with length 0 stand for no password, and IsSecurePrintInputEmpty answers on the
    // length without deciphering.
    std::memset(o.szSecurePrintPass, 0, sizeof o.szSecurePrintPass);
    o.nSecurePrintPassLen = 0;
    show_password(hDlg, s);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    PromptState* ps = prompt_of(hDlg);
    if (!ps || !ps->pOem)
        return FALSE;
    PromptState& s = *ps;
    const int id = LOWORD(wParam);
    // EN_UPDATE arrives for typed text and also when the program sets the text of a box, so this
    // runs during on_init too. The answer of the input check goes back through DWLP_MSGRESULT,
    // which takes effect because the procedure returns TRUE.
    if (HIWORD(wParam) == EN_UPDATE && (id == IDC_ID || id == IDC_PASS)) {
        enable_password(hDlg, s);
        SetWindowLongPtrW(hDlg, DWLP_MSGRESULT, CheckEditItemInput(hDlg, id, 16));
        return TRUE;
    }
    switch (id) {
    case IDOK: on_ok(hDlg, s); return TRUE;
    // Esc and the title bar's close button arrive here as well. The whole block is put back,
    // including the stored password that on_init cleared.
    case IDCANCEL:
        *s.pOem = *s.pOpened;
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    case IDC_DEFAULT: on_default(hDlg, s); return TRUE;
    case 9:
        OnDriverHelpButton(hDlg, s.hPrinter, u"User Settings Dialog", kClip, 1291);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL on_draw(HWND hDlg, LPARAM lParam)
{
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const PromptState* s = prompt_of(hDlg);
    if (!dis)
        return FALSE;
    if (dis->CtlID == IDC_HINT_FRAME) {
        DrawConstraintIcon(dis);
        return TRUE;
    }
    // The test runs at each painting against the job's block, not against the text in the boxes,
    // so the mark follows what is stored. The item counts as handled even when no mark is drawn.
    if (dis->CtlID == IDC_STOP) {
        if (s && IsSecurePrintInputMissing(s->hPrinter, s->pDev, s->pOem))
            DrawStopIconBitmap(dis, 198, 199);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The secure-print fields decide; the stored password is deciphered in a copy that is wiped after.
BOOL IsSecurePrintInputEmpty(HANDLE hPrinter, const DevOption* pDev, const OEMDEV* pOem)
{
    // An empty ID decides at once on models that use one. pOem has to be valid here;
    // IsSecurePrintInputMissing tests it before calling.
    if (model().bSecurePrintId && pOem->szSecurePrintID[0] == 0)
        return TRUE;
    // Mode 0 needs the ID alone. An ID of 1234 in mode 0 is complete, while the same ID in mode 1
    // with a password length of 0 counts as empty.
    if (!pDev || pDev->nSecurePrintModeChoice == 0)
        return FALSE;
    const SHORT n = pOem->nSecurePrintPassLen;
    // A length outside the field cannot be deciphered and counts as no password. The test also
    // keeps a negative SHORT from becoming a huge DWORD in the call below.
    if (n <= 0 || size_t(n) > sizeof pOem->szSecurePrintPass)
        return TRUE;
    BYTE plain[sizeof pOem->szSecurePrintPass] = {};
    std::memcpy(plain, pOem->szSecurePrintPass, sizeof plain);
    const DWORD len = DecryptUIString(hPrinter, plain, DWORD(n), sizeof plain);
    const bool empty = len == 0 || plain[0] == 0;
    CipherWipe(plain, sizeof plain);
    return empty ? TRUE : FALSE;
}

// Secure print is forced when the model's setting is 1 or 2 and either the device option or the
// driver's own switch is on. A fixed OutputMethod in the site's list lifts it; a null list means
// nothing is fixed, so the forcing stands.
BOOL IsSecurePrintForced(const DevOption* pDev, const BYTE* fixList)
{
    const UiDeviceModel& m = model();
    if (!pDev || (m.nFixSecurePrint != 1 && m.nFixSecurePrint != 2))
        return FALSE;
    const bool fixed = IsDevOptionValue(pDev->dwDeviceOptionIndex, "OpFixSecurePrint", "EnaOpFixSecurePrint") ||
                       pDev->nFixSecurePrint != 0;
    if (!fixed)
        return FALSE;
    return fixList && IsInFixSettingList(fixList, "OutputMethod") ? FALSE : TRUE;
}

// The test behind the stop mark and its tip. The pop-up switch counts as on when it is 0: with 0,
// no forcing, output method 3 and an empty ID on a model that uses one, the answer is TRUE; with a
// switch of 1 it is FALSE whatever the fields hold.
BOOL IsSecurePrintInputMissing(HANDLE hPrinter, const DevOption* pDev, const OEMDEV* pOem)
{
    if (!pOem || !model().bPopupUserSettingDlg)
        return FALSE;
    // Filled by the read below and passed on only if that read succeeded; otherwise null takes its
    // place.
    BYTE list[FIX_SETTING_SIZE];
    const bool haveList = hPrinter && devmodel::ReadFixSettingList(hPrinter, list);
    const SHORT popup = pDev ? pDev->nPopupUserSettingDlg : 0;
    const bool forced = IsSecurePrintForced(pDev, haveList ? list : nullptr) != FALSE;
    if (popup == 0 && (forced || pOem->nOutputMethod == 3))
        return IsSecurePrintInputEmpty(hPrinter, pDev, pOem);
    return FALSE;
}

INT_PTR CALLBACK UserSettingSecurityDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DRAWITEM:
        return on_draw(hDlg, lParam);
    case WM_HELP:
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelp));
        return TRUE;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelp));
        return TRUE;
    // When another application becomes active the prompt gives up its topmost place, so it does
    // not cover that window. The size and move flags make the zeros meaningless.
    case WM_ACTIVATEAPP:
        if (!wParam)
            SetWindowPos(hDlg, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return FALSE;
    // Frees the state and the opened copy. Each way of closing ends here, so the map holds open
    // prompts only.
    case WM_DESTROY: {
        std::lock_guard<std::mutex> lock(g_Lock);
        g_Prompts.erase(hDlg);
        return FALSE;
    }
    default:
        return FALSE;
    }
}

// Returns the dialog's result, or IDCANCEL when the prompt could not be opened for this job, so a
// caller handles both as a cancelled print.
PLAT_EXPORT INT Popup_UserSettingSecurityDlg(UserSettingPopupParam* pParam)
{
    if (!pParam || !pParam->pOem)
        return IDCANCEL;
    const HANDLE hPrinter = pParam->phPrinter ? *pParam->phPrinter : nullptr;
    const UiDeviceModel& m = model();
    const DevOption* d = pParam->pDev;
    // Older systems cannot show the prompt for a job spooled as pages to another machine's queue.
    if (hPrinter && !IsVistaOrLater() && IsRemotePrinter(hPrinter) && m.bEMFSpool && d && d->nEMFSpool &&
        m.bPopupUserSettingDlg && d->nPopupUserSettingDlg == 0 && pParam->pOem->szSecurePrintID[0] == 0) {
        // Reached only while the job has no ID yet; a job that already carries one goes on to the
        // dialog.
        BYTE list[FIX_SETTING_SIZE];
        const bool haveList = devmodel::ReadFixSettingList(hPrinter, list) != FALSE;
        if (IsSecurePrintForced(d, haveList ? list : nullptr) || pParam->pOem->nOutputMethod == 3) {
            WCHAR printer[260] = {}, word[256] = {}, text[1024] = {};
            GetPrinterNameByHandle(hPrinter, printer, 260);
            // Keeps what follows the last backslash, so \\server\Office gives Office; a name
            // without a backslash is kept whole.
            const WCHAR* name = printer;
            for (const WCHAR* p = printer; *p; ++p)
                if (*p == u'\\')
                    name = p + 1;
            GetMessageStr(7, word, 256);
            GetMessageStr(299, text, 1024);
            const std::u16string caption = std::u16string(name) + u" " + word;
            MessageBoxW(GetActiveWindow(), text, caption.c_str(), MB_ICONWARNING);
            return IDCANCEL;
        }
    }
    return INT(MyDialogBox(g_Framework.hDlgRes, GetActiveWindow(), DLG_SECURE_PRINT_PROMPT, UserSettingSecurityDlgProc,
                           reinterpret_cast<LPARAM>(pParam)));
}

// Opens the same template from the property sheet. The printer handle and the parameter live on
// this stack frame, which is enough because the call returns only after the dialog has ended. The
// state and the checks are those of the procedure passed in.
INT_PTR OpenSecurePrintPromptOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    HANDLE printer = GetSheetPrinter(ctx);
    UserSettingPopupParam p{GetSheetDocDMode(ctx), GetSheetDevOption(ctx), &printer};
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_SECURE_PRINT_PROMPT, pfnProc, reinterpret_cast<LPARAM>(&p));
}
