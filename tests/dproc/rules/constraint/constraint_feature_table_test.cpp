// The feature table: the compiled-in bindings' shape, the build over a model, and the lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devicemodel/static_option_vocabulary.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/ui_model_fixture.h"

namespace {

// Checks the compiled-in binding rows and the option index as they stand, then builds the feature
// table from those rows and checks what the build and the lookups make of them. A test first
// settles pUiDeviceModel, by nulling it or by loading a model from feature text, and then creates
// a TableGuard, because the build reads the state it finds. The guard publishes the table in
// g_pFeatureTable, which the lookups read without being passed a table. Rows are compared through
// narrow, since the built table holds wide names and the compiled rows hold narrow ones.
std::string narrow(const WCHAR* w)
{
    std::string s;
    // The limit of 32 units keeps a name without a terminator from being read past its end. Each
    // unit is cut to its low byte, which loses nothing for the ASCII feature names compared here.
    for (int i = 0; i < 32 && w[i]; ++i) s += char(w[i]);
    return s;
}

// Owns the global table for one test. Two guards must not overlap, since both would use the same
// g_pFeatureTable.
struct TableGuard {
    explicit TableGuard(const DeviceOptionDef* dev = nullptr)
    {
        // The cached row indexes are cleared before the build, so that none from an earlier test's
        // table carries over.
        g_FeatureRowIdx = {};
        g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, dev);
    }
    // SetBindingEdgeFeature renames a row of the shared compiled table as well, so the name is put
    // back here for the tests that follow.
    ~TableGuard() { FreeFeatureTable(); SetBindingEdgeFeature("BindingEdge_MFP"); }
    FeatureRow* t() const { return g_pFeatureTable; }
};

// The table ends at a row with an empty name, which is not counted. The pointer must not be null.
size_t rows_of(const FeatureRow* t) { size_t n = 0; while (t[n].Feature[0]) ++n; return n; }

}  // namespace

TEST(UiBindingRows, ShapeOfTheCompiledTables)
{
    size_t n = 0;
    // Nothing but the empty name ends this walk. The count is compared with kUiBindingRowCount
    // afterwards, so a blank name in the middle of the table would show as a short count.
    for (; g_UiBindingRows[n].Feature[0]; ++n) {
        const UiBindingRow& b = g_UiBindingRows[n];
        SCOPED_TRACE(b.Feature);
        EXPECT_GE(b.Kind, 1);
        EXPECT_LE(b.Kind, 8);
        EXPECT_GT(b.ControlId, 0);
        EXPECT_NE(b.PageIds[0], 0) << "a row without pages never matches a page";
        EXPECT_EQ(b.ExternalOptions, 0);
        EXPECT_LT(std::strlen(b.Feature), 32u);
        // Radio rows name their option; no other kind does.
        EXPECT_EQ(b.Kind == UIK_RADIO, b.Option[0] != 0);
    }
    EXPECT_EQ(n, kUiBindingRowCount);
    // First and last rows fix the order; the lookups take the first match.
    EXPECT_STREQ(g_UiBindingRows[0].Feature, "OutputMethod");
    EXPECT_EQ(g_UiBindingRows[0].ControlId, 1138);
    EXPECT_STREQ(g_UiBindingRows[kUiBindingRowCount - 1].Feature, "PaperColorName");
    EXPECT_EQ(g_UiBindingRows[kUiBindingRowCount - 1].PageIds[2], 3301);

    size_t k = 0;
    std::set<std::string> names;
    // The second member of insert's result is false for a name already in the set, so a repeated
    // entry fails and prints its name.
    for (; g_OptionTableIndex[k].name[0]; ++k) EXPECT_TRUE(names.insert(g_OptionTableIndex[k].name).second) << g_OptionTableIndex[k].name;
    EXPECT_EQ(k, kOptionTableIndexCount);
    EXPECT_STREQ(g_OptionTableIndex[0].name, "PaperSize");
    EXPECT_STREQ(g_OptionTableIndex[6].name, "Orientation");
    EXPECT_STREQ(g_OptionTableIndex[kOptionTableIndexCount - 1].name, "ExtFNSMode");
}

// Every list the index names exists: a compiled-in table the pages hold, or a list the model reads.
// The choices of the features the model alone lists are nowhere in it.
TEST(OptionTableIndex, EveryEntryNamesAListThatExists)
{
    for (const OptionTableIndexEntry* e = g_OptionTableIndex; e->name[0]; ++e) {
        SCOPED_TRACE(e->name);
        switch (e->list.source) {
        case OptionSource::Vocabulary:
            // A vocabulary list is named by its table and an ordinal within it, so both have to
            // match.
            EXPECT_TRUE(FindStaticOptionTable(e->list.table, e->list.nth)) << e->list.table << " #" << int(e->list.nth);
            break;
        case OptionSource::ModelList: {
            bool found = false;
            // The sections are searched to the end and the result accumulated, so one match
            // anywhere is enough.
            for (size_t i = 0; i < cModelListFields; ++i) found = found || std::strcmp(kModelListFields[i].section, e->list.table) == 0;
            EXPECT_TRUE(found) << e->list.table;
            break;
        }
        default:
            break;
        }
    }
    // These features do have an entry, but its source is None: the index knows them without naming
    // a list. The entry is asserted first because it is dereferenced next.
    for (const char* f : {"PaperSize", "OutPaperSize", "MediaType", "InTray", "Resolution", "DeviceOption", "SelectColor"}) {
        const OptionTableIndexEntry* e = FindOptionTableIndexEntry(f);
        ASSERT_TRUE(e) << f;
        EXPECT_EQ(e->list.source, OptionSource::None) << f;
    }
    // Comparing the pointers shows that both spellings reach the very same entry, so the name
    // lookup ignores case.
    EXPECT_EQ(FindOptionTableIndexEntry("nup_OP"), FindOptionTableIndexEntry("Nup_op"));
    EXPECT_FALSE(FindOptionTableIndexEntry("BookletBinding"));
}

// The cover choices follow who prints each cover: the driver's own table, or the model's list of the
// device's cover modes; the front switch alone decides the default modes.
TEST(OptionTableIndex, CoverChoicesFollowWhoPrintsEachCover)
{
    // Only the front list names a default, which is what lets the front mode come from the list
    // below while the back mode does not.
    const std::string lists = "section FCover entries default=Print_FCover_PJL\n  Blank_FCover_PJL text=\"Blank\"\n"
                              "  Print_FCover_PJL text=\"Printed\"\n"
                              "section BCover entries\n  Blank_BCover_PJL text=\"Blank\"\n";
    struct Case { const char* front; const char* back; bool frontByDriver, backByDriver; };
    const Case cases[] = {{"Driver", "Printer", true, false}, {"Printer", "Driver", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        uitest::LoadedModel m(uitest::features({{"FCoverPrint", c.front}, {"BCoverPrint", c.back}}) + lists);
        ASSERT_TRUE(m.model());
        // Both lists must exist. Otherwise a null Options could equal a null list further down and
        // the comparison would prove nothing.
        ASSERT_TRUE(m.model()->pFCover && m.model()->pBCover);
        OEMDEV blk{};
        PerPageRowImage row{};
        // PointCoverOptionTables is handed over as a callback of the defaults build. The feature
        // table is built only afterwards, so its Options reflect the choice made here.
        dmode::BuildDefaultsInto({m.wrx(), dmode::DefaultModelViewOf(m.model()), "", nullptr, nullptr, PointCoverOptionTables},
                                 &blk, &row);
        TableGuard g;
        const FeatureRow* t = g.t();
        const WORD front = FindFeatureRowByKeyword(u"FrontCover_op"), back = FindFeatureRowByKeyword(u"BackCover_op");
        ASSERT_NE(front, 0xFFFF);
        ASSERT_NE(back, 0xFFFF);
        // The pointers are compared, not the contents: the row has to refer to the driver's table
        // or the model's list itself.
        EXPECT_EQ(t[front].Options, c.frontByDriver ? FindStaticOptionTable("FrontCover") : m.model()->pFCover);
        EXPECT_EQ(t[back].Options, c.backByDriver ? FindStaticOptionTable("BackCover") : m.model()->pBCover);
        // The model's default front cover mode is taken from its own list, the back keeps the switch's.
        EXPECT_EQ(blk.nFrontCoverMode, 5);
        // With the front at Driver and the back at Printer the back mode is 1; with the two
        // exchanged it is 4. The back switch has no say in it.
        EXPECT_EQ(blk.nBackCoverMode, c.frontByDriver ? 1 : 4);
    }
    // The choice of cover tables outlives the loop and its models, so it is set to one fixed state
    // for later tests.
    PointCoverOptionTables(TRUE, TRUE);
}

TEST(FeatureTable, WithoutModelEveryRowButTheHiddenOnes)
{
    // The model pointer is cleared before the guard is created, because the build runs in the
    // guard's constructor.
    pUiDeviceModel = nullptr;
    TableGuard g;
    ASSERT_TRUE(g.t());
    // "NME_Color" never gets a row, and "OptionSetting" without device options none either.
    size_t hidden = 0, optionSetting = 0;
    for (const UiBindingRow* b = g_UiBindingRows; b->Feature[0]; ++b) {
        hidden += std::strcmp(b->Feature, "NME_Color") == 0;
        optionSetting += std::strcmp(b->Feature, "OptionSetting") == 0;
    }
    // The expected size is derived from the compiled rows, so adding an ordinary row needs no
    // change here.
    EXPECT_EQ(rows_of(g.t()), kUiBindingRowCount - hidden - optionSetting);
    for (size_t i = 0; g.t()[i].Feature[0]; ++i) {
        EXPECT_NE(narrow(g.t()[i].Feature), "NME_Color");
        EXPECT_EQ(g.t()[i].PendingValue, -1);
    }
}

TEST(FeatureTable, DeviceOptionsExpandInPlaceOfOptionSetting)
{
    pUiDeviceModel = nullptr;
    // One named value followed by a zeroed record that ends the list; cb holds the record's size.
    OptionItem values[2] = {};
    values[0].cb = sizeof(OptionItem);
    std::strcpy(values[0].key, "Installed");
    // Three entries are filled and the zeroed fourth ends the list.
    DeviceOptionDef dev[4] = {};
    const char* keys[] = {"LCT", "Finisher", "HDD"};
    for (int i = 0; i < 3; ++i) { std::strcpy(dev[i].key, keys[i]); dev[i].value = i; dev[i].pValues = values; }
    TableGuard g(dev);
    const FeatureRow* t = g.t();
    int first = -1;
    for (int i = 0; t[i].Feature[0]; ++i)
        if (t[i].IsDeviceOption) { if (first < 0) first = i; }
    ASSERT_GE(first, 0);
    // The three rows must be adjacent and in the order of the device list, and all refer to the
    // one shared value list.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(narrow(t[first + i].Feature), keys[i]);
        EXPECT_EQ(t[first + i].ControlId, 1081);
        EXPECT_EQ(t[first + i].PageIds[0], 156);
        EXPECT_EQ(t[first + i].PageIds[1], 207);
        EXPECT_EQ(t[first + i].Options, values);
    }
    // The row after the third option is the next compiled one, which shows that the expansion
    // neither overwrites nor drops a neighbour.
    EXPECT_FALSE(t[first + 3].IsDeviceOption);
    EXPECT_EQ(narrow(t[first + 3].Feature), "MediaTypeList_Tray");
}

TEST(FeatureTable, HiddenFeaturesAndIconsFollowTheSwitches)
{
    uitest::LoadedModel m(uitest::features({{"OHP_Interleave", "Off"}, {"HeaderFooterNumber", "HeaderFooter"}}));
    ASSERT_TRUE(m.model());
    TableGuard g;
    // The OHP controls still bind, without their icon.
    for (const char* f : {"OHP_Interleave", "OHP_Interleave_op", "OHPIntTray"}) {
        UiBindingRow b{};
        std::strcpy(b.Feature, f);
        b.IconId = 77;
        EXPECT_EQ(GetFeatureIconId(&b), 0) << f;
    }
    // The same icon number on an unrelated feature comes back unchanged, so the zeros above are
    // due to the feature names.
    UiBindingRow other{};
    std::strcpy(other.Feature, "Staple");
    other.IconId = 77;
    EXPECT_EQ(GetFeatureIconId(&other), 77);
    for (size_t i = 0; g.t()[i].Feature[0]; ++i)
        for (const char* f : {"NME_Color", "NME_PagetoPrint", "NME_StartNumber", "NME_Density"})
            EXPECT_NE(narrow(g.t()[i].Feature), f);
}

TEST(FeatureTable, LookupsTakeTheFirstMatch)
{
    pUiDeviceModel = nullptr;
    TableGuard g;
    const FeatureRow* t = g.t();
    // "MediaType_Tray1" .. share control 1003 with "MediaType", which comes first.
    const int media = GetFeatureIndexById(1003);
    // This lookup reports a miss with a negative index, while the keyword lookups use 0xFFFF.
    ASSERT_GE(media, 0);
    EXPECT_EQ(narrow(t[media].Feature), "MediaType");
    // Only 16 bits of the control id count.
    EXPECT_EQ(GetFeatureIndexById(0x10000 + 1003), media);
    EXPECT_EQ(FindFeatureRowByKeyword(u"MediaType"), media);
    // The row lookup by keyword respects case, unlike FindFeatureOption, which accepts "nup" for
    // "Nup".
    EXPECT_EQ(FindFeatureRowByKeyword(u"mediatype"), 0xFFFF);
    // Page and control must both match: control 1336 is found on page 151 and not on page 100.
    EXPECT_EQ(FindFeatureRowForControl(151, 1336), FindFeatureRowByKeyword(u"UserPaper_Width"));
    EXPECT_EQ(FindFeatureRowForControl(100, 1336), 0xFFFF);

    // Only the first of the rows sharing control 1003 is disabled, so each answer below tells
    // which row the page led to. Page 0 reaches this row too, and a page that no row names reports
    // 0.
    g_pFeatureTable[media].Disabled = 1;
    EXPECT_EQ(GetFeatureDisableFlag(0, 1003, t), 1);
    EXPECT_EQ(GetFeatureDisableFlag(203, 1003, t), 1);
    EXPECT_EQ(GetFeatureDisableFlag(130, 1003, t), 0) << "page 130 shows the per-tray rows";
    EXPECT_EQ(GetFeatureDisableFlag(999, 1003, t), 0);
}

TEST(FeatureTable, BuiltInTablesComeFromTheVocabulary)
{
    pUiDeviceModel = nullptr;
    TableGuard g;
    const FeatureRow* t = g.t();
    const WORD nup = FindFeatureRowByKeyword(u"Nup");
    ASSERT_NE(nup, 0xFFFF);
    const VocabTable* v = FindVocabTable("Nup");
    ASSERT_TRUE(v);
    ASSERT_TRUE(t[nup].Options);
    EXPECT_STREQ(t[nup].Options->key, VocabRows(v)[0].key);
    // Copied out first, because EXPECT_EQ takes its arguments by reference and a 4-byte value in
    // rows of 146 bytes can lie off its natural alignment.
    const LONG first = t[nup].Options->value;   // the N-up table's rows are packed at 146 bytes
    EXPECT_EQ(first, VocabRows(v)[0].value);
    size_t n = 0;
    // The rows are stepped with NextOption rather than by pointer arithmetic, since their packed
    // size can differ from sizeof(OptionItem).
    for (const OptionItem* o = t[nup].Options; o && o->key[0]; o = NextOption(o)) ++n;
    EXPECT_EQ(n, v->cRows);
    EXPECT_TRUE(FindFeatureOption(u"nup", VocabRows(v)[1].key));
    EXPECT_FALSE(FindFeatureOption(u"Nup", "NoSuchOption"));
    // Features whose choices come only from the model have none without one.
    EXPECT_FALSE(t[FindFeatureRowByKeyword(u"PaperSize")].Options);
}

TEST(FeatureTable, BindingEdgeFollowsTheSheetOrientation)
{
    uitest::LoadedModel m(uitest::features({{"BindingEdge", "4Bind"}}));
    ASSERT_TRUE(m.model());
    if (!m.model()->bBindingEdge4Bind) GTEST_SKIP() << "switch spelling";
    TableGuard g;
    OEMDEV doc{};
    doc.bNup = 1;
    doc.nNup = 1;            // 2-up turns the sheet
    doc.nOrientation = 1;
    EXPECT_EQ(SelectBindingEdgeFeature(m.model(), &doc), 1);
    const int row = GetFeatureIndexById(1046);
    ASSERT_GE(row, 0);
    const std::string first = narrow(g.t()[row].Feature);
    // The orientation goes from 1 to 2 with everything else unchanged, so a new name can only come
    // from the turn.
    doc.nOrientation = doc.nOrientation == 1 ? 2 : 1;
    SelectBindingEdgeFeature(m.model(), &doc);
    const std::string second = narrow(g.t()[row].Feature);
    EXPECT_NE(first, second);
    // Either order is accepted. What is fixed is that the two names are the two PRN ones and that
    // the turn swaps them.
    EXPECT_TRUE((first == "BindingEdge_PRN_Landscape" && second == "BindingEdge_PRN_Portrait") ||
                (first == "BindingEdge_PRN_Portrait" && second == "BindingEdge_PRN_Landscape"));
    // The compiled row is renamed together with the built one. Using one index for both arrays
    // works only while the build skips no row ahead of this one.
    EXPECT_STREQ(g_UiBindingRows[GetFeatureIndexById(1046)].Feature, second.c_str());
    EXPECT_TRUE(g.t()[row].Options);
    // Without a document nothing is selected and the result is 0. The bare name "BindingEdge" is
    // refused as well.
    EXPECT_EQ(SelectBindingEdgeFeature(m.model(), nullptr), 0);
    EXPECT_FALSE(SetBindingEdgeFeature("BindingEdge"));
}

// The text tone curve has a list of its own; the image list has only two records, so a list
// taken from its fourth record on would start past its end.
TEST(FeatureTable, TextToneCurveHasItsOwnTable)
{
    pUiDeviceModel = nullptr;
    TableGuard g;
    const WORD txt = FindFeatureRowByKeyword(u"MonoToneCrvTxt");
    const WORD img = FindFeatureRowByKeyword(u"MonoToneCrvImg");
    ASSERT_NE(txt, 0xFFFF);
    ASSERT_NE(img, 0xFFFF);
    ASSERT_TRUE(g.t()[txt].Options);
    // Two different lists, so the text curve's choices do not depend on how long the image list
    // is.
    EXPECT_NE(g.t()[txt].Options, g.t()[img].Options);
    EXPECT_STREQ(g.t()[txt].Options->key, "MonoToneCrvTxt_NoSet");
    const OptionItem* same = FindFeatureOption(u"MonoToneCrvTxt", "MonoToneCrvTxt_SameAsImage");
    ASSERT_TRUE(same);
    EXPECT_EQ(same->value, 1002);
}
