// VARNEL_C's reading of the device description: the sample model, a missing or damaged file, the
// vendor word and the spreadsheet job-control default.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/auth_messages.h"
#include "common/cipher_setting.h"
#include "common/wrx_files.h"
#include "duicore/core_model.h"
#include "plat/codepage.h"

namespace {

const std::string kDriverDir = VARNEL_DRIVER_DIR;

class CoreModel : public ::testing::Test {
protected:
    void SetUp() override {
        FreeCoreDeviceModel();
        ResetCoreVendorName();
        ResetUIEncryptionSetting();
    }
    void TearDown() override {
        FreeCoreDeviceModel();
        FreeAuthMessageStr();
        ResetCoreVendorName();
        ResetUIEncryptionSetting();
    }
};

TEST_F(CoreModel, SampleModelWithItsSettings) {
    ASSERT_EQ(LoadCoreDeviceModelFromPath(wrxtest::widen(kDriverDir + "/VARNEL_D.WRX").c_str()), 1);
    ASSERT_NE(g_pCoreDeviceModel, nullptr);
    // The sample enables the switch; the default still stays off.
    EXPECT_EQ(g_pCoreDeviceModel->ExcelJobCtrl, 0);
    EXPECT_EQ(UI_Encryption.EncKeyID, 0) << "cipher setting read in the same pass";
    EXPECT_EQ(std::u16string(GetCoreVendorName()), u"Halvane");
    ASSERT_NE(g_pCoreDeviceOptions, nullptr) << "the sample lists its installed options";
    EXPECT_GT(g_pCoreDeviceOptions->cOptions, 0u);
    ASSERT_NE(GetAuthMsgById(424), nullptr) << "authentication texts read in the same pass";
    EXPECT_EQ(std::u16string(GetAuthMsgById(424)), u"The printer could not check the user. \nTry again later.");
    // A second load replaces the first without leaking it.
    ASSERT_EQ(LoadCoreDeviceModelFromPath(wrxtest::widen(kDriverDir + "/VARNEL_D.WRX").c_str()), 1);
    FreeCoreDeviceModel();
    EXPECT_EQ(g_pCoreDeviceModel, nullptr);
    EXPECT_EQ(g_pCoreDeviceOptions, nullptr);
}

TEST_F(CoreModel, MissingOrDamagedDescriptionLeavesNoModel) {
    EXPECT_EQ(LoadCoreDeviceModelFromPath(u"/nonexistent/VARNEL_D.WRX"), 0);
    EXPECT_EQ(g_pCoreDeviceModel, nullptr);
    EXPECT_EQ(std::u16string(GetCoreVendorName()), u"Halvane");
    // Cuts of the sample at several lengths: a clear answer each time, never a crash.
    const wrxtest::Bytes whole = wrxtest::compile(
        "format sectioned\nsection RegistryKeySetting pairs width=256\n    VendorName = Cutmaker\n"
        "section FeatureSetting pairs\n    Copies = 1\n");
    for (size_t len : {size_t(0), size_t(7), whole.size() / 2, whole.size() - 1}) {
        wrxtest::TempFile file(wrxtest::Bytes(whole.begin(), whole.begin() + len));
        const int got = LoadCoreDeviceModelFromPath(wrxtest::widen(file.path()).c_str());
        EXPECT_EQ(got != 0, g_pCoreDeviceModel != nullptr) << len;
        FreeCoreDeviceModel();
    }
}

TEST_F(CoreModel, VendorWordFromTheDescription) {
    const std::string k128(128, 'v');
    struct Case {
        const char* what;
        std::string pairs;
        std::u16string word;
    } cases[] = {
        {"plain", "    VendorName = Orbel\n", u"Orbel"},
        {"capitals match", "    VENDORNAME = Capmaker\n", u"Capmaker"},
        {"one letter longer", "    VendorNames = Longer\n", u"Halvane"},
        {"one letter shorter", "    VendorNam = Shorter\n", u"Halvane"},
        {"last entry wins", "    VendorName = First\n    Other = x\n    VendorNamQ = Second\n", u"Second"},
        {"128 characters cut to 127", "    VendorName = " + k128 + "\n", std::u16string(127, u'v')},
        {"empty keeps the word", "    VendorName = \"\"\n", u"Halvane"},
    };
    for (const Case& c : cases) {
        ResetCoreVendorName();
        // The compiler refuses a key twice, so "VendorNamQ" becomes a second "VendorName" in the bytes.
        wrxtest::Bytes image = wrxtest::compile("format sectioned\nsection RegistryKeySetting pairs width=256\n" + c.pairs);
        for (size_t i = 0; i + 10 <= image.size(); ++i)
            if (std::memcmp(&image[i], "VendorNamQ", 10) == 0) image[i + 9] = 'e';
        wrxtest::TempFile file(image);
        wrxtest::WrxPtr f = wrxtest::open(file.path());
        ASSERT_NE(f, nullptr) << c.what;
        ReadVendorName(f.get());
        EXPECT_EQ(std::u16string(GetCoreVendorName()), c.word) << c.what;
    }
}

// The vendor word is an 8-bit text in the system's code page. Expected texts as Python's cp1252 and cp932
// codecs decode the same bytes.
TEST_F(CoreModel, VendorWordInTheSystemCodePage) {
    const UINT before = GetACP();
    struct Case {
        UINT acp;
        std::string bytes;
        std::u16string word;
    } cases[] = {
        {1252, "Caf\xe9 Z\xfcrich", u"Caf\u00e9 Z\u00fcrich"},
        {932, "\x83I\x83\x8b\x83x\x83\x8b\x88\xf3\x8d\xfc", u"\u30aa\u30eb\u30d9\u30eb\u5370\u5237"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acp);
        ASSERT_TRUE(PlatSetACP(c.acp));
        ResetCoreVendorName();
        // The compiler takes ASCII only: a placeholder of the same length is overwritten with the bytes.
        const std::string placeholder(c.bytes.size(), 'Q');
        wrxtest::Bytes image = wrxtest::compile("format sectioned\nsection RegistryKeySetting pairs width=256\n"
                                                "    VendorName = \"" + placeholder + "\"\n");
        size_t patched = 0;
        for (size_t i = 0; i + placeholder.size() <= image.size(); ++i)
            if (std::memcmp(&image[i], placeholder.data(), placeholder.size()) == 0) {
                std::memcpy(&image[i], c.bytes.data(), c.bytes.size());
                ++patched;
            }
        ASSERT_EQ(patched, 1u);
        wrxtest::TempFile file(image);
        wrxtest::WrxPtr f = wrxtest::open(file.path());
        ASSERT_NE(f, nullptr);
        ReadVendorName(f.get());
        EXPECT_EQ(std::u16string(GetCoreVendorName()), c.word);
    }
    PlatSetACP(before);
}

}  // namespace
