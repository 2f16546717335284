// The middle server's login form tried as a user tries it: a queue installed from build/driver-standins
// whose stand-in device sits behind a middle server; the form is cached by the device query, then
// answered in the dialog the properties form opens as the Basics page's button does.
#include "drvhost_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace {

class DrvhostMiddleServer : public testsupport::StateTest {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(DrvhostMiddleServer, FormCachedThenAnsweredInItsDialog)
{
    setenv("VARNEL_O_SCRIPT", VARNEL_SOURCE_DIR "/samples/devices/middle_server.web", 1);
    ASSERT_EQ(drvhosttest::drvhost("install --name Mid --driver-dir " BIDI_STANDINS_DIR).rc, 0);
    // Before the device was asked there is no form: a warning, then public use only.
    const std::string cancel = Write("cancel.txt", "cancel\n");
    auto r = drvhosttest::drvhost("properties Mid --dialog MiddleServerAuthDlgProc --script " + cancel);
    EXPECT_NE(r.out.find("could not be read"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: Cancel"), std::string::npos) << r.out;

    r = drvhosttest::drvhost("device web Mid 192.0.2.7 --driver-dir " BIDI_STANDINS_DIR);
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("authentication: middle server"), std::string::npos) << r.out;

    // A new user starts as the public user; unchecked, the answers typed are stored as the working copy.
    const std::string picture = state_.dir() + "/ms.png";
    const std::string steps = Write(
        "steps.txt", "click 999\ntype 1500 alice\ntype 3000 2026\nselect 3005 24\nselect 3500 2\nok\n");
    r = drvhosttest::drvhost("properties Mid --dialog MiddleServerAuthDlgProc --script " + steps + " --picture " +
                             picture);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("InterimUITmp"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("control not available"), std::string::npos) << r.out;
    std::FILE* f = std::fopen(picture.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f)
        std::fclose(f);
    unsetenv("VARNEL_O_SCRIPT");
}

}  // namespace
