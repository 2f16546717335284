// BeginPage: the values of its command options (decimal texts, vendor-unique commands and the PCL XL names)
// and the attributes a page sends from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/registry_lists.h"
#include "drender/core/job_stream.h"
#include "drender/core/page_commands.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/jobticket/command_tables.h"
#include "xl_fixture.h"

using xl_test::Hex;

// Checks the text helpers and the PCL XL bytes that start a page, by comparing written streams
// with hand-made hex. The first tests call the parsers and name lookups directly; the page tests
// go through a fixture that attaches the sample device model, installs a command table in the PDEV
// and sets up a one-sided A4 portrait job. A test changes the job, model or table, then captures
// the settings and begins a page. Values remembered from earlier pages decide whether tray, media
// type and sides are sent again, so many case lists are sequences whose order matters.
TEST(PageOptions, DecimalTextsCountEveryCharacterByItsLowBits) {
    struct Case { const char* text; DWORD value; };
    // The expected values follow the low four bits of each character, with anything above 9
    // counting as zero. In "1a2" the letter is 0x61 and gives 1, so (1 x 10 + 1) x 10 + 2 = 112.
    // The dot (0x2E) and the colon (0x3A) have low bits 14 and 10, hence 105 and 120. Null and the
    // empty text both give 0, and 4294967295 is the largest DWORD.
    const Case kCases[] = {{"0", 0}, {"130", 130}, {"1a2", 112}, {"1.5", 105}, {"", 0}, {nullptr, 0},
                           {"4294967295", 4294967295u}, {"12:", 120}};
    for (const Case& c : kCases) EXPECT_EQ(ParseDecimalString(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(PageOptions, VendorUniqueCommandsAreKnownByTheirPrefix) {
    struct Case { const char* text; BOOL is; };
    // The slash belongs to the prefix and case counts, so "VDU" and "vdu/1_1/" are both refused,
    // while a bare "VDU/" with no fields is accepted. Null is a plain no.
    const Case kCases[] = {{"VDU/194_1/", TRUE}, {"VDU/", TRUE}, {"VDU", FALSE}, {"vdu/1_1/", FALSE},
                           {"eA4Paper", FALSE}, {nullptr, FALSE}};
    for (const Case& c : kCases) EXPECT_EQ(IsVendorUniqueCommand(c.text), c.is) << (c.text ? c.text : "(null)");
}

TEST(PageOptions, NamesTakeTheirListedValues) {
    // The whole name has to match: "eA4" is only the start of a listed name and gives 255, the
    // answer for a name that is not listed or is null. Callers must therefore not take 255 from
    // these lookups as a real size or source.
    EXPECT_EQ(XlMediaSizeValue("eA4Paper"), 2);
    EXPECT_EQ(XlMediaSizeValue("e12x18inchPaper"), 246);
    EXPECT_EQ(XlMediaSizeValue("eA4"), 255);
    EXPECT_EQ(XlMediaSourceValue("eManualFeed"), 2);
    EXPECT_EQ(XlMediaSourceValue("eTray5"), 255);
    EXPECT_EQ(XlMediaSourceValue(nullptr), 255);
}

class VendorUniqueTest : public xl_test::XlTest {};

TEST_F(VendorUniqueTest, FieldsAreWrittenBeforeTheOperator) {
    struct Case { const char* what; const char* command; const char* bytes; };
    // A field is code_value/ and the code is the PCL XL tag to write: 194 (C2) takes a four-byte
    // number, low byte first, 200 (C8) a text with its C1 length, and 248 (F8) an attribute id, so
    // 248_145 becomes F8 91. Fields keep their order and a single operator byte 46 closes the
    // command. A field that cannot be used is dropped without stopping the ones after it.
    const Case kCases[] = {
        {"a number and an attribute", "VDU/194_1/248_145/", "C2 01 00 00 00 F8 91 46"},
        {"a text", "VDU/200_AB/", "C8 C1 02 00 41 42 46"},
        {"an unknown code writes nothing", "VDU/7_1/248_2/", "F8 02 46"},
        {"a field without its slash is ignored", "VDU/248_2/194_5", "F8 02 46"},
        {"an overlong code is skipped", "VDU/1948_1/248_3/", "F8 03 46"},
        {"not a vendor-unique command", "194_1/", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        XlSendVendorUnique(P(), c.command);
        EXPECT_EQ(Take(), Hex(c.bytes));
    }
}

// BeginPage with a command table and the sample model: which attributes a page sends, and when.
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
struct TableEntry { std::string name; Options options; };

// A BeginPage command table as the command file gives it: entries and option arrays ended by empty names.
class PageTable {
public:
    // Both arrays get one element more than there are entries; that element is value-initialised
    // and its empty name ends the list for the lookup. The entries hold raw pointers into the
    // option arrays, so a copied PageTable would still point into the original.
    explicit PageTable(const std::vector<TableEntry>& entries) : options_(entries.size()), entries_(entries.size() + 1) {
        for (size_t i = 0; i < entries.size(); ++i) {
            // The array gets its final size before its address is stored in the entry below; a
            // later resize could move it and leave that pointer dangling.
            options_[i].resize(entries[i].options.size() + 1);
            for (size_t k = 0; k < entries[i].options.size(); ++k) {
                devmodel::CopyCut(options_[i][k].name, sizeof options_[i][k].name, entries[i].options[k].first.c_str());
                devmodel::CopyCut(options_[i][k].command, sizeof options_[i][k].command,
                                  entries[i].options[k].second.c_str());
            }
            devmodel::CopyCut(entries_[i].name, sizeof entries_[i].name, entries[i].name.c_str());
            entries_[i].options = options_[i].data();
        }
    }
    // The pointer is into this object's own storage, so the table must outlive its use in the
    // PDEV.
    CommandEntry* Get() { return entries_.data(); }

private:
    std::vector<std::vector<PageCommandOption>> options_;
    std::vector<CommandEntry> entries_;
};

// One option for each way a tray can be given: a listed source name, a number, a name no source
// has and a vendor-unique command. The tests reach them through the source codes 7 and 257 to 260,
// in this order.
const Options kTrays = {{"InTrayAuto", "eAutoSelect"}, {"InTray1", "eUpperCassette"}, {"InTray2", "5"},
                        {"InTray3", "eNoSuchTray"}, {"InTray4", "VDU/194_1/248_145/"}};
// A size command may carry a second value after a comma, the borderless code: A5 is 16 normally
// and 130 borderless. The last option writes its own MediaSize attribute, since 248_37 is F8 25.
const Options kPapers = {{"A4", "eA4Paper"}, {"A5", "eA5Paper,130"}, {"A3", "5"}, {"8half11", "eLetterPaper"},
                         {"11x17inch", "VDU/194_7/248_37/"}};
// The command decides what is sent, not the keyword: Thick1 goes out as the text Heavy1, and
// Plain, being a number, sends no media type at all.
const Options kMedia = {{"Plain", "12"}, {"Recycled", "Recycled"}, {"Thick1", "Heavy1"},
                        {"Coated", "VDU/200_GL/248_150/"}};

// Wire bytes of the attributes, for reading the expectations.
const char* const kAuto = "C0 01 F8 26 ";
// Reads as a one-byte value (C0) followed by the attribute it belongs to (F8 and the id). The
// trailing space lets these pieces be joined into one hex text.
const char* const kPortrait = "C0 00 F8 28 ";
const char* const kLandscape = "C0 01 F8 28 ";
const char* const kA4 = "C0 02 F8 25 ";
// The BeginPage operator. In PCL XL the attributes come before their operator, so this byte ends
// every expected page.
const char* const kBegin = "43";

// Each test starts from the same baseline job and alters only what it examines. What earlier pages
// sent is remembered in the PDEV between calls of Begin, so pages begun within one test influence
// each other.
class BeginPageTest : public xl_test::XlTest {
protected:
    void SetUp() override {
        XlTest::SetUp();
        devmodel::SetDeviceModelFolderForTest(core_test::Widen(std::string(VARNEL_DRIVER_DIR) + "/").c_str());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a null
        // model; TearDown still runs.
        ASSERT_EQ(devmodel::AttachDeviceModel(), 1);
        // The accessor hands out a const model; the cast lets tests flip single model switches in
        // place.
        model_ = const_cast<devmodel::UiDeviceModel*>(devmodel::DeviceModel());
        ASSERT_NE(model_, nullptr);
        // The BP_DoubleSides entry has to be there for the printer to be told about one- or
        // two-sided printing at all.
        Use({{"BP_InTray", kTrays}, {"BP_OutPaperSize", kPapers}, {"BP_MediaType", kMedia}, {"BP_DoubleSides", {{"On", "1"}}}});
        OEMDEV& job = JobOem(P());
        job.nPaperSize = 9;
        // Sizes are in tenths of a millimetre, so this is 210 x 297 mm.
        job.sizPaper = {2100, 2970};
        job.nOutPaperSize = 356;
        job.sizOutPaper = {2100, 2970};
        job.nScale = 100;
        job.nOrientation = 1;
        job.nDefaultSource = 7;
        // Media type 1 is Plain, whose command is a number, so baseline pages carry no MediaType
        // attribute.
        job.nMediaType = 1;
        job.nDuplex = 1;
    }
    // The command table belongs to the fixture and the inter-sheet lists are locals of the test
    // bodies, already destroyed by now. Both pointers are cleared first so that the base clean-up
    // cannot follow them.
    void TearDown() override {
        P()->CmdTables[kCmdPageTable] = nullptr;
        P()->pInterSheetList = nullptr;
        devmodel::DetachDeviceModel();
        devmodel::SetDeviceModelFolderForTest(nullptr);
        XlTest::TearDown();
    }
    // Replaces the whole table rather than adding to it: entries not named in the call are gone
    // afterwards. The old table is freed by the assignment, so the PDEV must be pointed at the new
    // one before another page begins.
    void Use(const std::vector<TableEntry>& entries) {
        table_ = std::make_unique<PageTable>(entries);
        P()->CmdTables[kCmdPageTable] = table_->Get();
    }
    // BeginPage for the job settings as they stand; the bytes it wrote.
    xl_test::Bytes Begin() {
        PageParams page;
        // The page works from a snapshot of the job, so job changes must be made before this call
        // to show in the output.
        CapturePageSetup(P(), &page);
        XlBeginPage(P(), page);
        return Take();
    }
    devmodel::UiDeviceModel* model_ = nullptr;
    std::unique_ptr<PageTable> table_;
};

}  // namespace

TEST_F(BeginPageTest, APageNamesItsTrayOnlyWhenTheTrayChanges) {
    struct Case { const char* what; SHORT tray; const char* bytes; };
    // The rows are consecutive pages of one job, so their order matters. Only the first sends the
    // sides (F8 34), because the mode does not change later. What counts as a change is the tray,
    // not the value sent: tray 4 follows tray 259 and names source 1 again although 259 had sent 1
    // too.
    const Case kCases[] = {
        {"first A4 page", 7, "C0 01 F8 26  C0 00 F8 28  C0 02 F8 25  C0 00 F8 34  43"},
        {"second page, same tray", 7, "C0 00 F8 28  C0 02 F8 25  43"},
        {"third page, same tray", 7, "C0 00 F8 28  C0 02 F8 25  43"},
        {"a tray named by its source", 257, "C0 04 F8 26  C0 00 F8 28  C0 02 F8 25  43"},
        {"a tray given as a number", 258, "C0 05 F8 26  C0 00 F8 28  C0 02 F8 25  43"},
        {"a name no source has", 259, "C0 01 F8 26  C0 00 F8 28  C0 02 F8 25  43"},
        {"a tray without an option", 4, "C0 01 F8 26  C0 00 F8 28  C0 02 F8 25  43"},
        {"a vendor-unique tray command goes first and names no source", 260,
         "C2 01 00 00 00  F8 91  46  C0 00 F8 28  C0 02 F8 25  43"},
        {"back to the first tray", 7, "C0 01 F8 26  C0 00 F8 28  C0 02 F8 25  43"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JobOem(P()).nDefaultSource = c.tray;
        EXPECT_EQ(Begin(), xl_test::Hex(c.bytes));
    }
}

TEST_F(BeginPageTest, SizeOptionsNameTheMediaSize) {
    struct Case { const char* what; SHORT paper; devmodel::Size32 size; LONG fullBleed; SHORT nFullBleed; const char* bytes; };
    // The borderless code 130 (82) is taken only when the model's FullBleed and the job's
    // nFullBleed are both set; with either one off A5 stays 16 (10). A paper without an option is
    // sent by its measurements in tenths of a millimetre, low byte first: 2570 is 0A 0A and 3640
    // is 38 0E.
    const Case kCases[] = {
        {"a name", 9, {2100, 2970}, 0, 0, "C0 02 F8 25"},
        {"a name and a borderless code, model without borderless", 11, {1480, 2100}, 0, 1, "C0 10 F8 25"},
        {"a name and a borderless code, job not borderless", 11, {1480, 2100}, 1, 0, "C0 10 F8 25"},
        {"a name and a borderless code, borderless job", 11, {1480, 2100}, 1, 1, "C0 82 F8 25"},
        {"a number", 8, {2970, 4200}, 1, 1, "C0 05 F8 25"},
        {"no option: the size itself", 12, {2570, 3640}, 0, 0, "C0 02 F8 30  D1 0A 0A 38 0E  F8 2F"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->FullBleed = c.fullBleed;
        OEMDEV& job = JobOem(P());
        job.nPaperSize = c.paper;
        job.sizPaper = {SHORT(c.size.cx), SHORT(c.size.cy)};
        job.sizOutPaper = job.sizPaper;
        job.nFullBleed = c.nFullBleed;
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Hex(c.bytes);
        // Searched for rather than compared whole, because the first page also carries the tray
        // and the sides while the later ones do not.
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

TEST_F(BeginPageTest, AVendorUniqueSizeCommandStandsForTheMediaSize) {
    OEMDEV& job = JobOem(P());
    job.nPaperSize = 4;
    job.sizPaper = {2794, 4318};
    job.sizOutPaper = job.sizPaper;
    // The vendor block is written ahead of the tray and orientation, and the usual C0 .. F8 25
    // size attribute does not follow, so the page names its size once.
    EXPECT_EQ(Begin(), xl_test::Hex(std::string("C2 07 00 00 00  F8 25  46  ") + kAuto + kPortrait + "C0 00 F8 34 43"));
}

TEST_F(BeginPageTest, ACustomPaperIsHeldToTheModelsLargestCustomHeight) {
    model_->UserPaperLength.nMax = 3000;
    model_->UseLongLengthPaper = 0;
    OEMDEV& job = JobOem(P());
    job.nPaperSize = 256;
    job.sizPaper = {2100, 3500};
    job.sizOutPaper = job.sizPaper;
    // The height of 3500 is cut to the model's 3000 (B8 0B) while the width of 2100 (34 08) is
    // kept. The cut is checked with UseLongLengthPaper off.
    EXPECT_EQ(Begin(), xl_test::Hex(std::string(kAuto) + kPortrait + "C0 02 F8 30  D1 34 08 B8 0B  F8 2F  C0 00 F8 34 43"));
}

TEST_F(BeginPageTest, AMediaTypeIsSentByNameWhenItChanges) {
    struct Case { const char* what; SHORT media; const char* extra; };
    // Consecutive pages again. A type without an option sends nothing but still counts as a
    // change, which is why going back to type 3 sends Heavy1 a second time.
    const Case kCases[] = {
        {"plain paper is given as a number: no media type", 1, ""},
        {"a named media type", 2, "C8 C1 08 00 'Recycled' F8 27"},
        {"the same again", 2, ""},
        {"another one", 3, "C8 C1 06 00 'Heavy1' F8 27"},
        {"a media type without an option", 4, ""},
        {"back to a named one", 3, "C8 C1 06 00 'Heavy1' F8 27"},
    };
    model_->MediaTypeDetail = 0;   // the page's own media type
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JobOem(P()).nMediaType = c.media;
        const xl_test::Bytes out = Begin();
        std::string text(out.begin(), out.end());
        std::string want = c.extra;
        // Only the text between the quotes is used: "C8 C1 08 00 'Recycled' F8 27" becomes
        // Recycled. The length bytes in front of it are there for the reader and are not compared.
        if (const size_t q = want.find('\''); q != std::string::npos) want = want.substr(q + 1, want.rfind('\'') - q - 1);
        if (want.empty()) EXPECT_EQ(text.find("\xF8\x27"), std::string::npos);
        else EXPECT_NE(text.find(want + "\xF8\x27"), std::string::npos);
    }
    // A vendor-unique media command goes out before the page's attributes and leaves MediaType out.
    JobOem(P()).nMediaType = 5;
    // Neither tray nor sides appear, because the loop's first page has already sent them and they
    // have not changed.
    EXPECT_EQ(Begin(), xl_test::Hex("C8 C1 02 00 47 4C  F8 96  46  C0 00 F8 28  C0 02 F8 25  43"));
}

TEST_F(BeginPageTest, TheTraysMediaTypeStandsForThePagesOnModelsThatKeepOnePerTray) {
    OEMDEV& job = JobOem(P());
    job.nDefaultSource = 257;
    job.nMediaType = 1;
    // The records hold media type codes: 2 is Recycled and 3 is Thick1, sent as Heavy1. The page's
    // own type 1 sends nothing, so any name found in the output must come from a tray record.
    job.PTInfoEach[0].nPaperType2 = 2;
    job.PTInfoAuto.nPaperType2 = 3;
    struct Case { const char* what; LONG detail; SHORT tray; const char* name; };
    const Case kCases[] = {
        {"switch off: the page's media type", 0, 257, nullptr},
        {"the first tray's record", 1, 257, "Recycled"},
        {"the automatic tray's record", 1, 7, "Heavy1"},
        {"a tray outside the records keeps the page's", 1, 4, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->MediaTypeDetail = c.detail;
        job.nDefaultSource = c.tray;
        // Makes each case a first page again, so a media type is not held back because an earlier
        // case had sent it.
        ClearSideValues(P());
        const xl_test::Bytes out = Begin();
        const std::string text(out.begin(), out.end());
        if (c.name) EXPECT_NE(text.find(std::string(c.name) + "\xF8\x27"), std::string::npos);
        else EXPECT_EQ(text.find("\xF8\x27"), std::string::npos);
    }
}

TEST_F(BeginPageTest, SidesAreSentWhenTheDuplexModeChanges) {
    struct Case { const char* what; BYTE duplex; const char* sides; };
    // Two-sided printing goes out as attribute 35 with the binding, one-sided as attribute 34.
    // Each is sent only when the mode differs from the previous page's.
    const Case kCases[] = {
        {"two-sided first page", 2, "C0 01 F8 35 "},
        {"two-sided again", 2, ""},
        {"one-sided", 1, "C0 00 F8 34 "},
        {"one-sided again", 1, ""},
        {"two-sided once more", 2, "C0 01 F8 35 "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JobOem(P()).nDuplex = c.duplex;
        // Only the first page names the tray. It is recognised by its label, so renaming that case
        // means changing this text as well.
        const std::string head = std::string(c.what) == "two-sided first page" ? kAuto : "";
        EXPECT_EQ(Begin(), xl_test::Hex(head + kPortrait + kA4 + c.sides + kBegin));
    }
    // Without the entry the printer is told nothing, while the mode is still followed.
    Use({{"BP_OutPaperSize", kPapers}});
    JobOem(P()).nDuplex = 1;
    EXPECT_EQ(Begin(), xl_test::Hex(std::string(kPortrait) + kA4 + kBegin));
    // The mode moved from 2 to 1 without a byte being sent, and it must be remembered all the same
    // so that the next page compares with the right one.
    EXPECT_EQ(LoadSideValues(P()).byLastDuplexSent, 1);
}

TEST_F(BeginPageTest, DuplexBindingFollowsTheBoundEdge) {
    struct Case { const char* what; BYTE orientation; BYTE binding; BYTE duplex; LONG booklet; BYTE mode; };
    // Code 15 gives mode 1 and code 17 mode 0 in either orientation; only code 0 depends on it,
    // giving 1 for portrait and 0 for landscape. The two booklet rows, with nDuplex 3 and the
    // model's BookletPrint on, get the mode of an ordinary two-sided page of the same orientation.
    const Case kCases[] = {
        {"portrait, bound on a long edge", 1, 0, 2, 0, 1},
        {"portrait, bound on the top", 1, 15, 2, 0, 1},
        {"portrait, bound on a short edge", 1, 17, 2, 0, 0},
        {"landscape, bound on a long edge", 2, 0, 2, 0, 0},
        {"landscape, bound on a short edge", 2, 17, 2, 0, 0},
        {"landscape, bound on the top", 2, 15, 2, 0, 1},
        // A booklet the driver imposes lies two pages to a sheet: the sheet is turned against the document.
        {"driver booklet of portrait pages: a landscape sheet", 1, 0, 3, 1, 1},
        {"driver booklet of landscape pages: a portrait sheet", 2, 0, 3, 1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->BookletPrint = c.booklet;
        OEMDEV& job = JobOem(P());
        job.nOrientation = c.orientation;
        job.nBinding = c.binding;
        job.nDuplex = c.duplex;
        ClearSideValues(P());
        const xl_test::Bytes out = Begin();
        // The next line steps back five bytes from the end, which would run before the start of a
        // shorter output.
        ASSERT_GE(out.size(), 5u);
        EXPECT_EQ(xl_test::Bytes(out.end() - 5, out.end()), xl_test::Hex("C0 0" + std::to_string(c.mode) + " F8 35 43"));
    }
}

TEST_F(BeginPageTest, TheBindingMarginEnlargesThePaper) {
    struct Case { const char* what; LONG fourEdges; BYTE binding; SHORT up, down; SHORT scale; WORD w, h; };
    // Margins are in millimetres and paper sizes in tenths: margins of 10 and 5 add 100 to 2100,
    // so the larger one counts and not the sum. The margin is divided by the zoom, so 10 mm at 50
    // % adds 200. With binding on, even a zero margin sends the measurements, though A4 has an
    // option by name.
    const Case kCases[] = {
        {"left edge: wider", 0, 0, 10, 5, 100, 2200, 2970},
        {"top edge: longer", 0, 2, 0, 12, 100, 2100, 3090},
        {"top edge of a four-edge model, fed unrotated: a side edge", 1, 2, 0, 12, 100, 2220, 2970},
        {"half size doubles the margin", 0, 0, 10, 0, 50, 2300, 2970},
        {"no margin: the paper as it is", 0, 0, 0, 0, 100, 2100, 2970},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->BindingEdge = c.fourEdges;
        OEMDEV& job = JobOem(P());
        job.bBinding = 1;
        job.nBinding = c.binding;
        job.nBindingUp = c.up;
        job.nBindingDown = c.down;
        job.nScale = c.scale;
        ClearSideValues(P());
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Cat({xl_test::Hex("C0 02 F8 30 D1"),
                                                  {BYTE(c.w), BYTE(c.w >> 8), BYTE(c.h), BYTE(c.h >> 8)},
                                                  xl_test::Hex("F8 2F")});
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

TEST_F(BeginPageTest, ModelsThatNeedASizeOptionGetOtherPapersAsCustomSizes) {
    model_->CustomMediaSizePDL = 1;
    struct Case { const char* what; SHORT paper; devmodel::Size32 size; const char* size_bytes; };
    // A4 keeps its named size although the switch is on; paper 13 has no option and goes out by
    // its measurements, 1820 (1C 07) by 2570 (0A 0A).
    const Case kCases[] = {
        {"a standard paper with an option", 9, {2100, 2970}, "C0 02 F8 25"},
        {"a standard paper without one", 13, {1820, 2570}, "C0 02 F8 30 D1 1C 07 0A 0A F8 2F"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = JobOem(P());
        job.nPaperSize = c.paper;
        job.sizPaper = {SHORT(c.size.cx), SHORT(c.size.cy)};
        job.sizOutPaper = job.sizPaper;
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Hex(c.size_bytes);
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

TEST_F(BeginPageTest, APerPageTabRowChoosesThePaperOfItsSheet) {
    auto list = std::make_unique<InterSheetList>();
    auto rows = std::make_unique<ISPageListData[]>(2);
    std::memset(list.get(), 0, sizeof *list);
    std::memset(rows.get(), 0, 2 * sizeof(ISPageListData));
    const std::u16string pages[] = {u" 2-3", u"1"};
    for (int i = 0; i < 2; ++i) {
        // Copies the characters without a terminator; the zeroed row supplies it. The leading
        // space in the first text is deliberate input: the row must still match sheet 2.
        std::memcpy(rows[i].szPageNumber, pages[i].c_str(), pages[i].size() * sizeof(char16_t));
        rows[i].nPrintType = 1;
        // The first row uses tab setting 1 and the second tab setting 2, which hold A5 and A3
        // below. The sizes found thus tell which row was chosen.
        rows[i].fgUseTabPaper = i + 1;
    }
    const LONG a5 = 11, a3 = 8;
    std::memcpy(list->TabSettingData1, &a5, sizeof a5);
    std::memcpy(list->TabSettingData2, &a3, sizeof a3);
    list->ISPageListNum = 2;
    list->pRows = rows.get();
    P()->pInterSheetList = list.get();
    JobOem(P()).CoverMFP.bUsePerPageSet = 1;
    struct Case { const char* what; LONG tabMode; DWORD side; LONG pending, row; const char* size; };
    // Two sides make a sheet, counted from 0, so sides 0, 2 and 6 are sheets 1, 2 and 4. With
    // PPS_TabPaperSetting 0 the sheet number is looked up in the rows' page texts. With 2 the
    // texts play no part: the row index kept in tabState decides, and only while the pending flag
    // is set and the index lies within ISPageListNum.
    const Case kCases[] = {
        {"sheet 1: the second row's tab paper", 0, 0, 0, 0, "C0 05 F8 25"},   // A3
        {"sheet 2: the first row's", 0, 2, 0, 0, "C0 10 F8 25"},              // A5
        {"sheet 4: no row, the job's paper", 0, 6, 0, 0, "C0 02 F8 25"},
        {"tab texts by the driver: the pending row's", 2, 6, 1, 1, "C0 05 F8 25"},
        {"tab texts by the driver, nothing pending", 2, 0, 0, 1, "C0 02 F8 25"},
        {"tab texts by the driver, a row past the list", 2, 0, 1, 2, "C0 02 F8 25"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->PPS_TabPaperSetting = c.tabMode;
        std::memcpy(P()->tabState, &c.pending, sizeof c.pending);
        std::memcpy(P()->tabState + 32, &c.row, sizeof c.row);   // the tab row index at 56,376
        // Loaded, changed and stored back so that only the sheet side moves and the other
        // remembered values survive.
        XlSideValues side = LoadSideValues(P());
        side.nSheetSide = c.side;
        StoreSideValues(P(), side);
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Hex(c.size);
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

TEST_F(BeginPageTest, ThePagesSettingsHoldOnlyWhileItsAttributesAreWorkedOut) {
    PageParams page;
    CapturePageSetup(P(), &page);
    // Changes the captured page and not the job. The output must follow the page (A5, landscape),
    // while the checks afterwards find the job's A4 and portrait again.
    page.nPaperSize = 11;
    page.cxPaper = 1480;
    page.cyPaper = 2100;
    page.nOrientation = 2;
    XlBeginPage(P(), page);
    EXPECT_EQ(Take(), xl_test::Hex(std::string(kAuto) + kLandscape + "C0 10 F8 25  C0 00 F8 34 43"));
    EXPECT_EQ(JobOem(P()).nPaperSize, 9);
    EXPECT_EQ(JobOem(P()).nOrientation, 1);
    // The work area must be all zero once the page has begun. Comparing a count of elements with
    // sizeof only works because the elements are single bytes.
    EXPECT_EQ(std::count(std::begin(P()->beginPageWork), std::end(P()->beginPageWork), 0),
              std::ptrdiff_t(sizeof P()->beginPageWork));
}

TEST(PageCommands, EntriesAndOptionsAreFoundByTheirExactNames) {
    PageTable table({{"BP_InTray", kTrays}, {"BP_OutPaperSize", kPapers}});
    core_test::BarePdev bare;
    EXPECT_EQ(FindPageCommand("BP_InTray", bare.p), nullptr);   // no table: nothing
    bare.p->CmdTables[kCmdPageTable] = table.Get();
    struct Case { const char* entry; const char* keyword; int index; };
    // Case matters for entries and options alike. An option is looked for only in its own entry,
    // so InTray1 is not found among the paper sizes. An entry the table lacks comes back as null,
    // which the option lookup accepts and answers with -1; 0 is a valid index.
    const Case kCases[] = {
        {"BP_InTray", "InTrayAuto", 0}, {"BP_InTray", "InTray4", 4}, {"BP_InTray", "intrayauto", -1},
        {"BP_OutPaperSize", "8half11", 3}, {"BP_OutPaperSize", "InTray1", -1}, {"BP_MediaType", "Plain", -1},
        {"bp_intray", "InTray1", -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FindPageOptionIndex(FindPageCommand(c.entry, bare.p), c.keyword), c.index) << c.entry << " " << c.keyword;
    EXPECT_EQ(FindPageOptionIndex(FindPageCommand("BP_InTray", bare.p), nullptr), -1);
    // Unhooks the table, which belongs to this test, before the bare PDEV is torn down.
    bare.p->CmdTables[kCmdPageTable] = nullptr;
}

TEST_F(BeginPageTest, TheDriverTurnsAPageByHalfATurnWhenTheModelLeavesItToTheDriver) {
    struct Case { const char* what; LONG rotate; BYTE rotated, orientation; const char* bytes; };
    // A turn by the driver adds 2 to the orientation value: portrait 0 becomes 2 and landscape 1
    // becomes 3. It needs Rotate180 at 1 together with the job's flag; with 2 or 0 the flag leaves
    // the value alone.
    const Case kCases[] = {
        {"portrait", 1, 0, 1, "C0 00 F8 28"},
        {"landscape", 1, 0, 2, "C0 01 F8 28"},
        {"portrait turned by the driver", 1, 1, 1, "C0 02 F8 28"},
        {"landscape turned by the driver", 1, 1, 2, "C0 03 F8 28"},
        {"turned by the printer", 2, 1, 1, "C0 00 F8 28"},
        {"not offered", 0, 1, 2, "C0 01 F8 28"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        model_->Rotate180 = c.rotate;
        JobOem(P()).bRotate180 = c.rotated;
        JobOem(P()).nOrientation = c.orientation;
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Hex(c.bytes);
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

// The tab-setting record names its paper 1 and 9 for the two tab papers; other values are paper ids.
TEST_F(BeginPageTest, ATabSettingRecordNamesTheTabPapersByCodesOfItsOwn) {
    Options sizes = kPapers;
    // The model's own tab papers, Letter tab 499 and A4 tab 500.
    sizes.push_back({"8half11TAB", "140"});
    sizes.push_back({"A4Tab", "151"});
    // The new table has no BP_DoubleSides entry, so these pages send no sides.
    Use({{"BP_InTray", kTrays}, {"BP_OutPaperSize", sizes}});

    auto list = std::make_unique<InterSheetList>();
    ISPageListData row;
    std::memset(list.get(), 0, sizeof *list);
    std::memset(&row, 0, sizeof row);
    row.szPageNumber[0] = u'1';
    row.nPrintType = 1;
    row.fgUseTabPaper = 1;
    list->ISPageListNum = 1;
    list->pRows = &row;
    P()->pInterSheetList = list.get();
    JobOem(P()).CoverMFP.bUsePerPageSet = 1;
    model_->PPS_TabPaperSetting = 0;
    struct Case { LONG code; const char* size; };
    // Code 1 gives 140 (8C) and code 9 gives 151 (97). As an ordinary paper id 9 would be A4 and
    // give 02, so that row shows the code is translated first. Code 11 is taken as the id of A5.
    // All three pages match the row for sheet 1, because Begin alone does not move on to the next
    // sheet.
    for (const Case c : {Case{1, "C0 8C F8 25"}, Case{9, "C0 97 F8 25"}, Case{11, "C0 10 F8 25"}}) {
        SCOPED_TRACE(c.code);
        std::memcpy(list->TabSettingData1, &c.code, sizeof c.code);
        const xl_test::Bytes out = Begin();
        const xl_test::Bytes want = xl_test::Hex(c.size);
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
    }
}

// A pending tab row gives its paper to the sheet that starts with it, and to no later one.
TEST_F(BeginPageTest, APendingTabRowPassesWithTheSheetItStarts) {
    auto list = std::make_unique<InterSheetList>();
    auto row = std::make_unique<ISPageListData>();
    std::memset(list.get(), 0, sizeof *list);
    std::memset(row.get(), 0, sizeof *row);
    row->nPrintType = 1;
    row->fgUseTabPaper = 1;
    const LONG a5 = 11, pending = 1, index = 0;
    std::memcpy(list->TabSettingData1, &a5, sizeof a5);
    list->ISPageListNum = 1;
    list->pRows = row.get();
    P()->pInterSheetList = list.get();
    JobOem(P()).CoverMFP.bUsePerPageSet = 1;
    model_->PPS_TabPaperSetting = 2;
    std::memcpy(P()->tabState, &pending, sizeof pending);
    std::memcpy(P()->tabState + 32, &index, sizeof index);
    // The expected sizes in page order: A5 from the pending row, then the job's own A4. The flag
    // is set only once, before the loop, so it must be used up by the first page.
    for (const char* size : {"C0 10 F8 25", "C0 02 F8 25"}) {
        SCOPED_TRACE(size);
        StartPageOutput(P());
        const xl_test::Bytes out = Take();
        const xl_test::Bytes want = xl_test::Hex(size);
        EXPECT_NE(std::search(out.begin(), out.end(), want.begin(), want.end()), out.end()) << testing::PrintToString(out);
        EndPageOutput(P());
        // Drops the bytes of the page's end so that the next round sees only the next page's
        // start.
        Take();
    }
}

// Tray and size numbers are bytes on the wire: a number of 256 or more from the command file names no tray
// or size (cut to its low byte, 256 would become 0 and 300 would be 44). A page needs both attributes, so the
// tray falls back to eAutoSelect and the size to the paper's own, as for a tray or paper without an option.
TEST_F(BeginPageTest, NumbersBeyondAByteFallBackToTheTrayAndPaperWithoutOption) {
    Use({{"BP_InTray", {{"InTrayAuto", "eAutoSelect"}, {"InTray1", "256"}, {"InTray2", "255"}}},
         {"BP_OutPaperSize", {{"A4", "300"}, {"A5", "eA5Paper,256"}, {"A3", "255"}}}});
    // Borderless printing is switched on in the model here and in the job below, so that the
    // second value of A5, 256, is the one chosen. Its fallback is the measurements, not the valid
    // eA5Paper in front of it.
    model_->FullBleed = 1;
    struct Case { const char* what; SHORT tray; SHORT paper; SHORT cx, cy; const char* bytes; };
    // The trays go 257, 258, 257, so each page has to name its source and the fallback shows in
    // the bytes. 255 is the largest value that fits and is sent as FF.
    const Case kCases[] = {
        {"tray 256 and size 300: the first tray and A4 by its size", 257, 9, 2100, 2970,
         "C0 01 F8 26  C0 00 F8 28  C0 02 F8 30 D1 34 08 9A 0B F8 2F  43"},
        {"tray 255 and size 255 still fit", 258, 8, 2970, 4200, "C0 FF F8 26  C0 00 F8 28  C0 FF F8 25  43"},
        {"a borderless code of 256: A5 by its size", 257, 11, 1480, 2100,
         "C0 01 F8 26  C0 00 F8 28  C0 02 F8 30 D1 C8 05 34 08 F8 2F  43"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        OEMDEV& job = JobOem(P());
        job.nDefaultSource = c.tray;
        job.nPaperSize = c.paper;
        job.sizPaper = {c.cx, c.cy};
        job.sizOutPaper = job.sizPaper;
        job.nFullBleed = 1;
        EXPECT_EQ(Begin(), xl_test::Hex(c.bytes));
    }
}
