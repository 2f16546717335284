// SetUIAesKeyInfo: key material for printers keyed per printer, nothing otherwise.
#include <string>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "plat/error.h"
#include "plat/modules.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "support/fresh_state.h"

// Installs a printer on a file port in the test's own directory, opens it with full access, and
// reads back the printer data that SetUIAesKeyInfo leaves there. The stored size is the evidence:
// nothing while EncKeyID has its reset value, 64 bytes once it is 0. A separate test loads the UI
// library and looks the function up by its exact name.
PLAT_EXPORT void SetUIAesKeyInfo(HANDLE hPrinter);

namespace {

class SetKeyInfo : public testsupport::StateTest {
protected:
    void SetUp() override {
        ResetUIEncryptionSetting();
        std::u16string dir(state_.dir().begin(), state_.dir().end());
        std::u16string port = u"file:" + dir + u"/out.prn";
        PLAT_PRINTER_SETUP setup = {};
        setup.cbSize = sizeof setup;
        setup.pPrinterName = u"Key Info";
        setup.pDriverName = u"Varnel Test Driver";
        setup.pDriverDir = u"/nonexistent";
        setup.pDriverFile = u"VARNEL_G.DLL";
        setup.pConfigFile = u"VARNEL_C.DLL";
        setup.pDataFile = u"VARNEL_D.WRX";
        setup.pPortName = port.c_str();
        ASSERT_TRUE(PlatInstallPrinter(&setup)) << GetLastError();
        std::u16string name = u"Key Info";
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(name.data(), &h_, &defaults)) << GetLastError();
    }
    void TearDown() override {
        ClosePrinter(h_);
        ResetUIEncryptionSetting();
    }
    // A missing value and a failed read both count as 0, so the expectation of 64 also proves that
    // the read succeeded.
    DWORD stored() {
        BYTE b[128];
        DWORD type = 0, cb = 0;
        return GetPrinterDataW(h_, UI_KEY_MATERIAL_VALUE, &type, b, sizeof b, &cb) == ERROR_SUCCESS ? cb : 0;
    }
    HANDLE h_ = nullptr;
};

}  // namespace

TEST_F(SetKeyInfo, WritesKeyMaterialOnlyWhenPrintersAreKeyedOnTheirOwn) {
    SetUIAesKeyInfo(h_);   // EncKeyID 1: the key setting's table keys every printer
    EXPECT_EQ(stored(), 0u);
    // The handle stays the same between the two calls, so the new data can come only from the
    // changed setting.
    UI_Encryption.EncKeyID = 0;
    SetUIAesKeyInfo(h_);
    EXPECT_EQ(stored(), 64u);
}

TEST(SetKeyInfoExport, IsAnExportOfTheUiLibrary) {
    std::string path = VARNEL_DRIVER_DIR "/VARNEL_U.DLL";
    std::u16string wpath(path.begin(), path.end());
    HMODULE h = LoadLibraryW(wpath.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_NE(GetProcAddress(h, "SetUIAesKeyInfo"), nullptr);
    FreeLibrary(h);
}
