// The Configure page of the printer sheet and the three acquisitions it drives (activation, Refresh and
// the Acquisition Setting dialog).
#include "dproc/pages/configure/configure_page.h"

#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/frame/combos/combo_hook.h"
#include "dproc/rules/constraint/check_driver.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/model/texts/disp_string.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/window_utils.h"
#include "dproc/services/sheet/host_tree.h"
#include "dproc/dialogs/paper/media_controls.h"
#include "dproc/dialogs/paper/media_list_view.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/configure/configure_answers.h"
#include "dproc/frame/pageparts/page_utils.h"
#include "dproc/pages/common/doc_page_frame.h"
#include "dproc/frame/preview/preview_panel.h"
#include "dproc/services/webservice/configure_acquire.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/dialogs/device/consumables_dlg.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/owner_draw.h"
#include "dproc/services/windows/window_help.h"

namespace {

// The library's hook for the page's messages; its last argument reports whether it dealt with the
// message. Prc_PrnDeviceOptionProc returns the hook's result just when that flag was set.
typedef INT_PTR (*DDProcDlgProcFn)(int, HWND, UINT, WPARAM, LPARAM, BOOL*);

enum : int {
    IDC_PICTURE = 1104, IDC_OPTIONS = 1078, IDC_CHOICES = 1081, IDC_TRAY_GROUP = 1845, IDC_TRAY_LIST = 1844,
    IDC_MEDIA_SETTING = 1847, IDC_REFRESH = 1062, IDC_ACQ_SETTING = 1858, IDC_USE_KEY = 2187, IDC_KEY = 2188,
    IDC_WEB = 1841, IDC_START_UP = 1842, IDC_START_UP_ANY = 1103, IDC_CONSUMABLES = 1101,
};
// Length of the key the edit accepts. read_key_text still reads up to 72 characters, so a caller
// comparing with the 20-character typed key has to cut the text first, as on_key_typed does.
constexpr int kKeyLimit = 20;
constexpr UINT kReregisterTips = WM_USER + 101;   // 1125

// Pairs of control id and help context id, closed by a pair of zeros; a new control's pair has to
// go before that closing pair or the help lookup will not reach it.
const DWORD kHelpIds[] = {1329, 7020, 1078, 7020, 1079, 7030, 1081, 7030, 1120, 7040, 1062, 7040,
                          1845, 7070, 1844, 7070, 1847, 7080, 1858, 7100, 2187, 7110, 2188, 7110,
                          1840, 7120, 1841, 7120, 1842, 7130, 1200, 0,    1104, 0,    1015, 0,
                          1016, 0,    0,    0};

// The page-wide values: the choice shown in 1081 at the last change, and whether the user
// authentication went through the intermediate server when the page last became active.
LRESULT g_nLastChoice = CB_ERR;
// Taken at the end of on_set_active and compared in ApplyDevAuthChange, which clears the
// intermediate server's data just when the choice moved into or out of that server.
BOOL g_bInterSVAtActivate = FALSE;
int g_nTrayColumns = 0;   // columns the last fill of the tray list gave its rows

HWND item(HWND h, int id) { return GetDlgItem(h, id); }

const DeviceOptionDef* option_row(DWORD i) { return DevOptionRow(i); }
const OptionItem* next_item(const OptionItem* it) { return NextOptionItem(it); }
DWORD choice_count(const DeviceOptionDef& d) { return DevOptionChoiceCount(d); }
const OptionItem* choice_at(const DeviceOptionDef& d, DWORD pos) { return DevOptionChoiceAt(d, pos); }

// Reads the DWORD at row * 4 bytes past the start of the index array, so row 3 is 12 bytes in. The
// row is not checked here: callers first make sure that option_row knows it.
DWORD stored_choice(const DevOption* p, DWORD row)
{
    DWORD v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(p) + offsetof(DevOption, dwDeviceOptionIndex) + row * 4, 4);
    return v;
}

// The counterpart of stored_choice, with the same precondition. What is stored is a position in
// the row's value list, not a combo index and not a key.
void store_choice(DevOption* p, DWORD row, DWORD pos)
{
    std::memcpy(reinterpret_cast<BYTE*>(p) + offsetof(DevOption, dwDeviceOptionIndex) + row * 4, &pos, 4);
}

// What a handler needs, looked up afresh from the page's window for each message. The page context
// must already be in DWLP_USER. dev and work can be null, so the message handlers test them before
// use.
struct Page {
    HWND h;
    PageContext ctx;
    DevOption* dev;
    SheetWorkArea* work;
    HANDLE printer;
    explicit Page(HWND hPage)
        : h(hPage), ctx(GetPageContext(hPage)), dev(GetSheetDevOption(ctx)), work(GetSheetWorkArea(ctx)),
          printer(GetSheetPrinter(ctx)) {}
};

// Gives the option row, not the list position, as unlisted rows are skipped when the list is
// filled. With row 1 unlisted, the second line sits at position 1 but carries 2 as its item data.
// Returns -1 when nothing is selected, which callers must test before using it as a row.
LONG selected_row(HWND hPage)
{
    HWND l = item(hPage, IDC_OPTIONS);
    const LRESULT i = l ? SendMessageW(l, LB_GETCURSEL, 0, 0) : LB_ERR;
    if (i == LB_ERR)
        return -1;
    return LONG(SendMessageW(l, LB_GETITEMDATA, WPARAM(i), 0));
}

HWND tip_wnd() { return GetDocPageTipWnd(CONFIGURE_PAGE_ID); }

// Runs the constraint check for a changed control with the page's tip window. on_choice and on_web
// take their change back when it answers CHECK_REFUSED_NO or CHECK_WARNED; the other callers here
// ignore the result.
LONG check(HWND hPage, WORD ctrl, LONG entry) { return DoConstraintsEx(FALSE, hPage, tip_wnd(), ctrl, entry, nullptr, 0); }

void hint(const Page& p) { UpdateHintArea(p.h, p.ctx, CONFIGURE_PAGE_ID, 1); }

// Rebuilds all lines, since one choice can change the text of others (see SyncInTrayOptions).
// Redrawing is off meanwhile to avoid flicker, and selection and scroll position are put back
// afterwards.
void fill_options(const Page& p)
{
    HWND l = item(p.h, IDC_OPTIONS);
    if (!l || !p.dev)
        return;
    SendMessageW(l, WM_SETREDRAW, FALSE, 0);
    const LRESULT top = SendMessageW(l, LB_GETTOPINDEX, 0, 0);
    const LRESULT sel = SendMessageW(l, LB_GETCURSEL, 0, 0);
    SendMessageW(l, LB_RESETCONTENT, 0, 0);
    for (DWORD i = 0; option_row(i); ++i) {
        if (!IsListedDevOption(i))
            continue;
        WCHAR line[128];
        FormatDevOptionLine(p.dev, i, line, 128);
        // The row index goes with the line as item data; selected_row depends on it to get from a
        // list position back to the option.
        const LRESULT at = SendMessageW(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
        if (at >= 0)
            SendMessageW(l, LB_SETITEMDATA, WPARAM(at), LPARAM(i));
    }
    // The old position is still right after the refill because IsListedDevOption looks at the
    // model alone, so the same rows come back in the same order. The top line is restored after
    // the selection, as selecting can scroll the list.
    SendMessageW(l, LB_SETCURSEL, WPARAM(sel == LB_ERR ? 0 : sel), 0);
    if (top != LB_ERR)
        SendMessageW(l, LB_SETTOPINDEX, WPARAM(top), 0);
    SendMessageW(l, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(l, nullptr, TRUE);
}

// Shows the values of the selected option, so the options list must be filled and have its
// selection first. With no row selected the combo is left empty.
void fill_choices(const Page& p)
{
    HWND c = item(p.h, IDC_CHOICES);
    if (!c || !p.dev)
        return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    const LONG row = selected_row(p.h);
    const DeviceOptionDef* d = row >= 0 ? option_row(DWORD(row)) : nullptr;
    if (!d)
        return;
    const DWORD stored = stored_choice(p.dev, DWORD(row));
    DWORD k = 0;
    // k counts positions in the model's list and moves on even when a string could not be added,
    // so it stays comparable with the stored position. An empty key or a record shorter than
    // OptionItem ends the list. A stored position past the end selects nothing.
    for (const OptionItem* it = d->pValues; it && it->key[0] && it->cb >= sizeof(OptionItem); it = next_item(it), ++k) {
        const LRESULT at = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->name));
        if (at < 0)
            continue;
        // The combo keeps a pointer to the model's own record. on_choice identifies the chosen
        // value by it and on_draw takes icon and name from it, so the model data must outlive the
        // combo's content.
        SendMessageW(c, CB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(it));
        if (k == stored)
            SendMessageW(c, CB_SETCURSEL, WPARAM(at), 0);
    }
}

void fill_tray_list(const Page& p)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (item(p.h, IDC_TRAY_LIST) && m && m->bMediaTypeInfo)
        g_nTrayColumns = mediadlg::FillMediaTypeListView(p.h, p.ctx, p.dev ? p.dev->nDevWeightUnit : 0);
}

// The "WebConnection" rows: the web-connection values with their display names.
const VocabRow* web_rows(size_t* pCount)
{
    const VocabTable* t = FindVocabTable("Viewmark");
    *pCount = t ? t->cRows : 0;
    return t ? VocabRows(t) : nullptr;
}

// Selects the row whose value equals nViewmark. If none matches, the combo stays without a
// selection, and on_kill_active then refuses to leave the page until the user picks one.
void fill_web(const Page& p)
{
    HWND c = item(p.h, IDC_WEB);
    if (!c || !p.dev)
        return;
    SendMessageW(c, CB_RESETCONTENT, 0, 0);
    size_t n = 0;
    const VocabRow* rows = web_rows(&n);
    for (size_t i = 0; rows && i < n && rows[i].key; ++i) {
        WCHAR name[WRX_MAX_STRINGW + 1] = {};
        if (!SetDispStringSingle(g_Framework.hInstance, "WebConnection", rows[i].key, name))
            MultiByteToWideChar(CP_ACP, 0, rows[i].key, -1, name, 47);
        const LRESULT at = SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        if (at < 0)
            continue;
        // The index into the vocabulary rows, which on_web uses to find the value again.
        SendMessageW(c, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
        if (rows[i].value == p.dev->nViewmark)
            SendMessageW(c, CB_SETCURSEL, WPARAM(at), 0);
    }
}

// Shows the device's key while one is acquired and the stored key otherwise. Setting the text of a
// single-line edit raises EN_UPDATE, so on_key_typed runs from within this call and compares the
// new text with szTypedKey.
void show_key(const Page& p)
{
    HWND e = item(p.h, IDC_KEY);
    if (!e || !p.dev || !p.work)
        return;
    CheckDlgButton(p.h, IDC_USE_KEY, p.dev->nEncryptionKey ? BST_CHECKED : BST_UNCHECKED);
    if (p.work->bKeyAcquired) {
        const SHORT origin = p.work->nAcquiredKeyOrigin;
        // For another origin the edit keeps the text it has; the stored key is not shown in its
        // place while bKeyAcquired is set.
        if (origin == 1 || origin == 2) {
            WCHAR w[24] = {};
            // The length is limited to 20 because the acquired key need not end within its field;
            // the zeroed 24-character buffer supplies the terminator.
            MultiByteToWideChar(CP_ACP, 0, p.work->szAcquiredKey, int(strnlen(p.work->szAcquiredKey, 20)), w, 21);
            SetWindowTextW(e, w);
        }
        return;
    }
    char key[21];
    ReadStoredEncryptionKey(p.printer, p.dev, key);
    WCHAR w[24] = {};
    MultiByteToWideChar(CP_ACP, 0, key, int(std::strlen(key)), w, 21);
    SetWindowTextW(e, w);
    // Both copies hold the decrypted key, so they are wiped before the stack space is given back.
    CipherWipe(key, sizeof key);
    CipherWipe(w, sizeof w);
}

// Derives which controls are enabled or shown from the option record and the work area alone. It
// can be called repeatedly, and has to be called after a change to the acquisition flags, the
// address, the key check box or the web value.
void update_state(const Page& p)
{
    if (!p.dev || !p.work)
        return;
    const BOOL autoAcq = p.dev->nAutoAcquisition != 0;
    if (autoAcq && p.work->bAcquired) {
        // With automatic acquisition done, the device decides the options: the choices combo stays
        // enabled only when the API version comes out as 0.
        const double v = GetDeviceApiVersion(pUiDeviceModel, p.dev->dwDeviceOptionIndex, g_pDeviceOptionDef);
        EnableWndIfVisible(item(p.h, IDC_CHOICES), v == 0);
    } else {
        EnableWndIfVisible(item(p.h, IDC_MEDIA_SETTING), TRUE);
        EnableWndIfVisible(item(p.h, IDC_CHOICES), TRUE);
    }
    const BOOL noAddress = p.work->szDeviceAddress[0] == 0;
    for (int id : {1187, 1190, 1191})
        if (HWND c = item(p.h, id))
            ShowWindow(c, noAddress ? SW_SHOW : SW_HIDE);
    // A key that came from the device under automatic acquisition cannot be edited here. In other
    // cases the check box is free and the key edit follows it.
    if (p.work->bKeyAcquired && autoAcq) {
        EnableWndIfVisible(item(p.h, IDC_USE_KEY), FALSE);
        EnableWndIfVisible(item(p.h, IDC_KEY), FALSE);
    } else {
        EnableWndIfVisible(item(p.h, IDC_USE_KEY), TRUE);
        EnableWndIfVisible(item(p.h, IDC_KEY), IsDlgButtonChecked(p.h, IDC_USE_KEY) == BST_CHECKED);
    }
    // Disabled only when the web value is 0 and no device address is known.
    EnableWndIfVisible(item(p.h, IDC_START_UP), p.dev->nViewmark != 0 || !noAddress);
    // This has to stay last: it overrules what was enabled above when the user may not change
    // device settings.
    if (!IsSheetDevPermitted(p.ctx))
        for (int id : {IDC_CHOICES, IDC_REFRESH, IDC_MEDIA_SETTING, IDC_ACQ_SETTING, IDC_WEB, IDC_START_UP,
                       IDC_USE_KEY, IDC_KEY})
            if (HWND c = item(p.h, id))
                EnableWindow(c, FALSE);
}

// Records the combo index that on_choice goes back to when a choice is refused. It must run after
// each refill or accepted choice, because the index means nothing once the combo shows another
// option's values.
void remember_choice(const Page& p)
{
    HWND c = item(p.h, IDC_CHOICES);
    g_nLastChoice = c ? SendMessageW(c, CB_GETCURSEL, 0, 0) : CB_ERR;
}

void register_tips(const Page& p)
{
    if (InitItemTipCtrls(p.ctx, p.h, 1))
        AddItemTipCtrl(p.ctx, p.h, IDC_CHOICES);
}

// The order matters: the choices depend on the selected line of the options list, and the hint is
// drawn after the check has run.
void refresh_lists(const Page& p)
{
    fill_options(p);
    fill_choices(p);
    check(p.h, IDC_OPTIONS, selected_row(p.h));
    hint(p);
}

// What follows a mapping of the device's options, on every road.
void after_option_answers(const Page& p, BOOL bChanged)
{
    if (bChanged)
        NotifyPageChanged(p.h, p.ctx);
    refresh_lists(p);
    update_state(p);
}

// An answer with neither authentication nor key leaves the lists as they are; then only the check
// for the Refresh button is run. The state is updated in both cases.
void after_key_answer(const Page& p, const DevOptionRequest& req, BOOL bChanged)
{
    if (req.bAuthMapped || req.bKeyFetched) {
        if (bChanged)
            NotifyPageChanged(p.h, p.ctx);
        refresh_lists(p);
    } else {
        check(p.h, IDC_REFRESH, -1);
    }
    update_state(p);
}

// The answers of a finished acquisition: trays (custom papers when asked), options and key.
void map_answers(const Page& p, DevOptionRequest& req, BOOL bCustomPapers, BOOL bRefreshKey)
{
    MapDevTrayAnswers(p.printer, p.work->szDeviceAddress, bCustomPapers, &req, p.dev, p.work);
    // Done after the tray answers and before the list is filled, so the list shows the inserter
    // trays as reset and not as the mapping left them.
    ResetInserterTrayEntries(p.dev);
    fill_tray_list(p);
    after_option_answers(p, MapDevOptionAnswers(&req, p.dev));
    BOOL useChanged = FALSE;
    const BOOL keyChanged = MapDevEncryptionKeyAnswer(p.printer, &req, p.dev, p.work, &useChanged);
    // The activation passes FALSE because on_set_active calls show_key itself afterwards. The
    // dialog passes TRUE, since nothing else would bring a newly acquired key into the edit.
    if (useChanged || (bRefreshKey && p.work->bKeyAcquired))
        show_key(p);
    after_key_answer(p, req, keyChanged);
}

TRLSCom* sheet_com(const Page& p) { return p.work ? static_cast<TRLSCom*>(p.work->pTRLSCom) : nullptr; }

// Used when automatic acquisition is off: finds the address without asking for the device's
// options. bAcquisitionStarted ends up set only if the address was resolved and the connection can
// be used.
void resolve_address(const Page& p)
{
    p.work->bAcquisitionStarted = p.work->bAcquired = 0;
    WCHAR name[260] = {};
    PrinterNameOfHandle(p.printer, name);
    BOOL usb = FALSE;
    // A result other than 0 is a failure; both flags then stay cleared from above.
    if (ResolveDeviceAddress(TRUE, p.printer, name, p.dev, &usb, p.work->szDeviceAddress) != 0)
        return;
    p.work->bOnUsb = usb;
    // A USB device needs nothing more. For other connections the DDProc library must be loaded,
    // export the function and report its library as enabled, or the method ends with the flags
    // cleared.
    if (!usb) {
        const HMODULE hD = DDProcModule();
        auto bdc = hD ? reinterpret_cast<PFN_DDProc_IsEnableBdcLib>(GetProcAddress(hD, "DDProc_IsEnableBdcLib")) : nullptr;
        if (!bdc || !bdc())
            return;
    }
    p.work->bAcquisitionStarted = 1;
}

void activation_acquisition(const Page& p)
{
    // Zeroed at the start, so the release at the end can run on each path, including those where
    // nothing was requested.
    DevOptionRequest req{};
    if (p.dev->nAutoAcquisition) {
        if (AcquireDevOptions(p.h, p.printer, sheet_com(p), p.dev, GetSheetDocDMode(p.ctx), p.work, &req)) {
            // With the flag cleared, MapDevTrayAnswers stores the custom papers at once and does
            // not leave them for on_apply.
            p.work->bCustomPaperSavePending = 0;
            const UiDeviceModel* m = pUiDeviceModel;
            map_answers(p, req, m && m->bAutoAcquireCustomPaper, FALSE);
        }
    } else {
        resolve_address(p);
    }
    FreeDevOptionRequest(&req);
}

// Asks the device on the user's request, after a confirmation. The mapping runs only when the
// acquisition succeeded and was not declined; the tray list and preview at the end are redone in
// both cases.
void on_refresh(const Page& p)
{
    if (MyMessageBox(p.h, 8, 155, 0, MB_YESNO | MB_ICONQUESTION, 0, 0) != IDYES)
        return;
    DevOptionRequest req{};
    BOOL declined = FALSE, reset = FALSE, authChanged = FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    const BOOL customPapers = m && m->bSetCustomPaper_Device;
    if (AcquireDevInformation(p.h, p.printer, sheet_com(p), p.dev, GetSheetDocDMode(p.ctx), p.work, &req, &declined,
                              &reset, &authChanged) &&
        !declined) {
        if (reset || authChanged)
            NotifyPageChanged(p.h, p.ctx);
        after_option_answers(p, MapDevOptionAnswers(&req, p.dev));
        // Cleared before the key is mapped, so that afterwards the flag tells whether this answer
        // brought a key and not whether an earlier one did.
        p.work->bKeyAcquired = 0;
        BOOL useChanged = FALSE;
        const BOOL keyChanged = MapDevEncryptionKeyAnswer(p.printer, &req, p.dev, p.work, &useChanged);
        if (p.work->bKeyAcquired || useChanged)
            show_key(p);
        after_key_answer(p, req, keyChanged);
        check(p.h, IDC_OPTIONS, selected_row(p.h));
        update_state(p);
        // Must be set before MapDevTrayAnswers: it keeps the new custom papers from being stored
        // at once, so they reach the printer in on_apply and a cancelled sheet leaves its data
        // alone.
        if (customPapers)
            p.work->bCustomPaperSavePending = 1;
        MapDevTrayAnswers(p.printer, p.work->szDeviceAddress, TRUE, &req, p.dev, p.work);
        if (customPapers)
            NotifyPageChanged(p.h, p.ctx);
    }
    InvalidatePreview(p.h);
    // The empty-name marks and the inserter reset change the tray entries that fill_tray_list
    // shows, so both come before it.
    MarkEmptyTrayNames(p.dev);
    ResetInserterTrayEntries(p.dev);
    fill_tray_list(p);
    FreeDevOptionRequest(&req);
}

// Copies the settings before the dialog opens, as the dialog edits the sheet's own records.
// Afterwards the copies decide whether anything changed; OK without a change starts no
// acquisition.
void on_acquisition_setting(const Page& p)
{
    const SHORT autoAcq = p.dev->nAutoAcquisition;
    const BYTE custom = p.dev->nDestCustomize;
    WCHAR address[64] = {}, password[SHEET_DEV_PASSWORD_CCH] = {}, community[SHEET_COMMUNITY_CCH] = {};
    // Copies 63 characters into a zeroed buffer of 64, so the copy is terminated; the comparison
    // below covers the same 63.
    std::memcpy(address, p.dev->szIPAddress, 63 * sizeof(WCHAR));
    std::memcpy(password, p.work->szDevPassword, 72 * sizeof(WCHAR));
    std::memcpy(community, p.work->szCommunity, 64 * sizeof(WCHAR));
    const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, p.h, 154, AcquisitionSettingDlgProc, reinterpret_cast<LPARAM>(p.ctx));
    const bool same = p.dev->nAutoAcquisition == autoAcq && p.dev->nDestCustomize == custom &&
                      std::memcmp(address, p.dev->szIPAddress, 63 * sizeof(WCHAR)) == 0 &&
                      std::memcmp(password, p.work->szDevPassword, 72 * sizeof(WCHAR)) == 0 &&
                      std::memcmp(community, p.work->szCommunity, 64 * sizeof(WCHAR)) == 0;
    // Wiped as soon as the comparison is done and ahead of the return below, so the password and
    // community copies do not remain on the stack on either path.
    CipherWipe(password, sizeof password);
    CipherWipe(community, sizeof community);
    if (r != IDOK || same)
        return;
    NotifyPageChanged(p.h, p.ctx);
    // The address may be what the user just changed, so the work area must have the new one before
    // the device is asked.
    UpdateSheetDevAddress(p.ctx);
    DevOptionRequest req{};
    if (p.dev->nAutoAcquisition) {
        if (AcquireDevOptions(p.h, p.printer, sheet_com(p), p.dev, GetSheetDocDMode(p.ctx), p.work, &req)) {
            const UiDeviceModel* m = pUiDeviceModel;
            if (m && m->bSetCustomPaper_Device && m->bAutoAcquireCustomPaper)
                p.work->bCustomPaperSavePending = 0;
            map_answers(p, req, m && m->bAutoAcquireCustomPaper, TRUE);
        }
    } else {
        // Without automatic acquisition the device's key no longer counts, so show_key goes back
        // to the stored one and update_state frees the key controls.
        p.work->bKeyAcquired = 0;
        resolve_address(p);
    }
    check(p.h, IDC_REFRESH, -1);
    update_state(p);
    InvalidatePreview(p.h);
    FreeDevOptionRequest(&req);
}

// Stores the new choice first, then checks it, and takes it back if the check refuses or warns.
// The lists are refilled in either case, since other options may have moved along.
void on_choice(const Page& p)
{
    HWND c = item(p.h, IDC_CHOICES);
    const LONG row = selected_row(p.h);
    const LRESULT sel = c ? SendMessageW(c, CB_GETCURSEL, 0, 0) : CB_ERR;
    if (row < 0 || sel == CB_ERR || !p.dev)
        return;
    const DeviceOptionDef* d = option_row(DWORD(row));
    if (!d)
        return;
    const auto* chosen = reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(sel), 0));
    DWORD pos = 0;
    // The position is counted in the model's list by comparing records, not taken from the combo
    // index, because a string that could not be added would shift the two. For the third value,
    // pos ends as 2.
    for (const OptionItem* it = d->pValues; it && it->key[0] && it != chosen; it = next_item(it))
        ++pos;
    store_choice(p.dev, DWORD(row), pos);
    // Must come before the check, so that the check sees the trays in the combination the choice
    // leads to.
    if (_strnicmp(d->key, "OpInTray", 8) == 0)
        SyncInTrayOptions(p.dev, DWORD(row));
    const LONG r = check(p.h, IDC_CHOICES, row);
    // Needs a remembered index to return to. CB_SETCURSEL sends the page no selection
    // notification, so going back does not enter this method again; the old position is counted
    // and stored the same way as the new one.
    if ((r == CHECK_REFUSED_NO || r == CHECK_WARNED) && g_nLastChoice != CB_ERR) {
        SendMessageW(c, CB_SETCURSEL, WPARAM(g_nLastChoice), 0);
        const auto* back = reinterpret_cast<const OptionItem*>(SendMessageW(c, CB_GETITEMDATA, WPARAM(g_nLastChoice), 0));
        DWORD k = 0;
        for (const OptionItem* it = d->pValues; it && it->key[0] && it != back; it = next_item(it))
            ++k;
        store_choice(p.dev, DWORD(row), k);
    }
    hint(p);
    fill_options(p);
    // After the accepted or restored selection, so that the next refusal returns to what is shown
    // now.
    remember_choice(p);
    fill_tray_list(p);
    NotifyPageChanged(p.h, p.ctx);
    InvalidatePreview(p.h);
}

void on_web(const Page& p)
{
    HWND c = item(p.h, IDC_WEB);
    const LRESULT sel = c ? SendMessageW(c, CB_GETCURSEL, 0, 0) : CB_ERR;
    size_t n = 0;
    const VocabRow* rows = web_rows(&n);
    if (sel == CB_ERR || !rows || !p.dev)
        return;
    // If the combo answers with an error, the conversion to size_t gives a huge number, which the
    // range test below rejects.
    const size_t row = size_t(SendMessageW(c, CB_GETITEMDATA, WPARAM(sel), 0));
    if (row >= n)
        return;
    const BYTE old = p.dev->nViewmark;
    p.dev->nViewmark = BYTE(rows[row].value);
    const LONG r = check(p.h, IDC_WEB, -1);
    // The old value is put back in the record first, as fill_web selects the row that matches
    // nViewmark.
    if (r == CHECK_REFUSED_NO || r == CHECK_WARNED) {
        p.dev->nViewmark = old;
        fill_web(p);
    }
    hint(p);
    if (p.dev->nViewmark != old)
        NotifyPageChanged(p.h, p.ctx);
    update_state(p);
}

// Takes the check box into nEncryptionKey and undoes both when the constraints refuse. The page is
// marked changed only if the value really moved, and update_state then enables or disables the key
// edit.
void on_use_key(const Page& p)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bEncryptionKey || !p.dev)
        return;
    const SHORT old = p.dev->nEncryptionKey;
    p.dev->nEncryptionKey = IsDlgButtonChecked(p.h, IDC_USE_KEY) == BST_CHECKED ? 1 : 0;
    // Called directly and not through check(), as this control passes no tip window.
    const LONG r = DoConstraintsEx(FALSE, p.h, nullptr, IDC_USE_KEY, -1, nullptr, 0);
    if (r == CHECK_REFUSED_NO || r == CHECK_WARNED) {
        p.dev->nEncryptionKey = old;
        CheckDlgButton(p.h, IDC_USE_KEY, old ? BST_CHECKED : BST_UNCHECKED);
    }
    hint(p);
    if (p.dev->nEncryptionKey != old)
        NotifyPageChanged(p.h, p.ctx);
    update_state(p);
}

// The key as typed, 8-bit, at most 72 characters.
void read_key_text(HWND hPage, char (&text)[73])
{
    std::memset(text, 0, sizeof text);
    WCHAR w[80] = {};
    GetDlgItemTextW(hPage, IDC_KEY, w, 73);
    WideCharToMultiByte(CP_ACP, 0, w, -1, text, 72, nullptr, nullptr);
    // The conversion gets 72 bytes, and a text of 72 single-byte characters fills them without a
    // terminator. This byte supplies it.
    text[72] = 0;
    CipherWipe(w, sizeof w);
}

// Where the model data has an edit rule for the key, that rule decides; otherwise the length alone
// is tested, so 20 characters pass and 21 do not.
BOOL key_text_ok(HWND hPage)
{
    if (GetEditItemRule(IDC_KEY))
        return CheckEditItemValue(hPage, IDC_KEY, FALSE, 0, 0, kKeyLimit) != 0;
    return GetWindowTextLengthW(item(hPage, IDC_KEY)) <= kKeyLimit;
}

// Runs on each update of the edit, including those caused by show_key. It stores nothing but the
// changed mark: the key itself is stored when the page is left or applied.
void on_key_typed(const Page& p)
{
    if (!p.dev || !p.work)
        return;
    // Without automatic acquisition, typing replaces the device's key, so the acquired state is
    // given up.
    if (!p.dev->nAutoAcquisition)
        p.work->bKeyAcquired = 0;
    CheckEditItemInput(p.h, IDC_KEY, kKeyLimit);
    if (!key_text_ok(p.h))
        return;
    char text[73];
    read_key_text(p.h, text);
    // Cut to the 20 characters that szTypedKey holds; a longer text would otherwise compare as
    // different every time.
    text[kKeyLimit] = 0;
    if (std::strcmp(text, p.work->szTypedKey) != 0)
        NotifyPageChanged(p.h, p.ctx);
    CipherWipe(text, sizeof text);
}

// Runs when the page is left and again on apply. A model without the encryption key, or a page
// without the edit, leaves the stored key untouched.
void store_key(const Page& p)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bEncryptionKey || !item(p.h, IDC_KEY))
        return;
    char text[73];
    read_key_text(p.h, text);
    StoreEncryptionKeyText(p.printer, text, p.dev, p.work);
    CipherWipe(text, sizeof text);
}

// True as soon as one row whose key starts with "Consumable" has a text; the table ends at an
// empty key.
bool offers_consumables()
{
    for (const DispString* r = g_DispConsumables; r->key[0]; ++r)
        if (std::strncmp(r->key, "Consumable", 10) == 0 && r->text[0])
            return true;
    return false;
}

// Sets up what lasts for the life of the page: context, tool windows, tab stop, hidden controls
// and the SNMP community. Values that depend on the device are filled in by on_set_active, each
// time the page is shown.
void on_init(HWND hPage, PageContext ctx)
{
    // Must come before the Page object is built, as that finds the option record, work area and
    // printer through this context.
    SetWindowLongPtrW(hPage, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
    const Page p(hPage);
    const UiDeviceModel* m = pUiDeviceModel;
    mediadlg::SubclassFullRowRepaint(item(hPage, IDC_TRAY_LIST));
    CreateStopIconToolWnds(hPage);
    SetDocPageTipWnd(CONFIGURE_PAGE_ID, CreateToolTipWnd(hPage));
    UpdateHintArea(hPage, ctx, CONFIGURE_PAGE_ID, 1);

    // The tab stop: the widest listed option name in dialog units, with a margin. The names are measured
    // in the font the list draws them with, and turned into the page's dialog units, which is how the list
    // turns its stops back into pixels: measured in another font, or by the system's base units, the stop
    // lands inside the longer names and their values run into them or jump to the next stop.
    if (HWND l = item(hPage, IDC_OPTIONS)) {
        SendMessageW(l, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        HDC dc = GetDC(l);
        const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(l, WM_GETFONT, 0, 0));
        const HGDIOBJ oldFont = dc && font ? SelectObject(dc, font) : nullptr;
        LONG widest = 0;
        for (DWORD i = 0; option_row(i); ++i) {
            if (choice_count(*option_row(i)) < 2)
                continue;
            SIZE sz{};
            const DeviceOptionDef* d = option_row(i);
            if (dc && GetTextExtentPoint32W(dc, d->name, lstrlenW(d->name), &sz) && sz.cx > widest)
                widest = sz.cx;
        }
        if (dc) {
            if (oldFont)
                SelectObject(dc, oldFont);
            ReleaseDC(l, dc);
        }
        // Four dialog units of the page are one average character of its font.
        RECT four{4, 0, 0, 0};
        LONG unit = MapDialogRect(hPage, &four) ? four.left : LOWORD(GetDialogBaseUnits());
        // Keeps the division below from meeting zero.
        if (unit < 2)
            unit = 1;
        // Pixels to dialog units: 120 pixels with 6 pixels per four units give 120 * 4 / 6 + 10 =
        // 90. The separator that meets this stop is the tab written by FormatDevOptionLine.
        const int stop = int(widest * 4 / unit + 10);
        SendMessageW(l, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    }
    SetEditItemLimit(hPage, IDC_KEY, kKeyLimit);
    fill_options(p);
    SendDlgItemMessageW(hPage, IDC_OPTIONS, LB_SETCURSEL, 0, 0);

    if (m && m->bSetCustomPaper_Device && p.work) {
        // The list is global and loaded once; on_destroy clears the flag so the next page reads it
        // again.
        if (!p.work->bCustomPaperListLoaded) {
            LoadDevCustomPaperList(p.printer, &g_DevCustomPaperList);
            p.work->bCustomPaperListLoaded = 1;
        }
        p.work->bCustomPaperSavePending = 0;
    }
    mediadlg::InitMediaTypeListView(hPage);
    // Without media-type information the tray controls are hidden and also disabled, because a
    // hidden control that stays enabled can still answer its keyboard mnemonic. The key controls
    // below are treated alike.
    if (!m || !m->bMediaTypeInfo)
        for (int id : {IDC_TRAY_GROUP, IDC_TRAY_LIST, IDC_MEDIA_SETTING})
            if (HWND c = item(hPage, id)) {
                ShowWindow(c, SW_HIDE);
                EnableWindow(c, FALSE);
            }
    if (!m || !m->bEncryptionKey)
        for (int id : {IDC_USE_KEY, IDC_KEY})
            if (HWND c = item(hPage, id)) {
                ShowWindow(c, SW_HIDE);
                EnableWindow(c, FALSE);
            }
    // The Consumables button is for models whose data name their consumables: elsewhere the dialog would
    // show nothing but empty rows.
    if (HWND c = item(hPage, IDC_CONSUMABLES)) {
        const bool offered = offers_consumables();
        ShowWindow(c, offered ? SW_SHOW : SW_HIDE);
        EnableWindow(c, offered);
    }
    ResetItemTipList(ctx);
    if (p.work) {
        std::memset(p.work->szCommunity, 0, sizeof p.work->szCommunity);
        // One byte more than the stored size and zeroed, so the data is followed by a terminator
        // whatever length was read.
        BYTE buf[kSnmpCommunityBytes + 1] = {};
        DWORD cb = 0;
        if (ReadSnmpCommunityName(p.printer, buf, &cb) && cb) {
            const DWORD plain = DecryptUIString(p.printer, buf, cb, kSnmpCommunityBytes - 1);
            // The decrypted length is limited before it is used as an index, so an unexpected
            // result still writes inside the buffer.
            buf[plain < kSnmpCommunityBytes ? plain : kSnmpCommunityBytes - 1] = 0;
            MultiByteToWideChar(1252, 0, reinterpret_cast<const char*>(buf), -1, p.work->szCommunity, SHEET_COMMUNITY_CCH - 1);
            p.work->szCommunity[SHEET_COMMUNITY_CCH - 1] = 0;
        }
        CipherWipe(buf, sizeof buf);
    }
    ResetInserterTrayEntries(p.dev);
}

// The order carries meaning: address, then acquisition, then the lists and the check, and last the
// key, web value and states that depend on what was acquired.
void on_set_active(HWND hPage)
{
    const Page p(hPage);
    if (!p.dev || !p.work)
        return;
    // Moves the focus to the tabs. The message is posted, not sent, because the property sheet
    // sets the focus itself once this notification has returned.
    if (HWND sheet = GetParent(hPage)) {
        const auto tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
        if (tab)
            PostMessageW(sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(tab), 1);
    }
    SetPreviewScrollRange(CONFIGURE_PAGE_ID, hPage, 0, p.ctx, TRUE);
    UpdateSheetDevAddress(p.ctx);
    // A key acquired during an earlier visit no longer counts; the acquisition below sets the flag
    // again if the device supplies one.
    p.work->bKeyAcquired = 0;
    activation_acquisition(p);
    fill_options(p);
    fill_choices(p);
    DoConstraintsEx(FALSE, hPage, tip_wnd(), 0, -1, nullptr, 0);
    hint(p);
    // The stored key becomes the typed key before show_key fills the edit: the update raised by
    // that fill compares with szTypedKey and would otherwise mark an unchanged page as changed.
    char key[21];
    ReadStoredEncryptionKey(p.printer, p.dev, key);
    std::memcpy(p.work->szTypedKey, key, sizeof p.work->szTypedKey);
    CipherWipe(key, sizeof key);
    show_key(p);
    fill_web(p);
    fill_tray_list(p);
    update_state(p);
    remember_choice(p);
    g_bInterSVAtActivate = IsDevOptionValue(p.dev->dwDeviceOptionIndex, "DevUserAuthentication", "DevUserAuthentic_InterSV");
    register_tips(p);
}

// TRUE keeps the user on the page, with the focus on the control that needs attention. That
// happens for a web combo without a selection, or for an invalid key while its use is switched on.
BOOL on_kill_active(HWND hPage)
{
    const Page p(hPage);
    if (!p.dev || !p.work)
        return FALSE;
    PushDevOptionsToTree(p.ctx, p.dev);
    // Dropped on leaving; on_set_active has it determined again, so an address changed elsewhere
    // is picked up.
    std::memset(p.work->szDeviceAddress, 0, sizeof p.work->szDeviceAddress);
    BOOL refuse = FALSE;
    if (item(hPage, IDC_WEB) && SendDlgItemMessageW(hPage, IDC_WEB, CB_GETCURSEL, 0, 0) == CB_ERR) {
        SetFocus(item(hPage, IDC_WEB));
        refuse = TRUE;
    } else {
        const UiDeviceModel* m = pUiDeviceModel;
        if (m && m->bEncryptionKey) {
            // The key text is tested only while the key is in use. When it is switched off, the
            // text is stored as it stands and does not hold the user back.
            if (p.dev->nEncryptionKey && !key_text_ok(hPage)) {
                SetFocus(item(hPage, IDC_KEY));
                refuse = TRUE;
            } else {
                store_key(p);
            }
        }
    }
    ReleaseItemTipCtrls(&p.work->itemTips, hPage);
    return refuse;
}

// The property sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so the options were
// already pushed to the tree by on_kill_active when the tree is saved here.
void on_apply(HWND hPage)
{
    const Page p(hPage);
    if (!p.dev || !p.work)
        return;
    store_key(p);
    NotifySheetHostApply(p.ctx);
    SaveTreeFreeMem(p.ctx);
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->bInterimAuthenticSetting)
        ApplyDevAuthChange(p.printer, p.dev, g_bInterSVAtActivate);
    // Set by a Refresh: the custom papers it brought are written now, and clearing the flag keeps
    // the next Apply from writing them again.
    if (m && m->bSetCustomPaper_Device && p.work->bCustomPaperSavePending) {
        SaveDevCustomPaperList(p.printer);
        p.work->bCustomPaperSavePending = 0;
    }
    StoreDrvPassword(p.printer, p.work);
}

void on_destroy(HWND hPage)
{
    const Page p(hPage);
    if (p.work && p.work->pUsbStatusList) {
        // The status list belongs to the DDProc library, so it is released by that library's own
        // function, looked up by name; the pointer is then cleared so it cannot be released twice.
        const HMODULE hD = DDProcModule();
        auto del = hD ? reinterpret_cast<PFN_DDProc_DeletePrinterStatus_USB>(GetProcAddress(hD, "DDProc_DeletePrinterStatus_USB"))
                      : nullptr;
        if (del)
            del(p.work->pUsbStatusList);
        p.work->pUsbStatusList = nullptr;
    }
    const UiDeviceModel* m = pUiDeviceModel;
    // The custom paper list has to be read again by the next on_init.
    if (m && m->bSetCustomPaper_Device && p.work)
        p.work->bCustomPaperListLoaded = 0;
    mediadlg::ReleaseListImages(item(hPage, IDC_TRAY_LIST));
    mediadlg::RestoreListProc(item(hPage, IDC_TRAY_LIST));
}

// Returns 1 for the controls it knows, whatever the notification code, and 0 for the rest or when
// the sheet's records are absent.
INT_PTR on_command(HWND hPage, WPARAM wParam)
{
    const Page p(hPage);
    if (!p.dev || !p.work)
        return 0;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_OPTIONS:
        if (code == LBN_SELCHANGE) {
            // The check and hint refer to the newly selected option. Its choices are then filled
            // before remember_choice, which must record the index within the new list.
            check(hPage, IDC_OPTIONS, selected_row(hPage));
            hint(p);
            fill_choices(p);
            remember_choice(p);
            update_state(p);
        }
        return 1;
    case IDC_CHOICES:
        // Sent when the user confirms a selection; selections set by the page's own code do not
        // raise it.
        if (code == CBN_SELENDOK)
            on_choice(p);
        return 1;
    case IDC_WEB:
        if (code == CBN_SELENDOK)
            on_web(p);
        return 1;
    case IDC_USE_KEY:
        if (code == BN_CLICKED)
            on_use_key(p);
        return 1;
    case IDC_KEY:
        if (code == EN_UPDATE)
            on_key_typed(p);
        return 1;
    case IDC_MEDIA_SETTING:
        fill_tray_list(p);
        return 1;
    case IDC_REFRESH:
        on_refresh(p);
        return 1;
    case IDC_ACQ_SETTING:
        on_acquisition_setting(p);
        return 1;
    case IDC_START_UP:
        OpenDevWebPage(hPage, p.ctx);
        return 1;
    case IDC_CONSUMABLES:
        if (code == BN_CLICKED)
            MyDialogBox(g_Framework.hDlgRes, hPage, DLG_CONSUMABLES, consum::ConsumablesDlgProc,
                        reinterpret_cast<LPARAM>(p.ctx));
        return 1;
    default:
        return 0;
    }
}

// Returns 1 when the item was drawn. The combos are drawn from what fill_choices and fill_web put
// into them, the tray list by the media list code.
INT_PTR on_draw(HWND hPage, const DRAWITEMSTRUCT* d)
{
    if (!d)
        return 0;
    const int id = int(d->CtlID);
    // An item index of -1 means the combo has nothing selected: there is no item data to read, so
    // only the focus frame is drawn.
    if ((id == IDC_CHOICES || id == IDC_WEB) && LONG(d->itemID) < 0) {
        DrawFocusRect(d->hDC, &d->rcItem);
        return 1;
    }
    if (id == IDC_CHOICES) {
        const auto* it = reinterpret_cast<const OptionItem*>(d->itemData);
        DrawOwnerItemSysIconText(d, it && it->mark ? it->iconId : 0, it ? it->name : u"");
        if (d->itemState & ODS_FOCUS)
            DrawFocusRect(d->hDC, &d->rcItem);
        return 1;
    }
    if (id == IDC_WEB) {
        WCHAR text[64] = {};
        SendMessageW(item(hPage, id), CB_GETLBTEXT, d->itemID, reinterpret_cast<LPARAM>(text));
        DrawOwnerItemSysIconText(d, 0, text);
        if (d->itemState & ODS_FOCUS)
            DrawFocusRect(d->hDC, &d->rcItem);
        return 1;
    }
    if (id == IDC_TRAY_LIST) {
        // The column count is the one returned by the last fill, so the list must be filled before
        // its rows can be drawn in full.
        mediadlg::DrawMediaTypeListItem(hPage, d, g_nTrayColumns);
        return 1;
    }
    if (id == 1015 || id == 2502 || id == 1120 || id == 2222) {
        DrawConstraintIcon(d);
        return 1;
    }
    if (id == IDC_PICTURE) {
        DrawPreviewPanel(CONFIGURE_PAGE_ID, hPage, d->hDC, &d->rcItem, GetPageContext(hPage), 0);
        return 1;
    }
    return 0;
}

// The page's own handling, reached only when the library's hook did not take the message. 0 from
// WM_INITDIALOG keeps the dialog manager from setting the default focus.
INT_PTR page_switch(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_INITDIALOG:
        on_init(hPage, reinterpret_cast<PageContext>(lParam));
        return 0;
    case WM_COMMAND:
        return on_command(hPage, wParam);
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr)
            return 0;
        if (hdr->code == UINT(PSN_SETACTIVE)) {
            on_set_active(hPage);
        } else if (hdr->code == UINT(PSN_KILLACTIVE)) {
            const BOOL refuse = on_kill_active(hPage);
            // A property sheet reads its answer from DWLP_MSGRESULT and not from the return value:
            // 1 there keeps the page active, and the nonzero return makes the value count.
            SetWindowLongPtrW(hPage, DWLP_MSGRESULT, refuse ? 1 : 0);
            return refuse;
        } else if (hdr->code == UINT(PSN_APPLY)) {
            on_apply(hPage);
        } else if (hdr->code == UINT(PSN_HELP)) {
            ShowDriverHelp(hPage, HELP_CONTEXT, 7000);
        }
        return 0;
    }
    case WM_DRAWITEM:
        return on_draw(hPage, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        if (auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) {
            if (mi->CtlID == UINT(IDC_CHOICES) || mi->CtlID == UINT(IDC_WEB) || mi->CtlID == UINT(IDC_TRAY_LIST)) {
                // A fixed row height in pixels, the same for both combos and the tray list.
                mi->itemHeight = 16;
                return 1;
            }
        }
        return 0;
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            ShowDriverHelp(static_cast<HWND>(info->hItemHandle), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(kHelpIds));
        return 0;
    case WM_CONTEXTMENU:
        ShowDriverHelp(reinterpret_cast<HWND>(wParam), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(kHelpIds));
        return 0;
    case kReregisterTips:
        register_tips(Page(hPage));
        return 0;
    case WM_DESTROY:
        on_destroy(hPage);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

// An option with fewer than two choices leaves the user nothing to pick. fill_options skips such
// rows, which is why list positions and option rows can differ.
BOOL IsListedDevOption(DWORD nRow)
{
    const DeviceOptionDef* d = option_row(nRow);
    if (!d || choice_count(*d) < 2)
        return FALSE;
    char key[33];
    // The key may fill its 32 bytes without a terminator, so it is copied into 33 before being
    // compared as a string.
    std::memcpy(key, d->key, 32);
    key[32] = 0;
    return std::strcmp(key, "OpRelayUnit-Enable") != 0;
}

void FormatDevOptionLine(const DevOption* pDevOption, DWORD nRow, LPWSTR pszLine, DWORD cchLine)
{
    if (!pszLine || cchLine == 0)
        return;
    // Set before the tests, so a caller gets an empty line and not old content when the row or the
    // record is missing.
    pszLine[0] = 0;
    const DeviceOptionDef* d = option_row(nRow);
    if (!d || !pDevOption)
        return;
    WCHAR name[49] = {};
    std::memcpy(name, d->name, sizeof d->name);
    // A stored position beyond the row's values gives null; the line then shows the name with
    // nothing after the tab.
    const OptionItem* c = choice_at(*d, stored_choice(pDevOption, nRow));
    WCHAR choice[49] = {};
    if (c)
        std::memcpy(choice, c->name, sizeof c->name);
    // Name and choice take at most 48 characters each, so with tab and terminator the line needs
    // 98 of the 110.
    WCHAR line[110];
    wsprintfW(line, u"%s\t%s", name, choice);
    lstrcpynW(pszLine, line, int(cchLine));
}

// TRUE means an address was built and handed to the shell, not that a browser opened: the shell's
// result is not looked at. FALSE means BuildDevWebPageUrl gave nothing to open.
BOOL OpenDevWebPage(HWND hPage, PageContext ctx)
{
    const DevOption* dev = GetSheetDevOption(ctx);
    const SheetWorkArea* work = GetSheetWorkArea(ctx);
    if (!dev || !work)
        return FALSE;
    WCHAR url[96];
    if (!BuildDevWebPageUrl(dev->nViewmark, work->szDeviceAddress, url, 96))
        return FALSE;
    ShellExecuteW(hPage, u"open", url, nullptr, nullptr, SW_SHOWNORMAL);
    return TRUE;
}

// Writes a fixed-size record: the encrypted password at the front, zeros after it, and the
// encrypted length as a WORD in the last two bytes. The work area keeps the same record.
void StoreDrvPassword(HANDLE hPrinter, SheetWorkArea* pWork)
{
    if (!pWork)
        return;
    BYTE* rec = pWork->abDevPasswordRecord;
    std::memset(rec, 0, SHEET_DEV_PASSWORD_RECORD);
    char text[UI_CIPHER_FIELD];
    DriverPasswordTo1252(pWork->szDevPassword, text);
    std::memcpy(rec, text, UI_CIPHER_FIELD);
    CipherWipe(text, sizeof text);
    // Encrypted in place. An empty password is not encrypted and gives length 0, so it takes the
    // same way out as a failed encryption: the record is zeroed and the printer's value deleted.
    const DWORD cb = rec[0] ? EncryptUIString(hPrinter, reinterpret_cast<char*>(rec), UI_CIPHER_FIELD) : 0;
    if (cb == 0 || cb > UI_CIPHER_FIELD) {
        // An emptied password must not leave the old one in use.
        std::memset(rec, 0, SHEET_DEV_PASSWORD_RECORD);
        DeletePrinterDataW(hPrinter, const_cast<LPWSTR>(u"TrellisDrvUserPass"));
        return;
    }
    const WORD len = WORD(cb);
    std::memcpy(rec + SHEET_DEV_PASSWORD_RECORD - 2, &len, 2);
    SetPrinterDataW(hPrinter, u"TrellisDrvUserPass", REG_BINARY, rec, SHEET_DEV_PASSWORD_RECORD);
}

// Writes the authentication type on each call, but clears the intermediate server's data only if
// the choice moved to or from that server since the page became active.
void ApplyDevAuthChange(HANDLE hPrinter, const DevOption* pDevOption, BOOL bWasInterSV)
{
    if (!pDevOption)
        return;
    const LPCWSTR vendor = GetUserKeyVendorWord();
    SetUserAuthType(hPrinter, vendor, GetDevAuthTypeCode(pDevOption));
    const BOOL interSV =
        IsDevOptionValue(pDevOption->dwDeviceOptionIndex, "DevUserAuthentication", "DevUserAuthentic_InterSV");
    // Compares truth values, since two BOOLs can both be true and still hold different numbers.
    // From server to server or from machine to machine authentication nothing more is done.
    if (!interSV == !bWasInterSV)
        return;
    DeleteMiddleServerValue(hPrinter, u"ControlInfo");
    DeleteMiddleServerValue(hPrinter, u"RenewalFlag");
    HKEY key;
    if (OpenMiddleServerSettingKey(hPrinter, &key)) {
        RegDeleteValueW(key, u"InterimUI");
        RegDeleteValueW(key, u"InterimUITmp");
        RegCloseKey(key);
    }
    SetMiddleServerUpdateFlag(hPrinter, vendor, 1);
    SetMiddleServerResetFlag(hPrinter, 0);
    SetUserType(hPrinter, vendor, 0);
}

// The page's entry point. A message passes the preview first, then the library's hook, then the
// combo hook and the page's own switch; a hook that reports it as handled ends the chain.
PLAT_EXPORT INT_PTR Prc_PrnDeviceOptionProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Stored here already, because the preview and the hook run before on_init and may need the
    // page's context.
    if (uMsg == WM_INITDIALOG)
        SetWindowLongPtrW(hPage, DWLP_USER, lParam);
    PreviewPanelProc(CONFIGURE_PAGE_ID, hPage, uMsg, wParam, lParam);
    if (const auto hook = reinterpret_cast<DDProcDlgProcFn>(g_DDProc.apfn[DDP_DDProc_DlgProc])) {
        BOOL bHandled = FALSE;
        const INT_PTR r = hook(CONFIGURE_PAGE_ID, hPage, uMsg, wParam, lParam, &bHandled);
        if (bHandled)
            return r;
    }
    CmnComboDlgHook(hPage, uMsg, wParam, lParam);
    return page_switch(hPage, uMsg, wParam, lParam);
}
