// The User Setting dialogs: the secure-print ID and password, the box a save-to-box job goes to (file
// name and number, or box, folder and folder password), the HDD that stores a job, and whether the
// driver asks for a document file name when printing. Template 132 runs on the sheet or, at print
// time, on a job's own block; template 3356 is the HDD-save form of the sheet.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "common/sheet_state.h"
#include "dproc/services/windows/clip_test.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/auth_dlg_context.h"
#include "dproc/dialogs/security/setting_dlg_steps.h"
#include "dproc/dialogs/security/user_setting_dlgs.h"
#include "dproc/services/windows/window_help.h"

namespace {

// Both templates share these numbers, and the id tables below repeat them as plain figures, so a
// renumbered control has to be changed in the enum and in each table that names it.
enum : int {
    IDC_SECRET_GROUP = 1576, IDC_ID_LABEL = 1394, IDC_ID = 1424, IDC_ID_NOTE = 1395,
    IDC_PASS_LABEL = 1340, IDC_PASS = 2027, IDC_PASS_NOTE = 1422, IDC_SECRET_ICON = 2587, IDC_SECRET_MARK = 2228,
    IDC_BOX_GROUP = 1415, IDC_FILE_LABEL = 1396, IDC_FILE = 1421, IDC_FILE_NOTE = 2119,
    IDC_NUM_LABEL = 1341, IDC_NUM = 1419, IDC_NUM_NOTE = 1397,
    IDC_BOXNAME_LABEL = 3758, IDC_BOXNAME = 3759, IDC_BOXNAME_NOTE = 3760, IDC_BOXNAME_ICON = 3761,
    IDC_FOLDER_LABEL = 3762, IDC_FOLDER = 3763, IDC_FOLDER_NOTE = 3764, IDC_FOLDER_ICON = 3765,
    IDC_FPASS_LABEL = 3766, IDC_FPASS = 3767, IDC_FPASS_NOTE = 3768, IDC_FPASS_ICON = 3769,
    IDC_DOCNAME = 3361, IDC_BOX_ICON1 = 2536, IDC_BOX_ICON2 = 2537,
    IDC_HDD_GROUP = 3358, IDC_HDD_ENGINE = 3359, IDC_HDD_CONT = 3360, IDC_HDD_ICON1 = 3357, IDC_HDD_ICON2 = 3457,
    IDC_SEPARATOR = 1069, IDC_DEFAULT = 1032,
};
// Stands in the help tables in place of a topic number, for the buttons and the separator that
// have no topic of their own.
constexpr DWORD kNoHelp = DWORD(-1);
constexpr SHORT kPassCch = 72, kFolderPassCch = 272;

// Read in pairs of control id and help topic, ended by 0, 0. The two number ranges overlap: the
// first pair gives control 1576 topic 1340, while 1340 as a control id has topic 1360. An odd
// number of entries would shift each pair after it.
const DWORD kHelp132[] = {
    1576, 1340, 1394, 1350, 1424, 1350, 1395, 1350, 1340, 1360, 2027, 1360, 1422, 1360, 1415, 1370,
    1396, 1380, 1421, 1380, 2119, 1380, 1341, 1390, 1419, 1390, 1397, 1390, 3758, 1381, 3759, 1381, 3760, 1381,
    3762, 1382, 3763, 1382, 3764, 1382, 3766, 1383, 3767, 1383, 3768, 1383, 3361, 1410,
    1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0,
};
const DWORD kHelp3356[] = {
    1576, 1340, 1394, 1350, 1424, 1350, 1395, 1350, 1340, 1360, 2027, 1360, 1422, 1360, 1415, 1370,
    1396, 1380, 1421, 1380, 2119, 1380, 1341, 1390, 1419, 1390, 1397, 1390, 3358, 1400, 3359, 1400, 3360, 1400,
    3361, 1410, 1015, kNoHelp, 1016, kNoHelp, 1069, kNoHelp, 1032, 9510, 0, 0,
};
// Ended by 0. Default (1032) is listed with the fields, while OK, Cancel and Help are left out, so
// they are not part of the lock.
const int kLock132[] = {1576, 1394, 1424, 1395, 1340, 2027, 1422, 1415, 1396, 1421, 2119, 1341, 1419, 1397,
                        3758, 3759, 3760, 3762, 3763, 3764, 3766, 3767, 3768, 3361, 1032, 0};
const int kLock3356[] = {1576, 1394, 1424, 1395, 1340, 2027, 1422, 1415, 1396, 1421, 2119, 1341, 1419, 1397,
                         3358, 3359, 3360, 3361, 1032, 0};
// The Help button is handled here: the clip test comes first.
const DlgCommonDesc kDesc132{DLG_USER_SETTING, FALSE, g_DispUserSetting, kLock132, kHelp132, 0, IDC_DEFAULT, nullptr, 0};
const DlgCommonDesc kDesc3356{DLG_USER_SETTING_HDD, FALSE, g_DispUserSetting, kLock3356, kHelp3356, 0, IDC_DEFAULT,
                              nullptr, 0};
const ClipTestItem kClip[] = {
    {1576, 5, nullptr, 0}, {1394, 2, nullptr, 0}, {1395, 2, nullptr, 0}, {1340, 2, nullptr, 0},
    {1422, 2, nullptr, 0}, {1415, 5, nullptr, 0}, {1396, 2, nullptr, 0}, {2119, 2, nullptr, 0},
    {1341, 2, nullptr, 0}, {1397, 2, nullptr, 0}, {1, 1, nullptr, 0},    {2, 1, nullptr, 0},
    {1032, 1, nullptr, 0}, {9, 1, nullptr, 0},    {0, 0, nullptr, 0},
};
const int kSecretPart[] = {IDC_SECRET_GROUP, IDC_ID_LABEL, IDC_ID_NOTE, IDC_PASS_LABEL, IDC_PASS_NOTE, IDC_ID, IDC_PASS};
// The document-name check box goes with the folder form, so update_ctrls_132 enables and disables
// it together with the folder fields. kFileForm does not contain it.
const int kFolderForm[] = {3758, 3759, 3760, 3762, 3763, 3764, 3766, 3767, 3768, IDC_DOCNAME};
const int kFileForm[] = {IDC_BOX_GROUP, IDC_FILE_LABEL, IDC_NUM_LABEL, IDC_NUM_NOTE, IDC_FILE, IDC_FILE_NOTE, IDC_NUM};
const int kPassCtrls[] = {IDC_PASS, IDC_PASS_LABEL, IDC_PASS_NOTE};
// What stands below the form's fields. Each layout step that changes the height of the form moves
// this row and then the dialog's bottom edge by the same distance.
const int kBottomRow[] = {IDC_HINT_FRAME, IDC_HINT_TEXT, IDC_SEPARATOR, IDOK, IDCANCEL, IDC_DEFAULT, DLG_HELP_BUTTON};

// Everything one open dialog works on. Kept per window, so that two dialogs open at once (two jobs
// prompting on two threads of one process) never edit each other's blocks.
struct UserSettingState {
    int nTemplate = DLG_USER_SETTING;
    bool bPopup = false;
    // Stays null in pop-up mode; code that needs the sheet tests bPopup first.
    PageContext ctx = nullptr;
    // Borrowed from the sheet or from the caller of the pop-up. The handlers write into it
    // directly while the dialog is open, which is why Cancel needs a copy to put back.
    OEMDEV* pOem = nullptr;
    DevOption* pDev = nullptr;
    HANDLE hPrinter = nullptr;
    HWND hTip = nullptr;
    std::unique_ptr<OEMDEV> pOpened;   // pop-up mode: the block as the dialog opened, for Cancel and Default
    bool bLayoutKept = false;
    HintLayout keptLayout{};
};

// Guards the map, not the states in it. A state is used after the lock is released; that works
// because its unique_ptr keeps its address when other windows come and go, and each dialog's
// messages run on the thread that made it.
std::mutex g_StatesLock;
std::map<HWND, std::unique_ptr<UserSettingState>> g_States;

// Gives null for a window that has no state, such as before WM_INITDIALOG or after WM_DESTROY, so
// callers have to test the result.
UserSettingState* state_of(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(g_StatesLock);
    auto it = g_States.find(hDlg);
    return it == g_States.end() ? nullptr : it->second.get();
}

// An entry left under the same window handle is replaced, so a dialog starts from the default
// values.
UserSettingState* new_state(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(g_StatesLock);
    auto& slot = g_States[hDlg];
    slot = std::make_unique<UserSettingState>();
    return slot.get();
}

// Ends the life of the state: a reference from state_of or new_state must not be used afterwards.
void drop_state(HWND hDlg)
{
    std::lock_guard<std::mutex> lock(g_StatesLock);
    g_States.erase(hDlg);
}

const UiDeviceModel& model() { return UiModelOrEmpty(); }

// True for the output methods 7, 8, 19, 20 and 21; 22 is already outside. The HDD form tests a
// wider set of its own in update_ctrls_3356.
bool is_box_method(BYTE m) { return m == 7 || m == 8 || (m >= 19 && m <= 21); }
bool hard_security(const UserSettingState& s) { return model().bHardSecurityMode && s.pDev && s.pDev->nHardSecurityMode; }
// Needs both the model's support and the device option. dev_popup below reads the option alone, so
// the two can differ on a model without the support.
bool prompt_at_print(const UserSettingState& s)
{
    return model().bPopupUserSettingDlg && s.pDev && s.pDev->nPopupUserSettingDlg;
}
// A missing device option block counts as 0, the same as an option that is turned off.
SHORT dev_popup(const UserSettingState& s) { return s.pDev ? s.pDev->nPopupUserSettingDlg : 0; }
SHORT dev_mode(const UserSettingState& s) { return s.pDev ? s.pDev->nSecurePrintModeChoice : 0; }

void enable_ids(HWND hDlg, const int* ids, size_t n, BOOL on)
{
    for (size_t i = 0; i < n; ++i)
        EnableWndIfVisible(GetDlgItem(hDlg, ids[i]), on);
}
template <size_t N> void enable_ids(HWND hDlg, const int (&ids)[N], BOOL on) { enable_ids(hDlg, ids, N, on); }
// The array reference also takes a braced list, so the layout code can name its controls in place
// and N is deduced from the list.
template <size_t N> void show_ids(HWND hDlg, const int (&ids)[N], BOOL on)
{
    for (int id : ids)
        ShowDlgItem(hDlg, id, on);
}

// A control missing from the template gives length 0 and so counts as empty; in the same way
// enabled() below gives false for it.
bool edit_empty(HWND hDlg, int id) { return GetWindowTextLengthW(GetDlgItem(hDlg, id)) == 0; }
bool enabled(HWND hDlg, int id) { return IsWindowEnabled(GetDlgItem(hDlg, id)) != FALSE; }

// The secure-print password as the edit shows it: empty while the print-time prompt asks for it.
void show_secure_pass(HWND hDlg, const UserSettingState& s)
{
    if (prompt_at_print(s)) {
        SetDlgItemTextW(hDlg, IDC_PASS, u"");
        return;
    }
    ShowAuthCipher(hDlg, IDC_PASS, s.hPrinter, s.pOem->szSecurePrintPass, sizeof s.pOem->szSecurePrintPass,
                   s.pOem->nSecurePrintPassLen);
}

void show_folder_pass(HWND hDlg, const UserSettingState& s)
{
    ShowAuthCipher(hDlg, IDC_FPASS, s.hPrinter, s.pOem->szFolderPass, sizeof s.pOem->szFolderPass,
                   s.pOem->nFolderPassLen);
}

// A rect of a control in the dialog's client coordinates.
RECT ctrl_rect(HWND hDlg, int id)
{
    RECT r{};
    GetCtrlClientRect(hDlg, id, &r);
    return r;
}

// The rect is in the dialog's client coordinates because MoveWindow expects those for a child. A
// negative dy moves up, and an id the template lacks is passed over. Nothing is repainted here.
void move_ctrl_by(HWND hDlg, int id, LONG dy)
{
    HWND h = GetDlgItem(hDlg, id);
    if (!h)
        return;
    const RECT r = ctrl_rect(hDlg, id);
    MoveWindow(h, r.left, r.top + dy, r.right - r.left, r.bottom - r.top, FALSE);
}

// Works in screen coordinates, as the dialog is a top-level window. The top edge stays and the
// bottom edge moves, so a negative dy makes the dialog shorter.
void grow_dialog_by(HWND hDlg, LONG dy)
{
    RECT r{};
    GetWindowRect(hDlg, &r);
    MoveWindow(hDlg, r.left, r.top, r.right - r.left, r.bottom - r.top + dy, FALSE);
}

// The table ends at a row whose dialog id is 0. The result points into the global table itself, so
// a change made through it reaches later dialogs too.
HintTableRow* hint_row(LONG nDialogId)
{
    for (HintTableRow* r = g_HintTable; r->nDialogId; ++r)
        if (r->nDialogId == nDialogId)
            return r;
    return nullptr;
}

// The folder form is taller than the file-name form: the hint area's stored place is taken anew and
// put back when the dialog closes, so that the other form still finds its own.
void replace_hint_area(HWND hDlg, UserSettingState& s)
{
    HintTableRow* row = hint_row(DLG_USER_SETTING);
    if (!row || !row->hLayout)
        return;
    if (auto* lay = static_cast<HintLayout*>(GlobalLock(row->hLayout))) {
        // The copy has to be taken before bComputed is cleared, since PlaceHintArea works on the
        // same stored layout. The flag is set only with a copy in hand, and restore_hint_area does
        // nothing without it.
        s.keptLayout = *lay;
        s.bLayoutKept = true;
        lay->bComputed = 0;
        GlobalUnlock(row->hLayout);
    }
    PlaceHintArea(hDlg, row);
}

void restore_hint_area(UserSettingState& s)
{
    HintTableRow* row = s.bLayoutKept ? hint_row(DLG_USER_SETTING) : nullptr;
    if (!row || !row->hLayout)
        return;
    if (auto* lay = static_cast<HintLayout*>(GlobalLock(row->hLayout))) {
        *lay = s.keptLayout;
        GlobalUnlock(row->hLayout);
    }
    // Cleared so that a second call cannot write the old copy over a layout stored since.
    s.bLayoutKept = false;
}

// Fits the template to the model's nBoxSave: 0 removes the whole box part, 2 puts the folder form
// in place of the file form, and other values keep the file form and hide the rest. It runs once,
// from on_init; a second run would move the controls again from where the first left them.
void layout_132(HWND hDlg, UserSettingState& s)
{
    const LONG box = model().nBoxSave;
    if (box == 0) {
        show_ids(hDlg, {IDC_BOX_GROUP, IDC_FILE_LABEL, IDC_FILE, IDC_FILE_NOTE, IDC_NUM_LABEL, IDC_NUM, IDC_NUM_NOTE,
                        IDC_BOX_ICON1, IDC_BOX_ICON2, 3758, 3759, 3760, 3761, 3762, 3763, 3764, 3765, 3766, 3767,
                        3768, 3769, IDC_DOCNAME},
                 FALSE);
        // Hiding a control does not change its rect, so the group can still be measured. A group
        // from 100 to 220 gives dy = -120: the bottom row goes up by 120 and the dialog loses the
        // same height.
        const RECT g = ctrl_rect(hDlg, IDC_BOX_GROUP);
        const LONG dy = -(g.bottom - g.top);
        for (int id : kBottomRow)
            move_ctrl_by(hDlg, id, dy);
        grow_dialog_by(hDlg, dy);
    } else if (box == 2) {
        show_ids(hDlg, {IDC_FILE_LABEL, IDC_FILE, IDC_FILE_NOTE, IDC_NUM_LABEL, IDC_NUM, IDC_NUM_NOTE, IDC_BOX_ICON1,
                        IDC_BOX_ICON2},
                 FALSE);
        // The template keeps the folder form hidden: it stands where the file form stands.
        show_ids(hDlg, {3758, 3759, 3760, 3761, 3762, 3763, 3764, 3765, 3766, 3767, 3768, 3769}, TRUE);
        if (model().bPopupDocNameDlg)
            ShowDlgItem(hDlg, IDC_DOCNAME, TRUE);
        // All places are read before anything moves. With the number edit ending at 150, the
        // folder password at 230 and the check box at 260, the group grows by 80, while the bottom
        // row and the dialog go down by 110.
        const RECT num = ctrl_rect(hDlg, IDC_NUM), fpass = ctrl_rect(hDlg, IDC_FPASS), doc = ctrl_rect(hDlg, IDC_DOCNAME);
        RECT g = ctrl_rect(hDlg, IDC_BOX_GROUP);
        MoveWindow(GetDlgItem(hDlg, IDC_BOX_GROUP), g.left, g.top, g.right - g.left,
                   g.bottom - g.top + (fpass.bottom - num.bottom), FALSE);
        const LONG dy = doc.bottom - num.bottom;
        for (int id : kBottomRow)
            move_ctrl_by(hDlg, id, dy);
        grow_dialog_by(hDlg, dy);
        // Has to follow the moves, since the hint area takes its new place from the controls as
        // they stand now.
        replace_hint_area(hDlg, s);
    } else {
        show_ids(hDlg, {3758, 3759, 3760, 3761, 3762, 3763, 3764, 3765, 3766, 3767, 3768, 3769, IDC_DOCNAME}, FALSE);
    }
}

// bInitial keeps the method branches from enabling anything, so they only disable. on_init passes
// true on a sheet, where DoConstraintsEx has already run, and false in a pop-up, where it has not.
// Later calls pass false.
void update_ctrls_132(HWND hDlg, const UserSettingState& s, bool bInitial)
{
    const BYTE method = s.pOem->nOutputMethod;
    const LONG box = model().nBoxSave;
    // Set once the state of the password controls is decided, so that the hard-security step
    // further down does not enable them again.
    bool settled = false;
    // Method 7 with box 2 disables the secure part and enables the folder form. Method 3 does the
    // reverse, and so does any method when box is 0. Method 0 with box 2 enters neither branch and
    // leaves the controls as they are.
    if (method != 3 && box != 0) {
        if (is_box_method(method)) {
            enable_ids(hDlg, kSecretPart, FALSE);
            if (!bInitial) {
                if (box == 2)
                    enable_ids(hDlg, kFolderForm, TRUE);
                else
                    enable_ids(hDlg, kFileForm, TRUE);
            }
            settled = true;
        }
    } else {
        if (!bInitial)
            enable_ids(hDlg, kSecretPart, TRUE);
        if (box == 2)
            enable_ids(hDlg, kFolderForm, FALSE);
        else
            enable_ids(hDlg, kFileForm, FALSE);
    }
    // Comes after the method branches because it overrides them: even with method 3 the password
    // stays disabled when it will be asked for at print time.
    if (prompt_at_print(s)) {
        enable_ids(hDlg, kPassCtrls, FALSE);
        settled = true;
    }
    // Opens the password for methods that did not decide it. With method 0, box 1, hard security
    // on and no print-time prompt, settled is still false and the three password controls are
    // enabled although the method is not 3.
    if (hard_security(s) || (model().nFixSecurePrint && s.pDev && s.pDev->nFixSecurePrint)) {
        if (model().bSecurePrintModeChoice && dev_mode(s) == 0 && prompt_at_print(s))
            enable_ids(hDlg, kPassCtrls, FALSE);
        else if (!settled)
            enable_ids(hDlg, kPassCtrls, TRUE);
    }
    // Comes last so that no enabling step above undoes a lock. A pop-up has no sheet context to
    // pass and is left out.
    if (!s.bPopup)
        LockDlgCtrls(hDlg, s.ctx, kLock132);
}

// A value other than 0 or 1 leaves both buttons as they are. get_hdd_radios is the counterpart:
// with neither button checked it returns the value passed in, so OK does not replace such a value
// with 0.
void set_hdd_radios(HWND hDlg, BYTE v)
{
    if (v == 0) {
        SetDlgCheck(hDlg, IDC_HDD_ENGINE, TRUE);
        SetDlgCheck(hDlg, IDC_HDD_CONT, FALSE);
    } else if (v == 1) {
        SetDlgCheck(hDlg, IDC_HDD_ENGINE, FALSE);
        SetDlgCheck(hDlg, IDC_HDD_CONT, TRUE);
    }
}

BYTE get_hdd_radios(HWND hDlg, BYTE current)
{
    if (IsDlgChecked(hDlg, IDC_HDD_ENGINE))
        return 0;
    if (IsDlgChecked(hDlg, IDC_HDD_CONT))
        return 1;
    return current;
}

// Method 3 leaves the first HDD button alone and disables the second. Method 14 disables the
// secure part without touching the buttons, and a method not named here, such as 9, changes
// nothing in these branches.
void update_ctrls_3356(HWND hDlg, const UserSettingState& s, bool bInitial)
{
    const BYTE m = s.pOem->nOutputMethod;
    bool settled = false;
    const int radios[] = {IDC_HDD_ENGINE, IDC_HDD_CONT};
    if (m == 0) {
        enable_ids(hDlg, kSecretPart, FALSE);
        enable_ids(hDlg, radios, FALSE);
    } else if (m == 3) {
        if (!bInitial)
            enable_ids(hDlg, kSecretPart, TRUE);
        EnableWndIfVisible(GetDlgItem(hDlg, IDC_HDD_CONT), FALSE);
    } else if (m == 7 || m == 8 || m == 15 || m == 16 || (m >= 19 && m <= 24)) {
        enable_ids(hDlg, kSecretPart, FALSE);
        if (!bInitial)
            enable_ids(hDlg, radios, TRUE);
        settled = true;
    } else if (m == 14) {
        enable_ids(hDlg, kSecretPart, FALSE);
    }
    if (prompt_at_print(s)) {
        enable_ids(hDlg, kPassCtrls, FALSE);
        settled = true;
    }
    // Works the other way round from the 132 form: with hard security on, the password is disabled
    // here, where update_ctrls_132 may enable it.
    if (model().bHardSecurityMode) {
        if (s.pDev && s.pDev->nHardSecurityMode)
            enable_ids(hDlg, kPassCtrls, FALSE);
        else if (!settled)
            enable_ids(hDlg, kPassCtrls, TRUE);
    }
    LockDlgCtrls(hDlg, s.ctx, kLock3356);
}

void update_ctrls(HWND hDlg, const UserSettingState& s, bool bInitial)
{
    if (s.nTemplate == DLG_USER_SETTING)
        update_ctrls_132(hDlg, s, bInitial);
    else
        update_ctrls_3356(hDlg, s, bInitial);
}

void update_hints(HWND hDlg, const UserSettingState& s)
{
    UpdateHintArea(hDlg, s.bPopup ? nullptr : s.ctx, s.nTemplate, FALSE);
}

BOOL on_init(HWND hDlg, LPARAM lParam, int nTemplate, const UserSettingPopupParam* pPopup)
{
    // Made before anything else, because filling the edits further down can send EN_UPDATE back
    // into on_command, which looks the state up.
    UserSettingState& s = *new_state(hDlg);
    s.nTemplate = nTemplate;
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    if (pPopup) {
        s.bPopup = true;
        s.pOem = pPopup->pOem;
        s.pDev = pPopup->pDev;
        s.hPrinter = pPopup->phPrinter ? *pPopup->phPrinter : nullptr;
        // A full copy, taken before any control can change the block. Cancel puts it back, and
        // Default uses it as its source.
        if (s.pOem)
            s.pOpened = std::make_unique<OEMDEV>(*s.pOem);
    } else {
        s.ctx = reinterpret_cast<PageContext>(lParam);
        s.pOem = GetSheetDocDMode(s.ctx);
        s.pDev = GetSheetDevOption(s.ctx);
        s.hPrinter = GetSheetPrinter(s.ctx);
        // Has to come before the first edit, since on_cancel restores the sheet's block from the
        // backup.
        TakeDlgBackup(s.ctx);
    }
    // Without a block there is nothing to show. EndDialog is called directly, as no hint layout
    // has been replaced yet; a command that still arrives is dropped by the pOem test in
    // on_command.
    if (!s.pOem) {
        EndDialog(hDlg, IDCANCEL);
        return TRUE;
    }
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, g_DispUserSetting);
    CreateStopIconToolWnds(hDlg);
    s.hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    if (!s.bPopup)
        DoConstraintsEx(FALSE, hDlg, s.hTip, 0, -1, nullptr, 0);

    // In pop-up mode the edits keep the system's limit; the stores below never write past a field.
    if (!s.bPopup) {
        // The limits leave room for the terminating zero: 16 characters for the ID field of 17, 30
        // for the file name field of 31.
        SetEditItemLimit(hDlg, IDC_ID, 16);
        SetEditItemLimit(hDlg, IDC_PASS, 16);
        SetEditItemLimit(hDlg, IDC_FILE, 30);
        SetEditItemLimit(hDlg, IDC_NUM, 16);
        if (nTemplate == DLG_USER_SETTING) {
            SetEditItemLimit(hDlg, IDC_BOXNAME, 256);
            SetEditItemLimit(hDlg, IDC_FOLDER, 256);
            SetEditItemLimit(hDlg, IDC_FPASS, 255);
        }
    }
    OEMDEV& o = *s.pOem;
    // The count passed is the size of the field in characters with its terminating zero, not the
    // length the user may type.
    ShowAuthDlgText(hDlg, IDC_ID, o.szSecurePrintID, 17);
    show_secure_pass(hDlg, s);
    if (nTemplate == DLG_USER_SETTING) {
        ShowAuthDlgText(hDlg, IDC_FILE, o.szBoxFileName, 31);
        ShowAuthDlgText(hDlg, IDC_NUM, o.szBoxNumber, 17);
        ShowAuthDlgText(hDlg, IDC_BOXNAME, o.szBoxName, 257);
        ShowAuthDlgText(hDlg, IDC_FOLDER, o.szBoxFolderName, 257);
        show_folder_pass(hDlg, s);
    } else {
        set_hdd_radios(hDlg, o.bHDDSave);
    }
    SetDlgCheck(hDlg, IDC_DOCNAME, o.bPopupDocNameDlg != 0);
    if (!model().bSecurePrintId)
        show_ids(hDlg, {IDC_ID_LABEL, IDC_ID, IDC_ID_NOTE}, FALSE);

    if (nTemplate == DLG_USER_SETTING) {
        layout_132(hDlg, s);
    } else if (model().bHDDSave && !model().bPopupDocNameDlg) {
        const RECT doc = ctrl_rect(hDlg, IDC_DOCNAME);
        ShowDlgItem(hDlg, IDC_DOCNAME, FALSE);
        const LONG dy = -(doc.bottom - doc.top);
        for (int id : kBottomRow)
            move_ctrl_by(hDlg, id, dy);
        grow_dialog_by(hDlg, dy);
    } else if (!model().bHDDSave && model().bPopupDocNameDlg) {
        const RECT g = ctrl_rect(hDlg, IDC_HDD_GROUP);
        show_ids(hDlg, {IDC_HDD_ICON1, IDC_HDD_ICON2, IDC_HDD_GROUP, IDC_HDD_ENGINE, IDC_HDD_CONT}, FALSE);
        const LONG dy = -(g.bottom - g.top);
        // The check box stands below the hidden HDD group and is not part of kBottomRow, so it
        // needs its own move by the same distance.
        move_ctrl_by(hDlg, IDC_DOCNAME, dy);
        for (int id : kBottomRow)
            move_ctrl_by(hDlg, id, dy);
        grow_dialog_by(hDlg, dy);
    }
    // Only now: the hint area's place is taken from where the layout above put it, and a hint area
    // without a hint is collapsed to nothing, which no later move can place again.
    update_hints(hDlg, s);
    // The sheet's first pass uses bInitial = true and so keeps what the constraint run disabled; a
    // pop-up had no such run and gets the full enabling.
    update_ctrls(hDlg, s, !s.bPopup);
    return TRUE;
}

BOOL check(HWND hDlg, int id, LONG limit) { return CheckEditItemValue(hDlg, id, FALSE, 0, 0, limit) != 0; }

// A password edit stored as its field's cipher; a text whose cipher does not fit, or a failed
// encryption, is refused with the rule's message and the stored password stays.
BOOL store_pass(HWND hDlg, int id, HANDLE hPrinter, CHAR* pField, DWORD cbField, SHORT* pLen, int cchMax)
{
    if (StoreAuthCipher(hDlg, id, hPrinter, pField, cbField, pLen, cchMax))
        return TRUE;
    ShowAuthCipherRefusal(hDlg, id);
    return FALSE;
}

// The way out for both OK and Cancel. The condition matches the case in layout_132 that replaced
// the hint area, and the shared layout has to be back before another dialog reads it.
void end_dialog(HWND hDlg, UserSettingState& s, int result)
{
    if (s.nTemplate == DLG_USER_SETTING && model().nBoxSave == 2)
        restore_hint_area(s);
    EndDialog(hDlg, result);
}

// Each early return leaves the dialog open. A refusal further down, such as the folder password's,
// can come after other fields were already stored; Cancel still takes those back, because it
// restores the whole block.
void on_ok(HWND hDlg, UserSettingState& s)
{
    OEMDEV& o = *s.pOem;
    const UiDeviceModel& m = model();
    const bool is132 = s.nTemplate == DLG_USER_SETTING;
    const BYTE method = o.nOutputMethod;
    const bool secure = method == 3, boxMethod = is_box_method(method);
    // With method 3 the ID is checked even when empty; with other methods an empty ID passes and a
    // typed one is checked. Box methods skip the check, and so does a print-time prompt. The
    // password check below follows the same pattern.
    if (m.bSecurePrintId && !prompt_at_print(s) && !boxMethod && (secure || !edit_empty(hDlg, IDC_ID)) &&
        !check(hDlg, IDC_ID, 16))
        return;
    if (!hard_security(s) && dev_popup(s) == 0 && !boxMethod && (secure || !edit_empty(hDlg, IDC_PASS)) &&
        !check(hDlg, IDC_PASS, 16))
        return;
    // The one case where an empty password is refused whatever its edit rule allows: method 3, no
    // print-time prompt, hard security or fixed secure print, and mode choice 1.
    if (is132 && secure && dev_popup(s) == 0 && (hard_security(s) || m.nFixSecurePrint) && dev_mode(s) == 1 &&
        !CheckRequiredSecurePassword(hDlg))
        return;
    if (is132) {
        // A box method checks the field even when it is empty, other methods only when something
        // was typed. A disabled edit is passed over, since the user could not correct it.
        if ((boxMethod || !edit_empty(hDlg, IDC_FILE)) && !secure && enabled(hDlg, IDC_FILE) && !check(hDlg, IDC_FILE, 30))
            return;
        if ((boxMethod || !edit_empty(hDlg, IDC_NUM)) && !secure && enabled(hDlg, IDC_NUM) && !check(hDlg, IDC_NUM, 16))
            return;
    }
    // A box method on a model with box support keeps the stored secure ID and password. Method 7
    // with nBoxSave 0 still stores them.
    if (!(boxMethod && m.nBoxSave != 0)) {
        // With a print-time prompt the edit is shown blank, so storing it would replace the kept
        // password with an empty entry.
        if (!hard_security(s) && dev_popup(s) == 0 &&
            !store_pass(hDlg, IDC_PASS, s.hPrinter, o.szSecurePrintPass, sizeof o.szSecurePrintPass,
                        &o.nSecurePrintPassLen, kPassCch))
            return;
        ReadAuthDlgText(hDlg, IDC_ID, o.szSecurePrintID, 17, 16);
    }
    // The HDD-save form has no box controls: its box file name and number stay as they are.
    if (is132 && m.nBoxSave != 0 && !secure) {
        ReadAuthDlgText(hDlg, IDC_FILE, o.szBoxFileName, 31, 30);
        ReadAuthDlgText(hDlg, IDC_NUM, o.szBoxNumber, 17, 16);
        for (int id : {IDC_BOXNAME, IDC_FOLDER, IDC_FPASS})
            if (enabled(hDlg, id) && !check(hDlg, id, 256))
                return;
        // Stored before the box and folder names, so that a refused password leaves those two as
        // they were.
        if (!store_pass(hDlg, IDC_FPASS, s.hPrinter, o.szFolderPass, sizeof o.szFolderPass, &o.nFolderPassLen,
                        kFolderPassCch))
            return;
        ReadAuthDlgText(hDlg, IDC_BOXNAME, o.szBoxName, 257, 255);
        ReadAuthDlgText(hDlg, IDC_FOLDER, o.szBoxFolderName, 257, 255);
    }
    if (!is132)
        o.bHDDSave = get_hdd_radios(hDlg, o.bHDDSave);
    o.bPopupDocNameDlg = IsDlgChecked(hDlg, IDC_DOCNAME) ? 1 : 0;
    end_dialog(hDlg, s, IDOK);
}

// The whole block is put back, not just the text fields, because the check box, the HDD buttons
// and Default write into it at once. If the sheet has no backup, the block stays as edited.
void on_cancel(HWND hDlg, UserSettingState& s)
{
    if (s.bPopup) {
        if (s.pOpened)
            *s.pOem = *s.pOpened;
    } else if (const OEMDEV* b = GetSheetDocDModeBackup(s.ctx)) {
        *s.pOem = *b;
    }
    end_dialog(hDlg, s, IDCANCEL);
}

// A text field of the source put into the block and its edit when the edit shows something else.
void default_text(HWND hDlg, int id, WCHAR* pField, const WCHAR* pSource, size_t cch)
{
    WCHAR shown[260] = {}, wanted[260] = {};
    GetDlgItemTextW(hDlg, id, shown, 260);
    // For cch = 17 the copy takes 17 characters and index 16 is then set to 0, so the comparison
    // ends inside the field even if the source has no terminating zero. Larger counts are cut to
    // fit the 260 characters.
    std::memcpy(wanted, pSource, (cch < 259 ? cch : 259) * sizeof(WCHAR));
    wanted[cch < 259 ? cch - 1 : 259] = 0;
    // Compares the source with the edit, not with pField: on equal texts both the block and the
    // edit are left alone.
    if (std::u16string(shown) == wanted)
        return;
    std::memcpy(pField, pSource, cch * sizeof(WCHAR));
    ShowAuthDlgText(hDlg, id, pField, cch);
}

void on_default(HWND hDlg, UserSettingState& s)
{
    FocusDlgItem(hDlg, IDC_DEFAULT);
    // For a pop-up, Default means the values the dialog opened with; a sheet uses its own default
    // block.
    const OEMDEV* def = s.bPopup ? s.pOpened.get() : GetSheetDefaultDMode(s.ctx);
    if (!def)
        return;
    OEMDEV& o = *s.pOem;
    default_text(hDlg, IDC_ID, o.szSecurePrintID, def->szSecurePrintID, 17);
    // The password follows the default's cipher; the clear texts are compared only through the edit.
    std::memcpy(o.szSecurePrintPass, def->szSecurePrintPass, sizeof o.szSecurePrintPass);
    o.nSecurePrintPassLen = def->nSecurePrintPassLen;
    show_secure_pass(hDlg, s);
    if (s.nTemplate == DLG_USER_SETTING) {
        default_text(hDlg, IDC_FILE, o.szBoxFileName, def->szBoxFileName, 31);
        default_text(hDlg, IDC_NUM, o.szBoxNumber, def->szBoxNumber, 17);
        default_text(hDlg, IDC_BOXNAME, o.szBoxName, def->szBoxName, 257);
        // The folder name does not come from the default block: it becomes empty, or "NoName" on
        // models that ask for it. The 7 characters copied are the six letters and the terminating
        // zero.
        std::memset(o.szBoxFolderName, 0, sizeof o.szBoxFolderName);
        if (model().bBoxFolderName_Default)
            std::memcpy(o.szBoxFolderName, u"NoName", 7 * sizeof(WCHAR));
        ShowAuthDlgText(hDlg, IDC_FOLDER, o.szBoxFolderName, 257);
        // The folder password is cleared rather than taken from the default block, and an edit
        // that is already empty leaves the stored cipher and its length untouched.
        if (!edit_empty(hDlg, IDC_FPASS)) {
            std::memset(o.szFolderPass, 0, sizeof o.szFolderPass);
            o.nFolderPassLen = 0;
            show_folder_pass(hDlg, s);
        }
    } else {
        o.bHDDSave = def->bHDDSave;
        set_hdd_radios(hDlg, o.bHDDSave);
    }
    o.bPopupDocNameDlg = def->bPopupDocNameDlg;
    SetDlgCheck(hDlg, IDC_DOCNAME, o.bPopupDocNameDlg != 0);
}

void on_doc_name_click(HWND hDlg, UserSettingState& s)
{
    OEMDEV& o = *s.pOem;
    const BYTE old = o.bPopupDocNameDlg;
    // The new value goes into the block before the constraints run, so that they judge the changed
    // state; a refusal puts back both the block and the check box.
    o.bPopupDocNameDlg = IsDlgChecked(hDlg, IDC_DOCNAME) ? 1 : 0;
    if (!s.bPopup && IsChangeRefused(DoConstraintsEx(FALSE, hDlg, s.hTip, IDC_DOCNAME, -1, nullptr, 0))) {
        o.bPopupDocNameDlg = old;
        SetDlgCheck(hDlg, IDC_DOCNAME, old != 0);
    }
    update_hints(hDlg, s);
    // After a refusal the value equals old again, so the parent is told only of a change that
    // stood.
    if (o.bPopupDocNameDlg != old)
        SendMessageW(GetParent(hDlg), 1128, 0, 0);
    update_ctrls(hDlg, s, false);
}

void on_hdd_click(HWND hDlg, UserSettingState& s, int id)
{
    OEMDEV& o = *s.pOem;
    const BYTE old = o.bHDDSave;
    o.bHDDSave = get_hdd_radios(hDlg, old);
    if (IsChangeRefused(DoConstraintsEx(FALSE, hDlg, s.hTip, WORD(id), -1, nullptr, 0)))
        o.bHDDSave = old;
    update_hints(hDlg, s);
    // Sets the buttons from what the block now holds, which also takes back the click after a
    // refusal.
    set_hdd_radios(hDlg, o.bHDDSave);
}

BOOL on_command(HWND hDlg, WPARAM wParam)
{
    UserSettingState* ps = state_of(hDlg);
    if (!ps || !ps->pOem)
        return FALSE;
    UserSettingState& s = *ps;
    const int id = LOWORD(wParam);
    // Edit notifications are sorted out here. The switch further down looks at the id alone, and
    // since it has no case for an edit, other edit notifications end in its default.
    if (HIWORD(wParam) == EN_UPDATE) {
        switch (id) {
        case IDC_NUM: case IDC_FILE: case IDC_BOXNAME: case IDC_FOLDER: case IDC_FPASS: {
            update_ctrls(hDlg, s, false);
            // The same limits that on_init sets on a sheet, so both places have to change
            // together. A pop-up does not get them in on_init and meets them first here.
            const LONG limit = id == IDC_NUM ? 16 : id == IDC_FILE ? 30 : id == IDC_FPASS ? 255 : 256;
            CheckEditItemInput(hDlg, id, limit);
            return TRUE;
        }
        case IDC_ID: case IDC_PASS:
            CheckEditItemInput(hDlg, id, 16);
            return TRUE;
        default:
            return FALSE;
        }
    }
    switch (id) {
    case IDOK: on_ok(hDlg, s); return TRUE;
    case IDCANCEL: on_cancel(hDlg, s); return TRUE;
    case IDC_DEFAULT: on_default(hDlg, s); return TRUE;
    case DLG_HELP_BUTTON:
        OnDriverHelpButton(hDlg, s.hPrinter, u"User Settings Dialog", kClip, 1291);
        return TRUE;
    case IDC_DOCNAME: on_doc_name_click(hDlg, s); return TRUE;
    case IDC_HDD_ENGINE: case IDC_HDD_CONT:
        if (s.nTemplate != DLG_USER_SETTING_HDD)
            return FALSE;
        on_hdd_click(hDlg, s, id);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL on_draw(HWND hDlg, LPARAM lParam, int nTemplate)
{
    const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (!dis)
        return FALSE;
    const LONG id = LONG(dis->CtlID);
    // These two controls use the plain constraint icon and need no row of the stop-icon table, so
    // they are drawn in a pop-up as well.
    if (id == IDC_HINT_FRAME || id == IDC_SECRET_MARK) {
        DrawConstraintIcon(dis);
        return TRUE;
    }
    static const int k132[] = {2536, 2537, 2587, 3761, 3765, 3769};
    static const int k3356[] = {2536, 2537, 2587, 3357, 3457};
    const int* ids = nTemplate == DLG_USER_SETTING ? k132 : k3356;
    // Has to match the lengths of the two arrays above: a higher count reads past the end, a lower
    // one leaves the last icons unhandled.
    const size_t n = nTemplate == DLG_USER_SETTING ? 6 : 5;
    const UserSettingState* s = state_of(hDlg);
    for (size_t i = 0; i < n; ++i)
        if (ids[i] == id) {
            // The icons' reasons live in a sheet's work area: a print-time pop-up has none to read.
            if (s && !s->bPopup)
                ReqDrawStopInfoIcon(hDlg, id, dis, g_StopIconTable);
            return TRUE;
        }
    return FALSE;
}

// Pop-up parameters are told from a page's context by this mark in front of them.
constexpr DWORD kPopupMark = 0x55535450;   // "PTSU"
// The mark has to stay the first member, because popup_param reads it before it knows what lParam
// points to.
struct MarkedPopupParam {
    DWORD dwMark;
    UserSettingPopupParam param;
};
// Reads the first four bytes behind any lParam that is not null, so a page context has to point to
// readable memory too. Null gives no pop-up parameters.
const UserSettingPopupParam* popup_param(LPARAM lParam)
{
    const auto* p = reinterpret_cast<const MarkedPopupParam*>(lParam);
    return p && p->dwMark == kPopupMark ? &p->param : nullptr;
}

// Context help from the dialog's table, for a pop-up that VARNEL_D's hooks do not see.
BOOL popup_help(const DlgCommonDesc& d, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_HELP) {
        // TRUE is returned even without help data, so the message counts as handled and goes no
        // further.
        if (const auto* hi = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(hi->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        return TRUE;
    }
    if (uMsg == WM_CONTEXTMENU) {
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(d.pHelpIds));
        return TRUE;
    }
    return FALSE;
}

INT_PTR user_setting_proc(const DlgCommonDesc& d, HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // At WM_INITDIALOG there is no state yet, so the mode is read from lParam; later messages take
    // it from the state that on_init filled.
    const UserSettingState* ps = uMsg == WM_INITDIALOG ? nullptr : state_of(hDlg);
    // VARNEL_D's hooks belong to the sheet: a print-time pop-up runs without them.
    const bool popup = uMsg == WM_INITDIALOG ? popup_param(lParam) != nullptr : (ps && ps->bPopup);
    // Filled by the chain when it handles a message itself, and then returned in place of the
    // switch below.
    INT_PTR r = 0;
    if (popup ? popup_help(d, uMsg, wParam, lParam) : RunDlgChainHead(d, hDlg, uMsg, wParam, lParam, &r))
        return popup ? TRUE : r;
    switch (uMsg) {
    case WM_INITDIALOG:
        return on_init(hDlg, lParam, d.nTemplateId, popup_param(lParam));
    case WM_DRAWITEM:
        return on_draw(hDlg, lParam, d.nTemplateId);
    case WM_COMMAND:
        return on_command(hDlg, wParam);
    case WM_DESTROY:
        // EndDialog only marks the dialog to close, so on_ok and on_cancel can still use their
        // state after calling it; the state goes here, when the window is destroyed.
        drop_state(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

// The password must not be empty: its rule gets a length check with a minimum of one character for
// the check, and a field without a usable rule is refused when empty all the same.
BOOL CheckRequiredSecurePassword(HWND hDlg)
{
    // The rule belongs to the shared table, so it is changed in place just for the one check and
    // copied back right after it. A return between the two would leave the stricter rule for other
    // dialogs.
    EditItemRule* r = const_cast<EditItemRule*>(GetEditItemRule(IDC_PASS));
    BOOL ok = TRUE;
    if (r) {
        const EditItemRule kept = *r;
        r->nLenCheckKind = EDIT_CHECK_LENGTH;
        r->nMinLen = 1;
        ok = CheckEditItemValue(hDlg, IDC_PASS, FALSE, 0, 0, 16) != 0;
        *r = kept;
    }
    if (ok && GetWindowTextLengthW(GetDlgItem(hDlg, IDC_PASS)) == 0) {
        // The message names a range from 1 to the rule's maximum; without a rule, or with a
        // maximum of 0, it says 16.
        ShowEditItemLengthError(hDlg, IDC_PASS, 1, r && r->nMaxLen > 0 ? r->nMaxLen : 16, r);
        SetFocus(GetDlgItem(hDlg, IDC_PASS));
        ok = FALSE;
    }
    return ok;
}

INT_PTR UserSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return user_setting_proc(kDesc132, hDlg, uMsg, wParam, lParam);
}

INT_PTR UserSettingSaveHddDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return user_setting_proc(kDesc3356, hDlg, uMsg, wParam, lParam);
}

// The marked copy lives on this stack frame, which is enough because MyDialogBox returns only when
// the dialog has closed. Only the pointers are copied, so the dialog edits the caller's own block.
// A missing block gives IDCANCEL with no dialog shown.
static INT_PTR run_popup(UserSettingPopupParam* pParam, HWND hOwner, DLGPROC pfnProc)
{
    if (!pParam || !pParam->pOem)
        return IDCANCEL;
    MarkedPopupParam marked{kPopupMark, *pParam};
    return MyDialogBox(g_Framework.hDlgRes, hOwner, DLG_USER_SETTING, pfnProc, reinterpret_cast<LPARAM>(&marked));
}

PLAT_EXPORT INT Popup_UserSettingDlgT2(UserSettingPopupParam* pParam)
{
    // GetActiveWindow looks at the calling thread only, so on a thread without an active window
    // the dialog has no owner.
    return INT(run_popup(pParam, GetActiveWindow(), UserSettingDlgProc));
}

// Shows the pop-up form over the sheet's own block: the edits land there directly, but without the
// sheet's constraints and locks, and Cancel uses the copy made at opening. The address of the
// local printer handle stays valid because the call is modal.
INT_PTR OpenUserSettingPopupOnSheet(PageContext ctx, HWND hOwner, DLGPROC pfnProc)
{
    HANDLE printer = GetSheetPrinter(ctx);
    UserSettingPopupParam p{GetSheetDocDMode(ctx), GetSheetDevOption(ctx), &printer};
    return run_popup(&p, hOwner, pfnProc);
}
