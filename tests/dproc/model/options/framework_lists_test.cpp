// Option-name tables and the lists built from sections: names given by key, tables cut and ordered
// by a section, fixed vocabularies, the shared-overlay choice, row limits, and the single settings.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "dproc/model/options/option_names.h"
#include "dproc/ui_model_fixture.h"

namespace {

// An option table of six zeroed rows. An empty key ends the table, so at most five keys may be
// given. Values start at 10 in the order of the keys, so a row can still be recognised after it
// has been moved or copied.
struct Table {
    PlainOptionItem rows[6] = {};
    Table(std::initializer_list<const char*> keys)
    {
        int i = 0;
        for (const char* k : keys) {
            rows[i].head.cb = OPTION_ITEM_PLAIN_CB;
            std::strncpy(rows[i].head.key, k, 31);
            rows[i].head.value = 10 + i;
            // The question mark shows later whether a row was given a name or left alone.
            rows[i].head.name[0] = u'?';
            ++i;
        }
    }
    // Writes the table as "A=10,B=11" so that one comparison covers keys, values and order. It
    // stops at the first empty key and has no other bound, so the table must have such a row.
    std::string keys() const
    {
        std::string s;
        for (const PlainOptionItem* r = rows; r->head.key[0]; ++r)
            s += std::string(s.empty() ? "" : ",") + r->head.key + "=" + std::to_string(r->head.value);
        return s;
    }
};

// Compiles the source into a temporary file and opens it. The caller gets the file through keep
// and owns it; it must reset the returned handle before it deletes the file, so that the file is
// not removed while open. A "~2" after a key writes the same key a second time.
wrxtest::WrxPtr open_source(wrxtest::TempFile*& keep, const std::string& source)
{
    keep = new wrxtest::TempFile(uitest::compile_with_repeats("format sectioned\n" + source));
    return wrxtest::open(keep->path());
}

TEST(FrameworkLists, OptionNamesGoToTheFirstRowOfTheKey)
{
    wrxtest::TempFile* file;
    // Entry b reaches row B before row b, so the third row keeps its question mark. Zed has no row
    // and is passed over. The second entry for A comes after one with an empty text and supplies
    // "Ay". The section is asked for as "names", so its case is ignored too.
    auto f = open_source(file, "section Names entries\n  b text=\"Bee\"\n  Zed text=\"none\"\n  A text=\"\"\n  a~2 text=\"Ay\"\n");
    Table t{"A", "B", "b"};
    EXPECT_TRUE(LoadOptionNameTable(f.get(), "names", t.rows, sizeof(PlainOptionItem), 0));
    EXPECT_EQ(std::u16string(t.rows[0].head.name), u"Ay");
    EXPECT_EQ(std::u16string(t.rows[1].head.name), u"Bee") << "first row whose key matches, case ignored";
    EXPECT_EQ(std::u16string(t.rows[2].head.name), u"?");
    EXPECT_EQ(t.keys(), "A=10,B=11,b=12") << "rows and order stay";
    EXPECT_FALSE(LoadOptionNameTable(f.get(), "Missing", t.rows, sizeof(PlainOptionItem), 0));
    f.reset();
    delete file;
}

TEST(FrameworkLists, FilterCutsAndOrdersByTheSection)
{
    // Rows keep their values when they move, so "C=12,A=10" proves that whole rows were copied in
    // section order and that X, which has no row, was dropped. The ordered argument makes the
    // 0x100 flag a condition: without the flag the call gives FALSE and changes nothing. Four
    // entries for A yield three rows, because the result may not outgrow the three rows it started
    // with and run over the end mark.
    const struct { const char* what; const char* source; BOOL ordered; BOOL result; const char* keys; } cases[] = {
        {"listed keys in section order", "section S entries flags=0x100\n  C text=\"c\"\n  A text=\"a\"\n  X text=\"x\"\n", FALSE, TRUE, "C=12,A=10"},
        {"a key listed twice gives its row twice", "section S entries\n  B text=\"b\"\n  B~2 text=\"b\"\n", FALSE, TRUE, "B=11,B=11"},
        {"an empty section leaves the table", "section S entries\n", FALSE, TRUE, "A=10,B=11,C=12"},
        {"without the ordered flag", "section S entries\n  C text=\"c\"\n", TRUE, FALSE, "A=10,B=11,C=12"},
        {"with the ordered flag", "section S entries flags=0x100\n  C text=\"c\"\n", TRUE, TRUE, "C=12"},
        {"missing section", "section T entries\n  C text=\"c\"\n", FALSE, FALSE, "A=10,B=11,C=12"},
        {"more entries than rows", "section S entries\n  A text=\"1\"\n  A~2 text=\"2\"\n  A~3 text=\"3\"\n  A~4 text=\"4\"\n", FALSE, TRUE, "A=10,A=10,A=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wrxtest::TempFile* file;
        auto f = open_source(file, c.source);
        Table t{"A", "B", "C"};
        EXPECT_EQ(FilterOptionTableByWrx(f.get(), "S", t.rows, sizeof(PlainOptionItem), 0, c.ordered), c.result);
        EXPECT_EQ(t.keys(), c.keys);
        f.reset();
        delete file;
    }
}

TEST(FrameworkLists, ListsBuiltFromSections)
{
    wrxtest::TempFile* file;
    auto f = open_source(file,
        "section Overlay_Switch entries\n"
        "  Ovl_Host_CreateShare text=\"share\"\n  Ovl_Nosetting text=\"off\"\n  Bogus text=\"?\"\n  Ovl_Host_Create text=\"c\"\n"
        "  Ovl_Host_Print text=\"p\"\n  Ovl_Device_Print text=\"d\"\n  Ovl_Nosetting~2 text=\"again\"\n"
        "section ColorSetting entries\n  Color_Photo text=\"photo\"\n  Mine text=\"mine\"\n"
        "section RGBProf entries\n  P1 text=\"1\"\n  P2 text=\"2\"\n  P3 text=\"3\"\n"
        "section Img_RGBProf entries\n  Img_AdobeRGB1998 text=\"a\"\n  Img_sRGB text=\"s\"\n  Img_Other text=\"o\"\n"
        "section Graph_Halftone entries\n  Graph_HalftoneImage text=\"i\"\n  Text_Detail text=\"t\"\n");
    UiDeviceModel model = {};
    // At most five overlay rows come out. Unshared, Ovl_Host_CreateShare is dropped and the
    // repeated Ovl_Nosetting gets the fifth place; shared, the first entry takes a place and the
    // repeat is cut off. Bogus is left out in both runs.
    for (LONG shared : {0, 1}) {
        SCOPED_TRACE(shared);
        model.bOverlay_Shared = shared;
        // The lists are global, so they are reset before each load to keep the previous pass out
        // of the results.
        ResetSectionLists();
        LoadSectionLists(f.get(), &model);
        const SectionLists& l = g_SectionLists;
        Table got{};
        std::memcpy(got.rows, l.OverlaySwitch, sizeof l.OverlaySwitch);
        EXPECT_EQ(got.keys(), shared ? "Ovl_Host_CreateShare=4,Ovl_Nosetting=0,Ovl_Host_Create=1,Ovl_Host_Print=2,Ovl_Device_Print=3"
                                     : "Ovl_Nosetting=0,Ovl_Host_Create=1,Ovl_Host_Print=2,Ovl_Device_Print=3,Ovl_Nosetting=0");
        EXPECT_EQ(l.OverlaySwitch[0].head.iconId, OPTION_ICON_WARNING);
        // Unlike the overlay list, this one keeps a key it does not know: Mine stays, with value
        // 0.
        std::memcpy(got.rows, l.ColorSetting, sizeof got.rows);
        EXPECT_EQ(got.keys(), "Color_Photo=2,Mine=0");
        // The copy covers just the short list's own rows, and got still holds the ColorSetting
        // rows behind them. This works because the third of those is empty, so keys() stops after
        // two; a longer list copied before this one would show through.
        std::memcpy(got.rows, l.RGBProf, sizeof l.RGBProf);
        EXPECT_EQ(got.keys(), "P1=0,P2=1") << "two rows, value by position";
        std::memcpy(got.rows, l.ObjRGBProfShort[OBJ_IMG], sizeof l.ObjRGBProfShort[OBJ_IMG]);
        EXPECT_EQ(got.keys(), "Img_AdobeRGB1998=128,Img_sRGB=1");
        // The full list keeps the third entry, Img_Other, with value 0 as an unknown key, whereas
        // the short list ends after two rows.
        EXPECT_EQ(l.ObjRGBProf[OBJ_IMG][2].head.value, 0);
        EXPECT_EQ(l.ObjRGBProf[OBJ_GRAPH][0].head.key[0], 0) << "a model without Graph_RGBProf offers none";
        std::memcpy(got.rows, l.ObjHalftone[OBJ_GRAPH], sizeof got.rows);
        EXPECT_EQ(got.keys(), "Graph_HalftoneImage=4,Text_Detail=0");
        EXPECT_STREQ(l.ObjHalftone[OBJ_TEXT][0].head.key, "Text_UltraDetail") << "built-in rows without the section";
        EXPECT_EQ(l.BindingEdgePortrait[0].head.key[0], 0) << "binding-edge lists start empty";
        EXPECT_EQ(std::u16string(l.ColorSetting[0].head.name), u"photo");
    }
    f.reset();
    delete file;
}

TEST(FrameworkLists, SettingsSectionsByKey)
{
    wrxtest::TempFile* file;
    // The key is found although its case differs from the field's name, and Other is ignored. No
    // section sets the DLManager file, so that field stays empty.
    auto f = open_source(file,
        "section RegistryKeySetting pairs width=256\n  Other = x\n  vendorname = \"Second Maker\"\n"
        "section ConsumSetting pairs width=256\n  URL = \"http://shop.example/\"\n");
    ResetDescriptionSettings();
    LoadDescriptionSettings(f.get());
    EXPECT_EQ(std::u16string(g_DescriptionSettings.szVendorName), u"Second Maker");
    EXPECT_STREQ(g_DescriptionSettings.szConsumablesUrl, "http://shop.example/");
    EXPECT_STREQ(g_DescriptionSettings.szDLManagerFile, "");
    f.reset();
    delete file;

    // A reset brings back the built-in vendor name, so the loaded one does not leak into later
    // tests.
    ResetDescriptionSettings();
    EXPECT_EQ(std::u16string(g_DescriptionSettings.szVendorName), u"Halvane");
}

TEST(FrameworkLists, RangePairs)
{
    wrxtest::TempFile* file;
    auto f = open_source(file, "section BindShift_Front range min=-50 max=50 default=0\n");
    // Seven is neither a limit nor the default in the section, so it shows whether a value was
    // written. A missing section must leave it in place.
    LONG lo = 7, hi = 7;
    EXPECT_TRUE(ReadWrxRangePair(f.get(), "BindShift_Front", &lo, &hi));
    EXPECT_EQ(lo, -50);
    EXPECT_EQ(hi, 50);
    lo = hi = 7;
    EXPECT_FALSE(ReadWrxRangePair(f.get(), "BindShift_Back", &lo, &hi));
    EXPECT_EQ(lo, 7);
    f.reset();
    delete file;
}

}  // namespace
