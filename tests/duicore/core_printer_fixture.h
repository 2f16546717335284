// One installed queue of the built driver, with VARNEL_C's code in this program bound to the real VARNEL_U
// beside the built VARNEL_C and to the sample model, as at the library's attach.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "common/user_printer_key.h"
#include "duicore/core_model.h"
#include "duicore/ui_library.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/varnel_queue.h"

// SetUp loads the built library and hands its handle to SetCoreModule before BindUiExports, then
// loads the model and installs and opens the queue. Tests share the opened admin_ handle and the
// kPrinter name. TearDown releases in roughly the reverse order, freeing the library after the
// module reference is cleared.
class CorePrinterTest : public testsupport::StateTest {
protected:
    static constexpr const WCHAR* kPrinter = u"Core";
    // Each byte becomes one UTF-16 unit, so the text must be ASCII.
    static std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
    void SetUp() override {
        SetUserKeyVendorWord(nullptr);
        const std::u16string dir = Wide(VARNEL_DRIVER_DIR);
        core_ = LoadLibraryW((dir + u"/VARNEL_C.DLL").c_str());
        ASSERT_TRUE(core_) << GetLastError();
        SetCoreModule(core_);
        BindUiExports();
        ASSERT_EQ(LoadCoreDeviceModelFromPath((dir + u"/VARNEL_D.WRX").c_str()), 1);
        Install(kPrinter, u"file:/dev/null");
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &admin_, &all));
    }
    void TearDown() override {
        // A failed assertion ends SetUp early but TearDown still runs, so the handles are tested
        // before release.
        if (admin_) ClosePrinter(admin_);
        FreeCoreDeviceModel();
        FreeUiProcLibrary();
        SetCoreModule(nullptr);
        if (core_) FreeLibrary(core_);
        SetUserKeyVendorWord(nullptr);
    }
    // ASSERT_TRUE returns from this helper alone; the caller continues.
    void Install(const WCHAR* name, const std::u16string& port) {
        const std::u16string dir = Wide(VARNEL_DRIVER_DIR);
        ASSERT_TRUE(testsupport::InstallVarnelQueue(name, u"Varnel PCL XL", dir.c_str(), port.c_str(), u"VARNEL__.CHM"))
            << GetLastError();
    }
    HMODULE core_ = nullptr;
    HANDLE admin_ = nullptr;
};
