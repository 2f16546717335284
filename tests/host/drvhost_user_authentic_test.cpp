// The authentication dialog tried as a user tries it: typed on the preferences' dialog and stored as
// names and ciphers, and answered at print time in the pop-up whose user the job's PJL header carries.
#include "drvhost_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Drives the authentication dialogs through drvhost scripts and checks what the stored settings,
// the device memory and the print job then hold. Both tests install queue A into a fresh state
// folder and call SetAuthentication before opening a dialog, since that sets the device options
// the queue works with. One test stores credentials from the preferences and reads them back with
// a separate command. The other turns on the print-time pop-up, cancels one job, answers the next,
// and reads the user and department from that job's PJL header.
class DrvhostUserAuthentic : public testsupport::StateTest {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = state_.dir() + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the command that gets the path reads a complete file.
        std::ofstream(path) << text;
        return path;
    }
    // The queue's user authentication set to the given value of the third device option, and its account
    // track (the thirteenth) on.
    void SetAuthentication(const char* value)
    {
        const std::string ini = state_.dir() + "/auth.ini";
        // A failed ASSERT here leaves only this helper: the failure is recorded, but the calling
        // test carries on with its next statement.
        ASSERT_EQ(drvhosttest::drvhost("settings export A " + ini).rc, 0);
        std::string text = testsupport::read_whole_file(ini);
        for (const auto& [key, v] : {std::pair<std::string, std::string>{"\nOption3=", value}, {"\nOption13=", "1"}}) {
            // The key starts with a line feed, so it matches only at the start of a line, and only
            // its first occurrence is changed. With value 3, "\nOption3=0\r\n" becomes
            // "\nOption3=3\r\n".
            const size_t at = text.find(key);
            ASSERT_NE(at, std::string::npos) << text;
            // The export's lines end in CR LF; the value is replaced up to them, so that the next line stays a line.
            text.replace(at, text.find("\r\n", at + 1) - at, key + v);
        }
        std::ofstream(ini, std::ios::binary) << text;
        ASSERT_EQ(drvhosttest::drvhost("settings import A " + ini).rc, 0);
    }
    // True when the path can be opened for reading; what the file holds is not checked.
    static bool Exists(const std::string& path)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f) std::fclose(f);
        return f != nullptr;
    }
};

TEST_F(DrvhostUserAuthentic, TypedCredentialsAreStoredAsNamesAndCiphers)
{
    ASSERT_EQ(drvhosttest::drvhost("install --name A --driver-dir " BIDI_STANDINS_DIR).rc, 0);
    SetAuthentication("3");   // authenticated by the machine
    const std::string picture = state_.dir() + "/auth.png";
    auto r = drvhosttest::drvhost(
        "properties A --dialog UserAuthenticDlgProc --picture " + picture + " --script " +
        Write("steps.txt", "click 1872\ntype 1874 alice\ntype 2028 s3cret\ntype 1870 sales\ntype 2029 1234\nok\n"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("control not available"), std::string::npos) << r.out;
    // The 3 is the value SetAuthentication gave the third device option; "(none)" shows that
    // nothing was stored there before this dialog.
    EXPECT_NE(r.out.find("\\Authentication\\AuthType: (none) -> 3"), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(picture));

    // A second command prints the credentials, so they must have outlived the one that ran the
    // dialog.
    r = drvhosttest::drvhost("devmode A");
    ASSERT_EQ(r.rc, 0) << r.out;
    for (const char* line : {"nUserAuthKind=1\n", "szAuthUserName=\"alice\"\n", "szAccountName=\"sales\"\n",
                             "szAuthUserPass=<withheld>\n", "szAccountPass=<withheld>\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    // The password itself is printed as withheld, so its length is what shows that one was stored.
    EXPECT_EQ(r.out.find("nAuthUserPassLen=0\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("s3cret"), std::string::npos) << "never the text";
    std::string found;
    // The script steps.txt holds the password as typed and lies in the searched folder, hence the
    // exclusion of *.txt. grep exits with 1 when it finds nothing, so the listed names are
    // compared and not the exit code.
    testsupport::run_command("grep -rl --exclude=*.txt s3cret " + state_.dir() + " 2>/dev/null", &found);
    EXPECT_EQ(found, "") << "no store holds the password as typed";

    // The server dialog of a server-authenticated queue, as its own picture.
    SetAuthentication("4");
    const std::string server = state_.dir() + "/server.png";
    r = drvhosttest::drvhost("properties A --dialog AuthServerDlgProc --picture " + server + " --script " +
                             Write("server.txt", "select 2180 2\nok\n"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK"), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(server));
}

TEST_F(DrvhostUserAuthentic, PrintTimePopupPutsTheUserInTheJobHeader)
{
    ASSERT_EQ(drvhosttest::drvhost("install --name A --driver-dir " BIDI_STANDINS_DIR).rc, 0);
    SetAuthentication("3");
    auto r = drvhosttest::drvhost("properties A --sheet printer --dialog UserAuthenticSettingDlgProc --script " +
                                  Write("ask.txt", "click 2190\nok\n"));
    // The pop-up has to be on before printing, because both jobs below answer it from their
    // scripts.
    ASSERT_NE(r.out.find("device: PopupAuthenticDlg: 0 -> 1"), std::string::npos) << r.out;

    const std::string doc = VARNEL_SOURCE_DIR "/samples/print/minimal.txt";
    const std::string job = state_.dir() + "/output/A.prn";
    const std::string picture = state_.dir() + "/popup.png";
    const std::string caption = "dialog Varnel PCL XL Authentication / Department Setting\n";
    // Cancelled, the job is not sent.
    r = drvhosttest::drvhost("print A " + doc + " --script " + Write("cancel.txt", caption + "cancel\n"));
    EXPECT_NE(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("printed 1 page"), std::string::npos) << r.out;

    // The picture step stands before ok, while the dialog is still open.
    r = drvhosttest::drvhost("print A " + doc + " --script " +
                             Write("answers.txt", caption + "click 1872\ntype 1874 alice\ntype 2028 pw\n"
                                                            "type 1870 sales\npicture " + picture + "\nok\n"));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("printed 1 page of 'Minimal' on 'A'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("picture: " + picture), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("steps not run"), std::string::npos) << r.out;
    EXPECT_TRUE(Exists(picture));
    std::string header;
    ASSERT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/pxldump " + job + " 2>&1", &header), 0)
        << header;
    // Both lines form one search string, so the user must follow directly after the line that
    // turns authentication on.
    EXPECT_NE(header.find("PJL @PJL SET USERAUTHENTICATION = ON\n"
                          "PJL @PJL SET AUTHENTICATIONUSER = \"alice\"\n"),
              std::string::npos)
        << header;
    EXPECT_NE(header.find("PJL @PJL SET DEPARTMENT = \"sales\"\n"), std::string::npos) << header;
    // The quotes match how the header writes alice and sales; two bare letters could turn up
    // elsewhere in the dump.
    EXPECT_EQ(header.find("\"pw\""), std::string::npos) << "the password travels as a secret" << header;
}

}  // namespace
