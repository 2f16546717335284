// The Authentication / Department Setting dialog and its Authentication Server Setting dialog, run from
// their VARNEL_S templates with the sample model attached: on a sheet as the Basics page opens them, and
// as the print-time pop-up over the job's own block; Verify against the device web service's stand-in.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/auth_messages.h"
#include "common/cipher_setting.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/auth_dialogs.h"
#include "common/trls_session.h"
#include "plat/win.h"
#include "dproc/security_fixture.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Auth Dialogs";
constexpr const WCHAR* kCaption = u"Authentication / Department Setting";
constexpr const WCHAR* kServerCaption = u"Authentication Server Setting";

using Look = std::function<void(HWND)>;
// Called by the script with the pointer that look() queued; the Look behind it must still exist at
// that time.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
std::u16string text_of(HWND dlg, int id)
{
    WCHAR sz[128] = {};
    GetDlgItemTextW(dlg, id, sz, 128);
    return sz;
}
// The top edge in screen coordinates, good for comparing two controls of one dialog whatever the
// place of the dialog.
int top_of(HWND dlg, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    return int(r.top);
}
std::vector<std::u16string> combo_items(HWND dlg, int id)
{
    std::vector<std::u16string> out;
    const HWND c = GetDlgItem(dlg, id);
    const LRESULT n = SendMessageW(c, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        // CB_GETLBTEXT is not told the size of the buffer, so the items read here must be shorter
        // than 64 characters.
        WCHAR sz[64] = {};
        SendMessageW(c, CB_GETLBTEXT, WPARAM(i), LPARAM(sz));
        out.push_back(sz);
    }
    return out;
}

// A text field of a packed record, read by value.
std::u16string wtext(const void* p, size_t cch)
{
    // Copies the bytes first, since a field of a packed record may not be aligned for char16_t.
    // The text ends at the first zero; when there is none, find gives npos and all cch characters
    // are kept.
    std::u16string s(cch, u'\0');
    std::memcpy(s.data(), p, cch * 2);
    return s.substr(0, s.find(u'\0'));
}

// The model's name of server row i (0 first).
std::u16string OptionNameOf(int i)
{
    // Rows are AUTH_SERVER_ROW_CB bytes apart, and row i belongs to server number i + 1. Without a
    // list the name is empty.
    const BYTE* list = AuthServerList();
    return list ? wtext(list + i * AUTH_SERVER_ROW_CB + offsetof(OptionItem, name), 48) : u"";
}

// The values are row numbers in the auths and tracks tables that SetUp builds, and select() writes
// them as indexes. The order here and there must stay the same.
enum Auth { kAuthDis = 0, kAuthEngin = 1, kAuthGeneralSV = 2, kAuthInterSV = 3 };
enum Track { kTrackDis = 0, kTrackEna = 1 };

// Runs the dialogs in two ways. open_page() works on the sheet behind psp, reached by dev(), blk()
// and work(); open_popup() works on a job block and options that the test keeps itself. SetUp
// replaces the global device option table by a small one of its own, so select() can choose the
// kind of authentication and account track by index. cache_device() fills in what a device would
// have answered. Script steps are queued before the open call, which returns once they have closed
// the dialog.
class AuthDialogs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        savedModel = *pUiDeviceModel;
        savedCipher = UI_Encryption;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        // The sheet is zeroed before its pointer into its own buffer is set, and it stays at one
        // heap address because psp and pWorkState point at it.
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        sheet->bPermitted = TRUE;
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        dev() = BuiltInDefaultDevOption;
        std::memset(&blk(), 0, sizeof(OEMDEV));
        // Server numbers start at 1, so this selects the first row of the server list.
        blk().nServerSetting = 1;

        // The order of these rows must match Auth and Track. The vectors are members because defs
        // keeps pointers to their data, so they must not grow or go away while the table is in
        // use.
        securitytest::AddOptionRows(auths, {"DevUserAuthentic_Dis", "DevUserAuthentic_Engin",
                                            "DevUserAuthentic_GeneralSV", "DevUserAuthentic_InterSV"});
        securitytest::AddOptionRows(tracks, {"DevAccountTrack_Dis", "DevAccountTrack_Ena"});
        securitytest::AddOptionRows(machines, {"C4500", "C4500P"});
        // Three of the four entries get filled; the zeroed last one has an empty key.
        std::memset(defs, 0, sizeof defs);
        securitytest::SetOptionDef(defs[0], "DevUserAuthentication", auths.data());
        securitytest::SetOptionDef(defs[1], "DevAccountTrack", tracks.data());
        securitytest::SetOptionDef(defs[2], "OpMachine", machines.data());
        // Saved before the global is changed, for TearDown to put back.
        savedDefs = g_pDeviceOptionDef;
        g_pDeviceOptionDef = defs;
        select(kAuthEngin, kTrackEna);

        // The common starting point offers everything but hard security and the fixed name and
        // password; the tests switch single features from here.
        UiDeviceModel& m = *pUiDeviceModel;
        m.bUserAuthentication_M = 1;
        m.bPublicUserAuthentication = 1;
        m.bAuthenticationServerSetting = 1;
        m.bAuthenticationVerify = 1;
        m.bHardSecurityMode = 0;
        m.bFixUserNamePassword = 0;
        m.bInterimAuthenticSetting = 1;
        m.bTreeDomainName = m.bExpenseCode = m.bExpenseCodePassword = 1;
        // Created here and deleted in TearDown. The sheet does not use it until a test puts it
        // into work().pTRLSCom.
        com = TRLSCom_Create();
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    // The option table must be put back because defs dies with the fixture and the global pointer
    // would be left hanging.
    void TearDown() override
    {
        TRLSCom_Delete(com);
        g_pDeviceOptionDef = savedDefs;
        *pUiDeviceModel = savedModel;
        UI_Encryption = savedCipher;
        PlatResetScript();
        PlatResetMessageBoxes();
        if (h) ClosePrinter(h);
    }

    DevOption& dev() { return *GetSheetDevOption(&psp); }
    OEMDEV& blk() { return *GetSheetDocDMode(&psp); }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }
    void select(Auth a, Track t)
    {
        // The indexes follow the order of defs: authentication, account track, machine. The
        // machine stays at its first row.
        dev().dwDeviceOptionCount = 3;
        dev().dwDeviceOptionIndex[0] = a;
        dev().dwDeviceOptionIndex[1] = t;
        dev().dwDeviceOptionIndex[2] = 0;
    }
    // The device's answers as a sheet's web-service block caches them.
    void cache_device(std::initializer_list<std::pair<WORD, const char*>> servers = {})
    {
        // Marks both answers as already fetched, then replaces the server list. Names are bytes in
        // UTF-8. With no servers given the list is empty, but the answers still count as cached,
        // which is what Verify needs.
        com->bConfigCached = com->bCapabilityCached = 1;
        int i = 0;
        for (auto [number, name] : servers) {
            com->capability.servers[i].wNumber = number;
            std::memset(com->capability.servers[i].szName, 0, sizeof com->capability.servers[i].szName);
            std::memcpy(com->capability.servers[i].szName, name, std::strlen(name));
            ++i;
        }
        com->capability.nServers = WORD(i);
    }
    void set_user(const char16_t* name)
    {
        // Clears the whole field first, so no rest of a longer name stays behind the new one.
        std::memset(blk().szAuthUserName, 0, sizeof blk().szAuthUserName);
        std::memcpy(blk().szAuthUserName, name, std::char_traits<char16_t>::length(name) * 2);
    }
    // The cipher of a text in a field of cb bytes; its length.
    SHORT set_cipher(const char* text, void* field, DWORD cb)
    {
        // Enciphers in place in a zeroed buffer and copies all cb bytes to the field, so cb must
        // not exceed 96. The caller has to store the returned length in the field's own length
        // member, because deciphering needs it. cb is 81 for the user password and 73 for the
        // other two.
        CHAR b[96] = {};
        std::memcpy(b, text, std::strlen(text));
        const SHORT len = SHORT(EncryptUIString(h, b, cb));
        EXPECT_GT(len, 0);
        std::memcpy(field, b, cb);
        return len;
    }
    std::string decipher(const void* field, DWORD cb, SHORT len)
    {
        // Works on a copy, so that reading a password leaves the block as it was for later
        // comparisons.
        BYTE b[96] = {};
        std::memcpy(b, field, cb);
        const DWORD n = DecryptUIString(h, b, DWORD(len), cb);
        return std::string(reinterpret_cast<const char*>(b), n);
    }

    INT_PTR open_page(int templateId)
    {
        // A template missing from the dialog table fails the test and returns -1; otherwise the
        // result is the dialog's end code, IDOK or IDCANCEL.
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    // The print-time pop-up over the job block the test keeps; the caption carries the driver's name.
    INT_PTR open_popup(OEMDEV* job, DevOption* jobDev, bool withCom = true)
    {
        // The four parameters are the job's block, its device options, the address of a variable
        // holding the printer handle, and the cached device answers or null.
        HANDLE holder = h;
        void* params[4] = {job, jobDev, &holder, withCom ? com : nullptr};
        // GPTR gives a zeroed work area, new for each pop-up, so nothing of the sheet's work area
        // reaches it.
        auto* block = static_cast<SheetWorkArea*>(GlobalAlloc(GPTR, SHEET_WORKAREA_SIZE));
        const int r = PopupUserAuthenticDlgIn(params, block, nullptr);
        GlobalFree(block);
        return r;
    }
    std::u16string popup_caption()
    {
        // The script finds a dialog by its caption, so the pop-up's has to be built the same way:
        // driver name, a space, then the page's caption.
        WCHAR driver[260] = {};
        GetDriverNameByHandle(h, driver);
        return std::u16string(driver) + u" " + kCaption;
    }
    void look(Look f)
    {
        // Each Look has a heap object of its own, since the script holds its address while the
        // vector may still grow. Locals captured by reference must outlive the open call.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    std::u16string box(DWORD i, std::u16string* caption = nullptr)
    {
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        // Without a box number i the text is empty and *caption is left as it was.
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        if (caption) *caption = cap;
        return text;
    }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    // Owns the queued looks; the script has just raw pointers to them.
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
    UIEncryption savedCipher;
    std::vector<PlainOptionItem> auths, tracks, machines;
    // Points into the three vectors above, and g_pDeviceOptionDef points at it during a test.
    DeviceOptionDef defs[4];
    DeviceOptionDef* savedDefs = nullptr;
    TRLSCom* com = nullptr;
};

// The controls from IDC_SERVER_LIST on are in the server dialog, the ones before it in the
// Authentication / Department dialog. IDC_SERVER is the button that opens the one from the other.
enum : int {
    IDC_PUBLIC = 1871, IDC_RECORDED = 1872, IDC_NAME_LOCK = 3473, IDC_NAME_LABEL = 1873, IDC_NAME = 1874,
    IDC_PASS_LOCK = 3474, IDC_PASS_LABEL = 2173, IDC_PASS = 2028, IDC_SERVER = 2174, IDC_DEPT_LABEL = 1876, IDC_DEPT = 1870,
    IDC_DEPT_PASS = 2029, IDC_VERIFY = 2177, IDC_SERVER_LIST = 2180, IDC_TREE = 2182, IDC_CODE = 2184,
    IDC_CODE_PASS = 2186,
};

// ---- Authentication / Department Setting ------------------------------------------------------

TEST_F(AuthDialogs, ControlsFollowTheDeviceAndTheModel)
{
    // auth and track choose the device, the next two fields set the model, hardDev sets the
    // sheet's option and userType is 0 for a public user or 1 for a recorded one. The bools are
    // what the controls must show. Hard security takes the password away when hardSwitch and
    // hardDev are both 1; with hardDev alone the password stays.
    struct Case {
        const char* name;
        Auth auth;
        Track track;
        LONG publicSwitch, hardSwitch;
        SHORT hardDev;
        BYTE userType;
        bool radios, radiosOn, credentials, serverButton, password, department, verify;
    } kCases[] = {
        {"printer authentication, recorded user", kAuthEngin, kTrackEna, 1, 0, 0, 1, true, true, true, false, true, true, true},
        {"server authentication offers the server button", kAuthGeneralSV, kTrackEna, 1, 0, 0, 1, true, true, true, true, true, true, true},
        {"public user: no credentials", kAuthEngin, kTrackEna, 1, 0, 0, 0, true, true, false, false, false, true, true},
        {"no authentication, no account track: nothing to enter, nothing to verify", kAuthDis, kTrackDis, 1, 0, 0, 1,
         true, false, false, false, false, false, false},
        {"no authentication, account track: the department only", kAuthDis, kTrackEna, 1, 0, 0, 1, true, false, false,
         false, false, true, true},
        {"hard security asks for no user password", kAuthEngin, kTrackEna, 1, 1, 1, 1, true, true, true, false, false, true, true},
        {"hard security of the device alone is not enough", kAuthEngin, kTrackEna, 1, 0, 1, 1, true, true, true, false, true, true, true},
        {"without public users the radios go and the user is recorded", kAuthEngin, kTrackEna, 0, 0, 0, 0, false,
         false, true, false, true, true, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        select(c.auth, c.track);
        pUiDeviceModel->bPublicUserAuthentication = c.publicSwitch;
        pUiDeviceModel->bHardSecurityMode = c.hardSwitch;
        dev().nHardSecurityMode = c.hardDev;
        blk().nUserAuthKind = c.userType;
        // The cached answers must be in the work area before the dialog opens, or Verify would be
        // disabled in every row.
        work().pTRLSCom = com;
        cache_device();
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, IDC_NAME_LABEL), u"User name:") << "the model's texts replace the template's";
            for (int id : {IDC_PUBLIC, IDC_RECORDED}) {
                EXPECT_EQ(visible(d, id), c.radios) << id;
                if (c.radios) {
                    EXPECT_EQ(enabled(d, id), c.radiosOn) << id;
                }
            }
            EXPECT_EQ(enabled(d, IDC_NAME), c.credentials);
            EXPECT_EQ(enabled(d, IDC_PASS), c.password);
            EXPECT_EQ(enabled(d, IDC_SERVER), c.serverButton);
            for (int id : {IDC_DEPT, IDC_DEPT_PASS}) EXPECT_EQ(enabled(d, id), c.department) << id;
            EXPECT_EQ(enabled(d, IDC_VERIFY), c.verify);
            // Without the radios the rows below them move up, so the user name ends beside the
            // department on the same height.
            if (!c.radios) {
                EXPECT_EQ(top_of(d, IDC_NAME_LABEL), top_of(d, IDC_DEPT_LABEL)) << "the user name comes level";
                // Later checks place the lock marks by their stored rectangles: those went up too.
                for (auto [lock, label] :
                     {std::pair{IDC_NAME_LOCK, IDC_NAME_LABEL}, std::pair{IDC_PASS_LOCK, IDC_PASS_LABEL}}) {
                    RECT at{};
                    ASSERT_TRUE(GetCtrlClientRect(d, label, &at));
                    // The table's rectangle is in the dialog's client coordinates, so the label is
                    // measured in those too and not with top_of().
                    EXPECT_EQ(FindStopIconRow(g_StopIconTable, lock)->rc.top, at.top) << lock;
                }
            }
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_page(IDD_USER_AUTHENTIC), IDCANCEL);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        // In the last row the type starts as 0 and the dialog treats the user as recorded; Cancel
        // must still bring back 0.
        EXPECT_EQ(+blk().nUserAuthKind, c.userType) << "Cancel restores the user type the model forced";
    }

    // Verify needs the device's answers cached; without them it is there but disabled, and the model can
    // take it away.
    select(kAuthEngin, kTrackEna);
    // No device answers at all. The button is then shown but disabled, unlike the model's switch
    // below, which hides it.
    work().pTRLSCom = nullptr;
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_TRUE(visible(d, IDC_VERIFY));
        EXPECT_FALSE(enabled(d, IDC_VERIFY));
    });
    PlatScriptClose(IDCANCEL);
    open_page(IDD_USER_AUTHENTIC);
    pUiDeviceModel->bAuthenticationVerify = 0;
    pUiDeviceModel->bAuthenticationServerSetting = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_FALSE(visible(d, IDC_VERIFY));
        EXPECT_FALSE(visible(d, IDC_SERVER));
    });
    PlatScriptClose(IDCANCEL);
    open_page(IDD_USER_AUTHENTIC);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

// Opening the dialog is enough to write the type to the user's key for this printer: each pass
// cancels and the value is there. The stored numbers are not in the order of the Auth values;
// GeneralSV is 2 in both, but Dis gives 1, Engin 3 and InterSV 0.
TEST_F(AuthDialogs, AuthTypeWrittenForTheDeviceKind)
{
    const struct { Auth auth; BYTE type; } kCases[] = {
        {kAuthDis, 1}, {kAuthEngin, 3}, {kAuthGeneralSV, 2}, {kAuthInterSV, 0},
    };
    for (const auto& c : kCases) {
        select(c.auth, kTrackEna);
        PlatResetScript();
        PlatScriptOnDialog(0, kCaption);
        PlatScriptClose(IDCANCEL);
        open_page(IDD_USER_AUTHENTIC);
        // Starts at a value that no row expects, so a call that wrote nothing would not pass.
        BYTE stored = 0xFF;
        ASSERT_TRUE(GetUserAuthType(h, GetUserKeyVendorWord(), &stored));
        EXPECT_EQ(+stored, +c.type) << c.auth;
    }
}

TEST_F(AuthDialogs, OkStoresNamesAndCiphersCancelRestores)
{
    // Starts as a public user, for whom name and password are disabled; the click on the recorded
    // radio must come before the typing.
    blk().nUserAuthKind = 0;
    PlatScriptOnDialog(0, kCaption);
    PlatScriptClick(IDC_RECORDED);
    PlatScriptType(IDC_NAME, u"alice");
    PlatScriptType(IDC_PASS, u"s3cret");
    PlatScriptType(IDC_DEPT, u"sales");
    PlatScriptType(IDC_DEPT_PASS, u"1234");
    PlatScriptClose(IDOK);
    ASSERT_EQ(open_page(IDD_USER_AUTHENTIC), IDOK);
    EXPECT_EQ(+blk().nUserAuthKind, 1);
    EXPECT_EQ(wtext(blk().szAuthUserName, 81), u"alice");
    EXPECT_EQ(wtext(blk().szAccountName, 12), u"sales");
    // The typed password has six characters, so finding it in the first six bytes would mean that
    // the field holds it unenciphered.
    EXPECT_EQ(std::string(blk().szAuthUserPass, 6).find("s3cret"), std::string::npos) << "never the text";
    EXPECT_EQ(decipher(blk().szAuthUserPass, 81, blk().nAuthUserPassLen), "s3cret");
    EXPECT_EQ(decipher(blk().szAccountPass, 73, blk().nAccountPassLen), "1234");

    // The page shows both passwords again; what is typed and cancelled goes.
    const OEMDEV before = blk();
    PlatResetScript();
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_PASS), u"s3cret");
        EXPECT_EQ(text_of(d, IDC_DEPT_PASS), u"1234");
    });
    PlatScriptType(IDC_NAME, u"bob");
    PlatScriptClick(IDC_PUBLIC);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_page(IDD_USER_AUTHENTIC), IDCANCEL);
    EXPECT_EQ(std::memcmp(&before, &blk(), sizeof(OEMDEV)), 0);
}

TEST_F(AuthDialogs, PasswordWithoutACipherIsRefusedAndNothingStored)
{
    // The older cipher cannot carry a '+': the password is refused with its rule's message, the dialog
    // stays, and the stored password is not replaced by an empty one.
    UI_Encryption.nMode = UI_CIPHER_DES;
    blk().nUserAuthKind = 1;
    set_user(u"alice");
    // Enciphered under the DES mode set above, so that the dialog can read it in the same mode.
    blk().nAuthUserPassLen = set_cipher("old", blk().szAuthUserPass, 81);
    const OEMDEV before = blk();
    PlatScriptOnDialog(0, kCaption);
    // A valid name typed along with the refused password. It must not be stored either, which the
    // comparison of the whole block checks.
    PlatScriptType(IDC_NAME, u"bob");
    PlatScriptType(IDC_PASS, u"a+b");
    PlatScriptClose(IDOK);
    look([&](HWND d) { EXPECT_TRUE(IsWindowVisible(d)) << "the dialog stayed open"; });
    // The OK before it did not end the dialog, so this step is what closes it.
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_page(IDD_USER_AUTHENTIC), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u) << "the rule's message";
    EXPECT_EQ(std::memcmp(&before, &blk(), sizeof(OEMDEV)), 0);

    // The expense-code password of the server dialog (edited through the middle server): the same.
    select(kAuthInterSV, kTrackEna);
    // The same in another field of 73 bytes. The InterSV choice above matters, because the edits
    // of the server dialog are enabled for that kind alone.
    blk().nServerPassLen = set_cipher("pin", blk().szServerPass, 73);
    PlatResetScript();
    PlatResetMessageBoxes();
    PlatScriptOnDialog(0, kServerCaption);
    PlatScriptType(IDC_CODE_PASS, u"x+y");
    PlatScriptClose(IDOK);
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_page(IDD_AUTH_SERVER), IDCANCEL);
    EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
    EXPECT_EQ(decipher(blk().szServerPass, 73, blk().nServerPassLen), "pin");
}

// Verify tells the user what the device answered to the typed login: a refused password as refused, and a
// login it accepts as accepted (its result code 0 is no failure).
TEST_F(AuthDialogs, VerifyShowsTheDeviceAnswer)
{
    const std::string path = VARNEL_O_FULL_PATH;
    ASSERT_TRUE(LoadTRLSLibraryFrom(std::u16string(path.begin(), path.end()).c_str()));
    auto setScript = reinterpret_cast<void (*)(const char*)>(GetProcAddress(g_TrlsApi.hLib, "StubO_SetScript"));
    auto log = reinterpret_cast<const char* (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_Log"));
    auto clearLog = reinterpret_cast<void (*)()>(GetProcAddress(g_TrlsApi.hLib, "StubO_ClearLog"));
    ASSERT_TRUE(setScript && log && clearLog);
    // login is the part of the script that differs, one key=value per line; says is the text the
    // user must see for it.
    const struct {
        const char* login;
        const char16_t* says;
    } kCases[] = {
        {"TRLSLogin.result=4\nTRLSLogin.detail=AuthIllegalPassword\n", u"The password is not correct."},
        {"TRLSLogin.result=0\n", u"The printer accepted the user name and password."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.login);
        // The first three lines are common to both cases and describe the device; the login answer
        // follows.
        setScript((std::string("config.port=443\ncap.type=Device\ncap.track=AccountPassword\n") + c.login).c_str());
        clearLog();
        PlatResetScript();
        PlatResetMessageBoxes();
        dev().nDestCustomize = 1;
        // Nine characters and the terminator, 20 bytes.
        std::memcpy(dev().szIPAddress, u"192.0.2.7", 20);
        work().pTRLSCom = com;
        cache_device();
        blk().nUserAuthKind = 1;
        PlatScriptOnDialog(0, kCaption);
        PlatScriptType(IDC_NAME, u"J\u00fcrgen");
        PlatScriptType(IDC_PASS, u"pw");
        PlatScriptType(IDC_DEPT, u"7");
        PlatScriptType(IDC_DEPT_PASS, u"77");
        PlatScriptClick(IDC_VERIFY);
        look([&](HWND d) { EXPECT_TRUE(IsWindowVisible(d)) << "Verify keeps the dialog open"; });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open_page(IDD_USER_AUTHENTIC), IDCANCEL);
        // One box for the answer, and none for a failure in the accepted case.
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        std::u16string caption;
        EXPECT_EQ(box(0, &caption), c.says);
        EXPECT_EQ(caption, std::u16string(GetAuthMsgById(8)));
        // The log shows what was sent: the typed name has arrived in UTF-8, with the u umlaut as
        // C3 BC, along with both passwords and the department.
        EXPECT_NE(std::string(log()).find("user=J\xc3\xbcrgen,pass=pw,dept=7,deptpass=77"), std::string::npos) << log();
    }
    UnloadTRLSLibrary();
}

// ---- The print-time pop-up ---------------------------------------------------------------------

TEST_F(AuthDialogs, PopupResults)
{
    auto job = std::make_unique<OEMDEV>();
    std::memset(job.get(), 0, sizeof(OEMDEV));
    DevOption jobDev = dev();
    job->nUserAuthKind = 1;
    // Six characters make 12 bytes; the zeroed block ends the name.
    std::memcpy(job->szAuthUserName, u"stored", 12);
    job->nAuthUserPassLen = set_cipher("stored-pw", job->szAuthUserPass, 81);
    job->nAccountPassLen = set_cipher("9999", job->szAccountPass, 73);
    // Kept with both ciphers and lengths, to restore the job for the second part and to compare
    // after Cancel.
    const OEMDEV asCame = *job;

    // Both passwords start empty; OK stores what was typed.
    PlatScriptOnDialog(0, popup_caption().c_str());
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_NAME), u"stored");
        EXPECT_EQ(text_of(d, IDC_PASS), u"");
        EXPECT_EQ(text_of(d, IDC_DEPT_PASS), u"");
        EXPECT_FALSE(visible(d, IDC_NAME_LOCK));
    });
    // The department password is left empty on purpose: OK stores the edits as they are, so the
    // old "9999" is replaced by the cipher of an empty text.
    PlatScriptType(IDC_PASS, u"typed");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_popup(job.get(), &jobDev), 1);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(decipher(job->szAuthUserPass, 81, job->nAuthUserPassLen), "typed");
    EXPECT_EQ(decipher(job->szAccountPass, 73, job->nAccountPassLen), "") << "the empty text's cipher";

    // Cancel after the server dialog was confirmed: the block is back as it came.
    *job = asCame;
    select(kAuthGeneralSV, kTrackEna);
    // The pop-up reads the job's options and not the sheet's, so the new choice of select() must
    // be copied over.
    jobDev = dev();
    PlatResetScript();
    PlatScriptOnDialog(0, popup_caption().c_str());
    PlatScriptType(IDC_NAME, u"changed");
    // The click opens the server dialog inside the pop-up. The Cancel after it belongs to the
    // pop-up's steps and waits until the inner dialog, whose steps follow its own
    // PlatScriptOnDialog, has ended.
    PlatScriptClick(IDC_SERVER);
    PlatScriptClose(IDCANCEL);
    PlatScriptOnDialog(0, kServerCaption);
    PlatScriptType(IDC_TREE, u"corp");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_popup(job.get(), &jobDev), 2);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    // The inner OK had accepted "corp" and the pop-up had a changed name; neither may be left in
    // the job's block.
    EXPECT_EQ(std::memcmp(&asCame, job.get(), sizeof(OEMDEV)), 0);

    EXPECT_EQ(PopupUserAuthenticDlgIn(nullptr, nullptr, nullptr), 5) << "no work block, no dialog";
}

// What a hover over the control shows, asked of the dialog's own tool-tip windows; *pTip gets the one that
// answers.
std::u16string tip_over(HWND d, int id, HWND* pTip)
{
    // Takes the middle of the control and turns it into the dialog's client coordinates, which the
    // hit test expects.
    RECT r{};
    GetWindowRect(GetDlgItem(d, id), &r);
    // Carries the question in and the answer out, since a callback without captures gets no more
    // than one LPARAM.
    struct Find {
        HWND d;
        POINT at;
        HWND tip;
        WCHAR text[400];
    } f{d, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, nullptr, {}};
    ScreenToClient(d, &f.at);
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<Find*>(lp);
            WCHAR cls[64] = {};
            GetClassNameW(h, cls, 64);
            // Tool-tip windows are top-level windows owned by the dialog, so owner and class pick
            // them out. Returning TRUE goes on to the next window.
            if (GetWindow(h, GW_OWNER) != f->d || std::u16string(cls) != TOOLTIPS_CLASSW) return TRUE;
            TTHITTESTINFOW hit{};
            hit.hwnd = f->d;
            hit.pt = f->at;
            hit.ti.cbSize = sizeof hit.ti;
            // On a hit the control fills in hit.ti, which then names the tool whose text is asked
            // for. The 400 is the size of the text buffer in characters.
            if (!SendMessageW(h, TTM_HITTESTW, 0, LPARAM(&hit))) return TRUE;
            hit.ti.lpszText = f->text;
            SendMessageW(h, TTM_GETTEXTW, 400, LPARAM(&hit.ti));
            f->tip = h;
            // Ends the enumeration at the first window that answers.
            return FALSE;
        },
        LPARAM(&f));
    if (pTip) *pTip = f.tip;
    // "(none)" tells a control without a tip from one whose tip has an empty text.
    return f.tip ? std::u16string(f.text) : u"(none)";
}

// A ToolChipStr entry as a tip shows it.
std::u16string tool_chip(int n)
{
    WCHAR t[MSG_ENTRY_CCH] = {};
    CopyMsgTableEntry(MSGTBL_TOOLCHIP, n, t, MSG_ENTRY_CCH);
    // The table keeps line breaks as escapes while a tip shows real ones, so they are expanded
    // before comparing.
    ExpandNewlineEscapes(t);
    return t;
}

TEST_F(AuthDialogs, PopupWithFixedNameAndPassword)
{
    pUiDeviceModel->bFixUserNamePassword = 1;
    // With this value the printer's own authentication is a target of the fixed name and password
    // and the GeneralSV kind is not, as the third row shows.
    pUiDeviceModel->nFixUserNamePasswordTargetAuth = 1;
    auto job = std::make_unique<OEMDEV>();
    std::memset(job.get(), 0, sizeof(OEMDEV));
    job->nUserAuthKind = 1;
    std::memcpy(job->szAuthUserName, u"fixed", 10);
    // fixName and fixPassword go into the job's options; the two bools say which edits must be
    // locked. publicUsers is 1 unless a row gives it, and just the last row sets 0 to make the
    // rows move up.
    struct Case {
        const char* name;
        Auth auth;
        SHORT fixName, fixPassword;
        bool nameLocked, passwordLocked;
        LONG publicUsers = 1;
    } kCases[] = {
        {"both fixed for the printer's authentication", kAuthEngin, 1, 1, true, true},
        {"only the name", kAuthEngin, 1, 0, true, false},
        {"the server's kind is not a target", kAuthGeneralSV, 1, 1, false, false},
        {"without public users the locks go up with their rows", kAuthEngin, 1, 1, true, true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bPublicUserAuthentication = c.publicUsers;
        // OK stores the field as shown: an empty one where the password was not fixed.
        job->nAuthUserPassLen = set_cipher("fixed-pw", job->szAuthUserPass, 81);
        select(c.auth, kTrackEna);
        DevOption jobDev = dev();
        jobDev.nChkFixUserName = c.fixName;
        jobDev.nChkFixPassword = c.fixPassword;
        PlatResetScript();
        PlatScriptOnDialog(0, popup_caption().c_str());
        look([&](HWND d) {
            EXPECT_EQ(enabled(d, IDC_NAME), !c.nameLocked);
            EXPECT_EQ(visible(d, IDC_NAME_LOCK), c.nameLocked);
            EXPECT_EQ(enabled(d, IDC_PASS), !c.passwordLocked);
            EXPECT_EQ(visible(d, IDC_PASS_LOCK), c.passwordLocked);
            // An unlocked password starts empty, as in any pop-up, although the block holds a
            // cipher; a locked one cannot be typed, so the stored text is filled in.
            EXPECT_EQ(text_of(d, IDC_PASS), c.passwordLocked ? u"fixed-pw" : u"") << "a fixed password is shown";
            // Each lock stands beside its row's label, wherever the rows went, and its tip is over it.
            if (c.nameLocked) {
                EXPECT_EQ(top_of(d, IDC_NAME_LOCK), top_of(d, IDC_NAME_LABEL));
            }
            if (c.passwordLocked) {
                EXPECT_EQ(top_of(d, IDC_PASS_LOCK), top_of(d, IDC_PASS_LABEL));
            }
            // Each lock icon keeps a tip of its own.
            HWND tip = nullptr;
            EXPECT_EQ(tip_over(d, IDC_NAME_LOCK, &tip), c.nameLocked ? tool_chip(349) : u"(none)");
            if (c.nameLocked && c.passwordLocked) {
                // Both locks are tools of the same tip window. Two tools with different texts show
                // that the second did not replace the first.
                EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
                EXPECT_EQ(tip_over(d, IDC_PASS_LOCK, nullptr), tool_chip(338));
            }
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open_popup(job.get(), &jobDev), 1);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    }
}

// ---- Authentication Server Setting -------------------------------------------------------------

TEST_F(AuthDialogs, ServerListMarksTheDevicesServers)
{
    select(kAuthGeneralSV, kTrackEna);
    work().pTRLSCom = com;
    const std::u16string second = OptionNameOf(1), third = OptionNameOf(2);
    // stored is the server number in the block and selected the combo index it must give. In the
    // first row, number 5 is the fifth item, index 4. In the second, number 2 has an empty name
    // and loses its row, so "*Three" moves to index 1 and the stored 2 selects nothing. In the
    // third, number 2 comes after 4 and is ignored, so row 2 keeps the model's name.
    struct Case {
        const char* name;
        std::vector<std::pair<WORD, const char*>> servers;
        SHORT stored;
        std::vector<std::u16string> firstItems;
        int selected;
    } kCases[] = {
        {"servers 2 and 5 with the device's names", {{2, "Directory"}, {5, "Cards \xe2\x82\xac"}}, 5,
         {OptionNameOf(0), u"*Directory", third, OptionNameOf(3), u"*Cards \u20ac"}, 4},
        {"an empty name leaves its row out; later rows follow", {{2, ""}, {3, "Three"}}, 2,
         {OptionNameOf(0), u"*Three", OptionNameOf(3)}, -1},
        {"out of order entries are passed over", {{4, "Four"}, {2, "Two"}, {6, "Six"}}, 1,
         {OptionNameOf(0), second, third, u"*Four", OptionNameOf(4), u"*Six"}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Marks the answers as cached with an empty list; the loop then fills the entries from the
        // vector, which cannot be passed as an initializer_list.
        cache_device(std::initializer_list<std::pair<WORD, const char*>>{});
        for (size_t i = 0; i < c.servers.size(); ++i) {
            com->capability.servers[i].wNumber = c.servers[i].first;
            std::memset(com->capability.servers[i].szName, 0, 34);
            std::memcpy(com->capability.servers[i].szName, c.servers[i].second, std::strlen(c.servers[i].second));
        }
        com->capability.nServers = WORD(c.servers.size());
        blk().nServerSetting = c.stored;
        PlatResetScript();
        PlatScriptOnDialog(0, kServerCaption);
        look([&](HWND d) {
            const auto items = combo_items(d, IDC_SERVER_LIST);
            ASSERT_GE(items.size(), c.firstItems.size());
            for (size_t i = 0; i < c.firstItems.size(); ++i) EXPECT_EQ(items[i], c.firstItems[i]) << i;
            EXPECT_EQ(SendMessageW(GetDlgItem(d, IDC_SERVER_LIST), CB_GETCURSEL, 0, 0), c.selected);
        });
        // OK with no selection must leave the stored number alone, which the second row checks
        // with its -1.
        PlatScriptClose(IDOK);
        EXPECT_EQ(open_page(IDD_AUTH_SERVER), IDOK);
        EXPECT_EQ(+blk().nServerSetting, c.stored) << "a number no row shows is kept";
    }

    // Another printer without the device's answers shows none of the marks.
    work().pTRLSCom = nullptr;
    PlatResetScript();
    PlatScriptOnDialog(0, kServerCaption);
    look([&](HWND d) {
        const auto items = combo_items(d, IDC_SERVER_LIST);
        ASSERT_EQ(items.size(), size_t(AUTH_SERVER_ROWS));
        for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i], OptionNameOf(int(i))) << i;
    });
    // Index 6 is server number 7 here, because the full list has no row left out.
    PlatScriptSelect(IDC_SERVER_LIST, 6);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_page(IDD_AUTH_SERVER), IDOK);
    EXPECT_EQ(+blk().nServerSetting, 7);
}

TEST_F(AuthDialogs, ServerTextsFollowTheMiddleServer)
{
    // Four characters, 8 bytes; the zeroed block supplies the terminator, as it does for the code
    // below.
    std::memcpy(blk().szTreeDomainName, u"corp", 8);
    std::memcpy(blk().szExpenseCode, u"42", 4);
    blk().nServerPassLen = set_cipher("pin", blk().szServerPass, 73);
    // on says whether the code edits are enabled. The tree pair also depends on treeSwitch, which
    // hides it when 0.
    struct Case {
        const char* name;
        Auth auth;
        LONG treeSwitch;
        bool on;
    } kCases[] = {
        {"through the middle server the texts are edited", kAuthInterSV, 1, true},
        {"otherwise shown but disabled", kAuthGeneralSV, 1, false},
        {"a switch off hides its pair", kAuthInterSV, 0, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        select(c.auth, kTrackEna);
        pUiDeviceModel->bTreeDomainName = c.treeSwitch;
        PlatResetScript();
        PlatScriptOnDialog(0, kServerCaption);
        look([&](HWND d) {
            EXPECT_EQ(visible(d, IDC_TREE), c.treeSwitch != 0);
            if (c.treeSwitch) {
                EXPECT_EQ(enabled(d, IDC_TREE), c.on);
            }
            for (int id : {IDC_CODE, IDC_CODE_PASS}) EXPECT_EQ(enabled(d, id), c.on) << id;
            EXPECT_EQ(text_of(d, IDC_CODE), u"42");
            EXPECT_EQ(text_of(d, IDC_CODE_PASS), u"pin");
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open_page(IDD_AUTH_SERVER), IDOK);
        // Checked in all three rows, so OK must keep a text whose edit is disabled or hidden as
        // well as one that can be edited.
        EXPECT_EQ(wtext(blk().szTreeDomainName, 81), u"corp") << "OK keeps the texts";
        EXPECT_EQ(wtext(blk().szExpenseCode, 9), u"42");
        EXPECT_EQ(decipher(blk().szServerPass, 73, blk().nServerPassLen), "pin");
    }
}

// Each length breaks its field's range in another way: 200 is far above 81, -3 is negative, and 74
// is one more than the 73 bytes of the server password. The dialogs must show empty edits for
// them.
TEST_F(AuthDialogs, DamagedStoredCipherLengthsGiveEmptyEdits)
{
    select(kAuthGeneralSV, kTrackEna);
    blk().nUserAuthKind = 1;
    blk().nAuthUserPassLen = 200;
    blk().nAccountPassLen = -3;
    blk().nServerPassLen = 74;
    PlatScriptOnDialog(0, kCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, IDC_PASS), u"");
        EXPECT_EQ(text_of(d, IDC_DEPT_PASS), u"");
    });
    // Opens the server dialog from inside the first one; the Cancel queued next closes the outer
    // dialog after the inner one is gone.
    PlatScriptClick(IDC_SERVER);
    PlatScriptClose(IDCANCEL);
    PlatScriptOnDialog(0, kServerCaption);
    look([&](HWND d) { EXPECT_EQ(text_of(d, IDC_CODE_PASS), u""); });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_page(IDD_USER_AUTHENTIC), IDCANCEL);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
}

}  // namespace
