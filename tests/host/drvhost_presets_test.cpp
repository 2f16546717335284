// drvhost presets, tried as a new user would: an administrator's default-setting file makes the built-in
// Default; a new printer's preferences name the model's default factory preset, in force; a user who
// never printed sees the same. The factory presets' texts read alike to an outside reader.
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
        // The sample model's factory presets follow the built-in Default; the printer's first settings
        // name the model's default one, taken when the printer was installed.
        EXPECT_NE(r.out.find("shared store: 2\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("user store: 0\norder: 0\nsheet: 3\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"Factory Defaults\" kind shared fixed 1 icon 0/0 restore 00000000 bytes "),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("named: \"Handouts\" kind shared\nin force: yes\n"), std::string::npos) << r.out;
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

namespace {

// The sample model's three preset files beside the driver, and the presets a new printer gets of them.
TEST_F(DrvhostPresets, ANewPrinterHasTheModelsFactoryPresets)
{
    if (testsupport::run_command("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
    ASSERT_EQ(drvhost("install --name Demo --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    Result r = drvhost("data get Demo SetEasySetPreset");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out, "1\n");
    for (const std::string user : {"", "PLAT_USER=presets-newcomer "}) {
        r = drvhosttest::drvhost_as(user, "presets Demo");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("shared store: 2\n  \"Handouts\" kind shared fixed 1 icon 0/0 restore 00000000 bytes "),
                  std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\n  \"Draft Copy\" kind shared fixed 1 icon 0/0 restore 00000000 bytes "),
                  std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Handouts (0411)"), std::string::npos) << "another language's file: " << r.out;
        EXPECT_NE(r.out.find("preferences: the printer's defaults\nnamed: \"Handouts\" kind shared\nin force: yes\n"),
                  std::string::npos) << r.out;
    }

    // python3 reads the files as they ship and the texts the store holds; the localised preset
    // takes its name, comment and language from the model, and its watermark from the built-in table.
    for (const char* name : {"Handouts", "Draft Copy"}) {
        r = drvhost(std::string("presets Demo --text '") + name + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        std::ofstream(state_.dir() + "/" + name + ".txt", std::ios::binary) << r.out;
    }
    const std::string script = state_.dir() + "/peer.py";
    std::ofstream(script) <<
        "import configparser, sys\n"
        "def read(path, encoding):\n"
        "    cp = configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',))\n"
        "    cp.optionxform = str\n"
        "    cp.read(path, encoding=encoding)\n"
        "    return cp\n"
        "drv, state = sys.argv[1], sys.argv[2]\n"
        "for f in ('EasySet_Handouts.RZP', 'EasySet_Draft.RZP', 'EasySet_Other.RZP'):\n"
        "    cp = read(drv + '/' + f, 'utf-8-sig')\n"
        "    print(f, cp['DriverInfo']['model'], cp['DriverInfo']['language'], cp['EasySetName']['name'])\n"
        "h = read(state + '/Handouts.txt', 'utf-8')\n"
        "print(h['EasySetName']['name'], h['OEMDEV']['nDuplex'], h['OEMDEV']['nCopies'], h['OEMDEV']['bTonerSave'])\n"
        "d = read(state + '/Draft Copy.txt', 'utf-8')\n"
        "print(d['EasySetName']['name'], d['EasySetName']['comment'], d['DriverInfo']['language'])\n"
        "print(d['OEMDEV']['WmkInfo.szWmkTitle'], d['OEMDEV']['WmkInfo.szFontName'], d['OEMDEV']['SubFontEntryNum'],\n"
        "      d['OEMDEV']['SubTTFontName[0]'], d['OEMDEV']['SubPrnFontName[0]'], d['OEMDEV']['SubTTFontName[1]'])\n";
    std::string out;
    ASSERT_EQ(testsupport::run_command("python3 '" + script + "' '" VARNEL_DRIVER_DIR "' '" + state_.dir() + "' 2>&1", &out),
              0) << out;
    EXPECT_EQ(out,
              "EasySet_Handouts.RZP \"Varnel PCL XL\" \"002C\" \"Handouts\"\n"
              "EasySet_Draft.RZP \"Varnel PCL XL\" \"\" \"\"\n"
              "EasySet_Other.RZP \"Varnel PCL XL\" \"0411\" \"Handouts (0411)\"\n"
              "\"Handouts\" 1 2 1\n"
              "\"Draft Copy\" \"Marks every page as a draft.\\r\\nFonts print as the printer\\'s own.\" \"002C\"\n"
              "\"Draft\" \"Arial\" 2 \"Courier New\" \"Courier\" \"Arial\"\n");
}

}  // namespace

// The summary of a preset as a new user asks for it: the Layout tab of the built-in preset, by the
// name "Default", then a factory preset's Basics with its own two-sided setting over the preferences.
TEST_F(DrvhostPresets, SummaryListsAPresetsRowsByTab)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    Result r = drvhost("presets 'Varnel Sample' --summary Default --tab 2");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("summary of \"Factory Defaults\", tab 2 of 7: Layout\ncolumns: Item ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  [ ] Pages per Sheet | 2 Pages per Sheet | \n    Page Order | "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  Print Position | Top Edge | \n"), std::string::npos) << r.out;

    // The Overlay tab: the stamps the sample model offers, then both lists under their separators; the
    // built-in preset holds no watermark order and no forms, so each heading stands alone.
    r = drvhost("presets 'Varnel Sample' --summary Default --tab 5");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("tab 5 of 7: Watermarks and Forms\ncolumns: Item ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  [ ] Watermark |  | \n  [ ] Copy Protect |  | \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  [ ] Banner Page | Auto | \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n    Corner Length (mm) | 10.0 | \n"), std::string::npos) << r.out;
    const std::string dashes(60, '-');
    const std::string separator = "\n  " + dashes + " | " + dashes + " | \n";
    EXPECT_NE(r.out.find(separator + "  Watermarks |  | " + separator + "  Overlay Forms |  | \n"), std::string::npos)
        << r.out;
    for (int tab : {3, 4}) {
        r = drvhost("presets 'Varnel Sample' --summary Default --tab " + std::to_string(tab));
        EXPECT_EQ(r.rc, 0) << r.out;
    }
    EXPECT_NE(r.out.find("\n  [ ] Front Cover | Blank | \n    Tray | "), std::string::npos) << r.out;

    r = drvhost("presets 'Varnel Sample' --summary Handouts --tab 2");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("2-Sided Printing | 1-sided |"), std::string::npos) << r.out;
    r = drvhost("presets 'Varnel Sample' --summary Handouts");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("tab 1 of 7: Basics\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n  Zoom (25-400%) | "), std::string::npos) << r.out;

    struct Case { const char* args; int rc; const char* shows; };
    const Case cases[] = {
        {"presets 'Varnel Sample' --summary Nope", 1, "drvhost presets: no preset 'Nope'"},
        {"presets 'Varnel Sample' --summary Default --tab 8", 2, "usage: drvhost presets"},
        {"presets 'Varnel Sample' --tab 2", 2, "usage: drvhost presets"},
        {"presets 'Varnel Sample' --summary Default --text Default", 2, "usage: drvhost presets"},
    };
    for (const Case& c : cases) {
        r = drvhost(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << c.args << "\n" << r.out;
    }
}

// Summary rows whose values come from the description's fixed choices and from the model's resolution
// list (whose rows are shorter than the other lists'): each shows the name the page shows.
TEST_F(DrvhostPresets, SummaryNamesFixedChoicesAndTheResolution)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    struct Case { const char* preset; int tab; const char* row; };
    const Case cases[] = {
        {"Default", 2, "\n  Binding Edge | Left | \n"},
        {"Draft Copy", 6, "\n  [ ] Print with Black | Text and graphics | \n"},
        {"Draft Copy", 6, "\n  Resolution | 600 dpi | \n"},
    };
    for (const Case& c : cases) {
        const Result r = drvhost(std::string("presets 'Varnel Sample' --summary '") + c.preset + "' --tab " +
                                 std::to_string(c.tab));
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find(c.row), std::string::npos) << c.preset << " tab " << c.tab << "\n" << r.out;
    }
}
