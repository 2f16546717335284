// Saving the sheet's settings as a new preset, and editing a preset's restore items.
#include "dproc/dialogs/presets/save_easyset_dlg.h"

#include <cstring>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dlg_common.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/frame/presets/preset_icons.h"
#include "dproc/frame/presets/preset_stage.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/services/sheet/page_services.h"

namespace {

enum : int {
    IDC_NAME = 1901, IDC_ICON_CHECK = 1902, IDC_SHARING = 1904, IDC_STOP_ICON = 1995, IDC_COMMENT = 1906,
    IDC_RESTORE_FIRST = 1920, IDC_PUBLIC_WM = 1926, IDC_RESTORE_WM = 1925, IDC_PROFILE_LIST = 1928,
    IDC_SELECT_ALL = 1034, IDC_DEFAULT = 1032,
};
constexpr LONG kNameCch = 30;
constexpr LONG kCommentCch = 255;
constexpr int kMsgCaption = 1, kMsgMissing = 3, kMsgNameEmpty = 100, kMsgNameTaken = 4, kMsgNameTakenName = 160;

const DWORD kSaveHelpIds[] = {1900, 9597, 1901, 9597, 1902, 9598, 1903, 9598, 1904, 9599, 1905, 9600, 1906, 9600,
                              1920, 9846, 1921, 9847, 1922, 9848, 1923, 9849, 1924, 9850, 1925, 9851, 1926, 9852,
                              1034, 9853, 1032, 9854, 0, 0};
const DWORD kOptionHelpIds[] = {1920, 9846, 1921, 9847, 1922, 9848, 1923, 9849, 1924, 9850, 1925, 9851, 1926, 9852,
                                1034, 9853, 1032, 9854, 0, 0};
const DlgCommonDesc kSave1{DLG_SAVE_EASYSET, TRUE, g_DispSaveEasySet, nullptr, kSaveHelpIds, 9595, 0, nullptr, 0};
const DlgCommonDesc kSave2{DLG_SAVE_EASYSET_2, TRUE, g_DispSaveEasySet2, nullptr, kSaveHelpIds, 9596, 0, nullptr, 0};
const DlgCommonDesc kOption{DLG_EASYSET_OPTION, FALSE, g_DispEasySetOpt, nullptr, kOptionHelpIds, 9845, 0, nullptr, 0};

// The default restore items of a new preset: none.
constexpr BYTE kDefaultRestore[PRESET_RESTORE_FLAGS] = {};

HWND g_hTip;   // the Save dialog's constraint tool-tip window while it is open

bool is_type2(HWND hDlg) { return GetDlgItem(hDlg, IDC_RESTORE_FIRST) != nullptr; }
const DlgCommonDesc& save_desc(HWND hDlg) { return is_type2(hDlg) ? kSave2 : kSave1; }
bool checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) == BST_CHECKED; }

// The window keeps the page context, as the constraint check reads it there; the dialog is modal,
// so the user's access is kept beside it once per opening.
struct DlgState {
    PageContext ctx;
    BOOL bAdmin;
};
DlgState g_save;
DlgState* state_of(HWND hDlg)
{
    return g_save.ctx && GetPageContext(hDlg) == g_save.ctx ? &g_save : nullptr;
}

// 1926 (the public watermarks too) goes with 1925 and needs administer access.
void enable_public_wm(HWND hDlg, BOOL bAdmin)
{
    EnableWindow(GetDlgItem(hDlg, IDC_PUBLIC_WM), bAdmin && checked(hDlg, IDC_RESTORE_WM));
}

void set_restore_checks(HWND hDlg, const BYTE* pFlags, BOOL bAdmin)
{
    for (int n = 0; n <= int(PRESET_RESTORE_PUBLIC_WM); ++n) {
        const bool on = pFlags[n] != 0 && (n != int(PRESET_RESTORE_PUBLIC_WM) || bAdmin);
        CheckDlgButton(hDlg, IDC_RESTORE_FIRST + n, on ? BST_CHECKED : BST_UNCHECKED);
    }
    enable_public_wm(hDlg, bAdmin);
}

void select_all(HWND hDlg, BOOL bAdmin)
{
    BYTE all[PRESET_RESTORE_FLAGS];
    std::memset(all, 1, sizeof all);
    set_restore_checks(hDlg, all, bAdmin);
}

// The buttons both dialogs share over the restore items; FALSE for any other control.
bool restore_command(HWND hDlg, int id, BOOL bAdmin)
{
    switch (id) {
    case IDC_RESTORE_WM:
        enable_public_wm(hDlg, bAdmin);
        return true;
    case IDC_DEFAULT:
        SetFocus(GetDlgItem(hDlg, IDC_DEFAULT));
        set_restore_checks(hDlg, kDefaultRestore, bAdmin);
        return true;
    case IDC_SELECT_ALL:
        select_all(hDlg, bAdmin);
        return true;
    default:
        return false;
    }
}

void read_restore_checks(HWND hDlg, BYTE* pFlags, BOOL bAdmin)
{
    for (int n = 0; n < int(PRESET_RESTORE_PUBLIC_WM); ++n) pFlags[n] = checked(hDlg, IDC_RESTORE_FIRST + n) ? 1 : 0;
    if (bAdmin) pFlags[PRESET_RESTORE_PUBLIC_WM] = checked(hDlg, IDC_PUBLIC_WM) ? 1 : 0;
}

// The restore items the model has: paper types, overlays and per-page lists only where it has them.
void hide_restore_items(HWND hDlg)
{
    const UiDeviceModel* m = pUiDeviceModel;
    ShowWindow(GetDlgItem(hDlg, IDC_PROFILE_LIST), SW_HIDE);
    if (!(m && m->bPaperSourceTraySetting)) ShowWindow(GetDlgItem(hDlg, IDC_RESTORE_FIRST + 2), SW_HIDE);
    // Overlay kinds: 0 printer overlays only, 1 host forms, 2 both.
    if (!(m && (m->nOverlay_DlgType == 1 || m->nOverlay_DlgType == 2)))
        ShowWindow(GetDlgItem(hDlg, IDC_RESTORE_FIRST + 3), SW_HIDE);
    if (!(m && m->bPerPageSetting)) ShowWindow(GetDlgItem(hDlg, IDC_RESTORE_FIRST + 4), SW_HIDE);
}

void init_sharing(HWND hDlg, PageContext ctx, BOOL bAdmin)
{
    BOOL on = FALSE, enabled = FALSE;
    if (bAdmin) {
        const EasySetList* list = GetSheetEasySetList(ctx);
        LONG shared = 0, user = 0;
        CountPresetKinds(list, &shared, &user);
        if (!list) {
            on = enabled = TRUE;
        } else if (shared < LONG(kMaxSharedPresets)) {
            on = TRUE;
            enabled = user < LONG(kMaxUserPresets);
        }
    }
    CheckDlgButton(hDlg, IDC_SHARING, on ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(hDlg, IDC_SHARING), enabled);
}

void init_icons(HWND hDlg)
{
    const LONG n = GetPresetIconCount();
    if (n > 0) {
        FillPresetIconCombo(hDlg);
        const LONG pick = PresetIconToPreselect(n);
        SendDlgItemMessageW(hDlg, IDC_PRESET_ICON_COMBO, CB_SETCURSEL, WPARAM(IconComboIndex(pick)), 0);
        CheckDlgButton(hDlg, IDC_ICON_CHECK, BST_CHECKED);
    } else {
        EnableWindow(GetDlgItem(hDlg, IDC_ICON_CHECK), FALSE);
        EnableWindow(GetDlgItem(hDlg, IDC_PRESET_ICON_COMBO), FALSE);
    }
    if (!checked(hDlg, IDC_ICON_CHECK)) EnableWindow(GetDlgItem(hDlg, IDC_PRESET_ICON_COMBO), FALSE);
}

void init_save(HWND hDlg, LPARAM lParam)
{
    SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
    const PageContext ctx = GetPageContext(hDlg);
    g_save = {ctx, HasSheetAdminAccess(ctx)};
    const DlgState* st = &g_save;
    const DlgCommonDesc& d = save_desc(hDlg);
    ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
    ReplaceDlgDispString(hDlg, d.pDispTable);
    CreateStopIconToolWnds(hDlg);
    g_hTip = CreateToolTipWnd(hDlg);
    StoreStopIconRect(hDlg, g_StopIconTable);
    DoConstraintsEx(FALSE, hDlg, g_hTip, 0, -1, nullptr, 0);
    UpdateHintArea(hDlg, ctx, d.nTemplateId, TRUE);
    SetEditItemLimit(hDlg, IDC_NAME, kNameCch);
    SetEditItemLimit(hDlg, IDC_COMMENT, kCommentCch);
    const BOOL admin = st ? st->bAdmin : FALSE;
    init_sharing(hDlg, ctx, admin);
    init_icons(hDlg);
    if (is_type2(hDlg)) {
        hide_restore_items(hDlg);
        set_restore_checks(hDlg, kDefaultRestore, admin);
    }
}

// FALSE keeps the dialog open.
BOOL on_save_ok(HWND hDlg)
{
    DlgState* st = state_of(hDlg);
    if (!st) return FALSE;
    if (!CheckEditItemValue(hDlg, IDC_NAME, FALSE, 0, 0, kNameCch) ||
        !CheckEditItemValue(hDlg, IDC_COMMENT, FALSE, 0, 0, kCommentCch))
        return FALSE;
    const LONG kind = checked(hDlg, IDC_SHARING) ? PRESET_SHARED : PRESET_USER;
    WCHAR name[kPresetNameCch] = {};
    GetDlgItemTextW(hDlg, IDC_NAME, name, int(kPresetNameCch));
    EasySetList* list = GetSheetEasySetList(st->ctx);
    if (!name[0]) {
        MyMessageBox(hDlg, kMsgCaption, kMsgMissing, kMsgNameEmpty, MB_OK | MB_ICONWARNING, 0, 0);
        SetFocus(GetDlgItem(hDlg, IDC_NAME));
        return FALSE;
    }
    // The built-in Default is a shared entry by name as well.
    const EasySetPreset* same = list ? FindPreset(list, name, kind) : nullptr;
    if (same) {
        MyMessageBoxStr(hDlg, kMsgCaption, kMsgNameTaken, kMsgNameTakenName, MB_OK | MB_ICONWARNING, name, nullptr);
        SetFocus(GetDlgItem(hDlg, IDC_NAME));
        return FALSE;
    }
    WCHAR comment[kPresetCommentCch] = {};
    GetDlgItemTextW(hDlg, IDC_COMMENT, comment, int(kPresetCommentCch));
    const BOOL icon = checked(hDlg, IDC_ICON_CHECK);
    HWND combo = GetDlgItem(hDlg, IDC_PRESET_ICON_COMBO);
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // Only a preset that shows an icon needs one chosen: without an icon strip the box stays clear and
    // the preset is saved without.
    if (icon && sel == CB_ERR) {
        SetFocus(combo);
        return FALSE;
    }
    WCHAR number[16] = {};
    if (icon && SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(sel), 0) < 16)
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(number));
    WORD iconNumber = 0;
    for (const WCHAR* p = number; *p >= u'0' && *p <= u'9' && iconNumber < 1000; ++p)
        iconNumber = WORD(iconNumber * 10 + (*p - u'0'));

    const HANDLE h = GetSheetPrinter(st->ctx);
    WCHAR printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
    if (h && h != INVALID_HANDLE_VALUE) {
        GetPrinterNameByHandle(h, printer, kUserKeyNameCch);
        GetDriverNameByHandle(h, driver);
    }
    if (!list) return FALSE;
    EasySetPreset* p = BuildPresetFromSettings(name, comment, kDefaultRestore, 0, WORD(icon ? 1 : 0), iconNumber, h,
                                               printer, GetSheetDocDMode(st->ctx), st->ctx);
    if (!p) return FALSE;
    if (!AppendPreset(list, p, kind)) {
        FreePreset(p);
        return FALSE;
    }
    list->pCurrent = p;
    if (is_type2(hDlg)) {
        BYTE flags[PRESET_RESTORE_FLAGS] = {};
        read_restore_checks(hDlg, flags, st->bAdmin);
        std::memcpy(p->header.restore, flags, sizeof flags);
    }
    const LPCWSTR vendor = GetUserKeyVendorWord();
    if (kind == PRESET_USER)
        SaveUserPresets(list, vendor, printer, driver);
    else
        SaveSharedPresetsByName(list, printer);
    SavePresetOrder(list, vendor, printer, driver);
    return TRUE;
}

void on_save_command(HWND hDlg, WPARAM wParam)
{
    DlgState* st = state_of(hDlg);
    const BOOL admin = st ? st->bAdmin : FALSE;
    const WORD id = LOWORD(wParam), code = HIWORD(wParam);
    if (restore_command(hDlg, id, admin)) return;
    switch (id) {
    case IDC_NAME:
    case IDC_COMMENT:
        if (code == EN_UPDATE) CheckEditItemInput(hDlg, id, id == IDC_NAME ? kNameCch : kCommentCch);
        break;
    case IDC_ICON_CHECK: {
        HWND combo = GetDlgItem(hDlg, IDC_PRESET_ICON_COMBO);
        EnableWindow(combo, checked(hDlg, IDC_ICON_CHECK) && IsWindowVisible(combo));
        break;
    }
    case IDOK:
        if (on_save_ok(hDlg)) EndDialog(hDlg, IDOK);
        break;
    case IDCANCEL:
        EndDialog(hDlg, IDCANCEL);
        break;
    default:
        break;
    }
}

}  // namespace

INT_PTR SaveEasySetDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(save_desc(hDlg), hDlg, uMsg, wParam, lParam, &result)) return result;
    switch (uMsg) {
    case WM_INITDIALOG:
        init_save(hDlg, lParam);
        return TRUE;
    case WM_COMMAND:
        on_save_command(hDlg, wParam);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* it = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!it) return FALSE;
        if (it->CtlID == IDC_PRESET_ICON_COMBO)
            DrawIconComboItem(hDlg, it);
        else if (it->CtlID == IDC_STOP_ICON)
            ReqDrawStopInfoIcon(hDlg, LONG(it->CtlID), it, g_StopIconTable);
        else
            return FALSE;
        return TRUE;
    }
    case WM_DESTROY:
        g_save = {};
        if (g_hTip) DestroyWindow(g_hTip);
        g_hTip = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}

INT_PTR EasySetOptionDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    INT_PTR result = 0;
    if (RunDlgChainHead(kOption, hDlg, uMsg, wParam, lParam, &result)) return result;
    auto* param = reinterpret_cast<EasySetOptionParam*>(GetWindowLongPtrW(hDlg, DWLP_USER));
    switch (uMsg) {
    case WM_INITDIALOG: {
        param = reinterpret_cast<EasySetOptionParam*>(lParam);
        SetWindowLongPtrW(hDlg, DWLP_USER, lParam);
        ReplaceDlgDispStringCmn(hDlg, g_DispProperty0);
        ReplaceDlgDispString(hDlg, g_DispEasySetOpt);
        hide_restore_items(hDlg);
        static const BYTE kNone[PRESET_RESTORE_FLAGS] = {};
        set_restore_checks(hDlg, param && param->pRestore ? param->pRestore : kNone,
                           param ? HasSheetAdminAccess(param->ctx) : FALSE);
        return TRUE;
    }
    case WM_COMMAND: {
        const BOOL admin = param ? HasSheetAdminAccess(param->ctx) : FALSE;
        if (restore_command(hDlg, LOWORD(wParam), admin)) return TRUE;
        switch (LOWORD(wParam)) {
        case IDOK:
            if (param && param->pRestore) read_restore_checks(hDlg, param->pRestore, admin);
            EndDialog(hDlg, IDOK);
            break;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            break;
        default:
            break;
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
