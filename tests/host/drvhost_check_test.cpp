// drvhost check, tried as a user tries it on a freshly installed queue: no rule holds on the
// defaults, a media change names the rules with their texts, and bad input is refused.
#include "drvhost_run.h"
#include "support/fresh_state.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

using DrvhostCheck = testsupport::StateTest;

TEST_F(DrvhostCheck, RulesOfTheSampleQueue)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    Result r = drvhost("check 'Varnel Sample'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("0 of 6 rules hold"), std::string::npos) << r.out;

    const std::string saved = state_.dir() + "/transparency.dm";
    r = drvhost("check 'Varnel Sample' --set MediaType=Transparency --set Staple_op=StapleTopLeft --save '" + saved + "'");
    EXPECT_EQ(r.rc, 1) << r.out;
    for (const char* shown : {"rule 0 (document rule) holds", "Staple_op is StapleTopLeft, prescribed StapleOff",
                              "question: Stapling is not available", "rule 4 (hint rule) holds",
                              "hint: Stapling needs plain or recycled paper", "3 of 6 rules hold"})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;

    // The saved settings give the same answer, and settings keys change them by number.
    r = drvhost("check 'Varnel Sample' --devmode '" + saved + "'");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("3 of 6 rules hold"), std::string::npos) << r.out;
    r = drvhost("check 'Varnel Sample' --devmode '" + saved + "' --set nPaperSize=11");
    EXPECT_NE(r.out.find("rule 3 (option rule) holds"), std::string::npos) << r.out;

    std::vector<char> bytes;
    {
        std::ifstream in(saved, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(bytes.size(), 19904u);
    struct Bad { const char* what; size_t size; size_t flip; const char* says; };
    const Bad kBad[] = {
        {"short", 100, 0, "holds 100 bytes"},
        {"checksum", bytes.size(), 5000, "checksum"},
    };
    for (const Bad& b : kBad) {
        SCOPED_TRACE(b.what);
        std::vector<char> copy(bytes.begin(), bytes.begin() + long(b.size));
        if (b.flip) copy[b.flip] ^= 0x55;
        const std::string path = state_.dir() + "/bad.dm";
        std::ofstream(path, std::ios::binary).write(copy.data(), long(copy.size()));
        r = drvhost("check 'Varnel Sample' --devmode '" + path + "'");
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.out.find(b.says), std::string::npos) << r.out;
    }

    struct Usage { const char* args; const char* says; };
    const Usage kUsage[] = {
        {"check", "usage: drvhost check"},
        {"check 'Varnel Sample' --set MediaType=Nothing", "has no option 'Nothing'"},
        {"check 'Varnel Sample' --set NoSuchKey=1", "neither a settings key nor a feature"},
        {"check 'Varnel Sample' --set nPaperSize=A4", "'A4' is no value for private setting 'nPaperSize': not wholly a number"},
    };
    for (const Usage& u : kUsage) {
        r = drvhost(u.args);
        EXPECT_EQ(r.rc, 2) << u.args;
        EXPECT_NE(r.out.find(u.says), std::string::npos) << u.args << "\n" << r.out;
    }
    // A missing printer is a failure, as for every command, not a usage error.
    r = drvhost("check 'No Such Queue'");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("no printer"), std::string::npos) << r.out;
}

// One change on a headless page: the question and its answer, the prescribed value, the hint.
TEST_F(DrvhostCheck, AChangeOnAPage)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    const std::string transparency = "check 'Varnel Sample' --set Staple_op=StapleTopLeft --page 100 --change MediaType=Transparency";
    const std::string box = "box \"Change settings\": The following settings will be changed:  Stapling is not available "
                            "with the selected paper.  Switch stapling off?";
    Result r = drvhost(transparency + " --answer no");
    EXPECT_EQ(r.rc, 1) << r.out;
    for (const std::string& shown : {std::string("result 100 (refused"), box + " [No]"})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    EXPECT_EQ(r.out.find("\nchanged "), std::string::npos) << r.out;

    r = drvhost(transparency + " --answer yes");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const std::string& shown : {std::string("result 199 (the change stands)"), box + " [Yes]",
                                      std::string("changed MediaType: Plain -> Transparency"),
                                      std::string("changed Staple_op: StapleTopLeft -> StapleOff"),
                                      std::string("icons: none shown")})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;

    r = drvhost("check 'Varnel Sample' --set Staple_op=StapleTopLeft --page 100 --change MediaType=Thick1");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("hint: Stapling needs plain or recycled paper."), std::string::npos) << r.out;

    struct Usage { const char* args; const char* says; };
    const Usage kUsage[] = {
        {"check 'Varnel Sample' --page 110 --change MediaType=Plain", "page 110 has no control for 'MediaType'"},
        {"check 'Varnel Sample' --page 100 --change MediaType=Nothing", "has no option 'Nothing'"},
        {"check 'Varnel Sample' --page 100 --change MediaType", "usage: drvhost check"},
        {"check 'Varnel Sample' --page x --change MediaType=Plain", "usage: drvhost check"},
        {"check 'Varnel Sample' --page 100 --change MediaType=Plain --answer maybe", "usage: drvhost check"},
    };
    for (const Usage& u : kUsage) {
        r = drvhost(u.args);
        EXPECT_EQ(r.rc, 2) << u.args;
        EXPECT_NE(r.out.find(u.says), std::string::npos) << u.args << "\n" << r.out;
    }
}

// The page's initial check alone shows its stop icons with their tooltips; the user's stored
// per-page lists are read and checked entry by entry.
TEST_F(DrvhostCheck, StopIconsAndStoredPerPageLists)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    Result r = drvhost("check 'Varnel Sample' --page 206");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* shown : {"result 199", "icon 2262 shown: Applies only to jobs that the presentation application prints.",
                              "icon 2264 shown: Applies only to jobs that the spreadsheet application prints."})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    // Icons of other pages are not on this one.
    EXPECT_EQ(r.out.find("icon 1399"), std::string::npos) << r.out;

    r = drvhost("check 'Varnel Sample' --perpage");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("per-page: 0 of 0 entries conflict"), std::string::npos) << r.out;
    // Two entries stored through a settings file are read back from the user's lists.
    const std::string file = state_.dir() + "/settings.ini";
    ASSERT_EQ(drvhost("settings export 'Varnel Sample' '" + file + "'").rc, 0);
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // List 1 as exported: no entries, under its default name.
    const size_t at = text.find("[InterSheet1]\r\nInterSheetListName=");
    ASSERT_NE(at, std::string::npos);
    const std::string none = "ISPerPageNum=0\r\n";
    const size_t end = text.find(none, at);
    ASSERT_NE(end, std::string::npos);
    text.replace(at, end + none.size() - at,
                 "[InterSheet1]\r\nInterSheetListName=\"Inserts\"\r\nISPerPageNum=2\r\nISPerPage1.szPageNumber=\"1-3\"\r\n"
                 "ISPerPage1.nStaple=261\r\nISPerPage2.szPageNumber=\"4\"\r\nISPerPage2.nStaple=255\r\n");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ASSERT_EQ(drvhost("settings import 'Varnel Sample' '" + file + "'").rc, 0);
    r = drvhost("check 'Varnel Sample' --perpage");
    EXPECT_NE(r.out.find("per-page: 0 of 2 entries conflict"), std::string::npos) << r.out;

    for (const char* bad : {"check 'Varnel Sample' --page 206 --answer yes", "check 'Varnel Sample' --page 206 --perpage"}) {
        r = drvhost(bad);
        EXPECT_EQ(r.rc, 2) << bad;
        EXPECT_NE(r.out.find("usage: drvhost check"), std::string::npos) << bad << "\n" << r.out;
    }
}

// An icon's tooltip says why its setting is limited: the device password is taken only by the machines and phases
// whose web service accepts it, and the crop marks' Auto imposition follows the layout.
TEST_F(DrvhostCheck, StopIconsOfTheSampleSayWhy)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port file:/dev/null").rc, 0);
    const struct {
        const char* page;
        const char* shown;
    } kIcons[] = {
        {"154", "icon 3283 shown: This setting is limited: / Available on the C4500 in Phase 2. / "
                "Available on the C4500P.\n"},
        {"225", "icon 2665 shown: Auto places the crop marks by the layout: when Combination prints several pages"},
    };
    for (const auto& i : kIcons) {
        const Result r = drvhost(std::string("check 'Varnel Sample' --page ") + i.page);
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find(i.shown), std::string::npos) << i.page << "\n" << r.out;
    }
}

// A machine with an envelope fusing unit among its options (the envelopefusing variant): an envelope job
// printed normally is refused while the unit is not installed; once it is installed, envelopes print
// one-sided and a normal job on other paper is refused. Each refusal names why, and nothing reaches the port.
TEST_F(DrvhostCheck, EnvelopesTheMachineCannotFuseAreRefused)
{
    const std::string prn = state_.dir() + "/job.prn", doc = state_.dir() + "/doc.txt";
    ASSERT_EQ(drvhost("install --name E --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/envelopefusing' "
                      "--port 'file:" + prn + "'").rc, 0);
    std::ofstream(doc) << "document \"Envelope\"\npage\nrect 20 20 60 40\n";
    const char* const kUnfused = "unless the envelope fusing unit is installed";
    const char* const kFused = "The envelope fusing unit is installed";
    const struct {
        bool unit;
        const char* sets;
        const char* refusal;   // none: printed
    } cases[] = {
        {false, "--set mediatype=270", kUnfused},
        {true, "--set mediatype=270", nullptr},
        {true, "--set mediatype=1", kFused},
    };
    bool installed = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.unit ? "unit, " : "no unit, ") + c.sets);
        if (c.unit && !installed) {
            // The unit is the fourteenth of the machine's options, after the sample's, set through the settings file.
            const std::string file = state_.dir() + "/settings.ini";
            ASSERT_EQ(drvhost("settings export E '" + file + "'").rc, 0);
            std::string text = testsupport::read_whole_file(file);
            const size_t at = text.find("\nOption14=0");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 11, "\nOption14=1");
            std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
            ASSERT_EQ(drvhost("settings import E '" + file + "'").rc, 0);
            installed = true;
        }
        std::remove(prn.c_str());
        const Result r = drvhost("print E '" + doc + "' " + c.sets);
        if (c.refusal) {
            EXPECT_EQ(r.rc, 1) << r.out;
            EXPECT_NE(r.out.find(c.refusal), std::string::npos) << r.out;
            EXPECT_TRUE(testsupport::read_whole_file(prn).empty());
        } else {
            EXPECT_EQ(r.rc, 0) << r.out;
            EXPECT_NE(testsupport::read_whole_file(prn).find("MEDIATYPE"), std::string::npos);
        }
    }
}

// What the settings pages would offer: the staple and punch positions (the sample binds on four
// edges, so none is ruled out) and which controls the sample model offers.
TEST_F(DrvhostCheck, PositionsAndOfferedControls)
{
    ASSERT_EQ(drvhost("install --name 'Varnel Sample' --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    Result r = drvhost("check 'Varnel Sample' --set nBinding=16 --set bStaple=1 --positions");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* shown : {"binds on four edges", "staple positions:", "StapleTopLeft", "punch positions:", "Punch2Holes"})
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    EXPECT_EQ(r.out.find("marked"), std::string::npos) << r.out;

    r = drvhost("check 'Varnel Sample' --offered 1007 1026 3175");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("1007 not offered\n1026 offered\n3175 not offered\n"), std::string::npos) << r.out;

    for (const char* bad : {"--offered", "--offered 12x", "--offered 0"})
        EXPECT_EQ(drvhost(std::string("check 'Varnel Sample' ") + bad).rc, 2) << bad;
}

// A machine that holds Print Position to the papers (the paperlimits variant): the Layout page's check, run on
// the sheet's paper lists as the page runs it, shows the stop icon with its reason while the output paper is the
// original's own size.
TEST_F(DrvhostCheck, PrintPositionIsHeldToTheOriginalsSizeAsOnTheLayoutPage)
{
    ASSERT_EQ(drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/paperlimits' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const Result r = drvhost("check P --page 201");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("icon 3145 shown: This setting is limited: / Print Position needs an output paper larger than "
                         "the original size in both directions."),
              std::string::npos)
        << r.out;
}

// On the same machine a standard output paper larger than the original in both directions frees Print Position
// (Layout page) and printing to the edge (Basics page); an output paper of the original's size holds both.
TEST_F(DrvhostCheck, AStandardOutputPaperLargerThanTheOriginalFreesPrintPositionAndPrintingToTheEdge)
{
    ASSERT_EQ(drvhost("install --name P --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/paperlimits' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const struct {
        const char* output;   // for an A5 original
        bool held;
    } outputs[] = {{"4", false}, {"9", false}, {"11", true}};
    const struct {
        const char* page;
        const char* icon;
    } pages[] = {{"201", "icon 3145 shown"}, {"200", "icon 2600 shown"}};
    for (const auto& o : outputs)
        for (const auto& p : pages) {
            const std::string args = std::string("check P --set nPaperSize=11 --set nOutPaperSize=") + o.output +
                                     " --page " + p.page;
            const Result r = drvhost(args);
            EXPECT_EQ(r.rc, 0) << args << "\n" << r.out;
            EXPECT_EQ(r.out.find(p.icon) != std::string::npos, o.held) << args << "\n" << r.out;
        }
}

// Slit and perfect binding on a machine that has them (the finishers variant): the Finishing page's stop icons
// beside Slit and Perfect Binding say which paper width the finishing needs.
TEST_F(DrvhostCheck, SlitAndPerfectBindingIconsNameTheWidthTheyNeed)
{
    ASSERT_EQ(drvhost("install --name F --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/finishers' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const std::string custom = " --set nOutPaperSize=256 --set sizOutUserDefPaperMM.cy=4200 --set sizOutUserDefPaperMM.cx=";
    const struct {
        std::string sets;
        const char* icon;
    } cases[] = {
        {custom + "1200", "icon 3503 shown: This setting is limited: / Slitting needs an output paper at least 130.0 mm wide."},
        {custom + "2970 --set bCenterStapleFold=1 --set nCenterStapleCount=1 --set nTopSlitPostionMM=100 "
                  "--set nBottomSlitPostionMM=100",
         "icon 3503 shown: This setting is limited: / With four centre staples, 279.0 to 297.0 mm of the paper must be "
         "left after slitting."},
        {custom + "1600 --set bJobOffset=1",
         "icon 3503 shown: This setting is limited: / With offset output, at least 148.0 mm of the paper must be left "
         "after slitting."},
        {custom + "1500 --set bSlit=1",
         "icon 2303 shown: This setting is limited: / Perfect binding needs 139.0 to 307.0 mm of the paper left after "
         "slitting."},
    };
    for (const auto& c : cases) {
        const Result r = drvhost("check F" + c.sets + " --page 202");
        EXPECT_EQ(r.rc, 0) << c.sets << "\n" << r.out;
        EXPECT_NE(r.out.find(c.icon), std::string::npos) << c.sets << "\n" << r.out;
    }
}

// A machine that binds on three edges with the family's staple and punch positions (the bindingedges variant):
// each binding edge marks the positions that do not fit it, and only those.
TEST_F(DrvhostCheck, PositionsThatDoNotFitTheBindingEdgeAreMarked)
{
    ASSERT_EQ(drvhost("install --name B --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/bindingedges' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const struct {
        int edge;
        std::vector<std::string> marked, fit;
    } kCases[] = {
        {15, {"OneStapleRightTop", "TwoStaplesRight", "TwoStaplesTop", "TwoHolesRight", "TwoHolesTop"},
         {"OneStapleLeftTop", "TwoStaplesLeft", "TwoHolesLeft"}},
        {16, {"OneStapleLeftTop", "TwoStaplesLeft", "TwoStaplesTop", "TwoHolesLeft", "TwoHolesTop"},
         {"OneStapleRightTop", "TwoStaplesRight", "TwoHolesRight"}},
        {17, {"TwoStaplesLeft", "TwoStaplesRight", "TwoHolesLeft", "TwoHolesRight"},
         {"OneStapleLeftTop", "OneStapleRightTop", "TwoStaplesTop", "TwoHolesTop"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.edge);
        const Result r = drvhost("check B --set nBinding=" + std::to_string(c.edge) + " --set bStaple=1 --positions");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(r.out.find("four edges"), std::string::npos) << r.out;
        for (const std::string& key : c.marked) {
            const size_t at = r.out.find("  " + key + " ");
            ASSERT_NE(at, std::string::npos) << key << "\n" << r.out;
            EXPECT_NE(r.out.substr(at, r.out.find('\n', at) - at).find("marked: does not fit the binding edge"),
                      std::string::npos) << key << "\n" << r.out;
        }
        for (const std::string& key : c.fit) {
            const size_t at = r.out.find("  " + key + " ");
            ASSERT_NE(at, std::string::npos) << key << "\n" << r.out;
            EXPECT_NE(r.out.substr(at, r.out.find('\n', at) - at).find("fits"), std::string::npos) << key << "\n" << r.out;
        }
    }
}

// Moving the binding edge on the Layout page of that machine: holes that no longer fit move to the new edge, with
// the change named, when the printer can punch the paper bound so; a paper it cannot punch along its long edge
// (Ledger, B4) is left as it was. A position chosen that does not fit the edge is refused in the model's words.
TEST_F(DrvhostCheck, TheBindingEdgeMovesTheHolesWhereThePrinterCanPunchThePaper)
{
    ASSERT_EQ(drvhost("install --name B --driver-dir '" VARNEL_DRIVER_DIR "/../driver-variants/bindingedges' --port 'file:" +
                      state_.dir() + "/job.prn'").rc, 0);
    const struct {
        const char* paper;
        bool moved;
    } kCases[] = {{"9", true}, {"1", true}, {"4", false}, {"12", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.paper);
        const Result r = drvhost(std::string("check B --set nPaperSize=") + c.paper +
                                 " --set nBinding=17 --set bPunch=1 --set nPunchNum=6 --page 201"
                                 " --change BindingEdge_MFP=LeftBinding --answer yes");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("changed BindingEdge_MFP: TopBinding -> LeftBinding"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Punch: 2 holes on the left [Yes]") != std::string::npos, c.moved) << r.out;
        EXPECT_EQ(r.out.find("changed HolePunch_op: TwoHolesTop -> TwoHolesLeft") != std::string::npos, c.moved) << r.out;
    }
    const Result r = drvhost("check B --set nPaperSize=9 --set nBinding=15 --set bStaple=1 --set nStapleMode=3 --page 202"
                             " --change Staple_op=OneStapleRightTop");
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("One staple at the top right cannot be used when the document is bound on the left."),
              std::string::npos) << r.out;
}

}  // namespace

namespace {

// A queue whose constraint rules name a choice of each list that the engine's option-table index
// serves (tests/host/fixtures/option_list_rules.wrxs, one rule per list): every rule is evaluated,
// and each holds once its choice is set.
TEST_F(DrvhostCheck, RulesOnEveryChoiceListOfTheIndex)
{
    ASSERT_EQ(drvhost("install --name 'Rules' --driver-dir '" OPTION_LIST_RULES_DIR "' --port 'file:" + state_.dir() +
                      "/job.prn'").rc, 0);
    Result r = drvhost("check 'Rules'");
    EXPECT_EQ(r.out.find("cannot be evaluated"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("of 15 rules hold"), std::string::npos) << r.out;

    struct Choice { const char* feature; const char* option; };
    const Choice kChoices[] = {
        {"Nup_op", "2x2"}, {"DoubleSides", "Booklet"}, {"FrontCover_op", "Print_FCover_PJL"},
        {"CM_CornerType", "CM_CornerType_2"}, {"BackCover_op", "Print_BCover_PJL"}, {"BorderLine_op", "BorderLine_Line"},
        {"PaperProfile", "PaperProfileNoSet"}, {"DevOvlBackSelName", "DevOvlDevSetting05"},
        {"CP_FixedStamp_op", "FixedDraft"}, {"CP_RegistStamp_op", "RecordStamp_103"},
        {"CM_WithImposition", "CM_WithImposition_Sheet"}, {"CSE_String_op", "CSE_DRAFT"}, {"Overlay_op", "Ovl_None"},
        {"Watermark_op", "WM_Factory03"}, {"ColAdj_EachObject_op", "CM_ObjectFigure"},
    };
    std::string sets;
    for (const Choice& c : kChoices) sets += std::string(" --set ") + c.feature + "=" + c.option;
    r = drvhost("check 'Rules'" + sets);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("15 of 15 rules hold"), std::string::npos) << r.out;
    for (const Choice& c : kChoices) {
        const std::string shown = std::string(c.feature) + " is " + c.option + " (now " + c.option + ")";
        EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    }

    // The rules on the N-up, double-sides, front-cover and crop-mark lists act on a page: the change
    // asks to switch stapling off, and stapling goes off when the answer is yes.
    struct Change { const char* page; const char* change; };
    const Change kChanges[] = {
        {"201", "Nup_op=2x2"}, {"201", "DoubleSides=Booklet"}, {"203", "FrontCover_op=Print_FCover_PJL"},
        {"225", "CM_CornerType=CM_CornerType_2"},
    };
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.change);
        r = drvhost(std::string("check 'Rules' --set Staple_op=StapleTopLeft --page ") + c.page + " --change " + c.change +
                    " --answer yes");
        EXPECT_EQ(r.rc, 0) << r.out;
        for (const char* shown : {"result 199 (the change stands)", "box \"Change settings\": The following settings will be changed:",
                                  "changed Staple_op: StapleTopLeft -> StapleOff"})
            EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
    }
}

}  // namespace

namespace {

// A value a rule prescribes, answered yes on the real pages, whose combos keep their option rows
// as item data: the combo shows it, and leaving the page (which reads the combo back) stores it.
// Also for the print-type combo, whose items stand for groups, and for a setting the queue fixes.
TEST_F(DrvhostCheck, APrescribedValueStaysOnItsPage)
{
    const std::string dir = state_.dir();
    ASSERT_EQ(drvhost("install --name 'Rules' --driver-dir '" PENDING_VALUE_RULES_DIR "' --port 'file:" + dir +
                      "/job.prn'").rc, 0);
    struct Case { const char* what; const char* page; std::vector<const char*> steps; const char* stored; const char* notStored; };
    const Case kCases[] = {
        {"combo", "finishing", {"click 1029", "select 1050 1", "click 1026", "select 1047 1", "answer 6", "ok"},
         "setting: nStapleMode: 0 -> 3", "nPunchNum"},
        {"print type", "layout", {"click 1779", "select 1025 1", "answer 6", "ok"}, "setting: nDuplex: 1 -> 2", nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir + "/script.txt";
        std::ofstream(script) << [&] { std::string s; for (const char* l : c.steps) s += std::string(l) + "\n"; return s; }();
        const Result r = drvhost(std::string("properties 'Rules' --page ") + c.page + " --script '" + script + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("answered 6"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.stored), std::string::npos) << r.out;
        if (c.notStored) {
            EXPECT_EQ(r.out.find(c.notStored), std::string::npos) << r.out;
        }
    }
    // Punching is on from the first case: the stored punch is still off, as the rule prescribed.
    Result r = drvhost("devmode 'Rules'");
    EXPECT_NE(r.out.find("\nnPunchNum=0\n"), std::string::npos) << r.out;

    // The check's page keeps what the pages keep, and shows the same.
    r = drvhost("check 'Rules' --set HolePunch_op=Punch4Holes --page 202 --change Staple_op=StapleTopLeft --answer yes");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("changed HolePunch_op: Punch4Holes -> PunchOff"), std::string::npos) << r.out;

    // The queue fixes two holes: the page shows them when it opens, and they are stored.
    std::string block(452, '\0');
    block[0] = 1;
    block.replace(4, 12, "HolePunch_op");
    block.replace(36, 11, "Punch2Holes");
    std::ofstream(dir + "/fix.bin", std::ios::binary) << block;
    ASSERT_EQ(drvhost("data set 'Rules' DD-FixSetting --file '" + dir + "/fix.bin'").rc, 0);
    std::ofstream(dir + "/script.txt") << "ok\n";
    r = drvhost("properties 'Rules' --page finishing --script '" + dir + "/script.txt'");
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("setting: nPunchNum: 0 -> 1"), std::string::npos) << r.out;

}

}  // namespace
