// VARNEL_C's per-user settings: the spreadsheet switch under HKEY_CURRENT_USER alone, and the job-security
// record read back from keys rooted at the vendor word of VARNEL_C's own model.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/auth_messages.h"
#include "common/wrx_files.h"
#include "dproc/user_printer_fixture.h"
#include "duicore/core_model.h"
#include "duicore/user_settings.h"

namespace {

// The vendor word that GetCoreVendorName returns is shared by the whole process, and one test
// replaces it, so this fixture resets it on both sides of each test. Without that, a later test
// would look for its keys under the replaced word instead of Halvane.
class CoreUserSettings : public UserPrinterTest {
protected:
    void SetUp() override {
        UserPrinterTest::SetUp();
        ResetCoreVendorName();
    }
    void TearDown() override {
        ResetCoreVendorName();
        UserPrinterTest::TearDown();
    }
    // The SID comes from the calling thread's user, so the same call gives another text while the
    // thread impersonates a client.
    static std::u16string sid() {
        std::u16string s;
        EXPECT_EQ(GetCallerSidText(&s), 0u);
        return s;
    }
    // Opens for reading and never creates, so the check can't bring about the key it looks for. An
    // open that fails for whatever reason counts as absent.
    static bool exists(HKEY root, const std::u16string& path) {
        HKEY h = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        RegCloseKey(h);
        return true;
    }
};

TEST_F(CoreUserSettings, ExcelJobCtrlOnlyUnderTheCurrentUser) {
    const std::u16string key = u"Software\\Halvane\\D\\Lists Printer";
    // Starts at 7 so that the 0 checked below proves the query wrote the default even though it
    // returned FALSE.
    DWORD v = 7;
    EXPECT_FALSE(QueryExcelJobCtrl(h_, &v));
    EXPECT_EQ(v, 0u) << "the model's default";
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, key)) << "reading creates nothing";

    EXPECT_TRUE(SetExcelJobCtrl(h_, 1));
    EXPECT_EQ(GetExcelJobCtrl(h_), 1u);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, key));

    // A value of another size is not read.
    HKEY h = nullptr;
    // The key must already be there, left by SetExcelJobCtrl above, because RegOpenKeyExW doesn't
    // create it.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    const unsigned long long wide = 1;
    // This replaces the 4-byte value of the same name. A reader that took just the low four bytes
    // would get 1, so the 0 expected below shows that the value was refused and the default used.
    RegSetValueExW(h, u"ExcelJobCtrl", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide);
    RegCloseKey(h);
    EXPECT_FALSE(QueryExcelJobCtrl(h_, &v));
    EXPECT_EQ(v, 0u);
}

// The record the settings library saves is read back field for field under the vendor word of VARNEL_C's
// model, in the user's own hive.
TEST_F(CoreUserSettings, RecordRootedAtTheModelsVendorWord) {
    // A one-entry model file is enough here: ReadVendorName takes Orbel from it, and each later
    // GetCoreVendorName call roots the keys there until the reset in TearDown.
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection RegistryKeySetting pairs width=256\n    VendorName = Orbel\n"));
    wrxtest::WrxPtr f = wrxtest::open(file.path());
    ASSERT_NE(f, nullptr);
    ReadVendorName(f.get());

    auto saved = std::make_unique<OEMDEV>();
    std::memset(saved.get(), 0, sizeof(OEMDEV));
    const std::u16string name = u"alice";
    std::copy(name.begin(), name.end(), saved->szAuthUserName);
    // The password is counted bytes, not terminated text. The check after loading compares the
    // whole array, so the bytes past the third must come back as zero too.
    saved->nAuthUserPassLen = 3;
    std::memcpy(saved->szAuthUserPass, "\x01\x02\x03", 3);
    saved->nUserAuthKind = 2;
    saved->nServerSetting = 4;
    saved->szSecurePrintID[0] = u'9';
    saved->szBoxName[0] = u'B';
    saved->nOutputMethod = 5;
    saved->bHDDSave = 1;
    const UserAuthModel model = CoreUserAuthModel(FALSE, TRUE, 0);
    UserAuthModel box2 = model;
    // No device model is loaded in this fixture, so the box mode is set by hand. Mode 2 is the one
    // in which the stored output method is used.
    box2.nBoxSave = 2;
    ASSERT_TRUE(SaveUserAuthSetting(h_, GetCoreVendorName(), saved.get(), &box2));
    EXPECT_TRUE(exists(HKEY_USERS, sid() + u"\\Software\\Orbel\\D\\Lists Printer\\Authentication"));
    // Saving under the new word must not also leave a copy under the default one.
    EXPECT_FALSE(exists(HKEY_USERS, sid() + u"\\Software\\Halvane\\D\\Lists Printer\\Authentication"));

    auto read = std::make_unique<OEMDEV>();
    std::memset(read.get(), 0, sizeof(OEMDEV));
    EXPECT_TRUE(LoadUserAuthSetting(h_, GetCoreVendorName(), read.get(), &box2));
    EXPECT_EQ(std::u16string(read->szAuthUserName), u"alice");
    EXPECT_EQ(read->nAuthUserPassLen, 3);
    EXPECT_EQ(std::memcmp(read->szAuthUserPass, saved->szAuthUserPass, sizeof saved->szAuthUserPass), 0);
    EXPECT_EQ(read->nUserAuthKind, 2);
    EXPECT_EQ(read->nServerSetting, 4);
    EXPECT_EQ(read->szSecurePrintID[0], u'9');
    EXPECT_EQ(read->szBoxName[0], u'B');
    EXPECT_EQ(read->nOutputMethod, 5);
    EXPECT_EQ(read->bHDDSave, 1);

    // Forced secure print makes the output method 3 whatever was stored.
    UserAuthModel forced = CoreUserAuthModel(TRUE, TRUE, 0);
    forced.nBoxSave = 2;
    // The block still holds 5 from the load above, so a 3 can only come from this call.
    LoadUserAuthSetting(h_, GetCoreVendorName(), read.get(), &forced);
    EXPECT_EQ(read->nOutputMethod, 3);
}

// VARNEL_C's own reading of the store: its model's box mode and forced secure print, the printer's fixed
// settings, and the device settings' switch that keeps the stored output method.
class CoreUserAuth : public CoreUserSettings {
protected:
    void SetUp() override {
        CoreUserSettings::SetUp();
        // The tests write straight into g_pCoreDeviceModel, so set-up stops here unless the model
        // has loaded.
        ASSERT_EQ(LoadCoreDeviceModelFromPath(wrxtest::widen(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX").c_str()),
                  1);
        option_ = std::make_unique<DevOption>();
        std::memset(option_.get(), 0, sizeof(DevOption));
        blk_ = std::make_unique<OEMDEV>();
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
    }
    void TearDown() override {
        // One test frees the model itself, so this call also runs when none is loaded.
        FreeCoreDeviceModel();
        FreeAuthMessageStr();
        CoreUserSettings::TearDown();
    }
    // Builds the printer's fixed-settings block: a DWORD count, then one 64-byte slot for each
    // name. For Copies and OutputMethod the count is 2, with the names at offsets 4 and 68. A name
    // must fit its slot with its terminator, and all the slots must fit in kFixSettingSize. The
    // block is stored at full size whatever the count.
    void set_fix_settings(std::initializer_list<const char*> names) {
        std::vector<BYTE> list(devmodel::kFixSettingSize, 0);
        const DWORD n = DWORD(names.size());
        std::memcpy(list.data(), &n, 4);
        DWORD i = 0;
        for (const char* name : names) std::strcpy(reinterpret_cast<char*>(list.data() + 4 + 64 * i++), name);
        ASSERT_EQ(SetPrinterDataW(h_, u"DD-FixSetting", REG_BINARY, list.data(), DWORD(list.size())), ERROR_SUCCESS);
    }
    // Fills the value with 0x11 bytes, so a DWORD read from it is 0x11111111 in either byte order.
    // Writing the same name again replaces both the type and the size.
    void set_middle_value(LPCWSTR name, DWORD type, size_t cb) {
        HKEY k = nullptr;
        ASSERT_TRUE(OpenMiddleServerKey(h_, &k));
        const std::vector<BYTE> bytes(cb, 0x11);
        RegSetValueExW(k, name, 0, type, bytes.data(), DWORD(cb));
        RegCloseKey(k);
    }
    std::unique_ptr<DevOption> option_;
    // Both input and output of a load: fields the load doesn't replace keep what the test put
    // there.
    std::unique_ptr<OEMDEV> blk_;
};

TEST_F(CoreUserAuth, OutputMethodByBoxModeForcedSecurePrintAndPreserveSwitch) {
    auto stored = std::make_unique<OEMDEV>();
    std::memset(stored.get(), 0, sizeof(OEMDEV));
    // The store holds 5 and each case starts the block at 6, so the result names its source: 5 is
    // the store, 6 the block's own value and 3 forced secure print.
    stored->nOutputMethod = 5;
    UserAuthModel box2 = CoreUserAuthModel(FALSE, FALSE, 0);
    box2.nBoxSave = 2;
    ASSERT_TRUE(SaveUserAuthSetting(h_, GetCoreVendorName(), stored.get(), &box2));

    // Forcing needs both the option's flag and a model kind of 1 or 2, and a fixed-settings list
    // that names OutputMethod overrides it. Box mode 0 makes the load return FALSE, yet the output
    // method is still set, to 3 when forced and to the default otherwise.
    struct Case {
        const char* what;
        LONG boxSave, fixSecurePrint;
        SHORT flag, preserve;
        bool outputFixed;   // the printer's fixed settings name the output method
        BYTE expect;
        BOOL result;
    } cases[] = {
        {"stored method kept", 2, 0, 0, 1, false, 5, TRUE},
        {"switch off: the block's own", 2, 0, 0, 0, false, 6, TRUE},
        {"forced secure print", 2, 1, 1, 1, false, 3, TRUE},
        {"TYPE2 forces as well", 2, 2, 1, 1, false, 3, TRUE},
        {"fixed settings name the output method", 2, 1, 1, 1, true, 5, TRUE},
        {"TYPE3 never forces", 2, 3, 1, 1, false, 5, TRUE},
        {"no box mode, forced", 0, 1, 1, 1, false, 3, FALSE},
        {"no box mode: the built-in default", 0, 0, 0, 1, false, kCoreDefaultOutputMethod, FALSE},
    };
    for (const Case& c : cases) {
        g_pCoreDeviceModel->BoxSave = c.boxSave;
        g_pCoreDeviceModel->FixSecurePrint = c.fixSecurePrint;
        option_->nFixSecurePrint = c.flag;
        option_->nOutputMethodPreserve = c.preserve;
        // Printer data outlasts a round, so the list is written anew each time. Otherwise the
        // OutputMethod entry of one case would also stop the forcing in the cases after it.
        if (c.outputFixed) set_fix_settings({"Copies", "OutputMethod"});
        else set_fix_settings({"Copies"});
        // The previous round's load overwrote this field.
        blk_->nOutputMethod = 6;
        EXPECT_EQ(LoadCoreUserAuthSetting(h_, blk_.get(), option_.get()), c.result) << c.what;
        EXPECT_EQ(blk_->nOutputMethod, c.expect) << c.what;
    }

    // Without a model (VARNEL_D.WRX missing or damaged) there is no box mode and nothing forces secure print.
    FreeCoreDeviceModel();
    // The flag is on as in the forced cases, but with no model to give a kind it has no effect.
    option_->nFixSecurePrint = 1;
    option_->nOutputMethodPreserve = 1;
    blk_->nOutputMethod = 6;
    EXPECT_FALSE(LoadCoreUserAuthSetting(h_, blk_.get(), option_.get()));
    EXPECT_EQ(blk_->nOutputMethod, kCoreDefaultOutputMethod);
}

// A user who never opened the settings pages: the defaults, the empty sub-keys left behind, and the block's own
// HDD-save and pop-up switches.
TEST_F(CoreUserAuth, NewUserGetsTheDefaults) {
    g_pCoreDeviceModel->BoxSave = 2;
    // Values that differ from the defaults show which fields the load replaces: 9 becomes 1, 4
    // becomes 0 and the name is emptied, while the two switches stay at 1.
    blk_->nServerSetting = 9;
    blk_->nUserAuthKind = 4;
    blk_->bHDDSave = 1;
    blk_->bPopupDocNameDlg = 1;
    blk_->szAuthUserName[0] = u'x';
    // FALSE means the settings were not read whole, not that the block was left alone.
    EXPECT_FALSE(LoadCoreUserAuthSetting(h_, blk_.get(), option_.get()));
    EXPECT_EQ(blk_->nUserAuthKind, 0);
    EXPECT_EQ(blk_->nServerSetting, 1);
    EXPECT_EQ(blk_->szAuthUserName[0], 0) << "the stored state wins, also when empty";
    EXPECT_EQ(blk_->bHDDSave, 1) << "HDDSave missing: the block keeps its own";
    EXPECT_EQ(blk_->bPopupDocNameDlg, 1);
    // Unlike the spreadsheet switch, loading these settings creates the key.
    EXPECT_TRUE(exists(HKEY_USERS, sid() + u"\\Software\\Halvane\\D\\Lists Printer\\Authentication"));

    // Everything stored but HDDSave: still not read whole, and the block keeps its switch.
    blk_->bHDDSave = 0;
    UserAuthModel box2 = CoreUserAuthModel(FALSE, FALSE, 0);
    box2.nBoxSave = 2;
    ASSERT_TRUE(SaveUserAuthSetting(h_, GetCoreVendorName(), blk_.get(), &box2));
    EXPECT_TRUE(LoadCoreUserAuthSetting(h_, blk_.get(), option_.get()));
    HKEY k = nullptr;
    ASSERT_TRUE(OpenUserHDDSaveKey(h_, &k));
    // The save stored this switch as 0 and the block is set to 1 next, so a 1 after the load can
    // only be the block's own.
    RegDeleteValueW(k, u"HDDSave");
    RegCloseKey(k);
    blk_->bHDDSave = 1;
    EXPECT_FALSE(LoadCoreUserAuthSetting(h_, blk_.get(), option_.get()));
    EXPECT_EQ(blk_->bHDDSave, 1);
}

// The wrong-sized write replaces the good value of the same name, so a refused read has no earlier
// value to fall back on. The output must then keep what it held: 7 for the count, zero for the
// block.
TEST_F(CoreUserAuth, MiddleServerValuesOfAnotherSizeAreNotRead) {
    struct Case {
        LPCWSTR name;
        DWORD type;
        size_t cb;
        bool read;
    } cases[] = {
        {u"UpdateCount", REG_DWORD, 4, true},
        {u"UpdateCount", REG_QWORD, 8, false},
        {u"InterimUITmp", REG_BINARY, USER_MIDDLE_SERVER_BYTES, true},
        {u"InterimUITmp", REG_BINARY, USER_MIDDLE_SERVER_BYTES - 1, false},
    };
    for (const Case& c : cases) {
        set_middle_value(c.name, c.type, c.cb);
        if (std::u16string(c.name) == u"UpdateCount") {
            DWORD v = 7;
            EXPECT_EQ(GetMiddleServerUpdateCount(h_, GetCoreVendorName(), &v) != FALSE, c.read) << c.cb;
            EXPECT_EQ(v, c.read ? 0x11111111u : 7u);
        } else {
            std::vector<BYTE> block(USER_MIDDLE_SERVER_BYTES, 0);
            EXPECT_EQ(GetInterimUITmp(h_, GetCoreVendorName(), block.data()) != FALSE, c.read) << c.cb;
            EXPECT_EQ(block[0], c.read ? 0x11 : 0);
        }
    }
}

// Which hive the store reaches: the process user's without a thread token, the client's while the spooler's
// thread impersonates it.
TEST_F(CoreUserAuth, StoreFollowsTheCallingThreadsUser) {
    const std::u16string self = sid();
    const std::u16string key = u"\\Software\\Halvane\\D\\Lists Printer\\Authentication";
    ASSERT_TRUE(SetUserType(h_, GetCoreVendorName(), 2));
    EXPECT_TRUE(exists(HKEY_USERS, self + key));

    HANDLE token = PlatCreateUserToken(u"visitor");
    ASSERT_NE(token, nullptr);
    // From here until the revert, sid() and the store calls act for the visitor.
    ASSERT_TRUE(ImpersonatePrinterClient(token));
    const std::u16string client = sid();
    // The results are only kept here and checked after the revert, because a failing ASSERT
    // returns at once and would leave the thread impersonating.
    const BOOL wrote = SetUserType(h_, GetCoreVendorName(), 5);
    // Only the user type has been written for this client, so the load may return FALSE as it does
    // for a new user. The test relies on the block's contents instead.
    const BOOL loaded = LoadCoreUserAuthSetting(h_, blk_.get(), option_.get());
    // Hands back the token that was in use, which the caller must close.
    HANDLE back = RevertToPrinterSelf();
    if (back) CloseHandle(back);
    ASSERT_TRUE(wrote);
    (void)loaded;
    EXPECT_NE(client, self);
    EXPECT_EQ(blk_->nUserAuthKind, 5) << "the client's own value";
    EXPECT_TRUE(exists(HKEY_USERS, client + key));
    // The block holds the client's 5 at this point, so the 2 must be read afresh from the first
    // user's key.
    LoadCoreUserAuthSetting(h_, blk_.get(), option_.get());
    EXPECT_EQ(blk_->nUserAuthKind, 2) << "back in the process user's hive";
}

// VARNEL_C's writers land where the settings library reads.
TEST_F(CoreUserAuth, ValuesVarnelCWritesAreReadByTheSettingsLibrary) {
    ASSERT_TRUE(SetUserType(h_, GetCoreVendorName(), 3));
    ASSERT_TRUE(SetUserBoxNameValue(h_, GetCoreVendorName(), u"Scans"));
    ASSERT_TRUE(SetUserBoxFolderNameValue(h_, GetCoreVendorName(), u"Weekly"));
    // The length is passed separately because the password is raw bytes, and it comes back as
    // nFolderPassLen.
    ASSERT_TRUE(SetUserBoxFolderPassValue(h_, GetCoreVendorName(), reinterpret_cast<const BYTE*>("\x05\x06"), 2));
    ASSERT_TRUE(SetMiddleServerLastUpdateCount(h_, GetCoreVendorName(), 12));

    UserAuthModel box2 = CoreUserAuthModel(FALSE, FALSE, 0);
    box2.nBoxSave = 2;
    // The values were written under GetCoreVendorName() and are read with a null vendor word, so
    // both must lead to the same key while the default word is in force.
    LoadUserAuthSetting(h_, nullptr, blk_.get(), &box2);
    EXPECT_EQ(blk_->nUserAuthKind, 3);
    EXPECT_EQ(std::u16string(blk_->szBoxName), u"Scans");
    EXPECT_EQ(std::u16string(blk_->szBoxFolderName), u"Weekly");
    EXPECT_EQ(blk_->nFolderPassLen, 2);
    EXPECT_EQ(std::memcmp(blk_->szFolderPass, "\x05\x06", 2), 0);
    DWORD last = 0;
    EXPECT_TRUE(GetMiddleServerLastUpdateCount(h_, nullptr, &last));
    EXPECT_EQ(last, 12u);
}

}  // namespace
