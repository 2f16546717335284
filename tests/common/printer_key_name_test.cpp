// The printer component of print-time per-user keys for a job of this computer and of another one.
#include <string>

#include <gtest/gtest.h>

#include "common/printer_key_name.h"

namespace {

// Pins the computer name to PRINTSRV01 and checks the key name made for each job machine. A null
// machine or an exact match gives the bare printer name, leading backslashes dropped; a different
// machine gives PRINTSRV01\Office, with no second prefix on a name that has one. The final reset
// keeps the pinned name from later tests.
TEST(JobPrinterKeyName, AnotherComputersJobIsPrefixedOnce) {
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COMPUTER_NAME, u"PRINTSRV01"));
    struct Case {
        const char* what;
        const WCHAR* name;
        const WCHAR* machine;
        const WCHAR* out;
    } cases[] = {
        {"no machine", u"\\\\Office", nullptr, u"Office"},
        {"this computer's job", u"Office", u"PRINTSRV01", u"Office"},
        {"machine names compare with case", u"Office", u"printsrv01", u"PRINTSRV01\\Office"},
        {"another computer's job", u"Office", u"CLIENT7", u"PRINTSRV01\\Office"},
        {"already under this computer's name", u"PRINTSRV01\\Office", u"CLIENT7", u"PRINTSRV01\\Office"},
    };
    for (const Case& c : cases) {
        WCHAR out[kUserKeyNameCch] = {};
        EXPECT_EQ(GetJobPrinterKeyName(c.name, c.machine, out), DWORD(ERROR_SUCCESS)) << c.what;
        EXPECT_EQ(std::u16string(out), c.out) << c.what;
    }
    PlatResetSystemFacts();
}

}  // namespace
