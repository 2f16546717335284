// drvhost settings, tried as a new user would: export a queue's settings, edit the file in a text
// editor, import it into a second queue and export that one again.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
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
    // The queue's watermark is still the sample's first, of 25 points.
    for (const char* kept : {"\r\nnCopies=1\r\n", "\r\nWmkInfo.wSize=25\r\n"})
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
}

// A number enters the private settings from a settings file and from the command lines of print and
// properties, and all hold it to the same rules: wholly a number of the field's kind (blanks around it and one
// sign allowed, but not read up to its first other character, not cut to the field's width), and one of the
// values the model lists for an enumeration. Refused numbers leave the queue's settings as they were.
TEST_F(DrvhostSettings, NumbersFromAFileOrTheCommandLineAreWholeAndListed)
{
    ASSERT_EQ(drvhost("install --name Office --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const std::string file = state_.dir() + "/office.ini", tried = state_.dir() + "/tried.ini",
                      back = state_.dir() + "/back.ini", doc = state_.dir() + "/doc.txt";
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    const std::string text = testsupport::read_whole_file(file);
    std::ofstream(doc) << "document \"One\"\npage\n";
    struct Case {
        const char* key;
        const char* text;
        int status;           // of the import: 0 stored, 7 no number, 12 a number the printer does not take
        const char* stored;   // what the queue holds after a stored import
        bool onCommandLine;   // a field of the private block, which print's --set oem.NAME reaches
    };
    const Case cases[] = {
        {"nCopies", "18446744073709551619", 12, nullptr, true},
        {"nCopies", "99999999999", 12, nullptr, true},
        {"nCopies", "5abc", 7, nullptr, true},
        {"nCopies", " 3", 0, "3", true},
        {"nCopies", "3 ", 0, "3", true},
        {"nCopies", "\t3", 0, "3", true},
        {"nCopies", "+3", 0, "3", true},
        {"nCopies", "+-3", 7, nullptr, true},
        {"nCopies", "0x10", 7, nullptr, true},
        {"nCopies", "0", 12, nullptr, true},   // below the model's range
        {"nCopies", "5", 0, "5", true},
        {"nOutputMethod", "4294967297", 12, nullptr, true},
        {"nOrientation", "7", 12, nullptr, true},
        {"nOrientation", "2", 0, "2", true},
        {"nMediaType", "9999", 12, nullptr, true},
        {"nMediaType", "3", 0, "3", true},
        {"nDefaultSource", "65535", 12, nullptr, true},
        {"nDefaultSource", "300", 12, nullptr, true},
        {"nDefaultSource", "258", 0, "258", true},
        {"sizPaper.cx", "-5", 12, nullptr, true},
        {"byNupPages", "255", 12, nullptr, true},
        {"byNupPages", "0", 0, "0", true},
        {"nDuplex", "99", 12, nullptr, true},
        {"nDuplex", "2", 0, "2", true},
        {"bRotate180", "4", 12, nullptr, true},
        {"bRotate180", "1", 0, "1", true},
        // Values that printed as something else: pages per sheet, staple and the EMF switch. The switches are set
        // by any value of their byte.
        {"nNup", "77", 12, nullptr, true},
        {"nNup", "6", 12, nullptr, true},
        {"nNup", "9", 0, "9", true},
        {"bNup", "256", 12, nullptr, true},
        {"nStapleMode", "99", 12, nullptr, true},
        {"nStapleMode", "3", 0, "3", true},
        // Codes of a file written before the sample's lists took the family's codes ("4 holes" 2, "Face up, last
        // page first" 1), which printed three holes and face down, and a staple width the sample lacks.
        {"nPunchNum", "2", 12, nullptr, true},
        {"nOutputMode", "1", 12, nullptr, true},
        {"nOutputMode", "2", 0, "2", true},
        {"nStapleWidth", "2", 12, nullptr, true},
        {"bStaple", "256", 12, nullptr, true},
        {"EMFSpool", "7", 12, nullptr, false},
        {"EMFSpool", "0", 0, "0", false},
        {"Option3", "99", 12, nullptr, false},
        {"Option3", "1", 0, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        const std::string edited = with_value(text, c.key, c.text);
        ASSERT_FALSE(edited.empty());
        const std::string before = "\r\n" + std::string(c.key) + "=";
        std::ofstream(tried, std::ios::binary | std::ios::trunc) << edited;
        Result r = drvhost("settings import Office '" + tried + "'");
        ASSERT_EQ(drvhost("settings export Office '" + back + "'").rc, 0);
        const std::string now = testsupport::read_whole_file(back);
        const size_t at = now.find(before);
        ASSERT_NE(at, std::string::npos);
        const std::string value = now.substr(at + before.size(), now.find("\r\n", at + 2) - at - before.size());
        if (c.status == 0) {
            EXPECT_EQ(r.rc, 0) << r.out;
            EXPECT_EQ(value, c.stored);
            ASSERT_EQ(drvhost("settings import Office '" + file + "'").rc, 0);
        } else {
            EXPECT_EQ(r.rc, 1) << r.out;
            EXPECT_NE(r.out.find("status " + std::to_string(c.status) + ":"), std::string::npos) << r.out;
            // The refusal names the key, and the queue keeps what it held.
            EXPECT_NE(r.out.find("drvhost settings: " + tried + ": "), std::string::npos) << r.out;
            EXPECT_NE(r.out.find(std::string(c.key) + "="), std::string::npos) << r.out;
            const size_t was = text.find(before);
            EXPECT_EQ(value, text.substr(was + before.size(), text.find("\r\n", was + 2) - was - before.size()));
        }
        if (!c.onCommandLine) continue;
        // The sheet opened by properties is cancelled and stores nothing; it refuses before the sheet opens, and
        // the copies alone show what it takes.
        const struct {
            std::string command;
            bool triesTaken;
        } entries[] = {{"print Office '" + doc + "' --set 'oem.", true},
                       {"properties Office --set '", c.key == std::string("nCopies")}};
        for (const auto& e : entries) {
            if (c.status == 0 && !e.triesTaken) continue;
            r = drvhost(e.command + c.key + "=" + c.text + "'");
            if (c.status == 0) {
                EXPECT_EQ(r.rc, 0) << e.command << r.out;
            } else {
                EXPECT_EQ(r.rc, 2) << e.command << r.out;
                EXPECT_NE(r.out.find(std::string("is no value for private setting '") + c.key + "'"), std::string::npos)
                    << e.command << r.out;
            }
        }
    }
}

namespace {

// The text up to and with the line end that follows `at`.
std::string through_line(const std::string& text, size_t at) { return text.substr(0, text.find("\r\n", at) + 2); }

// The text without the lines of one section.
std::string without(std::string text, const std::string& section)
{
    const size_t at = text.find("[" + section + "]\r\n");
    const size_t end = text.find("\r\n[", at + 1);
    return text.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
}

}  // namespace

// A settings file that a stopped save left cut off, or followed by the end of the file it replaced, is refused
// whole with the file named and where it goes wrong; every store (the user's watermarks and their order, the
// printer's, the per-page lists, the forms, My Tab) stays as it was. A list section missing from a whole file
// leaves that one list alone.
TEST_F(DrvhostSettings, CutOrTailedFilesChangeNoStore)
{
    ASSERT_EQ(drvhost("install --name Office --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const std::string file = state_.dir() + "/office.ini", tried = state_.dir() + "/tried.ini",
                      back = state_.dir() + "/back.ini";
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    // The user's own watermark and a named per-page list, so that a store emptied or taken from a file shows.
    std::string seeded = with_value(testsupport::read_whole_file(file), "WMInfoCnt",
                                    "1\r\nWMInfo1.szKey=\"WM_Mine\"\r\nWMInfo1.szWmkTitle=\"Mine\"\r\n"
                                    "WMInfo1.szWmkStr=\"MINE\"\r\nWMInfo1.wSize=72");
    seeded = with_value(seeded, "InterSheetListName", "\"Chapters\"");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << seeded;
    Result r = drvhost("settings import Office '" + file + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    const std::string whole = testsupport::read_whole_file(file);
    for (const char* held : {"\r\n[Watermark_Public]\r\nWMInfoCnt=20\r\n", "\r\nWMInfo1.szWmkTitle=\"Mine\"\r\n",
                             "\r\nWMOrderCnt=21\r\n", "\r\nInterSheetListName=\"Chapters\"\r\n", "\r\n[MyTab_Arrangement]\r\n"})
        ASSERT_NE(whole.find(held), std::string::npos) << held;

    size_t twelve = 0;
    for (int i = 0; i < 12; ++i) twelve = whole.find("\r\n", twelve) + 2;
    const size_t middle = whole.find("\r\nWMInfo3.");
    std::string lf = whole;
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"DriverInfo, EasySetName and an empty OEMDEV", whole.substr(0, twelve),
         "line 12: there is no section [ExcelJobCtrl]: the file is cut off"},
        {"cut at a line end", through_line(whole, middle + 2), "there is no section [DeviceOption]: the file is cut off"},
        {"cut inside a line", whole.substr(0, middle + 8), "has no line end: the file is cut off there"},
        {"the end of another file behind it", whole + whole.substr(whole.size() - 3000), "another file's end follows"},
        {"a piece of another file's last line behind it", whole + whole.substr(whole.size() - 7),
         "another file's end follows"},
        {"zero bytes behind it", whole + std::string(4096, '\0'), "holds a zero byte"},
        {"lines ending in LF alone", lf, "line 1 ends in LF alone: the lines of a settings file end in CR LF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(tried, std::ios::binary | std::ios::trunc) << c.bytes;
        r = drvhost("settings import Office '" + tried + "'");
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("status 7: The settings file could not be read. (" + tried + ")"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("drvhost settings: " + tried + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        ASSERT_EQ(drvhost("settings export Office '" + back + "'").rc, 0);
        EXPECT_EQ(testsupport::read_whole_file(back), whole) << "a store changed";
    }
    r = drvhost("settings default Office '" + tried + "'");
    EXPECT_NE(r.out.find("status 7:"), std::string::npos) << r.out;
    EXPECT_EQ(drvhost("data get Office DefaultEasySet").rc, 1) << "no administrator's defaults were stored";

    // Without its section a list keeps what it holds; the others are read.
    for (const char* list : {"Watermark_Private", "Watermark_Public", "Watermark_Order", "InterSheet1", "Overlay"}) {
        SCOPED_TRACE(list);
        std::ofstream(tried, std::ios::binary | std::ios::trunc) << with_value(without(whole, list), "nCopies", "4");
        r = drvhost("settings import Office '" + tried + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        ASSERT_EQ(drvhost("settings export Office '" + back + "'").rc, 0);
        EXPECT_EQ(testsupport::read_whole_file(back), with_value(whole, "nCopies", "4"));
    }
}

// The driver takes back every value it puts in a block itself. On a model whose media type list names no
// default, its settings keep the built-in media type (257), which the list does not name: its untouched export
// imports, becomes the administrator's defaults, and the value passes print's and properties' --set, while a
// media type neither listed nor the default is still refused.
TEST_F(DrvhostSettings, AModelsOwnDefaultsAreTakenBack)
{
    namespace fs = std::filesystem;
    const fs::path driver = fs::path(state_.dir()) / "nodefault", sources = fs::path(state_.dir()) / "sources";
    fs::create_directories(driver);
    fs::create_directories(sources);
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), driver / e.path().filename());
    std::vector<std::string> names;
    int edited = 0;
    for (const auto& e : fs::directory_iterator(fs::path(VARNEL_SOURCE_DIR) / "model" / "VARNEL_D")) {
        std::string text = testsupport::read_whole_file(e.path().string());
        const std::string line = "section MediaType intray flags=0x100 default=Plain\n";
        if (const size_t at = text.find(line); at != std::string::npos)
            text.replace(at, line.size(), "section MediaType intray flags=0x100\n"), ++edited;
        std::ofstream(sources / e.path().filename(), std::ios::binary) << text;
        names.push_back("'" + (sources / e.path().filename()).string() + "'");
    }
    ASSERT_EQ(edited, 1);
    std::sort(names.begin(), names.end());
    std::string command = std::string(VARNEL_BIN_DIR) + "/wrxc -o '" + (driver / "VARNEL_D.WRX").string() + "'", out;
    for (const std::string& n : names) command += " " + n;
    ASSERT_EQ(testsupport::run_command(command + " 2>&1", &out), 0) << out;
    ASSERT_EQ(drvhost("install --name Bare --driver-dir '" + driver.string() + "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);

    const std::string file = state_.dir() + "/bare.ini", doc = state_.dir() + "/doc.txt";
    std::ofstream(doc) << "document \"One\"\npage\n";
    ASSERT_EQ(drvhost("settings export Bare '" + file + "'").rc, 0);
    ASSERT_NE(testsupport::read_whole_file(file).find("\r\nnMediaType=257\r\n"), std::string::npos);
    for (const char* action : {"import", "default"}) {
        const Result r = drvhost(std::string("settings ") + action + " Bare '" + file + "'");
        EXPECT_EQ(r.rc, 0) << action << "\n" << r.out;
    }
    for (const std::string& command : {"print Bare '" + doc + "' --set 'oem.", std::string("properties Bare --set '")}) {
        Result r = drvhost(command + "nMediaType=257'");
        EXPECT_EQ(r.rc, 0) << command << r.out;
        r = drvhost(command + "nMediaType=258'");
        EXPECT_EQ(r.rc, 2) << command << r.out;
        EXPECT_NE(r.out.find("'258' is no value for private setting 'nMediaType'"), std::string::npos) << r.out;
    }
}

// The printer's read community travels as its stored bytes in hexadecimal: an empty value, as a printer without
// one exports it, imports and leaves the printer without one; a value that is no run of bytes is refused with its
// key, and the printer keeps what it held.
TEST_F(DrvhostSettings, AnEmptyCommunityIsTakenAndABadOneIsNamed)
{
    ASSERT_EQ(drvhost("install --name Office --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const std::string seed = state_.dir() + "/seed.bin", file = state_.dir() + "/office.ini",
                      tried = state_.dir() + "/tried.ini";
    std::ofstream(seed, std::ios::binary) << "ABCD";
    ASSERT_EQ(drvhost("data set Office SNMPReadCommunityName --file '" + seed + "'").rc, 0);
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    const std::string text = testsupport::read_whole_file(file);
    ASSERT_NE(text.find("\r\nReadCommunityName=\"41424344\"\r\n"), std::string::npos);
    const struct {
        const char* value;
        int rc;
        const char* says;
        const char* stored;   // what "data get" shows afterwards
    } cases[] = {
        {"\"\"", 0, "status 0:", ""},
        {"\"41X\"", 1, "[AcquistionSetting] ReadCommunityName: not pairs of hexadecimal digits", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::ofstream(tried, std::ios::binary | std::ios::trunc) << with_value(text, "ReadCommunityName", c.value);
        Result r = drvhost("settings import Office '" + tried + "'");
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        r = drvhost("data get Office SNMPReadCommunityName");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(r.out, c.stored);
    }
}

// What the administrator fixed stays fixed when a user imports a file: with grey printing fixed, a file that says
// colour leaves the queue printing grey.
TEST_F(DrvhostSettings, AnImportLeavesTheFixedSettings)
{
    const std::string prn = state_.dir() + "/job.prn";
    ASSERT_EQ(drvhost("install --name Office --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn + "'").rc, 0);
    const std::string file = state_.dir() + "/office.ini", fix = state_.dir() + "/fix.ini",
                      back = state_.dir() + "/back.ini";
    ASSERT_EQ(drvhost("settings export Office '" + file + "'").rc, 0);
    ASSERT_NE(testsupport::read_whole_file(file).find("\r\nnColorMode=0\r\n"), std::string::npos);
    std::ofstream(fix, std::ios::binary) << "[FixSetting]\r\nSelectColor=Grayscale\r\n";
    ASSERT_EQ(drvhost("settings fix Office '" + fix + "'").rc, 0);
    Result r = drvhost("settings import Office '" + file + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    ASSERT_EQ(drvhost("settings export Office '" + back + "'").rc, 0);
    EXPECT_NE(testsupport::read_whole_file(back).find("\r\nnColorMode=1\r\n"), std::string::npos);
    r = drvhost("print Office '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(testsupport::read_whole_file(prn).find("@PJL SET RENDERMODE = GRAYSCALE\r\n"), std::string::npos);
}
