// drvhost presets, tried as a new user would: an administrator's default-setting file makes the built-in
// Default, which the stored preferences name and which is in force; a user who never printed sees the same.
#include <fstream>
#include <gtest/gtest.h>

#include "drvhost_run.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;
using DrvhostPresets = testsupport::StateTest;

}  // namespace

TEST_F(DrvhostPresets, TheDefaultComesFromTheAdministratorsFile)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const std::string file = state_.dir() + "/default.ini";
    ASSERT_EQ(drvhost("settings export 'Varnel Sample' '" + file + "'").rc, 0);
    std::string text = testsupport::read_whole_file(file);
    const size_t at = text.find("\r\nnCopies=1\r\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "\r\nnCopies=12\r\n");
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_EQ(drvhost("settings default 'Varnel Sample' '" + file + "'").rc, 0);

    for (const std::string user : {"", "PLAT_USER=presets-newcomer "}) {
        const Result r = drvhosttest::drvhost_as(user, "presets 'Varnel Sample'");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("shared store: 0\nuser store: 0\norder: 0\nsheet: 1\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"Factory Defaults\" kind shared fixed 1 icon 0/0 restore 00000000 bytes "),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("named: \"Factory Defaults\" kind shared\nin force: yes\n"), std::string::npos) << r.out;
    }
    Result r = drvhost("presets 'Varnel Sample' --text 'Factory Defaults'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\r\nnCopies=12\r\n"), std::string::npos);
    EXPECT_NE(r.out.find("name=\"Factory Defaults\""), std::string::npos);

    struct Case { const char* args; int rc; const char* shows; };
    const Case cases[] = {
        {"presets Nowhere", 1, "drvhost presets: no printer 'Nowhere'"},
        {"presets 'Varnel Sample' --text Nope", 1, "drvhost presets: no preset 'Nope'"},
        {"presets", 2, "usage: drvhost presets"},
        {"presets 'Varnel Sample' --text", 2, "usage: drvhost presets"},
    };
    for (const Case& c : cases) {
        r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.args << "\n" << r.out;
    }
}
