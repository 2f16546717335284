// Section readers over compiled description files: lists, filters, built-in values and damaged files.
#include <algorithm>
#include <cstring>

#include "common/feature_sections.h"
#include "common/feature_trays.h"
#include "devmodel_fixture.h"

using namespace devmodel;
using devmodel_test::ModelFolder;
using devmodel_test::OpenFile;

namespace {

// Owns one parsed model and frees it at the end of the scope. Keep a single ModelPtr per model,
// since a copy would free it a second time.
struct ModelPtr {
    UiDeviceModel* m;
    explicit ModelPtr(const DescFile& f) : m(ParseDeviceModel(f)) {}
    ~ModelPtr() { FreeDeviceModel(m); }
    UiDeviceModel* operator->() const { return m; }
};

// Collects pointers to the rows, not copies, so the result is valid only while the model lives.
// The callback returns true to keep the walk going to the end of the list.
template <typename Row>
std::vector<const Row*> Rows(const Row* list) {
    std::vector<const Row*> out;
    ForEachRow(list, [&](const Row& r) { out.push_back(&r); return true; });
    return out;
}

// Cuts each wide character to a char, which is exact only for ASCII text such as the names in the
// source below.
std::string Narrow(const WCHAR* w) {
    std::string s;
    for (; *w; ++w) s += char(*w);
    return s;
}

// Several sections depend on each other, so change them together: PerPageListOutPaperSize takes
// values and names from OutPaperSize, the tray lists draw on InTray and ALL_InTray, and
// DateTimePage_DlgType picks one of the two start-number ranges. Many lists also hold one key that
// no reader knows, to show whether that list drops such a row or keeps it with a fallback value.
const char* const kSource = R"(
section FeatureSetting pairs
    DateTimePage_DlgType = TYPE3
section DevInfo pairs
    PDLType = v3
    PrintRateUnit = IPM
    MachineEncryption = DES
section MachineInfo machineinfo
    machine M1
        PrintableWidth = 2900
section PaperSize paper default=A4
    A4 name="A4" value=9 width=2100 length=2970 margins_flag=1 margins=40,41,42,43 text="A4 plain,A4 bleed" half=1,0,1 halfkey="A5" halfmore=11,1480,2100 halftext="A5,A5 bleed"
    B5 name="B5" value=13 width=1820 length=2570 text="B5" halfkey="A6" halfmore=0,1050,1480 halftext="A6"
    UserPaper name="Custom" value=256 width=900 length=1400 maxwidth=3200 maxlength=12000 margins_flag=1 margins=5,6,7,8
section OutPaperSize outpaper
    SameAsOriginal name="Same" value=0
    A4 name="A4 out" value=9 extra=1,2,3
section PerPageListOutPaperSize entries
    PPSOutPaperSizeNoSet text="None"
    Unknown text="Unknown"
    SameAsOriginal text="Same"
    A4 text="ignored"
    PPSOutPaperSizeUserPaper text="Custom"
section PBCoverSize entries
    PBCoverSizeNoSet text="Same"
    PBCoverSizeA4 text="A4"
    PBCoverSizeUserPaper text="Custom"
section MediaType_WeightUnitDev option
    weightunit_g_m2 name="lower case" value=7
    WeightUnit_kg_Ax1000 name="kg" value=7
section InTray intray
    InTray1 name="Tray 1" value=257 flag=1 extra="T1"
    InTray2 name="Tray 2" value=258 flag=0 extra="T2"
    InTray3 name="Tray 3" value=259 flag=1 extra="T3"
section ALL_InTray intray
    InTray2 value=300 flag=1 extra="SECOND"
section MediaTypeList_Tray entries
    InTray1 text="not longer"
    MediaXInTray1 text="Media of tray 1"
section Resolution resolution
    R1 name="600" xres=600 yres=600 reso=600 bpp=8
    R2 name="mono" xres=600 yres=600 reso=601 bpp=1
section NME_Density entries
    NME_Density_Dark text="Dark"
    Something text="Other"
section NME2_StartNumber range min=5 max=50 default=5
section NME_StartNumber range min=1 max=9 default=1
section Smoothing_op entries
    Smoothing_op12 text="Twelve"
    Smoothing_op text="None"
section SelectColor option
    2color name="Two" value=3
section FCoverTray entries
    FCover_Tray3 text="Tray 3"
    FCover_Nowhere text="None"
section PBCoverTray entries
    Cover_Tray_2 text="Tray 2"
    Cover_Tray_Nowhere text="None"
section TabPaperPaperSize tabpaper
    Tab1 name="Letter tab" value=1 text="Short"
    Tab13 name="B5 tab" value=13 text="Long"
section PPSRepeatIntervalNum range min=0 max=0 default=0
section PerPageListCaptionSize range min=-4 max=0 default=0
section PIFInsertPage range min=-2 max=5 default=1
section FCover_InsertPage range min=0 max=0 default=0
section FCover entries
    print_fcover_pjl text="Printed"
    Other_FCover text="Other"
section ZoomAuto option
    ZoomOther name="unknown key"
    ZoomAuto name="Automatic"
)";

}  // namespace

TEST(DevmodelSections, ReadsListsWithTheirFilters) {
    ModelFolder folder("lists", kSource);
    OpenFile f(folder);
    ModelPtr m(f.file);
    ASSERT_NE(+m.m, nullptr);

    // The text "v3" becomes the number 3 in the first slot, and the unused next slot stays 0.
    EXPECT_EQ(+m->PDLType[0], 3);
    EXPECT_EQ(+m->PDLType[1], 0);
    EXPECT_EQ(+m->PrintRateUnit, 4);
    EXPECT_EQ(+m->MachineEncryption, 2);
    // The source has one machine, yet the count is 2, so it must not be taken for the number of
    // machines.
    ASSERT_EQ(+m->cMachineInfo, 2u);
    EXPECT_STREQ(m->pMachineInfo[0].szName, "M1");
    EXPECT_STREQ(m->pMachineInfo[0].pEntries[0].szText, "2900");

    // Papers: the record's name split at its comma, the sheet group and the custom bounds.
    const auto papers = Rows(m->pPaperSize);
    ASSERT_EQ(papers.size(), 3u);
    EXPECT_STREQ(papers[0]->szShortName, "A4 plain");
    EXPECT_STREQ(papers[0]->szCommaName, "A4 bleed");
    EXPECT_TRUE(+papers[0]->sheet.bValid);
    EXPECT_EQ(+papers[0]->sheet.nId, 11);
    EXPECT_STREQ(papers[0]->szSheetNameAfter, "A5 bleed");
    EXPECT_EQ(+papers[0]->nMargin[3], 43);
    EXPECT_EQ(+papers[0]->bFeed2, 1);
    EXPECT_EQ(+papers[0]->bTraySelect, 1);
    // The first number of halfmore is the sheet id. With 0 the group is not valid, even though B5
    // also gives a key and a size for it.
    EXPECT_FALSE(+papers[1]->sheet.bValid);          // sheet id 0
    EXPECT_STREQ(papers[1]->szCommaName, "B5");
    // The custom bounds come from the UserPaper record: its width and length are the minimum, its
    // maxwidth and maxlength the maximum.
    EXPECT_EQ(+m->nCustomMinWidth, 900);
    EXPECT_EQ(+m->nCustomMaxLength, 12000);
    EXPECT_EQ(+m->nCustomMargin[2], 7);

    // Per-page output sizes: unknown keys and rows of value 0 are left out and the rest close up.
    const auto pps = Rows(m->pPerPageListOutPaperSize);
    // Five entries go in and three come out: "Unknown" has no match, and SameAsOriginal has value
    // 0 in OutPaperSize.
    ASSERT_EQ(pps.size(), 3u);
    EXPECT_STREQ(pps[0]->szKey, "PPSOutPaperSizeNoSet");
    EXPECT_STREQ(pps[1]->szKey, "A4");
    // Value and name come from the A4 record of OutPaperSize; the entry's own text "ignored" is
    // not used.
    EXPECT_EQ(+pps[1]->nValue, 9);
    EXPECT_EQ(Narrow(pps[1]->szName), "A4 out");
    EXPECT_EQ(+pps[2]->nValue, 256);
    EXPECT_EQ(+pps[2]->cbRow, sizeof(OptionItemB));

    const auto pb = Rows(m->pPBCoverSize);
    ASSERT_EQ(pb.size(), 2u);
    EXPECT_EQ(+pb[1]->nValue, 510);
    EXPECT_EQ(+pb[1]->wValue, 510);

    // Weight units are matched case-sensitively.
    const auto units = Rows(m->pWeightUnitDev);
    ASSERT_EQ(units.size(), 2u);
    // The lower-case key is not recognised, but its row stays, with value 0 and an empty name. The
    // value=7 in the source is not used in either row, as the second gets 2 from its key.
    EXPECT_EQ(+units[0]->nValue, 0);
    EXPECT_EQ(+units[0]->szName[0], 0);
    EXPECT_EQ(+units[1]->nValue, 2);
    EXPECT_EQ(Narrow(units[1]->szName), "kg");

    // InTray: a record not marked present is left out and the trays after it kept; ALL_InTray fills
    // the tray table.
    const auto trays = Rows(m->pInTray);
    ASSERT_EQ(trays.size(), 2u);
    EXPECT_STREQ(trays[0]->szKey, "InTray1");
    EXPECT_STREQ(trays[1]->szKey, "InTray3");
    EXPECT_EQ(+trays[1]->nValue, 259);
    EXPECT_EQ(Narrow(trays[1]->szName), "Tray 3");
    EXPECT_STREQ(trays[1]->szExtra, "T3");
    // This table is reached through InTrayTable() and not through the model. InTray2 gets its
    // source id and text here from ALL_InTray, although the InTray list above left it out.
    const InTrayRow* t2 = InTrayTable() + 3;
    EXPECT_STREQ(t2->szTrayKey, "InTray2");
    EXPECT_EQ(+t2->wSourceId, 300);
    EXPECT_STREQ(t2->szTrayText, "SECOND");
    // InTray1 is not in ALL_InTray, so its text stays empty despite the extra "T1" in the InTray
    // section.
    EXPECT_EQ(InTrayTable()[2].szTrayText[0], 0);

    const auto media = Rows(m->pMediaTypeListTray);
    ASSERT_EQ(media.size(), 2u);            // one row per tray; the third tray's is not renamed
    EXPECT_STREQ(media[1]->szKey, "InTray3");
    // An entry renames a tray's row when its key contains the tray's key and is longer:
    // "MediaXInTray1" does so for InTray1, the plain "InTray1" does not. The value 257 is still
    // the tray's own.
    EXPECT_STREQ(media[0]->szKey, "MediaXInTray1");
    EXPECT_EQ(Narrow(media[0]->szName), "Media of tray 1");
    EXPECT_EQ(+media[0]->nValue, 257);

    const auto reso = Rows(m->pResolution);
    ASSERT_EQ(reso.size(), 2u);
    // bpp=8 is stored as a depth of 24, while bpp=1 stays 1.
    EXPECT_EQ(+reso[0]->wBitDepth, 24);
    EXPECT_EQ(+reso[1]->wBitDepth, 1);
    EXPECT_EQ(+reso[1]->nValue, 1);

    const auto density = Rows(m->pNMEDensity);
    // The value follows from the key: Dark gives 3, and the unknown key keeps its row with 2.
    EXPECT_EQ(+density[0]->nValue, 3);
    EXPECT_EQ(+density[1]->nValue, 2);
    EXPECT_EQ(+m->NMEStartNumber.nMax, 50);          // NME2_StartNumber for DateTimePage_DlgType 3

    const auto smoothing = Rows(m->pSmoothingOp);
    EXPECT_EQ(+smoothing[0]->nValue, 2);
    EXPECT_EQ(+smoothing[1]->nValue, 0);
    // No switch in FeatureSetting sets this; it comes from the 2color row of SelectColor.
    EXPECT_EQ(+m->bTwoColor, 1);

    const auto fcover = Rows(m->pFCoverTray);
    // FCover_Tray3 resolves to 259, the value of InTray3. A key that names no tray keeps its row
    // with 0 in this list, whereas the PBCoverTray list below drops it.
    EXPECT_EQ(+fcover[0]->nValue, 259);
    EXPECT_EQ(+fcover[1]->nValue, 0);
    const auto pbTray = Rows(m->pPBCoverTray);
    ASSERT_EQ(pbTray.size(), 1u);
    // This value is the tray number from the key, not the source id 300.
    EXPECT_EQ(+pbTray[0]->nValue, 2);
    EXPECT_STREQ(pbTray[0]->szExtra, "SECOND");     // the tray text ALL_InTray gave

    const auto tabs = Rows(m->pTabPaperPaperSize);
    // The paper key of Tab1 is not in the source and so is built in, while Tab13 gets B5, the
    // paper whose id is 13. The row with the text "Short" has the short-edge flag set, the one
    // with "Long" does not.
    EXPECT_STREQ(tabs[0]->szPaperKey, "8half11Tab");
    EXPECT_EQ(+tabs[0]->bShortEdge, 1);
    EXPECT_STREQ(tabs[1]->szPaperKey, "B5");
    EXPECT_EQ(+tabs[1]->bShortEdge, 0);

    // Range corrections.
    EXPECT_EQ(+m->Zoom.nMax, 400);
    EXPECT_EQ(+m->Zoom.nMin, 25);
    // Limits below 1 are raised to 1: here a maximum of 0, below the minimums -4 and -2. A limit
    // that is already in range, such as the 5 of PIFInsertPage, stays.
    EXPECT_EQ(+m->PPSRepeatIntervalNum.nMax, 1);
    EXPECT_EQ(+m->PerPageListCaptionSize.nMin, 1);
    EXPECT_EQ(+m->PIFInsertPage.nMin, 1);
    EXPECT_EQ(+m->PIFInsertPage.nMax, 5);
    EXPECT_EQ(+m->FCoverInsertPage.nMax, 1);

    const auto covers = Rows(m->pFCover);
    // Known keys decide the value again, and the unknown cover and zoom keys keep their rows with
    // 0.
    EXPECT_EQ(+covers[0]->nValue, 5);
    EXPECT_EQ(+covers[1]->nValue, 0);
    const auto zoom = Rows(m->pZoomAuto);
    EXPECT_EQ(+zoom[0]->nValue, 0);
    EXPECT_EQ(+zoom[1]->nValue, 1);
    EXPECT_EQ(+zoom[1]->wIcon, 0);

    // Lists the model always has.
    const auto corners = Rows(m->pCMCornerType);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_STREQ(corners[2]->szKey, "CM_CornerType_3");
    EXPECT_EQ(+corners[2]->nValue, 3);
    EXPECT_EQ(Rows(m->pCMWithImposition).size(), 3u);
    // A list without a section that is not built in is a null pointer, not an empty list.
    EXPECT_EQ(+m->pOutputTray, nullptr);
}

TEST(DevmodelSections, WithoutAnySectionTheModelHoldsDefaults) {
    ModelFolder folder("empty", "section Version entries\n    V text=\"1\"\n");
    OpenFile f(folder);
    ModelPtr m(f.file);
    ASSERT_NE(+m.m, nullptr);
    EXPECT_EQ(+m->Collate, 1);
    EXPECT_EQ(+m->ChapterMaxCnt, 30);
    EXPECT_EQ(+m->Zoom.nMax, 400);
    EXPECT_EQ(+m->pPaperSize, nullptr);
    // The tray table exists apart from the model, so texts from a load made earlier in the same
    // process must be gone, and InTray1 must be back at source id 257.
    for (const InTrayRow* t = InTrayTable(); t->szTrayKey[0]; ++t) EXPECT_EQ(+t->szTrayText[0], 0) << t->szTrayKey;
    EXPECT_EQ(InTrayTable()[2].wSourceId, 257);
}

// Counts, offsets and chains that a damaged file may hold: the load ends, bounded, and never reads wild.
TEST(DevmodelSections, DamagedFilesLoadBounded) {
    // A small source, so that each case can damage one known spot. OutputTray stands after InTray,
    // which the case with the broken section chain relies on.
    const std::string source = R"(
section InTray intray
    InTray1 name="Tray 1" value=257 flag=1
    InTray2 name="Tray 2" value=258 flag=1
section MediaTypeList_Tray entries
    AInTray1 text="a"
    BInTray2 text="b"
section MachineInfo machineinfo
    machine M1
        K = V
section OutputTray option
    Out1 name="one" value=1
    Out2 name="two" value=2
section FeatureSetting pairs
    TonerSave = Enable
)";
    // One case: apply changes the compiled bytes before they are written, and check looks at the
    // model loaded from them. check returns void because the ASSERT macros need that. Neither
    // function can use captures, as both are plain function pointers.
    struct Damage {
        const char* what;
        void (*apply)(ModelFolder&);
        void (*check)(const UiDeviceModel&);
    };
    // Positions are counted from the start of the file. Within a section header the cases use the
    // first entry at 32, the next section at 48, the count at 52 and the record table at 60. An
    // entry links to its successor at 12.
    const Damage kDamage[] = {
        {"list count far beyond the file",
         [](ModelFolder& f) { f.PutU32(f.Find("OutputTray") + 52, 0xFFFFFFF0u); },
         [](const UiDeviceModel& m) {
             ASSERT_NE(+m.pOutputTray, nullptr);
             // The second row is still read correctly, so the huge count neither stops the list
             // early nor discards it.
             EXPECT_STREQ(m.pOutputTray[1].szKey, "Out2");
         }},
        {"record table past the end",
         [](ModelFolder& f) { f.PutU32(f.Find("OutputTray") + 60, 0xFFFFFF00u); },
         [](const UiDeviceModel& m) {
             ASSERT_NE(+m.pOutputTray, nullptr);
             // The list exists, but its first row already has the empty key that ends a list.
             EXPECT_EQ(+m.pOutputTray[0].szKey[0], 0);
         }},
        {"record offset past the end",
         [](ModelFolder& f) { f.PutU32(f.U32(f.Find("OutputTray") + 60), 0x7FFFFFFFu); },
         [](const UiDeviceModel& m) {
             // Only the table's first slot is damaged, the one that leads to Out1; row 0 then
             // comes out with an empty key.
             ASSERT_NE(+m.pOutputTray, nullptr);
             EXPECT_EQ(+m.pOutputTray[0].szKey[0], 0);
         }},
        {"entry chain that loops",
         [](ModelFolder& f) {
             const size_t sec = f.Find("MediaTypeList_Tray");
             const uint32_t first = f.U32(sec + 32);
             const uint32_t second = f.U32(first + 12);
             // The second entry now leads back to the first, and the count is raised to 1000000 so
             // that it does not end the walk after two entries. Getting a result at all is part of
             // the check.
             f.PutU32(second + 12, first);
             f.PutU32(sec + 52, 1000000);
         },
         [](const UiDeviceModel& m) {
             ASSERT_NE(+m.pMediaTypeListTray, nullptr);
             EXPECT_STREQ(m.pMediaTypeListTray[1].szKey, "BInTray2");
         }},
        {"machine entry count far beyond the file",
         [](ModelFolder& f) { f.PutU32(f.Find("M1") + 32, 0x10000000u); },
         [](const UiDeviceModel& m) {
             ASSERT_NE(+m.pMachineInfo, nullptr);
             // The source gives M1 a single pair, so a bound of 1000 is generous and still far
             // below the damaged count.
             EXPECT_LT(+m.pMachineInfo[0].cEntries, 1000u);
         }},
        {"switch pair count far beyond the file",
         [](ModelFolder& f) {
             const size_t sec = f.Find("FeatureSetting");
             // Two steps lead to the pairs: the section's record table, then its first slot, which
             // holds the position of the block. The block starts with the pair count.
             const uint32_t block = f.U32(f.U32(sec + 60));
             f.PutU32(block, 0xFFFFFFFFu);
         },
         [](const UiDeviceModel& m) { EXPECT_EQ(+m.TonerSave, 1); }},
        {"section chain that points back",
         [](ModelFolder& f) {
             const size_t sec = f.Find("InTray");
             // The link after InTray now points to position 8, ahead of the section itself.
             // OutputTray can then no longer be reached, and its list stays null.
             f.PutU32(sec + 48, 8);
         },
         [](const UiDeviceModel& m) { EXPECT_EQ(+m.pOutputTray, nullptr); }},
    };
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.what);
        // Each case starts from a freshly compiled folder, so damage does not add up. The order
        // matters: apply works on the bytes in memory, Write stores them, and only then is the
        // file opened.
        ModelFolder folder("damaged", source);
        d.apply(folder);
        folder.Write();
        OpenFile f(folder);
        ModelPtr m(f.file);
        // Damage costs at most the list it hits; the load still has to return a model.
        ASSERT_NE(+m.m, nullptr);
        d.check(*m.m);
    }
}
