// My Tab's stores over a sheet of an installed queue with the sample model attached: the layout in the
// user's key, in printer data and from the model's default, the management override of the model's
// rights, the settings-file sections, the My Tab Setting dialog from its VARNEL_S template, and the
// printer sheet's Settings page that opens it.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dproc/attached_ui_library.h"
#include "common/user_keys.h"
#include "common/wrx_files.h"
#include "common/ui_device_model.h"
#include "dproc/frame/dialogchain/dialog_table.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/services/windows/modal_dialog.h"
#include "dproc/pages/mytab/mytab_setting_dlg.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "dproc/pages/settings/settings_page.h"
#include "dproc/frame/preview/preview_panel.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "plat/profile.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"
#include "dproc/ui_model_fixture.h"

namespace {

// Runs the My Tab store functions, and then the dialogs that use them, against one queue installed
// afresh for each test. The fixture keeps a zeroed sheet whose option block holds the four
// management bytes; a test sets those bytes, calls a store function and reads the result back
// through shared(), user() or read_ini(). Layouts travel as rows of LONGs, which the small helpers
// turn into comparable vectors. Dialog tests queue their clicks and checks first and open the
// dialog last, because the modal call returns only after the script has closed it. The Settings
// page tests reuse the same sheet and add property-sheet notifications.
constexpr const WCHAR* kQueue = u"My Tab Store";
using Values = std::vector<LONG>;

using Look = std::function<void(HWND)>;
// The script takes a plain function and a pointer, so this unpacks the pointer into the callable.
// The Look behind pv must still exist when the step runs, which is later than when it was queued.
void run_look(HWND h, void* pv) { (*static_cast<Look*>(pv))(h); }
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// Counts whole LONGs only: 13 bytes give three values and the odd byte is dropped. With cb 0 the
// pointer is not touched, so it may be null.
Values values_of(const void* p, DWORD cb)
{
    Values v(cb / sizeof(LONG));
    if (cb) std::memcpy(v.data(), p, v.size() * sizeof(LONG));
    return v;
}
// The values up to and including the first 0.
Values up_to_end(Values v)
{
    // Buffers are often longer than the list in them, so comparisons cut the tail first: {5, 0, 0,
    // 0} becomes {5, 0}. Values with no 0 come back whole, which makes a lost end mark show up as
    // a mismatch.
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == 0) {
            v.resize(i + 1);
            break;
        }
    return v;
}

class MyTabStore : public AttachedUiLibrary {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(module);
        ASSERT_TRUE(pUiDeviceModel);
        // The model is shared by the whole process and the tests write to it freely, so the copy
        // is taken before any of them runs and TearDown puts it back.
        savedModel = *pUiDeviceModel;
        std::u16string dir(state.dir().begin(), state.dir().end());
        port = u"file:" + dir + u"/out.prn";
        ASSERT_TRUE(testsupport::InstallVarnelQueue(kQueue, u"Varnel Sample", u"/nonexistent", port.c_str()));
        // Full access is asked for because the tests write and delete printer data through this
        // handle, which a handle opened for use alone would not allow.
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kQueue, &h, &all)) << GetLastError();
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The sheet points into itself here, so it must not be copied or moved afterwards. Holding
        // it by unique_ptr keeps its address fixed for the test.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = h;
        std::memcpy(sheet->szPrinterName, kQueue, (std::char_traits<char16_t>::length(kQueue) + 1) * sizeof(WCHAR));
        psp.pszTemplate = MAKEINTRESOURCEW(157);
        // The store functions receive only the page and find the sheet through it. This has to be
        // set before dev() is first called, which happens on the next line.
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
        dev() = BuiltInDefaultDevOption;
        ini = state.dir() + "/settings.ini";
        iniW = std::u16string(ini.begin(), ini.end());
        PlatResetScript();
    }
    void TearDown() override
    {
        *pUiDeviceModel = savedModel;
        // This setting belongs to the process and not to the printer handle, so a server name set
        // by a remote-access test would otherwise still be there for the next test.
        PlatSetSystemFact(PLATFACT_PRINT_SERVER, nullptr);
        PlatResetScript();
        // The rights block is allocated by the code under test but owned by the context, so the
        // fixture frees it. A test that frees it earlier must also null the pointer, or it would
        // be freed twice.
        if (mt.pRights) GlobalFree(mt.pRights);
        if (h) ClosePrinter(h);
    }
    DevOption& dev() { return *GetSheetDevOption(&psp); }
    // The four MYTAB_MNG_ positions are the first four bytes here, in the order open, share, edit,
    // guide. Tests that compare mng() to mng() + 4 with a literal depend on that order.
    BYTE* mng() { return dev().abPageValues; }
    void set_mng(BYTE open, BYTE share, BYTE edit, BYTE guide)
    {
        mng()[MYTAB_MNG_OPEN] = open, mng()[MYTAB_MNG_SHARE] = share;
        mng()[MYTAB_MNG_EDIT] = edit, mng()[MYTAB_MNG_GUIDE] = guide;
    }
    // The reader hands over a GlobalAlloc block that is freed here. An absent value and one of
    // zero length both come back as an empty vector.
    Values shared()
    {
        DWORD cb = 0;
        LONG* p = ReadSharedMyTabLayout(h, &cb);
        Values v = p ? values_of(p, cb) : Values{};
        if (p) GlobalFree(p);
        return v;
    }
    // The user's value; {-99} when there is none.
    Values user(int which)
    {
        DWORD cb = 0;
        BYTE* p = ReadUserMyTabValue(h, &cb, which);
        if (!p) return {-99};
        Values v = values_of(p, cb);
        GlobalFree(p);
        return v;
    }
    void set_user_layout(const Values& v)
    {
        // A failed assertion leaves only this helper; the calling test carries on, and its later
        // checks then fail too.
        ASSERT_TRUE(WriteUserMyTabValue(h, v.data(), DWORD(v.size() * sizeof(LONG)), MYTAB_VALUE_LAYOUT));
    }
    // Removes the printer's layout, the user's layout and the user's info value, so that a case
    // can tell "not written" from "left by the case before". Values that are already absent are no
    // error, and a missing user key means there is nothing more to delete.
    void clear_stores()
    {
        DeletePrinterDataW(h, u"MyTabData");
        WCHAR path[600];
        HKEY key = nullptr;
        ASSERT_TRUE(FormatMyTabUserKey(h, path, 600));
        if (OpenUserRegistryKey(path, &key) != ERROR_SUCCESS) return;
        RegDeleteValueW(key, u"MyTabData");
        RegDeleteValueW(key, u"MyTabInfo");
        RegCloseKey(key);
    }
    // Replaces the whole file. Binary mode keeps the bytes as given, and the temporary stream is
    // closed at the end of the statement, so the text is complete before the next reader opens it.
    void write_ini(const std::string& text) { std::ofstream(ini, std::ios::binary) << text; }
    std::string read_ini() { return testsupport::read_whole_file(ini); }
    // A My Tab context with a group table of the given groups (each one id), so its room is known.
    void attach_context(const Values& groupIds)
    {
        // Each group is written as its id and -1, between the leading 200 and the closing -2, 0.
        // Two groups 1064 and 1036 give {200, 1064, -1, 1036, -1, -2, 0}.
        table = {200};
        for (LONG id : groupIds) table.insert(table.end(), {id, -1});
        table.insert(table.end(), {-2, 0});
        // The room is two values for each group and two more, so four groups give 10. The 0x55
        // filling shows which places a load has left untouched.
        layout.assign(groupIds.size() * 2 + 2, 0x55);
        // This forgets pRights without freeing it, so attach the context before any rights are
        // fetched. The context then points into table and layout, which must not be reallocated
        // while it is in use.
        mt = {};
        mt.pGroupTable = table.data();
        mt.pLayout = layout.data();
        GetSheetWorkArea(&psp)->pMyTabContext = &mt;
    }
    // Opens the My Tab Setting dialog as the Settings page does.
    INT_PTR open_dialog()
    {
        // The procedure is taken from the dialog table and not named here, so the tests also prove
        // that the table has a row for this template. Without one the answer is -1, which neither
        // IDOK nor IDCANCEL can match.
        const DialogProcRow* row = FindDialogProcByTemplate(DLG_MYTAB_SETTING);
        EXPECT_TRUE(row);
        if (!row) return -1;
        return MyDialogBox(g_Framework.hDlgRes, nullptr, DLG_MYTAB_SETTING, row->pfnProc, reinterpret_cast<LPARAM>(&psp));
    }
    void look(Look f)
    {
        // The script keeps the bare address until the step runs. A separate heap object stays put
        // when the vector grows, and it lives as long as the fixture.
        looks.push_back(std::make_unique<Look>(std::move(f)));
        PlatScriptCall(run_look, looks.back().get());
    }

    testsupport::FreshState state;
    std::u16string port;
    HANDLE h = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp = {};
    UiDeviceModel savedModel{};
    std::string ini;
    std::u16string iniW;
    Values table, layout;
    MyTabContext mt{};
    std::vector<std::unique_ptr<Look>> looks;
};

// A layout lists the left column's ids, then -1, then the right column's ids, then 0. Here 1064
// and 1036 stand on the left, 1065 and 1779 on the right.
const Values kSampleDefault = {1064, 1036, -1, 1065, 1779, 0};

TEST_F(MyTabStore, SharingWithoutOwnLayoutPublishesTheModelDefault)
{
    set_mng(1, 1, 1, 1);
    ASSERT_EQ(shared(), Values{});
    StoreMyTabManagement(&psp, 1);
    // The published default may carry zeros after its end mark, so it is cut before comparing. The
    // user's own layout further down is compared uncut, since exactly its stored values are
    // published.
    EXPECT_EQ(up_to_end(shared()), kSampleDefault);
    // With a layout of the administrator's own, that one is published; unshared, nothing is.
    set_user_layout({1779, -1, 0});
    StoreMyTabManagement(&psp, 0);
    EXPECT_EQ(shared(), (Values{1779, -1, 0}));
    // The user's layout is changed first so that an unwanted publication would be visible: the
    // printer would then hold 1036 and no longer 1779.
    set_user_layout({1036, -1, 0});
    mng()[MYTAB_MNG_SHARE] = 0;
    StoreMyTabManagement(&psp, 0);
    EXPECT_EQ(shared(), (Values{1779, -1, 0}));
    // My Tab not shown: the management is left alone altogether.
    set_mng(0, 1, 1, 1);
    StoreMyTabManagement(&psp, 1);
    EXPECT_EQ(shared(), (Values{1779, -1, 0}));
}

TEST_F(MyTabStore, GuideFlagFollowsTheUsersDoNotShowAgain)
{
    set_mng(1, 0, 1, 0);
    StoreMyTabManagement(&psp, 1);
    // The stored value is the reverse of the byte: guide 0 is kept as 1, and a stored 0 gives
    // guide 1 again at the end of the test.
    EXPECT_EQ(user(MYTAB_VALUE_INFO), Values{1});
    mng()[MYTAB_MNG_GUIDE] = 1;
    LoadMyTabManagement(&psp, 1, nullptr);
    EXPECT_EQ(mng()[MYTAB_MNG_GUIDE], 0);   // the stored "do not show again" wins
    const DWORD zero = 0;
    ASSERT_TRUE(WriteUserMyTabValue(h, &zero, sizeof zero, MYTAB_VALUE_INFO));
    LoadMyTabManagement(&psp, 1, nullptr);
    EXPECT_EQ(mng()[MYTAB_MNG_GUIDE], 1);
}

TEST_F(MyTabStore, LayoutSourcesInOrderAndCutToTheListsRoom)
{
    attach_context({1064, 1036, 1065, 1779});   // room 10
    set_mng(1, 0, 1, 1);
    // Nothing is stored for the user or the printer yet, so the load falls through to the model's
    // default.
    LoadMyTabLayout(&psp);
    EXPECT_EQ(up_to_end(layout), kSampleDefault);

    // The user's value is given as raw bytes because a torn one is not a whole number of LONGs and
    // could not be written as Values.
    struct Case {
        const char* name;
        std::string userBytes;   // empty: none stored
        Values shared;           // empty: none stored
        BYTE share;
        Values expected;
    };
    const auto bytes = [](const Values& v) { return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 4); };
    // A source whose size is not a multiple of four is passed over for the next one: with 13 bytes
    // shared the user's layout is taken, and with 13 bytes of the user's the default. Fourteen
    // values loaded into room for 10 keep the first nine, and the tenth becomes the end mark. A
    // list without a 0 gets one added.
    const Case kCases[] = {
        {"user layout", bytes({1779, -1, 1064, 0}), {}, 0, {1779, -1, 1064, 0}},
        {"shared before the user's", bytes({1779, -1, 0}), {1036, -1, 1065, 0}, 1, {1036, -1, 1065, 0}},
        {"shared ignored unshared", bytes({1779, -1, 0}), {1036, -1, 0}, 0, {1779, -1, 0}},
        {"torn user value", bytes({1779, -1, 0}) + "x", {}, 0, kSampleDefault},
        {"torn shared value", bytes({1779, -1, 0}), {1036, -1, 0}, 1, {1779, -1, 0}},
        {"too long: cut to room", bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, 0}), {}, 0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
        {"no end mark", bytes({1064, -1}), {}, 0, {1064, -1, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Refilled so that values of the case before cannot pass for a fresh load. The size stays
        // the same, so the context's pointer into the vector remains valid.
        layout.assign(layout.size(), 0x55);
        WriteUserMyTabValue(h, c.userBytes.data(), DWORD(c.userBytes.size()), MYTAB_VALUE_LAYOUT);
        // The extra byte hangs on the case's name, so renaming that case needs the same change
        // here. An empty list is written as a value of no bytes, which replaces what the previous
        // case stored.
        std::string sharedBytes = bytes(c.shared) + (std::string(c.name) == "torn shared value" ? "x" : "");
        SetPrinterDataW(h, const_cast<LPWSTR>(u"MyTabData"), REG_BINARY, reinterpret_cast<LPBYTE>(sharedBytes.data()),
                        DWORD(sharedBytes.size()));
        mng()[MYTAB_MNG_SHARE] = c.share;
        LoadMyTabLayout(&psp);
        EXPECT_EQ(up_to_end(layout), c.expected);
        EXPECT_EQ(layout.size(), 10u);
    }
    // Saving writes the list up to its 0; shared, the printer's copy follows.
    layout = {1065, -1, 1064, 0, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    mng()[MYTAB_MNG_SHARE] = 1;
    SaveMyTabLayout(&psp);
    EXPECT_EQ(user(MYTAB_VALUE_LAYOUT), (Values{1065, -1, 1064, 0}));
    EXPECT_EQ(shared(), (Values{1065, -1, 1064, 0}));
    GetSheetWorkArea(&psp)->pMyTabContext = nullptr;
}

TEST_F(MyTabStore, DefaultReadColumnByColumn)
{
    struct Case {
        const char* name;
        std::string source;
        Values expected;   // then zeros to the size
        DWORD cb;
    };
    // The block has room for one value for each pair in the section and two more, whether or not
    // the pair is a My Tab key: four pairs with one foreign key give 6 * 4 bytes. Key names match
    // in either case. In the third case the key numbered 1 again puts 9 between 5 and 6. Text
    // reads as 0. A section without My Tab keys gives a lone 0, while a missing section gives an
    // empty left column, -1 and 0.
    const Case kCases[] = {
        {"left then right",
         uitest::features({{"MyTab_Left01", "5"}, {"MyTab_Left02", "6"}, {"MyTab_Right01", "7"}, {"Other", "1"}}),
         {5, 6, -1, 7, 0}, 6 * 4},
        {"right keys first",
         uitest::features({{"MyTab_Right01", "7"}, {"MyTab_Right02", "8"}, {"MyTab_Left01", "5"}, {"mytab_left02", "6"}}),
         {5, 6, -1, 7, 8, 0}, 6 * 4},
        {"a position inside the column read so far goes in there",
         uitest::features({{"MyTab_Left01", "5"}, {"MyTab_Left02", "6"}, {"MyTab_Left01x", "9"}}),
         {5, 9, 6, -1, 0}, 5 * 4},
        {"no My Tab keys: a single 0 value", uitest::features({{"Other", "1"}, {"More", "2"}}), {0}, 4 * 4},
        {"odd numbers and ids", uitest::features({{"MyTab_Left-7", "abc"}, {"MyTab_Right99999999999", "-3"}}),
         {0, -1, -3, 0}, 4 * 4},
        {"no FeatureSetting", "section Other pairs\n  A = \"1\"\n", {-1, 0}, 2 * 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Only the file: the attached model stays the process's.
        wrxtest::TempFile file(wrxtest::compile("format sectioned\n" + c.source));
        wrxtest::WrxPtr wrx = wrxtest::open(file.path());
        ASSERT_TRUE(wrx);
        DWORD cb = 0;
        LONG* p = ReadMyTabDefaultFrom(wrx.get(), &cb);
        ASSERT_TRUE(p);
        EXPECT_EQ(cb, c.cb);
        Values expected = c.expected;   // the rest of the room stays zero
        expected.resize(cb / 4, 0);
        EXPECT_EQ(values_of(p, cb), expected);
        // The caller owns the block returned by the reader.
        GlobalFree(p);
    }
}

TEST_F(MyTabStore, ManagementOverridesTheModelsRights)
{
    UiDeviceModel& m = *pUiDeviceModel;
    struct Case {
        const char* name;
        LONG management;
        BYTE open, share, edit;
        BYTE expectOpen, expectUser, expectClient, expectEdit, expectEditUser, expectEditClient;
    };
    // File rights: open "on", for users "only", for clients "on"; edit 1, users 1, clients 0.
    const Case kCases[] = {
        {"on becomes show, only stays", 1, 0, 0, 1, 0, 2, 0, 1, 1, 1},
        {"shown", 1, 1, 0, 0, 1, 2, 1, 0, 0, 0},
        {"shared", 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
        {"shared, hidden", 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {"management off: open rights as the file, edits follow", 0, 0, 0, 1, 1, 2, 1, 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m.bMyTab_Management = c.management;
        m.byMyTab_OpenFile = 1, m.byMyTab_Open_UserFile = 2, m.byMyTab_Open_ClientFile = 1;
        // The edit rights are both input and result of the call, so they have to be set again for
        // each case; otherwise a case would start from the previous one's answer.
        m.byMyTab_Edit = 1, m.byMyTab_Edit_User = 1, m.byMyTab_Edit_Client = 0;
        set_mng(c.open, c.share, c.edit, 1);
        ApplyMyTabManagement(&m, &dev());
        // The plus turns the byte into an int, so a failure prints a number and not a character.
        EXPECT_EQ(+m.byMyTab_Open, c.expectOpen);
        EXPECT_EQ(+m.byMyTab_Open_User, c.expectUser);
        EXPECT_EQ(+m.byMyTab_Open_Client, c.expectClient);
        EXPECT_EQ(+m.byMyTab_Edit, c.expectEdit);
        EXPECT_EQ(+m.byMyTab_Edit_User, c.expectEditUser);
        EXPECT_EQ(+m.byMyTab_Edit_Client, c.expectEditClient);
    }
}

TEST_F(MyTabStore, RightsByKindOfAccessAndTheSharedEditException)
{
    UiDeviceModel& m = *pUiDeviceModel;
    m.bMyTab_Management = 1;
    // The general rights are on and the client rights off, so each answer shows which set was
    // consulted. Edit 2 checks that a value other than 1 also counts as allowed.
    m.byMyTab_Open = 1, m.byMyTab_Edit = 2;
    m.byMyTab_Open_Client = 0, m.byMyTab_Edit_Client = 0;
    attach_context({1064});
    EXPECT_TRUE(GetMyTabRights(&psp));
    auto* r = static_cast<const BYTE*>(mt.pRights);
    ASSERT_TRUE(r);
    EXPECT_EQ(+r[MYTAB_RIGHT_KIND], 0);
    EXPECT_EQ(+r[MYTAB_RIGHT_OPEN], 1);
    EXPECT_TRUE(IsMyTabEditAllowed(&psp));
    // With the block gone and the pointer null, the next query has to build the rights again, this
    // time for the remote handle. Keeping the old block would leave the local answer in place.
    GlobalFree(mt.pRights);
    mt.pRights = nullptr;

    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PRINTSRV"));
    HANDLE remote = nullptr;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    // The same queue is opened by its server name, so it counts as a remote printer. The two
    // handles differ in the kind of access they stand for, not in the printer behind them.
    ASSERT_TRUE(OpenPrinterW((std::u16string(u"\\\\PRINTSRV\\") + kQueue).c_str(), &remote, &use)) << GetLastError();
    sheet->hPrinter = remote;
    set_mng(1, 0, 1, 1);
    EXPECT_FALSE(IsMyTabEditAllowed(&psp));
    r = static_cast<const BYTE*>(mt.pRights);
    ASSERT_TRUE(r);
    // IsMyTabEditAllowed filled the rights by itself here, as nothing else has been called since
    // the pointer was cleared. Kind 2 selects the client rights, and these are 0.
    EXPECT_EQ(+r[MYTAB_RIGHT_KIND], 2);
    EXPECT_EQ(+r[MYTAB_RIGHT_OPEN], 0);
    EXPECT_FALSE(CanEditSharedMyTab(&psp));
    // Shared with editing allowed, the administrator of the server's printer may edit it.
    set_mng(1, 1, 1, 1);
    EXPECT_TRUE(CanEditSharedMyTab(&psp));
    // The client edit right is still 0, so this yes can come only from the shared-edit exception.
    // The checks below take away first the edit byte and then the management, and each alone
    // brings the refusal back.
    EXPECT_TRUE(IsMyTabEditAllowed(&psp));
    set_mng(1, 1, 0, 1);
    EXPECT_FALSE(IsMyTabEditAllowed(&psp));
    m.bMyTab_Management = 0;
    set_mng(1, 1, 1, 1);
    EXPECT_FALSE(IsMyTabEditAllowed(&psp));
    // The local handle goes back into the sheet before the remote one is closed, so the sheet is
    // not left holding a closed handle.
    sheet->hPrinter = h;
    ClosePrinter(remote);
}

TEST_F(MyTabStore, ExportWritesBothSectionsOnlyWithManagement)
{
    pUiDeviceModel->bMyTab_Management = 1;
    set_mng(1, 0, 1, 0);
    set_user_layout({1064, 1036, -1, 1065, 0});
    // The old Left09 entry shows that the arrangement section is replaced and not merged, while
    // the foreign section has to survive.
    write_ini("[Other]\nA=1\n[MyTab_Arrangement]\nMyTab_Left09=77\n");
    EXPECT_TRUE(ExportMyTabSetting(h, kQueue, iniW.c_str(), &dev()));
    const std::string text = read_ini();
    for (const char* line : {"[MyTab_Management]", "Type=2", "MT_MngOpen=1", "MT_MngShare=0", "MT_MngEdit=1",
                             "MT_MngGuide=0", "Is_MyTab_Arrangement=1", "MyTab_Left01=1064", "MyTab_Left02=1036",
                             "MyTab_Right01=1065", "A=1"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("MyTab_Left09"), std::string::npos) << text;

    // Shared: the printer's layout; none stored gives the flag 0.
    mng()[MYTAB_MNG_SHARE] = 1;
    // The file still holds the first export, so the missing Left01 shows that the old keys were
    // removed. The user's layout is still stored but does not stand in for the printer's missing
    // one.
    EXPECT_TRUE(ExportMyTabSetting(h, kQueue, iniW.c_str(), &dev()));
    EXPECT_NE(read_ini().find("Is_MyTab_Arrangement=0"), std::string::npos) << read_ini();
    EXPECT_EQ(read_ini().find("MyTab_Left01"), std::string::npos) << read_ini();

    pUiDeviceModel->bMyTab_Management = 0;
    write_ini("[Other]\nA=1\n");
    // Without management the call succeeds and leaves the file as it was, byte for byte. The two
    // failures after it come from a missing path and missing options, which are refused even then.
    EXPECT_TRUE(ExportMyTabSetting(h, kQueue, iniW.c_str(), &dev()));
    EXPECT_EQ(read_ini(), "[Other]\nA=1\n");
    EXPECT_FALSE(ExportMyTabSetting(h, kQueue, nullptr, &dev()));
    EXPECT_FALSE(ExportMyTabSetting(h, kQueue, iniW.c_str(), nullptr));
}

TEST_F(MyTabStore, ImportTakesPresentKeysAndWholeColumns)
{
    pUiDeviceModel->bMyTab_Management = 1;
    struct Case {
        const char* name;
        std::string ini;
        BYTE before[4];
        BYTE after[4];
        Values userLayout;     // {-99}: unchanged (none)
        Values sharedLayout;   // empty: none
        LONG info;
    };
    // The four bytes are open, share, edit and guide. A column ends at its first missing, zero or
    // text entry: Left04 is lost because Left03 is absent, and Right03 because Right02 is 0. An id
    // that heads no group is skipped without ending the column, so 1064 after -1 is kept. Guide -1
    // is stored as 255, and since that is not 0 the info value becomes 0.
    const Case kCases[] = {
        {"gap after the second left key",
         "[MyTab_Management]\nType=2\nMT_MngShare=0\n[MyTab_Arrangement]\nIs_MyTab_Arrangement=1\n"
         "MyTab_Left01=1064\nMyTab_Left02=1036\nMyTab_Left04=1779\nMyTab_Right01=1065\n",
         {1, 1, 1, 1}, {1, 0, 1, 1}, {1064, 1036, -1, 1065, 0}, {}, 0},
        {"no management section: bytes kept, info rewritten", "[Other]\nA=1\n", {1, 0, 1, 0}, {1, 0, 1, 0}, {-99}, {}, 1},
        {"keys present with 0, text and sign", "[MyTab_Management]\nMT_MngOpen=0\nMT_MngEdit=abc\nMT_MngGuide=-1\n",
         {1, 0, 1, 0}, {0, 0, 0, 255}, {-99}, {}, 0},
        {"shared arrangement goes to printer data",
         "[MyTab_Management]\nMT_MngShare=1\n[MyTab_Arrangement]\nIs_MyTab_Arrangement=1\nMyTab_Right01=1065\n"
         "MyTab_Right02=0\nMyTab_Right03=1779\n",
         {1, 0, 1, 1}, {1, 1, 1, 1}, {-99}, {-1, 1065, 0}, 0},
        {"zero and text end a column",
         "[MyTab_Arrangement]\nIs_MyTab_Arrangement=1\nMyTab_Left01=x\nMyTab_Left02=1064\nMyTab_Right01=1065\n",
         {1, 0, 1, 1}, {1, 0, 1, 1}, {-1, 1065, 0}, {}, 0},
        {"only the heads of the group table are groups: -1, an unknown id and a group's member are not",
         "[MyTab_Arrangement]\nIs_MyTab_Arrangement=1\nMyTab_Left01=-1\nMyTab_Left02=1064\nMyTab_Left03=4242\n"
         "MyTab_Left04=1011\nMyTab_Right01=1065\n",
         {1, 0, 1, 1}, {1, 0, 1, 1}, {1064, -1, 1065, 0}, {}, 0},
        {"arrangement flag 0 keeps the stored layout",
         "[MyTab_Arrangement]\nIs_MyTab_Arrangement=0\nMyTab_Left01=1064\n", {1, 0, 1, 1}, {1, 0, 1, 1}, {-99}, {}, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The expectations of {-99} and of an empty shared list hold only if nothing is left from
        // the case before.
        clear_stores();
        std::memcpy(mng(), c.before, 4);
        write_ini(c.ini);
        EXPECT_TRUE(ImportMyTabSetting(h, kQueue, iniW.c_str(), &dev()));
        EXPECT_EQ(Values(mng(), mng() + 4), Values(c.after, c.after + 4));
        EXPECT_EQ(user(MYTAB_VALUE_LAYOUT), c.userLayout);
        // In the shared case the byte was 0 before and the file sets it to 1, yet the layout lands
        // with the printer. The management section must therefore be applied before the
        // arrangement decides where to go.
        EXPECT_EQ(shared(), c.sharedLayout);
        EXPECT_EQ(user(MYTAB_VALUE_INFO), Values{c.info});
    }
    // Without management in the model nothing is read.
    pUiDeviceModel->bMyTab_Management = 0;
    set_mng(1, 0, 1, 1);
    write_ini("[MyTab_Management]\nMT_MngOpen=0\n");
    // The call still reports success, but the byte stays 1 although the file says 0. A null
    // printer is an error even so.
    EXPECT_TRUE(ImportMyTabSetting(h, kQueue, iniW.c_str(), &dev()));
    EXPECT_EQ(+mng()[MYTAB_MNG_OPEN], 1);
    EXPECT_FALSE(ImportMyTabSetting(nullptr, kQueue, iniW.c_str(), &dev()));
}

TEST_F(MyTabStore, SettingDialogEnableRulesOkAndCancel)
{
    set_mng(1, 0, 1, 1);
    PlatScriptOnDialog(0, u"My Tab Setting");
    // The controls are 862 for open, 863 for share, 864 for edit and 865 for the guide. The guide
    // needs editing allowed and sharing off, and the other three depend on 862.
    look([](HWND d) {
        EXPECT_TRUE(enabled(d, 863));
        EXPECT_TRUE(enabled(d, 864));
        EXPECT_TRUE(enabled(d, 865));
        EXPECT_EQ(IsDlgButtonChecked(d, 864), UINT(BST_UNCHECKED));   // edit allowed shows unticked
    });
    PlatScriptClick(864);
    look([](HWND d) { EXPECT_FALSE(enabled(d, 865)); });
    // Undoes the first click so that editing is allowed again; the share tick that follows is then
    // the only reason for 865 to be disabled.
    PlatScriptClick(864);
    PlatScriptClick(863);
    look([](HWND d) { EXPECT_FALSE(enabled(d, 865)); });
    PlatScriptClick(862);
    look([](HWND d) {
        EXPECT_FALSE(enabled(d, 863));
        EXPECT_FALSE(enabled(d, 864));
        EXPECT_FALSE(enabled(d, 865));
    });
    PlatScriptClose(IDCANCEL);
    EXPECT_EQ(open_dialog(), IDCANCEL);
    // Cancel must drop the clicks made so far, so the bytes are those set at the start.
    EXPECT_EQ(Values(mng(), mng() + 4), (Values{1, 0, 1, 1}));

    PlatResetScript();
    PlatScriptOnDialog(0, u"My Tab Setting");
    // Turns the guide from 1 to 0 while the control is still enabled. If the later click on the
    // disabled control had any effect, the last byte would be 1 again.
    PlatScriptClick(865);
    PlatScriptClick(863);
    PlatScriptClick(864);
    PlatScriptClick(865);   // disabled by now: stays unticked
    PlatScriptClose(IDOK);
    EXPECT_EQ(open_dialog(), IDOK);
    EXPECT_EQ(Values(mng(), mng() + 4), (Values{1, 1, 0, 0}));
}

// The Settings page run from its template as a modal dialog; the sheet's notifications are sent by the
// script.
class SettingsPage : public MyTabStore {
protected:
    void SetUp() override
    {
        // The base has to run first, as it creates the sheet that the next line changes.
        MyTabStore::SetUp();
        sheet->bPermitted = 1;   // the sheet may change the printer's settings
    }
    static void notify(HWND page, void* pv)
    {
        // The page sees the notification as coming from its parent window. SendMessage returns
        // only after the page has handled it, so a header on the stack is enough.
        NMHDR hdr{GetParent(page), 0, *static_cast<UINT*>(pv)};
        SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    }
    void send(UINT code)
    {
        // Stored on the heap for the same reason as the looks: the script holds the address until
        // the step runs.
        codes.push_back(std::make_unique<UINT>(code));
        PlatScriptCall(notify, codes.back().get());
    }
    INT_PTR open_page()
    {
        const INT_PTR r = MyDialogBox(g_Framework.hDlgRes, nullptr, 208, Prc_PrnSettingsProc, reinterpret_cast<LPARAM>(&psp));
        // A script can end early without any check failing, for instance when a second dialog it
        // waits for never opens. Counting the leftover steps turns that into a failure.
        EXPECT_EQ(PlatScriptPendingSteps(), 0u) << "the page's steps did not all run";
        return r;
    }
    std::vector<std::unique_ptr<UINT>> codes;
};

// The panel at the page's left is the printer picture, drawn for the Settings page as the Configure page
// draws its own.
TEST_F(SettingsPage, ItsPanelShowsThePrinterPicture)
{
    PlatScriptOnDialog(0, u"Settings");
    send(PSN_SETACTIVE);
    look([](HWND d) {
        // The log is cleared here, after the page has been activated, so that painting done while
        // it opened is not counted and the single draw expected below is the one sent by hand.
        ResetPreviewCallLog();
        HDC dc = CreateCompatibleDC(nullptr);
        const HWND panel = GetDlgItem(d, IDC_PREVIEW_PRINTER);
        ASSERT_NE(panel, nullptr);
        DRAWITEMSTRUCT dis{ODT_BUTTON, IDC_PREVIEW_PRINTER, 0, ODA_DRAWENTIRE, 0, panel, dc, RECT{0, 0, 100, 100}, 0};
        SendMessageW(d, WM_DRAWITEM, IDC_PREVIEW_PRINTER, reinterpret_cast<LPARAM>(&dis));
        EXPECT_EQ(g_PreviewCallLog.nPanelDraws, 1);
        EXPECT_EQ(g_PreviewCallLog.nPageId, SETTINGS_PAGE_ID);
        DeleteDC(dc);
    });
    PlatScriptClose(IDCANCEL);
    open_page();
}

TEST_F(SettingsPage, SharedFormStaysOffWhenTheFolderDialogIsCancelled)
{
    pUiDeviceModel->bOverlay_Shared = 1;
    dev().nOverlayShared = 0;
    // A full copy is compared byte by byte at the end, so a change to any option is caught and not
    // just one to the shared-form field.
    const auto before = std::make_unique<DevOption>(dev());
    PlatScriptOnDialog(0, u"Settings");
    send(PSN_SETACTIVE);
    look([](HWND d) { EXPECT_FALSE(enabled(d, 3288)); });
    // This click opens the folder dialog inside the page. The next look runs only after that
    // dialog is gone, so it sees the tick already taken back.
    PlatScriptClick(3287);
    look([](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, 3287), UINT(BST_UNCHECKED));
        EXPECT_FALSE(enabled(d, 3288));
    });
    PlatScriptClose(IDCANCEL);
    // The folder dialog's steps are queued after the page's closing step but run earlier: steps
    // belong to the dialog named before them, not to one common sequence.
    PlatScriptOnDialog(0, u"Overlay Shared Folder");
    PlatScriptClose(IDCANCEL);
    open_page();
    EXPECT_EQ(std::memcmp(before.get(), &dev(), sizeof(DevOption)), 0);
}

TEST_F(SettingsPage, RefusedSwitchPutsBackTheBlockOrTheField)
{
    struct Case {
        LONG result;
        SHORT emf, other;   // after the undo; the check had set EMF 1 and changed FirstSheetAll to 1
    } kCases[] = {{100, 0, 0}, {101, 0, 1}, {0, 1, 1}, {199, 1, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.result);
        DevOption before = BuiltInDefaultDevOption;
        before.nEMFSpool = 0;
        before.nFirstSheetAll = 0;
        DevOption now = before;
        now.nEMFSpool = 1;
        now.nFirstSheetAll = 1;   // what the engine changed meanwhile
        // Result 100 restores the whole block, so both fields return to 0. Result 101 restores
        // only the field at the given offset and keeps the other change, giving 0 and 1. Any other
        // result tried here leaves both at 1.
        UndoRefusedSwitch(&now, before, offsetof(DevOption, nEMFSpool), c.result);
        EXPECT_EQ(+now.nEMFSpool, c.emf);
        EXPECT_EQ(+now.nFirstSheetAll, c.other);
    }
}

TEST_F(SettingsPage, MyTabButtonFollowsTheRightOfTheKindOfAccess)
{
    UiDeviceModel& m = *pUiDeviceModel;
    m.bMyTab_Management = 1;
    set_mng(0, 0, 1, 1);   // My Tab not shown: the rights stay as set here
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_PRINT_SERVER, u"PRINTSRV"));
    HANDLE remote = nullptr;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW((std::u16string(u"\\\\PRINTSRV\\") + kQueue).c_str(), &remote, &use)) << GetLastError();
    // The general and client rights are opposite in each row, so a button that followed the wrong
    // one would fail in all four.
    struct Case {
        bool remote;
        BYTE open, openClient;
        bool shown;
    } kCases[] = {{true, 1, 0, false}, {true, 0, 1, true}, {false, 1, 0, true}, {false, 0, 1, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.remote ? "remote" : "local") << " " << int(c.open) << int(c.openClient));
        sheet->hPrinter = c.remote ? remote : h;
        // The user right is given the same value as the general one, so the local rows do not
        // depend on which of these two applies. The page is checked without a notification being
        // sent, so the button's state must be settled while the dialog is set up.
        m.byMyTab_Open = c.open, m.byMyTab_Open_User = c.open, m.byMyTab_Open_Client = c.openClient;
        PlatResetScript();
        PlatScriptOnDialog(0, u"Settings");
        look([&](HWND d) { EXPECT_EQ(IsWindowVisible(GetDlgItem(d, 860)) != FALSE, c.shown); });
        PlatScriptClose(IDCANCEL);
        open_page();
    }
    sheet->hPrinter = h;
    ClosePrinter(remote);
}

TEST_F(SettingsPage, EmfSpoolingNeedsAdministratorAccess)
{
    pUiDeviceModel->bEMFSpool = 1;
    for (bool admin : {true, false}) {
        SCOPED_TRACE(admin ? "administrator" : "user");
        // A null token means the test keeps its own administrator identity. The printer handle was
        // opened with full access in both rounds, so only the identity of the calling thread
        // differs when the page opens.
        HANDLE token = admin ? nullptr : PlatCreateUserToken(u"settings-user");
        if (token) {
            ASSERT_TRUE(ImpersonatePrinterClient(token));
        }
        PlatResetScript();
        PlatScriptOnDialog(0, u"Settings");
        send(PSN_SETACTIVE);
        look([&](HWND d) {
            // The control remains visible to a plain user and is merely disabled.
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 2266)));
            EXPECT_EQ(enabled(d, 2266), admin);
        });
        PlatScriptClose(IDCANCEL);
        open_page();
        if (token) {
            RevertToPrinterSelf();
            CloseHandle(token);
        }
    }
}

TEST_F(SettingsPage, PreservedOutputMethodIsStoredOrTakenAtApply)
{
    pUiDeviceModel->bOutputMethodPreserve = 1;
    OEMDEV* doc = GetSheetDocDMode(&psp);
    // Switched on: the sheet's output method becomes the user's value.
    dev().nOutputMethodPreserve = 0;
    doc->nOutputMethod = 3;
    PlatScriptOnDialog(0, u"Settings");
    send(PSN_SETACTIVE);
    PlatScriptClick(3465);
    // The page is left before it is applied, the order in which a property sheet sends these two.
    send(PSN_KILLACTIVE);
    send(PSN_APPLY);
    // Closing with Cancel does not take the change back, because the apply notification has
    // already put it into effect.
    PlatScriptClose(IDCANCEL);
    open_page();
    ASSERT_EQ(+dev().nOutputMethodPreserve, 1);
    BYTE stored = 0;
    ASSERT_TRUE(GetUserOutputMethod(h, GetUserKeyVendorWord(), &stored));
    EXPECT_EQ(+stored, 3);
    // Switched off: the user's value comes back into the sheet.
    doc->nOutputMethod = 5;
    PlatResetScript();
    PlatScriptOnDialog(0, u"Settings");
    send(PSN_SETACTIVE);
    PlatScriptClick(3465);
    send(PSN_KILLACTIVE);
    send(PSN_APPLY);
    PlatScriptClose(IDCANCEL);
    open_page();
    EXPECT_EQ(+dev().nOutputMethodPreserve, 0);
    EXPECT_EQ(+doc->nOutputMethod, 3);
    // Unchanged: nothing is read or written.
    ASSERT_TRUE(SetUserOutputMethod(h, GetUserKeyVendorWord(), 7));
    PlatResetScript();
    PlatScriptOnDialog(0, u"Settings");
    send(PSN_SETACTIVE);
    send(PSN_APPLY);
    PlatScriptClose(IDCANCEL);
    open_page();
    EXPECT_EQ(+doc->nOutputMethod, 3);
}

}  // namespace
