// The middle server's login form tried as a user tries it: a queue installed from build/driver-standins
// whose stand-in device sits behind a middle server; the form is cached by the device query, then
// answered in the dialog the properties form opens as the Basics page's button does, and at print time in
// the pop-up whose answers the job's PJL header carries.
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

// The whole road at print time: the queue's user authentication goes through the middle server, the
// printer sheet's switch asks for the user when printing, and the print script answers the pop-up.
TEST_F(DrvhostMiddleServer, PrintTimePopupAnswersReachTheJobHeader)
{
    setenv("VARNEL_O_SCRIPT", VARNEL_SOURCE_DIR "/samples/devices/middle_server.web", 1);
    ASSERT_EQ(drvhosttest::drvhost("install --name Mid --driver-dir " BIDI_STANDINS_DIR).rc, 0);
    auto r = drvhosttest::drvhost("device web Mid 192.0.2.7 --driver-dir " BIDI_STANDINS_DIR);
    ASSERT_EQ(r.rc, 0) << r.out;

    // DevUserAuthentication (the third device option) set to the intermediate server through a settings file.
    const std::string ini = state_.dir() + "/mid.ini";
    ASSERT_EQ(drvhosttest::drvhost("settings export Mid " + ini).rc, 0);
    std::string text = testsupport::read_whole_file(ini);
    const size_t at = text.find("\nOption3=0");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 10, "\nOption3=1");
    std::ofstream(ini, std::ios::binary) << text;
    r = drvhosttest::drvhost("settings import Mid " + ini);
    ASSERT_EQ(r.rc, 0) << r.out;
    // The login dialog opened by the Basics page's button, as a user opens it, while the page stays behind it.
    r = drvhosttest::drvhost("properties Mid --page basics --script " + Write("button.txt", "click 2170\ncancel\n"));
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("open 'Authentication'"), std::string::npos) << r.out;
    r = drvhosttest::drvhost("properties Mid --sheet printer --dialog UserAuthenticSettingDlgProc --script " +
                             Write("ask.txt", "click 2190\nok\n"));
    ASSERT_NE(r.out.find("device: PopupAuthenticDlg: 0 -> 1"), std::string::npos) << r.out;

    const std::string doc = VARNEL_SOURCE_DIR "/samples/print/minimal.txt";
    const std::string job = state_.dir() + "/output/Mid.prn";
    const std::string picture = state_.dir() + "/login.png";
    // Cancelled, the job is not sent, and the picture taken before it still is saved.
    r = drvhosttest::drvhost("print Mid " + doc + " --script " +
                             Write("cancel.txt", "dialog Authentication\npicture " + picture + "\ncancel\n"));
    EXPECT_NE(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("picture: " + picture), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("printed 1 page"), std::string::npos) << r.out;

    r = drvhosttest::drvhost(
        "print Mid " + doc + " --script " +
        Write("answers.txt", "# the login pop-up at StartDoc\n"
                             "dialog Authentication\nclick 999\ntype 1500 alice\ntype 3000 2026\ntype 3001 7\n"
                             "type 3002 4\ntype 3003 9\ntype 3004 30\nselect 3005 24\nselect 3500 2\n"
                             "picture " + picture + "\nok\n"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("printed 1 page of 'Minimal' on 'Mid'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("picture: " + picture), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("steps not run"), std::string::npos) << r.out;
    std::string header;
    ASSERT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump " + job + " 2>&1", &header), 0)
        << header;
    EXPECT_NE(header.find("PJL @PJL SET USERAUTHENTICATION = ON\n"
                          "PJL @PJL SET AUTHENTICATIONSERVER = INTERIM\n"
                          "PJL @PJL SET INTERIMCONTROLCOUNT = 3\n"
                          "PJL @PJL SET INTERIMCONTROLID = \"user\"\n"
                          "PJL @PJL SET INTERIMCONTROLTYPE = STRING\n"
                          "PJL @PJL SET INTERIMSTRING = \"alice\"\n"
                          "PJL @PJL SET INTERIMCONTROLID = \"when\"\n"
                          "PJL @PJL SET INTERIMCONTROLTYPE = DATEANDTIME4\n"
                          "PJL @PJL SET INTERIMYEAR = 2026\n"
                          "PJL @PJL SET INTERIMMONTH = 07\n"
                          "PJL @PJL SET INTERIMDAY = 04\n"
                          "PJL @PJL SET INTERIMHOUR = 09\n"
                          "PJL @PJL SET INTERIMMINUTE = 30\n"
                          "PJL @PJL SET INTERIMTIMEZONEHOUR = 00\n"
                          "PJL @PJL SET INTERIMTIMEZONEMINUTE = -30\n"
                          "PJL @PJL SET INTERIMCONTROLID = \"dept\"\n"
                          "PJL @PJL SET INTERIMCONTROLTYPE = STATICSELECT\n"
                          "PJL @PJL SET INTERIMSELECT = \"design\"\n"
                          "PJL @PJL SET INTERIMSCREENID = \"v3\"\n"),
              std::string::npos)
        << header;
    std::FILE* f = std::fopen(picture.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (f)
        std::fclose(f);

    // A dialog line without its caption, or a step before any dialog line, is refused before the job starts.
    for (const char* bad : {"dialog\n", "dialog   \n", "ok\n"}) {
        r = drvhosttest::drvhost("print Mid " + doc + " --script " + Write("bad.txt", bad));
        EXPECT_EQ(r.rc, 2) << bad << r.out;
    }
    unsetenv("VARNEL_O_SCRIPT");
}

}  // namespace
