// VARNEL_D's colour and media-type tables read from a description, and the default reset rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/wrx_reader.h"
#include "ddproc/checks/finishing_checks.h"
#include "ddproc/device/bidi_client.h"
#include "ddproc/model/dd_defaults.h"
#include "ddproc/model/ddproc_model.h"
#include "wrx_compile.h"

namespace {

struct Image {
    std::vector<uint8_t> bytes;
    WrxFile file = {};
    explicit Image(const std::string& source)
    {
        std::string error;
        EXPECT_TRUE(wrxc::Compile({{"t.wrxs", source}}, {}, &bytes, &error)) << error;
        file.pbImage = bytes.data();
        file.cbImage = DWORD(bytes.size());
    }
};

std::string key(const DdOptionRow& r) { return std::string(r.key, strnlen(r.key, 32)); }
std::u16string text(const WCHAR* t) { return std::u16string(t); }

struct Tables {
    DdColorTables t;
    explicit Tables(const std::string& source)
    {
        ResetDDProcTables(&t);
        Image img(source);
        LoadDDProcTables(&img.file, &t);
    }
};

TEST(DDProcTables, RgbProfilesValuedFromTheTableOfTheirKind)
{
    Tables t("section Text_RGBProf entries\n  Text_sRGB text=\"sRGB\"\n  Text_XYZ text=\"XYZ\"\n");
    EXPECT_EQ(key(t.t.rgbProf[DD_TEXT][0]), "Text_sRGB");
    EXPECT_EQ(t.t.rgbProf[DD_TEXT][0].value, 1);
    EXPECT_EQ(text(t.t.rgbProf[DD_TEXT][0].text), u"sRGB");
    EXPECT_EQ(t.t.rgbProf[DD_TEXT][0].cb, DD_OPTION_ROW_CB);
    EXPECT_EQ(t.t.rgbProf[DD_TEXT][0].iconId, 32515);
    EXPECT_EQ(key(t.t.rgbProf[DD_TEXT][1]), "Text_XYZ");
    EXPECT_EQ(t.t.rgbProf[DD_TEXT][1].value, 0);
    EXPECT_EQ(key(t.t.rgbShort[DD_TEXT][0]), "Text_sRGB");
    EXPECT_EQ(key(t.t.rgbShort[DD_TEXT][1]), "Text_XYZ");
    EXPECT_EQ(t.t.rgbProf[DD_TEXT][2].key[0], 0);
    // Img keeps its built-in rows; a missing Graph section empties both Graph tables.
    EXPECT_EQ(key(t.t.rgbProf[DD_IMAGE][1]), "Img_sRGB");
    EXPECT_EQ(t.t.rgbProf[DD_GRAPH][0].key[0], 0);
    EXPECT_EQ(t.t.rgbShort[DD_GRAPH][0].key[0], 0);
}

// VARNEL_D reads its own edit-item table with the settings library's reader; the media dialogs'
// colour-name field takes the PaperColorName rule, never its neighbour's.
TEST(DDProcEditItems, PaperColorNameRuleComesFromItsOwnSection)
{
    struct Case { const char* what; std::string source; LONG wantMax; };
    const Case cases[] = {
        {"both items", "section PaperColorNameAuto edititem len=101 maxlen=40 check=112\n"
                       "section PaperColorName edititem len=101 maxlen=20 check=112\n"
                       "    other forbid \"/\"\n", 20},
        {"only the automatic one", "section PaperColorNameAuto edititem len=101 maxlen=40\n", -1},
        {"none", "section Dummy pairs\n    a = b\n", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img(c.source);
        DdLoadEditItemRules(&img.file, nullptr);
        const EditItemRule* r = GetPaperColorNameRule();
        if (c.wantMax < 0) {
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nLenKind, 101);
        EXPECT_EQ(r->nMaxLen, c.wantMax);
        EXPECT_EQ(r->nCheckKind, 112);
        EXPECT_EQ(r->aBlocks[2].nTag, 108);
        EXPECT_EQ(r->aBlocks[2].nCount, 1u);
    }
    // A loaded rule is freed with the model.
    Image img("section PaperColorName edititem len=101 maxlen=20\n");
    DdLoadEditItemRules(&img.file, nullptr);
    EXPECT_NE(GetPaperColorNameRule(), nullptr);
    FreeDDProcModel();
    EXPECT_EQ(GetPaperColorNameRule(), nullptr);
}

// The custom paper's width field takes its range from the model's paper limits: the user-paper range
// (the item section's own bounds), widened by the long paper's range only when the model uses long paper.
TEST(DDProcEditItems, CustomPaperFieldsTakeTheModelsLimits)
{
    struct Case { const char* longPaper; LONG wantMin, wantMax; };
    const Case cases[] = {{"Enable", 0, 3300}, {"Disable", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longPaper);
        Image img(std::string("section FeatureSetting pairs\n    UseLongLengthPaper = ") + c.longPaper + "\n"
                  "section UserLongLengthPaper_Width minmax min=0 max=3300\n"
                  "section UserPaper_Width edititem len=104 min=1 max=2\n");
        ASSERT_TRUE(LoadDDProcModelFromFile(&img.file));
        const EditItemRule* r = DdGetEditItemRule(1555);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nMinValue, c.wantMin);
        EXPECT_EQ(r->nMaxValue, c.wantMax);
    }
    FreeDDProcModel();
}

// The bidirectional exports take the five switches from the model read at attach; each switch lands
// in its own field, and none is on without a model.
TEST(DDProcBidiSwitches, EnvironmentCarriesTheModelsSwitches)
{
    using Get = bool (*)(const BdcModel&);
    struct Case { const char* key; Get get; };
    const Case cases[] = {
        {"PaperColorName", [](const BdcModel& m) { return m.PaperColorName; }},
        {"MediaPaperProfile", [](const BdcModel& m) { return m.MediaPaperProfile; }},
        {"UsePITrayDeviceInfo", [](const BdcModel& m) { return m.UsePITrayDeviceInfo; }},
        {"CCD_RGBDevLink", [](const BdcModel& m) { return m.CCD_RGBDevLink; }},
        {"EntryColorConf", [](const BdcModel& m) { return m.EntryColorConf; }},
    };
    const auto on = [](const BdcModel& m) {
        return int(m.PaperColorName) + m.MediaPaperProfile + m.UsePITrayDeviceInfo + m.CCD_RGBDevLink + m.EntryColorConf;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Image img(std::string("section FeatureSetting pairs\n    ") + c.key + " = Enable\n");
        ASSERT_TRUE(LoadDDProcModelFromFile(&img.file));
        BdcEnv env;
        ASSERT_TRUE(GetDDProcEnv(&env));
        EXPECT_NE(env.szDir[0], 0);
        EXPECT_TRUE(c.get(env.model));
        EXPECT_EQ(on(env.model), 1);
    }
    Image off("section FeatureSetting pairs\n    PaperColorName = Disable\n");
    ASSERT_TRUE(LoadDDProcModelFromFile(&off.file));
    EXPECT_EQ(on(BdcModelOf(GetDDProcModel())), 0);
    FreeDDProcModel();
    BdcEnv env;
    env.model.EntryColorConf = true;
    ASSERT_TRUE(GetDDProcEnv(&env));
    EXPECT_EQ(on(env.model), 0);
}

TEST(DDProcTables, SimulationKeysOnlyInEntryOrder)
{
    Tables t("section SimulationProf entries\n  Simu_DIC text=\"DIC\"\n  Simu_Other text=\"x\"\n  simu_none text=\"None\"\n");
    EXPECT_EQ(key(t.t.simulation[0]), "Simu_DIC");
    EXPECT_EQ(t.t.simulation[0].value, 5);
    EXPECT_EQ(key(t.t.simulation[1]), "simu_none");
    EXPECT_EQ(t.t.simulation[1].value, 0);
    EXPECT_EQ(t.t.simulation[2].key[0], 0);
}

TEST(DDProcTables, EntriesBeyondTheRowsAreIgnored)
{
    std::string s = "section Text_RGBGray entries\n";
    for (int i = 0; i < 9; ++i) s += "  Text_BandG" + std::to_string(i) + " text=\"g\"\n";
    s += "section Graph_RGBProf entries\n  Graph_AdobeRGB1998 text=\"Adobe\"\n";
    Tables t(s);
    EXPECT_EQ(key(t.t.gray[DD_TEXT][3]), "Text_BandG3");
    EXPECT_EQ(t.t.gray[DD_TEXT][4].key[0], 0);
    EXPECT_EQ(t.t.rgbProf[DD_GRAPH][0].value, 128);
}

TEST(DDProcTables, ColumnHeadersAndHeadTexts)
{
    Tables t("section Dlg_PaperSourceTraySetting entries\n  MediaTypeList_Weight text=\"Paper weight\"\n"
             "  mediatypelist_color text=\"Colour\"\n  MediaTypeList_Hole text=\"\"\n"
             "section SelectEntryPaperName entries\n  entrynamenoset text=\"(none)\"\n");
    EXPECT_EQ(text(t.t.columns[6].text), u"Paper weight");
    // The load fills VARNEL_D's own record whatever the file's case; the record's key is the column's.
    EXPECT_EQ(text(t.t.columns[7].text), u"Colour");
    EXPECT_EQ(text(t.t.columns[9].text), u"Hole");
    EXPECT_EQ(text(t.t.entryPaperHead[0].text), u"(none)");
    EXPECT_EQ(key(t.t.entryPaperHead[0]), "EntryNameNoSet");
}

// Only records that no control shows rename a column: a label's record of the same key leaves it.
TEST(DDProcTables, ColumnsRenamedOnlyByRecordsWithoutAControl)
{
    DdColorTables t;
    ResetDDProcTables(&t);
    DispString* weight = nullptr;
    for (DispString* r = t.paperSource; r->ctrlIds[0]; ++r)
        if (std::strcmp(r->key, "MediaTypeList_Weight") == 0) weight = r;
    ASSERT_NE(weight, nullptr);
    weight->ctrlIds[0] = 1084;
    Image img("section Dlg_PaperSourceTraySetting entries\n  MediaTypeList_Weight text=\"Paper weight\"\n"
              "  MediaType_Weight text=\"Weight:\"\n");
    LoadDDProcTables(&img.file, &t);
    EXPECT_EQ(text(weight->text), u"Paper weight");
    EXPECT_EQ(text(t.columns[6].text), u"Weight");
}

TEST(DDProcDefaults, MonoNamesAndPermission)
{
    EXPECT_TRUE(DdIsMonoDriverName(u"Varnel PCL XL Mono"));
    EXPECT_FALSE(DdIsMonoDriverName(u"Varnel PCL XL mono"));
    EXPECT_FALSE(DdIsMonoDriverName(u"Mon"));
    EXPECT_EQ(DdIsSheetPermitted(nullptr), 1);
    EXPECT_EQ(ResetToModelDefaults(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(DDProc_FeatureNameItemTable(), nullptr);
}

}  // namespace

#include <memory>

#include "plat/spooler.h"
#include "plat/win.h"
#include "support/fresh_state.h"

namespace {

class DDProcReset : public testsupport::StateTest {};

TEST_F(DDProcReset, StoredDefaultOnlyOfTheWholeSize)
{
    ASSERT_EQ(testsupport::run_command(std::string(VARNEL_BIN_DIR) + "/drvhost install --name R --driver-dir " +
                                       VARNEL_DRIVER_DIR + " > /dev/null"), 0);
    HANDLE hPrinter = nullptr;
    PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(u"R", &hPrinter, &admin));
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->hPrinter = hPrinter;
    PROPSHEETPAGEW page = {};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    auto* blk = reinterpret_cast<OEMDEV*>(sheet->abDefaultOEMDev);

    std::vector<BYTE> stored(SHEET_OEMDEV_SIZE, 0);
    reinterpret_cast<OEMDEV*>(stored.data())->nColorMode = 7;
    struct Case { DWORD size; BYTE want; } cases[] = {{SHEET_OEMDEV_SIZE - 1, 0}, {SHEET_OEMDEV_SIZE, 7}};
    for (const Case& c : cases) {
        blk->nColorMode = 0;
        ASSERT_EQ(SetPrinterDataW(hPrinter, u"DefaultOEMDEV", REG_BINARY, stored.data(), c.size), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(ResetToModelDefaults(nullptr, &page, nullptr), blk);
        EXPECT_EQ(blk->nColorMode, c.want) << c.size;
    }
    EXPECT_EQ(DdIsSheetPermitted(&page), 0);
    ClosePrinter(hPrinter);
}

}  // namespace

#include "plat/sysinfo.h"

namespace {

// The sample printer's own description, with VARNEL_D's model read from it.
struct SampleModel {
    WrxFile* file = nullptr;
    SampleModel()
    {
        const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX";
        const std::u16string wide(path.begin(), path.end());
        file = OpenWrxFile(wide.c_str());
        if (file) LoadDDProcModelFromFile(file);
    }
    ~SampleModel()
    {
        FreeDDProcModel();
        if (file) CloseWrxFile(file);
        PlatResetSystemFacts();
    }
};

TEST(DDProcCountryPaper, FromTheModelElseTheDescriptionsDefault)
{
    // VARNEL_D starts for a user whose country no paper lists: its built-in block has the
    // description's default paper.
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"81"));
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, u"0"));
    SampleModel sample;
    ASSERT_TRUE(sample.file);
    ASSERT_TRUE(GetDDProcModel());
    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    PROPSHEETPAGEW page = {};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    auto* blk = reinterpret_cast<OEMDEV*>(sheet->abDefaultOEMDev);
    struct Case {
        const char16_t* country;
        const char16_t* measure;
        bool withFile;
        SHORT paper, cx, cy;
        BYTE unit;
    } cases[] = {
        {u"1", u"1", true, 1, 2159, 2794, 1},     // Letter lists the country
        {u"44", u"0", true, 9, 2100, 2970, 0},    // A4 is the first row that lists it
        {u"81", u"0", true, 9, 2100, 2970, 0},    // no row: the description's default, A4
        {u"81", u"1", false, 9, 2100, 2970, 1},   // nor a file: the built-in block's paper stays
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, c.country));
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_MEASURE, c.measure));
        blk->nPaperSize = 77;
        blk->sizPaper = {1000, 2000};
        blk->byUnitInUserDefPaper = 9;
        EXPECT_EQ(ResetToModelDefaults(GetDDProcModel(), &page, c.withFile ? sample.file : nullptr), blk);
        const std::string at(c.country, c.country + 2);
        EXPECT_EQ(+blk->nPaperSize, c.paper) << at;
        EXPECT_EQ(+blk->sizPaper.cx, c.cx) << at;
        EXPECT_EQ(+blk->sizPaper.cy, c.cy) << at;
        EXPECT_EQ(+blk->sizInUserDefPaperMM.cx, c.cx) << at;
        EXPECT_EQ(+blk->sizOutUserDefPaperIN.cy, (c.cy * 1000 + 127) / 254) << at;   // the sample is an MFP
        EXPECT_EQ(+blk->byUnitInUserDefPaper, +c.unit) << at;
        EXPECT_EQ(+blk->byBindingUnit, +c.unit) << at;
    }
}

// VARNEL_D's own default block and device-option values, built at load from its own model: the block
// takes the user's country paper and the model's trays; the device options' trays take the
// description's default paper whatever the user's country.
TEST(DDProcDefaults, OwnBlockAndDeviceOptionsFromItsModel)
{
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"1"));
    {
        SampleModel sample;
        ASSERT_TRUE(sample.file);
        const devmodel::UiDeviceModel* m = GetDDProcModel();
        ASSERT_TRUE(m);
        const OEMDEV* b = GetDDProcDefaultBlock();
        ASSERT_TRUE(b);
        EXPECT_EQ(+b->nPaperSize, 1);   // Letter lists country 1
        std::string firstTray;
        devmodel::ForEachRow(m->pInTray, [&](const devmodel::OptionItemB& r) {
            if (r.nValue == 7) return true;   // the automatic tray has no row of its own
            firstTray = std::string(r.szKey, strnlen(r.szKey, 32));
            return false;
        });
        ASSERT_FALSE(firstTray.empty());
        EXPECT_EQ(std::string(b->PTInfoEach[0].szKey, strnlen(b->PTInfoEach[0].szKey, 32)), firstTray);
        const DevOption* d = GetDDProcDefaultDevOption();
        ASSERT_TRUE(d);
        for (const TraySetting& t : d->TraySetting) EXPECT_EQ(+t.nPaperSize, 9);   // A4, the default record
    }
    EXPECT_EQ(GetDDProcDefaultBlock(), nullptr);
    EXPECT_EQ(GetDDProcDefaultDevOption(), nullptr);
    EXPECT_FALSE(LoadDDProcModelFromFile(nullptr));
    EXPECT_EQ(GetDDProcDefaultBlock(), nullptr);
}

// The sample's papers carry the family's keywords, so the punch and staple decisions reach them as they
// reach the family's own papers: Letter, Ledger and B4 fall in their groups, the tab papers in theirs.
TEST(DDProcFinishingChecks, TheSamplesPapersFallInTheFamilysGroups)
{
    SampleModel sample;
    ASSERT_TRUE(sample.file);
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    ASSERT_TRUE(m);
    enum : SHORT { LETTER = 1, LEGAL = 5, LEDGER = 4, B4 = 12, A5 = 11, A4 = 9, LETTER_TAB = 499, A4_TAB = 500 };
    struct Case {
        const char* what;
        SHORT paper, out;
        BYTE binding, layout;
        WORD ctrl;
        LONG punch, stapleKept, punchKept;
    } cases[] = {
        {"Letter consolidated at its own size", LETTER, 357, 0, 0, DD_CTRL_CONSOLIDATE, 1, 0, 0},
        {"Legal consolidated at its own size", LEGAL, 357, 0, 0, DD_CTRL_CONSOLIDATE, 1, 1, 1},
        {"Ledger bound on the long edge", LEDGER, 357, 15, 0, DD_CTRL_PAPER_SIZE, 0, 1, 1},
        {"B4 bound on the long edge", B4, 357, 15, 0, DD_CTRL_PAPER_SIZE, 0, 1, 1},
        {"A5 bound on the long edge", A5, 357, 15, 0, DD_CTRL_PAPER_SIZE, 1, 1, 1},
        {"Letter tab paper bound on the right", LETTER, LETTER_TAB, 16, 0, DD_CTRL_PAPER_SIZE, 0, 1, 1},
        {"A4 tab paper bound on the right", A4, A4_TAB, 16, 0, DD_CTRL_PAPER_SIZE, 0, 1, 1},
        {"A4 bound on the right, at its own size", A4, 357, 16, 0, DD_CTRL_PAPER_SIZE, 1, 1, 0},
    };
    for (const Case& c : cases) {
        auto dm = std::make_unique<OEMDEV>();
        std::memset(dm.get(), 0, sizeof(OEMDEV));
        dm->nOrientation = 1;
        dm->nNup = 2;
        dm->nPaperSize = c.paper;
        dm->nOutPaperSize = c.out;
        dm->nBinding = c.binding;
        dm->bLayout = c.layout;
        EXPECT_EQ(DdAvailablePunch(m, *dm, c.ctrl, nullptr, nullptr), c.punch) << c.what;
        EXPECT_EQ(DdChangeMessageStaple(m, *dm, c.ctrl, c.paper, c.out), c.stapleKept) << c.what;
        EXPECT_EQ(DdChangeMessagePunch(m, *dm, c.ctrl, c.paper, c.out), c.punchKept) << c.what;
    }
}

// Where VARNEL_D reads the description differently from the settings library: Smoothing's
// Enable_JALocale stays off even for a Japanese user, and the BindingEdge_MFP items keep value 0.
TEST(DDProcReaders, JapaneseSmoothingOffAndBindingEdgesWithoutValues)
{
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"81"));
    Image img("section FeatureSetting pairs\n    Smoothing = Enable_JALocale\n"
              "section BindingEdge_MFP entries\n  BindingEdgeLeft text=\"Left\"\n  BindingEdgeTop text=\"Top\"\n");
    ASSERT_TRUE(LoadDDProcModelFromFile(&img.file));
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    ASSERT_TRUE(m);
    EXPECT_EQ(+m->Smoothing, 0);
    const devmodel::OptionItemA* rows = m->pBindingEdgeMFP;
    ASSERT_NE(rows, nullptr);
    const char* keys[] = {"BindingEdgeLeft", "BindingEdgeTop"};
    const char16_t* texts[] = {u"Left", u"Top"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_STREQ(rows[i].szKey, keys[i]);
        EXPECT_EQ(std::u16string(rows[i].szName), texts[i]);
        EXPECT_EQ(+rows[i].nValue, 0);
    }
    EXPECT_EQ(rows[2].szKey[0], 0);
    FreeDDProcModel();
    PlatResetSystemFacts();
}

// The sample description carries every section of VARNEL_D's colour and media-type tables, so none
// of them is left with its built-in rows.
TEST(DDProcTables, SampleDescriptionNamesEveryTable)
{
    SampleModel sample;
    ASSERT_TRUE(sample.file);
    const DdColorTables& t = GetDDProcTables();
    EXPECT_EQ(key(t.rgbKinds[0]), "RGB_sRGB");
    EXPECT_EQ(key(t.rgbProf[DD_TEXT][2]), "Text_DeviceRGB");
    EXPECT_EQ(t.rgbProf[DD_TEXT][2].value, 0);
    EXPECT_EQ(t.rgbProf[DD_IMAGE][1].value, 128);
    EXPECT_EQ(key(t.rgbShort[DD_GRAPH][1]), "Graph_DeviceRGB");
    EXPECT_EQ(t.colorMatch[DD_GRAPH][1].value, 3);
    EXPECT_EQ(t.halftone[DD_GRAPH][2].value, 4);
    EXPECT_EQ(text(t.gray[DD_TEXT][1].text), u"Black and grey");
    EXPECT_EQ(t.simulation[3].value, 6);
    EXPECT_EQ(text(t.destination[0].text), u"Auto");
    EXPECT_EQ(t.cmykGray[2].value, 2);
    EXPECT_EQ(text(t.paperProfileHead[0].text), u"No profile");
    EXPECT_EQ(text(t.entryPaperHead[0].text), u"Not set");
    EXPECT_EQ(text(t.columns[6].text), u"Weight");
    EXPECT_EQ(text(t.columns[9].text), u"Punched");
}

// VARNEL_D's own display-string and weight-unit tables take the sample's texts at load and lose them
// when freed.
TEST(DDProcTables, DisplayStringsFromTheSampleDescription)
{
    struct Case {
        const char* table;
        const char* key;
        const char16_t* loaded;
    };
    const Case cases[] = {
        {"Property_0", "ViewPrinter", u"Printer View"},
        {"Property_0", "Default", u"Restore Defaults"},
        {"Property_0", "EntryNameSelect", u"Entry Name:"},
        {"Dlg_ColorSetting", "ColorSettingTitle", u"Colour Settings"},
        {"Dlg_PaperSourceTraySetting", "MediaTypeList_PaperPrf", u"Paper profile"},
        {"Dlg_PaperSourceTraySetting", "MediaTypeList_Hole", u"Punched"},
        {"Dlg_PaperSourceTraySetting", "MediaType_Weight", u""},   // the sample has no such entry
    };
    auto table_of = [](const DdColorTables& t, const std::string& name) -> const DispString* {
        if (name == "Property_0") return t.property0;
        if (name == "Dlg_ColorSetting") return t.colorSetting;
        return t.paperSource;
    };
    {
        SampleModel sample;
        ASSERT_TRUE(sample.file);
        for (const Case& c : cases) {
            WCHAR out[DISPSTR_OUT_CCH] = {};
            EXPECT_TRUE(GetDispStringByKey(table_of(GetDDProcTables(), c.table), c.key, out)) << c.key;
            EXPECT_EQ(text(out), c.loaded) << c.key;
        }
        EXPECT_EQ(text(GetDDProcTables().columns[1].text), u"Paper profile");
        // Weight units by their code; a unit the sample does not name stays empty.
        const WeightUnitRow* units = GetDDProcTables().weightUnits;
        EXPECT_EQ(text(units[0].text), u"Paper weight (g/m2)");
        EXPECT_EQ(text(units[5].text), u"Paper weight (lb, bond)");
        EXPECT_STREQ(units[6].unitKey, "WeightUnit_Lb_Bookx500");
        EXPECT_EQ(text(units[6].text), u"Paper weight (lb, book)");
        EXPECT_EQ(text(units[1].text), u"");
    }
    for (const Case& c : cases) {
        WCHAR out[DISPSTR_OUT_CCH] = {};
        EXPECT_TRUE(GetDispStringByKey(table_of(GetDDProcTables(), c.table), c.key, out)) << c.key;
        EXPECT_EQ(text(out), u"") << c.key;
    }
    EXPECT_EQ(text(GetDDProcTables().columns[1].text), u"PaperProFile");
    EXPECT_EQ(text(GetDDProcTables().weightUnits[0].text), u"");
}

// The destination names of all three kinds are loaded, whatever the model's colour-setting type; an
// entry whose key the built-in rows lack leaves its row empty.
TEST(DDProcTables, DestinationNamesOfEveryKind)
{
    Tables t("section Text_Destination entries\n  text_destauto text=\"Automatic\"\n"
             "section Graph_Destination entries\n  Graph_DestOther text=\"Other\"\n");
    EXPECT_STREQ(t.t.destNames[DD_TEXT][0].key, "Text_DestAuto");
    EXPECT_EQ(text(t.t.destNames[DD_TEXT][0].name), u"Automatic");
    EXPECT_EQ(text(t.t.destNames[DD_IMAGE][0].name), u"");            // missing section: built-in row
    EXPECT_STREQ(t.t.destNames[DD_IMAGE][0].key, "Img_DestAuto");
    EXPECT_EQ(t.t.destNames[DD_GRAPH][0].key[0], 0);
    SampleModel sample;
    ASSERT_TRUE(sample.file);
    for (int k = 0; k < DD_KINDS; ++k)
        EXPECT_EQ(text(GetDDProcTables().destNames[k][0].name), u"Auto") << k;
}

// The tray-report lists come from VARNEL_D's own model: its rows, then each list's "unknown" choice.
TEST(DDProcMediaLists, BuiltFromTheSampleModel)
{
    struct Case {
        MediaTypeListSlot slot;
        int row;
        const char* key;
        LONG value;
        const char16_t* name;
    };
    const Case cases[] = {
        {MTL_SIZE, 0, "SameAsOriginal", 357, u"Same as original size"},
        {MTL_TYPE, 0, "Plain", 1, u"Plain paper"},
        {MTL_COLOR, 1, "Yellow", 2, u"Yellow"},
        {MTL_COLOR, 3, "MediaTypeList_Color_Unknown", -1, u"Unknown colour"},
        {MTL_ORIENT, 0, "MediaTypeList_Portrait", 1, u"Short edge feed"},
        {MTL_ORIENT, 2, "MediaTypeList_Orient_Unknown", -1, u"Unknown"},
        {MTL_HOLE, 1, "Punch_ON", 1, u"Pre-punched"},
        {MTL_HOLE, 2, "MediaTypeList_Hole_Unknown", 255, u"Unknown"},
    };
    {
        SampleModel sample;
        ASSERT_TRUE(sample.file);
        const MediaTypeLists* l = GetDDProcMediaTypeLists();
        ASSERT_NE(l, nullptr);
        for (const Case& c : cases) {
            const MediaListRow& r = MediaListRows(l, c.slot)[c.row];
            EXPECT_EQ(std::string(r.key, strnlen(r.key, 32)), c.key);
            EXPECT_EQ(+r.value, c.value) << c.key;
            EXPECT_EQ(text(r.name), c.name) << c.key;
            EXPECT_EQ(+r.cb, 144u) << c.key;
        }
        EXPECT_EQ(MediaListRows(l, MTL_ORIENT)[3].key[0], 0);
        EXPECT_EQ(MediaListRows(l, MTL_UNUSED), nullptr);
    }
    EXPECT_EQ(GetDDProcMediaTypeLists(), nullptr);
}

}  // namespace
