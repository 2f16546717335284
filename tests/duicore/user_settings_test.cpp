// VARNEL_C's per-user settings: the spreadsheet switch under HKEY_CURRENT_USER alone, and the job-security
// record read back from keys rooted at the vendor word of VARNEL_C's own model.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/user_printer_fixture.h"
#include "duicore/core_model.h"
#include "duicore/user_settings.h"

namespace {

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
    static std::u16string sid() {
        std::u16string s;
        EXPECT_EQ(GetCallerSidText(&s), 0u);
        return s;
    }
    static bool exists(HKEY root, const std::u16string& path) {
        HKEY h = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
        RegCloseKey(h);
        return true;
    }
};

TEST_F(CoreUserSettings, ExcelJobCtrlOnlyUnderTheCurrentUser) {
    const std::u16string key = u"Software\\Halvane\\D\\Lists Printer";
    DWORD v = 7;
    EXPECT_FALSE(QueryExcelJobCtrl(h_, &v));
    EXPECT_EQ(v, 0u) << "the model's default";
    EXPECT_FALSE(exists(HKEY_CURRENT_USER, key)) << "reading creates nothing";

    EXPECT_TRUE(SetExcelJobCtrl(h_, 1));
    EXPECT_EQ(GetExcelJobCtrl(h_), 1u);
    EXPECT_TRUE(exists(HKEY_CURRENT_USER, key));

    // A value of another size is not read.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    const unsigned long long wide = 1;
    RegSetValueExW(h, u"ExcelJobCtrl", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide);
    RegCloseKey(h);
    EXPECT_FALSE(QueryExcelJobCtrl(h_, &v));
    EXPECT_EQ(v, 0u);
}

// The record the settings library saves is read back field for field under the vendor word of VARNEL_C's
// model, in the user's own hive.
TEST_F(CoreUserSettings, RecordRootedAtTheModelsVendorWord) {
    wrxtest::TempFile file(wrxtest::compile("format sectioned\nsection RegistryKeySetting pairs width=256\n    VendorName = Orbel\n"));
    wrxtest::WrxPtr f = wrxtest::open(file.path());
    ASSERT_NE(f, nullptr);
    ReadVendorName(f.get());

    auto saved = std::make_unique<OEMDEV>();
    std::memset(saved.get(), 0, sizeof(OEMDEV));
    const std::u16string name = u"alice";
    std::copy(name.begin(), name.end(), saved->szAuthUserName);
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
    box2.nBoxSave = 2;
    ASSERT_TRUE(SaveUserAuthSetting(h_, GetCoreVendorName(), saved.get(), &box2));
    EXPECT_TRUE(exists(HKEY_USERS, sid() + u"\\Software\\Orbel\\D\\Lists Printer\\Authentication"));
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
    LoadUserAuthSetting(h_, GetCoreVendorName(), read.get(), &forced);
    EXPECT_EQ(read->nOutputMethod, 3);
}

}  // namespace
