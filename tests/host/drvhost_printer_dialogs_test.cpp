// The printer sheet's setting dialogs through drvhost, as an administrator runs them: the switch a dialog
// sets is stored with the device block, the SNMP read community never appears in clear text, a custom
// paper's width checked by its model's input rule is kept, the printer's own custom papers are offered at
// their size and outlive the dialog that lists them, and secure print, forced, fixed or chosen, asks for its
// ID at print time and never goes out as a normal job; a box job asks for a folder name its rule would refuse.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drvhost_run.h"
#include "support/png_compare.h"

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

class DrvhostPrinterDialogs : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        const Result r = drvhost("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    static bool Has(const Result& r, const std::string& text) { return r.out.find(text) != std::string::npos; }
    std::string script(const char* name, const std::string& steps)
    {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << steps;
        return path;
    }
    // The sample's driver (or the one of another folder, such as the stand-ins') in a folder of its own, with
    // the feature switches given.
    std::string model(const std::string& name, const std::string& pairs, const char* from = VARNEL_DRIVER_DIR)
    {
        namespace fs = std::filesystem;
        const fs::path dir = fs::path(state_.dir()) / name;
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(from))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
        if (pairs.empty()) return dir.string();
        const std::string source = script((name + ".wrxs").c_str(), "section FeatureSetting pairs\n" + pairs);
        std::string command = std::string(VARNEL_BIN_DIR) + "/wrxc -o '" + (dir / "VARNEL_D.WRX").string() +
                              "' --override '" + source + "'", out;
        for (const auto& e : fs::directory_iterator(fs::path(VARNEL_SOURCE_DIR) / "model" / "VARNEL_D"))
            command += " '" + e.path().string() + "'";
        EXPECT_EQ(testsupport::run_command(command + " 2>&1", &out), 0) << out;
        return dir.string();
    }
};

TEST_F(DrvhostPrinterDialogs, SwitchesAreStoredWithTheDeviceBlock)
{
    const std::string fix = script("fix.txt", "click 2583\nok\n");
    Result r = drvhost("properties Q --sheet printer --dialog SecurePrintSettingDlgProc --script '" + fix + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    EXPECT_TRUE(Has(r, "stored: device block of Q\n")) << r.out;
    EXPECT_TRUE(Has(r, "device: FixSecurePrint: 0 -> 1\n")) << r.out;

    // The next opening finds it stored; Cancel after a click stores nothing.
    const std::string undo = script("undo.txt", "click 2583\ncancel\n");
    r = drvhost("properties Q --sheet printer --dialog SecurePrintSettingDlgProc --script '" + undo + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: Cancel\n")) << r.out;
    EXPECT_FALSE(Has(r, "device: ")) << r.out;
    const std::string off = script("off.txt", "click 2583\nok\n");
    r = drvhost("properties Q --sheet printer --dialog SecurePrintSettingDlgProc --script '" + off + "'");
    EXPECT_TRUE(Has(r, "device: FixSecurePrint: 1 -> 0\n")) << r.out;

    r = drvhost("properties Q --sheet printer --dialog UserAuthenticSettingDlgProc --script '" +
                script("auth.txt", "click 3472\nok\n") + "'");
    EXPECT_TRUE(Has(r, "device: ChkFixPassword: 0 -> 1\n")) << r.out;
    r = drvhost("properties Q --sheet printer --dialog SecurePrintSettingDlgProc:x");
    EXPECT_EQ(r.rc, 2) << r.out;
    r = drvhost("properties Q --sheet advanced --dialog SecurePrintSettingDlgProc");
    EXPECT_EQ(r.rc, 2) << r.out;
}

TEST_F(DrvhostPrinterDialogs, TheCommunityIsShownOnlyAsCipherBytes)
{
    const std::string png = state_.dir() + "/acquisition.png";
    const std::string steps = script("community.txt", "type 3476 Sup3rSecret\nok\n");
    Result r = drvhost("properties Q --sheet printer --dialog AcquisitionSettingDlgProc --script '" + steps +
                       "' --picture '" + png + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    EXPECT_TRUE(Has(r, "picture: " + png)) << r.out;
    EXPECT_TRUE(Has(r, "SNMPReadCommunityName: (none) -> ")) << r.out;
    EXPECT_TRUE(Has(r, "log: type 3476 (password)\n")) << r.out;
    EXPECT_FALSE(Has(r, "Sup3rSecret")) << r.out;
    std::ifstream in(png, std::ios::binary);
    char sig[4] = {};
    in.read(sig, 4);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");

    r = drvhost("data get Q SNMPReadCommunityName");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "Sup3rSecret")) << r.out;
    EXPECT_TRUE(Has(r, "00000000 ")) << "shown as bytes: " << r.out;

    // The dialog opens with the printer's community (in a password field); OK without a change keeps it.
    const std::string keep = script("keep.txt", "ok\n");
    r = drvhost("properties Q --sheet printer --dialog AcquisitionSettingDlgProc --script '" + keep + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "SNMPReadCommunityName")) << r.out;
    // Default and OK go back to the built-in community.
    r = drvhost("properties Q --sheet printer --dialog AcquisitionSettingDlgProc --script '" +
                script("default.txt", "click 1032\nok\n") + "'");
    EXPECT_TRUE(Has(r, "SNMPReadCommunityName: ")) << r.out;
    EXPECT_TRUE(Has(r, "-> (deleted)\n")) << r.out;
}

// With secure print forced, a job asks for its ID and password when it starts: an empty ID is refused (the
// printer could never release the job), so the prompt stays open; the ID typed then goes out with the job.
TEST_F(DrvhostPrinterDialogs, TheSecurePrintPromptRefusesAnEmptyId)
{
    const std::string prn = state_.dir() + "/secure.prn";
    ASSERT_EQ(drvhost("install --name S --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn + "'").rc, 0);
    Result r = drvhost("properties S --sheet printer --dialog SecurePrintSettingDlgProc --script '" +
                       script("fix.txt", "click 2583\nok\n") + "'");
    ASSERT_TRUE(Has(r, "device: FixSecurePrint: 0 -> 1\n")) << r.out;
    const std::string doc = "'" VARNEL_SOURCE_DIR "/samples/print/minimal.txt'";
    const std::string prompt = "dialog Varnel PCL XL User Setting\ntype 2027 5678\nok\n";

    r = drvhost("print S " + doc + " --script '" + script("empty.txt", prompt) + "'");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_TRUE(Has(r, "An entry is missing or not valid.")) << r.out;
    EXPECT_TRUE(Has(r, "ok: 'Varnel PCL XL User Setting' stayed open")) << r.out;
    EXPECT_EQ(testsupport::read_whole_file(prn).find("SECUREJOBID"), std::string::npos);

    r = drvhost("print S " + doc + " --script '" + script("id.txt", prompt + "type 1424 1234\nok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(testsupport::read_whole_file(prn).find("@PJL SET SECUREJOBID = \"1234\""), std::string::npos);
}

// A model whose custom paper width has an input rule that checks with a message (lengths in characters, at
// most 6): a width of 200.0 mm is kept whole at OK, and the paper is made and offered.
TEST_F(DrvhostPrinterDialogs, ACustomPaperWidthCheckedByItsRuleIsKept)
{
    namespace fs = std::filesystem;
    const fs::path driver = fs::path(state_.dir()) / "widthrule", sources = fs::path(state_.dir()) / "sources";
    fs::create_directories(driver);
    fs::create_directories(sources);
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), driver / e.path().filename());
    std::vector<std::string> names;
    int edited = 0;
    for (const auto& e : fs::directory_iterator(fs::path(VARNEL_SOURCE_DIR) / "model" / "VARNEL_D")) {
        std::string text = testsupport::read_whole_file(e.path().string());
        const std::string line = "section UserPaper_Width range min=900 max=3200 default=2100\n";
        if (const size_t at = text.find(line); at != std::string::npos)
            text.replace(at, line.size(), "section UserPaper_Width edititem len=101 minlen=1 maxlen=6 min=904 max=3195 "
                                          "default=2100 check=113 caption=1 text=2 rangefmt=900 rangefmtinch=901\n"),
                ++edited;
        std::ofstream(sources / e.path().filename(), std::ios::binary) << text;
        names.push_back("'" + (sources / e.path().filename()).string() + "'");
    }
    ASSERT_EQ(edited, 1);
    std::sort(names.begin(), names.end());
    std::string command = std::string(VARNEL_BIN_DIR) + "/wrxc -o '" + (driver / "VARNEL_D.WRX").string() + "'", out;
    for (const std::string& n : names) command += " " + n;
    ASSERT_EQ(testsupport::run_command(command + " 2>&1", &out), 0) << out;
    Result r = drvhost("install --name W --driver-dir '" + driver.string() + "' --port file:/dev/null");
    ASSERT_EQ(r.rc, 0) << r.out;

    r = drvhost("properties W --sheet printer --dialog CustomPaperT2DlgProc --script '" +
                script("wide.txt", "click 1549\ntype 1553 Wide\nclick 1240\ntype 1555 200.0\ntype 1559 297.0\nok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    EXPECT_FALSE(Has(r, "box:")) << r.out;
    r = drvhost("caps W DC_PAPERNAMES");
    EXPECT_TRUE(Has(r, "200.0 x   297.0 mm  Wide")) << r.out;
}

// The ninth custom paper added greys Add out and shows the stop icon beside it at once (its orange square in the
// dialog's picture), as the dialog shows it when it opens with nine.
TEST_F(DrvhostPrinterDialogs, TheNinthCustomPaperShowsTheStopIconBesideAdd)
{
    std::string steps;
    for (int i = 1; i <= 9; ++i)
        steps += "click 1549\ntype 1553 Paper " + std::to_string(i) + "\ntype 1555 10\ntype 1559 20\n";
    const std::string png = state_.dir() + "/nine.png";
    const Result r = drvhost("properties Q --sheet printer --dialog CustomPaperT2DlgProc --script '" +
                             script("nine.txt", steps + "picture " + png + "\nok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    testsupport::RgbImage picture;
    std::string err;
    ASSERT_TRUE(testsupport::read_png(png, picture, &err)) << err;
    // The icon control sits left of Add, below the list.
    size_t orange = 0;
    for (unsigned y = 190; y < 240 && y < picture.height; ++y)
        for (unsigned x = 275; x < 312 && x < picture.width; ++x) {
            const uint8_t* p = picture.at(x, y);
            if (p[0] == 224 && p[1] == 128 && p[2] == 64) ++orange;
        }
    EXPECT_GT(orange, 100u) << r.out;
}

// On a model whose Custom Paper Setting lists the papers the printer reported, the dialog opened alone starts
// as its Settings page starts, with those papers read: an OK that changed nothing leaves them stored and offered.
TEST_F(DrvhostPrinterDialogs, TheDevicesCustomPapersOutliveAnUnchangedCustomPaperSetting)
{
    ASSERT_EQ(drvhost("install --name T --driver-dir '" + model("type1", "    DeviceCustomPaperDlgOpen = TYPE1\n") +
                      "' --port file:/dev/null").rc, 0);
    // "M-CustomPaperData" with one paper the printer reported: 210 x 900 mm, the first device id.
    std::string list(2252, '\0');
    const auto put = [&](size_t at, unsigned v, int bytes) {
        for (int i = 0; i < bytes; ++i) list[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put(4, 1, 4);
    put(12, 1, 1);
    list.replace(16, 6, "Banner");
    put(12 + 56, 2100, 4);
    put(12 + 60, 9000, 4);
    put(12 + 104, 521, 2);
    const std::string data = script("device-papers.bin", list);
    ASSERT_EQ(drvhost("data set T M-CustomPaperData --file '" + data + "'").rc, 0);
    const std::string offered = "id 521       210.0 x   900.0 mm  Banner";
    ASSERT_TRUE(Has(drvhost("caps T DC_PAPERNAMES"), offered));

    Result r = drvhost("properties T --sheet printer --dialog CustomPaperDlgProc --script '" + script("ok.txt", "ok\n") +
                       "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(Has(r, "result: OK\n")) << r.out;
    r = drvhost("caps T DC_PAPERNAMES");
    EXPECT_TRUE(Has(r, offered)) << r.out;
}

// The custom paper the sample printer reports (a banner 210 mm wide and 900 mm long) is offered at that size
// once the Configure page has fetched it, on a model whose Custom Paper Setting lists the printer's papers.
TEST_F(DrvhostPrinterDialogs, TheSamplePrintersBannerIsOfferedAtItsSize)
{
    const std::string driver = model("standins", "    DeviceCustomPaperDlgOpen = TYPE1\n", BIDI_STANDINS_DIR);
    ASSERT_EQ(drvhost("install --name B --driver-dir '" + driver + "' --ip 192.0.2.7 --port file:/dev/null").rc, 0);
    Result r = drvhost("properties B --sheet printer --page configure --script '" +
                       script("refresh.txt", "click 1062\nanswer 6\nok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("caps B DC_PAPERNAMES");
    EXPECT_TRUE(Has(r, "id 521       210.0 x   900.0 mm  Banner 210x900")) << r.out;
}

// The output method is the user's (or the administrator's): set for one job it would print as if taken while the
// job went out otherwise, so print's --set refuses it and names the page that chooses it.
TEST_F(DrvhostPrinterDialogs, AnOutputMethodSetForOneJobIsRefused)
{
    const std::string prn = state_.dir() + "/one.prn";
    ASSERT_EQ(drvhost("install --name S --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn + "'").rc, 0);
    for (const char* method : {"3", "2"}) {
        SCOPED_TRACE(method);
        const Result r = drvhost("print S '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' --set oem.nOutputMethod=" +
                                 std::string(method));
        EXPECT_EQ(r.rc, 2) << r.out;
        EXPECT_TRUE(Has(r, "private setting 'nOutputMethod' is not a job's own")) << r.out;
        EXPECT_TRUE(Has(r, "--page basics")) << r.out;
        EXPECT_TRUE(testsupport::read_whole_file(prn).empty());
    }
}

// A secure job goes out secure with its ID, however it became one: the administrator's fixed output method (the
// ID asked at print time, the job cancelled while unanswered), secure print chosen on a model that keeps no output
// method per user, and, on a model without the print-time prompt, a secure job without an ID is refused with a
// message. None goes out as a normal job.
TEST_F(DrvhostPrinterDialogs, ASecureJobTakesItsIdAndNeverGoesOutOpen)
{
    const std::string fixed = script("fixed.ini", "[FixSetting]\r\nOutputMethod=OutputSecurePrint\r\n");
    const std::string doc = "'" VARNEL_SOURCE_DIR "/samples/print/minimal.txt'";
    const std::string prompt = script("prompt.txt", "dialog Varnel PCL XL User Setting\ntype 1424 1234\nok\n");
    const std::string chosen = script("chosen.txt", "select 1138 1\nok\ndialog User Setting\ntype 1424 1234\nok\n");
    const struct {
        const char* what;
        std::string pairs;    // the model's switches that differ from the sample's
        bool fix;             // the administrator fixes secure print; else the user chooses it with ID 1234
        const char* refusal;  // the job is refused with this; none: it goes out secure with ID 1234
        bool asks;            // the print-time prompt asks for the ID
    } cases[] = {
        {"fixed by the administrator", "", true, nullptr, true},
        {"chosen on a model without a box", "    BoxSave = Disable\n", false, nullptr, false},
        {"fixed on a model without the prompt", "    PopupUserSettingDlg = Disable\n", true,
         "This job is a secure print job, and its secure print ID has not been entered.", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string queue = "S" + std::to_string(++n), prn = state_.dir() + "/" + queue + ".prn";
        ASSERT_EQ(drvhost("install --name " + queue + " --driver-dir '" + model(queue, c.pairs) + "' --port 'file:" +
                          prn + "'").rc, 0);
        Result r = c.fix ? drvhost("settings fix " + queue + " '" + fixed + "'")
                         : drvhost("properties " + queue + " --page basics --script '" + chosen + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        if (c.asks) {
            // Unanswered, the prompt cancels the job.
            r = drvhost("print " + queue + " " + doc);
            EXPECT_EQ(r.rc, 1) << r.out;
            EXPECT_TRUE(testsupport::read_whole_file(prn).empty());
        }
        r = drvhost("print " + queue + " " + doc + (c.asks ? " --script '" + prompt + "'" : std::string()));
        const std::string job = testsupport::read_whole_file(prn);
        if (c.refusal) {
            EXPECT_EQ(r.rc, 1) << r.out;
            EXPECT_TRUE(Has(r, c.refusal)) << r.out;
            EXPECT_TRUE(job.empty()) << job.substr(0, 1500);
            continue;
        }
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(job.find("@PJL SET OUTPUTMETHOD = SECURE\r\n"), std::string::npos) << job.substr(0, 1500);
        EXPECT_NE(job.find("@PJL SET SECUREJOBID = \"1234\"\r\n"), std::string::npos) << job.substr(0, 1500);
    }
}

// A job saved to a box on a model without a default folder name asks for the folder at print time while the
// stored name is shorter than the folder name's input rule allows: here the empty name put in place when the
// user first opened the printing preferences, against the sample's minimum of one character.
TEST_F(DrvhostPrinterDialogs, ABoxJobAsksForAFolderNameShorterThanItsRule)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(state_.dir()) / "box";
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(VARNEL_DRIVER_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    const std::string source = script("box.wrxs", "section FeatureSetting pairs\n    BoxFolderName_Default = Disable\n"
                                                  "section OutputMethod option default=OutputPrint whole=yes\n"
                                                  "    OutputPrint name=\"Print\" value=0\n"
                                                  "    OutputBox name=\"Save in box\" value=7 extra=\"BOX\"\n");
    std::string command = std::string(VARNEL_BIN_DIR) + "/wrxc -o '" + (dir / "VARNEL_D.WRX").string() +
                          "' --override '" + source + "'", out;
    std::vector<std::string> sources;
    for (const auto& e : fs::directory_iterator(fs::path(VARNEL_SOURCE_DIR) / "model" / "VARNEL_D"))
        sources.push_back(e.path().string());
    std::sort(sources.begin(), sources.end());
    for (const std::string& s : sources) command += " '" + s + "'";
    ASSERT_EQ(testsupport::run_command(command + " 2>&1", &out), 0) << out;
    const std::string prn = state_.dir() + "/box.prn";
    ASSERT_EQ(drvhost("install --name B --driver-dir '" + dir.string() + "' --port 'file:" + prn + "'").rc, 0);
    Result r = drvhost("settings fix B '" + script("box.ini", "[FixSetting]\r\nOutputMethod=OutputBox\r\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("properties B --page basics --script '" + script("look.txt", "cancel\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;

    r = drvhost("print B '" VARNEL_SOURCE_DIR "/samples/print/minimal.txt' --script '" +
                script("folder.txt", "dialog User Setting\ntype 3763 Reports\nok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_FALSE(Has(r, "not run")) << r.out;
    EXPECT_NE(testsupport::read_whole_file(prn).find("@PJL SET OUTPUTMETHOD = BOX\r\n"), std::string::npos);
}

}  // namespace
