// The option-name loads of the start-up sequence: which tables a section names, the model's switches
// choosing the variants, the copies and hand-ons, the destination tables, the overlay label and the
// range limits.
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "common/section_readers.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/ui_model_fixture.h"

namespace {

// Holds one compiled option file for a test. The constructor puts the "format sectioned" line in
// front, so the tests write sections alone. The order of the two members matters: file is built
// first because f opens its path, and f is destroyed first, so the reader lets go of the file
// before the temporary file goes.
struct Loaded {
    wrxtest::TempFile file;
    wrxtest::WrxPtr f;
    explicit Loaded(const std::string& source)
        : file(uitest::compile_with_repeats("format sectioned\n" + source)), f(wrxtest::open(file.path()))
    {
    }
};

// Finds the first row with this key, comparing case, and gives null for a null table or an absent
// key. Lookups therefore need the table's own spelling, even where the loader accepts another.
const OptionItem* row(const OptionItem* t, const char* key)
{
    // Each row states its own size in cb, so the step is read from the row and not from a C++
    // type. A row with a key but cb 0 would loop forever, which is why hand-built lists must set
    // cb. The row with an empty key ends the table.
    for (const BYTE* p = reinterpret_cast<const BYTE*>(t); t && reinterpret_cast<const OptionItem*>(p)->key[0]; p += t->cb)
        if (std::strcmp(reinterpret_cast<const OptionItem*>(p)->key, key) == 0)
            return reinterpret_cast<const OptionItem*>(p);
    return nullptr;
}

// Tells an absent row from an unnamed one: the first gives "<no row>", the second an empty string,
// so a test that expects u"" also proves that the row is there.
std::u16string name(const OptionItem* t, const char* key)
{
    const OptionItem* r = row(t, key);
    if (!r)
        return u"<no row>";
    // The name is copied out because a row can start at an odd address: with 145-byte rows the
    // second one begins at byte 145, where a WCHAR pointer would be misaligned. The copy takes 48
    // characters and relies on a terminator within them.
    WCHAR n[48];
    std::memcpy(n, r->name, sizeof n);
    return n;
}

// Writes a table as "key=value" pairs joined by commas, so one comparison checks which rows exist,
// their order and their values. It stops at the first empty key; a null table gives an empty
// string.
std::string keys(const OptionItem* t)
{
    std::string s;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(t); t && reinterpret_cast<const OptionItem*>(p)->key[0]; p += t->cb) {
        const auto* r = reinterpret_cast<const OptionItem*>(p);
        s += std::string(s.empty() ? "" : ",") + r->key + "=" + std::to_string(r->value);
    }
    return s;
}

// Where the model keeps its list of that section; 0 when it has none.
size_t list_offset(const char* section)
{
    for (size_t i = 0; i < cModelListFields; ++i)
        if (std::strcmp(kModelListFields[i].section, section) == 0)
            return kModelListFields[i].offset;
    // Zero doubles as "not found", so callers assert a nonzero offset before they hand it to
    // SetModelList.
    return 0;
}

// The tables, destination names, range limits and overlay label are reached without the model, so
// they outlive it. Each test gets a new model and has that shared state reset first, which keeps a
// name loaded by one test from showing up in the next.
class StaticOptionNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<UiDeviceModel>();
        ResetStaticOptionNames();
        ResetDestinationNames();
        ResetRangeLimits();
        ResetOverlayNoneLabel();
    }
    void TearDown() override
    {
        // The vocabulary is a process-wide switch. The last case of ModelSwitchesChooseTheVariants
        // leaves it on, and a failed ASSERT can end a test early, so it is turned off here and not
        // in the test body.
        SetCopyProtectVocabulary(FALSE);
        ResetStaticOptionNames();
    }
    std::unique_ptr<UiDeviceModel> model;
};

// Follows names from a section into its tables: key matching, unknown keys, empty texts, two
// tables fed by one section, and the clearing done by a later load.
TEST_F(StaticOptionNames, SectionsNameEveryTableTheyFeed)
{
    // wm_style_b differs from the table's key in case and still has to match. WM_Style_X has no
    // row in the table, and the key list checked below shows that the load adds none for it.
    Loaded l("section WM_Style entries\n  wm_style_b text=\"Bold\"\n  WM_Style_X text=\"none\"\n"
             "section DevOvlSurfaceSelName entries\n  DevOvlDevSetting001 text=\"Form 1\"\n"
             "section WM_Color entries\n  WM_Red text=\"\"\n");
    LoadStaticOptionNames(l.f.get(), model.get());
    const OptionItem* style = FindStaticOptionTable("WM_Style");
    ASSERT_TRUE(style);
    EXPECT_EQ(name(style, "WM_Style_B"), u"Bold") << "key case ignored";
    EXPECT_EQ(name(style, "WM_Style_R"), u"");
    EXPECT_EQ(keys(style), "WM_Style_R=1,WM_Style_I=2,WM_Style_B=3,WM_Style_BI=4") << "rows stay";
    EXPECT_EQ(name(FindStaticOptionTable("WM_Color"), "WM_Red"), u"") << "an empty text names nothing";
    // The surface and back form-name tables share their section.
    const OptionItem* first = FindStaticOptionTable("DevOvlSurfaceSelName", 0);
    const OptionItem* second = FindStaticOptionTable("DevOvlSurfaceSelName", 1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The key comes from the table itself, so the second load surely names an existing row. It is
    // held in a std::string because the tables are loaded again before it is used for the lookups.
    const std::string key = first->key;
    Loaded k("section DevOvlSurfaceSelName entries\n  " + key + " text=\"Form 1\"\n");
    LoadStaticOptionNames(k.f.get(), model.get());
    EXPECT_EQ(name(FindStaticOptionTable("DevOvlSurfaceSelName", 0), key.c_str()), u"Form 1");
    // One entry in the file names the row in both tables, since the index picks among the tables
    // that share a section. Index 2 lies past the last of them and gives null.
    EXPECT_EQ(name(FindStaticOptionTable("DevOvlSurfaceSelName", 1), key.c_str()), u"Form 1");
    EXPECT_EQ(FindStaticOptionTable("DevOvlSurfaceSelName", 2), nullptr);
    // A new load starts from empty names.
    Loaded none("section Other entries\n  X text=\"x\"\n");
    LoadStaticOptionNames(none.f.get(), model.get());
    // "Bold" from the first load is gone although this file has no WM_Style section, so clearing
    // does not depend on a section being present.
    EXPECT_EQ(name(FindStaticOptionTable("WM_Style"), "WM_Style_B"), u"");
}

// Row sizes differ between tables, and code that walks them depends on cb being right.
TEST_F(StaticOptionNames, RowSizesFollowTheTable)
{
    const struct { const char* section; DWORD cb; } kCases[] = {
        {"WM_Box", 144}, {"ServerSetting", 145}, {"HFE_SelectDevSetting", 145}, {"CPE_CP_Pattern", 146},
        {"ColAdj_SimulationProf", 241}, {"SelectViewName", 240},
    };
    for (const auto& c : kCases) {
        const OptionItem* t = FindStaticOptionTable(c.section);
        ASSERT_TRUE(t) << c.section;
        EXPECT_EQ(t->cb, c.cb) << c.section;
        // The second row is found by stepping cb bytes from the first, 145 for ServerSetting. It
        // has to be the end row or carry the same cb; a wrong size would land in the middle of a
        // row and fail both tests.
        const auto* second = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(t) + c.cb);
        EXPECT_TRUE(second->key[0] == 0 || second->cb == c.cb) << c.section;
    }
}

// Runs one source under different model switches and reads one name for each case. The cases share
// the model and the tables, so "crop mark off" also shows that the name loaded by "crop mark on"
// is cleared.
TEST_F(StaticOptionNames, ModelSwitchesChooseTheVariants)
{
    // The source has a text for each variant, so an empty result means that the switch kept the
    // table out of the load. CPDE_Black occurs twice with different texts, which shows the section
    // used: with driver stamps the CPE_CP_Color table takes "Drv black" from CPDE_Color, not "Dev
    // black too".
    const std::string source =
        "section CM_Position entries\n  CM_Position_Inside text=\"Inside\"\n"
        "section CM_CornerType entries\n  CM_CornerType_1 text=\"Corner one\"\n"
        "section DPE_PageNumPrintCover entries\n  DPE_PageNumPrintFBCover text=\"Both covers\"\n"
        "section DPE_PageNumSkipPages entries\n  DPE_PageNumSkipPages_0 text=\"No skip\"\n"
        "section DPE_PN_PageNumFormat entries\n  DPE_PN_PageNum_Pn text=\"P-n\"\n"
        "section CPDE_Color entries\n  CPDE_Black text=\"Drv black\"\n"
        "section CPE_CP_Color entries\n  CPE_CP_Black text=\"Dev black\"\n  CPDE_Black text=\"Dev black too\"\n";
    const OptionItem* cm = nullptr;
    // The first three numbers are the model's switches, the rest says where to look and what to
    // find. "DPE_PN_PageNumFormat#5" is a lookup name for the five-row table; in the file both
    // formats are fed by the plain section name.
    struct Case {
        const char* what;
        LONG cropMark, copyProtect, dtpType;
        const char* section; int nth; const char* key; const char16_t* want;
    } kCases[] = {
        {"crop mark on", 1, 0, 0, "CM_CornerType", 0, "CM_CornerType_1", u"Corner one"},
        {"crop mark off", 0, 0, 0, "CM_CornerType", 0, "CM_CornerType_1", u""},
        {"stamps type 1: print cover", 0, 0, 1, "DPE_PageNumPrintCover", 0, "DPE_PageNumPrintFBCover", u"Both covers"},
        {"stamps type 3: no cover table", 0, 0, 3, "DPE_PageNumPrintCover", 0, "DPE_PageNumPrintFBCover", u""},
        {"stamps type 3: four-row format", 0, 0, 3, "DPE_PN_PageNumFormat", 0, "DPE_PN_PageNum_Pn", u"P-n"},
        {"stamps type 3: five-row format kept", 0, 0, 3, "DPE_PN_PageNumFormat#5", 0, "DPE_PN_PageNum_Pn", u""},
        {"stamps type 2: five-row format", 0, 0, 2, "DPE_PN_PageNumFormat#5", 0, "DPE_PN_PageNum_Pn", u"P-n"},
        {"stamps type 2: four-row format kept", 0, 0, 2, "DPE_PN_PageNumFormat", 0, "DPE_PN_PageNum_Pn", u""},
        {"driver stamps", 0, 256, 0, "CPE_CP_Color", 0, "CPDE_Black", u"Drv black"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // All three switches are written in each round, so no value is left from the case before.
        model->bCropMark = c.cropMark;
        model->nCopyProtect = c.copyProtect;
        model->nDateTimePage_DlgType = c.dtpType;
        // This switch is separate from the model's field and has to agree with it: 256 turns it
        // on, other values turn it off. It is set before the load, which picks the tables.
        SetCopyProtectVocabulary(c.copyProtect == 256);
        Loaded l(source);
        LoadStaticOptionNames(l.f.get(), model.get());
        cm = FindStaticOptionTable(c.section, c.nth);
        ASSERT_TRUE(cm);
        EXPECT_EQ(name(cm, c.key), c.want);
    }
}

// Loads the same file under three tab paper settings, then checks the order tables and the saved
// copies that the last of these loads left.
TEST_F(StaticOptionNames, NupOrdersTabPaperRowsAndCopies)
{
    Loaded l("section NupStyle entries\n  LeftToRight text=\"L to R\"\n  upperright_colum text=\"UR cols\"\n"
             "section PerPageListTabPaper entries\n  PPSTabUse text=\"Tab\"\n  PPSTabUse_TAB2 text=\"Tab 2\"\n"
             "section HFE_SelectDevSetting entries\n  HFE_DevSetting01 text=\"Device 1\"\n");
    // Setting 2 gives the three-row table with TAB1 and TAB2; 1 and 0 both give the two-row table
    // with PPSTabUse. The file names both PPSTabUse and PPSTabUse_TAB2, so each table finds its
    // text.
    struct { LONG tabSetting; const char* rows; const char16_t* tabName; const char* tabKey; } kCases[] = {
        {2, "PPSTabNotUse=0,PPSTabUse_TAB1=1,PPSTabUse_TAB2=2", u"Tab 2", "PPSTabUse_TAB2"},
        {1, "PPSTabNotUse=0,PPSTabUse=1", u"Tab", "PPSTabUse"},
        {0, "PPSTabNotUse=0,PPSTabUse=1", u"Tab", "PPSTabUse"},
    };
    for (const auto& c : kCases) {
        model->nPPS_TabPaperSetting = c.tabSetting;
        LoadStaticOptionNames(l.f.get(), model.get());
        // The table is looked up again after each load, because the same section name leads to
        // different rows once the setting changes.
        const OptionItem* tab = FindStaticOptionTable("PerPageListTabPaper");
        EXPECT_EQ(keys(tab), c.rows);
        EXPECT_EQ(name(tab, c.tabKey), c.tabName);
    }
    // One NupStyle section feeds the order tables: LeftToRight is read from table 0 and
    // UpperRight_Colum from table 2. TopToBottom in table 1 exists but has no text in the file, so
    // its name is empty and not "<no row>". Index 3 is past the end.
    EXPECT_EQ(name(GetNupOrderTable(0), "LeftToRight"), u"L to R");
    EXPECT_EQ(name(GetNupOrderTable(2), "UpperRight_Colum"), u"UR cols");
    EXPECT_EQ(name(GetNupOrderTable(1), "TopToBottom"), u"");
    EXPECT_EQ(GetNupOrderTable(3), nullptr);
    const OptionItem* copy = GetStaticOptionCopy("HFE_SelectDevSetting");
    ASSERT_TRUE(copy);
    // The copy has to be a table of its own that already holds the loaded names, hence both the
    // address and the name are checked.
    EXPECT_NE(copy, FindStaticOptionTable("HFE_SelectDevSetting"));
    EXPECT_EQ(name(copy, "HFE_DevSetting01"), u"Device 1");
    EXPECT_TRUE(GetStaticOptionCopy("CSE_String")) << "the device's string tables are saved";
    // The load before this one saved a copy of CSE_String. Finding none afterwards shows that a
    // new load also drops old copies.
    model->nCopyProtect = 256;
    LoadStaticOptionNames(l.f.get(), model.get());
    EXPECT_FALSE(GetStaticOptionCopy("CSE_String")) << "driver stamps save none";
}

TEST_F(StaticOptionNames, ModelListsTakeTheNamesToo)
{
    // Only the first row is filled. The zeroed second row has an empty key and so ends the list,
    // and cb is set because the walk steps by it.
    PlainOptionItem list[3] = {};
    list[0].head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(list[0].head.key, "HP_2Holes");
    const size_t off = list_offset("HolePunch");
    ASSERT_NE(off, 0u);
    SetModelList(model.get(), off, &list[0].head);
    Loaded l("section HolePunch entries\n  hp_2holes text=\"2 holes\"\n");
    LoadStaticOptionNames(l.f.get(), model.get());
    EXPECT_EQ(std::u16string(list[0].head.name), u"2 holes");
    // The model lives until the fixture is destroyed, longer than this array on the stack, so the
    // pointer is taken out again.
    SetModelList(model.get(), off, nullptr);
}

// Builds the per-page item table from three loads in turn: the display strings that carry the
// column titles, the static option names, and then the item table, which joins titles with
// choices.
TEST_F(StaticOptionNames, PerPageItemsTakeColumnTitlesAndModelChoices)
{
    PlainOptionItem staples[2] = {};
    staples[0].head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(staples[0].head.key, "PPS_Staple1");
    const size_t off = list_offset("PerPageListStaple");
    ASSERT_NE(off, 0u);
    SetModelList(model.get(), off, &staples[0].head);
    Loaded l("section Dlg_PerPageSetting entries\n  PerPageListStaple text=\"Staple\"\n"
             "  PerPageListNum text=\"No.\"\n  PerPageListCapPos text=\"Position\"\n");
    ResetDispStringTables();
    LoadDispStringTables(l.f.get(), model.get());
    LoadStaticOptionNames(l.f.get(), model.get());
    LoadPerPageItemTable(l.f.get(), model.get());
    const DeviceOptionDef* t = GetPerPageItemTable();
    int n = 0;
    // Counts the items and checks that PerPageListNum and PerPageListCapPos are not among them,
    // although the section gives titles to both.
    for (const DeviceOptionDef* d = t; d->key[0]; ++d, ++n) {
        EXPECT_STRNE(d->key, "PerPageListNum");
        EXPECT_STRNE(d->key, "PerPageListCapPos");
    }
    EXPECT_EQ(n, PERPAGE_ITEMS);
    // The three sources of choices: PerPageListStaple points to the model's own list,
    // PerPageListStapleEnd to the static table, and PerPageListPrintType has none. The static
    // pointer is looked up after the load, so it belongs to the current table.
    struct { const char* key; LONG kind; const char16_t* name; const OptionItem* choices; } kCases[] = {
        {"PerPageListStaple", 3, u"Staple", &staples[0].head},
        {"PerPageListStapleEnd", 4, u"", FindStaticOptionTable("PerPageListStapleEnd")},
        {"PerPageListPrintType", 1, u"", nullptr},   // the model has no list: none
        {"PPSListInsertPage", 9, u"", nullptr},
    };
    for (const auto& c : kCases) {
        const DeviceOptionDef* d = t;
        while (d->key[0] && std::strcmp(d->key, c.key) != 0)
            ++d;
        // The search stops at the match or at the end row; the key tells which of the two it was.
        ASSERT_TRUE(d->key[0]) << c.key;
        EXPECT_EQ(d->value, c.kind) << c.key;
        WCHAR nm[48];
        std::memcpy(nm, d->name, sizeof nm);
        EXPECT_EQ(std::u16string(nm), c.name) << c.key;
        // Addresses are compared, not contents: the item must refer to the model's list itself and
        // not to a copy.
        EXPECT_EQ(d->pValues, c.choices) << c.key;
    }
    SetModelList(model.get(), off, nullptr);
    // The fixture does not reset the display strings, so this test, which loads them, does it.
    ResetDispStringTables();
}

TEST_F(StaticOptionNames, FontDownloadIsCutOnlyWhenTheSectionIsOrdered)
{
    // With flag 0x100 the file decides which rows remain and their order, while values stay:
    // BitmapDownload=2 comes before FontDownloadAuto=0 and the other two rows go. Without it the
    // four rows keep their own order. The cut case runs first, so the second also shows that the
    // next load brings the rows back.
    struct { const char* flags; const char* keys; } kCases[] = {
        {" flags=0x100", "BitmapDownload=2,FontDownloadAuto=0"},
        {"", "FontDownloadAuto=0,OutlineDownload=1,BitmapDownload=2,NativeTTDownload=3"},
    };
    for (const auto& c : kCases) {
        Loaded l(std::string("section FontDownload entries") + c.flags +
                 "\n  BitmapDownload text=\"Bitmap\"\n  FontDownloadAuto text=\"Auto\"\n");
        LoadStaticOptionNames(l.f.get(), model.get());
        const OptionItem* t = FindStaticOptionTable("FontDownload");
        EXPECT_EQ(keys(t), c.keys) << c.flags;
        EXPECT_EQ(name(t, "BitmapDownload"), u"Bitmap");
    }
}

TEST_F(StaticOptionNames, DestinationNamesFollowTheSection)
{
    // Kinds 1, 2 and 4 read the text, image and graphics sections; kind 3 is refused. In the
    // missing-section case the result is FALSE but the built-in row Text_DestAuto=0 stays, without
    // a name.
    struct {
        const char* what; int kind; const char* source; BOOL result; const char* keys; const char16_t* name0;
    } kCases[] = {
        {"named", 1, "section Text_Destination entries\n  text_destauto text=\"Automatic\"\n", TRUE, "Text_DestAuto=0", u"Automatic"},
        {"no text keeps the saved name", 2, "section Img_Destination entries\n  Img_DestAuto text=\"\"\n", TRUE, "Img_DestAuto=0", u""},
        {"unknown key leaves its row empty", 4,
         "section Graph_Destination entries\n  Graph_Other text=\"x\"\n  Graph_DestAuto text=\"Auto\"\n  Graph_DestAuto~2 text=\"third\"\n",
         TRUE, "", u""},
        {"kind 3", 3, "section Text_Destination entries\n  Text_DestAuto text=\"A\"\n", FALSE, "", u""},
        {"missing section", 1, "section Other entries\n  X text=\"x\"\n", FALSE, "Text_DestAuto=0", u""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ResetDestinationNames();
        Loaded l(c.source);
        EXPECT_EQ(LoadDestinationNames(l.f.get(), c.kind), c.result);
        const PlainOptionItem* t = GetDestinationNames(c.kind);
        // A kind without a table has nothing more to compare than the result above.
        if (!t)
            continue;
        // In the graphics case the expected string is empty although the second row is filled,
        // because keys() stops at the empty first row. The rows are therefore read by index after
        // the loop.
        EXPECT_EQ(keys(&t->head), c.keys);
        if (t->head.key[0]) {
            EXPECT_EQ(std::u16string(t->head.name), c.name0);
        }
    }
    // The second entry of the graphics section landed in the second row, the third was ignored.
    const PlainOptionItem* g = GetDestinationNames(4);
    // The pointer was taken before this reset and is read after the load, so the table has to be
    // filled in place.
    ResetDestinationNames();
    Loaded l("section Graph_Destination entries\n  Graph_Other text=\"x\"\n  Graph_DestAuto text=\"Auto\"\n  Graph_DestAuto~2 text=\"third\"\n");
    LoadDestinationNames(l.f.get(), 4);
    // A refused entry still uses up its place: Graph_Other comes first in the file, so row 0 stays
    // empty and Graph_DestAuto goes to row 1 instead of moving up.
    EXPECT_EQ(g[0].head.key[0], 0);
    EXPECT_STREQ(g[1].head.key, "Graph_DestAuto");
    EXPECT_EQ(std::u16string(g[1].head.name), u"Auto");
    EXPECT_EQ(g[1].head.iconId, OPTION_ICON_WARNING);
    EXPECT_EQ(g[2].head.key[0], 0);
}

TEST_F(StaticOptionNames, OverlayNoneLabelTakesTheLastText)
{
    EXPECT_EQ(std::u16string(g_szOverlayNoneLabel), u"<None>");
    // The empty text of C does not replace "second", so the label is the last text that is not
    // empty.
    Loaded l("section Overlay entries\n  A text=\"first\"\n  B text=\"second\"\n  C text=\"\"\n");
    LoadOverlayNoneLabel(l.f.get());
    EXPECT_EQ(std::u16string(g_szOverlayNoneLabel), u"second");
}

TEST_F(StaticOptionNames, RangeLimitsAreScaledAsTheirFieldsNeed)
{
    // The factor depends on the section: BindShift_Front stays at 30, ImgShiftPrn_FrontH goes from
    // 50 to 500 (times 10) and ImgShiftPOD_FrontI from 30 to 3000 (times 100). For
    // ImgShiftPOD_BackI, 30000000 times 100 is 3000000000, above the 32-bit limit of 2147483647,
    // so the result stops at INT_MAX, and at INT_MIN on the other side.
    Loaded l("section BindShift_Front range min=-5 max=30 default=0\n"
             "section ImgShiftPrn_FrontH range min=-50 max=50 default=0\n"
             "section ImgShiftPOD_FrontI range min=0 max=30 default=0\n"
             "section ImgShiftPOD_BackI range min=-30000000 max=30000000 default=0\n"
             "section TABImageShiftValue range min=1 max=20 default=1\n");
    LoadRangeLimits(l.f.get());
    struct { const char* section; LONG lo, hi; } kCases[] = {
        {"BindShift_Front", -5, 30},
        {"imgshiftprn_fronth", -500, 500},
        {"ImgShiftPOD_FrontI", 0, 3000},
        {"ImgShiftPOD_BackI", INT_MIN, INT_MAX},   // past 32 bits: the end of the range, not a wrap
        {"TABImageShiftValue", 1, 20},
        {"PBSpinWidth", 0, 0},                     // missing: the built-in limits stay
        {"BindShift_Back", 0, 0},
    };
    for (const auto& c : kCases) {
        // The lookup ignores case, as the lower-case row shows. A known section that the file
        // lacks still has a limit; an unknown one such as Copies gives null.
        const RangeLimit* r = FindRangeLimit(c.section);
        ASSERT_TRUE(r) << c.section;
        EXPECT_EQ(r->nMin, c.lo) << c.section;
        EXPECT_EQ(r->nMax, c.hi) << c.section;
    }
    EXPECT_EQ(FindRangeLimit("Copies"), nullptr);
}

TEST(DefaultTabPaper, TakesTheCountryPaperWhenTheModelOffersItAsTabPaper)
{
    // The third row stays zeroed to end the list. The rows are declared before the model that
    // points to them, so the model is destroyed first.
    TabPaperEntry rows[3] = {};
    const struct { const char* key; LONG value; LONG params[3]; LONG shortTab; } kRows[] = {
        {"A4Tab", 9, {2230, 2970, 1950}, 0}, {"8half11Tab", 1, {2230, 2794, 2150}, 1}};
    for (int i = 0; i < 2; ++i) {
        rows[i].cb = sizeof(TabPaperEntry);
        std::strcpy(rows[i].key, kRows[i].key);
        rows[i].value = kRows[i].value;
        std::memcpy(rows[i].params, kRows[i].params, sizeof rows[i].params);
        rows[i].bShortTab = kRows[i].shortTab;
    }
    auto model = std::make_unique<UiDeviceModel>();
    model->pTabPaperPaperSize = reinterpret_cast<OptionItem*>(rows);
    // The country value is matched against the rows' value: 9 takes A4Tab and 1 takes 8half11Tab.
    // Value 8 matches no row and a null model has none, so both give the built-in 2100 by 2970
    // paper with offset 1860. The short tab row changes the spaces from 34 to 15, the gap from 10
    // to 5 and the edge from 0 to 1.
    struct {
        const UiDeviceModel* m; LONG country;
        LONG paper, cx, cy, ofs, tabs, above, below, gap, pos, edge;
    } kCases[] = {
        {model.get(), 9, 9, 2230, 2970, 1950, 5, 34, 34, 10, 0, 0},
        {model.get(), 1, 1, 2230, 2794, 2150, 5, 15, 15, 5, 0, 1},
        {model.get(), 8, 9, 2100, 2970, 1860, 5, 34, 34, 10, 0, 0},   // not a tab paper: built-in
        {nullptr, 1, 9, 2100, 2970, 1860, 5, 34, 34, 10, 0, 0},
    };
    for (const auto& c : kCases) {
        // Without this reset, a case that expects the built-in paper could read the paper set by
        // the case before.
        ResetDefaultTabPaper();
        SetDefaultTabPaper(c.m, c.country);
        const TabPaper& t = g_DefaultTabPaper;
        const LONG got[] = {t.nPaperSize, t.sizPaper.cx, t.sizPaper.cy, t.ofsHorzTab, t.nNumberOfTab,
                            t.nSpaceAbove, t.nSpaceBelow, t.nGap, t.nTextPosition, t.lTabEdge};
        const LONG want[] = {c.paper, c.cx, c.cy, c.ofs, c.tabs, c.above, c.below, c.gap, c.pos, c.edge};
        for (size_t i = 0; i < sizeof got / sizeof got[0]; ++i)
            EXPECT_EQ(got[i], want[i]) << "country " << c.country << " field " << i;
    }
    ResetDefaultTabPaper();
}

}  // namespace
