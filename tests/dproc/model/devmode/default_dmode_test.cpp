// The default private block built from a description's defaults, for the user's country and
// measurement system: golden blocks over the sample model, and the steps' edge cases over small files.
// Fields of the packed records are compared by value (unary +): the test macros would bind a
// reference to a field that may sit at any address.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "common/default_dmode.h"
#include "common/feature_sections.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/oemdev_fields.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/devmode/paper_country.h"
#include "plat/win.h"

// The export, as another library reaches it.
extern "C" DWORD Prc_GetDefaultInPaperKey(LPSTR pBuf, DWORD cbBuf, WrxFile* pFile);

namespace {

// The compiled-in records as they are before any code runs (they are constant-initialised, so
// this copy is made before any test or start-up code can build them).
const OEMDEV kImage = BuiltInDefaultOEMDev;
// Tests build into copies of these two images, so their expectations do not depend on what
// start-up has already written to the process-wide records.
const PerPageRowImage kRowImage = BuiltInDefaultPerPageRow;

}  // namespace

namespace {

using dmode::DefaultBuildSource;

// A trailing newline adds no empty last entry, because getline ends at the end of the text.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// The fields the builder changed from the compiled-in image, one "key=value" line each, then
// the per-page row fields it writes.
std::string changes(const OEMDEV& blk, const PerPageRowImage& row)
{
    // Lines are matched by position, which relies on the dump listing the same fields in the same
    // order for both blocks. A line beyond the end of the image's dump counts as changed.
    const std::vector<std::string> before = lines_of(dmode::DumpOEMDev(kImage));
    const std::vector<std::string> after = lines_of(dmode::DumpOEMDev(blk));
    std::string out;
    for (size_t i = 0; i < after.size(); ++i)
        if (i >= before.size() || before[i] != after[i]) out += after[i] + "\n";
    // The row is a plain byte array with fields at fixed offsets, and memcpy reads them at any
    // alignment. The width and sign must fit the field: the bytes FF FF give -1 through i16 but
    // 65535 through u16.
    const auto i32 = [&row](WORD off) { LONG v; std::memcpy(&v, row.ab + off, 4); return v; };
    const auto i16 = [&row](WORD off) { SHORT v; std::memcpy(&v, row.ab + off, 2); return LONG(v); };
    const auto u16 = [&row](WORD off) { WORD v; std::memcpy(&v, row.ab + off, 2); return LONG(v); };
    const struct {
        const char* name;
        LONG value;
    } rowFields[] = {
        {"nPrintType", i32(dmode::DRO_nPrintType)}, {"nPaperSource", i32(PPR_nPaperSource)},
        {"nFeedDirection", i32(dmode::DRO_nFeedDirection)}, {"nStaple", i16(PPR_nStaple)},
        {"nStapleWidth", i32(PPR_nStapleWidth)}, {"TabText.dwSize", i32(PPR_TabText_dwSize)},
        {"wInsertCount", u16(PPR_wInsertCount)}, {"nOutPaperSize", i16(dmode::DRO_nOutPaperSize)},
        {"byPPS_UserPaperUnit", row.ab[dmode::DRO_byPPS_UserPaperUnit]},
        {"sizPPS_UserPaperMM", i32(PPR_sizPPS_UserPaperMM)}, {"sizPPS_UserPaperMM.cy", i32(PPR_sizPPS_UserPaperMM + 4)},
        {"sizPPS_UserPaperIN", i32(PPR_sizPPS_UserPaperIN)}, {"sizPPS_UserPaperIN.cy", i32(PPR_sizPPS_UserPaperIN + 4)},
        {"nPPSGlossyMode", i32(PPR_nPPSGlossyMode)},
    };
    // Unlike the block's fields, these are written even when they equal the image, so a golden
    // text always ends with the same row keys.
    for (const auto& f : rowFields) out += std::string("row.") + f.name + "=" + std::to_string(f.value) + "\n";
    return out;
}

// A file that cannot be opened reads as an empty string, so a missing golden file shows up as a
// mismatch in the comparison. Binary mode keeps line ends as they were written.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The user's locale for one test; the facts go back to their defaults afterwards.
class Locale {
public:
    // EXPECT rather than ASSERT, because ASSERT leaves its function with a return statement that a
    // constructor does not allow.
    Locale(const char16_t* country, const char16_t* measure)
    {
        EXPECT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, country));
        EXPECT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, measure));
    }
    ~Locale() { PlatResetSystemFacts(); }
};

// The sample model's description and model, loaded as attach loads them.
class SampleModel {
public:
    // The empty u"" lends its prefix to the narrow path literals beside it, so the joined literal
    // is UTF-16.
    SampleModel() : file_(OpenWrxFile(u"" VARNEL_DRIVER_DIR "/VARNEL_D.WRX")) {}
    // Runs on an early ASSERT exit too. The model record is freed before the file it was loaded
    // from is closed, and the global pointer is cleared so that a later test does not meet a freed
    // record.
    ~SampleModel()
    {
        if (pUiDeviceModel) FreeDeviceModelRecord();
        pUiDeviceModel = nullptr;
        if (file_) CloseWrxFile(file_);
    }
    WrxFile* file() const { return file_; }

private:
    WrxFile* file_;
};

// golden is a file name under tests/dproc/golden, and paperKey is what GetCountryPaperKey must
// answer for the country.
struct GoldenCase {
    const char16_t* country;
    const char16_t* measure;
    const char* golden;
    const char* paperKey;
};

class DefaultDModeGolden : public ::testing::TestWithParam<GoldenCase> {};

// A fresh default block for a user of the country with that measurement system. Country 1 is
// the only one the sample model's papers list; 81 falls back to the description's default paper.
TEST_P(DefaultDModeGolden, MatchesGoldenBlock)
{
    const GoldenCase& c = GetParam();
    // The facts must be set before the paper key is looked up and the block is built: none of the
    // calls below takes a country or a measurement system as an argument, so they can learn them
    // only from the system.
    Locale locale(c.country, c.measure);
    SampleModel sample;
    ASSERT_TRUE(sample.file());
    pUiDeviceModel = LoadDeviceModel(sample.file());
    ASSERT_TRUE(pUiDeviceModel);
    dmode::PaperCatalog cat;
    dmode::LoadPaperCatalog(sample.file(), pUiDeviceModel, &cat);
    const LPCSTR key = dmode::GetCountryPaperKey(cat);
    EXPECT_STREQ(key, c.paperKey);

    OEMDEV blk = kImage;
    PerPageRowImage row = kRowImage;
    dmode::BuildDefaultsInto({sample.file(), dmode::DefaultModelViewOf(pUiDeviceModel), key, nullptr, nullptr, nullptr}, &blk, &row);
    const std::string got = changes(blk, row);

    // VARNEL_D builds its own block from its own model of the same description: the same block.
    devmodel::UiDeviceModel* own = devmodel::ParseDeviceModel(devmodel::DescFile(sample.file()));
    ASSERT_TRUE(own);
    OEMDEV ownBlk = kImage;
    PerPageRowImage ownRow = kRowImage;
    dmode::BuildDefaultsInto({sample.file(), dmode::DefaultModelViewOf(own), key, nullptr, nullptr, nullptr}, &ownBlk, &ownRow);
    // The second model goes before the comparisons, so the finished blocks are compared without
    // any help from it.
    devmodel::FreeDeviceModel(own);
    EXPECT_EQ(changes(ownBlk, ownRow), got);
    // The text names only some fields of the row, so the byte comparison is what covers the rest
    // of it.
    EXPECT_EQ(std::memcmp(&ownBlk, &blk, sizeof blk), 0);
    EXPECT_EQ(std::memcmp(&ownRow, &row, sizeof row), 0);

    const std::string path = std::string(VARNEL_SOURCE_DIR) + "/tests/dproc/golden/" + c.golden;
    // Only the exact value 1 rewrites the file. The test then returns before the comparison with
    // the golden text, but the checks above have already run and still count.
    if (const char* u = std::getenv("VARNEL_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        std::ofstream(path, std::ios::binary) << got;
        return;
    }
    const std::string want = read_file(path);
    EXPECT_EQ(want, got) << "set VARNEL_UPDATE_GOLDEN=1 to rewrite " << path << " after a deliberate change";
}

// The paper key follows the country alone, so both measurement systems expect the same key. What
// the measurement system changes shows in the separate golden files.
INSTANTIATE_TEST_SUITE_P(CountryAndMeasure, DefaultDModeGolden,
                         ::testing::Values(GoldenCase{u"1", u"1", "default_dmode_c1_us.txt", "8half11"},
                                           GoldenCase{u"1", u"0", "default_dmode_c1_metric.txt", "8half11"},
                                           GoldenCase{u"81", u"1", "default_dmode_c81_us.txt", "A4"},
                                           GoldenCase{u"81", u"0", "default_dmode_c81_metric.txt", "A4"}),
                         [](const ::testing::TestParamInfo<GoldenCase>& i) {
                             // The prefix "default_dmode_" has 14 characters and ".txt" has 4,
                             // together 18. For "default_dmode_c1_us.txt", 23 characters long,
                             // this takes 5 characters from position 14 and names the case
                             // "c1_us". A golden name of another shape would break the test names.
                             const std::string g = i.param.golden;   // default_dmode_<case>.txt
                             return g.substr(14, g.size() - 18);
                         });

// ---- edge cases over small description files --------------------------------------------------

// A block built from a small description and a model of switches only.
struct Built {
    OEMDEV blk;
    PerPageRowImage row;
};

// Compiles the sections under a common header line, opens the result from a temporary file and
// builds into copies of the images. The model is copied as well, but not deeply: lists it points
// at must live until the call returns. An empty countryKey leaves the paper to the default record.
Built build(const std::string& source, const UiDeviceModel& model = UiDeviceModel{}, const char* countryKey = "")
{
    const wrxtest::Bytes image = wrxtest::compile("format sectioned\n" + source);
    wrxtest::TempFile file(image);
    wrxtest::WrxPtr wrx = wrxtest::open(file.path());
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(wrx);
    UiDeviceModel m = model;
    Built b{kImage, kRowImage};
    dmode::BuildDefaultsInto({wrx.get(), dmode::DefaultModelViewOf(&m), countryKey, nullptr, nullptr, nullptr}, &b.blk, &b.row);
    return b;
}

// An unknown key fails the test and yields a marker number instead of dereferencing a null field,
// so a misspelt key is reported by name.
LONG field(const OEMDEV& blk, const char* key)
{
    const dmode::OemField* f = dmode::FindOemField(key);
    EXPECT_TRUE(f) << key;
    return f ? dmode::GetOemFieldInt(blk, *f) : -99999;
}

// source holds sections without the header line, which build() adds. It is a std::string so that a
// case can be joined from a shared prefix.
struct FieldCase {
    const char* what;
    std::string source;
    const char* key;
    LONG want;
};

// Cases where a key must not match take the wanted value from kImage, so they state "unchanged"
// rather than a fixed number. They also show that matching differs by section: the graphics key is
// found in any case, while the weight unit and print position keys must be written exactly.
class DefaultDModeSteps : public ::testing::TestWithParam<FieldCase> {};

// Some numbers of the table, traced: a density of 300 is cut to 255 and gives black, -10 is raised
// to 0 and gives white. A feed direction of 258 is 0x102, whose low 8 bits are 2. The "Same"
// output paper has a width of 1 in its own record, but the field gets 2970 from the input paper
// A3.
TEST_P(DefaultDModeSteps, GiveTheField)
{
    const FieldCase& c = GetParam();
    EXPECT_EQ(field(build(c.source).blk, c.key), c.want) << c.what;
}

// Ends right after "default=", so a case appends the default key, a newline and then the record of
// that key.
const std::string kWeightUnits = "section MediaType_WeightUnitDoc option default=";

// Shifts are kept in 1/10 mm, with a twin in 1/1000 inch: 5 mm gives 50 and 196.85. The twin adds
// a half and then cuts the fraction: 196.85 becomes 197.35 and then 197, while -196.85 becomes
// -196.35 and then -196, not -197. Binding margins stay in whole mm with a twin in 1/100 inch, so
// 3 mm is 11.81 and gives 12.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultDModeSteps,
    ::testing::Values(
        FieldCase{"image shift 5 mm", "section ImgShiftPOD_FrontH range min=-30 max=30 default=5\n", "ImgShiftFronSide.nX", 50},
        FieldCase{"its inch twin rounds half up", "section ImgShiftPOD_FrontH range min=-30 max=30 default=5\n",
                  "ImgShiftFronSide.nX_Inch", 197},
        FieldCase{"a negative shift truncates toward zero", "section ImgShiftPOD_BackV range min=-30 max=30 default=-5\n",
                  "ImgShiftBackSide.nY_Inch", -196},
        FieldCase{"binding margin keeps mm, twin in 1/100 inch", "section BindShift_Front range min=0 max=30 default=3\n",
                  "nBindingUp_Inch", 12},
        FieldCase{"density above 255 is clamped: black", "section WM_TextDensity range min=0 max=999 default=300\n",
                  "WmkInfo.crColor", 0},
        FieldCase{"density below 0 is clamped: white", "section WM_TextDensity range min=-99 max=255 default=-10\n",
                  "WmkInfo.crColor", 0xFFFFFF},
        FieldCase{"no density section on a mono device: grey", "", "WmkInfo.crColor", 0x808080},
        FieldCase{"FontSubstitute with its flag clear downloads TrueType",
                  "section FontSubstitute entries default=FontSubstituteON\n  FontSubstituteON text=\"on\"\n", "nTTFont", 1},
        FieldCase{"FontSubstitute on with its flag set substitutes",
                  "section FontSubstitute entries flags=0x100 default=FontSubstituteON\n  FontSubstituteON text=\"on\"\n",
                  "nTTFont", 0},
        FieldCase{"FontSubstitute off", "section FontSubstitute entries flags=0x100 default=FontSubstituteOFF\n"
                                        "  FontSubstituteOFF text=\"off\"\n", "nTTFont", 1},
        FieldCase{"no FontDownload section", "", "nFontDownLoad", 1},
        FieldCase{"FontDownload flag clear", "section FontDownload entries default=BitmapDownload\n  BitmapDownload text=\"b\"\n",
                  "nFontDownLoad", 1},
        FieldCase{"FontDownload bitmap", "section FontDownload entries flags=0x100 default=BitmapDownload\n"
                                         "  BitmapDownload text=\"b\"\n", "nFontDownLoad", 2},
        FieldCase{"8 bits per pixel become 24", "section Resolution resolution default=R600\n"
                                                "  R300 name=\"300\" xres=300 yres=300 reso=300 bpp=1\n"
                                                "  R600 name=\"600\" xres=600 yres=600 reso=600 bpp=8\n", "nBitsPixel", 24},
        FieldCase{"the resolution's position", "section Resolution resolution default=R600\n"
                                               "  R300 name=\"300\" xres=300 yres=300 reso=300 bpp=1\n"
                                               "  R600 name=\"600\" xres=600 yres=600 reso=600 bpp=8\n", "byResolution", 1},
        FieldCase{"1 bit per pixel stays", "section Resolution resolution default=R300\n"
                                           "  R300 name=\"300\" xres=300 yres=300 reso=300 bpp=1\n", "nBitsPixel", 1},
        FieldCase{"weight unit in lower case leaves the field",
                  kWeightUnits + "weightunit_g_m2\n  weightunit_g_m2 name=\"g\" value=0\n", "nWeightUnitDoc", LONG(kImage.nWeightUnitDoc)},
        FieldCase{"weight unit tag", kWeightUnits + "WeightUnit_Lb_Tagx500\n  WeightUnit_Lb_Tagx500 name=\"t\" value=0\n",
                  "nWeightUnitDoc", 10},
        FieldCase{"graphics key in lower case still matches",
                  "section Graphics entries default=graph_matchimage\n  graph_matchimage text=\"i\"\n", "nColorGraphics", 1},
        FieldCase{"any other graphics key gives 0", "section Graphics entries default=Other\n  Other text=\"o\"\n",
                  "nColorGraphics", 0},
        FieldCase{"output paper same as input copies the input size",
                  "section PaperSize paper default=A3\n  A3 name=\"A3\" value=8 width=2970 length=4200 margins=1,2,3,4\n"
                  "section OutPaperSize outpaper default=Same\n  Same name=\"s\" value=357 width=1 length=2\n",
                  "sizOutPaper.cx", 2970},
        FieldCase{"another output paper takes its own size",
                  "section OutPaperSize outpaper default=A5\n  A5 name=\"A5\" value=11 width=1480 length=2100\n",
                  "sizOutPaper.cy", 2100},
        FieldCase{"cover modes when the printer prints the covers", "", "nFrontCoverMode", 4},
        FieldCase{"no binding feature: automatic binding", "", "nBinding", 14},
        FieldCase{"equal binding margins", "section BindShift_Front range min=0 max=30 default=2\n"
                                           "section BindShift_Back range min=0 max=30 default=2\n", "bBindingSame", 1},
        FieldCase{"a tray list's key becomes its tray code",
                  "section FCoverTray entries default=FCover_Tray2\n  FCover_Tray2 text=\"2\"\n", "nFrontCoverTray", 258},
        FieldCase{"print position key is exact", "section PrintPosition option default=prnpos_center\n"
                                                 "  prnpos_center name=\"c\" value=1\n", "nPrintPosition",
                  LONG(kImage.nPrintPosition)},
        FieldCase{"feed direction keeps the low 8 bits", "section FeedDirection option default=F\n  F name=\"f\" value=258\n",
                  "nFeedDirection", 2}));

TEST(DefaultDMode, WithoutAnySectionKeepsTheImageButTheFixedRules)
{
    // The build has no use for this section, so the differences from the image checked below come
    // from fixed rules. The user-defined and server paper sizes, for example, are copied from the
    // image's own paper size.
    const Built b = build("section Unrelated range min=0 max=1 default=0\n");
    EXPECT_EQ(+b.blk.sizInUserDefPaperMM.cx, +kImage.sizPaper.cx);
    EXPECT_EQ(+b.blk.sizServerPaper.cy, +kImage.sizPaper.cy);
    EXPECT_EQ(+b.blk.PTInfoAuto.tcPaperColorName[0], 0);
    EXPECT_EQ(+b.blk.nTTFont, 1);
    EXPECT_EQ(+b.blk.nFontDownLoad, 1);
    EXPECT_EQ(+b.blk.nBinding, 14);
    EXPECT_EQ(+b.blk.nFrontCoverMode, 4);
    EXPECT_EQ(+b.blk.nBackCoverMode, 4);
    // The switches are all zero here, so the device counts as mono and its watermark is grey.
    EXPECT_EQ(+b.blk.WmkInfo.crColor, 0x808080);
    EXPECT_EQ(+b.blk.nPaperSize, +kImage.nPaperSize);
    EXPECT_EQ(+b.blk.nCopies, +kImage.nCopies);
}

TEST(DefaultDMode, SwitchesOfTheModelChooseBindingCoversAndCopyProtection)
{
    // Each switch drives one of the expectations below, and the fields of switches left at zero
    // keep their usual rule: only the front cover is marked as printed by the driver, so only its
    // mode is expected to be 1.
    UiDeviceModel m{};
    m.bBindingEdge4Bind = 1;
    m.bFCoverPrintByDriver = 1;
    m.nCopyProtect = 256;
    m.bColorDevice = 1;
    m.nDateTimePage_DlgType = 1;
    const Built b = build("section CPDE_String entries default=CPDE_Custom\n  CPDE_Custom text=\"c\"\n"
                          "section HFE_HeaderPosition entries default=HFE_HeaderRight\n  HFE_HeaderRight text=\"r\"\n",
                          m);
    // The binding value depends on the orientation in the finished block: 0 for orientation 1,
    // otherwise 2. Without the switch it would be 14.
    EXPECT_EQ(+b.blk.nBinding, b.blk.nOrientation == 1 ? 0 : 2);
    EXPECT_EQ(+b.blk.nFrontCoverMode, 1);
    EXPECT_EQ(+b.blk.nFixedStamp, 100);
    EXPECT_EQ(std::u16string(b.blk.szCPFontName), u"Arial");   // the driver draws the text: it starts on a face
    EXPECT_EQ(+b.blk.nHFE_HeaderPos, +kImage.nHFE_HeaderPos);   // not consulted for the driver's stamps
    EXPECT_EQ(+b.blk.DateTimePageNo.nPN_PrintCover, 1);
    EXPECT_EQ(+b.blk.WmkInfo.crColor, +kImage.WmkInfo.crColor);   // colour device, not mono watermark

    // The other way into copy protection: the dialog type chooses a different section and fills
    // nStampType and nRecordStamp. nFixedStamp stays at the image's value and the font name stays
    // empty, in contrast to the first model.
    UiDeviceModel t{};
    t.nCopyProtect_DlgType = 3;
    const Built s = build("section CPE_StringTYPE3_op entries default=CPE_MachineSetting3\n  CPE_MachineSetting3 text=\"m\"\n", t);
    EXPECT_EQ(+s.blk.nStampType, 1);
    EXPECT_EQ(+s.blk.nRecordStamp, 3);
    EXPECT_EQ(+s.blk.nFixedStamp, +kImage.nFixedStamp);
    EXPECT_EQ(s.blk.szCPFontName[0], u'\0');
}

TEST(DefaultDMode, CountryKeyPicksThePaperElseTheDefaultRecord)
{
    // A4 is both the first and the default record, so a result of Letter can come only from the
    // country key. The margins differ in every number, which shows which record and which side a
    // value came from.
    const std::string papers = "section PaperSize paper default=A4\n"
                               "  A4 name=\"A4\" value=9 width=2100 length=2970 margins_flag=1 margins=40,41,42,43\n"
                               "  Letter name=\"L\" value=1 width=2159 length=2794 margins_flag=1 margins=50,51,52,53\n";
    // The key "letter" finds the record "Letter", so case does not matter here. An empty key and a
    // key that names no record both end at the default, A4.
    EXPECT_EQ(+(build(papers, {}, "letter").blk.nPaperSize), 1);
    EXPECT_EQ(+(build(papers, {}, "letter").blk.rcMargin.bottom), 53);
    EXPECT_EQ(+(build(papers, {}, "").blk.nPaperSize), 9);
    EXPECT_EQ(+(build(papers, {}, "Tabloid").blk.nPaperSize), 9);
    // The width of 2100 is in 1/10 mm, so 210 mm, or 8.268 inches, which rounds to 827 in 1/100
    // inch.
    EXPECT_EQ(+(build(papers, {}, "").blk.sizInUserDefPaperIN.cx), 827);   // 1/100 inch without the MFP figure
    UiDeviceModel mfp{};
    mfp.bPaperFigureMFP = 1;
    // With the switch set the unit becomes 1/1000 inch: 2970 is 297 mm, or 11.693 inches, hence
    // 11693.
    EXPECT_EQ(+(build(papers, mfp, "").blk.sizInUserDefPaperIN.cy), 11693);
}

TEST(DefaultDMode, PerPageRowTakesItsDefaults)
{
    // The staple width 0x1FFFF does not fit in 16 bits on purpose: its low half is 0xFFFF, which
    // reads as -1. The last two sections both aim at wInsertCount, with 4 and 7, so the result
    // tells which one wins.
    const Built b = build("section PerPageListPaperSrc entries default=NoSuchTray\n  NoSuchTray text=\"x\"\n"
                          "section PerPageListStapleWidth option default=W\n  W name=\"w\" value=0x1FFFF\n"
                          "section PPSInsertPage range min=1 max=9 default=4\n"
                          "section PerPageListPIInsert range min=1 max=9 default=7\n");
    LONG src, width;
    WORD insert;
    std::memcpy(&src, b.row.ab + PPR_nPaperSource, 4);
    std::memcpy(&width, b.row.ab + PPR_nStapleWidth, 4);
    std::memcpy(&insert, b.row.ab + PPR_wInsertCount, 2);
    EXPECT_EQ(src, 0);       // a key that names no tray of the list
    EXPECT_EQ(width, -1);    // low 16 bits, sign-extended
    EXPECT_EQ(insert, 7);    // the later section replaces the earlier one
}

TEST(DefaultDMode, DamagedDefaultOffsetsReadAsZero)
{
    wrxtest::Bytes image = wrxtest::compile("format sectioned\nsection Copies range min=1 max=9 default=5\n"
                                            "section MediaType option default=M\n  M name=\"m\" value=3\n");
    // Point the default record of MediaType past the end of the file.
    wrxtest::TempFile ok(image);
    // The sound file is opened only to learn where the section lies in the image.
    wrxtest::WrxPtr f = wrxtest::open(ok.path());
    const DWORD s = FindWrxSection(f.get(), "MediaType");
    // Must stop here when the section is not found, because an offset of 0 would send the patch
    // below into the start of the file.
    ASSERT_NE(s, 0u);
    // The word at 52 + 4 from the section's start holds the file offset of its default record. The
    // new offset lies far beyond the end of this small image, so the record cannot be read.
    wrxtest::put32(image, s + 52 + 4, 0x7FFFFFF0);
    wrxtest::TempFile bad(image);
    wrxtest::WrxPtr g = wrxtest::open(bad.path());
    UiDeviceModel m{};
    OEMDEV blk = kImage;
    PerPageRowImage row = kRowImage;
    dmode::BuildDefaultsInto({g.get(), dmode::DefaultModelViewOf(&m), "", nullptr, nullptr, nullptr}, &blk, &row);
    // Neither the record's 3 nor the image's own value is expected, but 0. The intact Copies
    // section still gives its 5, so the damage stays within one field.
    EXPECT_EQ(+blk.nMediaType, 0);
    EXPECT_EQ(+blk.nCopies, 5);
}

}  // namespace

namespace {

// The start-up build writes the process-wide records; the test puts them back for the others.
class ProcessDefaults : public ::testing::Test {
protected:
    // The library's start-up may already have built these records, so they are saved and then set
    // back to the compiled-in images. A build in the test therefore starts from the same state in
    // any test order.
    void SetUp() override
    {
        savedBlk_ = BuiltInDefaultOEMDev;
        savedRow_ = BuiltInDefaultPerPageRow;
        BuiltInDefaultOEMDev = kImage;   // as before the library's own start-up
        BuiltInDefaultPerPageRow = kRowImage;
    }
    // Runs after the test body has ended, so a SampleModel declared there has already freed its
    // model and closed its file. The release comes before the saved records are put back, so the
    // restored values are the last ones written.
    void TearDown() override
    {
        dmode::ReleaseProcessDefaults();
        BuiltInDefaultOEMDev = savedBlk_;
        BuiltInDefaultPerPageRow = savedRow_;
        PlatResetSystemFacts();
    }
    OEMDEV savedBlk_;
    PerPageRowImage savedRow_;
};

TEST_F(ProcessDefaults, BuiltOnceThenCopiedWithEachUsersCountryPaper)
{
    // The country must be set before the one process-wide build, which takes its paper from it:
    // country 1 gives the block Letter, value 1.
    Locale us(u"1", u"1");
    SampleModel sample;
    ASSERT_TRUE(sample.file());
    pUiDeviceModel = LoadDeviceModel(sample.file());
    ASSERT_TRUE(pUiDeviceModel);
    dmode::BuildProcessDefaults(sample.file(), pUiDeviceModel, nullptr);
    EXPECT_EQ(+BuiltInDefaultOEMDev.nPaperSize, 1);
    EXPECT_EQ(+pUiDeviceModel->nExcelJobCtrlDefault, 0);
    // A null buffer asks for the size: "8half11" has 7 characters and the terminator makes 8.
    EXPECT_EQ(Prc_GetDefaultInPaperKey(nullptr, 0, sample.file()), 8u);
    char key[32];
    // No file is passed this time, and the call still answers once the process defaults have been
    // built.
    EXPECT_EQ(Prc_GetDefaultInPaperKey(key, sizeof key, nullptr), 8u);
    EXPECT_STREQ(key, "8half11");

    // Another user's country: the copy gets A4, the process-wide block keeps Letter.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"81"));
    const OEMDEV before = BuiltInDefaultOEMDev;
    // Starts zeroed, so the values checked below must have been written by the call.
    OEMDEV copy{};
    dmode::GetCountryDefaultDMode(&copy);
    EXPECT_EQ(+copy.nPaperSize, 9);
    // The width of A4, 210 mm, is 8.268 inches. The sample model therefore works in 1/1000 inch.
    EXPECT_EQ(+copy.sizInUserDefPaperIN.cx, 8268);
    EXPECT_EQ(std::memcmp(&before, &BuiltInDefaultOEMDev, sizeof before), 0);
    // The answer is 1, just the terminator of an empty key. This differs from GetCountryPaperKey,
    // which gives A4 for the same country in the golden cases: the export does not fall back to
    // the default paper.
    EXPECT_EQ(Prc_GetDefaultInPaperKey(key, sizeof key, nullptr), 1u);   // no country list holds 81
}

// A model whose "ALL_InTray" renumbers Tray 3: the defaults that name Tray 3 by a tray list's key
// get the code the model's own lists give it, not the compiled-in one.
TEST_F(ProcessDefaults, TrayDefaultsTakeTheCodesTheModelGaveItsTrays)
{
    // The entries FCover_Tray3 and PPSTray3 carry only a text and no value, so the 300 expected
    // below has to come from the model's trays. It reaches the default block by one key and the
    // per-page row by the other.
    const wrxtest::Bytes image = wrxtest::compile(
        "format sectioned\n"
        "section InTray intray default=InTrayAuto\n"
        "  InTrayAuto name=\"Auto\" value=7 flag=1\n  InTray3 name=\"Tray 3\" value=300 flag=1\n"
        "section ALL_InTray intray\n  InTray3 value=300 flag=1 extra=\"TRAY3\"\n"
        "section FCoverTray entries default=FCover_Tray3\n  FCover_Tray3 text=\"Tray 3\"\n"
        "section PerPageListPaperSrc entries default=PPSTray3\n  PPSTray3 text=\"Tray 3\"\n");
    wrxtest::TempFile file(image);
    wrxtest::WrxPtr wrx = wrxtest::open(file.path());
    ASSERT_TRUE(wrx);
    // Has to run before the build: loading gives Tray 3 its new code in a process-wide table,
    // which the test puts back at its end.
    pUiDeviceModel = LoadDeviceModel(wrx.get());
    ASSERT_TRUE(pUiDeviceModel);
    dmode::BuildProcessDefaults(wrx.get(), pUiDeviceModel, nullptr);
    LONG src = 0;
    std::memcpy(&src, BuiltInDefaultPerPageRow.ab + PPR_nPaperSource, 4);
    EXPECT_EQ(+BuiltInDefaultOEMDev.nFrontCoverTray, 300);
    EXPECT_EQ(src, 300);
    // There is no SampleModel here to do it, so the test itself frees the record and clears the
    // global pointer.
    FreeDeviceModelRecord();
    pUiDeviceModel = nullptr;
    ResetInTrayTable();   // the next load starts from the compiled-in table again
}

}  // namespace

namespace {

// A "Watermark" section whose 80-byte records carry three texts and the placement numbers.
// The compiler has no such record, so option records are patched into that shape.
struct WatermarkFile {
    wrxtest::Bytes image;
    // The default key chooses which of two records the section starts on: WM_None at position 0 or
    // WM_Secret at position 1. Both are patched alike, so a difference between them comes from how
    // the build treats the key or position, not from their numbers.
    explicit WatermarkFile(const char* defaultKey)
    {
        image = wrxtest::compile(std::string("format sectioned\nsection Watermark option default=") + defaultKey +
                                 "\n  WM_None name=\"None\" value=0\n  WM_Secret name=\"SECRET\" value=1\n");
        wrxtest::TempFile tmp(image);
        wrxtest::WrxPtr f = wrxtest::open(tmp.path());
        const DWORD s = FindWrxSection(f.get(), "Watermark");
        // The word at 52 + 8 from the section's start leads to a table of 4-byte record offsets,
        // one for each record.
        const DWORD table = wrxtest::u32(image, s + 52 + 8);
        for (DWORD i = 0; i < 2; ++i) {
            const DWORD rec = wrxtest::u32(image, table + 4 * i);
            const DWORD name = wrxtest::u32(image, rec + 8);
            // Clears bytes 16 to 79 and leaves the first 16 as compiled, among them the name's
            // offset at 8, which the next lines reuse for the title and the text.
            for (size_t at = 16; at < 80; at += 4) wrxtest::put32(image, rec + at, 0);
            wrxtest::put32(image, rec + 20, name);   // title
            wrxtest::put32(image, rec + 32, name);   // text
            wrxtest::put32(image, rec + 44, 0);      // no font name: the field keeps its own
            // The words lie from 48 to 72, inside the 80-byte record. The test reads them back as
            // style 3, size 40, colour 0xFF and angle 45, then -200 as the vertical position and 1
            // as the frame. The cast stores -200 as 0xFFFFFF38, which must come back as a signed
            // number.
            const LONG numbers[] = {3, 40, 0x0000FF, 45, 100, -200, 1};
            for (size_t k = 0; k < 7; ++k) wrxtest::put32(image, rec + 48 + 4 * k, DWORD(numbers[k]));
        }
    }
};

// Does the same as build() for bytes that were patched after compiling, which source text cannot
// express.
Built build_image(const wrxtest::Bytes& image, const UiDeviceModel& model)
{
    wrxtest::TempFile file(image);
    wrxtest::WrxPtr wrx = wrxtest::open(file.path());
    UiDeviceModel m = model;
    Built b{kImage, kRowImage};
    dmode::BuildDefaultsInto({wrx.get(), dmode::DefaultModelViewOf(&m), "", nullptr, nullptr, nullptr}, &b.blk, &b.row);
    return b;
}

TEST(DefaultDMode, WatermarkDefault)
{
    // A colour device is needed to see the record's own colour, because a mono device replaces it
    // with grey, as the second build below shows.
    UiDeviceModel colour{};
    colour.bColorDevice = 1;
    const Built b = build_image(WatermarkFile("WM_Secret").image, colour);
    EXPECT_EQ(+b.blk.wWmkListPos, 1);
    EXPECT_EQ(std::u16string(b.blk.WmkInfo.szWmkTitle), u"SECRET");
    EXPECT_EQ(std::u16string(b.blk.WmkInfo.szWmkStr), u"SECRET");
    EXPECT_EQ(std::memcmp(b.blk.WmkInfo.szFontName, kImage.WmkInfo.szFontName, sizeof b.blk.WmkInfo.szFontName), 0);
    EXPECT_EQ(+b.blk.WmkInfo.nStyle, 3);
    EXPECT_EQ(+b.blk.WmkInfo.wSize, 40);
    EXPECT_EQ(+b.blk.WmkInfo.crColor, 0xFF);
    EXPECT_EQ(+b.blk.WmkInfo.nAngle, 45);
    EXPECT_EQ(+b.blk.WmkInfo.ptWmkPos.y, -200);
    EXPECT_EQ(+b.blk.WmkInfo.wFrame, 1);

    EXPECT_EQ(+(build_image(WatermarkFile("WM_Secret").image, UiDeviceModel{}).blk.WmkInfo.crColor), 0x808080);   // mono

    // The record of WM_None was patched with style 3 and a title as well, yet the style and title
    // keep the image's values: for this default only the list position is stored.
    const Built none = build_image(WatermarkFile("WM_None").image, colour);
    EXPECT_EQ(+none.blk.wWmkListPos, 0);
    EXPECT_EQ(+none.blk.WmkInfo.nStyle, +kImage.WmkInfo.nStyle);
    EXPECT_EQ(std::memcmp(none.blk.WmkInfo.szWmkTitle, kImage.WmkInfo.szWmkTitle, sizeof none.blk.WmkInfo.szWmkTitle), 0);
}

TEST(DefaultDMode, ModelListsAndTraysFillTheirFields)
{
    // Rows of a model list as the list readers leave them: option heads walked by their size.
    std::vector<PlainOptionItem> staple(3), trays(4);
    // cb is the size of the whole row, not of the head alone, since a walker adds it to reach the
    // next row. Both vectors have one row more than is filled; its cb stays 0 and ends the walk.
    const auto row = [](PlainOptionItem& r, const char* key, LONG value) {
        r.head.cb = sizeof r;
        std::strncpy(r.head.key, key, 31);
        r.head.value = value;
    };
    row(staple[0], "StapleWidthStandard", 4);
    row(staple[1], "StapleWidthWide", 9);
    row(trays[0], "InTrayAuto", 7);
    row(trays[1], "InTray1", 257);
    row(trays[2], "InTray2", 258);
    UiDeviceModel m{};
    // The model only points at the rows, so the vectors must outlive both builds, and a later
    // change to a row is seen through the same model.
    m.pStapleWidth = &staple[0].head;
    m.pInTray = &trays[0].head;
    // The default key differs from the list's "StapleWidthWide" in its first letter's case and
    // still finds it. The record's value of 1 and the list's 9 differ so that the result shows
    // which was taken.
    const Built b = build("section StapleWidth option default=stapleWidthWide\n  stapleWidthWide name=\"w\" value=1\n"
                          "section MediaType option default=Thick\n  Thick name=\"t\" value=6\n", m);
    EXPECT_EQ(+b.blk.nStapleWidth, 9);   // the model list's value, not the record's
    // The automatic tray gets no entry, so the first one belongs to InTray1. With two real trays
    // the third entry keeps the image's value. Each filled entry also takes the default media
    // type, 6.
    EXPECT_EQ(+b.blk.PTInfoEach[0].nValue, 257);
    EXPECT_STREQ(b.blk.PTInfoEach[1].szKey, "InTray2");
    EXPECT_EQ(+b.blk.PTInfoEach[1].nPaperType2, 6);
    EXPECT_EQ(+b.blk.PTInfoEach[2].nValue, +kImage.PTInfoEach[2].nValue);

    // A damaged list whose row claims no size ends the walk instead of looping.
    staple[0].head.cb = 0;
    // The wanted row is the second, behind the damaged one, so it is not reached. The field then
    // keeps the image's value and does not fall back to the record's 1.
    EXPECT_EQ(+(build("section StapleWidth option default=StapleWidthWide\n  StapleWidthWide name=\"w\" value=1\n", m).blk.nStapleWidth),
              kImage.nStapleWidth);
}

}  // namespace
