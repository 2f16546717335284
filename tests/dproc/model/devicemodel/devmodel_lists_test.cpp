// Lists of the device model with special rows, the input-tray table, device options, tray report
// lists, fixed settings, version files, the option vocabulary and FindOEMDevPtr.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "dproc/model/devicemodel/model_versions.h"
#include "common/section_readers.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "dproc/stores/settingsfiles/find_oemdev.h"
#include "dproc/ui_model_fixture.h"
#include "dproc/user_printer_fixture.h"

namespace {

using uitest::field;
using uitest::LoadedModel;

// Holds a copy of the key, so rows stay usable after the model that supplied them is gone.
struct Row {
    std::string key;
    LONG value;
};

// Reads a list up to its terminator, a row with an empty key; a null list gives no rows. Lists
// have rows of different types, so the step goes through NextOptionItem: plain pointer arithmetic
// on OptionItem would land inside a longer row.
std::vector<Row> rows(const OptionItem* list)
{
    std::vector<Row> v;
    for (const OptionItem* it = list; it && it->key[0]; it = NextOptionItem(it))
        v.push_back({it->key, it->value});
    return v;
}

// Puts a whole list into one string such as "A4=9 A5=11", so that one comparison covers order,
// keys and values. A null list and an empty one both give "", so tests that must tell them apart
// check the pointer.
std::string keys(const OptionItem* list)
{
    std::string s;
    for (const Row& r : rows(list))
        s += (s.empty() ? "" : " ") + r.key + "=" + std::to_string(r.value);
    return s;
}

// Keeps just the low byte of each unit, which is enough for the ASCII texts used here. The pointer
// must not be null.
std::string narrow(const WCHAR* w)
{
    std::string s;
    for (; *w; ++w)
        s += char(*w);
    return s;
}

// Widens byte by byte, so it suits ASCII paths and does not decode UTF-8.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// --- device facts ------------------------------------------------------------------------------

struct PdlCase {
    const char* text;
    LONG major, minor;
};
class PdlType : public ::testing::TestWithParam<PdlCase> {};
TEST_P(PdlType, MajorAndMinorFromTheDigits)
{
    // Given a string, the fixture takes sections without their "format sectioned" line; tests that
    // damage a file compile it themselves, with that line, and pass the bytes.
    LoadedModel m(std::string("section DevInfo pairs\n  PDLType = \"") + GetParam().text + "\"\n");
    EXPECT_EQ(field(m.model(), "nPDLVersionMajor"), GetParam().major);
    EXPECT_EQ(field(m.model(), "nPDLVersionMinor"), GetParam().minor);
}
// Letters before the number are skipped and a text without digits gives 0 and 0. "21" has no
// point: its major is the whole number 21, while its minor is still 1.
INSTANTIATE_TEST_SUITE_P(Texts, PdlType,
                         ::testing::Values(PdlCase{"2.1", 2, 1}, PdlCase{"21", 21, 1}, PdlCase{"XL", 0, 0},
                                           PdlCase{"PCLXL 3.0", 3, 0}));

// --- trays -------------------------------------------------------------------------------------

TEST(ModelTrays, DisabledTrayIsLeftOutAndTheTraysAfterItStay)
{
    LoadedModel m("section InTray intray\n"
                  "  InTray1 name=\"Tray 1\" value=257 flag=1 extra=\"TRAY1\"\n"
                  "  InTray2 name=\"Tray 2\" value=258 flag=0 extra=\"TRAY2\"\n"
                  "  InTray3 name=\"Tray 3\" value=259 flag=1 extra=\"TRAY3\"\n");
    EXPECT_EQ(keys(m.model()->pInTray), "InTray1=257 InTray3=259");
    const auto* t = reinterpret_cast<const TrayOptionItem*>(m.model()->pInTray);
    EXPECT_STREQ(t[1].extra, "TRAY3");
    // The terminator row carries its size too, although its key is empty.
    EXPECT_EQ(+t[2].cb, sizeof(TrayOptionItem));
}

TEST(ModelTrays, AllInTrayGivesTheTrayListsTheirCodesAndCoverTrayTheText)
{
    LoadedModel m("section ALL_InTray intray\n  InTray3 value=300 flag=1 extra=\"T3\"\n  Unknown value=5 flag=1\n"
                  "section FCoverTray entries\n  FCover_Tray3 text=\"Tray 3\"\n  FCover_Nowhere text=\"?\"\n"
                  "section PBCoverTray entries\n  Cover_Tray_3 text=\"Tray 3\"\n  Cover_Tray_Nowhere text=\"?\"\n");
    // The code comes from ALL_InTray, where InTray3 was changed to 300. A cover tray with no
    // matching tray stays in the list with code 0.
    EXPECT_EQ(keys(m.model()->pFCoverTray), "FCover_Tray3=300 FCover_Nowhere=0");
    // The PB cover list differs: its value here is 3, not the tray's code 300, and from the tray
    // it takes the extra text "T3" checked below.
    EXPECT_EQ(keys(m.model()->pPBCoverTray), "Cover_Tray_3=3 Cover_Tray_Nowhere=0");
    EXPECT_STREQ(reinterpret_cast<const ExtraLongOptionItem*>(m.model()->pPBCoverTray)->extra, "T3");
    SHORT code = 0;
    // Keys match without regard to letter case.
    EXPECT_TRUE(GetTrayValueByListKey("FCoverTray", "fcover_tray3", &code));
    EXPECT_EQ(code, 300);
    EXPECT_FALSE(GetTrayValueByListKey("NoSuchList", "FCover_Tray3", &code));
    // The key is looked for in the named list alone, so a front cover key is not found under
    // PIFrontCover.
    EXPECT_FALSE(GetTrayValueByListKey("PIFrontCover", "FCover_Tray3", &code));
}

TEST(ModelTrays, EveryLoadStartsFromTheCompiledInTable)
{
    { LoadedModel m("section ALL_InTray intray\n  InTray1 value=999 flag=1\n"); }
    // The model before this one set InTray1 to 999 and has already been destroyed. Its change must
    // not survive in the shared tray table, so the code is 257 again.
    LoadedModel m("section X pairs\n");
    SHORT code = 0;
    ASSERT_TRUE(GetTrayValueByListKey("BCoverTray", "BCover_Tray1", &code));
    EXPECT_EQ(code, 257);
}

TEST(ModelTrays, MediaTypeListTrayRenamesByKeyEnding)
{
    LoadedModel m("section InTray intray\n  InTray1 value=257 flag=1\n  InTray2 value=258 flag=1\n"
                  "section MediaTypeList_Tray entries\n  MT_InTray2 text=\"Second\"\n  InTray1 text=\"Exact\"\n");
    // Rows follow the order of InTray, not of the renaming section, which names the second tray
    // first. MT_InTray2 matches because it ends in InTray2, and it replaces the key as well as the
    // name.
    EXPECT_EQ(keys(m.model()->pMediaTypeList_Tray), "InTray1=257 MT_InTray2=258");
    const auto* t = reinterpret_cast<const TrayMediaEntry*>(m.model()->pMediaTypeList_Tray);
    EXPECT_EQ(narrow(t[1].name), "Second");
    // An entry whose key equals the tray's own does not rename it: the text "Exact" is not taken,
    // and the tray had no name of its own.
    EXPECT_EQ(narrow(t[0].name), "");
    EXPECT_EQ(+t[0].cb, 112u);
}

// --- paper lists -------------------------------------------------------------------------------

TEST(ModelPapers, UserPaperBoundsHalfLinkAndTexts)
{
    // For UserPaper, width and length are the lower bounds and maxwidth and maxlength the upper
    // ones. The three numbers of half are the half paper's id, width and length.
    LoadedModel m("section PaperSize paper\n"
                  "  A4 name=\"A4\" value=9 width=2100 length=2970 margins_flag=1 margins=1,2,3,4 text=\"A4,a4\" "
                  "half=11,1480,2100 halfkey=\"A5\" halftext=\"A5,a5\" countries=44,33\n"
                  "  A5 name=\"A5\" value=11 width=1480 length=2100 half=0,740,1050 halfkey=\"A6\" halftext=\"A6\"\n"
                  "  UserPaper name=\"Custom\" value=256 width=900 length=1480 maxwidth=3200 maxlength=12000 "
                  "margins_flag=1 margins=5,6,7,8 text=\"Custom\"\n");
    const UiDeviceModel* u = m.model();
    EXPECT_EQ(keys(u->pPaperSize), "A4=9 A5=11 UserPaper=256");
    EXPECT_EQ(+u->nUserPaperMinWidth, 900);
    EXPECT_EQ(+u->nUserPaperMaxLength, 12000);
    EXPECT_EQ(+u->UserPaperMargins[3], 8);
    const auto* p = reinterpret_cast<const PaperEntry*>(u->pPaperSize);
    // A text is split at its comma into textA and textB.
    EXPECT_STREQ(p[0].textA, "A4");
    EXPECT_STREQ(p[0].textB, "a4");
    EXPECT_EQ(+p[0].bHalfValid, 1);
    EXPECT_STREQ(p[0].halfTextB, "a5");
    EXPECT_EQ(+p[0].countries[1], 33);
    EXPECT_EQ(+p[1].bHalfValid, 0);   // a zero id is no link
    // Without a comma the single text is also the second one.
    EXPECT_STREQ(p[2].textB, "Custom");
    EXPECT_EQ(+p[3].cb, sizeof(PaperEntry));
}

TEST(ModelPapers, PerPageOutPaperKeepsKnownNonZeroSizesPacked)
{
    LoadedModel m("section OutPaperSize outpaper\n  Same name=\"Same\" value=0\n  B5 name=\"B5\" value=9\n"
                  "section PerPageListOutPaperSize entries\n  PPSOutPaperSizeNoSet text=\"No\"\n  Nope text=\"x\"\n"
                  "  Same text=\"s\"\n  B5 text=\"ignored\"\n  ppsoutpapersizeuserpaper text=\"User\"\n");
    // "Same" is dropped because its output paper has value 0, "Nope" because there is no such
    // paper. The two fixed keys need no output paper: they get 0 and 256, match in any letter case
    // and keep the entry's spelling. Kept rows close up, which puts B5 at index 1.
    EXPECT_EQ(keys(m.model()->pPerPageListOutPaperSize), "PPSOutPaperSizeNoSet=0 B5=9 ppsoutpapersizeuserpaper=256");
    const auto* r = reinterpret_cast<const ExtraOptionItem*>(m.model()->pPerPageListOutPaperSize);
    EXPECT_EQ(narrow(r[1].name), "B5");   // the output paper's name, not the entry's
}

TEST(ModelPapers, PerPageOutPaperWithoutOutputPapersKeepsOnlyTheFixedKeys)
{
    LoadedModel m("section PerPageListOutPaperSize entries\n  A4 text=\"A4\"\n  PPSOutPaperSizeNoSet text=\"No\"\n");
    // A4 has no output paper to take its value from, so it is dropped rather than listed with 0.
    EXPECT_EQ(keys(m.model()->pPerPageListOutPaperSize), "PPSOutPaperSizeNoSet=0");
}

TEST(ModelPapers, TabPaperKeys)
{
    LoadedModel m("section PaperSize paper\n  B5 name=\"B5\" value=13 width=1820 length=2570\n"
                  "section TabPaperPaperSize tabpaper\n  T1 value=1 params=1,2,3 text=\"Short\"\n"
                  "  T9 value=9\n  T13 value=13\n  T77 value=77\n");
    const auto* t = reinterpret_cast<const TabPaperEntry*>(m.model()->pTabPaperPaperSize);
    // Values 1 and 9 have fixed tab keys. The value 13 is looked up in PaperSize and takes that
    // paper's key, B5; 77 is found nowhere and leaves the key empty, yet the row stays.
    EXPECT_STREQ(t[0].paperKey, "8half11Tab");
    EXPECT_EQ(+t[0].bShortTab, 1);
    EXPECT_EQ(+t[0].params[2], 3);
    EXPECT_STREQ(t[1].paperKey, "A4Tab");
    EXPECT_STREQ(t[2].paperKey, "B5");
    EXPECT_STREQ(t[3].paperKey, "");
    EXPECT_EQ(+t[3].bShortTab, 0);
}

// --- value rules -------------------------------------------------------------------------------

struct ValueCase {
    // field is the byte offset of a list pointer in the model, which lets one test body read
    // whichever list a case names.
    const char* what;
    const char* source;
    size_t field;
    const char* expect;
};
#define AT(f) offsetof(UiDeviceModel, f)
// Values come from different places depending on the list: a fixed table by key, with 0 for an
// unknown key and the file's own value ignored (7 becomes 1002); the position in the section, so
// two rows with value 9 become 0 and 1; or the file's value as it stands.
const ValueCase kValueCases[] = {
    {"static table value, unknown key 0", "section FCover entries\n  Print_FCover_PJL text=\"P\"\n  Other text=\"O\"\n",
     AT(pFCover), "Print_FCover_PJL=5 Other=0"},
    {"static table ignores the record value", "section MonoToneCrvTxt option\n  MonoToneCrvTxt_SameAsImage value=7\n",
     AT(pMonoToneCrvTxt), "MonoToneCrvTxt_SameAsImage=1002"},
    {"binding edges", "section BindingEdge_MFP entries\n  topbinding text=\"T\"\n", AT(pBindingEdge_MFP), "topbinding=17"},
    {"PBCoverSize keeps two keys", "section PBCoverSize entries\n  A4 text=\"A4\"\n  PBCoverSizeUserPaper text=\"U\"\n  PBCoverSizeNoSet text=\"N\"\n",
     AT(pPBCoverSize), "PBCoverSizeUserPaper=510 PBCoverSizeNoSet=0"},
    {"HDDSave by position", "section HDDSave option\n  A value=9\n  B value=9\n", AT(pHDDSave), "A=0 B=1"},
    {"file value", "section Staple option\n  StapleOff value=0\n  Staple1 value=3\n", AT(pStaple), "StapleOff=0 Staple1=3"},
    {"arrangement stops at a missing key", "section PaperArrangement option\n  A value=1\n", AT(pPaperArrangement), "A=1"},
};
#undef AT
class ValueRules : public ::testing::TestWithParam<ValueCase> {};
TEST_P(ValueRules, RowsAndValues)
{
    LoadedModel m(GetParam().source);
    EXPECT_EQ(keys(GetModelList(m.model(), GetParam().field)), GetParam().expect) << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(Lists, ValueRules, ::testing::ValuesIn(kValueCases));

TEST(ModelLists, ResolutionBitDepthsAndPositions)
{
    LoadedModel m("section Resolution resolution\n  R1 xres=600 yres=600 reso=600 bpp=1\n"
                  "  R2 xres=1200 yres=1200 reso=1200 bpp=24\n  R3 xres=600 yres=600 reso=600 bpp=8\n");
    const auto* r = reinterpret_cast<const ResolutionEntry*>(m.model()->pResolution);
    // A resolution's value is its position in the section, not its dots per inch.
    EXPECT_EQ(keys(m.model()->pResolution), "R1=0 R2=1 R3=2");
    EXPECT_EQ(+r[0].nBitDepth, 1);
    EXPECT_EQ(+r[1].nBitDepth, 24);
    // A depth of 8 in the file is reported as 24, while 1 stays 1.
    EXPECT_EQ(+r[2].nBitDepth, 24);
    EXPECT_EQ(+r[1].nResoH, 1200);
}

TEST(ModelLists, MediaWeightUnitKeysAndNames)
{
    LoadedModel m("section MediaWeight option\n  W1 name=\"Normal\" value=1\n  W2 name=\"Heavy\" value=2\n"
                  "section MediaWeight_by_Unit entries\n  W1_Lb_Bondx500 text=\"20 lb\"\n");
    auto* w = reinterpret_cast<MediaWeightEntry*>(m.model()->pMediaWeight);
    // Unit keys are the weight's key plus a unit suffix, in a fixed order: index 5 is Lb_Bondx500
    // and index 10 is Lb_Tagx500. They exist before the texts are loaded, because the texts are
    // matched by these keys.
    EXPECT_STREQ(w[0].units[5].key, "W1_Lb_Bondx500");
    EXPECT_STREQ(w[1].units[10].key, "W2_Lb_Tagx500");
    // Writes the names into the rows already in the list, so the checks below read the same w.
    ASSERT_TRUE(LoadMediaWeightUnitTexts(m.wrx(), "MediaWeight_by_Unit", m.model()->pMediaWeight));
    EXPECT_EQ(narrow(w[0].units[5].name), "20 lb");
    EXPECT_EQ(narrow(w[0].units[0].name), "Normal");   // no entry: the plain name
    EXPECT_EQ(narrow(w[1].units[5].name), "Heavy");
    EXPECT_FALSE(LoadMediaWeightUnitTexts(m.wrx(), "NoSection", m.model()->pMediaWeight));
}

struct DamageCase {
    const char* what;
    const char* source;
    size_t field;
};
#define AT(f) offsetof(UiDeviceModel, f)
// A source here has one section, which puts that section's list count at the known offset. The
// cases go through different kinds of rows.
const DamageCase kDamageCases[] = {
    {"option list", "section Staple option\n  A value=1\n", AT(pStaple)},
    {"papers", "section PaperSize paper\n  A4 value=9\n", AT(pPaperSize)},
    {"trays", "section InTray intray\n  InTray1 value=257 flag=1\n", AT(pInTray)},
    {"plain list", "section DoubleSides option\n  Simplex value=0\n", AT(pDoubleSides)},
};
#undef AT
class DamagedCount : public ::testing::TestWithParam<DamageCase> {};
// The list count follows the 52-byte section record at offset 8.
TEST_P(DamagedCount, ACountBeyondTheFileMakesTheSectionMissing)
{
    // The largest positive count, one with all bits set, which is -1 when read as signed, and a
    // modest 1000 that no overflow would reveal but the short file cannot hold.
    for (DWORD count : {0x7FFFFFFFu, 0xFFFFFFFFu, 1000u}) {
        wrxtest::Bytes b = wrxtest::compile(std::string("format sectioned\n") + GetParam().source);
        // The first record starts at 8 and is 52 bytes long, so the count lies at byte 60.
        std::memcpy(&b[8 + 52], &count, 4);
        LoadedModel m(b);
        EXPECT_EQ(GetModelList(m.model(), GetParam().field), nullptr) << GetParam().what << " " << count;
    }
    wrxtest::Bytes b = wrxtest::compile(std::string("format sectioned\n") + GetParam().source);
    LoadedModel m(b);
    // The same source undamaged must load; otherwise the null results above would prove nothing
    // about the count.
    EXPECT_NE(GetModelList(m.model(), GetParam().field), nullptr) << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(Sections, DamagedCount, ::testing::ValuesIn(kDamageCases));

TEST(DamagedCountMachineInfo, SectionCountsAsMissing)
{
    wrxtest::Bytes b = wrxtest::compile("format sectioned\nsection MachineInfo machineinfo\n  machine M\n    K = T\n");
    // Times a row size divisible by four, this count wraps to 0 in 32 bits, so a size check done
    // in 32 bits would let it through.
    const DWORD count = 0x40000000;
    std::memcpy(&b[8 + 52], &count, 4);
    LoadedModel m(b);
    EXPECT_EQ(m.model()->pMachineInfo, nullptr);
    // The row count must go with the pointer, or a loop over the rows would run on null.
    EXPECT_EQ(m.model()->nMachineInfoRows, 0);
}

// --- tray report lists -------------------------------------------------------------------------

TEST(MediaTypeListsTest, SkipsSizeKeysAddsKnownUnknownsAndOrientations)
{
    LoadedModel m("section OutPaperSize outpaper\n  UsePaperSize value=0\n  A4 name=\"A4\" value=9\n  OutPaperAuto value=0\n"
                  "section MediaPrePunched option\n  Punched name=\"P\" value=1\n"
                  "section MediaTypeList_Size entries\n  MediaTypeList_Size_Unknown text=\"?\"\n"
                  "section MediaTypeList_Orient entries\n  MediaTypeList_Landscape text=\"L\"\n"
                  "section MediaTypeList_Hole entries\n  MediaTypeList_Hole_Unknown text=\"?\"\n"
                  "section MediaTypeList_Type entries\n  MediaTypeList_Type_Unknown text=\"\"\n");
    // Needs both sources: papers and punch kinds come from the model's lists, texts for the
    // unknown and orientation rows from the file's sections.
    MediaTypeLists* l = BuildMediaTypeLists(m.wrx(), m.model());
    ASSERT_TRUE(l);
    // UsePaperSize and OutPaperAuto are left out, as they name no actual size. The unknown row is
    // added last, with -1 here and 255 in the hole list.
    EXPECT_EQ(keys(l->apList[MTL_SIZE]), "A4=9 MediaTypeList_Size_Unknown=-1");
    EXPECT_EQ(keys(l->apList[MTL_ORIENT]), "MediaTypeList_Landscape=2");
    EXPECT_EQ(keys(l->apList[MTL_HOLE]), "Punched=1 MediaTypeList_Hole_Unknown=255");
    EXPECT_EQ(keys(l->apList[MTL_TYPE]), "");   // an empty text adds no choice
    EXPECT_EQ(+l->apList[MTL_UNUSED], nullptr);
    FreeMediaTypeLists(l);
    // Freeing null is allowed, so a caller need not check whether building succeeded.
    FreeMediaTypeLists(nullptr);
    EXPECT_EQ(BuildMediaTypeLists(nullptr, m.model()), nullptr);
}

// --- device options ----------------------------------------------------------------------------

// The device-option tests write into the process's built-in block; each puts it back.
class DeviceOptions : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends the test early, so a failure does not spill into later
    // tests.
    void TearDown() override { RestoreBuiltInDevOption(); }
};

// Builds n options, each with its own section of two values. The default V1 is the second, so the
// default index expected is 1.
std::string option_sections(int n)
{
    std::string s = "section DeviceOption entries\n";
    for (int i = 0; i < n; ++i)
        s += "  Op" + std::to_string(i) + " text=\"Option\"\n";
    for (int i = 0; i < n; ++i)
        s += "section Op" + std::to_string(i) + " entries default=V1\n  V0 text=\"a\"\n  V1 text=\"b\"\n";
    return s;
}

TEST_F(DeviceOptions, SeventyOptionsKeepSixtyFourDefaults)
{
    LoadedModel m(option_sections(70));
    DeviceOptionDef* d = LoadDeviceOptionList(m.wrx(), m.model());
    ASSERT_TRUE(d);
    int n = 0;
    // The list ends at a row with an empty key, and each option's value is its position.
    for (const DeviceOptionDef* o = d; o->key[0]; ++o)
        EXPECT_EQ(+o->value, n++);
    EXPECT_EQ(n, 70);
    EXPECT_EQ(+d[70].cb, 152u);
    // The list keeps 70 options, but the built-in block has room for 64 defaults, so the count
    // stops there. Slot 63 is the last one written.
    EXPECT_EQ(+BuiltInDefaultDevOption.dwDeviceOptionCount, 64u);
    EXPECT_EQ(+BuiltInDefaultDevOption.dwDeviceOptionIndex[63], 1u);
    EXPECT_EQ(keys(d[69].pValues), "V0=0 V1=1");
    FreeDeviceOptionList(d);
}

TEST_F(DeviceOptions, DamagedOptionCountGivesNoList)
{
    wrxtest::Bytes b = wrxtest::compile("format sectioned\n" + option_sections(1));
    const DWORD count = 0x20000000;
    // DeviceOption is the first section, so this overwrites the count of options rather than a
    // value section's count.
    std::memcpy(&b[8 + 52], &count, 4);
    LoadedModel m(b);
    EXPECT_EQ(LoadDeviceOptionList(m.wrx(), m.model()), nullptr);
    // A count left above 0 would announce defaults for options that were not loaded.
    EXPECT_EQ(+BuiltInDefaultDevOption.dwDeviceOptionCount, 0u);
}

TEST_F(DeviceOptions, MissingValueSectionGivesNoList)
{
    // OpB has no section of values. That fails the whole list, OpA included, and leaves the count
    // of defaults at 0.
    LoadedModel m("section DeviceOption entries\n  OpA text=\"A\"\n  OpB text=\"B\"\nsection OpA entries\n  X text=\"x\"\n");
    EXPECT_EQ(LoadDeviceOptionList(m.wrx(), m.model()), nullptr);
    EXPECT_EQ(+BuiltInDefaultDevOption.dwDeviceOptionCount, 0u);
}

struct DropCase {
    const char* switches;
    const char* keyword;
    const char* expect;
    DWORD defaultIndex;
};
// Restores the block itself, since a parameterised fixture here does not inherit from
// DeviceOptions.
class DeviceOptionDrops : public ::testing::TestWithParam<DropCase> {
    void TearDown() override { RestoreBuiltInDevOption(); }
};
TEST_P(DeviceOptionDrops, ValuesKeptAndRenumbered)
{
    const DropCase& c = GetParam();
    LoadedModel m(std::string(c.switches) + "section " + c.keyword +
                  " entries default=Last\n  First text=\"1\"\n  DevUserAuthentic_InterSV text=\"2\"\n  Last text=\"3\"\n");
    // A value no case could produce as an index: with Type1 the list comes back empty but not
    // null, and def must still be 99.
    DWORD def = 99;
    OptionItem* v = LoadDeviceOptionValues(m.wrx(), m.model(), c.keyword, &def);
    ASSERT_TRUE(v);
    EXPECT_EQ(keys(v), c.expect);
    EXPECT_EQ(def, c.defaultIndex);
    GlobalFree(v);
}
// Dropping a value renumbers those after it, and the default has to follow. In the first case
// DevUserAuthentic_InterSV goes, so Last moves from 2 to 1 and the default index with it; with the
// switch on, both stay at 2.
INSTANTIATE_TEST_SUITE_P(
    Switches, DeviceOptionDrops,
    ::testing::Values(DropCase{"", "DevUserAuthentication", "First=0 Last=1", 1},
                      DropCase{"section FeatureSetting pairs\n  InterimAuthenticSetting = \"Enable\"\n", "DevUserAuthentication",
                               "First=0 DevUserAuthentic_InterSV=1 Last=2", 2},
                      DropCase{"section FeatureSetting pairs\n  FixSecurePrint = \"Type1\"\n", "OpFixSecurePrint", "", 99},
                      DropCase{"section FeatureSetting pairs\n  FixSecurePrint = \"Type2\"\n", "OpFixSecurePrint",
                               "First=0 DevUserAuthentic_InterSV=1 Last=2", 2},
                      DropCase{"", "OpOther", "First=0 DevUserAuthentic_InterSV=1 Last=2", 2}));

TEST_F(DeviceOptions, DefaultsWrittenIntoTheBuiltInBlock)
{
    LoadedModel m("section PaperSize paper default=A4\n  A4 value=9 width=2100 length=2970\n  A3 value=8 width=2970 length=4200\n"
                  "section MediaColor option default=White\n  White value=0\n"
                  "section MediaWeight option default=W\n  W value=3\n"
                  "section MediaType_WeightUnitDev option default=WeightUnit_Lb_Bondx500\n  WeightUnit_Lb_Bondx500 value=0\n"
                  "section EMFSpool option default=On\n  On value=1\n");
    RestoreBuiltInDevOption();
    // Read after the restore and before the defaults are written, to have the built-in colour for
    // comparison.
    const SHORT colour = BuiltInDefaultDevOption.TraySetting[4].nPaperColor;
    // The given paper name wins over the section's default A4 and matches A3 in any letter case,
    // which gives 8.
    InitDefaultDevOption(m.wrx(), "a3");
    const DevOption& d = BuiltInDefaultDevOption;
    EXPECT_EQ(d.TraySetting[4].nPaperSize, 8);
    EXPECT_EQ(d.TraySetting[17].nPaperWeight, 3);
    EXPECT_EQ(d.TraySetting[4].nPaperColor, colour);   // a zero default leaves the built-in colour
    // The file's value for this unit is 0; the index 5 comes from the key, the same place
    // Lb_Bondx500 has among a media weight's units.
    EXPECT_EQ(+d.nDevWeightUnit, 5);
    EXPECT_EQ(+d.nEMFSpool, 1);
    InitDefaultDevOption(m.wrx(), "Tabloid");
    EXPECT_EQ(BuiltInDefaultDevOption.TraySetting[0].nPaperSize, 9);   // the section's default paper
    RestoreBuiltInDevOption();
}

// --- fixed settings ----------------------------------------------------------------------------

class FixSettings : public UserPrinterTest {};

// The block is a 4-byte count followed by seven 64-byte names: 4 + 7 * 64 = 452.
TEST_F(FixSettings, ExactlyFourHundredFiftyTwoBytes)
{
    BYTE stored[FIX_SETTING_SIZE] = {};
    stored[0] = 2;
    // Names start at byte 4 and the second at 4 + 64 = 68. The zeroed array supplies the
    // terminators.
    std::strcpy(reinterpret_cast<char*>(stored + 4), "OutputMethod");
    std::strcpy(reinterpret_cast<char*>(stored + 68), "SelectColor");
    ASSERT_EQ(SetPrinterDataW(h_, u"DD-FixSetting", REG_BINARY, stored, FIX_SETTING_SIZE), DWORD(ERROR_SUCCESS));
    BYTE block[FIX_SETTING_SIZE];
    ASSERT_TRUE(GetFixSettingData(h_, block));
    EXPECT_TRUE(IsInFixSettingList(block, "outputmethod"));
    EXPECT_TRUE(IsInFixSettingList(block, "SelectColor"));
    EXPECT_FALSE(IsInFixSettingList(block, "Staple"));
    EXPECT_FALSE(IsInFixSettingList(block, nullptr));
    // One byte less is refused, even though both names would still be readable.
    ASSERT_EQ(SetPrinterDataW(h_, u"DD-FixSetting", REG_BINARY, stored, FIX_SETTING_SIZE - 1), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(GetFixSettingData(h_, block));
    // The block was filled by the good read above, so a failed read must clear it; otherwise
    // OutputMethod would still be found.
    EXPECT_FALSE(IsInFixSettingList(block, "OutputMethod"));
}

TEST(FixSettingList, CountAboveSevenReadsOnlySevenEntries)
{
    BYTE block[FIX_SETTING_SIZE] = {};
    // Sets the count to 0xFFFF, far above the seven names the block can hold.
    block[0] = 0xFF;
    block[1] = 0xFF;
    // The seventh name starts at 4 + 384 = 388 and its slot ends at 452, exactly the end of the
    // block. Reading an eighth would leave the array.
    std::strcpy(reinterpret_cast<char*>(block + 4 + 64 * 6), "Last");
    EXPECT_TRUE(IsInFixSettingList(block, "Last"));
    // A name that is not there forces the search through to its end, where the limit of seven
    // matters.
    EXPECT_FALSE(IsInFixSettingList(block, "Nothing"));
}

// --- version files -----------------------------------------------------------------------------

TEST(Versions, DriverVersionDefaultAndCut)
{
    // Version strings are global and keep their text between tests, so tests reset them before
    // loading.
    ResetVersionStrings();
    LoadDriverVersionFromPath(u"/nonexistent/VARNEL__.WRX");
    // With no file to read, a built-in version stands in.
    EXPECT_EQ(narrow(VersionDriver), "1.2.6");
    wrxtest::TempFile f(wrxtest::compile("format sectioned\nsection Version entries\n  Ver_driver text=\"2.0.1\"\n"));
    LoadDriverVersionFromPath(wide(f.path()).c_str());
    EXPECT_EQ(narrow(VersionDriver), "2.0.1");
    wrxtest::TempFile e(wrxtest::compile("format sectioned\nsection Version entries\n  Ver_driver text=\"\"\n"));
    LoadDriverVersionFromPath(wide(e.path()).c_str());
    // An entry that is present but empty gives an empty version, not the built-in one.
    EXPECT_EQ(narrow(VersionDriver), "");
    ResetVersionStrings();
}

TEST(Versions, DescriptionVersionsAreCutToThirtyOne)
{
    ResetVersionStrings();
    LoadedModel m("section Version entries\n  ver_basic text=\"1234567890123456789012345678901234567890\"\n"
                  "  Ver_Localize text=\"3\"\n");
    LoadVersionStrings(m.wrx());
    // The text has 40 characters and the first 31 are kept.
    EXPECT_EQ(narrow(VersionBasic), "1234567890123456789012345678901");
    EXPECT_EQ(narrow(VersionLocalize), "3");
    EXPECT_EQ(narrow(VersionUISetup), "");
}

TEST(Versions, CommandVersionFromTheCommandFile)
{
    ResetVersionStrings();
    // The Version section comes second here, so the reader must look for it by name.
    wrxtest::TempFile f(wrxtest::compile("format command\nsection Other entries\n  X text=\"x\"\n"
                                         "section Version entries\n  Ver_Command text=\"7\"\n"));
    LoadCommandVersionFromPath(wide(f.path()).c_str());
    EXPECT_EQ(narrow(VersionCommand), "7");
    ResetVersionStrings();
}

// --- option vocabulary -------------------------------------------------------------------------

TEST(Vocabulary, NoKeyHasTwoValues)
{
    // Maps each lower-cased key to the first value seen for it. A key may appear in several tables
    // as long as its value is the same, since lookups ignore letter case.
    std::map<std::string, std::pair<LONG, std::string>> seen;
    std::string clashes;
    for (size_t t = 0; t < cVocabTables; ++t) {
        size_t n = 0;
        // Rows end at a null key; counting them on the way checks that cRows agrees.
        for (const VocabRow* r = kVocabTables[t].rows; r->key; ++r, ++n) {
            std::string k = r->key;
            for (char& c : k)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // emplace leaves an existing entry alone, so later rows are compared with the first
            // value seen.
            const auto [it, fresh] = seen.emplace(k, std::make_pair(r->value, std::string()));
            if (!fresh && it->second.first != r->value)
                clashes += std::string(r->key) + " ";
        }
        EXPECT_EQ(n, kVocabTables[t].cRows) << t;
    }
    // Clashes are collected and compared once, so a failure prints the whole list of keys.
    EXPECT_EQ(clashes, "");
}

TEST(Vocabulary, EveryKeyTheReadersNameIsThereWithTheSameValue)
{
    std::string missing;
    // The callback takes its state through a void pointer, which is why the lambda captures
    // nothing and writes to missing through ctx.
    ForEachReaderStaticKey(
        [](void* ctx, const char* section, const char* key, LONG value) {
            const VocabRow* r = FindVocabKey(FindVocabTable(section), key);
            if (!r || r->value != value)
                *static_cast<std::string*>(ctx) += std::string(section) + ":" + key + " ";
        },
        &missing);
    EXPECT_EQ(missing, "");
}

TEST(Vocabulary, Lookups)
{
    // Finds the time zone table through one of its keys instead of by section name.
    const VocabTable* tz = nullptr;
    for (size_t t = 0; t < cVocabTables && !tz; ++t)
        if (FindVocabKey(&kVocabTables[t], "InterimDATCTZNone"))
            tz = &kVocabTables[t];
    ASSERT_TRUE(tz);
    EXPECT_EQ(+tz->cRows, 52u);
    // Hours are in the upper 16 bits and minutes in the lower: +0530 is 5 * 65536 + 30 = 327710,
    // and -1130 is -11 * 65536 + 30 = -720866, with the minutes positive. With no hour to carry
    // the sign, -0030 has -30 in the lower half: 65536 - 30 = 65506.
    EXPECT_EQ(FindVocabKey(tz, "InterimDATCTZ-0030")->value, 65506);
    EXPECT_EQ(FindVocabKey(tz, "InterimDATCTZ-1130")->value, -720866);
    EXPECT_EQ(FindVocabKey(tz, "InterimDATCTZ+0530")->value, 327710);
    EXPECT_EQ(FindVocabKey(FindVocabTable("ChkBlankRatio_op"), "chkblankratio_75")->value, 75);
    EXPECT_EQ(FindVocabKey(FindVocabTable("DevOvlSurfaceSelName"), "DevOvlDevSetting100")->value, 100);
    EXPECT_EQ(FindVocabKey(FindVocabTable("Nup"), "16up")->extra, 64870);
    EXPECT_EQ(FindVocabTable("SelectViewName")->cbSpacing, 240);
    EXPECT_EQ(FindVocabKey(FindVocabTable("ColAdj_RGBProf"), "ColAdj_RGBProf_DL03")->bDownloaded, 1);
    // The reverse lookup, from a value to its key.
    EXPECT_STREQ(FindVocabValue(FindVocabTable("BindingEdge_MFP"), 14)->key, "AutoBinding");
    EXPECT_EQ(FindVocabKey(FindVocabTable("Nup"), "32up"), nullptr);
    EXPECT_EQ(FindVocabTable("NoSuchSection"), nullptr);
}

// --- FindOEMDevPtr -----------------------------------------------------------------------------

struct Buffer {
    std::vector<BYTE> bytes;
    // Points into the vector, so it must be taken again after the bytes are replaced and from the
    // copy when a Buffer is copied.
    DEVMODEW* dm() { return reinterpret_cast<DEVMODEW*>(bytes.data()); }
};

// Builds a zeroed DEVMODEW with extra bytes of driver data and, where it fits, a block header at
// offset. dmDriverExtra is 16 bits wide, so extra must stay below 65536.
Buffer devmode_with_block_at(DWORD offset, DWORD extra)
{
    Buffer b;
    b.bytes.assign(sizeof(DEVMODEW) + extra, 0);
    b.dm()->dmSize = sizeof(DEVMODEW);
    b.dm()->dmDriverExtra = WORD(extra);
    // The first four bytes are the block size in little-endian order: D8 4C 00 00 is 0x4CD8, the
    // OEMDEV_SIZE asserted below. The tag SPLX and the number 1 follow.
    const BYTE header[12] = {0xD8, 0x4C, 0, 0, 'S', 'P', 'L', 'X', 1, 0, 0, 0};
    // Without room for the 12 bytes nothing is written; offset 99999 with 64 extra bytes uses this
    // to get data with no header.
    if (offset + 12 <= extra)
        std::memcpy(b.bytes.data() + sizeof(DEVMODEW) + offset, header, 12);
    return b;
}

TEST(FindOEMDev, BlockAtAnyOffsetThatFits)
{
    static_assert(OEMDEV_SIZE == 0x4CD8);
    // Offsets 3 and 11 are not multiples of four, so the search has to move byte by byte.
    for (DWORD offset : {0u, 3u, 4u, 11u}) {
        Buffer b = devmode_with_block_at(offset, DRIVER_DMODE_EXTRA);
        EXPECT_EQ(FindOEMDevPtr(b.dm()), b.bytes.data() + sizeof(DEVMODEW) + offset) << offset;
    }
}

TEST(FindOEMDev, NoBlock)
{
    // Clears the code first, so that the one checked was set by this call.
    SetLastError(0);
    EXPECT_EQ(FindOEMDevPtr(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A header whose block would run past the driver part, a header-only part, no header at all.
    for (const Buffer& c : {devmode_with_block_at(100, DRIVER_DMODE_EXTRA), devmode_with_block_at(0, 12),
                            devmode_with_block_at(99999, 64)}) {
        // Elements of an initializer list are const, so a copy is needed to get a writable
        // DEVMODEW pointer.
        Buffer b = c;
        SetLastError(0);
        EXPECT_EQ(FindOEMDevPtr(b.dm()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
}

}  // namespace

// --- authentication texts ----------------------------------------------------------------------

namespace {

struct AuthCase {
    LONG code;
    const char* detail;
    const char* expect;   // null: no text
};
// The detail word changes the result with code 3 but not with the others here: AuthServerBusy
// gives the busy text with 3 and m424 with 6. The busy text also shows that the \n written in the
// file becomes a space and a line break.
const AuthCase kAuthCases[] = {
    {0, nullptr, "m420"},
    {1, nullptr, "m424"},
    {6, "AuthServerBusy", "m424"},
    {3, "authserverbusy", "Busy \nlater"},
    {3, nullptr, "m422"},
    {1, "AuthIllegalPassword", "m424"},
    {3, "AuthServerError", "m431"},
    {3, "AuthServerAuthFailure", "m431"},
    {3, "AuthIllegalAccount", "m424"},   // message 425 has no text: the text of 424
};

class AuthMessages : public ::testing::TestWithParam<AuthCase> {};
TEST_P(AuthMessages, FirstMatchingRow)
{
    LoadedModel m("section MessageStr entries\n  Msg420 text=\"m420\"\n  Msg424 text=\"m424\"\n  Msg422 text=\"m422\"\n"
                  "  Msg431 text=\"m431\"\n  Msg433 text=\"Busy\\nlater\"\n  NoDigits text=\"zero\"\n");
    ASSERT_TRUE(LoadAuthMessageStr(m.wrx()));
    const WCHAR* t = GetAuthErrorMsg(GetParam().code, GetParam().detail);
    if (GetParam().expect) {
        ASSERT_TRUE(t);
        EXPECT_EQ(narrow(t), GetParam().expect);
    } else {
        EXPECT_EQ(t, nullptr);
    }
    // The section has an entry without digits, NoDigits, and its text must not turn up as message
    // 0.
    EXPECT_EQ(GetAuthMsgById(0), nullptr);
    FreeAuthMessageStr();
}
INSTANTIATE_TEST_SUITE_P(Codes, AuthMessages, ::testing::ValuesIn(kAuthCases));

TEST(AuthMessagesMissing, NoSectionNoTexts)
{
    LoadedModel m("section X pairs\n");
    EXPECT_FALSE(LoadAuthMessageStr(m.wrx()));
    // After a failed load the lookup gives null, even for code 0, which has a text in the tests
    // above.
    EXPECT_EQ(GetAuthErrorMsg(0, nullptr), nullptr);
}

TEST(SettingOrigin, Words)
{
    EXPECT_EQ(GetSettingOriginCode("FactoryDefault"), 1);
    EXPECT_EQ(GetSettingOriginCode("userdefined"), 2);
    EXPECT_EQ(GetSettingOriginCode("Unidentified"), 3);
    EXPECT_EQ(GetSettingOriginCode(""), 0);
    // Null, an empty word and thus no origin at all give 0, apart from the three known words,
    // which match in any letter case.
    EXPECT_EQ(GetSettingOriginCode(nullptr), 0);
}

TEST(AuthTests, DeviceOptionValuesAndSwitches)
{
    // A plain TEST has no TearDown, so a local destructor puts the block back, also when a fatal
    // assertion returns early.
    struct Restore {
        ~Restore() { RestoreBuiltInDevOption(); }
    } restore;
    LoadedModel m("section FeatureSetting pairs\n  UserAuthentication = \"Enable\"\n"
                  "section DeviceOption entries\n  DevUserAuthentication text=\"A\"\n"
                  "section DevUserAuthentication entries\n  DevUserAuthentic_Dis text=\"off\"\n"
                  "  DevUserAuthentic_On text=\"on\"\n  DevUserAuthentic_InterSV text=\"sv\"\n");
    ASSERT_EQ(field(m.model(), "bUserAuthenticationSetting"), 1);
    // The queries below receive just the indexes and find the option definitions through this
    // global, so it must be set first.
    g_pDeviceOptionDef = LoadDeviceOptionList(m.wrx(), m.model());
    ASSERT_TRUE(g_pDeviceOptionDef);
    // Indexed by an option's position; the number stored is the position of the chosen value.
    // DevUserAuthentication is option 0, so idx[0] = 1 chooses DevUserAuthentic_On.
    DWORD idx[64] = {};
    EXPECT_FALSE(IsDevUserAuthOn(idx, nullptr));   // value 0: disabled
    idx[0] = 1;
    EXPECT_TRUE(IsDevUserAuthOn(idx, nullptr));
    EXPECT_FALSE(IsDevAuthInterServer(idx, nullptr));
    EXPECT_FALSE(IsDevAccountTrackOn(idx, nullptr));
    idx[0] = 2;   // the intermediate server was dropped without its switch: no such value
    EXPECT_TRUE(IsDevUserAuthOn(idx, nullptr));
    EXPECT_FALSE(IsDevAuthInterServer(idx, nullptr));
    FreeDeviceOptionList(g_pDeviceOptionDef);
    // The global outlives the test, so it must not keep pointing at the freed list.
    g_pDeviceOptionDef = nullptr;
}

}  // namespace

namespace {

// Trays numbered past the automatic tray; the inserter and binder trays report no colour.
TEST(DeviceOptionTrays, InserterTraysGetNoColourWhenTheDeviceReportsThem)
{
    struct Restore {
        ~Restore() { RestoreBuiltInDevOption(); }
    } restore;
    LoadedModel m("section FeatureSetting pairs\n  UsePITrayDeviceInfo = \"Enable\"\n"
                  "section InTray intray\n  InTrayAuto value=7 flag=1\n  InTray1 value=257 flag=1\n"
                  "  PITray1 value=1001 flag=1\n  PBTray value=1100 flag=1\n  pitray2 value=1002 flag=1\n"
                  "section MediaColor option default=White\n  White value=4\n");
    pUiDeviceModel = m.model();
    InitDefaultDevOption(m.wrx(), nullptr);
    const DevOption& d = BuiltInDefaultDevOption;
    // InTrayAuto takes no slot, so slot 0 belongs to InTray1 even though it is second in the
    // section.
    EXPECT_EQ(d.TraySetting[0].nPaperColor, 4);    // InTray1
    EXPECT_EQ(d.TraySetting[1].nPaperColor, -1);   // PITray1
    EXPECT_EQ(d.TraySetting[2].nPaperColor, -1);   // PBTray
    EXPECT_EQ(d.TraySetting[3].nPaperColor, 4);    // the prefix compares letter case
}

TEST(ModelLists, CollateTextsSplitAndPBCoverNames)
{
    LoadedModel m("section Collate intray\n  CollateOn value=1 flag=3 extra=\"0123456789012345678901234567890123456789012345678901234567890123ABC\"\n"
                  "section PBCoverSize entries\n  PBCoverSizeUserPaper text=\"Custom cover\"\n");
    const auto* c = reinterpret_cast<const CollateEntry*>(m.model()->pCollate);
    EXPECT_EQ(+c[0].dwEnable, 3u);
    // The first 64 characters fill textA with no room for a terminator, so the length is given
    // here; the other three go to textB.
    EXPECT_EQ(std::string(c[0].textA, 64), "0123456789012345678901234567890123456789012345678901234567890123");
    EXPECT_STREQ(c[0].textB, "ABC");
    EXPECT_EQ(+c[1].cb, sizeof(CollateEntry));
    const auto* p = reinterpret_cast<const PBCoverSizeEntry*>(m.model()->pPBCoverSize);
    EXPECT_EQ(narrow(p[0].name), "Custom cover");
    EXPECT_EQ(narrow(p[0].nameCopy), "Custom cover");
    // The section gives no number; 510 is the fixed value of this key, repeated in a 16-bit field.
    EXPECT_EQ(p[0].nValue16, 510);
}

}  // namespace

namespace {

TEST(Vocabulary, DeviceStampModelsUseTheDeviceStampWords)
{
    // The table pointer is fetched once and used across the switch: the same table then answers
    // with other rows.
    const VocabTable* size = FindVocabTable("CPE_TextSize");
    ASSERT_TRUE(size);
    EXPECT_TRUE(FindVocabKey(size, "CPE_TextSize_Large"));
    // Switches the words for the whole process. The CPE_ keys are replaced, not joined, by the
    // CPDE_ ones, so the old key is no longer found.
    SetCopyProtectVocabulary(TRUE);
    EXPECT_EQ(FindVocabKey(size, "CPE_TextSize_Large"), nullptr);
    EXPECT_EQ(FindVocabKey(size, "CPDE_TextSize_Large")->value, 3);
    EXPECT_EQ(FindVocabKey(FindVocabTable("CPE_StringTYPE3_op"), "CPDE_Custom")->value, 100);
    EXPECT_EQ(FindVocabKey(FindVocabTable("CPE_CP_Color"), "CPDE_Magenta")->value, 6);
    EXPECT_STREQ(FindVocabValue(FindVocabTable("CPE_CP_Placement"), 1)->key, "CPDE_Back");
    // Must be switched back, or later vocabulary tests in this process would see the device stamp
    // words.
    SetCopyProtectVocabulary(FALSE);
    EXPECT_STREQ(VocabRows(size)->key, "CPE_TextSize_Small");
}

}  // namespace
