// drvhost properties, run as a user runs it: the sheets open with the tab titles of the device description, the
// script's steps run, and bad requests are refused.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "drvhost_run.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostProperties : public testsupport::StateTest {
protected:
    void SetUp() override {
        const Result r = drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
};

TEST_F(DrvhostProperties, SheetsShowTheirTabs) {
    const std::string script = state_.dir() + "/steps.txt";
    std::ofstream(script) << "tab 2\napply\nok\n";
    std::ofstream(state_.dir() + "/bad.txt") << "dance\n";
    const struct {
        std::string args;
        int rc;
        const char* text;
    } cases[] = {
        {"properties P", 0, "tab 2: Basics\n"},
        {"properties P --entry --sheet defaults", 0, "tab 8: Other\n"},
        {"properties P --sheet printer", 0, "tab 1: Configure\ntab 2: Settings\n"},
        {"properties P --sheet advanced --script '" + script + "'", 0, "apply\n"},
        {"properties P --set nScale=50", 0, "result: "},
        {"properties P --set NoSuchField=1", 2, ""},
        {"properties P --sheet other", 2, "usage:"},
        {"properties P --script '" + state_.dir() + "/bad.txt'", 2, ""},
        {"properties Nobody", 1, ""},
    };
    for (const auto& c : cases) {
        const Result r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.out;
    }
}

}  // namespace
