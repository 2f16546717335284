// drvhost's --set values do what the pages would do with the same choice: a private field written by name
// brings the fields that follow from it, and a public key that the driver takes from its own setting sets
// that setting.
#include "drvhost_run.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using drvhosttest::drvhost;
using drvhosttest::Result;

const std::string kBin = std::string(VARNEL_BIN_DIR);

class DrvhostSetOptions : public testsupport::StateTest {
protected:
    // A fresh queue of its own for each route, so that no route inherits another's stored settings.
    std::string Install(const std::string& name) {
        const std::string prn = state_.dir() + "/" + name + ".prn";
        const Result r =
            drvhost("install --name " + name + " --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + prn + "'");
        EXPECT_EQ(r.rc, 0) << r.out;
        return prn;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = state_.dir() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // The job's first lines of the dump that start with one of the words.
    std::string Lines(const std::string& prn, std::initializer_list<const char*> words) {
        std::string out, lines;
        testsupport::run_command(kBin + "/pxldump '" + prn + "'", &out);
        size_t at = 0;
        for (std::string line; at < out.size(); at += line.size() + 1) {
            line = out.substr(at, out.find('\n', at) - at);
            for (const char* w : words)
                if (line.rfind(w, 0) == 0 && lines.find(w) == std::string::npos) lines += line + "\n";
        }
        return lines;
    }
};

// An A4 document printed on another output paper with the automatic zoom: the size sent and the zoom are
// the same whether the Basics page chose the output paper, `properties --set` stored it, or `print --set
// oem.` gave it to the job alone (before, the job kept the queue's Letter for the zoom and overran A5).
TEST_F(DrvhostSetOptions, AnOutputPaperSetByNamePrintsAsThePageChoosesIt) {
    const std::string doc = Write("a4.txt", "document \"A4\"\npaper A4\norientation portrait\npage\nrect 10 10 50 50\n");
    const std::string ok = Write("ok.txt", "ok\n");
    const struct {
        int id;      // nOutPaperSize
        int item;    // its row in the Basics page's output size list
        const char* media;
    } cases[] = {{11, 3, "eA5Paper"}, {8, 1, "eA3Paper"}, {12, 4, "eJB4Paper"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        const std::string id = std::to_string(c.id);
        const std::string page = Write("page.txt", "select 1000 1\nselect 1040 " + std::to_string(c.item) +
                                                       "\nclick 1227\nok\n");
        const std::string prnPage = Install("Page" + id);
        Result r = drvhost("properties Page" + id + " --page basics --script '" + page + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        ASSERT_NE(r.out.find("setting: nOutPaperSize: 357 -> " + id + "\n"), std::string::npos) << r.out;
        ASSERT_EQ(drvhost("print Page" + id + " '" + doc + "'").rc, 0);
        const std::string expected = Lines(prnPage, {"BeginPage", "SetPageScale"});
        ASSERT_NE(expected.find(c.media), std::string::npos) << expected;

        const std::string prnStored = Install("Stored" + id);
        r = drvhost("properties Stored" + id + " --set nOutPaperSize=" + id +
                " --set bScaleAuto=1 --script '" + ok + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
        ASSERT_EQ(drvhost("print Stored" + id + " '" + doc + "'").rc, 0);
        EXPECT_EQ(Lines(prnStored, {"BeginPage", "SetPageScale"}), expected);

        const std::string prnJob = Install("Job" + id);
        r = drvhost("print Job" + id + " '" + doc + "' --set oem.nOutPaperSize=" + id +
                " --set oem.bScaleAuto=1");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(Lines(prnJob, {"BeginPage", "SetPageScale"}), expected);
    }
}

// The custom size chosen for a job, by --set or by the document, prints the size the user stored in the User
// Defined Paper dialog (the size the driver lists for it), not the width and length of the paper before it.
TEST_F(DrvhostSetOptions, TheCustomSizePrintsTheUsersStoredSize) {
    const std::string prn = Install("U");
    Result r = drvhost("properties U --dialog UserPaperDlgProc:0 --script '" +
                       Write("size.txt", "type 1336 210\ntype 1337 500\nok\n") + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const struct {
        const char* what;
        const char* paper;   // the document's paper line
        const char* sets;
    } cases[] = {
        {"--set paper=256", "", "--set paper=256"},
        {"the document's paper", "paper 256\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string doc = Write("doc.txt", std::string("document \"U\"\n") + c.paper + "page\nrect 10 10 50 50\n");
        r = drvhost("print U '" + doc + "' " + c.sets);
        ASSERT_EQ(r.rc, 0) << r.out;
        const std::string page = Lines(prn, {"BeginPage"});
        EXPECT_NE(page.find("CustomMediaSize=(2100, 5000)"), std::string::npos) << page;
    }
}

// A paper registered on the printer sheet and chosen for the job keeps its size when a private setting comes
// with it (before, the job's page took the size of the queue's Letter and printed on a Letter-sized sheet).
TEST_F(DrvhostSetOptions, ARegisteredPaperKeepsItsSizeBesideAPrivateSetting) {
    const std::string prn = Install("R");
    Result r = drvhost("properties R --sheet printer --dialog CustomPaperT2DlgProc --script '" +
                       Write("add.txt", "click 1549\ntype 1553 Narrow\nclick 1240\ntype 1555 100\ntype 1559 250\nok\n") +
                       "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    const std::string doc = Write("doc.txt", "document \"R\"\npage\nrect 10 10 50 50\n");
    for (const char* sets : {"--set oem.nTTFont=1", "--set oem.bNup=1 --set oem.nNup=1"}) {
        SCOPED_TRACE(sets);
        r = drvhost("print R '" + doc + "' --set paper=512 " + sets);
        ASSERT_EQ(r.rc, 0) << r.out;
        const std::string page = Lines(prn, {"BeginPage"});
        EXPECT_NE(page.find("CustomMediaSize=(1000, 2500)"), std::string::npos) << page;
    }
}

// --set color gives the job the colour mode the Quality page would store, which is what the driver prints
// in (dmColor only says what the model can print); `options` shows that mode as the current colour.
TEST_F(DrvhostSetOptions, ColourIsTheColourModeTheQualityPageSets) {
    const std::string doc = Write("doc.txt", "document \"C\"\npage\nbrush red\nrect 10 10 50 50\n");
    const std::string prn = Install("Q");
    const auto printed = [&](const std::string& sets) {
        const Result r = drvhost("print Q '" + doc + "' " + sets);
        EXPECT_EQ(r.rc, 0) << r.out;
        return Lines(prn, {"PJL @PJL SET RENDERMODE", "SetColorSpace"});
    };
    const std::string grey = printed("--set color=mono"), colour = printed("");
    EXPECT_NE(grey.find("RENDERMODE = GRAYSCALE"), std::string::npos) << grey;
    EXPECT_NE(grey.find("ColorSpace=eGray"), std::string::npos) << grey;
    EXPECT_NE(colour.find("RENDERMODE = COLOR"), std::string::npos) << colour;
    EXPECT_NE(colour.find("ColorSpace=eRGB"), std::string::npos) << colour;

    // The user's "Black and white" from the page: the same grey job, and a job's own colour overrides it.
    const std::string mono = Write("mono.txt", "select 1833 2\nok\n");
    Result r = drvhost("properties Q --page quality --script '" + mono + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(printed(""), grey);
    EXPECT_EQ(printed("--set color=color"), colour);
    r = drvhost("options Q");
    EXPECT_NE(r.out.find("[mono]"), std::string::npos) << r.out;
}

// The check that --set, a settings file's import and a preset share takes every value of the pages-per-sheet fields
// and the staple switch that the driver reads, with its meaning or its fallback, and refuses the value one past
// each end: past the field's type, or a layout the driver has no table for. Each case: the lowest and the highest
// value taken, then the values refused.
TEST_F(DrvhostSetOptions, TheSharedCheckTakesEveryValueTheDriverReads) {
    Install("Q");
    const struct {
        const char* field;
        long low, high;
        std::vector<long> refused;
    } kFields[] = {
        // 0 no pages per sheet, 1 to 5 the driver's layouts, 7 to 9 the printer's posters; 6 names no layout.
        {"nNup", 0, 9, {-1, 6, 10}},
        // Switches, set when not 0.
        {"bNup", 0, 255, {-1, 256}},
        {"bStaple", 0, 255, {-1, 256}},
    };
    const auto taken = [](const Result& r) { return r.out.find("is no value for private setting") == std::string::npos; };
    for (const auto& f : kFields) {
        SCOPED_TRACE(f.field);
        for (const long v : {f.low, f.high}) {
            const Result r = drvhost("check Q --set " + std::string(f.field) + "=" + std::to_string(v));
            EXPECT_TRUE(taken(r)) << v << ": " << r.out;
        }
        for (const long v : f.refused) {
            const Result r = drvhost("check Q --set " + std::string(f.field) + "=" + std::to_string(v));
            EXPECT_FALSE(taken(r)) << v << ": " << r.out;
            EXPECT_NE(r.rc, 0) << v;
        }
    }
}

}  // namespace
