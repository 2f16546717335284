// Which controls a model offers: never-offered ids, the switch table, the conditions on the kind of
// host, the paper catalogue, the outline, the overlay kinds and the copy protection form.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dproc/model/options/control_availability.h"
#include "dproc/ui_model_fixture.h"

namespace {

// A property page whose lParam leads to a zeroed SheetState, the way the availability check finds
// its sheet. The page holds a bare address and the unique_ptr owns the state, so a Sheet must
// outlive each use of its page.
struct Sheet {
    Sheet()
    {
        s = std::make_unique<SheetState>();
        std::memset(s.get(), 0, sizeof(SheetState));
        // Must follow the memset, which would otherwise wipe the pointer. It points into the same
        // allocation, so it needs no release of its own.
        s->pWorkState = s->abWorkState;
        page.lParam = reinterpret_cast<LPARAM>(s.get());
    }
    std::unique_ptr<SheetState> s;
    PROPSHEETPAGEW page{};
};

// A context whose record is not one of this package's sheets.
PROPSHEETPAGEW* host_context()
{
    // Static storage keeps both the record and the page valid after the function returns. The
    // record is just 16 bytes long, so the check has to turn it down without reading as far as a
    // real SheetState reaches.
    static BYTE record[16] = {0x7F};
    static PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(record);
    return &page;
}

// One model and the control ids it should offer or withhold. The name becomes part of the test's
// name, so it must be unique and hold letters, digits or underscores only.
struct AvailCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> features;
    std::vector<int> offered, notOffered;
};

class ControlAvailability : public ::testing::TestWithParam<AvailCase> {};

TEST_P(ControlAvailability, InASheet)
{
    const AvailCase& c = GetParam();
    // The features are written as model source and loaded like a real one: {"Staple", "Enable"}
    // becomes the line Staple = "Enable" under FeatureSetting.
    std::string src = "section FeatureSetting pairs\n";
    for (const auto& [k, v] : c.features) src += std::string("  ") + k + " = \"" + v + "\"\n";
    uitest::LoadedModel m(src);
    Sheet sh;
    for (int id : c.offered) EXPECT_TRUE(IsMyTabItemAvailable(&sh.page, id)) << id;
    for (int id : c.notOffered) EXPECT_FALSE(IsMyTabItemAvailable(&sh.page, id)) << id;
}

// Several rows work as opposites. EntryPaperType TYPE1 offers 3014 and 3020 and withholds 3339 and
// 3823, and TYPE2 swaps them. Id 2533 disappears with the SoftAndPrinter2Overlay dialog type only
// if Overlay itself is enabled, as NoOverlay shows. The Outline row enables smoothing and thinning
// as well, to prove that the outline wins over them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlAvailability,
    ::testing::Values(
        AvailCase{"NeverAndUnlisted", {{"Staple", "Enable"}}, {1001, 1130, 1026, 2197}, {1007, 1119, 1029}},
        AvailCase{"EntryPaperNames", {{"EntryPaperName", "Enable"}, {"EntryPaperType", "TYPE1"}}, {3014, 3020, 3010},
                  {3339, 3823}},
        AvailCase{"PaperProfiles", {{"EntryPaperName", "Enable"}, {"EntryPaperType", "TYPE2"}}, {3339, 3338, 3823},
                  {3014, 3020, 3070}},
        AvailCase{"OutlineHidesSmoothingAndShapeLine",
                  {{"Outline", "Enable"}, {"Smoothing", "Enable"}, {"Smoothing_op", "Enable"}, {"Thinning", "Enable"},
                   {"Thinning_op", "Enable"}},
                  {3341}, {2343, 2344, 2345, 2351, 2352, 2353}},
        AvailCase{"SmoothingWithoutOutline", {{"Smoothing", "Enable"}, {"Thinning", "Enable"}}, {2343, 2344, 2351, 2352},
                  {2345, 2353, 3341}},
        AvailCase{"OverlayPrinter", {{"Overlay", "Enable"}, {"Overlay_DlgType", "PrinterOverlay"}}, {1205, 3106, 2533, 1326},
                  {1276, 3103, 3104, 3105, 3107}},
        AvailCase{"OverlayHost", {{"Overlay", "Enable"}}, {1205, 1276, 2533, 3106}, {3103, 3107}},
        AvailCase{"OverlayBoth", {{"Overlay", "Enable"}, {"Overlay_DlgType", "SoftAndPrinter2Overlay"}},
                  {3103, 3104, 3105, 3106, 3107}, {1205, 1219, 1279, 1276, 2533}},
        AvailCase{"NoOverlay", {{"Overlay_DlgType", "SoftAndPrinter2Overlay"}}, {2533}, {1205, 1276, 3103, 3106, 1326}},
        AvailCase{"CopyProtectType2", {{"CopyProtect", "TYPE2"}}, {3175, 1164}, {}},
        AvailCase{"CopyProtectOn", {{"CopyProtect", "Enable"}}, {1164, 2191}, {3175}},
        AvailCase{"OhpNeedsBothForTheMode", {{"OHP_Interleave", "Enable"}}, {1214, 1322}, {1319, 1320}},
        AvailCase{"AccountTrackWithDepartments", {{"AccountTrackSetting", "Enable"}, {"MultiDepartmentMng", "Enable"}},
                  {1220, 1229, 2170}, {1868, 1875}},
        AvailCase{"NumberingCombinedWithDateTime",
                  {{"DateTimePage", "Enable"}, {"DateTimePage_DlgType", "TYPE3"}, {"HeaderFooterNumber", "Number"}},
                  {2629, 2630, 2113}, {2338, 2340, 1162}},
        AvailCase{"CollateUnlessDisabled", {{"JobRetention", "Disable"}}, {1014, 1111}, {1136, 1285}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControlAvailabilityHost, OutsideASheet)
{
    uitest::LoadedModel m(uitest::features({{"SaveBlankPaper", "Enable"}, {"ImageCompression", "Enable"},
                                            {"Pattern", "Enable"}, {"SelectColorUI", "RadioButton"}}));
    Sheet sh;
    // The same loaded model serves the three contexts, so a refusal for the host record or for
    // null comes from the context and not from a feature that is off.
    for (int id : {1290, 1299, 1300, 2544, 1304, 1307, 2279, 1832, 2280}) {
        EXPECT_TRUE(IsMyTabItemAvailable(&sh.page, id)) << id;
        EXPECT_FALSE(IsMyTabItemAvailable(host_context(), id)) << id;
        EXPECT_FALSE(IsMyTabItemAvailable(nullptr, id)) << id;
    }
}

TEST(ControlAvailabilityTray, PaperTypeByPaperSource)
{
    uitest::LoadedModel m("section FeatureSetting pairs\n  PaperSourceTraySetting = \"Enable\"\n"
                          "section InTray intray\n  AutoSelect value=7 flag=1\n  InTray1 value=257 flag=1\n");
    Sheet sh;
    // This points into the sheet's own settings, so a new source counts at the next query without
    // rebuilding the page.
    OEMDEV* doc = GetSheetDocDMode(&sh.page);
    doc->nDefaultSource = 7;
    EXPECT_FALSE(IsMyTabItemAvailable(&sh.page, 1108)) << "the automatic tray";
    doc->nDefaultSource = 257;
    EXPECT_TRUE(IsMyTabItemAvailable(&sh.page, 1108));
    // The loaded model is changed in place. With the tray setting off, 1108 is refused even for
    // source 257; the detailed media type then brings it back on its own and takes 1003 away.
    m.model()->bPaperSourceTraySetting = 0;
    EXPECT_FALSE(IsMyTabItemAvailable(&sh.page, 1108));
    m.model()->bMediaTypeDetail = 1;
    EXPECT_TRUE(IsMyTabItemAvailable(&sh.page, 1108));
    EXPECT_FALSE(IsMyTabItemAvailable(&sh.page, 1003)) << "the plain paper type gives way to the detailed one";
}

}  // namespace
