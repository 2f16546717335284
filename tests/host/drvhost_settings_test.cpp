// drvhost settings, tried as a new user would: export a queue's settings, edit the file in a text
// editor, import it into a second queue and export that one again.
#include <algorithm>
#include <fstream>
#include <string>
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

namespace {

// The text with the first line "key=..." given another value; empty when the text has no such line.
std::string with_value(std::string text, const std::string& key, const std::string& value)
{
    const size_t at = text.find("\r\n" + key + "=");
    if (at == std::string::npos) return {};
    const size_t end = text.find("\r\n", at + 2);
    return text.replace(at + 2, end - at - 2, key + "=" + value);
}

}  // namespace

// A file whose values no page would let through, or that is cut or damaged, is refused with a message, and
// the queue keeps its settings; a damaged file is named with the line where it stops.
TEST_F(DrvhostSettings, DamagedOrOutOfRangeFilesAreRefusedAndNamed)
{
    ASSERT_EQ(drvhost("install --name Office --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const std::string file = state_.dir() + "/office.ini", check = state_.dir() + "/check.ini";
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    const std::string text = testsupport::read_whole_file(file);
    const size_t middle = text.find("\r\nnCopies=");
    ASSERT_NE(middle, std::string::npos);
    const std::string zeroed = std::string(text).replace(middle + 2, 1, std::string(1, '\0'));
    struct Case {
        const char* what;
        const char* action;
        std::string bytes;
        const char* shows;
        const char* detail;
    };
    const Case cases[] = {
        {"copies -5", "import", with_value(text, "nCopies", "-5"), "status 12:", nullptr},
        {"output method 255", "import", with_value(text, "nOutputMethod", "255"), "status 12:", nullptr},
        {"watermark size 0", "import", with_value(text, "WmkInfo.wSize", "0"), "status 12:", nullptr},
        // The first count of the file is the private list's.
        {"a listed watermark of size 65535", "import",
         with_value(text, "WMInfoCnt", "1\r\nWMInfo1.wSize=65535"), "status 12:", nullptr},
        {"zoom -31073", "import", with_value(with_value(text, "bScaleAuto", "0"), "nScale", "-31073"), "status 12:",
         nullptr},
        {"defaults with paper 9999", "default", with_value(text, "nPaperSize", "9999"), "status 12:", nullptr},
        {"cut in half", "import", text.substr(0, middle + 5), "status 7:", "has no line end: the file is cut off there"},
        {"a zero byte", "import", zeroed, "status 7:", "holds a zero byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        std::ofstream(check, std::ios::binary | std::ios::trunc) << c.bytes;
        const Result r = drvhost(std::string("settings ") + c.action + " Office '" + check + "'");
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
        if (c.detail) {
            // Line numbers count from the text's first line, the byte-order mark's.
            const std::string line = "line " + std::to_string(std::count(text.begin(), text.begin() + long(middle), '\n') + 2);
            EXPECT_NE(r.out.find(check + ": " + line + " " + c.detail), std::string::npos) << r.out;
        }
    }
    ASSERT_EQ(drvhost("settings export Office '" + check + "'").rc, 0);
    const std::string after = testsupport::read_whole_file(check);
    for (const char* kept : {"\r\nnCopies=1\r\n", "\r\nWmkInfo.wSize=72\r\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
}
