// Paper, sheet, size, scale and binding questions asked of a small model built in memory.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drender/devmodel/device_options.h"
#include "drender/devmodel/paper_queries.h"
#include "common/oemdev.h"

using namespace devmodel;

namespace {

// One row of the test table. The first four members have no default, so a row without a sheet
// group can stop after its name and leave the sheet members zero and the flags off.
struct Paper {
    const char* key;
    // Sizes are in tenths of a millimetre: A4 is 2100 by 2970.
    LONG id, width, length;
    const char* name = "";          // the record's name text, "short,comma"
    // Null means the paper has no sheet group. The constructor then leaves e.sheet zeroed, bValid
    // included.
    const char* sheetKey = nullptr;
    LONG sheetId = 0, sheetWidth = 0, sheetLength = 0;
    const char* sheetName = "";
    LONG feed2 = 0, traySelect = 0;
    // One value serves all four sides. 40 is the common margin, so a paper that gives another
    // value can be recognised by it in a result.
    LONG margin = 40;
};

// A model of papers and a few switches; the lists it holds are vectors of this fixture.
class PaperModel {
public:
    // Builds the rows first and hooks them into the model last. The model is zeroed up front, so
    // switches are off and other lists are null until a test sets them through operator->.
    explicit PaperModel(std::vector<Paper> papers) {
        std::memset(&model_, 0, sizeof model_);
        for (const Paper& p : papers) {
            PaperEntry e{};
            e.cbRow = sizeof e;
            CopyCut(e.szKey, 32, p.key);
            e.nId = p.id;
            e.nWidth = p.width;
            e.nLength = p.length;
            // The name is split at its first comma: "A3,A3 bleed" gives the short name "A3" and
            // the comma name "A3 bleed". Without a comma both fields get the whole text, so a
            // lookup of the bleed name of "B5" still finds "B5".
            const char* comma = std::strchr(p.name, ',');
            if (comma) {
                std::string before(p.name, comma);
                CopyCut(e.szShortName, 128, before.c_str());
                CopyCut(e.szCommaName, 32, comma + 1);
            } else {
                CopyCut(e.szShortName, 128, p.name);
                CopyCut(e.szCommaName, 32, p.name);
            }
            const LONG margins[4] = {p.margin, p.margin, p.margin, p.margin};
            std::memcpy(e.nMargin, margins, sizeof margins);     // the row is packed: no reference into it
            e.bMargins = 1;
            e.bFeed2 = p.feed2;
            e.bTraySelect = p.traySelect;
            // The sheet group is filled as a unit and marked with bValid. Its name is kept whole
            // in szSheetName and also split the same way as the paper's own name: "A5,A5 bleed"
            // gives "A5" before and "A5 bleed" after.
            if (p.sheetKey) {
                CopyCut(e.sheet.szKey, 32, p.sheetKey);
                e.sheet.nId = p.sheetId;
                e.sheet.nWidth = p.sheetWidth;
                e.sheet.nLength = p.sheetLength;
                CopyCut(e.szSheetName, 128, p.sheetName);
                e.sheet.bValid = 1;
                const char* c = std::strchr(p.sheetName, ',');
                std::string before = c ? std::string(p.sheetName, c) : p.sheetName;
                CopyCut(e.szSheetNameBefore, 64, before.c_str());
                CopyCut(e.szSheetNameAfter, 64, c ? c + 1 : p.sheetName);
            }
            entries_.push_back(e);
        }
        // The closing row has nothing but cbRow set. The model gets a bare pointer and no count,
        // so a walk over the papers needs this row with its empty key to stop at.
        PaperEntry end{};
        end.cbRow = sizeof end;
        entries_.push_back(end);
        // Taken only after the last push_back, since a growing vector moves its rows and would
        // leave the pointer dangling. For the same reason a copy of this object would still point
        // into the rows of the first one, so use it in place.
        model_.pPaperSize = entries_.data();
    }
    // Lets a test change switches of the finished model, as in m->FullBleed = 1; the queries get
    // the const view from get().
    UiDeviceModel* operator->() { return &model_; }
    const UiDeviceModel* get() const { return &model_; }

private:
    UiDeviceModel model_;
    // Owns the rows that model_.pPaperSize points to, so both must live equally long.
    std::vector<PaperEntry> entries_;
};

// The rows differ on purpose-relevant points: A4 alone has a sheet group (A5), B5 alone has both
// flags set, and UserPaper, id 256, has margin 30 where the others have 40. An expected value
// therefore tells which row it was taken from.
const std::vector<Paper> kPapers = {
    {"A3", 8, 2970, 4200, "A3,A3 bleed"},
    {"A4", 9, 2100, 2970, "A4,A4 bleed", "A5", 11, 1480, 2100, "A5,A5 bleed"},
    {"A5", 11, 1480, 2100, "A5"},
    {"B5", 13, 1820, 2570, "B5", nullptr, 0, 0, 0, "", 1, 1},
    {"UserPaper", 256, 900, 1480, "Custom", nullptr, 0, 0, 0, "", 0, 0, 30},
};

// A plain portrait job at 100 % with every other field zero. Document and output size start out
// equal, so a test that needs them to differ sets sizOutPaper afterwards. The margins are 11, a
// value no paper row uses, which marks margins that came from the job.
JobPaper Job(LONG paper, LONG out, Size32 size = {2100, 2970}) {
    JobPaper j{};
    j.nOrientation = 1;
    j.nPaperSize = SHORT(paper);
    j.sizPaper = size;
    j.nOutPaperSize = SHORT(out);
    j.sizOutPaper = size;
    j.nScale = 100;
    for (LONG& m : j.rcMargin) m = 11;
    return j;
}

}  // namespace

TEST(DevmodelPaper, EffectivePaperIds) {
    PaperModel m(kPapers);
    // For 358 the lookup runs backwards: paper 11 is A5, the sheet of A4, so the answer is 9,
    // while 8 is the sheet of no row and stays 8. For 359 the flag decides whether the profile
    // column counts: profile 8 gives 8 with flag 1, but the document's 9 with flag 0. Profile 256
    // comes out as 512.
    const struct { const char* what; LONG paper, out, flag, profile, expected; } kCases[] = {
        {"358 finds the paper whose sheet it is", 11, 358, 0, 0, 9},
        {"358 without such a paper keeps the document paper", 8, 358, 0, 0, 8},
        {"358 keeps a custom paper", 520, 358, 0, 0, 520},
        {"359 with profile 256", 9, 359, 1, 256, 512},
        {"359 with profile paper", 9, 359, 1, 8, 8},
        {"359 without profile", 9, 359, 0, 8, 9},
        {"356 same as document", 9, 356, 0, 0, 9},
        {"357 same as document", 13, 357, 0, 0, 13},
        {"explicit output paper", 9, 8, 0, 0, 8},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ComputeEffectivePaperId(m.get(), c.paper, c.out, c.flag, c.profile), c.expected);
    }
    // The custom id and an id without an entry are both selectable, although the UserPaper row has
    // traySelect 0. For the two listed papers the row's flag matters: A3 has 0 and is refused, B5
    // has 1 and is accepted.
    EXPECT_TRUE(IsPaperTraySelectable(m.get(), 9, 256, 0, 0));       // custom
    EXPECT_TRUE(IsPaperTraySelectable(m.get(), 9, 77, 0, 0));        // no entry
    EXPECT_FALSE(IsPaperTraySelectable(m.get(), 9, 8, 0, 0));
    EXPECT_TRUE(IsPaperTraySelectable(m.get(), 9, 13, 0, 0));
}

// The third row is nearest to the request of 2004 by 3004: it is off by 1 and 0, the first row by
// 4 and 4, the second by 6 and 6. All three are close enough to match, so taking the first match
// would give id 1.
TEST(DevmodelPaper, FindPaperBySizePrefersTheClosest) {
    PaperModel m({{"P1", 1, 2000, 3000}, {"P2", 2, 2010, 3010}, {"P3", 3, 2005, 3004}, {"P4", 4, 2100, 2970},
                  {"P5", 5, 2100, 2970}});
    Size32 s = {2004, 3004};
    LONG id;
    char key[32];
    EXPECT_TRUE(FindPaperBySize(m.get(), 256, {2004, 3004}, &s, &id, key));
    EXPECT_EQ(id, 3);
    EXPECT_STREQ(key, "P3");
    // The unary plus makes a copy of the value. EXPECT_EQ takes its arguments by reference, and a
    // reference cannot be bound to a field of a packed struct.
    EXPECT_EQ(+s.cx, 2005);
    // An exact match stops the walk although a later entry is exact too.
    s = {2100, 2970};
    EXPECT_TRUE(FindPaperBySize(m.get(), 256, {2100, 2970}, &s, &id, key));
    EXPECT_EQ(id, 4);
    // Nothing within 1 %: the given id and size stay.
    s = {1000, 1000};
    EXPECT_FALSE(FindPaperBySize(m.get(), 256, {1000, 1000}, &s, &id, key));
    EXPECT_EQ(id, 256);
    EXPECT_EQ(+s.cx, 1000);
}

TEST(DevmodelPaper, SheetStepsOfBookletsAndLayouts) {
    PaperModel m(kPapers);
    // A booklet made by the printer on a paper without a sheet group: custom, half the length.
    JobPaper j = Job(8, 356, {2970, 4200});
    // nDuplex 3 here and 4 further down both mark a booklet.
    j.nDuplex = 3;
    char key[32], name[128];
    LONG id;
    PaperSizeInfo info;
    ASSERT_TRUE(GetOutputSheetPaper(m.get(), j, key, &id, &info, name));
    EXPECT_EQ(id, 256);
    // The halved length becomes the width: 4200 / 2 = 2100, and the old width 2970 becomes the
    // length, so the sheet stays upright.
    EXPECT_EQ(+info.nWidth, 2100);
    EXPECT_EQ(+info.nLength, 2970);
    EXPECT_STREQ(key, "UserPaper");
    // Margin 30 belongs to the UserPaper row. A3's row would give 40 and the job 11.
    EXPECT_EQ(+info.nMargin[0], 30);
    // With the sheet group of A4: A5.
    j = Job(9, 356);
    j.nDuplex = 4;
    ASSERT_TRUE(GetOutputSheetPaper(m.get(), j, key, &id, &info, name));
    EXPECT_EQ(id, 11);
    EXPECT_EQ(+info.nWidth, 1480);
    EXPECT_STREQ(name, "A5");
    // The model's switch and the job's field are set together; the name then comes from the part
    // after the comma in A4's sheet name.
    m->FullBleed = 1;
    j.nFullBleed = 1;
    ASSERT_TRUE(GetOutputSheetPaper(m.get(), j, key, &id, &info, name));
    EXPECT_STREQ(name, "A5 bleed");
    // Booklets imposed by the driver and plain jobs have no sheet.
    m->BookletPrint = 1;
    // The job is unchanged from the call above, which succeeded, so the BookletPrint switch alone
    // makes the answer false.
    EXPECT_FALSE(GetOutputSheetPaper(m.get(), j, key, &id, &info, name));
    // Layout mode 10 without sheet groups: three custom steps from the previous step's size each time.
    j = Job(8, 356, {2970, 4200});
    // BookletPrint is still 1 from the step before. It does not matter here, as the fresh job has
    // nDuplex 0 and gets its sheet through the layout mode.
    j.bLayout = 1;
    j.nLayoutMode = 10;
    ASSERT_TRUE(GetOutputSheetPaper(m.get(), j, key, &id, &info, name));
    EXPECT_EQ(id, 256);
    EXPECT_EQ(+info.nWidth, 1050);       // (2970,4200) -> (2100,2970) -> (1485,2100) -> (1050,1485)
    EXPECT_EQ(+info.nLength, 1485);
}

// The output size has three sources here: the paper's row for a listed id, the job's own size for
// 358, and the job's user-defined size for 256. An id that is none of these and has no row, such
// as 77, makes the call return false.
TEST(DevmodelPaper, OutputPaperSizeAndMargins) {
    PaperModel m(kPapers);
    Size32 s;
    LONG margins[4];
    JobPaper j = Job(9, 8);
    ASSERT_TRUE(GetOutputPaperSize(m.get(), j, &s, margins));
    // The job says sizOutPaper is 2100 by 2970, so 2970 as the width shows that the A3 row wins
    // over it, and margin 40 comes from the same row.
    EXPECT_EQ(+s.cx, 2970);
    EXPECT_EQ(+margins[0], 40);
    j = Job(9, 358);
    ASSERT_TRUE(GetOutputPaperSize(m.get(), j, &s, margins));
    EXPECT_EQ(+s.cx, 2100);
    EXPECT_EQ(+margins[0], 11);      // the job's own margins
    m->FullBleed = 1;
    j.nFullBleed = 1;
    ASSERT_TRUE(GetOutputPaperSize(m.get(), j, &s, margins));
    // With full bleed on in both model and job, the job's margins of 11 are replaced by 0.
    EXPECT_EQ(+margins[0], 0);
    j = Job(9, 77);
    EXPECT_FALSE(GetOutputPaperSize(m.get(), j, &s, margins));
    j = Job(9, 256);
    j.sizOutUserDefPaperMM = {1234, 2345};
    // The margins pointer may be null when only the size is wanted. The width is the job's 1234,
    // not the 900 of the UserPaper row.
    ASSERT_TRUE(GetOutputPaperSize(m.get(), j, &s, nullptr));
    EXPECT_EQ(+s.cx, 1234);
}

TEST(DevmodelPaper, OutputPaperNameWithFullBleed) {
    PaperModel m(kPapers);
    char key[32], name[128];
    LONG id;
    PaperSizeInfo info;
    JobPaper j = Job(9, 8);
    ASSERT_TRUE(GetOutputPaperInfo(m.get(), j, key, &id, &info, name));
    EXPECT_STREQ(name, "A3");
    EXPECT_EQ(id, 8);
    // A second way to the bleed name: model switch 2 with output method 22, while the job's
    // nFullBleed stays 0.
    m->FullBleed = 2;
    j.nOutputMethod = 22;
    ASSERT_TRUE(GetOutputPaperInfo(m.get(), j, key, &id, &info, name));
    EXPECT_STREQ(name, "A3 bleed");
}

TEST(DevmodelPaper, CustomMediaSizes) {
    PaperModel m(kPapers);
    // Two sets of bounds apply together. The minimum width in force is the larger of 1000 and 900,
    // thus 1000, or 100 mm.
    m->UserPaperWidth = {1000, 3000};
    m->UserPaperLength = {1480, 4200};
    m->nCustomMinWidth = 900;
    m->nCustomMaxWidth = 3200;
    m->nCustomMinLength = 1400;
    m->nCustomMaxLength = 12000;
    // The printer's custom papers: user entries of 100 bytes after two counts.
    std::vector<BYTE> data(4 + 100 * 29, 0);
    // Writes user entry i, which starts at byte 4 + 100 * i, with width at 72, length at 76 and
    // unit at 98 within it. These sizes are in thousandths of a millimetre: 210000 is 210 mm.
    auto put = [&](int i, LONG w, LONG l, SHORT unit) {
        BYTE* e = data.data() + 4 + 100 * i;
        std::memcpy(e + 72, &w, 4);
        std::memcpy(e + 76, &l, 4);
        std::memcpy(e + 98, &unit, 2);
    };
    // Sets the first of the two leading counts; the second stays zero.
    SHORT users = 2;
    std::memcpy(data.data(), &users, 2);
    put(0, 50000, 297000, 1);           // width below the 100 mm minimum
    put(1, 210000, 297000, 0);
    LONG index, unit;
    Size32 s;
    // Id 512 addresses the first user entry and 513 the second.
    JobPaper j = Job(9, 512, {2100, 2970});
    ASSERT_TRUE(GetCustomMediaSize(m.get(), j, {data.data(), DWORD(data.size())}, &index, &unit, &s));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(unit, 1);
    // The 50 mm width is raised to the minimum of 1000 and turned into thousandths of an inch,
    // rounded up: 1000 * 1000 / 254 is 3937.01 and gives 3938, since rounding down would fall
    // below the minimum. The length is rounded to the nearest: 11692.9 gives 11693.
    EXPECT_EQ(+s.cx, (1000 * 1000 + 253) / 254);
    EXPECT_EQ(+s.cy, (297000 * 10 + 127) / 254);
    j = Job(9, 513, {2100, 2970});
    ASSERT_TRUE(GetCustomMediaSize(m.get(), j, {data.data(), DWORD(data.size())}, &index, &unit, &s));
    EXPECT_EQ(unit, 0);
    // Unit 0 keeps metric sizes, in tenths of a millimetre: 210000 / 100 = 2100.
    EXPECT_EQ(+s.cx, 2100);
    // Counts from printer data never reach past the 29 entries, and a negative count is refused.
    m->SetCustomPaper_Device = 1;
    users = 28;
    std::memcpy(data.data(), &users, 2);
    j = Job(9, 530);
    EXPECT_FALSE(GetCustomMediaSize(m.get(), j, {data.data(), DWORD(data.size())}, &index, &unit, &s));
    users = -3;
    std::memcpy(data.data(), &users, 2);
    EXPECT_FALSE(GetCustomMediaSize(m.get(), j, {data.data(), DWORD(data.size())}, &index, &unit, &s));
    j = Job(9, 512);
    EXPECT_FALSE(GetCustomMediaSize(m.get(), j, {data.data(), 50}, &index, &unit, &s));
    // Custom size 256 entered in inches: the inch values with their unit.
    j = Job(9, 256);
    j.sizOutUserDefPaperMM = {2159, 2794};
    j.byUnitOutUserDefPaper = 1;
    j.sizOutUserDefPaperIN = {8500, 11000};
    // Id 256 takes its size from the job alone, so an empty printer block is enough. The two sizes
    // agree: 2159 tenths of a millimetre are 8.5 inches, or 8500 thousandths, and unit 1 selects
    // the latter.
    ASSERT_TRUE(GetCustomMediaSize(m.get(), j, {}, &index, &unit, &s));
    EXPECT_EQ(+s.cx, 8500);
    EXPECT_EQ(unit, 1);
}

TEST(DevmodelPaper, ScaleAndCustomSizeMatching) {
    PaperModel m(kPapers);
    LONG scale, id;
    char key[32];
    PaperSizeInfo info;
    JobPaper j = Job(8, 9, {2970, 4200});
    j.sizOutPaper = {2100, 2970};
    j.bScaleAuto = 1;
    m->POD_OriginalSizeToCustomPDL = 1;
    EXPECT_TRUE(GetOutputScale(m.get(), j, key, &id, &info, &scale));
    // 1000000 stands for 100 %. The division comes first and drops its remainder: 21000000 / 2970
    // = 7070, times 100 is 707000. The ratio of the lengths would give 7071 instead.
    EXPECT_EQ(scale, 707000);          // (2100 * 10000 / 2970) * 100
    EXPECT_EQ(id, 9);
    // Exactly 100 %: no matching.
    j = Job(9, 9);
    j.bScaleAuto = 1;
    // False only says that no paper was matched; the scale is filled in all the same.
    EXPECT_FALSE(GetOutputScale(m.get(), j, key, &id, &info, &scale));
    EXPECT_EQ(scale, 1000000);
    // A document without a size prints at full size rather than dividing by zero.
    j = Job(9, 9, {0, 0});
    j.sizOutPaper = {2100, 2970};
    j.bScaleAuto = 1;
    // The return value is left open here, as just the scale is of interest.
    GetOutputScale(m.get(), j, key, &id, &info, &scale);
    EXPECT_EQ(scale, 1000000);
}

TEST(DevmodelPaper, SheetOrientation) {
    PaperModel m(kPapers);
    JobPaper j = Job(9, 9);
    j.bNup = 1;
    j.nNup = 1;
    // One page per sheet turns orientation 2 into 1. With layout mode 1 on as well, the 2 stays.
    EXPECT_EQ(GetPrintSheetOrientation(m.get(), 2, j), 1);
    j.bLayout = 1;
    j.nLayoutMode = 1;
    EXPECT_EQ(GetPrintSheetOrientation(m.get(), 2, j), 2);
    j = Job(9, 9);
    j.bNup = 1;
    j.nNup = 8;
    EXPECT_EQ(GetPrintSheetOrientation(m.get(), 2, j), 2);
    j.nNup = 6;
    // A value other than 1 or 2 comes back as it was given.
    EXPECT_EQ(GetPrintSheetOrientation(m.get(), 5, j), 5);
    j = Job(9, 9);
    j.nDuplex = 3;
    m->BookletPrint = 1;
    // A booklet imposed by the driver puts a portrait document, 1, on a landscape sheet, 2.
    EXPECT_EQ(GetPrintSheetOrientation(m.get(), 1, j), 2);
}

TEST(DevmodelPaper, BindingEdgeByFeed) {
    PaperModel m(kPapers);
    JobPaper j = Job(9, 9);
    // The feed switch belongs to the model and the feed to the job; the paper flag and orientation
    // are passed as arguments. With feed 0, flag with portrait and no flag with landscape both
    // give 17, while flag with landscape gives 15. A feed or orientation the switched-on rule does
    // not know gives 0.
    const struct { const char* what; LONG feedSwitch, feed2, orient, feed, expected; } kCases[] = {
        {"switch off, flag, portrait", 0, 1, 1, 0, 17},
        {"switch off, no flag, landscape", 0, 0, 2, 0, 17},
        {"switch on, flag, landscape", 1, 1, 2, 0, 15},
        {"switch on, feed 1 portrait", 1, 0, 1, 1, 17},
        {"switch on, feed 2 landscape", 1, 0, 2, 2, 17},
        {"switch on, odd feed", 1, 0, 1, 5, 0},
        {"switch on, odd orientation", 1, 0, 3, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each row sets both the switch and the feed, so nothing carries over from the row before
        // in the shared model and job.
        m->FeedDirection = c.feedSwitch;
        j.nFeedDirection = SHORT(c.feed);
        EXPECT_EQ(GetBindingEdgeByFeed(m.get(), c.feed2, c.orient, j), c.expected);
    }
    // Binding 14 on a landscape sheet of a paper with feed flag 2: edge 15, not the long edge.
    m->FeedDirection = 1;
    j = Job(13, 13);
    j.nBinding = 14;
    // The flag is not passed here but read from the B5 row, and the job's feed is 0, so this ends
    // at the same edge as the third row of the table.
    EXPECT_EQ(GetPaperBindingEdge(m.get(), 13, 2, j), 15);
}

TEST(DevmodelPaper, ResolvesTheProfileOutputPaper) {
    PaperModel m(kPapers);
    LONG id, w, l;
    ProfileDefaults none;
    // With a profile selected (third argument 1), its paper 8 and the size given with it win over
    // the document's paper.
    ResolveOutputPaper(m.get(), none, 1, 8, {2970, 4200}, 9, {2100, 2970}, 359, {0, 0}, 9, &id, &w, &l);
    EXPECT_EQ(id, 8);
    EXPECT_EQ(w, 2970);
    m->PaperProfileDontCare = 1;
    // The profile now has paper 0, and PaperProfileDontCare makes the last id argument, 11, the
    // answer. The width 1480 is read from the A5 row, not from the {1, 1} passed along.
    ResolveOutputPaper(m.get(), none, 1, 0, {1, 1}, 9, {2100, 2970}, 359, {0, 0}, 11, &id, &w, &l);
    EXPECT_EQ(id, 11);
    EXPECT_EQ(w, 1480);
    ProfileDefaults user;
    user.hasOutPaper = true;
    user.outPaper = 13;
    // No profile is selected here, so the stored default paper 13 is used, with its size from the
    // B5 row.
    ResolveOutputPaper(m.get(), user, 0, 0, {0, 0}, 9, {2100, 2970}, 359, {0, 0}, 9, &id, &w, &l);
    EXPECT_EQ(id, 13);
    EXPECT_EQ(w, 1820);
    // The user id 520 comes back as the general custom id 256, and the size is the user size
    // passed with it.
    ResolveOutputPaper(m.get(), none, 0, 0, {0, 0}, 9, {2100, 2970}, 520, {1111, 2222}, 9, &id, &w, &l);
    EXPECT_EQ(id, 256);
    EXPECT_EQ(w, 1111);
}

TEST(DevmodelPaper, CustomPaperLimits) {
    PaperModel m(kPapers);
    m->UseLongLengthPaper = 1;
    m->UserPaperWidth = {1000, 3300};
    m->LongPaperWidth = {2100, 3300};
    m->UserPaperLength = {1480, 4570};
    m->LongPaperLength = {4571, 12000};
    m->nCustomMinWidth = 900;
    m->nCustomMaxWidth = 3400;
    m->nCustomMinLength = 1500;
    m->nCustomMaxLength = 11000;
    Size32 lo, hi;
    // With long paper on, the length range spans both pairs, 1480 to 12000, and the nCustom bounds
    // then narrow it to 1500 and 11000. Width goes the same way: 1000 to 3300 lies inside 900 to
    // 3400 and stands.
    GetModelCustomPaperLimits(m.get(), &lo, &hi);
    EXPECT_EQ(+lo.cx, 1000);
    EXPECT_EQ(+hi.cx, 3300);
    EXPECT_EQ(+lo.cy, 1500);         // the bound is the larger minimum
    EXPECT_EQ(+hi.cy, 11000);
    m->UseLongLengthPaper = 0;
    GetModelCustomPaperLimits(m.get(), &lo, &hi);
    // Without long paper the upper length is that of the normal range, 4570, which is already
    // below 11000.
    EXPECT_EQ(+hi.cy, 4570);
}

TEST(DevmodelPaper, JobViewOfThePrivateBlock) {
    auto dm = std::make_unique<OEMDEV>();
    // Cleared first, so that a field the test does not set reads zero. The values checked below
    // are all nonzero, so a field missing from the view would show.
    std::memset(dm.get(), 0, sizeof(OEMDEV));
    dm->nPaperSize = 9;
    dm->sizPaper = {2100, 2970};
    dm->rcMargin = {1, 2, 3, 4};
    dm->nOutPaperSize = 359;
    dm->sizOutUserDefPaperIN = {8500, 11000};
    dm->InTrayPPFValue.nPPFIndex = 2;
    dm->InTrayPPFValue.nPPFPaper = 8;
    dm->InTrayPPFValue.nPPFFeedDirection = 1;
    dm->nPPFOutPaperSize = 8;
    dm->sizPPFOutPaper = {2970, 4200};
    dm->nDuplex = 3;
    dm->nLayoutMode = 10;
    dm->bBackCover = 1;
    // The view is flat: the three values nested in InTrayPPFValue end up beside the fields copied
    // from the top level of the block.
    const JobPaper j = JobPaperFromOemdev(*dm);
    EXPECT_EQ(+j.nPaperSize, 9);
    EXPECT_EQ(+j.sizPaper.cy, 2970);
    EXPECT_EQ(+j.rcMargin[3], 4);
    EXPECT_EQ(+j.nOutPaperSize, 359);
    EXPECT_EQ(+j.sizOutUserDefPaperIN.cy, 11000);
    EXPECT_EQ(+j.nPPFIndex, 2);
    EXPECT_EQ(+j.nPPFPaper, 8);
    EXPECT_EQ(+j.nPPFFeedDirection, 1);
    EXPECT_EQ(+j.sizPPFOutPaper.cy, 4200);
    EXPECT_EQ(+j.nDuplex, 3);
    EXPECT_EQ(+j.nLayoutMode, 10);
    EXPECT_EQ(+j.bBackCover, 1);
}

TEST(DevmodelPaper, ProfileOutputPaper) {
    PaperModel m(kPapers);
    char key[32], name[128];
    LONG id;
    PaperSizeInfo info;
    JobPaper j = Job(9, 359);
    j.nPPFIndex = 1;
    j.nPPFOutPaperSize = 8;
    j.sizPPFOutPaper = {2971, 4201};        // the profile's own size is reported, not the entry's
    ASSERT_TRUE(GetOutputPaperInfo(m.get(), j, key, &id, &info, name));
    // The id stays 359, the one the job asked for, while key, size and name describe the paper the
    // profile resolves to.
    EXPECT_EQ(id, 359);
    EXPECT_STREQ(key, "A3");
    EXPECT_EQ(+info.nWidth, 2971);
    j.nPPFOutPaperSize = 520;               // a user size: the custom entry describes it
    ASSERT_TRUE(GetOutputPaperInfo(m.get(), j, key, &id, &info, name));
    EXPECT_STREQ(key, "UserPaper");
    // The custom row supplies the key, but the size is still the profile's 4201 rather than the
    // row's 1480.
    EXPECT_EQ(+info.nLength, 4201);
    j.nPPFOutPaperSize = 77;
    EXPECT_FALSE(GetOutputPaperInfo(m.get(), j, key, &id, &info, name));
}

TEST(DevmodelPaper, OriginalSizeAnswers) {
    PaperModel m(kPapers);
    m->POD_OriginalSizeToPDL = 1;
    m->POD_OriginalSizeToCustomPDL = 1;
    // Both switches are on for the table, so the job alone decides the answers. The two booklet
    // rows differ in the paper: A4 has a sheet group and counts as scaled onto a sheet, while A3
    // has none and falls back to the answer for a standard paper at 100 %.
    const struct Case {
        const char* what;
        LONG paper, out, ppf, scale;
        BYTE duplex, scaleAuto;
        BOOL toPdl, toCustomPdl, bookletAuto;
    } kCases[] = {
        {"standard paper at 100 %", 9, 8, 0, 100, 0, 0, TRUE, FALSE, FALSE},
        {"same as document", 9, 356, 0, 100, 0, 0, FALSE, FALSE, FALSE},
        {"same as document with a profile", 9, 357, 1, 100, 0, 0, TRUE, FALSE, FALSE},
        {"scaled", 9, 8, 0, 50, 0, 0, FALSE, FALSE, FALSE},
        {"custom paper", 256, 8, 0, 100, 0, 0, FALSE, TRUE, FALSE},
        {"user size", 515, 8, 0, 100, 0, 0, FALSE, TRUE, FALSE},
        {"booklet scaled onto a sheet", 9, 8, 0, 100, 3, 1, FALSE, FALSE, TRUE},
        {"booklet of a paper without sheet", 8, 8, 0, 100, 4, 1, TRUE, FALSE, FALSE},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        JobPaper j = Job(c.paper, c.out);
        j.nPPFIndex = SHORT(c.ppf);
        j.nScale = SHORT(c.scale);
        j.nDuplex = c.duplex;
        j.bScaleAuto = c.scaleAuto;
        EXPECT_EQ(IsBookletAutoScale(m.get(), j), c.bookletAuto);
        EXPECT_EQ(IsOriginalSizeToPDL(m.get(), j), c.toPdl);
        EXPECT_EQ(IsOriginalSizeToCustomPDL(m.get(), j), c.toCustomPdl);
    }
    // Same-as-document output is the original size unless a sheet rule applies; 358 always is.
    JobPaper j = Job(9, 356);
    EXPECT_TRUE(IsOutputSizeOriginal(m.get(), j));
    // Duplex 3 makes this a booklet, and A4 has a sheet group, so the output is no longer the
    // document's size.
    j.nDuplex = 3;
    EXPECT_FALSE(IsOutputSizeOriginal(m.get(), j));
    EXPECT_TRUE(IsOutputSizeOriginal(m.get(), Job(9, 358)));
    EXPECT_FALSE(IsOutputSizeOriginal(m.get(), Job(9, 8)));
}
