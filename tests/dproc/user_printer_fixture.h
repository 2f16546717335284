// A fresh state with one installed printer of driver "D", opened with full access, for the tests
// of the per-user stores and printer queries.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "common/registry_lists.h"
#include "support/fresh_state.h"

// SetUp installs the queue with a port that is a file in the base fixture's state folder, then
// leaves an open handle in h_ for the test body. Both SetUp and TearDown pass null to
// SetUserKeyVendorWord, so a word set by one test does not carry into the next.
class UserPrinterTest : public testsupport::StateTest {
protected:
    static constexpr const WCHAR* kPrinter = u"Lists Printer";
    void SetUp() override {
        SetUserKeyVendorWord(nullptr);
        // Widens byte by byte, which gives the right path only while the folder name is ASCII.
        std::u16string dir(state_.dir().begin(), state_.dir().end());
        port_ = u"file:" + dir + u"/out.prn";
        PLAT_PRINTER_SETUP setup = {};
        setup.cbSize = sizeof setup;
        setup.pPrinterName = kPrinter;
        setup.pDriverName = u"D";
        setup.pDriverDir = u"/nonexistent";
        setup.pDriverFile = u"VARNEL_G.DLL";
        setup.pConfigFile = u"VARNEL_C.DLL";
        setup.pDataFile = u"VARNEL_D.WRX";
        setup.pHelpFile = u"VARNEL_H.HLP";
        setup.pPortName = port_.c_str();
        ASSERT_TRUE(PlatInstallPrinter(&setup)) << GetLastError();
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(kPrinter, &h_, &defaults)) << GetLastError();
    }
    void TearDown() override {
        // gtest runs TearDown even after an ASSERT in SetUp has failed, and h_ can then still be
        // null.
        if (h_) ClosePrinter(h_);
        SetUserKeyVendorWord(nullptr);
    }
    HANDLE h_ = nullptr;
    std::u16string port_;
};
