// drvhost settings, tried as a new user would: export a queue's settings, edit the file in a text
// editor, import it into a second queue and export that one again.
#include <fstream>
#include <gtest/gtest.h>

#include "drvhost_run.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;
using DrvhostSettings = testsupport::StateTest;

}  // namespace

TEST_F(DrvhostSettings, AnEditedCopyMovesToASecondQueue)
{
    for (const char* q : {"Office", "Annex"})
        ASSERT_EQ(drvhost(std::string("install --name ") + q + " --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                          state_.dir() + "/job.prn'").rc, 0);
    const std::string first = state_.dir() + "/office.ini", second = state_.dir() + "/annex.ini";
    Result r = drvhost("settings export Office '" + first + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "status 0: The operation completed successfully.\n");
    // The editor keeps the file's line ends and byte-order mark.
    std::string text = testsupport::read_whole_file(first);
    const size_t at = text.find("\r\nnCopies=1\r\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 13, "\r\nnCopies=12\r\n");
    std::ofstream(first, std::ios::binary) << text;
    r = drvhost("settings import Annex '" + first + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_EQ(drvhost("settings export Annex '" + second + "'").rc, 0);
    EXPECT_NE(testsupport::read_whole_file(second).find("\r\nnCopies=12\r\n"), std::string::npos);

    struct Case { std::string args; int rc; const char* shows; };
    const Case cases[] = {
        {"settings import Nowhere '" + first + "'", 1, "status 1: The printer could not be opened."},
        {"settings import Annex '/nonexistent/x.ini'", 1, "status 7: The settings file could not be read."},
        {"settings export Annex '/nonexistent/x.ini'", 1, "status 8: The settings file could not be written."},
        {"settings copy Annex x.ini", 2, "usage: drvhost settings"},
        {"settings export Annex", 2, "usage: drvhost settings"},
    };
    for (const Case& c : cases) {
        r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.args << "\n" << r.out;
    }
}
