// Ranges, device facts and plain lists of the model: replacement rules for missing or zero bounds,
// the 16-bit cover bounds, NME2, lists with no records, damaged counts, and the release.
#include <gtest/gtest.h>

#include "common/ui_device_model.h"
#include "dproc/ui_model_fixture.h"

namespace {

using uitest::field;
using uitest::LoadedModel;

// The member is given by name, so one table can check unrelated members; field() looks the value
// up in the loaded model.
struct Expect {
    const char* field;
    LONG value;
};
// A case lists only the members it is about, and the others go unchecked.
struct RangeCase {
    const char* what;
    std::string source;
    std::vector<Expect> expect;
};

// Bounds are replaced one by one: PIFInsertPage min=-2 max=0 gives 1 and 0, a minimum above its
// maximum. A missing section is not the same as a zero one: PIFInsertPage then keeps 0, while the
// cover minimum still becomes 1. Cover bounds keep 16 bits: 65536 is 0x10000, whose low half is 0
// and so becomes 1, and 70000 becomes 70000 - 65536 = 4464. Stamp types 3 and 4 read NME2 alone,
// so without that section the maximum is 0 and not the 99 of NME.
const RangeCase kRangeCases[] = {
    {"no Zoom section", "section X pairs\n", {{"nZoomMax", 400}, {"nZoomMin", 25}}},
    {"Zoom of zeros", "section Zoom range min=0 max=0 default=0\n", {{"nZoomMax", 400}, {"nZoomMin", 25}}},
    {"Zoom as given", "section Zoom range min=10 max=800 default=100\n", {{"nZoomMax", 800}, {"nZoomMin", 10}}},
    {"PIFInsertPage negative", "section PIFInsertPage range min=-2 max=0 default=0\n", {{"nPIFInsertPageMin", 1}, {"nPIFInsertPageMax", 0}}},
    {"PerPageListPIInsert zero", "section PerPageListPIInsert range min=0 max=0 default=0\n",
     {{"nPerPageListPIInsertMax", 1}, {"nPerPageListPIInsertMin", 1}}},
    {"PerPageListCaptionSize", "section PerPageListCaptionSize range min=-1 max=72 default=12\n",
     {{"nPerPageListCaptionSizeMin", 1}, {"nPerPageListCaptionSizeMax", 72}}},
    {"PPSRepeatIntervalNum", "section PPSRepeatIntervalNum range min=-5 max=9 default=2\n",
     {{"nPPSRepeatIntervalNumMin", 1}, {"nPPSRepeatIntervalNumMax", 9}}},
    {"FCover_InsertPage low 16 bits zero", "section FCover_InsertPage range min=65536 max=70000 default=1\n",
     {{"nFCoverInsertPageMin", 1}, {"nFCoverInsertPageMax", SHORT(70000)}}},
    {"BCover_InsertPage zero", "section BCover_InsertPage range min=0 max=5 default=1\n", {{"nBCoverInsertPageMin", 1}, {"nBCoverInsertPageMax", 5}}},
    {"missing ranges are zero", "section X pairs\n", {{"nCopiesMax", 0}, {"nDnstDensityMin", 0}, {"nFCoverInsertPageMin", 1}, {"nPIFInsertPageMin", 0}}},
    {"Copies and user paper", "section Copies range min=1 max=999 default=1\nsection UserPaper_Width range min=900 max=3200 default=2100\n",
     {{"nCopiesMax", 999}, {"nCopiesMin", 1}, {"nUserPaperWidthMin", 900}, {"nUserPaperWidthMax", 3200}}},
    {"min/max pair", "section UserLongLengthPaper_Length minmax min=4571 max=12000\n", {{"nLongPaperLengthMin", 4571}, {"nLongPaperLengthMax", 12000}}},
    {"Chapter maximum only", "section Chapter range min=3 max=50 default=1\n", {{"nChapterMax", 50}}},
    {"NME_StartNumber by default",
     "section NME_StartNumber range min=1 max=99 default=1\nsection NME2_StartNumber range min=2 max=88 default=2\n",
     {{"nNMEStartNumberMax", 99}, {"nNMEStartNumberMin", 1}}},
    {"NME2_StartNumber for stamp type 3",
     "section FeatureSetting pairs\n  DateTimePage_DlgType = TYPE3\nsection NME_StartNumber range min=1 max=99 default=1\n"
     "section NME2_StartNumber range min=2 max=88 default=2\n",
     {{"nNMEStartNumberMax", 88}, {"nNMEStartNumberMin", 2}}},
    {"NME2_StartNumber for stamp type 4 without the section",
     "section FeatureSetting pairs\n  DateTimePage_DlgType = TYPE4\nsection NME_StartNumber range min=1 max=99 default=1\n",
     {{"nNMEStartNumberMax", 0}}},
    {"device facts",
     "section DevInfo pairs\n  PrintRateUnit = cps\n  PDLType = 21\n  MachineEncryption = aes\n  Staple = TRUE\n  dmColor = MONO\n",
     {{"nPrintRateUnit", 2}, {"nPDLVersionMajor", 21}, {"nPDLVersionMinor", 1}, {"nMachineEncryption", 1}, {"bDevStaple", 1}, {"nDevColorMode", 2}}},
    {"PDLType without digits", "section DevInfo pairs\n  PDLType = XL\n  PrintRateUnit = Q\n", {{"nPDLVersionMajor", 0}, {"nPDLVersionMinor", 0}, {"nPrintRateUnit", 1}}},
    {"paper figure", "section PaperSizeFigure pairs\n  FigureType = mfp\n", {{"bPaperFigureMFP", 1}}},
    {"country", "section Country number\n  value=1041\n", {{"nCountry", 1041}}},
};

TEST(DevmodelRanges, ReplacementRulesAndDeviceFacts)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.what);
        // Each case loads its own model and releases it at the end of the pass, so no bound of one
        // case can show up in the next.
        LoadedModel m(c.source);
        for (const Expect& e : c.expect)
            EXPECT_EQ(field(m.model(), e.field), e.value) << e.field;
    }
}

TEST(DevmodelRanges, PlainListsKeepOrderValuesAndTheirEnd)
{
    // Keys and values are chosen to disagree with the order and the numbers expected below, so a
    // list that was sorted, or that copied the source's values, would fail.
    LoadedModel m(
        "section DoubleSides option\n"
        "section ThinningArea entries\n  TA_B text=\"b\"\n  TA_A text=\"a\"\n"
        "section Smoothing_op entries\n  Sm_12 text=\"x\"\n  Sm text=\"y\"\n"
        "section MediaType_WeightUnitDev option\n  WeightUnit_Lb_Tagx500 name=\"tag\" value=99\n  weightunit_g_m2 name=\"g\" value=99\n"
        "section SelectColor option\n  Mono name=\"m\" value=2\n"
        "section CM_CornerType entries\n  Odd text=\"o\"\n  CM_CornerType_3 text=\"3\"\n");
    const UiDeviceModel* p = m.model();
    // The unary plus makes a copy of the member, so the macro does not bind a reference to the
    // member itself.
    ASSERT_TRUE(+p->pDoubleSides) << "a section with no records still gives a list";
    // The list exists but its first record has an empty key, so a reader that stops at the empty
    // key sees no entries.
    EXPECT_EQ(p->pDoubleSides->key[0], 0);
    ASSERT_TRUE(+p->pThinningArea);
    EXPECT_STREQ(p->pThinningArea[0].key, "TA_B");
    EXPECT_EQ(p->pThinningArea[0].value, 0);
    // The next record is found by the byte size that the first one carries in cb, not by the size
    // of the C type.
    const auto* second = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p->pThinningArea) + p->pThinningArea->cb);
    EXPECT_STREQ(second->key, "TA_A");
    // Without a value in the source the record takes its position counted from 0: TA_B gets 0 and
    // TA_A gets 1, in file order and not by key.
    EXPECT_EQ(second->value, 1);
    EXPECT_EQ(second->iconId, OPTION_ICON_WARNING);
    EXPECT_EQ(std::u16string(second->name), u"a");
    // Indexing needs the plain item type here, because sm[1] steps by the size of the type pointed
    // to.
    const auto* sm = reinterpret_cast<const PlainOptionItem*>(p->pSmoothing_op);
    EXPECT_EQ(sm[0].head.value, 2) << "the last digit of the key";
    EXPECT_EQ(sm[1].head.value, 0);
    const auto* wu = reinterpret_cast<const PlainOptionItem*>(p->pWeightUnitDev);
    // The value comes from the key: the 99 in the source is dropped for both units, and the second
    // key differs from a known one only in letter case.
    EXPECT_EQ(wu[0].head.value, 10);
    EXPECT_EQ(wu[1].head.value, 0) << "weight units match exactly";
    EXPECT_EQ(wu[1].head.name[0], 0) << "an unknown unit keeps no name";
    EXPECT_EQ(wu[1].head.iconId, OPTION_ICON_WARNING);
    EXPECT_EQ(+p->bTwoColorMode, 0);
    const auto* ct = reinterpret_cast<const PlainOptionItem*>(p->pCM_CornerType);
    // The position counts from 1 here, unlike the 0-based ThinningArea above; the second record
    // shows that a known key takes its number, 3, and not its place, 2.
    EXPECT_EQ(ct[0].head.value, 1) << "an unknown key takes its 1-based position";
    EXPECT_EQ(ct[1].head.value, 3);
    // This list and pJobRetention both lack a section in the source, yet only this one has a
    // built-in replacement; the other stays null.
    ASSERT_TRUE(+p->pCM_WithImposition) << "built-in list without the section";
    EXPECT_STREQ(p->pCM_WithImposition->key, "CM_WithImposition_Auto");
    EXPECT_EQ(+p->pJobRetention, nullptr);
}

// A list whose count runs past the file is damaged: the section counts as missing.
TEST(DevmodelRanges, DamagedListCountMakesTheSectionMissing)
{
    wrxtest::Bytes b = wrxtest::compile("format sectioned\nsection DoubleSides option\n  One name=\"1\" value=1\n");
    // The count is the largest positive 32-bit signed number, so a check for negative counts would
    // not catch it; it has to be held against the file's size. The offset fits the bytes compiled
    // from this source, and a change to the source could move the count.
    wrxtest::put32(b, 8 + 52, 0x7FFFFFFFu);   // the list count
    LoadedModel m(b);
    EXPECT_EQ(+m.model()->pDoubleSides, nullptr);
}

TEST(DevmodelRanges, ReleaseClearsAndASecondReleaseFreesNothing)
{
    // The model is made on the heap so that its release happens at a chosen point, with the checks
    // after it.
    auto* m = new LoadedModel("section DoubleSides option\n  One name=\"1\" value=1\n");
    delete m;
    EXPECT_EQ(pUiDeviceModel, nullptr);
    // The destructor has already cleared the global pointer, so this call meets a null record and
    // must leave it null.
    FreeDeviceModelRecord();
    EXPECT_EQ(pUiDeviceModel, nullptr);
}

}  // namespace
