// The printer sheet's Secure Print Setting, User Authentication Settings and Acquisition Setting
// dialogs, run from their VARNEL_S templates over a sheet of an installed queue with the sample model
// attached: what the model and the site's fixed settings show and allow, OK, Cancel and Default, and
// the SNMP read community as the printer stores it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/cipher_setting.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/dialogs/security/printer_setting_dlgs.h"
#include "dproc/services/sheet/setting_tests.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

namespace {

constexpr const WCHAR* kQueue = u"Setting Dialogs";

using Look = std::function<void(HWND)>;
// Adapts a Look to the plain function and pointer that PlatScriptCall takes. pv must point at a
// Look that is still alive when the dialog reaches this step, which is why the fixture keeps them
// in looks.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }

// IsWindowVisible also takes the parents into account, so this tells something about the control
// itself just while the dialog is on the screen, as it is inside a look.
bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
std::u16string text_of(HWND dlg, int id)
{
    // Holds 127 characters and the terminator; a longer control text comes back cut.
    WCHAR sz[128] = {};
    GetDlgItemTextW(dlg, id, sz, 128);
    return sz;
}

// The site's fixed-setting block naming the given settings.
std::vector<BYTE> fix_block(std::initializer_list<const char*> names)
{
    // The block is a DWORD count at offset 0 followed by name slots of 64 bytes, so name i starts
    // at 4 + 64 * i. For {"OutputMethod", "FixSecurePrint"} the count is 2 and the names stand at
    // 4 and 68. The zero fill ends each name, so a name must be shorter than 64 bytes and the list
    // must fit in FIX_SETTING_SIZE.
    std::vector<BYTE> b(FIX_SETTING_SIZE, 0);
    const DWORD n = DWORD(names.size());
    std::memcpy(b.data(), &n, 4);
    size_t i = 0;
    for (const char* name : names)
        std::memcpy(b.data() + 4 + 64 * i++, name, std::strlen(name));
    return b;
}

// Runs a dialog over a sheet built by hand. SetUp installs and opens a queue and points psp at a
// zeroed SheetState; dev() and work() reach that sheet through psp. A test sets the model and the
// sheet, queues script steps and looks, then calls open(), which returns when a queued step has
// closed the dialog. The model, the cipher setting and the platform's script are shared by the
// whole process, so TearDown puts them back.
class SettingDlgs : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // Taken before any test changes the model or the cipher mode, because TearDown writes
        // these copies back.
        savedModel = *pUiDeviceModel;
        savedCipher = UI_Encryption;
        // Copies the path element by element with no change of encoding, so it must be plain
        // ASCII.
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()))
            << GetLastError();
        // Full access is needed because set_data writes printer data through this handle.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        // The zeroing must come before pWorkState is set, as it would wipe the pointer. That
        // pointer leads into the same object, so the sheet must not be copied or moved; it stays
        // at one heap address behind the unique_ptr.
        std::memset(sheet.get(), 0, sizeof(SheetState));
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        psp.pszTemplate = MAKEINTRESOURCEW(157);
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        // dev() goes through psp, so lParam has to hold the sheet by now.
        dev() = BuiltInDefaultDevOption;
        PlatResetScript();
        PlatResetMessageBoxes();
    }
    // Undoes what a test may have changed outside the fixture object: the model, the cipher mode,
    // the two system facts, the script and the recorded message boxes.
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        UI_Encryption = savedCipher;
        PlatSetSystemFact(PLATFACT_VERSION, nullptr);
        PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
        PlatResetScript();
        PlatResetMessageBoxes();
        // h is still null when SetUp stopped before the printer was opened.
        if (h) ClosePrinter(h);
    }

    DevOption& dev() { return *GetSheetDevOption(&psp); }
    SheetWorkArea& work() { return *GetSheetWorkArea(&psp); }

    // Opens the dialog of that template as its page does; the steps were queued by the caller after
    // PlatScriptOnDialog.
    INT_PTR open(int templateId)
    {
        // A template without a row in the dialog table fails the test and gives -1, so there is no
        // call through a null row. Otherwise the result is the dialog's end code: the 1 and 2 that
        // tests compare with are IDOK and IDCANCEL.
        const DialogProcRow* row = FindDialogProcByTemplate(templateId);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, templateId, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    // Queues a look at the dialog as it stands at this step.
    void look(Look f)
    {
        // The script keeps a raw pointer to the Look. Each one has its own heap object, so the
        // pointer holds when the vector grows. Looks mostly capture by reference, so the locals
        // they use must live until open() returns.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }
    void set_data(LPCWSTR name, const void* p, DWORD cb)
    {
        // An ASSERT inside a helper leaves just the helper; the test that called it goes on with
        // the failure recorded.
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, static_cast<LPBYTE>(const_cast<void*>(p)), cb),
                  DWORD(ERROR_SUCCESS));
    }
    // Stores the record that the dialogs' Default button (control 1032) takes its values from.
    void set_default_dev(const DevOption& d) { set_data(u"DefaultDevOption", &d, sizeof d); }
    void set_fixed(std::initializer_list<const char*> names)
    {
        const std::vector<BYTE> b = fix_block(names);
        set_data(u"DD-FixSetting", b.data(), DWORD(b.size()));
    }
    // The stored community's bytes; empty when there is none.
    std::vector<BYTE> stored_community()
    {
        BYTE b[kSnmpCommunityBytes];
        DWORD cb = 0;
        if (!ReadSnmpCommunityName(h, b, &cb)) return {};
        return std::vector<BYTE>(b, b + cb);
    }
    std::string community_in_use()
    {
        // Room for 64 characters and the terminator, zeroed so that the result is a proper string
        // even if nothing is written.
        char sz[65] = {};
        GetSnmpReadCommunity(h, sz, sizeof sz);
        return sz;
    }
    std::u16string box_text(DWORD i)
    {
        // i counts from 0. Without such a box the result is empty, so a find for the expected text
        // fails the check.
        PlatMessageBoxRecord rec{};
        WCHAR cap[128] = {}, text[512] = {};
        if (!PlatGetMessageBox(i, &rec, cap, 128, text, 512)) return {};
        return text;
    }
    bool log_mentions(const std::u16string& s)
    {
        // Searches line by line, in the first 255 characters of each.
        for (DWORD i = 0; i < PlatGetScriptLogCount(); ++i) {
            WCHAR line[256] = {};
            PlatGetScriptLog(i, line, 256);
            if (std::u16string(line).find(s) != std::u16string::npos) return true;
        }
        return false;
    }

    // Supplies the directory of the port's output file. As the first member it is destroyed after
    // the others.
    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    // The page handed to the dialogs; its lParam is the raw pointer to sheet.
    PROPSHEETPAGEW psp = {};
    // Owns the queued looks until the fixture goes, long after the last dialog has run them.
    std::vector<std::unique_ptr<Look>> looks;
    UiDeviceModel savedModel;
    UIEncryption savedCipher;
};

// Template numbers for open(). Controls are given by number in the tests: 2583 and 2585 are the
// boxes for nFixSecurePrint and nPopupUserSettingDlg, 3492 and 3493 the radios for modes 0 and 1,
// 3471 and 3472 the fixed name and password boxes, 1855 picks the named device, 1857 is its
// address and 3476 the community.
enum : int { IDD_SECURE = 3490, IDD_AUTH = 3467, IDD_ACQ = 154 };
// MyDialogBox runs a copy of the template, so the script knows the dialogs by their captions.
constexpr const WCHAR* kSecureCaption = u"Secure Print Setting";
constexpr const WCHAR* kAuthCaption = u"User Authentication Settings";
constexpr const WCHAR* kAcqCaption = u"Acquisition Setting";

// ---- Secure Print Setting -------------------------------------------------------------------

TEST_F(SettingDlgs, SecurePrintControlsFollowTheModelAndOkReadsThem)
{
    // The three switches go into the model, modeBefore into the sheet, and the last two are what
    // OK must leave there. In the second row the mode switch is 0, so 3491 to 3493 are hidden, yet
    // 3493 is checked for mode 1 and OK reads 1 back.
    struct Case {
        const char* name;
        LONG fixSwitch, popupSwitch, modeSwitch;
        SHORT modeBefore;
        bool click2583;
        SHORT fixAfter, modeAfter;
    } kCases[] = {
        {"everything offered, fix clicked on", 2, 1, 1, 0, true, 1, 0},
        // The hidden radios still carry the value: OK keeps it, whichever it was.
        {"no mode choice keeps mode 1", 2, 1, 0, 1, true, 1, 1},
        {"no mode choice keeps mode 0", 2, 1, 0, 0, false, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->nFixSecurePrint = c.fixSwitch;
        pUiDeviceModel->bPopupUserSettingDlg = c.popupSwitch;
        pUiDeviceModel->bSecurePrintModeChoice = c.modeSwitch;
        dev().nFixSecurePrint = 0;
        dev().nSecurePrintModeChoice = c.modeBefore;
        PlatResetScript();
        PlatScriptOnDialog(0, kSecureCaption);
        look([&](HWND d) {
            EXPECT_EQ(text_of(d, 2583), u"Always print with secure print") << "the model's texts replace the template's";
            EXPECT_TRUE(visible(d, 2583));
            EXPECT_TRUE(enabled(d, 2583));
            for (int id : {3491, 3492, 3493}) EXPECT_EQ(visible(d, id), c.modeSwitch != 0) << id;
            // Holds for the rows with hidden radios too: the dialog fills them whether they are
            // shown or not.
            EXPECT_EQ(checked(d, 3493), c.modeBefore != 0);
        });
        if (c.click2583) PlatScriptClick(2583);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(IDD_SECURE), 1);
        // Zero pending steps proves that the look really ran; its checks would otherwise be
        // skipped without a failure.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        // The unary plus makes a temporary int of the field, so EXPECT_EQ binds to a value and not
        // to a member of the record.
        EXPECT_EQ(+dev().nFixSecurePrint, c.fixAfter);
        EXPECT_EQ(+dev().nSecurePrintModeChoice, c.modeAfter);
    }
}

// The stored defaults are all 0 and the sheet starts with all 1, so the end value of a switch
// tells whether Default reached it: the fixed one stays 1, the other two fall to 0. FixSecurePrint
// is the second name in the block, so the lookup must go past the first slot.
TEST_F(SettingDlgs, SecurePrintFixedSettingsStayThroughDefault)
{
    DevOption def = BuiltInDefaultDevOption;
    def.nFixSecurePrint = 0;
    def.nPopupUserSettingDlg = 0;
    def.nSecurePrintModeChoice = 0;
    set_default_dev(def);
    set_fixed({"OutputMethod", "FixSecurePrint"});
    dev().nFixSecurePrint = 1;
    dev().nPopupUserSettingDlg = 1;
    dev().nSecurePrintModeChoice = 1;
    PlatScriptOnDialog(0, kSecureCaption);
    look([&](HWND d) {
        EXPECT_FALSE(enabled(d, 2583)) << "the site fixed it";
        EXPECT_TRUE(enabled(d, 2585));
        EXPECT_TRUE(enabled(d, 3493));
    });
    // The Default button. The look after it sees the controls before OK stores anything more.
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_TRUE(checked(d, 2583)) << "Default leaves a fixed setting";
        EXPECT_FALSE(checked(d, 2585));
        EXPECT_TRUE(checked(d, 3492));
    });
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(IDD_SECURE), 1);
    EXPECT_EQ(PlatScriptPendingSteps(), 0u);
    EXPECT_EQ(+dev().nFixSecurePrint, 1);
    EXPECT_EQ(+dev().nPopupUserSettingDlg, 0);
    EXPECT_EQ(+dev().nSecurePrintModeChoice, 0);

    // A block naming the mode disables the radios; one of another size counts as absent.
    set_fixed({"SecurePrintModeChoice"});
    PlatResetScript();
    PlatScriptOnDialog(0, kSecureCaption);
    look([&](HWND d) {
        EXPECT_TRUE(enabled(d, 2583));
        for (int id : {3491, 3492, 3493}) EXPECT_FALSE(enabled(d, id)) << id;
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_SECURE), 2);
    std::vector<BYTE> odd = fix_block({"FixSecurePrint"});
    // One byte more than FIX_SETTING_SIZE, with count and name still valid, so the size alone can
    // be the reason why 2583 stays enabled.
    odd.push_back(0);
    set_data(u"DD-FixSetting", odd.data(), DWORD(odd.size()));
    PlatResetScript();
    PlatScriptOnDialog(0, kSecureCaption);
    look([&](HWND d) { EXPECT_TRUE(enabled(d, 2583)) << "a block of another size fixes nothing"; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_SECURE), 2);
}

// The lock needs three things together: an older system, a queue on a server, and EMF spooling in
// the sheet. The first row has all three; each later row changes one of them and must come out
// unlocked.
TEST_F(SettingDlgs, PopupSettingLockedOnOlderSystemsPrintingToAServer)
{
    pUiDeviceModel->bPopupUserSettingDlg = 1;
    pUiDeviceModel->bEMFSpool = 1;
    dev().nEMFSpool = 1;
    HANDLE remote = nullptr;
    // The server's name is made known before the queue is opened as \\PRINTSRV\Setting Dialogs.
    // The result is a second handle to the same queue, seen as a remote one.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PRINTSRV"));
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((std::u16string(u"\\\\PRINTSRV\\") + kQueue).c_str(), &remote, &use)) << GetLastError();
    struct Case {
        const char16_t* version;
        bool remoteQueue;
        SHORT emf;
        bool locked;
    } kCases[] = {
        {u"5.1.2600", true, 1, true},
        {u"10.0.19045", true, 1, false},
        {u"5.1.2600", false, 1, false},
        {u"5.1.2600", true, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.remoteQueue ? "remote" : "local") << " emf " << c.emf);
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        sheet->hPrinter = c.remoteQueue ? remote : h;
        dev().nEMFSpool = c.emf;
        // Asks the rule directly first, then checks that the dialog's box 2585 follows it.
        EXPECT_EQ(IsPopupUserSettingLocked(&psp) != FALSE, c.locked);
        PlatResetScript();
        PlatScriptOnDialog(0, kSecureCaption);
        look([&](HWND d) { EXPECT_EQ(enabled(d, 2585), !c.locked); });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(IDD_SECURE), 2);
    }
    // The sheet gets its own handle back before the remote one is closed, because the dialog below
    // still uses sheet->hPrinter.
    sheet->hPrinter = h;
    ClosePrinter(remote);
    // Without the model's pop-up the box is hidden and stays disabled on any system.
    pUiDeviceModel->bPopupUserSettingDlg = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kSecureCaption);
    look([&](HWND d) {
        EXPECT_FALSE(visible(d, 2585));
        EXPECT_FALSE(enabled(d, 2585));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_SECURE), 2);
}

// Clicks write to the sheet's record at once, so Cancel has to undo them. It must put back the
// dialog's own fields and not the whole record: 2583 goes 0 to 1 and back to 0, 2585 goes 1 to 0
// and back to 1, while the nVerifyAuthentic set by the look in between stays 1.
TEST_F(SettingDlgs, CancelRestoresOnlyTheDialogsOwnSwitches)
{
    dev().nFixSecurePrint = 0;
    dev().nPopupUserSettingDlg = 1;
    dev().nVerifyAuthentic = 0;
    PlatScriptOnDialog(0, kSecureCaption);
    PlatScriptClick(2583);
    PlatScriptClick(2585);
    look([&](HWND) {
        EXPECT_EQ(+dev().nFixSecurePrint, 1) << "a click stores at once";
        EXPECT_EQ(+dev().nPopupUserSettingDlg, 0);
        dev().nVerifyAuthentic = 1;   // someone else's switch, changed meanwhile
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_SECURE), 2);
    EXPECT_EQ(+dev().nFixSecurePrint, 0);
    EXPECT_EQ(+dev().nPopupUserSettingDlg, 1);
    EXPECT_EQ(+dev().nVerifyAuthentic, 1);

    // The same for the authentication dialog. Here the two fixed-user boxes are its own switches,
    // and nFixSecurePrint plays the field changed by someone else.
    dev().nChkFixUserName = 0;
    dev().nChkFixPassword = 1;
    dev().nFixSecurePrint = 0;
    PlatResetScript();
    PlatScriptOnDialog(0, kAuthCaption);
    PlatScriptClick(3471);
    PlatScriptClick(3472);
    look([&](HWND) { dev().nFixSecurePrint = 1; });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_AUTH), 2);
    EXPECT_EQ(+dev().nChkFixUserName, 0);
    EXPECT_EQ(+dev().nChkFixPassword, 1);
    EXPECT_EQ(+dev().nFixSecurePrint, 1);
}

TEST_F(SettingDlgs, DeclinedQuestionUndoesTheSwitchOnTheSpot)
{
    // Forcing secure print on a server's queue from an older system that keeps the output method asks
    // first; No leaves the switch as it was, Yes keeps the change.
    pUiDeviceModel->nFixSecurePrint = 2;
    // Together with the remote handle and version 5.1 below, these settings make the click on 2583
    // raise the question.
    pUiDeviceModel->bEMFSpool = 1;
    dev().nEMFSpool = 1;
    dev().nOutputMethodPreserve = 1;
    dev().nFixSecurePrint = 0;
    HANDLE remote = nullptr;
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PRINTSRV"));
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((std::u16string(u"\\\\PRINTSRV\\") + kQueue).c_str(), &remote, &use)) << GetLastError();
    sheet->hPrinter = remote;
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, u"5.1.2600"));
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDNO ? "no" : "yes");
        // Each pass starts with the switch off, so that the click turns it on and asks again.
        dev().nFixSecurePrint = 0;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kSecureCaption);
        PlatScriptClick(2583);
        // Queued right after the click, because the box opens while the click is being handled.
        PlatScriptAnswerBox(answer);
        look([&](HWND d) {
            EXPECT_EQ(checked(d, 2583), answer == IDYES);
            EXPECT_EQ(+dev().nFixSecurePrint, answer == IDYES ? 1 : 0);
        });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(IDD_SECURE), 1);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        // Exactly one box: OK does not repeat the question that the click has already asked.
        EXPECT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_EQ(+dev().nFixSecurePrint, answer == IDYES ? 1 : 0);
    }
    sheet->hPrinter = h;
    ClosePrinter(remote);
}

// ---- User Authentication Settings ----------------------------------------------------------

TEST_F(SettingDlgs, AuthenticationGroupsFollowTheModel)
{
    // verify governs 2189 and 2534, fixGroup governs 3469 to 3472, and 2190 stays usable in all
    // three rows.
    struct Case {
        const char* name;
        LONG verify, fixGroup;
    } kCases[] = {{"all offered", 1, 1}, {"no fixed user", 1, 0}, {"no verification", 0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bVerifyAuthentic = c.verify;
        pUiDeviceModel->bFixUserNamePassword = c.fixGroup;
        // Hidden boxes get a nonzero value here, so an OK that took a hidden box for an unchecked
        // one would show. With verify 0, for example, nVerifyAuthentic must still be 1 at the end.
        dev().nVerifyAuthentic = 1;
        dev().nPopupAuthenticDlg = 0;
        dev().nChkFixUserName = 1;
        dev().nChkFixPassword = 0;
        PlatResetScript();
        PlatScriptOnDialog(0, kAuthCaption);
        look([&](HWND d) {
            EXPECT_EQ(visible(d, 2189), c.verify != 0);
            EXPECT_EQ(visible(d, 2534), c.verify != 0);
            for (int id : {3469, 3470, 3471, 3472}) EXPECT_EQ(visible(d, id), c.fixGroup != 0) << id;
            EXPECT_TRUE(enabled(d, 2190));
            EXPECT_TRUE(checked(d, 3471));
        });
        PlatScriptClick(2190);
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(IDD_AUTH), 1);
        EXPECT_EQ(PlatScriptPendingSteps(), 0u);
        EXPECT_EQ(+dev().nPopupAuthenticDlg, 1);
        // Hidden switches keep their values.
        EXPECT_EQ(+dev().nVerifyAuthentic, 1);
        EXPECT_EQ(+dev().nChkFixUserName, 1);
        EXPECT_EQ(+dev().nChkFixPassword, 0);
    }
}

// Defaults of 0 against a sheet of 1, with the name box alone fixed: after Default and OK the four
// switches are 0, 0, 1, 0.
TEST_F(SettingDlgs, AuthenticationFixedNameStaysThroughDefault)
{
    pUiDeviceModel->bFixUserNamePassword = 1;
    DevOption def = BuiltInDefaultDevOption;
    def.nVerifyAuthentic = 0;
    def.nPopupAuthenticDlg = 0;
    def.nChkFixUserName = 0;
    def.nChkFixPassword = 0;
    set_default_dev(def);
    set_fixed({"ChkFixUserName"});
    dev().nVerifyAuthentic = 1;
    dev().nPopupAuthenticDlg = 1;
    dev().nChkFixUserName = 1;
    dev().nChkFixPassword = 1;
    PlatScriptOnDialog(0, kAuthCaption);
    look([&](HWND d) {
        EXPECT_FALSE(enabled(d, 3471));
        EXPECT_TRUE(enabled(d, 3472));
    });
    PlatScriptClick(1032);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(IDD_AUTH), 1);
    EXPECT_EQ(+dev().nVerifyAuthentic, 0);
    EXPECT_EQ(+dev().nPopupAuthenticDlg, 0);
    EXPECT_EQ(+dev().nChkFixUserName, 1) << "the site fixed it";
    EXPECT_EQ(+dev().nChkFixPassword, 0);
}

// ---- Acquisition Setting -------------------------------------------------------------------

TEST_F(SettingDlgs, AddressNeededForTheNamedDeviceAndNothingStored)
{
    // Value 0 selects radio 1852, which leaves the address edit disabled until 1855 is clicked.
    dev().nDestCustomize = 0;
    dev().nAutoAcquisition = 0;
    PlatScriptOnDialog(0, kAcqCaption);
    look([&](HWND d) {
        EXPECT_TRUE(checked(d, 1852));
        EXPECT_FALSE(enabled(d, 1857)) << "the address is for the named device only";
    });
    PlatScriptClick(1855);
    look([&](HWND d) { EXPECT_TRUE(enabled(d, 1857)); });
    PlatScriptType(3476, u"newcomm");
    // This OK is refused because 1855 is chosen and the address is empty. The dialog goes on, so
    // the look and the Cancel queued behind it run in the same dialog.
    PlatScriptClose(IDOK);
    look([&](HWND d) {
        EXPECT_TRUE(IsWindow(d)) << "the dialog stays";
        EXPECT_EQ(GetFocus(), GetDlgItem(d, 1857));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_ACQ), IDCANCEL);
    ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
    const std::u16string box = box_text(0);
    EXPECT_NE(box.find(u"An entry is missing or not valid."), std::u16string::npos) << "MessageStr 3";
    EXPECT_NE(box.find(u"Enter the IP address or the host name of the device."), std::u16string::npos) << "then 150";
    // A community was typed, yet the refused OK must not have stored it before the address was
    // checked.
    EXPECT_TRUE(stored_community().empty());
    EXPECT_EQ(+dev().nDestCustomize, 0);
    EXPECT_FALSE(log_mentions(u"newcomm")) << "typed secrets stay out of the script log";
}

TEST_F(SettingDlgs, CommunityStoredOnlyWhenChanged)
{
    // OK with the community as it was writes nothing.
    const BYTE old[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Sixteen arbitrary bytes that do not come from enciphering the text below. If OK wrote the
    // community again, the stored bytes would differ.
    set_data(u"SNMPReadCommunityName", old, sizeof old);
    // Five characters and the terminator at two bytes each give 12; the address below takes 18 in
    // the same way.
    std::memcpy(work().szCommunity, u"shown", 12);
    dev().nAutoAcquisition = 0;
    dev().nDestCustomize = 2;
    std::memcpy(dev().szIPAddress, u"10.0.0.9", 18);
    PlatScriptOnDialog(0, kAcqCaption);
    look([&](HWND d) {
        EXPECT_EQ(text_of(d, 1857), u"10.0.0.9");
        EXPECT_EQ(GetWindowLongW(GetDlgItem(d, 3476), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);
    });
    // Changes another setting, so that nAutoAcquisition going to 1 shows that OK did store, and
    // left just the community alone.
    PlatScriptClick(1851);
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(IDD_ACQ), IDOK);
    EXPECT_EQ(stored_community(), std::vector<BYTE>(old, old + sizeof old));
    EXPECT_EQ(+dev().nAutoAcquisition, 1);

    // A new one is the cipher of its code page 1252 text, which the device queries read back.
    PlatResetScript();
    PlatScriptOnDialog(0, kAcqCaption);
    PlatScriptType(3476, u"caf\u00e9-ro");
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(IDD_ACQ), IDOK);
    const std::vector<BYTE> cipher = stored_community();
    ASSERT_FALSE(cipher.empty());
    EXPECT_EQ(std::string(cipher.begin(), cipher.end()).find("caf"), std::string::npos) << "never in the clear";
    // The e with acute accent is the single byte E9 in code page 1252.
    EXPECT_EQ(community_in_use(), "caf\xe9-ro");
    // The work area follows the stored value, so that the next opening compares with the new text.
    EXPECT_EQ(std::u16string(work().szCommunity), u"caf\u00e9-ro");

    // The longest community the field takes still fits the stored value.
    const std::u16string longest(63, u'x');
    PlatResetScript();
    PlatScriptOnDialog(0, kAcqCaption);
    PlatScriptType(3476, longest.c_str());
    PlatScriptClose(IDOK);
    EXPECT_EQ(open(IDD_ACQ), IDOK);
    // The reading buffer has room for 64 characters, so it cannot be what cuts a 63-character
    // value.
    EXPECT_EQ(community_in_use(), std::string(63, 'x'));
}

TEST_F(SettingDlgs, DefaultThenOkGoesBackToTheBuiltInCommunity)
{
    ASSERT_EQ(StoreSnmpCommunity(h, u"private1"), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(community_in_use(), "private1");
    // The community in use without a printer, which is what the queue must fall back to once its
    // stored one is gone.
    const std::string builtIn = [] {
        char sz[65] = {};
        GetSnmpReadCommunity(nullptr, sz, sizeof sz);
        return std::string(sz);
    }();
    // As the Configure page leaves it: the text of the stored community, or nothing at all.
    for (const char16_t* shown : {u"private1", u""}) {
        SCOPED_TRACE(std::string(shown[0] ? "shown" : "not shown"));
        // Stored anew in each pass, since the pass before removed it.
        ASSERT_EQ(StoreSnmpCommunity(h, u"private1"), DWORD(ERROR_SUCCESS));
        std::memset(work().szCommunity, 0, sizeof work().szCommunity);
        // Copies no terminator; the cleared buffer supplies it. With the empty text nothing is
        // copied, so the edit is already empty before Default and its text does not change. OK
        // must still remove the stored community.
        std::memcpy(work().szCommunity, shown, std::char_traits<char16_t>::length(shown) * 2);
        PlatResetScript();
        PlatScriptOnDialog(0, kAcqCaption);
        PlatScriptClick(1032);
        look([&](HWND d) { EXPECT_EQ(text_of(d, 3476), u""); });
        PlatScriptClose(IDOK);
        EXPECT_EQ(open(IDD_ACQ), IDOK);
        EXPECT_TRUE(stored_community().empty());
        EXPECT_EQ(community_in_use(), builtIn);
    }
}

TEST_F(SettingDlgs, CommunityThatCannotBeEncipheredIsRefused)
{
    // Each row pairs a text with the cipher mode that cannot take it. U+4E00 has no character in
    // code page 1252, so the conversion fails before any cipher; the plus sign is refused by the
    // DES mode.
    struct Case {
        const char* name;
        const char16_t* community;
        int cipher;
    } kCases[] = {
        {"outside code page 1252", u"comm\u4e00", UI_CIPHER_AES},
        {"a fill character the older cipher cannot carry", u"a+b", UI_CIPHER_DES},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        UI_Encryption.nMode = c.cipher;
        PlatResetScript();
        PlatResetMessageBoxes();
        PlatScriptOnDialog(0, kAcqCaption);
        PlatScriptType(3476, c.community);
        PlatScriptClose(IDOK);
        look([&](HWND d) { EXPECT_EQ(GetFocus(), GetDlgItem(d, 3476)) << "the dialog stays at the community"; });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(IDD_ACQ), IDCANCEL);
        ASSERT_EQ(PlatGetMessageBoxCount(), 1u);
        EXPECT_NE(box_text(0).find(u"SNMP read community cannot be stored"), std::u16string::npos);
        EXPECT_TRUE(stored_community().empty());
        EXPECT_EQ(work().szCommunity[0], 0);
        // The direct call gives the reason that the dialog's common message does not show. It
        // comes after the checks on the stored value, which are about the dialog alone.
        EXPECT_EQ(StoreSnmpCommunity(h, c.community), c.cipher == UI_CIPHER_AES ? DWORD(ERROR_NO_UNICODE_TRANSLATION)
                                                                                  : DWORD(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(SettingDlgs, PasswordControlsByModelAndMachineVersion)
{
    // Finds the row of OpMachinePhase, which is also its index in dwDeviceOptionIndex. The table
    // ends at an entry with an empty key; -1 means no such row, and the ASSERT below then stops
    // the test before the index is used.
    const LONG phaseRow = [] {
        LONG i = 0;
        for (const DeviceOptionDef* d = g_pDeviceOptionDef; d && d->key[0]; ++d, ++i)
            if (std::strcmp(d->key, "OpMachinePhase") == 0) return i;
        return LONG(-1);
    }();
    ASSERT_GE(phaseRow, 0);
    struct Case {
        const char* name;
        LONG modelSwitch;
        // A row index, so 0 selects phase 1 and 1 selects phase 2.
        DWORD phase;   // the sample machine answers 4.0 in phase 1 and 5.0 in phase 2
        bool shown, enabled;
    } kCases[] = {
        {"interface 4.0", 1, 0, true, false},
        {"interface 5.0", 1, 1, true, true},
        {"model without the password", 0, 1, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pUiDeviceModel->bTRLSDriverUserPassword = c.modelSwitch;
        dev().dwDeviceOptionIndex[phaseRow] = c.phase;
        PlatResetScript();
        PlatScriptOnDialog(0, kAcqCaption);
        look([&](HWND d) {
            for (int id : {3281, 3282, 3283}) EXPECT_EQ(visible(d, id), c.shown) << id;
            EXPECT_EQ(enabled(d, 3282), c.enabled);
        });
        PlatScriptClose(IDCANCEL);
        EXPECT_EQ(open(IDD_ACQ), IDCANCEL);
        // The dialog leaves this flag in the work area even when it is cancelled.
        EXPECT_EQ(work().bDevPasswordAllowed != 0, c.enabled);
    }
}

// Default changes three fields of the sheet's record and empties two texts kept in the work area.
// Cancel must bring back both kinds, so all five start with values that differ from the defaults.
TEST_F(SettingDlgs, CancelAfterDefaultRestoresEverything)
{
    DevOption def = BuiltInDefaultDevOption;
    def.nAutoAcquisition = 0;
    def.nDestCustomize = 0;
    std::memset(def.szIPAddress, 0, sizeof def.szIPAddress);
    set_default_dev(def);
    dev().nAutoAcquisition = 1;
    dev().nDestCustomize = 2;
    // Byte counts include the terminator: 15 + 1 characters make 32 bytes, and the two texts below
    // make 10 and 14.
    std::memcpy(dev().szIPAddress, u"printer.example", 32);
    std::memcpy(work().szCommunity, u"mine", 10);
    std::memcpy(work().szDevPassword, u"secret", 14);
    PlatScriptOnDialog(0, kAcqCaption);
    PlatScriptClick(1032);
    look([&](HWND d) {
        EXPECT_FALSE(checked(d, 1851));
        EXPECT_TRUE(checked(d, 1852));
        EXPECT_FALSE(enabled(d, 1857));
        EXPECT_EQ(text_of(d, 3476), u"");
        EXPECT_EQ(text_of(d, 3282), u"");
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open(IDD_ACQ), IDCANCEL);
    EXPECT_EQ(+dev().nAutoAcquisition, 1);
    EXPECT_EQ(+dev().nDestCustomize, 2);
    EXPECT_EQ(std::u16string(dev().szIPAddress), u"printer.example");
    EXPECT_EQ(std::u16string(work().szCommunity), u"mine");
    EXPECT_EQ(std::u16string(work().szDevPassword), u"secret");
    EXPECT_TRUE(stored_community().empty());
}

}  // namespace
