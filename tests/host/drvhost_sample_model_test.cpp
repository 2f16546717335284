// The sample model's data against the rules it feeds, as a user meets them on a new queue: the first OK
// changes nothing the user did not change; every factory watermark holds values of its own vocabularies and
// passes Watermark Setting's own OK check, and the lists read the same afterwards; every staple choice of the
// Finishing page gives a job header whose STAPLE and FINISH lines are the pair that position calls for; the Letter
// tab paper's tab sheet is blanked and captioned where the dialogs draw the tab; a page put on tab paper is asked
// about with words; papers fold into the half sheets the sample names; what the user turns on reaches the job
// header, and the secure print password leaves enciphered; chapters count the tab sheets the per-page list
// inserts; Cropmark Setting offers crop marks per page, which mark both pages of a booklet's sheet; every variant
// of the model keeps the sample's device options.
#include "drvhost_run.h"
#include "support/png_compare.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

const std::string kBin = std::string(VARNEL_BIN_DIR);

class SampleModel : public testsupport::StateTest {
protected:
    void SetUp() override {
        testsupport::StateTest::SetUp();
        prn_ = state_.dir() + "/job.prn";
        const Result r = drvhost("install --name Sample --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn_ + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // The tabpaper1 variant with a caption on page 2, as the Per Page Setting dialog adds it, and a three-page job
    // printed with EXTRA settings: the job's pages as the dump shows them, each from BeginPage to its EndPage.
    std::vector<std::string> PrintTabCaptionJob(const std::string& prn, const std::string& extra, std::string* dump) {
        std::vector<std::string> pages;
        Result r = drvhost("install --name Tab1 --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/tabpaper1' --port 'file:" +
                           prn + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        const std::string steps = "click 1102\ntype 1614 2\nselect 1609 1\nselect 1610 1\ntype 1146 Intro\nok\n";
        r = drvhost("properties Tab1 --dialog PerPageSettingDlgProc --script '" + Write("tab.txt", steps) + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        const std::string doc = Write("pages.txt", "document \"Tabs\"\npage\nrect 20 20 40 30\npage\nrect 20 40 40 50\n"
                                                     "page\nrect 20 60 40 70\n");
        r = drvhost("print Tab1 '" + doc + "' --set oem.CoverMFP.bUsePerPageSet=1" + extra);
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn + "'", dump), 0) << *dump;
        for (size_t at = dump->find("BeginPage"); at != std::string::npos; at = dump->find("BeginPage", at + 1))
            pages.push_back(dump->substr(at, dump->find("EndPage", at) - at));
        return pages;
    }
    // The lines of one section of the queue's exported settings, "key=value" each.
    std::map<std::string, std::string> Section(const std::string& name) {
        const std::string ini = state_.dir() + "/settings.ini";
        const Result r = drvhost("settings export Sample '" + ini + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        std::map<std::string, std::string> keys;
        std::ifstream in(ini);
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') inside = line == "[" + name + "]";
            else if (const size_t eq = line.find('='); inside && eq != std::string::npos)
                keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return keys;
    }
    std::string prn_;
};

TEST_F(SampleModel, ANewQueuesFirstOkChangesNothing) {
    const Result r = drvhost("properties Sample --page basics --script '" + Write("ok.txt", "ok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("setting:"), std::string::npos) << r.out;
}

// The codes the watermark record's fields hold: WM_Style 1 regular to 4 bold italic, WM_Box 1 none to 3 square,
// and the ranges Watermark Setting confirms.
TEST_F(SampleModel, EveryFactoryWatermarkIsConfirmedInWatermarkSetting) {
    const struct {
        const char* field;
        long low, high;
    } kRanges[] = {
        {"nStyle", 1, 4},        {"wFrame", 1, 3},        {"wSize", 7, 600},    {"nAngle", -180, 180},
        {"ptWmkPos.x", -100, 100}, {"ptWmkPos.y", -100, 100}, {"bBkGrnd", 0, 1}, {"bFstPg", 0, 1},
        {"bMultiStamp", 0, 1},
    };
    const std::map<std::string, std::string> before = Section("Watermark_Public");
    const int n = before.count("WMInfoCnt") ? std::stoi(before.at("WMInfoCnt")) : 0;
    ASSERT_GT(n, 1);
    for (int i = 1; i <= n; ++i) {
        const std::string at = "WMInfo" + std::to_string(i) + ".";
        SCOPED_TRACE(before.count(at + "szWmkTitle") ? before.at(at + "szWmkTitle") : at);
        for (const auto& f : kRanges) {
            ASSERT_TRUE(before.count(at + f.field)) << f.field;
            const long v = std::stol(before.at(at + f.field));
            EXPECT_TRUE(v >= f.low && v <= f.high) << f.field << " " << v;
        }
    }
    // Moving from one entry to the next confirms the one left, as OK confirms the last; a refusal keeps the
    // dialog open, which fails the script.
    std::string steps;
    for (int i = 0; i < n; ++i) steps += "select 1681 " + std::to_string(i) + "\n";
    const std::string script = Write("each.txt", steps + "ok\n");
    Result r = drvhost("properties Sample --dialog WatermarkSettingDlgProc --script '" + script + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("result: OK"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("box:"), std::string::npos) << r.out;
    EXPECT_EQ(Section("Watermark_Public"), before) << "OK wrote back what it read";
    r = drvhost("properties Sample --dialog WatermarkSettingDlgProc --script '" + Write("ok.txt", "ok\n") + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
}

// The Finish command by the position the STAPLE command names: one staple at the left or right top corner
// (codes 3 and 4) or two staples (codes 5 to 7), and none without a staple.
TEST_F(SampleModel, EveryStapleChoiceGivesTheFinishOfItsPosition) {
    const std::map<std::string, std::string> kFinishOf = {
        {"NONE", "NONE"},           {"LEFTTOP", "LEFT1POINT"}, {"RIGHTTOP", "RIGHT1POINT"},
        {"LEFTDOUBLE", "TWOPOINTS"}, {"RIGHTDOUBLE", "TWOPOINTS"}, {"TOPDOUBLE", "TWOPOINTS"},
    };
    const auto value = [](const std::string& dump, const std::string& word) {
        const std::string lead = "@PJL SET " + word + " = ";
        const size_t at = dump.find(lead);
        return at == std::string::npos ? std::string("(none)")
                                       : dump.substr(at + lead.size(), dump.find('\n', at) - at - lead.size());
    };
    const std::string doc = state_.dir() + "/page.txt";
    std::ofstream(doc) << "document \"Staple\"\npage\n";
    std::set<std::string> seen;
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE("choice " + std::to_string(k));
        const std::string steps = std::string(k == 0 ? "click 1026\n" : "") + "select 1047 " + std::to_string(k) + "\nok\n";
        Result r = drvhost("properties Sample --page finishing --script '" + Write("staple.txt", steps) + "'");
        if (r.out.find("select 1047: no item") != std::string::npos) break;
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost("print Sample '" + doc + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        std::string dump;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &dump), 0) << dump;
        const std::string staple = value(dump, "STAPLE"), finish = value(dump, "FINISH");
        ASSERT_TRUE(kFinishOf.count(staple)) << staple;
        EXPECT_EQ(finish, kFinishOf.at(staple)) << "STAPLE = " << staple;
        seen.insert(staple);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"NONE", "LEFTTOP", "RIGHTTOP", "LEFTDOUBLE", "TOPDOUBLE"}));
}

// A paper that folds into a half-size one prints that half as the combination layout's sheet; "Double size" as the
// output size takes the paper whose half the document paper is, so an A5 document's sheet is A5 again, where
// without it the A5 paper, which folds into nothing the sample lists, halves into a custom size.
TEST_F(SampleModel, PapersFoldIntoTheHalvesTheSampleNames) {
    const std::string doc = Write("page.txt", "document \"Fold\"\npage\nrect 10 10 50 50\n");
    const std::string layout = " --set oem.bLayout=1 --set oem.nLayoutMode=1";
    const struct {
        const char* sets;
        const char* sheet;
    } kCases[] = {
        {"--set paper=A3", "MediaSize=eA4Paper"},
        {"--set paper=A4", "MediaSize=eA5Paper"},
        {"--set paper=B4", "MediaSize=eJB5Paper"},
        {"--set paper=4", "MediaSize=eLetterPaper"},
        {"--set paper=A5", "CustomMediaSize=(1050, 1480)"},
        {"--set paper=A5 --set oem.nOutPaperSize=358", "MediaSize=eA5Paper"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sets);
        const Result r = drvhost("print Sample '" + doc + "' " + c.sets + layout);
        ASSERT_EQ(r.rc, 0) << r.out;
        std::string dump;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &dump), 0) << dump;
        const size_t page = dump.find("BeginPage");
        ASSERT_NE(page, std::string::npos) << dump;
        const std::string line = dump.substr(page, dump.find('\n', page) - page);
        EXPECT_NE(line.find(c.sheet), std::string::npos) << line;
    }
    // The Basics page keeps the choice for an A5 document rather than turning it back to the document's size, and
    // the settings find the same double the printer does: A4.
    Result r = drvhost("properties Sample --set nPaperSize=11 --set nOutPaperSize=358 --script '" +
                       Write("ok.txt", "ok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("devmode Sample");
    EXPECT_NE(r.out.find("\nnOutPaperSize=358\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nsizOutPaper.cx=2100\nsizOutPaper.cy=2970\n"), std::string::npos) << r.out;
}

// What the user turns on of the features the sample's FeatureSetting enables reaches the job header in the
// printer's words, and a job with them off says so: copy protect and the date stamp, page numbers and header and
// footer, the covers and job offset, the combination layout (its custom paper the half sheet, both sides in 0.1 mm)
// and the binding edge.
TEST_F(SampleModel, TheFeaturesTheUserTurnsOnReachTheJobHeader) {
    const std::string doc = Write("page.txt", "document \"Features\"\npage\nrect 10 10 50 50\n");
    const struct {
        const char* what;
        const char* sets;
        std::vector<const char*> lines;
    } kCases[] = {
        {"everything off", "",
         {"COPYPROTECT = OFF", "DATETIMESTAMP = OFF", "PAGENUMBER = OFF", "HEADERFOOTER = OFF", "FRONTCOVER = OFF",
          "BACKCOVER = OFF", "JOBOFFSET = OFF", "LAYOUT = NORMAL", "BINDINGEDGE = LEFT"}},
        {"copy protect with the date, and the date stamp",
         "--set oem.bCopyProtect=1 --set oem.bTimeDate=1 --set oem.DateTimePageNo.bDateTime=1",
         {"COPYPROTECT = ON", "COPYPROTECTKIND = COPYGUARD", "COPYPROTECTDATE = DATE1", "COPYPROTECTSTAMP = ON",
          "DATETIMESTAMP = ON", "DATESTAMPDATE = DATE1", "DATETIMEPOSITION = TOPLEFT"}},
        {"page numbers, header and footer, bound at the top",
         "--set oem.DateTimePageNo.bPageNo=1 --set oem.bHeadFooter=1 --set oem.nBinding=6",
         {"PAGENUMBER = COVERS", "PAGENUMBERSTARTNUMBER = 1", "HEADERFOOTER = ON", "HEADERSTARTNUMBER = 1",
          "FOOTERPOSITION = CENTER", "BINDINGEDGE = TOP"}},
        {"a blank front cover, a printed back cover, job offset, the 2-in-1 layout",
         "--set oem.bFrontCover=1 --set oem.nFrontCoverMode=4 --set oem.bBackCover=1 --set oem.nBackCoverMode=5 "
         "--set oem.bJobOffset=1 --set oem.bLayout=1 --set oem.nLayoutMode=1",
         {"FRONTCOVER = BLANK", "FRONTCOVERTRAY = AUTO", "BACKCOVER = PRINTED", "JOBOFFSET = ON", "OFFSETCOPIES = 1",
          "LAYOUT = REPEAT2IN1", "CUSTOMPAPER = \"0,M,1397,2159\""}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Result r = drvhost("print Sample '" + doc + "' " + c.sets);
        ASSERT_EQ(r.rc, 0) << r.out;
        std::string dump;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &dump), 0) << dump;
        const std::string header = dump.substr(0, dump.find("ENTER LANGUAGE"));
        for (const char* line : c.lines)
            EXPECT_NE(header.find(std::string("@PJL SET ") + line + "\n"), std::string::npos) << line << "\n" << header;
    }
}

// The secure print password goes to the printer enciphered with its key, as hexadecimal digits: the password typed
// in User Setting is nowhere in the job, and its digits are not those of no password.
TEST_F(SampleModel, TheSecurePrintPasswordLeavesEnciphered) {
    // Choosing secure print asks for the ID at once.
    Result r = drvhost("properties Sample --page basics --script '" +
                       Write("secure.txt", "select 1138 1\nok\ndialog User Setting\ntype 1424 1234\nok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string doc = Write("page.txt", "document \"Secret\"\npage\n");
    // One AES block for a password of up to 15 characters: 16 bytes, 32 digits.
    const std::regex line("@PJL SET SECUREJOBPASSWORD = \"([0-9A-F]{32})\"\r\n");
    std::string sent[2];
    for (const char* typed : {"", "Pw4321xy"}) {
        SCOPED_TRACE(std::string("password '") + typed + "'");
        const std::string steps =
            "type 1424 4321\n" + (*typed ? "type 2027 " + std::string(typed) + "\n" : std::string()) + "ok\n";
        r = drvhost("properties Sample --dialog UserSettingDlgProc --script '" + Write("user.txt", steps) + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost("print Sample '" + doc + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        std::ifstream in(prn_, std::ios::binary);
        const std::string job((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(job.find("@PJL SET SECUREJOBID = \"4321\"\r\n"), std::string::npos) << job.substr(0, 1500);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(job, m, line)) << job.substr(0, 1500);
        sent[*typed ? 1 : 0] = m[1].str();
        if (*typed) {
            EXPECT_EQ(job.find(typed), std::string::npos);
        }
    }
    EXPECT_NE(sent[0], sent[1]);
}

// Dialogs another model's pages open are refused on the sample, each with the way a user reaches it; the
// sample's own Custom Paper Setting (DeviceCustomPaperDlgOpen TYPE2) opens.
TEST_F(SampleModel, DialogsOfOtherModelsAreRefusedWithTheWayToThem) {
    const std::string cancel = Write("cancel.txt", "cancel\n");
    const struct {
        const char* request;
        int rc;
        const char* said;
    } kCases[] = {
        {"--dialog ColorAdjustToneCurveDlgProc", 2, "Dlg_ColorAdjust is TYPE4"},
        {"--dialog ColorAdjustScreenDlgProc", 2, "Dlg_ColorAdjust is TYPE3"},
        {"--dialog ColorConfDetailDlgProc", 2, "Detail... button (3451) of ColorAdjustScreenDlgProc"},
        {"--sheet printer --dialog CustomPaperDlgProc", 2, "DeviceCustomPaperDlgOpen is TYPE1"},
        {"--sheet printer --dialog CustomPaperT2DlgProc", 0, "result: Cancel"},
        {"--dialog ColorAdjustDlgProc", 0, "result: Cancel"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.request);
        const Result r = drvhost(std::string("properties Sample ") + c.request + " --script '" + cancel + "'");
        EXPECT_EQ(r.rc, c.rc) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
}

// A page on the sample's Letter tab paper, as the Per Page Setting dialog adds it (tab type 1, a caption): the tab
// sheet's strip is blanked along the right edge, where the dialog draws the tab, over the sheet's whole length, and
// begins inside the Letter paper the printer is told of (600 dpi: 5,100 by 6,600 pixels), so that the caption that
// starts in it prints.
TEST_F(SampleModel, TheLetterTabSheetsStripIsAtTheRightEdgeInsideThePaper) {
    const std::string steps = "click 1102\ntype 1614 1\nselect 1609 1\nselect 1610 1\ntype 1146 TAB ONE\nok\n";
    Result r = drvhost("properties Sample --dialog PerPageSettingDlgProc --script '" + Write("tab.txt", steps) + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string doc = Write("page.txt", "document \"Tab\"\npage\n");
    r = drvhost("print Sample '" + doc + "' --set paper=Letter --set oem.CoverMFP.bUsePerPageSet=1");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string dump;
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &dump), 0) << dump;
    // The tab sheet is the second page: the white box, then the caption's first point, each where the page's origin
    // has moved to by then.
    const size_t sheet = dump.find("BeginPage", dump.find("EndPage"));
    ASSERT_NE(sheet, std::string::npos) << dump;
    int ox = 0, oy = 0, left = 0, top = 0, right = 0, bottom = 0, boxX = 0, boxY = 0, textX = -1, textY = -1;
    size_t at = sheet;
    for (std::string line; at < dump.size() && textX < 0; at += line.size() + 1) {
        line = dump.substr(at, dump.find('\n', at) - at);
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "SetPageOrigin PageOrigin=(%d, %d)", &x, &y) == 2) ox += x, oy += y;
        else if (std::sscanf(line.c_str(), "Rectangle BoundingBox=(%d, %d, %d, %d)", &left, &top, &right, &bottom) == 4)
            boxX = ox, boxY = oy;
        else if (std::sscanf(line.c_str(), "SetCursor Point=(%d, %d)", &x, &y) == 2) textX = x + ox, textY = y + oy;
    }
    const std::string shown = dump.substr(sheet, 700);
    const int from = std::min(left, right) + boxX;
    EXPECT_GT(from, 5100 * 3 / 4) << shown;
    EXPECT_LT(from, 5100) << shown;
    EXPECT_EQ(std::min(top, bottom) + boxY, 0) << shown;
    EXPECT_EQ(std::max(top, bottom) + boxY, 6600) << shown;
    EXPECT_TRUE(textX > from && textX < 5100 && textY > 0 && textY < 6600) << textX << ", " << textY << "\n" << shown;
}

// Choosing tab paper for a new page asks before the page's output size becomes its tab paper's: in the sample's
// words, and on a model without words for that change in the driver's, never with an empty list of changes.
TEST_F(SampleModel, TheQuestionOfAPageOnTabPaperNamesItsChange) {
    Result r = drvhost("install --name Older --driver-dir '" VARNEL_DRIVER_DIR
                       "/../driver-variants/builtinmessages' --port 'file:" + prn_ + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string steps = Write("tab.txt", "click 1102\ntype 1614 7\nselect 1609 1\nselect 1610 1\ncancel\n");
    const struct {
        const char* queue;
        const char* change;
    } cases[] = {
        {"Sample", "Output size of this page: the size of its tab paper"},
        {"Older", "Other settings are changed to fit this one."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        r = drvhost(std::string("properties ") + c.queue + " --dialog PerPageSettingDlgProc --script '" + steps + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        const std::string box =
            std::string("box: \"Change settings\" \"The following settings will be changed:\r\n") + c.change + "\" answered";
        EXPECT_NE(r.out.find(box), std::string::npos) << r.out;
    }
}

// The sample's per-page rule on columns the Per Page Setting dialog offers: a page fed from the bypass tray keeps
// no staple of its own. The stored entry conflicts; selected in the dialog, opened alone or from the Cover Page, it
// is asked about at once: Yes takes the job's staple, No keeps the entry as it is, still in conflict.
TEST_F(SampleModel, AStapledBypassPageIsAskedAboutWhenSelected) {
    const std::string add = Write("add.txt", "click 1102\ntype 1614 2\nselect 1609 2\nselect 1610 3\nselect 1609 5\n"
                                             "select 1610 1\nclick 1102\ntype 1614 4\nok\n");
    const struct {
        const char* queue;
        const char* opened;   // how the dialog is opened, and the steps before the dialog's own
        int answer;
        const char* after;
    } kCases[] = {
        {"AloneYes", "--dialog PerPageSettingDlgProc", 6, "per-page: 0 of 2 entries conflict"},
        {"AloneNo", "--dialog PerPageSettingDlgProc", 7, "per-page: 1 of 2 entries conflict"},
        {"CoverYes", "--page cover", 6, "per-page: 0 of 2 entries conflict"},
        {"CoverNo", "--page cover", 7, "per-page: 1 of 2 entries conflict"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.queue);
        Result r = drvhost(std::string("install --name ") + c.queue + " --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" +
                           prn_ + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost(std::string("properties ") + c.queue + " --dialog PerPageSettingDlgProc --script '" + add + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost(std::string("check ") + c.queue + " --perpage");
        EXPECT_NE(r.out.find("entry 1 (pages 2): conflicts\n  staple 261 -> 255\nper-page: 1 of 2 entries conflict"),
                  std::string::npos) << r.out;
        const std::string select = "select 1539 1\nanswer " + std::to_string(c.answer) + "\nok\n";
        const bool cover = std::string(c.opened) == "--page cover";
        const std::string steps = Write("select.txt", cover ? "click 1159\nclick 1215\nok\ndialog Per Page Setting\n" + select
                                                            : select);
        r = drvhost(std::string("properties ") + c.queue + " " + c.opened + " --script '" + steps + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("log: select 1539 1\nlog: box " + std::to_string(c.answer) + " 'Change settings'"),
                  std::string::npos) << r.out;
        r = drvhost(std::string("check ") + c.queue + " --perpage");
        EXPECT_NE(r.out.find(c.after), std::string::npos) << r.out;
    }
}

// On a model whose printer interface draws the tab texts at the page boundaries (the tabpaper1 variant), a page on
// tab paper with a caption, as the Per Page Setting dialog adds it: the caption is recorded once, at the end of that
// page, and its tab sheet follows that page; spliced into the sheet, the caption starts inside the blanked strip.
TEST_F(SampleModel, TheInterfaceDrawsTheCaptionOnTheTabSheetAfterItsPage) {
    const std::string prn = state_.dir() + "/tab1.prn";
    std::string dump;
    const std::vector<std::string> pages = PrintTabCaptionJob(prn, "", &dump);
    ASSERT_EQ(pages.size(), 4u) << dump;
    // Pages as the dump shows them: the caption's stream is begun on the second and played on the third, a sheet
    // of its own before the document's third page.
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(pages[i].find("BeginStream StreamName=\"TABPROCPOST\"") != std::string::npos, i == 1) << pages[i];
        EXPECT_EQ(pages[i].find("ExecStream StreamName=\"TABPROCPOST\"") != std::string::npos, i == 2) << pages[i];
        EXPECT_EQ(pages[i].find("RectanglePath") != std::string::npos, i != 2) << "the document's own pages";
    }
    // The stream is a PCL XL fragment of its own; played where the sheet plays it, the white box and then the caption.
    const std::string job = testsupport::read_whole_file(prn), header = ") HP-PCL XL;2;1\n";
    const size_t inner = job.find(header, job.find("TABPROCPOST"));
    unsigned length = 0;
    ASSERT_EQ(std::sscanf(dump.c_str() + dump.find("ReadStream StreamDataLength="), "ReadStream StreamDataLength=%u", &length), 1);
    ASSERT_NE(inner, std::string::npos);
    const std::string body = job.substr(inner + header.size(), length - header.size());
    const std::string exec = std::string("\xc8\xc1\x0b\x00TABPROCPOST\xf8\x8b\x5e", 18);
    const size_t played = job.rfind(exec);
    ASSERT_NE(played, std::string::npos);
    std::ofstream(state_.dir() + "/sheet.prn", std::ios::binary) << job.substr(0, played) + body + job.substr(played + exec.size());
    ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + state_.dir() + "/sheet.prn'", &dump), 0) << dump;
    size_t at = 0;
    for (int i = 0; i < 3; ++i) at = dump.find("BeginPage", at + 1);
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string sheet = dump.substr(at, dump.find("EndPage", at) - at);
    EXPECT_NE(sheet.find("Text TextData=\"Intro\""), std::string::npos) << sheet;
    int ox = 0, oy = 0, left = 0, top = 0, right = 0, bottom = 0, boxX = 0, textX = -1;
    for (size_t p = 0; p < sheet.size() && textX < 0;) {
        const size_t end = std::min(sheet.find('\n', p), sheet.size());
        const std::string line = sheet.substr(p, end - p);
        p = end + 1;
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), "SetPageOrigin PageOrigin=(%d, %d)", &x, &y) == 2) ox += x, oy += y;
        else if (std::sscanf(line.c_str(), "Rectangle BoundingBox=(%d, %d, %d, %d)", &left, &top, &right, &bottom) == 4)
            boxX = ox;
        else if (std::sscanf(line.c_str(), "SetCursor Point=(%d, %d)", &x, &y) == 2) textX = x + ox;
    }
    EXPECT_GT(textX, std::min(left, right) + boxX) << sheet;
    EXPECT_LT(textX, std::max(left, right) + boxX) << sheet;
}

// The same caption in a job the driver records for its end (blank paper suppression): the tab sheet the library
// asks for before the third page is written after the second page when the job is played out, not inside the
// third page, where the printer would meet a page begun within a page.
TEST_F(SampleModel, ARecordedJobKeepsTheTabSheetBetweenItsPages) {
    std::string dump;
    const std::vector<std::string> pages =
        PrintTabCaptionJob(state_.dir() + "/tab1.prn", " --set oem.bStopBlankPaper=1", &dump);
    ASSERT_EQ(pages.size(), 4u) << dump;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(pages[i].find("ExecStream StreamName=\"TABPROCPOST\"") != std::string::npos, i == 2) << pages[i];
        EXPECT_EQ(pages[i].find("RectanglePath") != std::string::npos, i != 2) << "the document's own pages";
    }
}

// A tab sheet the Per Page Setting dialog puts on page 2 is the printer's page 3 and moves the later pages on by
// one: a chapter the user starts at page 5 starts at the printer's page 6, and none starts on the tab sheet itself.
TEST_F(SampleModel, ChapterPagesCountTheTabSheetsThePerPageListInserts) {
    const std::string steps = "click 1102\ntype 1614 2\nselect 1609 1\nselect 1610 1\ntype 1146 Intro\nok\n";
    Result r = drvhost("properties Sample --dialog PerPageSettingDlgProc --script '" + Write("tab.txt", steps) + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string pages = "document \"Chapters\"\n";
    for (int i = 0; i < 6; ++i) pages += "page\nrect 20 20 40 30\n";
    const std::string doc = Write("pages.txt", pages);
    const struct { const char* chapters; const char* line; } kCases[] = {
        {"1,5", "CHAPTER = \"1,6\""},
        {"3", "CHAPTER = \"\""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.chapters);
        r = drvhost("print Sample '" + doc + "' --set oem.CoverMFP.bUsePerPageSet=1 --set oem.bChapterMode=1 " +
                    "--set oem.szChapterPage=" + c.chapters);
        ASSERT_EQ(r.rc, 0) << r.out;
        std::string dump;
        ASSERT_EQ(testsupport::run_command(kBin + "/pxldump '" + prn_ + "'", &dump), 0) << dump;
        EXPECT_NE(dump.find("PERPAGESET = \"PRINT,LEFT,OFF,AUTO,PLAIN,NORMAL,WHITE,OFF,TAB5,OFF,OFF,CONT,3\""),
                  std::string::npos) << dump;
        EXPECT_NE(dump.find(std::string("@PJL SET ") + c.line + "\n"), std::string::npos) << dump;
    }
}

// Crop marks on a booklet: the sample offers Per page among the imposition choices, and with it the Cropmark Setting
// picture shows a second set of four corner marks (those of the second page on the sheet) that Per sheet does not;
// OK keeps the choice.
TEST_F(SampleModel, CropMarksPerPageShowTheMarksOfBothPagesOfABooklet) {
    const std::string dir = state_.dir();
    const std::string steps = "type 2664 Per sheet\npicture " + dir + "/sheet.png\ntype 2664 Per page\npicture " + dir +
                              "/page.png\nok\n";
    const Result r = drvhost("properties Sample --set nDuplex=3 --set bCropMark=1 --set nCM_Position=1 --dialog "
                             "CropMarkDlgProc --script '" + Write("crop.txt", steps) + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    // The picture is the dialog's left part; the dark pixels there are the marks and the fixed texts.
    auto darkInPicture = [&](const std::string& file) {
        testsupport::RgbImage img;
        std::string err;
        EXPECT_TRUE(testsupport::read_png(file, img, &err)) << err;
        size_t dark = 0;
        for (unsigned y = 0; y < img.height; ++y)
            for (unsigned x = 0; x < img.width * 2 / 5; ++x) {
                const uint8_t* p = img.at(x, y);
                dark += p[0] < 64 && p[1] < 64 && p[2] < 64;
            }
        return dark;
    };
    const size_t sheet = darkInPicture(dir + "/sheet.png"), page = darkInPicture(dir + "/page.png");
    EXPECT_GT(page, sheet + 40) << sheet << " " << page;
    EXPECT_EQ(Section("OEMDEV")["nCM_WithImposition"], "2");
}

}  // namespace

namespace {

// The printer's own custom papers are judged by their sizes like Custom size is: with stapling on, choosing
// a paper too wide for the stapler on Basics asks to switch stapling off, a narrow one asks nothing.
TEST_F(SampleModel, StaplingIsCheckedAgainstThePrintersCustomPapers) {
    const std::string papers = Write("papers.txt", "click 1549\ntype 1553 Narrow\ntype 1555 8.000\n"
                                                   "click 1549\ntype 1553 Wide\ntype 1555 12.000\nok\n");
    Result r = drvhost("properties Sample --sheet printer --dialog CustomPaperT2DlgProc --script '" + papers + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("properties Sample --page finishing --script '" + Write("staple.txt", "click 1026\nselect 1047 1\nok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string question = "Stapling is not available with the selected paper.";
    // Stapling stays on after the narrow paper, so the wide one is asked about.
    const struct {
        const char* paper;
        bool asked;
    } kCases[] = {{"Narrow", false}, {"Wide", true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.paper);
        r = drvhost("properties Sample --page basics --script '" + Write("paper.txt", std::string("type 1000 ") + c.paper + "\nok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("setting: nPaperSize: "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(question) != std::string::npos, c.asked) << r.out;
        EXPECT_EQ(r.out.find("setting: nStapleMode: ") != std::string::npos, c.asked) << r.out;
    }
}

// Transparencies cannot be stapled. Set for the Auto tray the job takes its paper from, the Finishing page shows the
// stop icon beside the staple choice with its reason and keeps the choice out of reach, and the job goes out
// unstapled. Set in Paper Setting for the job's tray while stapling is on, it is asked about: Yes switches the
// stapling off, No keeps the tray's paper.
TEST_F(SampleModel, APaperTheFinisherCannotTakeIsMarkedAndAskedAbout) {
    Result r = drvhost("properties Sample --dialog AutoTrayPaperDlgProc --script '" + Write("auto.txt", "select 1003 5\nok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    r = drvhost("properties Sample --page finishing --script '" +
                Write("double.txt", "click 1026\ntype 1047 Double, left\nok\n") + "'");
    EXPECT_NE(r.out.find("type 1047: control not available"), std::string::npos) << r.out;
    const std::string dm = state_.dir() + "/sample.dm";
    ASSERT_EQ(drvhost("devmode Sample --out '" + dm + "'").rc, 0);
    r = drvhost("check Sample --devmode '" + dm + "' --page 202");
    EXPECT_NE(r.out.find("icon 2197 shown: This setting is limited:  Stapling is not available with this paper."),
              std::string::npos) << r.out;
    const std::string doc = Write("doc.txt", "document \"One\"\npage\n");
    ASSERT_EQ(drvhost("print Sample '" + doc + "'").rc, 0);
    const std::string job = testsupport::read_whole_file(prn_);
    EXPECT_NE(job.find("@PJL SET MEDIATYPE = TRANSPARENCY"), std::string::npos);
    EXPECT_NE(job.find("@PJL SET STAPLE = NONE"), std::string::npos);

    const struct {
        const char* queue;
        int answer;
        const char* changed;   // the setting the answer changes
    } kCases[] = {{"Yes", 6, "setting: nStapleMode: 5 -> 0"}, {"No", 7, nullptr}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.queue);
        r = drvhost(std::string("install --name ") + c.queue + " --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn_ + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost(std::string("properties ") + c.queue + " --page finishing --script '" +
                    Write("stapled.txt", "click 1026\ntype 1047 Double, left\nok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost(std::string("properties ") + c.queue + " --page basics --script '" + Write("tray.txt", "type 1006 Tray 1\nok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        r = drvhost(std::string("properties ") + c.queue + " --dialog PaperSettingDlgProc --script '" +
                    Write("paper.txt", "select 1003 5\nanswer " + std::to_string(c.answer) + "\nok\n") + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("Stapling is not available with the selected paper."), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("setting: PTInfoEach[0].nPaperType2: 1 -> 6") != std::string::npos, c.changed != nullptr) << r.out;
        if (c.changed) {
            EXPECT_NE(r.out.find(c.changed), std::string::npos) << r.out;
        }
    }
}

}  // namespace

namespace {

// The sections of a model file as wrxdump prints them, by name: the lines of each, its header first.
std::map<std::string, std::string> DumpedSections(const std::string& wrx) {
    std::string out;
    EXPECT_EQ(testsupport::run_command(kBin + "/wrxdump '" + wrx + "'", &out), 0) << wrx << "\n" << out;
    std::map<std::string, std::string> sections;
    std::string* current = nullptr;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        static const std::regex head(R"re(^section "([^"]+)")re");
        if (std::smatch m; std::regex_search(line, m, head)) current = &sections[m[1]];
        if (current) *current += line + "\n";
    }
    return sections;
}

// The keys of an entries section, in their order.
std::vector<std::string> EntryKeys(const std::string& section) {
    std::vector<std::string> keys;
    static const std::regex entry(R"re(^  "([^"]+)")re");
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, entry)) keys.push_back(m[1]);
    return keys;
}

// A device block and a settings file name the installed options by their place in the model's list: a variant that
// dropped or moved one of the sample's options would read every later one as another (a tray as the account track,
// which then goes out as on). Each variant keeps the sample's options, their places and their choices, and adds
// its own after them; a variant the table does not know fails, so that a new one is held to the same.
TEST(SampleModelVariants, EveryVariantKeepsTheSamplesDeviceOptions) {
    namespace fs = std::filesystem;
    const std::map<std::string, std::vector<std::string>> kAdded = {
        {"bindingedges", {}},        {"builtinmessages", {}}, {"coloradjust2", {}},
        {"coloradjust3", {}},        {"coloradjust4", {}},    {"colorsetting3", {}},
        {"copyprotect1", {}},        {"copyprotect2", {}},    {"copyprotect3", {}},
        {"driverapi", {}},           {"envelopefusing", {"OpEnvelopeFusingUnit"}},
        {"finishers", {}},           {"mediatype4", {}},      {"paperlimits", {}},
        {"paperprofiledefaults", {}},
        {"printeroverlay", {}},      {"rotatebydriver", {}},  {"tabpaper1", {}},
    };
    const auto base = DumpedSections(VARNEL_DRIVER_DIR "/VARNEL_D.WRX");
    const std::vector<std::string> options = EntryKeys(base.at("DeviceOption"));
    ASSERT_FALSE(options.empty());
    std::set<std::string> seen;
    for (const auto& dir : fs::directory_iterator(VARNEL_DRIVER_DIR "/../driver-variants")) {
        const std::string name = dir.path().filename().string();
        SCOPED_TRACE(name);
        seen.insert(name);
        const auto added = kAdded.find(name);
        ASSERT_NE(added, kAdded.end()) << "a variant the table does not know: say which options it adds";
        const auto variant = DumpedSections(dir.path().string() + "/VARNEL_D.WRX");
        ASSERT_TRUE(variant.count("DeviceOption"));
        std::vector<std::string> want = options;
        want.insert(want.end(), added->second.begin(), added->second.end());
        EXPECT_EQ(EntryKeys(variant.at("DeviceOption")), want);
        for (const std::string& option : options) {
            ASSERT_TRUE(base.count(option)) << option;
            EXPECT_EQ(variant.count(option) ? variant.at(option) : "", base.at(option)) << option;
        }
    }
    EXPECT_EQ(seen.size(), kAdded.size()) << "a variant of the table was not built";
}

}  // namespace
