// drvhost print --set and drvhost options on the sample queue: every setting is applied or refused
// with the values the model offers, and every paper the model lists prints at its own size.
#include "support/fresh_state.h"

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kBin = VARNEL_BIN_DIR;

class DrvhostSettings : public testsupport::StateTest {
protected:
    void SetUp() override {
        ASSERT_EQ(run("install --name Q --driver-dir '" VARNEL_DRIVER_DIR "' --port 'file:" + out() + "'", nullptr), 0);
    }
    std::string out() const { return state_.dir() + "/out.prn"; }
    int run(const std::string& args, std::string* said) {
        std::string ignored;
        return testsupport::run_command(kBin + "/drvhost " + args + " 2>&1", said ? said : &ignored);
    }
    // A blank page: the page's size is what the job shows.
    int print(const std::string& set, std::string* said) {
        const std::string doc = state_.dir() + "/blank.txt";
        testsupport::run_command("printf 'document \"Blank\"\\npage\\n' > '" + doc + "'");
        return run("print Q '" + doc + "' --set '" + set + "'", said);
    }
    // The job's first page size as the checker traces it.
    std::string media_size() {
        std::string trace;
        if (testsupport::run_command(kBin + "/pxldump '" + out() + "'", &trace) != 0) return "damaged job: " + trace;
        std::smatch m;
        return std::regex_search(trace, m, std::regex("(Custom)?MediaSize=(\\([^)]*\\)|\\S+)")) ? m.str(0) : trace;
    }
};

TEST_F(DrvhostSettings, ValuesTheModelDoesNotOfferAreRefusedWithTheOnesItDoes) {
    struct Case { const char* set; const char* allowed; };
    const Case kCases[] = {
        {"copies=10000", "copies takes 1 to 9999"},
        {"resolution=300", "resolution takes 600, 1200"},
        {"orientation=7", "orientation takes portrait, landscape"},
        {"duplex=9", "duplex takes simplex, long, short"},
        {"color=5", "color takes mono, color"},
        {"mediatype=99", "mediatype takes 1 (Plain paper), 2 (Recycled paper)"},
        {"paper=70", "paper takes 8 (A3), 9 (A4)"},
        {"form=Tabloid", "form takes A3, A4, A5, B4 (JIS), B5 (JIS), Letter, Legal, Ledger"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.set);
        std::string said;
        EXPECT_EQ(print(c.set, &said), 2) << said;
        EXPECT_NE(said.find(std::string("'") + c.set + "' is not offered by 'Q'; " + c.allowed), std::string::npos) << said;
    }
}

TEST_F(DrvhostSettings, AFormPrintsOnItsPaper) {
    struct Case { const char* set; const char* size; };
    const Case kCases[] = {{"form=Legal", "MediaSize=eLegalPaper"}, {"form=a5", "MediaSize=eA5Paper"},
                           {"form=B5 (JIS)", "MediaSize=eJB5Paper"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.set);
        std::string said;
        ASSERT_EQ(print(c.set, &said), 0) << said;
        EXPECT_EQ(media_size(), c.size);
    }
}

// The PCL XL media size of each paper id the sample model may list.
const std::map<int, std::string> kMediaOfPaper = {
    {1, "MediaSize=eLetterPaper"}, {4, "MediaSize=eLedgerPaper"}, {5, "MediaSize=eLegalPaper"},
    {8, "MediaSize=eA3Paper"},     {9, "MediaSize=eA4Paper"},     {11, "MediaSize=eA5Paper"},
    {12, "MediaSize=eJB4Paper"},   {13, "MediaSize=eJB5Paper"},
    {256, "CustomMediaSize=(2159, 2794)"},   // the custom paper's size in the driver's default, 0.1 mm
};

TEST_F(DrvhostSettings, EveryListedPaperPrintsAtItsOwnSize) {
    std::string caps;
    ASSERT_EQ(run("caps Q DC_PAPERS", &caps), 0) << caps;
    std::istringstream in(caps);
    int listed = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex("id (\\d+)"))) continue;
        const int id = std::stoi(m[1]);
        ++listed;
        SCOPED_TRACE(line);
        auto want = kMediaOfPaper.find(id);
        ASSERT_NE(want, kMediaOfPaper.end()) << "no expected size for paper " << id;
        std::string said;
        ASSERT_EQ(print("paper=" + std::to_string(id), &said), 0) << said;
        EXPECT_EQ(media_size().substr(0, want->second.size()), want->second);
    }
    EXPECT_EQ(listed, int(kMediaOfPaper.size())) << caps;
}

TEST_F(DrvhostSettings, OptionsListWhatSetAcceptsAndTheCurrentValues) {
    std::string said;
    ASSERT_EQ(run("options Q", &said), 0) << said;
    for (const char* line : {"  orientation  portrait, landscape  [portrait]", "  copies       1 to 9999  [1]",
                             "  resolution   600, 1200  [600]", "  duplex       simplex, long, short  [simplex]",
                             "  form         A3, A4, A5, B4 (JIS), B5 (JIS), Letter, Legal, Ledger, Custom size  ["})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
    EXPECT_EQ(run("options", &said), 2);
    EXPECT_EQ(run("options Nobody", &said), 1);
    EXPECT_NE(said.find("no printer 'Nobody'"), std::string::npos) << said;
}

}  // namespace
