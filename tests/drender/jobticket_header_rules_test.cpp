// The job header's rule tables: for each entry and deciding value, the options the header writes, in order,
// under the gates of the model (PJL version, dialog types, device overlays, the copy-protect case).
#include "header_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/jobticket/tray_media.h"

using namespace header_test;

namespace {

using Set = void (*)(HeaderTest&);
// One table row is one experiment. Run restores the starting state, `set` changes it, and the
// options written for the entry `row` must then equal `options` as a single string. Because blanks
// and order are part of the comparison, two right options in the wrong order fail the case. A case
// with nothing in `options` checks something too: that a gate or an unknown value kept the entry
// silent.
struct RuleCase {
    // Serves failure messages only and need not be unique: "grey" and "photo" each stand under two
    // different entries, which is why Run puts the entry's name in front of it.
    const char* what;
    // A plain function pointer, so a case carries no state of its own. What it needs must be a
    // constant, come from the fixture it is handed, or come from a file-level helper such as
    // DriverCopyProtect.
    Set set;
    // Must be spelled exactly as the rule tables spell the entry, case and odd spellings included,
    // as with "bottomSlitPostion" beside "TopSlitPostion".
    const char* row;
    const char* options;   // blank-separated, in the order written; "" for nothing
};

// Colour pair lists as the description's ColorSettingCommand section gives them.
devmodel::ColorCommand gPhoto[] = {{"Img_RGBProf", "Img_sRGB"}, {"Img_Edge", "Img_EdgeON"},
                                   {"Img_RGBColorMatch", "Img_Photographic"}, {"", ""}};
// Img_RGBProf differs from the pair in gPhoto, so a case that reads this entry can tell which list
// was taken: matching 2 yields Img_sRGB, matching 5 yields Img_DeviceRGB. The row of two empty
// strings ends the list, so a new pair has to go in front of it.
devmodel::ColorCommand gAuto[] = {{"Img_RGBProf", "Img_DeviceRGB"}, {"Text_Edge", "Text_EdgeOFF"},
                                  {"Img_RGBGray", "Img_4Color"}, {"", ""}};
// Only two named lists are offered. A matching that needs another one, such as nColorMatch 3 in
// the presentation case, therefore finds no pairs and writes nothing. Adding a list here can
// change what those silent cases expect. The last row, with its null pointer, ends the table.
devmodel::ColorCommandList gLists[] = {{"Color_Photo", gPhoto}, {"Color_Auto", gAuto}, {"", nullptr}};

// Adds two things to the header fixture: the colour pair lists in CmdTables[3], and a runner that
// isolates the cases of a table from one another. Tests that do not use Run must put back or
// overwrite whatever they change between their own steps, since nothing else does it for them
// within one test.
class RulesTest : public HeaderTest {
protected:
    void TearDown() override {
        // After a run the slot still points at gLists, a static array of this file. It is cleared
        // before the base class tears down, so that no cleanup there can meet a pointer to memory
        // which the device structure does not own.
        P()->CmdTables[3] = nullptr;
        // Comes last because P() is used on the line above, and the base teardown may end the life
        // of what it returns.
        HeaderTest::TearDown();
    }
    // Each case starts from the job, the model and the public settings the test began with.
    void Run(const RuleCase* cases, size_t n) {
        // Full copies, not references: Run writes into these same three objects through the cases,
        // so a reference would follow the changes and restore nothing. They are taken on entry,
        // after SetUp and after whatever the test did first, which is how a test can prepare a
        // common state for its whole table.
        const OEMDEV oem = Oem();
        const devmodel::UiDeviceModel model = *Model();
        const DEVMODEW pub = P()->pdmState->dm.dm;
        // Restoring at the top of each pass, and not at the end, means that a case starts from the
        // same state whatever the one before it did. Rows can be added, removed or reordered
        // freely as long as they touch only what is restored here. A change to any other part of
        // the device structure would leak into the cases that follow.
        for (size_t i = 0; i < n; ++i) {
            const RuleCase& c = cases[i];
            // Joins entry and label, giving for example "Thinning: level 5". Since hundreds of
            // cases share the single check below, the line number of a failure would not tell
            // which one failed.
            SCOPED_TRACE(std::string(c.row) + ": " + c.what);
            // The first pass writes back what is already there. From the second on, this undoes
            // the settings of the case before; without it a switch such as bTonerSave would stay
            // on and silence the LowDensity cases that come later.
            Oem() = oem;
            *Model() = model;
            // The public settings count as well, because the Collate cases write dmCollate there
            // and not in the driver's own settings.
            P()->pdmState->dm.dm = pub;
            // Four bytes are the two SHORT counts that SetCustomCounts writes, user papers first
            // and device papers second. Zeroing them gives a block without papers, so a case which
            // says nothing about custom papers does not inherit the counts of an earlier one. The
            // entries behind the counts are left as they are.
            std::memset(P()->CustomPaper, 0, 4);
            // Belongs inside the loop: the "no list" cases set this slot to null, and the next
            // case needs the lists again.
            P()->CmdTables[3] = gLists;
            // Runs after all the restoring, so its changes win. Moved above the line that installs
            // gLists, "no list at all" would get its lists back and fail.
            c.set(*this);
            // EXPECT and not ASSERT, so that one wrong entry does not hide the result of the cases
            // after it. The header is produced by the Options call, which is why the state must be
            // complete before this line.
            EXPECT_EQ(Options(c.row), c.options);
        }
    }
    // Takes the number of cases from the array's type, so a table can grow without a count to keep
    // in step. The call inside has two arguments and therefore reaches the overload above, not
    // this template again. It accepts real arrays only; a pointer to cases needs the two-argument
    // form.
    template <size_t N>
    void Run(const RuleCase (&cases)[N]) { Run(cases, N); }
};

// Builds a lambda without captures, which converts to the Set pointer, with `o` for the job
// settings and `m` for the model as short names. Statements in the body are parted by semicolons,
// since a comma outside parentheses would split the macro's argument; commas within a call, as in
// SetCustomCounts(t, 12, 3), are fine. The body may use `t` but no local variable of the test. It
// may also be empty, and many bodies use one name only, hence the maybe_unused marks.
#define SET(body) [](HeaderTest& t) { [[maybe_unused]] OEMDEV& o = t.Oem(); [[maybe_unused]] auto& m = *t.Model(); body; }

// The driver prints the copy-protect pattern from the dialog of type 1.
void DriverCopyProtect(HeaderTest& t) {
    // All four settings are needed together, and two cases show it by changing one of them after
    // the call. With CopyProtect 1, or with CopyProtect_DlgType 2, the image rows go back to the
    // job's own choice: nMkBlack 0 writes Img_4Color although nCPE_CP_Color is 1. Call this helper
    // first in a case and override afterwards, otherwise it overwrites the override.
    t.Model()->CopyProtect = 256;
    t.Model()->CopyProtectDriverType = 1;
    t.Model()->CopyProtect_DlgType = 1;
    // Switches the protection on in the job. The image colour it asks for is left to the case:
    // nCPE_CP_Color 1 decides Img_RGBGray (Img_BandG) and leaves the colour match alone, while 2
    // decides Img_RGBColorMatch (Img_Vivid) and leaves the grey row alone.
    t.Oem().bCopyProtect = 1;
}

// Looks up the number the current model gives a resolution key, so that the Resolution case does
// not fix a number that belongs to the model's data. It is called inside a case's body, that is
// while the case runs and the model is loaded, not when the static table is built.
LONG ResolutionValue(const char* key) {
    // Stands for "not found" and is returned as such. The one caller casts it to BYTE, which turns
    // -1 into 255, so a missing key shows up as a failed Reso1200 case unless the list has a row
    // with that value.
    LONG v = -1;
    devmodel::ForEachRow(devmodel::DeviceModel()->pResolution, [&](const devmodel::ResolutionItem& r) {
        if (std::strcmp(r.szKey, key) == 0) v = r.nValue;
        // True as long as no row has matched, which lets the first match end the search.
        return v < 0;
    });
    return v;
}

}  // namespace

// Values outside a table are handled in two ways, and the cases pin down which entry uses which.
// Some fall back to a fixed option: nColorMode 200 gives GrayScale, nSelectTwoColors 9 gives
// BlackRed. Others write nothing: nColorMatch 10, thinning level 5, resolution 250. Where two
// settings compete, a case sets both to show which rules. Toner save with draft print writes
// TonerSaveON, and nSmoothing 2 with bSmoothing 0 writes SmoothingOFF. For edges even the off
// state has its own option, EdgeA, and 0, 1 and 2 give B, C and D.
TEST_F(RulesTest, ColourAndQualityRules) {
    // LowDensity maps its value in two runs. The cases from -5 to 1 fit value plus 6 (-5 gives
    // level 1, 1 gives level 7); those from -10 to -6 fit 2 minus value (-6 gives level 8, -10
    // gives level 12). The neighbours of the range, 2 and -11, give level 6. Toner save or draft
    // print silences the entry, so the level cases clear both flags instead of relying on the
    // job's defaults.
    static const RuleCase kCases[] = {
        {"colour", SET(o.nColorMode = 0), "SelectColor", "FullColor"},
        {"grey", SET(o.nColorMode = 1), "SelectColor", "GrayScale"},
        {"auto colour", SET(o.nColorMode = 4), "SelectColor", "FullColor"},
        {"out of range", SET(o.nColorMode = 200), "SelectColor", "GrayScale"},
        {"two colours", SET(o.nColorMode = 2), "SelectColorMFP", "2Color"},
        {"forced colour", SET(o.nColorMode = 3), "SelectColorMFP", "ForcedFullColor"},
        {"auto", SET(o.nColorMode = 4), "SelectColorMFP", "FullColor"},
        {"grey", SET(o.nColorMode = 1), "SelectColorMFP", "GrayScale"},
        {"black and cyan", SET(o.nColorMode = 2; o.nSelectTwoColors = 3), "TwoColors", "BlackCyan"},
        {"unknown pair is red", SET(o.nColorMode = 2; o.nSelectTwoColors = 9), "TwoColors", "BlackRed"},
        {"not two colours", SET(o.nColorMode = 0; o.nSelectTwoColors = 3), "TwoColors", ""},
        {"DTP", SET(o.nColorMatch = 4), "ColorSetting", "Color_DTP"},
        {"disabled", SET(o.nColorMatch = 9), "ColorSetting", "Color_Disable"},
        {"above 9", SET(o.nColorMatch = 10), "ColorSetting", ""},
        {"detail", SET(o.ColorAdjustMFP.nMatchSettings = 1), "QualityAdjustMode", "QAM_Detail"},
        {"simple", SET(o.ColorAdjustMFP.nMatchSettings = 2), "QualityAdjustMode", "QAM_Simple"},
        {"separation", SET(o.bColorSeparation = 5), "ColorSeparation", "ColorSeparationON"},
        {"no separation", SET(o.bColorSeparation = 0), "ColorSeparation", "ColorSeparationOFF"},
        {"listed resolution", SET(o.byResolution = BYTE(ResolutionValue("Reso1200"))), "Resolution", "Reso1200"},
        {"unlisted resolution", SET(o.byResolution = 250), "Resolution", ""},
        // Per-object settings: the job's own with custom matching, the pair list otherwise.
        {"custom, device RGB", SET(o.nColorMatch = 8; o.nImageRGBColor = 0), "Img_RGBProf", "Img_DeviceRGB"},
        {"custom, sRGB", SET(o.nColorMatch = 8; o.nImageRGBColor = 3), "Img_RGBProf", "Img_sRGB"},
        {"photo list names sRGB", SET(o.nColorMatch = 2; o.nImageRGBColor = 0), "Img_RGBProf", "Img_sRGB"},
        {"photo list lacks the pair", SET(o.nColorMatch = 2), "Text_RGBProf", ""},
        {"web takes the auto list", SET(o.nColorMatch = 5), "Img_RGBProf", "Img_DeviceRGB"},
        {"presentation has no list", SET(o.nColorMatch = 3), "Img_RGBProf", ""},
        {"custom text black", SET(o.nColorMatch = 8; o.ColorChar.nMkBlack = 1), "Text_RGBGray", "Text_BandG"},
        {"custom text black only", SET(o.nColorMatch = 8; o.ColorChar.nMkBlack = 2), "Text_RGBGray", "Text_BlackOnly"},
        {"custom image detail", SET(o.nColorMatch = 8; o.ColorImage.nScreen = 1), "Img_Halftone", "Img_Detail"},
        {"custom graph ultra", SET(o.nColorMatch = 8; o.ColorGraphics.nScreen = 0), "Graph_Halftone",
         "Graph_UltraDetail"},
        {"custom graph smooth", SET(o.nColorMatch = 8; o.ColorGraphics.nScreen = 7), "Graph_Halftone", "Graph_Smooth"},
        {"custom text vivid", SET(o.nColorMatch = 8; o.ColorChar.nColorChg = 0), "Text_RGBColorMatch", "Text_Vivid"},
        {"custom graph photographic", SET(o.nColorMatch = 8; o.ColorGraphics.nColorChg = 1), "Graph_RGBColorMatch",
         "Graph_Photographic"},
        {"custom graph 4 colour", SET(o.nColorMatch = 8; o.ColorGraphics.nMkBlack = 0), "Graph_RGBGray", "Graph_4Color"},
        {"custom graph text match", SET(o.nColorMatch = 8; o.nColorGraphics = 0), "Graphics", "Graph_MatchText"},
        {"custom graph device RGB", SET(o.nColorMatch = 8; o.nGraphicsRGBColor = 0), "Graph_RGBProf",
         "Graph_DeviceRGB"},
        {"custom text sRGB", SET(o.nColorMatch = 8; o.nCharRGBColor = 1), "Text_RGBProf", "Text_sRGB"},
        {"custom text ultra", SET(o.nColorMatch = 8; o.ColorChar.nScreen = 0), "Text_Halftone", "Text_UltraDetail"},
        {"custom profile none", SET(o.nColorMatch = 8; o.nCommonRGBColor = 0), "HPProfile", "HPProfile_None"},
        {"custom profile sRGB", SET(o.nColorMatch = 8; o.nCommonRGBColor = 1), "HPProfile", "HPProfile_sRGB"},
        {"no list at all", SET(o.nColorMatch = 0; t.P()->CmdTables[3] = nullptr), "Img_RGBProf", ""},
        // The driver's copy protection decides the image rows first.
        {"copy protect in black and white", SET(DriverCopyProtect(t); o.nCPE_CP_Color = 1; o.nColorMatch = 0),
         "Img_RGBGray", "Img_BandG"},
        {"copy protect in black and white, match as usual", SET(DriverCopyProtect(t); o.nCPE_CP_Color = 1;
                                                               o.nColorMatch = 2),
         "Img_RGBColorMatch", "Img_Photographic"},
        {"copy protect in colour", SET(DriverCopyProtect(t); o.nCPE_CP_Color = 2; o.nColorMatch = 8;
                                       o.ColorImage.nColorChg = 1),
         "Img_RGBColorMatch", "Img_Vivid"},
        {"copy protect in colour, grey as usual", SET(DriverCopyProtect(t); o.nCPE_CP_Color = 2; o.nColorMatch = 8;
                                                     o.ColorImage.nMkBlack = 2),
         "Img_RGBGray", "Img_BlackOnly"},
        {"copy protect by the printer", SET(DriverCopyProtect(t); m.CopyProtect = 1; o.nCPE_CP_Color = 1;
                                            o.nColorMatch = 8; o.ColorImage.nMkBlack = 0),
         "Img_RGBGray", "Img_4Color"},
        {"copy protect dialog 2", SET(DriverCopyProtect(t); m.CopyProtect_DlgType = 2; o.nCPE_CP_Color = 1;
                                      o.nColorMatch = 8; o.ColorImage.nMkBlack = 0),
         "Img_RGBGray", "Img_4Color"},
        // Edges.
        {"custom image edge", SET(o.nColorMatch = 8; o.bImageEdgeEnhance = 1), "Img_Edge", "Img_EdgeON"},
        {"custom text edge off", SET(o.nColorMatch = 8; o.bCharEdgeEnhance = 0; o.bTonerSave = 1), "Text_Edge",
         "Text_EdgeOFF"},
        {"custom graph edge", SET(o.nColorMatch = 8; o.bGraphEdgeEnhance = 1), "Graph_Edge", "Graph_EdgeON"},
        {"pair for the image edge", SET(o.nColorMatch = 2), "Img_Edge", "Img_EdgeON"},
        {"list without the pair", SET(o.nColorMatch = 2; o.bTonerSave = 1), "Text_Edge", ""},
        {"no list, toner save: text", SET(t.P()->CmdTables[3] = nullptr; o.bTonerSave = 1), "Text_Edge", "Text_EdgeON"},
        {"no list, toner save: graphics", SET(t.P()->CmdTables[3] = nullptr; o.bTonerSave = 1), "Graph_Edge",
         "Graph_EdgeON"},
        {"no list, toner save: image", SET(t.P()->CmdTables[3] = nullptr; o.bTonerSave = 1), "Img_Edge", "Img_EdgeOFF"},
        {"no list, no toner save", SET(t.P()->CmdTables[3] = nullptr; o.bTonerSave = 0), "Text_Edge", "Text_EdgeOFF"},
        // Toner and density.
        {"toner save wins", SET(o.bTonerSave = 1; o.bDraftPrint = 1), "TonerSave", "TonerSaveON"},
        {"draft", SET(o.bTonerSave = 0; o.bDraftPrint = 1), "TonerSave", "DraftPrintON"},
        {"neither", SET(o.bTonerSave = 0; o.bDraftPrint = 0), "TonerSave", "TonerSaveOFF"},
        {"-6", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = -6), "LowDensity", "LowDensityLevel8"},
        {"-5", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = -5), "LowDensity", "LowDensityLevel1"},
        {"1", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = 1), "LowDensity", "LowDensityLevel7"},
        {"-10", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = -10), "LowDensity", "LowDensityLevel12"},
        {"2 is out of range", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = 2), "LowDensity",
         "LowDensityLevel6"},
        {"-11 is out of range", SET(o.bTonerSave = 0; o.bDraftPrint = 0; o.nMonoDensity = -11), "LowDensity",
         "LowDensityLevel6"},
        {"draft print", SET(o.bTonerSave = 0; o.bDraftPrint = 1; o.nMonoDensity = -6), "LowDensity", ""},
        {"toner save", SET(o.bTonerSave = 1; o.bDraftPrint = 0; o.nMonoDensity = -6), "LowDensity", ""},
        {"thinning off", SET(o.bThinning = 0; o.nThinning = 3), "Thinning", "ThinningOFF"},
        {"level 3", SET(o.bThinning = 1; o.nThinning = 3), "Thinning", "ThinningLEVEL3"},
        {"level 5", SET(o.bThinning = 1; o.nThinning = 5), "Thinning", ""},
        {"level 0", SET(o.bThinning = 1; o.nThinning = 0), "Thinning", ""},
        {"area all", SET(m.ThinningArea = 1; o.bThinning = 1; o.nThinningArea = 1), "ThinningArea", "ThinningArea_All"},
        {"area text", SET(m.ThinningArea = 1; o.bThinning = 1; o.nThinningArea = 0), "ThinningArea", "ThinningArea_Text"},
        {"area 2", SET(m.ThinningArea = 1; o.bThinning = 1; o.nThinningArea = 2), "ThinningArea", ""},
        {"model without area", SET(m.ThinningArea = 0; o.bThinning = 1; o.nThinningArea = 1), "ThinningArea", ""},
        {"thinning off", SET(m.ThinningArea = 1; o.bThinning = 0; o.nThinningArea = 1), "ThinningArea", ""},
        {"on", SET(o.bPoint4Char = 1), "Point4Character", "Point4CharacterON"},
        {"off", SET(o.bPoint4Char = 0), "Point4Character", "Point4CharacterOFF"},
        {"on", SET(o.bDiminBarcode = 1), "DiminBarcode", "DiminBarcodeON"},
        {"off", SET(o.bDiminBarcode = 0), "DiminBarcode", "DiminBarcodeOFF"},
        {"off", SET(o.bSmoothing = 0; o.nSmoothing = 2), "Smoothing", "SmoothingOFF"},
        {"type 2", SET(o.bSmoothing = 1; o.nSmoothing = 2), "Smoothing", "SmoothingType2"},
        {"value 0", SET(o.bSmoothing = 1; o.nSmoothing = 0), "Smoothing", "SmoothingOFF"},
        {"value 255 selects no auto", SET(o.bSmoothing = 1; o.nSmoothing = 255), "Smoothing", "SmoothingOFF"},
        {"edge off", SET(m.EdgeType_op = 1; o.bEdgeType = 0; o.nEdgeType = 1), "EdgeType_op", "EdgeA"},
        {"edge C", SET(m.EdgeType_op = 1; o.bEdgeType = 1; o.nEdgeType = 1), "EdgeType_op", "EdgeC"},
        {"edge D", SET(m.EdgeType_op = 1; o.bEdgeType = 1; o.nEdgeType = 2), "EdgeType_op", "EdgeD"},
        {"edge B", SET(m.EdgeType_op = 1; o.bEdgeType = 1; o.nEdgeType = 0), "EdgeType_op", "EdgeB"},
        {"model without edges", SET(m.EdgeType_op = 0; o.bEdgeType = 1), "EdgeType_op", ""},
        {"outline on", SET(m.Outline = 1; o.bEdgeType = 1), "EdgeType", "EdgeTypeON"},
        {"outline off", SET(m.Outline = 1; o.bEdgeType = 0), "EdgeType", "EdgeTypeOFF"},
        {"model without outline", SET(m.Outline = 0; o.bEdgeType = 1), "EdgeType", ""},
        {"all, by trapping", SET(m.Outline = 1; o.bAutoTrapping = 1; o.nOutlineArea = 1), "OutlineArea",
         "OutlineArea_All"},
        {"text and graphics", SET(m.Outline = 1; o.bSmoothing = 1; o.nOutlineArea = 0), "OutlineArea",
         "OutlineArea_TextAndGraphics"},
        {"nothing treated", SET(m.Outline = 1; o.bSmoothing = 0; o.bThinning = 0; o.bEdgeType = 0; o.bAutoTrapping = 0),
         "OutlineArea", ""},
        {"photo", SET(o.ColorAdjustMFP.nMatchSettings = 1; o.ColorAdjustMFP.EachEtc.nMatchBalance = 3),
         "ColAdj_MatchBalance", "Each_MB_Photo"},
        {"auto", SET(o.ColorAdjustMFP.nMatchSettings = 1; o.ColorAdjustMFP.EachEtc.nMatchBalance = 1),
         "ColAdj_MatchBalance", "Each_MB_Auto"},
        {"negative", SET(o.ColorAdjustMFP.nMatchSettings = 1; o.ColorAdjustMFP.EachEtc.nMatchBalance = -1),
         "ColAdj_MatchBalance", "Each_MB_Text"},
        {"simple settings", SET(o.ColorAdjustMFP.nMatchSettings = 0; o.ColorAdjustMFP.EachEtc.nMatchBalance = 3),
         "ColAdj_MatchBalance", ""},
        {"photo", SET(o.ColorAdjustMFP.nMatchSettings = 1; o.ColorAdjustMFP.EachEtc.nScreenSmooth = 3),
         "ColAdj_ScreenSmooth", "Each_SS_Photo"},
        {"text", SET(o.ColorAdjustMFP.nMatchSettings = 1; o.ColorAdjustMFP.EachEtc.nScreenSmooth = 0),
         "ColAdj_ScreenSmooth", "Each_SS_Text"},
        {"position", SET(m.ColorAdjustUseICCU = 1; o.nUseICCU = 2), "UseICCU", "UseICCU_Pos"},
        {"position and gradation", SET(m.ColorAdjustUseICCU = 1; o.nUseICCU = 1), "UseICCU", "UseICCU_PosAndGrad"},
        {"none", SET(m.ColorAdjustUseICCU = 1; o.nUseICCU = 0), "UseICCU", "UseICCU_None"},
        {"model without the unit", SET(m.ColorAdjustUseICCU = 0; o.nUseICCU = 1), "UseICCU", ""},
    };
    // Settings per object have two sources. With nColorMatch 8 the job's own fields count,
    // otherwise the pair list does, and the cases make the two disagree: nImageRGBColor 0 gives
    // Img_DeviceRGB under 8 but Img_sRGB under 2, since gPhoto says so. For edges, a list that
    // lacks the pair writes nothing even with toner save on. Only when there is no list at all
    // does toner save decide, and then text and graphics get their edge on while the image gets
    // Img_EdgeOFF.
    Run(kCases);
}

namespace {

// The sample's sources with one FeatureSetting row replaced, compiled as the build compiles a model's variant and
// read by the model reader as a printer's files are.
class VariantRulesTest : public RulesTest {
protected:
    // Supplies the single "name = value" row that sets a variant apart from the sample. It is pure
    // virtual, so tests run on a derived fixture that names its row. SetUp calls it, which works
    // because the object is complete by then.
    virtual std::string FeatureRow() const = 0;
    // Works in a fixed order: make the folder, gather the sample's sources, compile them with the
    // override, write the image, and only then let the base fixture start on it. The model is thus
    // really compiled and read, instead of being patched in memory, so a variant also covers the
    // way from the FeatureSetting row to the fields of the model.
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Within one process the tests follow one another, and TearDown removes the folder
        // before the next one makes it again.
        folder_ = ::testing::TempDir() + "variant_" + std::to_string(getpid()) + "/";
        // Does not fail when the folder is already there, for instance after a run that was cut
        // off before its TearDown.
        std::filesystem::create_directories(folder_);
        // Collected first and opened later, because the list has to be sorted in between.
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(std::string(VARNEL_SOURCE_DIR) + "/model/VARNEL_D"))
            if (e.path().extension() == ".wrxs") files.push_back(e.path());
        // A directory iterator returns entries in no specified order. Sorting hands the sources to
        // the compiler in the same order on every machine, so the result cannot depend on the file
        // system.
        std::sort(files.begin(), files.end());
        std::vector<wrxc::Source> sources;
        for (const auto& f : files) {
            std::ifstream in(f);
            // Each source goes in under its bare file name, without the folder, followed by its
            // whole text. The empty braces are the end iterator, so an empty file gives an empty
            // text and not an error.
            sources.push_back({f.filename().string(), std::string(std::istreambuf_iterator<char>(in), {})});
        }
        wrxc::Options options;
        // The override is a small source of its own that holds one section with one row. For the
        // row "Dlg_ColorAdjust = TYPE4" its text is the section line, then that row indented by
        // four blanks. The sample's files on disk stay untouched.
        options.overrides.push_back({"variant.wrxs", "section FeatureSetting pairs\n    " + FeatureRow() + "\n"});
        std::vector<uint8_t> image;
        std::string error;
        // A fatal check, since there is no image to write when the compiler refuses the row. Its
        // own message is added to the failure, which is the quickest way to see a misspelt name or
        // type in FeatureRow.
        ASSERT_TRUE(wrxc::Compile(sources, options, &image, &error)) << error;
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before the next line reads the model. Giving it a name would keep it
        // open until the end of SetUp, with part of the image possibly still in its buffer. Binary
        // mode keeps the bytes as compiled.
        std::ofstream(folder_ + "VARNEL_D.WRX", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // Must follow the write, since the base fixture takes its model from the folder that
        // ModelFolder names.
        RulesTest::SetUp();
    }
    void TearDown() override {
        // The base goes first, so that whatever it still holds of the model is given up before the
        // files are removed.
        RulesTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    // Redirects the base fixture from its usual model to the compiled variant. The value is set at
    // the start of SetUp, so it must not be asked for before that, for example from a base
    // constructor, where this override would not be in effect anyway.
    std::string ModelFolder() const override { return folder_; }

private:
    std::string folder_;
};

class MonoDialogRulesTest : public VariantRulesTest {
protected:
    // Arrives in the model as two fields: the switch Dlg_ColorAdjust and the type 4 in
    // Dlg_ColorAdjustType. StampProfile sets the same pair by hand.
    std::string FeatureRow() const override { return "Dlg_ColorAdjust = TYPE4"; }
};

}  // namespace

// Monochrome screens and curves belong to the colour-adjustment dialog of type 4, which a model opens with its
// FeatureSetting row; the sample's own dialog (the switch on, of type 1) writes none of them.
TEST_F(MonoDialogRulesTest, MonochromeScreensAndCurvesFollowTheDialogsType) {
    // If the row did not reach the model, every case below would fail with nothing written.
    // Stopping here names the cause instead of ten symptoms.
    ASSERT_EQ(Model()->Dlg_ColorAdjustType, 4);
    // The same number can mean different things for text and image, so both are covered. For the
    // screen, 2 is MonoScrTxt_SameAsImage on the text side but MonoScrImg_Stochastic on the image
    // side. For the curve, index 1002 is SameAsImage for text, while the image, which cannot be
    // the same as itself, writes MonoToneCrvImg_Other. Values out of range end in a fixed choice:
    // text screen -1 gives Screen1, and density 7 gives MonoKeepTxtDensity_0.
    const RuleCase kCases[] = {
        {"same as image", SET(o.nMonoScrTxt = 2), "MonoScrTxt", "MonoScrTxt_SameAsImage"},
        {"other", SET(o.nMonoScrTxt = -1), "MonoScrTxt", "MonoScrTxt_Screen1"},
        {"stochastic", SET(o.nMonoScrImg = 2), "MonoScrImg", "MonoScrImg_Stochastic"},
        {"screen 2", SET(o.nMonoScrImg = 1), "MonoScrImg", "MonoScrImg_Screen2"},
        {"same as image", SET(o.MonoToneCrvTxt.nIndex = 1002), "MonoToneCrvTxt", "MonoToneCrvTxt_SameAsImage"},
        {"not set", SET(o.MonoToneCrvTxt.nIndex = 1000), "MonoToneCrvTxt", "MonoToneCrvTxt_NoSet"},
        {"image has no same-as", SET(o.MonoToneCrvImg.nIndex = 1002), "MonoToneCrvImg", "MonoToneCrvImg_Other"},
        {"image not set", SET(o.MonoToneCrvImg.nIndex = 1000), "MonoToneCrvImg", "MonoToneCrvImg_NoSet"},
        {"keep 3", SET(o.nMonoKeepTxtDensity = 3), "MonoKeepTxtDensity", "MonoKeepTxtDensity_3"},
        {"keep 7", SET(o.nMonoKeepTxtDensity = 7), "MonoKeepTxtDensity", "MonoKeepTxtDensity_0"},
    };
    // Run copies the model when it is entered, so the compiled variant, type 4 included, is the
    // state it restores before each case.
    Run(kCases);
}

// The counterpart of the variant test: values that write an option there must write nothing here.
// Without it, a rule that ignored the dialog's type would pass all the cases above.
TEST_F(RulesTest, MonochromeScreensAndCurvesNeedTheDialogOfType4) {
    ASSERT_EQ(Model()->Dlg_ColorAdjustType, 1);
    // Shows that the dialog is switched on in the sample. The silence checked below therefore
    // comes from its type and not from a missing dialog.
    ASSERT_NE(Model()->Dlg_ColorAdjust, 0);
    // Each of the five values has an option under type 4, for instance 1002 gives
    // MonoToneCrvTxt_SameAsImage and density 3 gives MonoKeepTxtDensity_3. An out-of-range value
    // would make the check weaker, as the reason for the silence would be open.
    Oem().nMonoScrTxt = 2;
    Oem().nMonoScrImg = 2;
    Oem().MonoToneCrvTxt.nIndex = 1002;
    Oem().MonoToneCrvImg.nIndex = 1000;
    Oem().nMonoKeepTxtDensity = 3;
    // All five are set at once and read one by one; the entry's name goes into the message because
    // the check is the same line for each.
    for (const char* row : {"MonoScrTxt", "MonoScrImg", "MonoToneCrvTxt", "MonoToneCrvImg", "MonoKeepTxtDensity"})
        EXPECT_EQ(Options(row), "") << row;
}

namespace {

// The value of the sample's list row `key`, -1 when the list lacks it.
template <typename Row>
LONG ListValue(const Row* list, const char* key) {
    // Stays -1 when no key matches, and the callback returns true only while that is so. The
    // caller relies on real values being zero or more, and refuses the rest before using them.
    LONG v = -1;
    devmodel::ForEachRow(list, [&](const Row& r) {
        if (std::strcmp(r.szKey, key) == 0) v = r.nValue;
        return v < 0;
    });
    return v;
}

}  // namespace

// Each choice of the sample's lists whose value a rule's table reads, named by its key, against the option that
// table gives the meaning the choice shows: the list's own value goes through the rule, so that the model's data
// and the rules cannot drift apart unseen.
TEST_F(RulesTest, SampleListChoicesWriteTheOptionsTheyName) {
    using M = devmodel::UiDeviceModel;
    // Unlike RuleCase, the number is not written in the table. `value` fetches it from the model's
    // list, `set` puts it into the job, and only then is the entry read. If a list value changes
    // in the model's sources while the rule keeps the old one, the pair falls apart here, although
    // the RuleCase tables, which use fixed numbers, would still pass.
    struct Choice {
        // First because LIST fills this member and `key` with one macro; the two must stay next to
        // each other and in this order.
        LONG (*value)(const M&);
        const char* key;
        // Gets the number as LONG and narrows it itself, since the job's fields are bytes. It also
        // sets the switches that the entry needs, such as bStaple, so that the list value alone
        // decides the result.
        void (*set)(OEMDEV&, LONG);
        const char* row;
        const char* options;
    };
// Expands to two initialisers, the lookup function and the key. The key is a literal that is
// pasted into the lambda, so nothing is captured and the lambda converts to a plain function
// pointer.
#define LIST(field, key) [](const M& m) { return ListValue(m.field, key); }, key
// Gives the body the names `o` and `v` only. There is no model here, because these cases must take
// it as the reader delivered it.
#define TO(body) [](OEMDEV& o, [[maybe_unused]] LONG v) { body; }
    // One value is often read by two entries that need not agree. The list's hold value writes
    // PrintHold for JobRetention but nothing for OutputMethod, and its secure-print value writes
    // one option for the first and three for the second. The staple and punch cases keep their
    // switch on even for StapleOff and PunchOff, which shows that the list value itself means
    // "none". The StapleWidth rows use staple mode 5, because a mode with a single point writes no
    // width.
    const Choice kChoices[] = {
        {LIST(pOutputMethod, "OutputPrint"), TO(o.nOutputMethod = BYTE(v)), "JobRetention", "NormalPrint"},
        {LIST(pOutputMethod, "OutputPrint"), TO(o.nOutputMethod = BYTE(v)), "OutputMethod", "NormalPrint"},
        {LIST(pOutputMethod, "OutputSecurePrint"), TO(o.nOutputMethod = BYTE(v)), "JobRetention", "SecurePrint"},
        {LIST(pOutputMethod, "OutputSecurePrint"), TO(o.nOutputMethod = BYTE(v)), "OutputMethod",
         "SecurePrint SecurePrintId SecPassword"},
        {LIST(pOutputMethod, "OutputHold"), TO(o.nOutputMethod = BYTE(v)), "JobRetention", "PrintHold"},
        {LIST(pOutputMethod, "OutputHold"), TO(o.nOutputMethod = BYTE(v)), "OutputMethod", ""},
        {LIST(pJobRetention, "JobRetentionOff"), TO(o.nOutputMethod = BYTE(v)), "JobRetention", "NormalPrint"},
        {LIST(pJobRetention, "JobRetentionOn"), TO(o.nOutputMethod = BYTE(v)), "JobRetention", "StoreJob"},
        {LIST(pStaple, "StapleOff"), TO(o.bStaple = 1; o.nStapleMode = BYTE(v)), "Finish", "FinishNone"},
        {LIST(pStaple, "StapleTopLeft"), TO(o.bStaple = 1; o.nStapleMode = BYTE(v)), "Finish", "FinishLeft1Point"},
        {LIST(pStaple, "StapleTopRight"), TO(o.bStaple = 1; o.nStapleMode = BYTE(v)), "Finish", "FinishRight1Point"},
        {LIST(pStaple, "StapleDoubleLeft"), TO(o.bStaple = 1; o.nStapleMode = BYTE(v)), "Finish", "FinishAny2Point"},
        {LIST(pStaple, "StapleDoubleTop"), TO(o.bStaple = 1; o.nStapleMode = BYTE(v)), "Finish", "FinishAny2Point"},
        {LIST(pStapleWidth, "StapleWidthStandard"), TO(o.bStaple = 1; o.nStapleMode = 5; o.nStapleWidth = BYTE(v)),
         "StapleWidth", "StapleWidthMidlle"},
        {LIST(pStapleWidth, "StapleWidthWide"), TO(o.bStaple = 1; o.nStapleMode = 5; o.nStapleWidth = BYTE(v)),
         "StapleWidth", "StapleWidthWide"},
        {LIST(pHolePunch, "PunchOff"), TO(o.bPunch = 1; o.nPunchNum = BYTE(v)), "HolePunch", "HolePunchOFF"},
        {LIST(pHolePunch, "Punch2Holes"), TO(o.bPunch = 1; o.nPunchNum = BYTE(v)), "HolePunch", "TwoHoles"},
        {LIST(pHolePunch, "Punch4Holes"), TO(o.bPunch = 1; o.nPunchNum = BYTE(v)), "HolePunch", "FourHoles"},
        {LIST(pFolding, "FoldingHalf"), TO(o.bFolding = 1; o.nFoldingMode = BYTE(v)), "Folding", "HalfFoldIn"},
        {LIST(pOutputOrder, "OutputOrderFaceDown"), TO(o.nOutputMode = BYTE(v)), "OutputOrder", "FaceDownOneN"},
        {LIST(pOutputOrder, "OutputOrderFaceUp"), TO(o.nOutputMode = BYTE(v)), "OutputOrder", "FaceUpNOne"},
        {LIST(pCombination, "Combination2in1"), TO(o.bLayout = 1; o.nLayoutMode = BYTE(v)), "Layout", "LayoutRpt2in1"},
        {LIST(pDoubleSides, "Simplex"), TO(o.nDuplex = BYTE(v)), "Duplex", "DuplexOFF"},
        {LIST(pDoubleSides, "Duplex"), TO(o.nDuplex = BYTE(v)), "Duplex", "DuplexON"},
        {LIST(pSelectColor, "AutoColor"), TO(o.nColorMode = BYTE(v)), "SelectColorMFP", "FullColor"},
        {LIST(pSelectColor, "Color"), TO(o.nColorMode = BYTE(v)), "SelectColorMFP", "ForcedFullColor"},
        {LIST(pSelectColor, "Mono"), TO(o.nColorMode = BYTE(v)), "SelectColorMFP", "GrayScale"},
        {LIST(pSelectColor, "2Color"), TO(o.nColorMode = BYTE(v)), "SelectColorMFP", "2Color"},
    };
#undef LIST
#undef TO
    // Only the job is saved. The choices get the model as a const reference and cannot change it.
    const OEMDEV oem = Oem();
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.row);
        // Read afresh from the live model for each choice, so the number in a failure message is
        // the one the model's list really holds.
        const LONG v = c.value(*Model());
        // Has to come before the value is used: cast to BYTE, a missing key's -1 would become 255
        // and look like an ordinary wrong option. Being fatal, it also ends the test at the first
        // missing key, so later choices are not tried.
        ASSERT_GE(v, 0) << "the sample lists no " << c.key;
        // Keeps one choice from supporting the next. A bStaple left on, say, would hide that a
        // later row forgot to set it.
        Oem() = oem;
        c.set(Oem(), v);
        EXPECT_EQ(Options(c.row), c.options) << "value " << v;
    }
}

// The value reaches the header as text, so what matters is the sign. The field is a 16-bit SHORT,
// and 0xFFFD has to come out as -3 (65533 minus 65536), not as 65533. The cases cover a small
// negative number, zero and both ends of the range.
TEST_F(RulesTest, ColourPatchPositionIsASignedLiteralLine) {
    struct Case { SHORT value; const char* line; };
    // The line break at the end of each expected line is part of the check. Without it the text
    // for -3 would also be found in the line for -32768, and any longer number with the same first
    // digits would pass.
    const Case kCases[] = {
        {SHORT(0xFFFD), "@PJL SET ICCUCOLORPATCHPOSITION = -3\n"},
        {0, "@PJL SET ICCUCOLORPATCHPOSITION = 0\n"},
        {32767, "@PJL SET ICCUCOLORPATCHPOSITION = 32767\n"},
        {SHORT(0x8000), "@PJL SET ICCUCOLORPATCHPOSITION = -32768\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        // Each case writes this one field, so nothing has to be restored between them.
        Oem().nColorPatchPosAdjust = c.value;
        const std::string trace = Trace();
        // The search below would be content with one right line among several. Counting the
        // variable's name makes sure that no second line with another value follows.
        EXPECT_EQ(Count(trace, "ICCUCOLORPATCHPOSITION"), 1u);
        EXPECT_NE(trace.find(c.line), std::string::npos);
    }
}

namespace {
// The custom-paper block's two counts: the user's papers, then the device's behind them.
void SetCustomCounts(HeaderTest& t, SHORT user, SHORT device) {
    // Copied as bytes, so the block needs no particular alignment. Both counts are signed, and the
    // cases use that to pass negative ones.
    std::memcpy(t.P()->CustomPaper, &user, 2);
    // Lies straight behind the user's count, at offset 2. Run clears the same four bytes before
    // each case.
    std::memcpy(t.P()->CustomPaper + 2, &device, 2);
}
}  // namespace

// The CustomPaper cases fit one formula: the user's count, at most 9, plus the device's count if
// the model takes it, held between 0 and 29. So 12 and 3 give 9 + 3 = 12, written as 0 to 12; 9
// and 300 stop at 29; 400 without device papers gives 9. Sums below zero, such as -5 + 3 or 2 - 7,
// still write the entry 0. The numbers are selections of iCustomPaperSel, one command for each.
TEST_F(RulesTest, PaperTrayMediaAndLayoutRules) {
    static const RuleCase kCases[] = {
        {"landscape", SET(o.nOrientation = 2), "Orientation", "Landscape"},
        {"portrait", SET(o.nOrientation = 1), "Orientation", "Portrait"},
        {"out of range", SET(o.nOrientation = 9), "Orientation", "Portrait"},
        {"a standard paper", SET(o.nOutPaperSize = o.nPaperSize), "OutPaperSize", "OutPaperSize"},
        // n + 1 commands, each naming the paper iCustomPaperSel selects (0: the block itself).
        {"12 user and 3 device papers", SET(m.SetCustomPaper_Device = 1; SetCustomCounts(t, 12, 3)), "CustomPaper",
         "0 1 2 3 4 5 6 7 8 9 10 11 12"},
        {"device papers not taken", SET(m.SetCustomPaper_Device = 0; SetCustomCounts(t, 2, 3)), "CustomPaper", "0 1 2"},
        {"no papers", SET(m.SetCustomPaper_Device = 1; SetCustomCounts(t, 0, 0)), "CustomPaper", "0"},
        {"negative user count", SET(m.SetCustomPaper_Device = 1; SetCustomCounts(t, -5, 3)), "CustomPaper", "0"},
        {"negative device count", SET(m.SetCustomPaper_Device = 1; SetCustomCounts(t, 2, -7)), "CustomPaper", "0"},
        // A device count the block cannot hold names no entry past its 29.
        {"device count past the block", SET(m.SetCustomPaper_Device = 1; SetCustomCounts(t, 9, 300)), "CustomPaper",
         "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29"},
        {"user count past the block", SET(m.SetCustomPaper_Device = 0; SetCustomCounts(t, 400, 0)), "CustomPaper",
         "0 1 2 3 4 5 6 7 8 9"},
        {"user media name", SET(), "UserMediaName", "UserMediaName"},
        {"full bleed TYPE2", SET(m.FullBleed = 3; o.nFullBleed = 1), "FullBleed", "FullBleedON"},
        {"full bleed TYPE2 off", SET(m.FullBleed = 3; o.nFullBleed = 0), "FullBleed", "FullBleedOFF"},
        {"full bleed other type", SET(m.FullBleed = 1; o.nFullBleed = 1), "FullBleed", ""},
        {"paper option", SET(m.PaperOption1 = 1; o.bPaperOption1 = 1), "PaperOption1", "PaperOption1ON"},
        {"paper option off", SET(m.PaperOption1 = 1; o.bPaperOption1 = 0), "PaperOption1", "PaperOption1OFF"},
        {"model without paper option", SET(m.PaperOption1 = 0; o.bPaperOption1 = 1), "PaperOption1", ""},
        {"rect out", SET(o.bRectOutMode = 1), "RectOutMode", "RectOutModeON"},
        {"rect out off", SET(o.bRectOutMode = 0), "RectOutMode", "RectOutModeOFF"},
        {"print position by TYPE2", SET(m.PrintPosition = 2; o.nPrintPosition = 1), "PrintPositionSetting",
         "PrnPos_Center"},
        {"back edge", SET(m.PrintPosition = 2; o.nPrintPosition = 2), "PrintPositionSetting", "PrnPos_BackEdge"},
        {"top edge", SET(m.PrintPosition = 2; o.nPrintPosition = 0), "PrintPositionSetting", "PrnPos_TopEdge"},
        {"model without print position", SET(m.PrintPosition = 0; o.nPrintPosition = 1), "PrintPositionSetting", ""},
        {"in tray", SET(), "InTray", "InTray"},
        {"auto tray chains", SET(o.nDefaultSource = AutoTrayCode()), "TrayChain", "TrayChainYES"},
        {"tray 1 does not", SET(o.nDefaultSource = 257), "TrayChain", "TrayChainNO"},
        {"mapping", SET(), "TrayMapping", "TrayMappingOFF"},
        {"media type", SET(), "MediaType", "MediaType"},
        {"media weight", SET(), "MediaWeight", "MediaWeight"},
        {"media colour", SET(), "MediaColor", "MediaColor"},
        {"media colour name", SET(), "MediaColorName", "MediaColorName"},
        {"thick 2 from the list", SET(m.MediaTypeDetail = 0; o.nMediaType = 4), "MediaType_cb", "Thick2"},
        {"a type the list lacks", SET(m.MediaTypeDetail = 0; o.nMediaType = 99), "MediaType_cb", ""},
        {"feed direction", SET(m.FeedDirection = 1), "FeedDirection", "FeedDirection"},
        {"model without feed direction", SET(m.FeedDirection = 0), "FeedDirection", ""},
        {"profile chosen", SET(o.InTrayPPFValue.nPPFIndex = 3), "PaperProfile", "PaperProfile"},
        {"no profile", SET(o.InTrayPPFValue.nPPFIndex = 0), "PaperProfile", ""},
        {"profile hole", SET(m.MediaTypeDetail = 1; m.EntryPaperType = 2; o.InTrayPPFValue.nPPFIndex = 1;
                             o.InTrayPPFValue.nPPFHole = 1; o.nDefaultSource = 257),
         "MediaPrepunched", "Punch_ON"},
        {"auto tray record", SET(m.MediaTypeDetail = 1; m.EntryPaperType = 1; o.nDefaultSource = AutoTrayCode();
                                 o.PTInfoAuto.nPaperPrePunched = 1),
         "MediaPrepunched", "Punch_ON"},
        {"tray record", SET(m.MediaTypeDetail = 1; m.EntryPaperType = 1; o.nDefaultSource = 258;
                            o.PTInfoEach[3].nValue = 258; o.PTInfoEach[3].nPaperPrePunched = 1),
         "MediaPrepunched", "Punch_ON"},
        {"tray record not punched", SET(m.MediaTypeDetail = 1; m.EntryPaperType = 1; o.nDefaultSource = 258;
                                        o.PTInfoEach[3].nValue = 258; o.PTInfoEach[3].nPaperPrePunched = 0),
         "MediaPrepunched", "Punch_OFF"},
        {"a tray no record names", SET(m.MediaTypeDetail = 1; m.EntryPaperType = 1; o.nDefaultSource = 999;
                                       for (PTInfo& r : o.PTInfoEach) r.nPaperPrePunched = 1),
         "MediaPrepunched", "Punch_OFF"},
        {"model without media detail", SET(m.MediaTypeDetail = 0; o.PTInfoAuto.nPaperPrePunched = 1), "MediaPrepunched",
         ""},
        {"4 up", SET(o.bNup = 1; o.nNup = 2), "Nup", "4up"},
        {"16 up", SET(o.bNup = 1; o.nNup = 5), "Nup", "16up"},
        {"poster code", SET(o.bNup = 1; o.nNup = 8), "Nup", ""},
        {"N-up off", SET(o.bNup = 0; o.nNup = 2), "Nup", ""},
        {"unknown code", SET(o.bNup = 1; o.nNup = 6), "Nup", ""},
        {"duplex 0", SET(o.nDuplex = 0), "Duplex", "DuplexON"},
        {"simplex", SET(o.nDuplex = 1), "Duplex", "DuplexOFF"},
        {"long edge", SET(o.nDuplex = 2), "Duplex", "DuplexON"},
        {"printer booklet", SET(m.BookletPrint = 0; o.nDuplex = 3), "Duplex", "DuplexOFF"},
        {"driver booklet", SET(m.BookletPrint = 1; o.nDuplex = 4), "Duplex", "DuplexON"},
        {"repeat 4 in 1", SET(o.bLayout = 1; o.nLayoutMode = 7), "Layout", "LayoutRpt4in1"},
        {"horizontal", SET(o.bLayout = 1; o.nLayoutMode = 9), "Layout", "LayoutNormal4in1Horizonal"},
        {"repeat down", SET(o.bLayout = 1; o.nLayoutMode = 5), "Layout", "TwoRepeatR_D"},
        {"mode 6", SET(o.bLayout = 1; o.nLayoutMode = 6), "Layout", "LayoutNormal2in1"},
        {"printer booklet", SET(o.bLayout = 0; m.BookletPrint = 0; o.nDuplex = 3; o.bMusenToji = 1), "Layout",
         "LayoutBooklet4in1"},
        {"adhesive", SET(o.bLayout = 0; m.BookletPrint = 1; o.nDuplex = 3; o.bMusenToji = 1), "Layout", "LayoutAdhesive"},
        {"normal", SET(o.bLayout = 0; o.nDuplex = 1; o.bMusenToji = 0), "Layout", "LayoutNormal"},
        {"binding 3", SET(o.nBinding = 3), "BindingEdge", "LeftBinding"},
        {"binding 5", SET(o.nBinding = 5), "BindingEdge", "RightBinding"},
        {"binding 16", SET(o.nBinding = 16), "BindingEdge", "RightBinding"},
        {"binding 6", SET(o.nBinding = 6), "BindingEdge", "TopBinding"},
        {"binding 17", SET(o.nBinding = 17), "BindingEdge", "TopBinding"},
        {"rotate by the printer", SET(m.Rotate180 = 2; o.bRotate180 = 1), "Rotate180", "Rotate180_ON"},
        {"not rotated", SET(m.Rotate180 = 2; o.bRotate180 = 0), "Rotate180", "Rotate180_OFF"},
        {"rotate by the driver", SET(m.Rotate180 = 1; o.bRotate180 = 1), "Rotate180", ""},
        {"driver shifts", SET(m.ImageShiftPrint = 1; o.bImgShift = 1), "ImageShift", ""},
        {"shift off", SET(m.ImageShiftPrint = 0; o.bImgShift = 0), "ImageShift", "ImageShiftOFF"},
        {"no switch setup", SET(m.ImageShiftPrint = 0; m.ImageShift_SwitchSetup = 0; o.bImgShift = 1;
                                o.nImgShiftSetting = 1),
         "ImageShift", "ImgShiftMFP_Driver"},
        {"printer setting", SET(m.ImageShiftPrint = 0; m.ImageShift_SwitchSetup = 1; o.bImgShift = 1;
                                o.nImgShiftSetting = 1),
         "ImageShift", "ImgShiftMFP_Printer"},
        {"driver setting", SET(m.ImageShiftPrint = 0; m.ImageShift_SwitchSetup = 1; o.bImgShift = 1;
                               o.nImgShiftSetting = 0),
         "ImageShift", "ImgShiftMFP_Driver"},
        {"precision, booklet", SET(m.ImageShiftType = 2; o.nDuplex = 3; o.ImgShiftFronSide.bImgShiftPOD_Precision = 1),
         "ImgShiftPOD_Precision", "ImgShiftPOD_Precision_ON"},
        {"precision, adhesive", SET(m.ImageShiftType = 2; o.nDuplex = 1; o.bMusenToji = 1), "ImgShiftPOD_Precision",
         "ImgShiftPOD_Precision_OFF"},
        {"precision, layout needs type 3", SET(m.ImageShiftType = 2; o.nDuplex = 1; o.bLayout = 1),
         "ImgShiftPOD_Precision", ""},
        {"precision, layout type 3", SET(m.ImageShiftType = 3; o.nDuplex = 1; o.bLayout = 1), "ImgShiftPOD_Precision",
         "ImgShiftPOD_Precision_OFF"},
        {"precision, duplex 4 type 3", SET(m.ImageShiftType = 3; o.nDuplex = 4), "ImgShiftPOD_Precision",
         "ImgShiftPOD_Precision_OFF"},
        {"precision, duplex 4 type 2", SET(m.ImageShiftType = 2; o.nDuplex = 4), "ImgShiftPOD_Precision", ""},
        {"precision, type 1", SET(m.ImageShiftType = 1; o.nDuplex = 3), "ImgShiftPOD_Precision", ""},
        {"page set all", SET(m.ImageShiftType = 3; o.nDuplex = 4; o.ImgShiftFronSide.bImgShiftPOD_Pageset = 1),
         "ImageShiftPOD_PageSet", "ImageShiftPOD_PageSetAll"},
        {"page set single", SET(m.ImageShiftType = 3; o.bMusenToji = 1; o.ImgShiftFronSide.bImgShiftPOD_Pageset = 2),
         "ImageShiftPOD_PageSet", "ImageShiftPOD_PageSetSingle"},
        {"page set, type 2", SET(m.ImageShiftType = 2; o.nDuplex = 4), "ImageShiftPOD_PageSet", ""},
        {"page set, simplex", SET(m.ImageShiftType = 3; o.nDuplex = 1; o.bMusenToji = 0), "ImageShiftPOD_PageSet", ""},
        {"tab shift", SET(o.bTABImageShift = 1), "TABImageShift", "TABImageShift_ON"},
        {"no tab shift", SET(o.bTABImageShift = 0), "TABImageShift", "TABImageShift_OFF"},
    };
    // The image shift entries depend on who shifts and on the model's type. If the driver does it
    // (ImageShiftPrint 1), ImageShift is silent; otherwise off is written as such, and without a
    // switch setup the driver's setting is named even when nImgShiftSetting is 1. For the
    // precision entry, type 2 accepts duplex 3 or adhesive binding, type 3 also accepts a layout
    // or duplex 4, and type 1 writes nothing. The page set entry needs type 3, so the same duplex
    // 4 is silent under type 2.
    Run(kCases);
}

// Binding 14 takes its edge from the layout query.
TEST_F(RulesTest, LayoutBindingAsksThePaperQuery) {
    // Set before the job's paper is derived below, so that the query sees the same binding as the
    // header will.
    Oem().nBinding = 14;
    // The query takes a description of the paper and not the job itself, so the expected edge is
    // worked out from the same settings that the rule reads.
    const devmodel::JobPaper jp = devmodel::JobPaperFromOemdev(Oem());
    // The expectation is computed and not written down, because the answer depends on the paper
    // and orientation of the sample job. What is tested is that the rule asks this query and
    // translates its answer; whether the query is right is not decided here.
    const LONG edge = devmodel::GetLayoutBindingEdge(devmodel::GetEffectivePaperId(Model(), jp), Oem().nOrientation, jp);
    // The same grouping as for the direct bindings in the table: 5 and 16 are right, 6 and 17 are
    // top. What is left counts as left, as binding 3 does.
    const char* want = (edge == 1 || edge == 5 || edge == 16)   ? "RightBinding"
                       : (edge == 2 || edge == 6 || edge == 17) ? "TopBinding"
                                                                : "LeftBinding";
    EXPECT_EQ(Options("BindingEdge"), want);
}

// The last command leaves iCustomPaperSel at its count, for the variables after it.
TEST_F(RulesTest, CustomPaperLeavesTheLastSelection) {
    // Device papers must be taken for the count to pass 9; with this switch at 0 the same block
    // would end at 9.
    Model()->SetCustomPaper_Device = 1;
    SetCustomCounts(*this, 12, 3);
    Build();
    // Twelve is 9 user papers, the most that are counted out of 12, plus 3 from the device. Later
    // variables read this selection, so resetting it after the loop would change what they name.
    EXPECT_EQ(P()->jobTicket.iCustomPaperSel, 12);
}

// Many switches here count as on only with the value 1: bCenterErase 2 writes CenterEraseOFF and
// nTabPaperEjection 2 writes TabPaperEjectionOFF. Codes without a meaning differ by entry: punch 0
// and 20 write HolePunchOFF, slit 3 writes Slit_Off, but fold 18 writes HalfFoldIn, as mode 0
// does. A centre staple can also fold by itself: with bFolding 0, bCenterStapleFold 1 and mode 8,
// Folding writes FoldCntrFoldIn.
TEST_F(RulesTest, FinishingCoverAndInsertRules) {
    // JobOffset writes up to three options. Uncollated jobs get the sheets offset even with
    // bOffset_SortOn 1. For collated jobs, bOffset_SortOn 1 drops the sheets offset and
    // bOffset_SortOnSheetsCopies 1 adds the copies offset in front: 1 and 1 give copies alone, 0
    // and 1 give copies then sheets, 2 and 0 give sheets alone. PBUserMediaName appears under two
    // entries with different tray limits: PerfectBindMode writes it for tray 8 but not 9, the
    // entry of that name for tray 11 but not 12.
    static const RuleCase kCases[] = {
        {"collated by the application", SET(t.P()->pdmState->dm.dm.dmCollate = 1; o.bCollate = 0), "Collate",
         "CollateON"},
        {"collated by the settings", SET(t.P()->pdmState->dm.dm.dmCollate = 0; o.bCollate = 1), "Collate", "CollateON"},
        {"not collated", SET(t.P()->pdmState->dm.dm.dmCollate = 0; o.bCollate = 0), "Collate", "CollateOFF"},
        {"offset off", SET(o.bJobOffset = 0), "JobOffset", "JobOffsetOFF"},
        {"uncollated", SET(o.bJobOffset = 1; o.bCollate = 0; o.bOffset_SortOn = 1), "JobOffset",
         "JobOffsetON SheetsOffset"},
        {"both sort flags", SET(o.bJobOffset = 1; o.bCollate = 1; o.bOffset_SortOn = 1; o.bOffset_SortOnSheetsCopies = 1),
         "JobOffset", "JobOffsetON CopiesOffset"},
        {"sheets and copies", SET(o.bJobOffset = 1; o.bCollate = 1; o.bOffset_SortOn = 0;
                                  o.bOffset_SortOnSheetsCopies = 1),
         "JobOffset", "JobOffsetON CopiesOffset SheetsOffset"},
        {"collated, no sort flag", SET(o.bJobOffset = 1; o.bCollate = 1; o.bOffset_SortOn = 2;
                                       o.bOffset_SortOnSheetsCopies = 0),
         "JobOffset", "JobOffsetON SheetsOffset"},
        {"output tray", SET(), "OutputTray", "OutputTray"},
        {"face up, 1 to N", SET(o.nOutputMode = 3), "OutputOrder", "FaceUpOneN"},
        {"face down, N to 1", SET(o.nOutputMode = 1), "OutputOrder", "FaceDownNOne"},
        {"other", SET(o.nOutputMode = 0), "OutputOrder", "FaceDownOneN"},
        {"arrangement", SET(m.PaperArrangement = 1), "PaperArrangement", "PaperArrangement"},
        {"model without arrangement", SET(m.PaperArrangement = 0), "PaperArrangement", ""},
        {"pile", SET(o.bPileMode = 1), "PileMode", "PileModeON"},
        {"no pile", SET(o.bPileMode = 0), "PileMode", "PileModeOFF"},
        {"tandem", SET(o.bTandem = 1), "Tandem", "TandemON"},
        {"no tandem", SET(o.bTandem = 0), "Tandem", "TandemOFF"},
        {"divided", SET(o.bPageLoop = 1), "DivideFinish", "DivideFinish"},
        {"not divided", SET(o.bPageLoop = 0), "DivideFinish", ""},
        {"chapters", SET(o.bChapterMode = 1; o.szChapterPage[0] = u'3'), "Chapter", "ChapterON"},
        {"chapters without pages", SET(o.bChapterMode = 1; o.szChapterPage[0] = 0), "Chapter", "ChapterOFF"},
        {"glossy", SET(m.GlossyMode = 1; o.bGlossyMode = 1), "GlossyMode", "GlossyModeON"},
        {"not glossy", SET(m.GlossyMode = 1; o.bGlossyMode = 0), "GlossyMode", "GlossyModeOFF"},
        {"model without glossy", SET(m.GlossyMode = 0; o.bGlossyMode = 1), "GlossyMode", ""},
        {"listed staple", SET(o.bStaple = 1; o.nStapleMode = 5), "Staple", "StapleDoubleLeft"},
        {"staple off", SET(o.bStaple = 0; o.nStapleMode = 3), "Staple", "StapleOFF"},
        {"mode the list lacks", SET(o.bStaple = 1; o.nStapleMode = 9), "Staple", "StapleOFF"},
        {"nothing", SET(o.bStaple = 0; o.bCenterStapleFold = 0), "Finish", "FinishNone"},
        {"centre staple 4 pages", SET(o.bStaple = 0; o.bCenterStapleFold = 1; o.nCenterStapleCount = 1), "Finish",
         "CenterStaple4P"},
        {"centre staple", SET(o.bStaple = 0; o.bCenterStapleFold = 1; o.nCenterStapleCount = 2), "Finish",
         "CenterStaple"},
        {"left point", SET(o.bStaple = 1; o.nStapleMode = 3), "Finish", "FinishLeft1Point"},
        {"right point", SET(o.bStaple = 1; o.nStapleMode = 4), "Finish", "FinishRight1Point"},
        {"two points", SET(o.bStaple = 1; o.nStapleMode = 6), "Finish", "FinishAny2Point"},
        {"saddle", SET(o.bStaple = 1; o.nStapleMode = 8), "Finish", "CenterStaple"},
        {"mode 1", SET(o.bStaple = 1; o.nStapleMode = 1), "Finish", "FinishNone"},
        {"narrow", SET(o.bStaple = 1; o.nStapleMode = 5; o.nStapleWidth = 2), "StapleWidth", "StapleWidthNarrow"},
        {"middle", SET(o.bStaple = 1; o.nStapleMode = 7; o.nStapleWidth = 1), "StapleWidth", "StapleWidthMidlle"},
        {"wide", SET(o.bStaple = 1; o.nStapleMode = 6; o.nStapleWidth = 0), "StapleWidth", "StapleWidthWide"},
        {"one point", SET(o.bStaple = 1; o.nStapleMode = 3; o.nStapleWidth = 2), "StapleWidth", ""},
        {"punch off", SET(o.bPunch = 0; o.nPunchNum = 1), "HolePunch", "HolePunchOFF"},
        {"two holes", SET(o.bPunch = 1; o.nPunchNum = 6), "HolePunch", "TwoHoles"},
        {"three holes", SET(o.bPunch = 1; o.nPunchNum = 7), "HolePunch", "ThreeHoles"},
        {"four holes", SET(o.bPunch = 1; o.nPunchNum = 12), "HolePunch", "FourHoles"},
        {"stream holes", SET(o.bPunch = 1; o.nPunchNum = 13), "HolePunch", "StreamHoles"},
        {"double holes", SET(o.bPunch = 1; o.nPunchNum = 19), "HolePunch", "DoubleHoles"},
        {"punch 20", SET(o.bPunch = 1; o.nPunchNum = 20), "HolePunch", "HolePunchOFF"},
        {"punch 0", SET(o.bPunch = 1; o.nPunchNum = 0), "HolePunch", "HolePunchOFF"},
        {"trim", SET(o.bTrim = 1), "Trim", "TrimON"},
        {"no trim", SET(o.bTrim = 0), "Trim", "TrimOFF"},
        {"erase", SET(o.bCenterErase = 1), "CenterErase", "CenterEraseON"},
        {"erase 2", SET(o.bCenterErase = 2), "CenterErase", "CenterEraseOFF"},
        {"no folding", SET(o.bFolding = 0; o.bCenterStapleFold = 0), "Folding", "FoldingOFF"},
        {"centre staple folds", SET(o.bFolding = 0; o.bCenterStapleFold = 1; o.nFoldingMode = 8), "Folding",
         "FoldCntrFoldIn"},
        {"mode 0", SET(o.bFolding = 1; o.nFoldingMode = 0), "Folding", "HalfFoldIn"},
        {"Z fold 2", SET(o.bFolding = 1; o.nFoldingMode = 1), "Folding", "Z_Fold2"},
        {"gate out", SET(o.bFolding = 1; o.nFoldingMode = 12), "Folding", "GateFoldOut"},
        {"Z fold", SET(o.bFolding = 1; o.nFoldingMode = 17), "Folding", "Z_Fold"},
        {"mode 18", SET(o.bFolding = 1; o.nFoldingMode = 18), "Folding", "HalfFoldIn"},
        {"square fold", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 1), "SquareFold",
         "SquareFoldON"},
        {"no square fold", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 0), "SquareFold",
         "SquareFoldOFF"},
        {"no centre staple", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 0; o.bSquareFold = 1), "SquareFold", ""},
        {"model without", SET(m.SetCenterStaple = 0; o.bCenterStapleFold = 1; o.bSquareFold = 1), "SquareFold", ""},
        {"weak 2", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 1; o.nSquareFoldSpin = -2),
         "SquareFoldSpinScroll", "SquareFoldSpinScroll_WEAK2"},
        {"strong", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 1; o.nSquareFoldSpin = 1),
         "SquareFoldSpinScroll", "SquareFoldSpinScroll_STRONG"},
        {"normal", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 1; o.nSquareFoldSpin = 3),
         "SquareFoldSpinScroll", "SquareFoldSpinScroll_NORMAL"},
        {"without square fold", SET(m.SetCenterStaple = 1; o.bCenterStapleFold = 1; o.bSquareFold = 0;
                                    o.nSquareFoldSpin = 1),
         "SquareFoldSpinScroll", ""},
        {"split", SET(m.BookletSplit = 1; o.bBookletSplit = 1), "BookletSplit", "BookletSplit"},
        {"not split", SET(m.BookletSplit = 1; o.bBookletSplit = 0), "BookletSplit", ""},
        {"spread", SET(m.BookSpread = 1; o.bBookSpread = 1), "BookSpread", "BookSpreadON"},
        {"no spread", SET(m.BookSpread = 1; o.bBookSpread = 0), "BookSpread", "BookSpreadOFF"},
        {"model without spread", SET(m.BookSpread = 0; o.bBookSpread = 1), "BookSpread", ""},
        {"perfect binding off", SET(o.bPerfectBinding = 0), "PerfectBindMode", "PBMode_OFF"},
        {"profile 510", SET(o.bPerfectBinding = 1; o.nCoverMode = 3; m.EntryPaperType = 2; m.PBCoverSize = 1;
                            o.PBCoverPPFValue.nPPFIndex = 510),
         "PerfectBindMode", "PBMode_ON PBPaperSize"},
        {"profile 4", SET(o.bPerfectBinding = 1; o.nCoverMode = 4; m.EntryPaperType = 2; m.PBCoverSize = 1;
                          o.PBCoverPPFValue.nPPFIndex = 4),
         "PerfectBindMode", "PBMode_ON PBPaperProfile PBPaperSize"},
        {"no profile", SET(o.bPerfectBinding = 1; o.nCoverMode = 1; m.EntryPaperType = 2; m.PBCoverSize = 1;
                           o.PBCoverPPFValue.nPPFIndex = 0),
         "PerfectBindMode", "PBMode_ExceptNin1"},
        {"cover size off", SET(o.bPerfectBinding = 1; o.nCoverMode = 3; m.EntryPaperType = 2; m.PBCoverSize = 0;
                               o.PBCoverPPFValue.nPPFIndex = 4),
         "PerfectBindMode", "PBMode_ON"},
        {"entry paper name, tray 8", SET(o.bPerfectBinding = 1; o.nCoverMode = 1; m.EntryPaperType = 1;
                                         m.EntryPaperName = 1; o.nCoverTray = 8),
         "PerfectBindMode", "PBMode_ExceptNin1 PBUserMediaName"},
        {"entry paper name, tray 9", SET(o.bPerfectBinding = 1; o.nCoverMode = 1; m.EntryPaperType = 1;
                                         m.EntryPaperName = 1; o.nCoverTray = 9),
         "PerfectBindMode", "PBMode_ExceptNin1"},
        {"cover tray 11", SET(o.bPerfectBinding = 1; o.nCoverTray = 11), "PBUserMediaName", "PBUserMediaName"},
        {"cover tray 12", SET(o.bPerfectBinding = 1; o.nCoverTray = 12), "PBUserMediaName", ""},
        {"without binding", SET(o.bPerfectBinding = 0; o.nCoverTray = 1), "PBUserMediaName", ""},
        {"crease off", SET(o.bPerfectBinding = 1; o.nPBCoverCrease = 0), "PBCoverCrease", "PBCoverCreaseOFF"},
        {"crease on", SET(o.bPerfectBinding = 1; o.nPBCoverCrease = 1), "PBCoverCrease", ""},
        {"gutter", SET(o.bPerfectBinding = 1; o.nPBCoverCrease = 1; o.nPBCoverCreaseSide = 1), "PBCoverCreaseSide",
         "PBCoverCreaseSideGutter"},
        {"spine", SET(o.bPerfectBinding = 1; o.nPBCoverCrease = 1; o.nPBCoverCreaseSide = 0), "PBCoverCreaseSide",
         "PBCoverCreaseSideSpine"},
        {"no crease side", SET(o.bPerfectBinding = 1; o.nPBCoverCrease = 0; o.nPBCoverCreaseSide = 1),
         "PBCoverCreaseSide", ""},
        {"ring", SET(o.bRingBinding = 1), "RingBindMode", "RBMode_ON"},
        {"no ring", SET(o.bRingBinding = 0), "RingBindMode", "RBMode_OFF"},
        {"front in", SET(o.bRingBinding = 1; o.nDuplex = 1; o.bRB_FrontFace = 1), "RB_FrontFace", "RB_FrontFaceIn"},
        {"front out", SET(o.bRingBinding = 1; o.nDuplex = 2; o.bRB_FrontFace = 0), "RB_FrontFace", "RB_FrontFaceOut"},
        {"front, booklet", SET(o.bRingBinding = 1; o.nDuplex = 3; o.bRB_FrontFace = 1), "RB_FrontFace", ""},
        {"back in", SET(o.bRingBinding = 1; o.nDuplex = 1; o.bRB_BackFace = 1), "RB_BackFace", "RB_BackFaceIn"},
        {"back, no ring", SET(o.bRingBinding = 0; o.nDuplex = 1; o.bRB_BackFace = 1), "RB_BackFace", ""},
        {"slit all", SET(m.Slit = 1; o.bSlit = 1; o.nSlit = 1), "Slit", "Slit_All"},
        {"slit cover", SET(m.Slit = 1; o.bSlit = 1; o.nSlit = 2), "Slit", "Slit_CoverOnly"},
        {"slit 3", SET(m.Slit = 1; o.bSlit = 1; o.nSlit = 3), "Slit", "Slit_Off"},
        {"slit off", SET(m.Slit = 1; o.bSlit = 0; o.nSlit = 1), "Slit", "Slit_Off"},
        {"model without slit", SET(m.Slit = 0; o.bSlit = 1), "Slit", ""},
        {"top position", SET(m.Slit = 1; o.bSlit = 1), "TopSlitPostion", "TopSlitPostionM"},
        {"bottom position", SET(m.Slit = 1; o.bSlit = 1), "bottomSlitPostion", "BottomSlitPostionM"},
        {"body position", SET(m.Slit = 1; o.bSlit = 1), "BodySlitPostion", "BodySlitPostionM"},
        {"position, slit off", SET(m.Slit = 1; o.bSlit = 0), "BodySlitPostion", ""},
        {"crease", SET(m.Crease = 1; o.bCrease = 1), "Crease", "CreaseON"},
        {"no crease", SET(m.Crease = 1; o.bCrease = 0), "Crease", "CreaseOFF"},
        {"model without crease", SET(m.Crease = 0; o.bCrease = 1), "Crease", ""},
        {"three creases", SET(m.Crease = 1; o.bCrease = 1; o.nCreasePos = 2), "Crease_cb", "Crease_Tri"},
        {"one crease", SET(m.Crease = 1; o.bCrease = 1; o.nCreasePos = 0), "Crease_cb", "Crease_One"},
        {"crease off", SET(m.Crease = 1; o.bCrease = 0; o.nCreasePos = 2), "Crease_cb", ""},
        {"one position", SET(m.Crease = 1; o.bCrease = 1), "Crease_One_Pos", "Crease_One_PosM"},
        {"two position", SET(m.Crease = 1; o.bCrease = 1), "Crease_Two_Pos", "Crease_Two_PosM"},
        {"three position", SET(m.Crease = 1; o.bCrease = 1), "Crease_Tri_Pos", "Crease_Tri_PosM"},
        {"four position", SET(m.Crease = 1; o.bCrease = 1), "Crease_for_Pos", "Crease_for_PosM"},
        {"four position, off", SET(m.Crease = 1; o.bCrease = 0), "Crease_for_Pos", ""},
        {"inline finisher", SET(m.ExtFNSMode = 1; o.nExtFNSMode = 1), "ExtFNSMode",
         "ExtFNSMode_Inline ExtFNSMode2_Inline"},
        {"finisher off", SET(m.ExtFNSMode = 1; o.nExtFNSMode = 0), "ExtFNSMode", "ExtFNSMode_Off ExtFNSMode2_Off"},
        {"model without", SET(m.ExtFNSMode = 0; o.nExtFNSMode = 1), "ExtFNSMode", ""},
        // Covers: the options in the rule's order.
        {"blank front cover", SET(o.bFrontCover = 1; m.FCoverPrint = 0; o.nFrontCoverMode = 4;
                                  m.FBCover_InsertPage = 1; m.FeedDirection = 1; m.PPS_OutPaperSize = 1;
                                  m.FCover_PaperProfile = 0; m.PaperColorName = 0),
         "FrontCover", "Blank_Fcover_PJL FCover_InsertPage FCover_FeedDirection FCover_PaperSize"},
        {"printed front cover", SET(o.bFrontCover = 1; m.FCoverPrint = 0; o.nFrontCoverMode = 5;
                                    m.FBCover_InsertPage = 1; m.FeedDirection = 1; m.PPS_OutPaperSize = 0;
                                    m.FCover_PaperProfile = 1; o.FCoverPPFValue.nPPFIndex = 2; m.PaperColorName = 1),
         "FrontCover", "Print_Fcover_PJL FCover_PaperProfile FCover_FeedDirection FCover_MediaColorName"},
        {"mode 3 still tells the rest", SET(o.bFrontCover = 1; m.FCoverPrint = 0; o.nFrontCoverMode = 3;
                                            m.FBCover_InsertPage = 1; m.FeedDirection = 1; m.PPS_OutPaperSize = 0;
                                            m.FCover_PaperProfile = 0; m.PaperColorName = 0),
         "FrontCover", "FrontCoverOFF FCover_FeedDirection"},
        {"the driver prints the cover", SET(o.bFrontCover = 1; m.FCoverPrint = 1; o.nFrontCoverMode = 4;
                                            m.FeedDirection = 1),
         "FrontCover", "FrontCoverOFF"},
        {"no front cover", SET(o.bFrontCover = 0; m.FCoverPrint = 0; m.FeedDirection = 1), "FrontCover",
         "FrontCoverOFF"},
        {"blank back cover", SET(o.bBackCover = 1; m.BCoverPrint = 0; o.nBackCoverMode = 4; m.FBCover_InsertPage = 1;
                                 m.FeedDirection = 0; m.PPS_OutPaperSize = 1; m.BCover_PaperProfile = 1;
                                 o.BCoverPPFValue.nPPFIndex = 0; m.PaperColorName = 1),
         "BackCover", "Blank_Bcover_PJL BCover_InsertPage BCover_MediaColorName BCover_PaperSize"},
        {"back cover by the driver", SET(o.bBackCover = 1; m.BCoverPrint = 1), "BackCover", "BackCoverOFF"},
        {"front media name", SET(o.bFrontCover = 1; m.FCoverPrint = 0), "FrontCoverUserMediaName",
         "FrontCoverUserMediaName"},
        {"front media name, driver cover", SET(o.bFrontCover = 1; m.FCoverPrint = 1), "FrontCoverUserMediaName", ""},
        {"back media name", SET(o.bBackCover = 1; m.BCoverPrint = 0), "BackCoverUserMediaName",
         "BackCoverUserMediaName"},
        {"back media name, no cover", SET(o.bBackCover = 0; m.BCoverPrint = 0), "BackCoverUserMediaName", ""},
        {"inserter tray 3", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIFCover = 1; o.CoverMFP.nPIFCoverTray = 1003),
         "PIFrontCover", "PIFTray3"},
        {"inserter tray 0", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIFCover = 1; o.CoverMFP.nPIFCoverTray = 0),
         "PIFrontCover", "PIFTray1"},
        {"inserter tray -1", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIFCover = 1; o.CoverMFP.nPIFCoverTray = -1),
         "PIFrontCover", "PIFTray1"},
        {"no inserter cover", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIFCover = 0), "PIFrontCover",
         "PIFrontCoverOFF"},
        {"inserter by profile", SET(m.PICover_PaperProfile = 1; o.CoverMFP.bPIFCover = 1), "PIFrontCover", ""},
        {"back inserter tray 5", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIBCover = 1; o.CoverMFP.nPIBCoverTray = 1005),
         "PIBackCover", "PIBTray5"},
        {"no back inserter cover", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIBCover = 0), "PIBackCover",
         "PIBackCoverOFF"},
        {"inserter cover alone", SET(m.PICover_PaperProfile = 0; o.CoverMFP.bPIFCover = 1; m.FeedDirection = 1),
         "PIFrontCover2", "PIFCover_PJL"},
        {"inserter cover by profile", SET(m.PICover_PaperProfile = 1; o.CoverMFP.bPIFCover = 1; m.FeedDirection = 1;
                                          m.PPS_OutPaperSize = 1; m.PaperColorName = 1),
         "PIFrontCover2",
         "PIFCover_PJL PIFCover_PaperProfile PIFCover_FeedDirection PIFCover_PaperSize PIFCover_MediaColorName"},
        {"no inserter cover", SET(m.PICover_PaperProfile = 1; o.CoverMFP.bPIFCover = 0), "PIFrontCover2", ""},
        {"back inserter by profile", SET(m.PICover_PaperProfile = 1; o.CoverMFP.bPIBCover = 1; m.FeedDirection = 0;
                                         m.PPS_OutPaperSize = 1; m.PaperColorName = 0),
         "PIBackCover2", "PIBCover_PJL PIBCover_PaperProfile PIBCover_PaperSize"},
        {"two front pages", SET(o.CoverMFP.bPIFCover = 1; o.CoverMFP.nPIFCoverNum = 2), "PIFrontPage", "PIFrontPage"},
        {"one front page", SET(o.CoverMFP.bPIFCover = 1; o.CoverMFP.nPIFCoverNum = 1), "PIFrontPage", ""},
        {"two back pages", SET(o.CoverMFP.bPIBCover = 1; o.CoverMFP.nPIBCoverNum = 3), "PIBackPage", "PIBackPage"},
        {"back pages, no cover", SET(o.CoverMFP.bPIBCover = 0; o.CoverMFP.nPIBCoverNum = 3), "PIBackPage", ""},
        {"blank interleave", SET(o.bOHP = 1; m.OHPPrint = 0; o.nOHPMode = 1), "OHP_Interleave", "Blank_OHPInt"},
        {"duplicate interleave", SET(o.bOHP = 1; m.OHPPrint = 0; o.nOHPMode = 2), "OHP_Interleave", "Duplicate_OHPInt"},
        {"interleave mode 3", SET(o.bOHP = 1; m.OHPPrint = 0; o.nOHPMode = 3), "OHP_Interleave", "OHP_InterleaveOFF"},
        {"the driver interleaves", SET(o.bOHP = 1; m.OHPPrint = 1; o.nOHPMode = 1), "OHP_Interleave",
         "OHP_InterleaveOFF"},
        {"repeat interval", SET(m.PPSRepeatInterval = 1; o.bPPSRepeatOn = 1), "PPSRepeatInterval",
         "PPSRepeatInterval_ON"},
        {"repeat interval off", SET(m.PPSRepeatInterval = 1; o.bPPSRepeatOn = 0), "PPSRepeatInterval", ""},
        {"model without repeat", SET(m.PPSRepeatInterval = 0; o.bPPSRepeatOn = 1), "PPSRepeatInterval", ""},
        {"tab ejection", SET(m.TabPaperEjection = 1; o.nTabPaperEjection = 1), "TabPaperEjection", "TabPaperEjectionON"},
        {"tab ejection 2", SET(m.TabPaperEjection = 1; o.nTabPaperEjection = 2), "TabPaperEjection",
         "TabPaperEjectionOFF"},
        {"model without ejection", SET(m.TabPaperEjection = 0; o.nTabPaperEjection = 1), "TabPaperEjection", ""},
    };
    // Cover options have an order that is not the same everywhere. BackCover writes the media
    // colour name before the paper size, PIFrontCover2 the paper size before the colour name, so
    // expected strings cannot be copied from one to the other. InsertPage belongs to blank covers
    // (mode 4); a printed one omits it. Mode 3 writes FrontCoverOFF and yet the feed direction,
    // whereas a cover printed by the driver writes FrontCoverOFF alone. Inserter trays are coded
    // from 1001 up: 1003 gives PIFTray3, and 0 and -1 give PIFTray1.
    Run(kCases);
}

// "Collate" hands the job's copy count to every EndPage; "Chapter" hands the job's list to the chapter
// commands; "TabIndexInfo" tells both tab banks.
TEST_F(RulesTest, RulesThatLeaveValuesInThePdev) {
    // The request for collating comes from the application's settings while the driver's own flag
    // is off, the same mix as the first Collate case. One of the two is enough.
    P()->pdmState->dm.dm.dmCollate = 1;
    Oem().bCollate = 0;
    Oem().nCopies = 3;
    // Options has to run before the next check: the copy count is a side effect of writing the
    // entry, not something set up beforehand.
    EXPECT_EQ(Options("Collate"), "CollateON");
    EXPECT_EQ(P()->wPageCopies, 3);
    // Removes the 3 left by the first half. Otherwise the check for 0 below would fail, or would
    // only pass if the rule cleared the field, which is not what is tested.
    P()->wPageCopies = 0;
    P()->pdmState->dm.dm.dmCollate = 0;
    EXPECT_EQ(Options("Collate"), "CollateOFF");
    // Without collating the rule leaves the count alone, so the zero set above must still be
    // there.
    EXPECT_EQ(P()->wPageCopies, 0);

    // Gives the job a per-page list and returns its rows, which the tab cases further down change
    // in place.
    ISPageListData* rows = SetRows(2, 2);
    Oem().bChapterMode = 1;
    Oem().szChapterPage[0] = u'2';
    Oem().CoverMFP.bUsePerPageSet = 0;   // no per-page handler runs after the chapter row
    EXPECT_EQ(Options("Chapter"), "ChapterON");
    // Compared as untyped pointers because the two fields are declared with different types. The
    // point is identity: the chapter commands must walk the job's own list, so an equal copy would
    // not do.
    EXPECT_EQ(static_cast<void*>(P()->jobTicket.pPerPageList), P()->pInterSheetList);

    // One member for each gate of TabIndexInfo, in the order model, ejection, per-page settings,
    // tab row. The first case opens all four, and each later one closes exactly one of them, so a
    // gate that was dropped from the rule shows up in its own case.
    struct Case { const char* what; LONG model; BYTE ejection; BYTE perPage; DWORD tab; const char* options; };
    const Case kCases[] = {
        {"a tab row", 1, 1, 1, 1, "bank 1 bank 2"},
        {"no tab row", 1, 1, 1, 0, ""},
        {"model without", 0, 1, 1, 1, ""},
        {"ejection off", 1, 2, 1, 1, ""},
        {"per-page settings off", 1, 1, 0, 1, ""},
    };
    // Every pass sets all four gates and the bank, which makes restoring the job and model
    // unnecessary.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Model()->TabIndexInfoPJL = c.model;
        Oem().nTabPaperEjection = c.ejection;
        Oem().CoverMFP.bUsePerPageSet = c.perPage;
        // Changes the second row of the list the job already holds. A tab row anywhere but at the
        // start is enough, so the rule has to look beyond the first row.
        rows[1].fgUseTabPaper = c.tab;
        // Put back to 0 so that the 2 checked below was written in this pass and not left over
        // from an earlier case.
        P()->jobTicket.iTabBank = 0;
        EXPECT_EQ(Options("TabIndexInfo"), c.options);
        // The bank is checked only when the entry wrote something. It then stands at the second
        // bank, as one command was given for each of the two.
        if (c.options[0]) {
            EXPECT_EQ(P()->jobTicket.iTabBank, 2);
        }
    }
}

// Two model fields gate most of these entries: the PJL version and the type of the date-time
// dialog. Some entries belong to one version, as DateStamp and Numbering do to 1 and HeaderFooter
// to 2. Others open by either field: DPE_DateTime is written with dialog 3 under version 1 and
// with dialog 1 under version 2, but not with dialog 1 under version 1. The cases therefore set
// both fields wherever both count; leaving one to the sample's model would hide which of them
// opened the entry.
TEST_F(RulesTest, StampNumberingCopyProtectAndOverlayRules) {
    // The colour entries of dialog 4 are easy to mix up. DPE_DateTimeColor writes black there even
    // with the stamp off and colour 2 chosen, while DPE_PageNumColor writes black only when
    // numbers are on, whatever colour is set. Dialog 3 needs the model's colour switch for the
    // date, where 4 gives blue. "Off" differs by version as well: with the date off, CP_DateTime
    // writes CP_DateTimeOFF under version 1 and nothing under version 2.
    static const RuleCase kCases[] = {
        // Date and time.
        {"v1, stamp gate by number kind", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 0; m.NumberKind = 1;
                                              o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_PagetoPrint = 2),
         "DateStamp", "DateStampFrntCvr"},
        {"v1, all pages", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 0; m.NumberKind = 1; o.DateTimePageNo.bDateTime = 1;
                              o.DateTimePageNo.nDT_PagetoPrint = 1),
         "DateStamp", "DateStampAllPages"},
        {"v1, header-footer kind without header", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 1; o.bHeadFooter = 0;
                                                      o.DateTimePageNo.bDateTime = 1),
         "DateStamp", "DateStampNone"},
        {"v1, stamp off", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 1; o.bHeadFooter = 1; o.DateTimePageNo.bDateTime = 0),
         "DateStamp", "DateStampNone"},
        {"v2", SET(m.QXPJLVer = 2; m.NumberKind = 1; o.DateTimePageNo.bDateTime = 1), "DateStamp", ""},
        {"dialog 3", SET(m.QXPJLVer = 1; m.DateTimePage_DlgType = 3; o.DateTimePageNo.bDateTime = 1), "DPE_DateTime",
         "DPE_DateTimeON"},
        {"v2, off", SET(m.QXPJLVer = 2; m.DateTimePage_DlgType = 1; o.DateTimePageNo.bDateTime = 0), "DPE_DateTime",
         "DPE_DateTimeOFF"},
        {"v1, dialog 1", SET(m.QXPJLVer = 1; m.DateTimePage_DlgType = 1; o.DateTimePageNo.bDateTime = 1),
         "DPE_DateTime", ""},
        {"date format 3", SET(o.DateTimePageNo.bDateTime = 1; o.DPE_DateTime.wDateFormat = 3), "DateFormat",
         "DateFormat_DDMYYYY"},
        {"date format 0", SET(o.DateTimePageNo.bDateTime = 1; o.DPE_DateTime.wDateFormat = 0), "DateFormat",
         "DateFormat_YYMMDD"},
        {"date format, stamp off", SET(o.DateTimePageNo.bDateTime = 0; o.DPE_DateTime.wDateFormat = 3), "DateFormat",
         ""},
        {"time off", SET(o.DateTimePageNo.bDateTime = 1; o.DPE_DateTime.bTimeFormat = 0; o.DPE_DateTime.wTimeFormat = 1),
         "TimeFormat", "TimeFormatOFF"},
        {"time HHMM", SET(o.DateTimePageNo.bDateTime = 1; o.DPE_DateTime.bTimeFormat = 1; o.DPE_DateTime.wTimeFormat = 2),
         "TimeFormat", "TimeFormat_HHMM"},
        {"time format 3", SET(o.DateTimePageNo.bDateTime = 1; o.DPE_DateTime.bTimeFormat = 1;
                              o.DPE_DateTime.wTimeFormat = 3),
         "TimeFormat", ""},
        {"Ming", SET(m.DateTimeFont = 1; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Font = 2), "DateTimeFont",
         "DateTimeFont_Ming"},
        {"Gothic", SET(m.DateTimeFont = 1; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Font = 1),
         "DateTimeFont", "DateTimeFont_Gothic"},
        {"model without fonts", SET(m.DateTimeFont = 0; o.DateTimePageNo.bDateTime = 1), "DateTimeFont", ""},
        {"14 pt", SET(m.DateTimeFontSize = 1; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_FontSize = 4),
         "DateTimeFontSize", "DateTimeFontSize_14pt"},
        {"8 pt", SET(m.DateTimeFontSize = 1; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_FontSize = 9),
         "DateTimeFontSize", "DateTimeFontSize_8pt"},
        {"date, v2", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1), "DPE_DateTimeDate", "DPE_DateTimeDate"},
        {"date, v1", SET(m.QXPJLVer = 1; o.DateTimePageNo.bDateTime = 1), "DPE_DateTimeDate", ""},
        {"time, v2", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1), "DPE_DateTimeTime", "DPE_DateTimeTime"},
        {"time, v2 off", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 0), "DPE_DateTimeTime", ""},
        {"first page, dialog 4", SET(m.QXPJLVer = 1; m.DateTimePage_DlgType = 4; o.DateTimePageNo.bDateTime = 1;
                                     o.DateTimePageNo.nDT_PagetoPrint = 2),
         "DPE_DateTimePagetoPrint", "DPE_DateTime1stPageOnly"},
        {"all pages, v2", SET(m.QXPJLVer = 2; m.DateTimePage_DlgType = 1; o.DateTimePageNo.bDateTime = 1;
                              o.DateTimePageNo.nDT_PagetoPrint = 1),
         "DPE_DateTimePagetoPrint", "DPE_DateTimeAllPages"},
        {"v1, dialog 2", SET(m.QXPJLVer = 1; m.DateTimePage_DlgType = 2; o.DateTimePageNo.bDateTime = 1),
         "DPE_DateTimePagetoPrint", ""},
        {"bottom right", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Position = 9),
         "DPE_DateTimePosition", "DPE_DateTimeBottomRight"},
        {"top", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Position = 2),
         "DPE_DateTimePosition", "DPE_DateTimeTop"},
        {"top left", SET(m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Position = 1),
         "DPE_DateTimePosition", "DPE_DateTimeTopLeft"},
        {"outside", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.bDT_PrintToOutside = 1),
         "DPE_DT_PrintToOutside", "DPE_DT_PrintToOutside_ON"},
        {"inside", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.bDT_PrintToOutside = 0),
         "DPE_DT_PrintToOutside", "DPE_DT_PrintToOutside_OFF"},
        {"outside 2", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bDateTime = 1;
                          o.DateTimePageNo.bDT_PrintToOutside = 2),
         "DPE_DT_PrintToOutside", ""},
        {"outside, dialog 3", SET(m.DateTimePage_DlgType = 3; o.DateTimePageNo.bDateTime = 1;
                                  o.DateTimePageNo.bDT_PrintToOutside = 1),
         "DPE_DT_PrintToOutside", ""},
        {"dialog 4, stamp off", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bDateTime = 0;
                                    o.DateTimePageNo.nDT_Color = 2),
         "DPE_DateTimeColor", "DPE_DateTimeBlack"},
        {"dialog 3, colour switch", SET(m.DateTimePage_DlgType = 3; m.DateTimePageColor = 1;
                                        o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Color = 4),
         "DPE_DateTimeColor", "DPE_DateTimeBlue"},
        {"dialog 3, no colour switch", SET(m.DateTimePage_DlgType = 3; m.DateTimePageColor = 0;
                                           o.DateTimePageNo.bDateTime = 1; o.DateTimePageNo.nDT_Color = 4),
         "DPE_DateTimeColor", ""},
        {"dialog 1, v2", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1;
                             o.DateTimePageNo.nDT_Color = 7),
         "DPE_DateTimeColor", "DPE_DateTimeCyan"},
        {"dialog 1, v2, colour 1", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 2; o.DateTimePageNo.bDateTime = 1;
                                       o.DateTimePageNo.nDT_Color = 1),
         "DPE_DateTimeColor", "DPE_DateTimeBlack"},
        {"dialog 1, v1", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 1; o.DateTimePageNo.bDateTime = 1),
         "DPE_DateTimeColor", ""},
        // Page numbers.
        {"page stamp, no front cover", SET(o.bHeadFooter = 1; o.bPageStamp = 1; o.nPageStampMode = 1), "PageStamp",
         "PageStampNoFrntCvr"},
        {"page stamp, all", SET(o.bHeadFooter = 1; o.bPageStamp = 1; o.nPageStampMode = 5), "PageStamp",
         "PageStampAllPages"},
        {"no stamp, v1", SET(m.QXPJLVer = 1; o.bHeadFooter = 1; o.bPageStamp = 0), "PageStamp", ""},
        {"no stamp, v2", SET(m.QXPJLVer = 2; o.bHeadFooter = 0; o.bPageStamp = 1), "PageStamp", "PageStampNone"},
        {"skip first", SET(m.DateTimePage_DlgType = 2; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintCover = 1),
         "DPE_PageNumSkipPages", "DPE_PageNumSkip1st"},
        {"skip none", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintCover = 0),
         "DPE_PageNumSkipPages", "DPE_PageNumSkipNoPages"},
        {"skip, dialog 1", SET(m.DateTimePage_DlgType = 1; o.DateTimePageNo.bPageNo = 1), "DPE_PageNumSkipPages", ""},
        {"not on covers", SET(m.DateTimePage_DlgType = 1; o.DateTimePageNo.bPageNo = 1;
                              o.DateTimePageNo.bPN_PrintCoverCK = 0),
         "DPE_PageNumber", "DPE_PageNumPrintNotCover"},
        {"back cover", SET(m.DateTimePage_DlgType = 3; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PrintCoverCK = 1;
                           o.DateTimePageNo.nPN_PrintCover = 2),
         "DPE_PageNumber", "DPE_PageNumPrintBCover"},
        {"both covers", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PrintCoverCK = 1;
                            o.DateTimePageNo.nPN_PrintCover = 1),
         "DPE_PageNumber", "DPE_PageNumPrintFBCover"},
        {"off, dialog 3", SET(m.DateTimePage_DlgType = 3; m.QXPJLVer = 1; o.DateTimePageNo.bPageNo = 0),
         "DPE_PageNumber", "DPE_PageNumberOFF"},
        {"off, dialog 1 v1", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 1; o.DateTimePageNo.bPageNo = 0),
         "DPE_PageNumber", ""},
        {"off, dialog 1 v2", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 2; o.DateTimePageNo.bPageNo = 0),
         "DPE_PageNumber", "DPE_PageNumberOFF"},
        {"dialog 2", SET(m.DateTimePage_DlgType = 2; o.DateTimePageNo.bPageNo = 1), "DPE_PageNumber", ""},
        {"centre", SET(m.DateTimePage_DlgType = 3; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_PrintNumPos = 5),
         "DPE_PageNumPosition", "DPE_PageNumCenter"},
        {"position, v1 dialog 1", SET(m.DateTimePage_DlgType = 1; m.QXPJLVer = 1; o.DateTimePageNo.bPageNo = 1),
         "DPE_PageNumPosition", ""},
        {"outside", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PrintToOutside = 1),
         "DPE_PN_PrintToOutside", "DPE_PN_PrintToOutside_ON"},
        {"outside, numbers off", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 0;
                                     o.DateTimePageNo.bPN_PrintToOutside = 1),
         "DPE_PN_PrintToOutside", ""},
        {"dialog 3, v2, numbers on", SET(m.DateTimePage_DlgType = 3; m.QXPJLVer = 2; o.DateTimePageNo.bPageNo = 1;
                                         o.DateTimePageNo.nPN_PrintNumColor = 6),
         "DPE_PageNumColor", "DPE_PageNumMagenta"},
        {"dialog 4, numbers on", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 1;
                                     o.DateTimePageNo.nPN_PrintNumColor = 6),
         "DPE_PageNumColor", "DPE_PageNumBlack"},
        {"dialog 4, numbers off", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bPageNo = 0), "DPE_PageNumColor", ""},
        {"dialog 2, v2", SET(m.DateTimePage_DlgType = 2; m.QXPJLVer = 2; o.DateTimePageNo.bPageNo = 1;
                             o.DateTimePageNo.nPN_PrintNumColor = 2),
         "DPE_PageNumColor", "DPE_PageNumRed"},
        {"dialog 2, v1", SET(m.DateTimePage_DlgType = 2; m.QXPJLVer = 1; o.DateTimePageNo.bPageNo = 1), "DPE_PageNumColor",
         ""},
        {"format -n-", SET(m.PageNumberType = 2; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 3),
         "DPE_PN_PageNumFormat", "DPE_PN_PageNum_-n-"},
        {"format P n", SET(m.PageNumberType = 2; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.bPN_PageNumFormat = 0),
         "DPE_PN_PageNumFormat", "DPE_PN_PageNum_Pn"},
        {"format, TYPE1", SET(m.PageNumberType = 1; o.DateTimePageNo.bPageNo = 1), "DPE_PN_PageNumFormat", ""},
        {"page font Ming", SET(m.DPE_PN_Font = 1; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_Font = 2),
         "DPE_PN_Font", "DPE_PN_Font_Ming"},
        {"page font, model without", SET(m.DPE_PN_Font = 0; o.DateTimePageNo.bPageNo = 1), "DPE_PN_Font", ""},
        {"page font 12 pt", SET(m.DPE_PN_FontSize = 1; o.DateTimePageNo.bPageNo = 1; o.DateTimePageNo.nPN_FontSize = 3),
         "DPE_PN_FontSize", "DPE_PN_FontSize_12pt"},
        {"chapter number", SET(m.DPE_PN_ChapterNum = 1; m.PageNumberType = 2; o.DateTimePageNo.bPageNo = 1),
         "DPE_PN_ChapterNum", "DPE_PN_ChapterNum"},
        {"chapter number, TYPE1", SET(m.DPE_PN_ChapterNum = 1; m.PageNumberType = 1; o.DateTimePageNo.bPageNo = 1),
         "DPE_PN_ChapterNum", ""},
        // Numbering.
        {"v2", SET(m.QXPJLVer = 2; m.HeaderFooterKind = 1; o.bHeadFooter = 1; o.bNumbering = 1), "Numbering", ""},
        {"header-footer kind, watermark", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 1; o.bHeadFooter = 1;
                                              o.bNumbering = 1; o.nNumberingType = 1),
         "Numbering", "WatermarkNumber"},
        {"header-footer kind, front cover", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 1; o.bHeadFooter = 1;
                                                o.bNumbering = 1; o.nNumberingType = 0; o.nNumberingMode = 1),
         "Numbering", "NumberingFrntCvr"},
        {"header-footer kind, no header", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 1; o.bHeadFooter = 0;
                                              o.bNumbering = 1),
         "Numbering", "NumberingNone"},
        {"dialog 3 takes its own page choice", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 0; m.DateTimePage_DlgType = 3;
                                                   o.DateTimePageNo.bNumbering = 1; o.nNumberingType = 0;
                                                   o.nNumberingMode = 1; o.DateTimePageNo.nNM_PagetoPrint = 2),
         "Numbering", "NumberingAllPages"},
        {"number kind", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 0; m.DateTimePage_DlgType = 1; m.NumberKind = 1;
                            o.bNumbering = 1; o.nNumberingType = 0; o.nNumberingMode = 1),
         "Numbering", "NumberingFrntCvr"},
        {"no kind", SET(m.QXPJLVer = 1; m.HeaderFooterKind = 0; m.DateTimePage_DlgType = 1; m.NumberKind = 0;
                        o.bNumbering = 1),
         "Numbering", "NumberingNone"},
        {"numbering position", SET(o.DateTimePageNo.bNumbering = 1; o.DateTimePageNo.nNM_Position = 7),
         "DPE_NumberingPosition", "DPE_NumberingBottomLeft"},
        {"numbering position, off", SET(o.DateTimePageNo.bNumbering = 0; o.DateTimePageNo.nNM_Position = 7),
         "DPE_NumberingPosition", ""},
        {"numbering outside", SET(m.DateTimePage_DlgType = 4; o.DateTimePageNo.bNumbering = 1;
                                  o.DateTimePageNo.bNM_PrintToOutside = 0),
         "DPE_NM_PrintToOutside", "DPE_NM_PrintToOutside_OFF"},
        {"numbering outside, dialog 3", SET(m.DateTimePage_DlgType = 3; o.DateTimePageNo.bNumbering = 1),
         "DPE_NM_PrintToOutside", ""},
        {"style N", SET(o.DateTimePageNo.bNumbering = 1; o.DateTimePageNo.nNM_Style = 3), "NME2_Style", "NME2_Style_N"},
        {"style 000N", SET(o.DateTimePageNo.bNumbering = 1; o.DateTimePageNo.nNM_Style = 1), "NME2_Style",
         "NME2_Style_000N"},
        {"36 pt", SET(o.DateTimePageNo.bNumbering = 1; o.DateTimePageNo.nNM_FontSize = 6), "NME2_FontSize",
         "NME2_FontSize_36pt"},
        {"20 pt", SET(o.DateTimePageNo.bNumbering = 1; o.DateTimePageNo.nNM_FontSize = 5), "NME2_FontSize",
         "NME2_FontSize_20pt"},
        // Crop marks.
        {"marks off", SET(m.CropMark = 1; o.bCropMark = 0), "Tombo", "TomboOFF"},
        {"model without", SET(m.CropMark = 0; o.bCropMark = 1), "Tombo", ""},
        {"centre marks", SET(m.CropMark = 1; o.bCropMark = 1; o.nCM_Position = 2; o.nCM_CornerType = 2;
                             o.nCM_WithImposition = 2; o.bCM_WithDuplex = 1),
         "Tombo", "CM_Position_Center CM_WithImposition_Page CM_OffsetX CM_OffsetY CM_WithDuplexON"},
        {"corner marks", SET(m.CropMark = 1; o.bCropMark = 1; o.nCM_Position = 1; o.nCM_CornerType = 3;
                             o.nCM_WithImposition = 1; o.bLayout = 1; o.nLayoutMode = 3),
         "Tombo", "CM_Position_Corner CM_CornerType_3 CM_WithImposition_Page CM_CornerLength CM_OffsetX CM_OffsetY "
                  "CM_WithDuplexOFF"},
        {"corner and centre, sheet", SET(m.CropMark = 1; o.bCropMark = 1; o.nCM_Position = 3; o.nCM_CornerType = 0;
                                         o.nCM_WithImposition = 3; o.bLayout = 1; o.nLayoutMode = 3),
         "Tombo", "CM_Position_CornerCenter CM_CornerType_1 CM_WithImposition_Sheet CM_CornerLength CM_OffsetX "
                  "CM_OffsetY CM_WithDuplexOFF"},
        {"position 0, layout 7", SET(m.CropMark = 1; o.bCropMark = 1; o.nCM_Position = 0; o.nCM_WithImposition = 1;
                                     o.bLayout = 1; o.nLayoutMode = 7),
         "Tombo", "CM_Position_Corner CM_WithImposition_Sheet CM_OffsetX CM_OffsetY CM_WithDuplexOFF"},
        // Copy protection and stamps.
        {"active by a stamp", SET(o.bCopyProtect = 1; o.bStamp = 1), "CopyProtect", "CopyProtectON"},
        {"on without elements", SET(o.bCopyProtect = 1; o.bStamp = 0; o.bTimeDate = 0; o.bSerialNo = 0;
                                    o.bDistributionNumber = 0; o.bJobNumber = 0),
         "CopyProtect", "CopyProtectOFF"},
        {"password copy", SET(o.bCopyProtect = 1; o.bJobNumber = 1; o.nCSE_CopyProtectOp = 2), "CopyProtect_op",
         "CP_PasswordCopy"},
        {"copy guard", SET(o.bCopyProtect = 1; o.bJobNumber = 1; o.nCSE_CopyProtectOp = 0), "CopyProtect_op",
         "CP_CopyGuard"},
        {"op, inactive", SET(o.bCopyProtect = 0; o.bJobNumber = 1; o.nCSE_CopyProtectOp = 2), "CopyProtect_op", ""},
        {"password", SET(o.bCopyProtect = 1; o.bSerialNo = 1; o.nCSE_CopyProtectOp = 2), "CSE_Password",
         "CSE_Password"},
        {"password, other op", SET(o.bCopyProtect = 1; o.bSerialNo = 1; o.nCSE_CopyProtectOp = 3), "CSE_Password", ""},
        {"composite, v2", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bStamp = 1; o.bCompositeMethod = 1),
         "CPE_CompositeMethod", "CPE_CopyProtect"},
        {"stamp, v2", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bStamp = 1; o.bCompositeMethod = 0),
         "CPE_CompositeMethod", "CPE_Stamp"},
        {"composite, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 1; o.bStamp = 1), "CPE_CompositeMethod", ""},
        {"pattern, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 0), "CP_Pattern", "CP_PatternON"},
        {"pattern, active", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bTimeDate = 1), "CP_Pattern", "CP_PatternON"},
        {"pattern, v2 inactive", SET(m.QXPJLVer = 2; o.bCopyProtect = 0), "CP_Pattern", ""},
        {"pattern index, stamp", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bStamp = 1), "CP_PatternIndex",
         "CP_PatternIndex"},
        {"pattern index, date only", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bStamp = 0; o.bTimeDate = 1),
         "CP_PatternIndex", ""},
        {"pattern index, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 0), "CP_PatternIndex", "CP_PatternIndex"},
        {"date alone", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bTimeDate = 1; o.bStamp = 0), "CP_DateTime",
         "CP_DateTimeON"},
        {"date off, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 1; o.bTimeDate = 0), "CP_DateTime", "CP_DateTimeOFF"},
        {"date off, v2", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bTimeDate = 0), "CP_DateTime", ""},
        {"stamp text", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bSerialNo = 1), "CP_StampText", "CP_StampTextON"},
        {"stamp text off, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 0), "CP_StampText", "CP_StampTextOFF"},
        {"stamp text off, v2", SET(m.QXPJLVer = 2; o.bCopyProtect = 0), "CP_StampText", ""},
        {"8 digits", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bDistributionNumber = 1; o.bDigit = 0), "StartNumber",
         "StartNumber8DigitFix"},
        {"required digits", SET(m.QXPJLVer = 2; o.bCopyProtect = 1; o.bDistributionNumber = 1; o.bDigit = 1),
         "StartNumber", "StartNumberRequireDigit"},
        {"start number, v1", SET(m.QXPJLVer = 1; o.bCopyProtect = 1; o.bDistributionNumber = 1), "StartNumber", ""},
        {"back pattern 8", SET(m.QXPJLVer = 1; m.CopyProtect = 1; o.bCopyProtect = 1; o.bStamp = 1;
                               o.bCompositeMethod = 1; o.nBackPattern = 8),
         "CPE_CP_Pattern", "CPE_CP_Pattern8"},
        {"back pattern 9", SET(m.QXPJLVer = 1; m.CopyProtect = 1; o.bCopyProtect = 1; o.bStamp = 1;
                               o.bCompositeMethod = 1; o.nBackPattern = 9),
         "CPE_CP_Pattern", "CPE_CP_Pattern1"},
        {"repeatable stamp on TYPE2", SET(m.QXPJLVer = 1; m.CopyProtect = 2; o.bCopyProtect = 1; o.bStamp = 1;
                                          o.bCompositeMethod = 1; o.nCSE_CopyProtectOp = 4; o.nBackPattern = 3),
         "CPE_CP_Pattern", ""},
        {"other op on TYPE2", SET(m.QXPJLVer = 1; m.CopyProtect = 2; o.bCopyProtect = 1; o.bStamp = 1;
                                  o.bCompositeMethod = 1; o.nCSE_CopyProtectOp = 3; o.nBackPattern = 3),
         "CPE_CP_Pattern", "CPE_CP_Pattern3"},
        {"stamp method", SET(m.QXPJLVer = 1; o.bCopyProtect = 1; o.bStamp = 1; o.bCompositeMethod = 0), "CPE_CP_Pattern",
         ""},
        // Header and footer (other PJL versions than 1).
        {"on", SET(m.QXPJLVer = 2; o.bHeadFooter = 1), "HeaderFooter", "HeaderFooterON"},
        {"off", SET(m.QXPJLVer = 2; o.bHeadFooter = 0), "HeaderFooter", "HeaderFooterOFF"},
        {"v1", SET(m.QXPJLVer = 1; o.bHeadFooter = 1), "HeaderFooter", ""},
        {"device setting", SET(m.QXPJLVer = 2; o.bHeadFooter = 1), "HFE_SelectDevSetting", "HFE_SelectDevSetting"},
        {"device setting, off", SET(m.QXPJLVer = 2; o.bHeadFooter = 0), "HFE_SelectDevSetting", ""},
        {"head number off", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintHeader = 0), "HFE_HeadDistNum",
         "HFE_HeadDistNumOFF"},
        {"head fixed", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintHeader = 1; o.bHFE_Digit = 0),
         "HFE_HeadDistNum", "HFE_HeadDistNumFixed"},
        {"head number only", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintHeader = 1; o.bHFE_Digit = 1),
         "HFE_HeadDistNum", "HFE_HeadDistNumNumOnly"},
        {"head start", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintHeader = 1), "HFE_HeadStartNum",
         "HFE_HeadStartNum"},
        {"head start, no header", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintHeader = 0), "HFE_HeadStartNum",
         ""},
        {"foot number only", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintFooter = 1; o.bHFE_Digit = 2),
         "HFE_FootDistNum", "HFE_FootDistNumNumOnly"},
        {"foot off", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintFooter = 0), "HFE_FootDistNum",
         "HFE_FootDistNumOFF"},
        {"foot, v1", SET(m.QXPJLVer = 1; o.bHeadFooter = 1; o.bHFE_PrintFooter = 1), "HFE_FootDistNum", ""},
        {"foot start", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.bHFE_PrintFooter = 1), "HFE_FootStartNum",
         "HFE_FootStartNum"},
        {"first page", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.nHFE_PagetoPrint = 1), "HFE_PagetoPrint",
         "HFE_PagetoPrintFirstPage"},
        {"all pages", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.nHFE_PagetoPrint = 0), "HFE_PagetoPrint",
         "HFE_PagetoPrintAllPages"},
        {"yellow text", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.nHFE_TextColor = 5), "HFE_TextColor",
         "HFE_TextColorYellow"},
        {"black text", SET(m.QXPJLVer = 2; o.bHeadFooter = 1; o.nHFE_TextColor = -1), "HFE_TextColor",
         "HFE_TextColorBlack"},
        {"header right, v1", SET(m.QXPJLVer = 1; o.bHeadFooter = 1; o.nHFE_HeaderPos = 3), "HFE_HeaderPosition",
         "HFE_HeaderRight"},
        {"header left", SET(o.bHeadFooter = 1; o.nHFE_HeaderPos = 0), "HFE_HeaderPosition", "HFE_HeaderLeft"},
        {"footer centre", SET(o.bHeadFooter = 1; o.nHFE_FooterPos = 2), "HFE_FooterPosition", "HFE_FooterCenter"},
        {"footer, off", SET(o.bHeadFooter = 0; o.nHFE_FooterPos = 2), "HFE_FooterPosition", ""},
    };
    // Copy protection is active only if it is on and has something to print, such as a stamp, a
    // date or a number; on alone writes CopyProtectOFF. Version 2 ties the pattern entries to
    // that, and CP_PatternIndex also needs more than the date. Tombo is a sequence whose parts
    // depend on the position: corner type and length appear for 1 and 3, not for centre marks or
    // position 0. Imposition 1 follows the layout, with mode 3 giving Page and mode 7 giving
    // Sheet.
    Run(kCases);
}

namespace {
void DeviceOverlay(HeaderTest& t) {
    // Both halves are required, and two cases prove it: dialog type 2 with switch 2, and type 1
    // with switch 3, each write nothing. The cases that want an option, or want silence for
    // another reason, call this first so that the overlay itself is not in question.
    t.Model()->Overlay_DlgType = 2;
    t.Oem().nOverlay_Switch_op = 3;
}
}  // namespace

// Each side has its own on switch, which is always answered with ON or OFF, while the name,
// colour, density and placement of a side are written only when that side prints. DevOvlPages
// needs one of the two sides, no matter which. Codes past the end of a table, such as colour 9,
// placement 3 or pages 2, write nothing.
TEST_F(RulesTest, DeviceOverlayRules) {
    // The back side can borrow from the surface. Its cases give both sides different values, so
    // the result tells which was read: surface colour 5 and back colour 3 write DevOvlBackRed with
    // bDevOvlSameSurface 0 and DevOvlBackBlue with 1. Placement works alike: surface 0 and back 1
    // write DevOvlBackPlacement when shared, though the back's own value would give
    // DevOvlBackBack.
    static const RuleCase kCases[] = {
        {"surface on", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1), "DevOvlSurfacePrint",
         "DevOvlSurfacePrint_ON"},
        {"surface off", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 0), "DevOvlSurfacePrint",
         "DevOvlSurfacePrint_OFF"},
        {"no device overlay", SET(m.Overlay_DlgType = 2; o.nOverlay_Switch_op = 2; o.DevOvlInfo.bDevOvlSurfacePrint = 1),
         "DevOvlSurfacePrint", ""},
        {"software overlay type", SET(m.Overlay_DlgType = 1; o.nOverlay_Switch_op = 3;
                                      o.DevOvlInfo.bDevOvlSurfacePrint = 1),
         "DevOvlSurfacePrint", ""},
        {"surface name", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1), "DevOvlSurfaceSelName",
         "DevOvlSurfaceSelName"},
        {"surface name, off", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 0), "DevOvlSurfaceSelName", ""},
        {"surface device setting", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1;
                                       o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 0),
         "DevOvlSurfaceSelColor", "DevOvlSurfaceDevSetting"},
        {"surface cyan", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1;
                             o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 8),
         "DevOvlSurfaceSelColor", "DevOvlSurfaceCyan"},
        {"surface colour 9", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1;
                                 o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 9),
         "DevOvlSurfaceSelColor", ""},
        {"surface density", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1), "DevOvlSurfaceSelDensity",
         "DevOvlSurfaceSelDensity"},
        {"surface front", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1;
                              o.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 2),
         "DevOvlSurfaceSelPlacement", "DevOvlSurfaceFront"},
        {"surface placement 3", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1;
                                    o.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 3),
         "DevOvlSurfaceSelPlacement", ""},
        {"back on", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1), "DevOvlBackPrint", "DevOvlBackPrint_ON"},
        {"back off", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 0), "DevOvlBackPrint", "DevOvlBackPrint_OFF"},
        {"back name", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1), "DevOvlBackSelName", "DevOvlBackSelName"},
        {"back's own colour", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1; o.DevOvlInfo.bDevOvlSameSurface = 0;
                                  o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 5; o.DevOvlInfo.DevOvlBack.nDevOvlColor = 3),
         "DevOvlBackSelColor", "DevOvlBackRed"},
        {"same as surface", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1; o.DevOvlInfo.bDevOvlSameSurface = 1;
                                o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 5; o.DevOvlInfo.DevOvlBack.nDevOvlColor = 3),
         "DevOvlBackSelColor", "DevOvlBackBlue"},
        {"back colour 9", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1; o.DevOvlInfo.bDevOvlSameSurface = 0;
                              o.DevOvlInfo.DevOvlBack.nDevOvlColor = 9),
         "DevOvlBackSelColor", ""},
        {"back density", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1), "DevOvlBackSelDensity",
         "DevOvlBackSelDensity"},
        {"back placement own", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1; o.DevOvlInfo.bDevOvlSameSurface = 0;
                                   o.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 2;
                                   o.DevOvlInfo.DevOvlBack.nDevOvlPlacement = 1),
         "DevOvlBackSelPlacement", "DevOvlBackBack"},
        {"back placement same", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1;
                                    o.DevOvlInfo.bDevOvlSameSurface = 1; o.DevOvlInfo.DevOvlSurface.nDevOvlPlacement = 0;
                                    o.DevOvlInfo.DevOvlBack.nDevOvlPlacement = 1),
         "DevOvlBackSelPlacement", "DevOvlBackPlacement"},
        {"back placement, back off", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 0), "DevOvlBackSelPlacement",
         ""},
        {"all pages", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlBackPrint = 1; o.DevOvlInfo.nDevOvlPages = 0),
         "DevOvlPages", "DevOvlAllPage"},
        {"first page", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1; o.DevOvlInfo.nDevOvlPages = 1),
         "DevOvlPages", "DevOvlFirstPage"},
        {"pages 2", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 1; o.DevOvlInfo.nDevOvlPages = 2),
         "DevOvlPages", ""},
        {"pages, neither side", SET(DeviceOverlay(t); o.DevOvlInfo.bDevOvlSurfacePrint = 0;
                                    o.DevOvlInfo.bDevOvlBackPrint = 0),
         "DevOvlPages", ""},
    };
    Run(kCases);
}

namespace {

// A finishing-heavy job on a model with every finisher.
void FinishingProfile(HeaderTest& t) {
    // The references point into the live fixture, so the assignments below act on the job and
    // model that the next trace is built from. Fields that are not mentioned keep the sample's
    // values, and those show up in the golden too.
    OEMDEV& o = t.Oem();
    devmodel::UiDeviceModel& m = *t.Model();
    // Together with four copies this makes Collate pass the copy count on to the pages, the side
    // effect that RulesThatLeaveValuesInThePdev checks by itself.
    t.P()->pdmState->dm.dm.dmCollate = 1;
    o.nCopies = 4;
    o.bJobOffset = 1, o.bCollate = 1, o.bOffset_SortOnSheetsCopies = 1;
    o.nOutputMode = 2;
    // Mode 3 is a single point on the left, so the width set here writes no StapleWidth option.
    // That silence is part of what the golden records.
    o.bStaple = 1, o.nStapleMode = 3, o.nStapleWidth = 1;
    o.bPunch = 1, o.nPunchNum = 14;
    o.bFolding = 1, o.nFoldingMode = 5;
    o.bTrim = 1, o.bCenterErase = 1, o.bPileMode = 1, o.bPageLoop = 1;
    // A chain of gates: the centre staple opens SquareFold, and the square fold opens its
    // strength. With the model's SetCenterStaple off, none of the square fold settings would reach
    // the header.
    o.bCenterStapleFold = 1, o.bSquareFold = 1, o.nSquareFoldSpin = -1;
    // Without these model switches the settings on the next line would be ignored, for their
    // entries write nothing on a model that lacks the unit.
    m.SetCenterStaple = 1, m.Slit = 1, m.Crease = 1, m.ExtFNSMode = 1, m.BookSpread = 1, m.BookletSplit = 1;
    o.bSlit = 1, o.nSlit = 2, o.bCrease = 1, o.nCreasePos = 1, o.nExtFNSMode = 1, o.bBookSpread = 1, o.bBookletSplit = 1;
    // Crease side 2 is neither of the two values that the rule table covers with 0 and 1, so only
    // this golden records what becomes of it.
    o.bPerfectBinding = 1, o.nCoverMode = 3, o.nPBCoverCrease = 1, o.nPBCoverCreaseSide = 2, o.nCoverTray = 2;
    m.EntryPaperType = 2, m.PBCoverSize = 1, o.PBCoverPPFValue.nPPFIndex = 5;
    // Simplex is chosen for the ring binding: the front face entry is written for duplex 1 and 2
    // and is silent for a booklet.
    o.bRingBinding = 1, o.nDuplex = 1, o.bRB_FrontFace = 1;
    m.FCoverPrint = 0, m.BCoverPrint = 0, m.FBCover_InsertPage = 1, m.FeedDirection = 1, m.PPS_OutPaperSize = 1;
    // Different modes on purpose of coverage: 4 is the blank cover, which also writes the inserted
    // page, and 5 the printed one, which does not.
    o.bFrontCover = 1, o.nFrontCoverMode = 4, o.bBackCover = 1, o.nBackCoverMode = 5;
    // Keeps the inserter covers on the entries that name a tray. With 1 here, PIFrontCover would
    // be silent and PIFrontCover2 would carry the paper details.
    m.PICover_PaperProfile = 0;
    o.CoverMFP.bPIFCover = 1, o.CoverMFP.nPIFCoverTray = 1002, o.CoverMFP.nPIFCoverNum = 2;
    o.bOHP = 1, o.nOHPMode = 2, m.OHPPrint = 0;
    m.TabPaperEjection = 1, o.nTabPaperEjection = 1;
    m.SetCustomPaper_Device = 1;
    // Two user papers and one device paper make three, so the header repeats its custom-paper
    // command for the selections 0 to 3. The test zeroes the counts before it calls the profile,
    // so they have to be set in here.
    SetCustomCounts(t, 2, 1);
}

// Custom colour matching with the printer's stamps, page numbers, copy protection, header and footer and
// device overlays, on a model of PJL version 2 with the fourth date-time dialog.
void StampProfile(HeaderTest& t) {
    OEMDEV& o = t.Oem();
    devmodel::UiDeviceModel& m = *t.Model();
    // Version 2 and dialog 4 decide which date, number and stamp entries can appear at all.
    // DateStamp and Numbering, which belong to version 1, stay silent in this trace, and the
    // colour entries of dialog 4 write black.
    m.QXPJLVer = 2, m.DateTimePage_DlgType = 4, m.ColorAdjustUseICCU = 1, m.CropMark = 1;
    m.Dlg_ColorAdjust = 1, m.Dlg_ColorAdjustType = 4;   // as the reader gives Dlg_ColorAdjust = TYPE4
    m.Overlay_DlgType = 2, m.PageNumberType = 2, m.DateTimeFont = 1, m.DPE_PN_FontSize = 1;
    // With matching 8 the job's own colour fields below are used, so the pairs in gLists do not
    // decide these entries. Two-colour mode is needed for nSelectTwoColors to have any effect.
    o.nColorMode = 2, o.nSelectTwoColors = 4, o.nColorMatch = 8;
    o.nImageRGBColor = 1, o.ColorImage.nMkBlack = 1, o.ColorChar.nScreen = 1, o.nColorGraphics = 1;
    o.bImageEdgeEnhance = 1, o.bThinning = 1, o.nThinning = 2, o.bSmoothing = 1, o.nSmoothing = 3;
    // The screen and curve values are written only because the colour dialog was made type 4
    // above. The patch position of -3 puts a negative literal number into the golden.
    o.nMonoScrImg = 2, o.MonoToneCrvTxt.nIndex = 1002, o.nUseICCU = 1, o.nColorPatchPosAdjust = -3;
    o.DateTimePageNo.bDateTime = 1, o.DateTimePageNo.nDT_Position = 6, o.DateTimePageNo.nDT_Font = 2;
    o.DPE_DateTime.wDateFormat = 2, o.DPE_DateTime.bTimeFormat = 1, o.DPE_DateTime.wTimeFormat = 1;
    o.DateTimePageNo.bPageNo = 1, o.DateTimePageNo.bPN_PrintCoverCK = 1, o.DateTimePageNo.nPN_PrintCover = 2;
    o.DateTimePageNo.nPN_PrintNumPos = 8, o.DateTimePageNo.bPN_PageNumFormat = 4, o.DateTimePageNo.nPN_FontSize = 2;
    o.DateTimePageNo.bNumbering = 1, o.DateTimePageNo.nNM_Style = 4, o.DateTimePageNo.nNM_Position = 3;
    // A stamp, a date and a distribution number each make the copy protection active. Operation 2
    // is the password copy, the one that also writes CSE_Password.
    o.bCopyProtect = 1, o.bStamp = 1, o.bTimeDate = 1, o.bDistributionNumber = 1, o.nCSE_CopyProtectOp = 2;
    o.bCompositeMethod = 1;
    o.bHeadFooter = 1, o.bHFE_PrintHeader = 1, o.bHFE_PrintFooter = 1, o.bHFE_Digit = 1, o.nHFE_TextColor = 3;
    o.nHFE_HeaderPos = 2, o.nHFE_FooterPos = 3, o.bPageStamp = 1, o.nPageStampMode = 2;
    // Pairs with Overlay_DlgType 2 above; the device overlay entries need both.
    o.nOverlay_Switch_op = 3, o.DevOvlInfo.bDevOvlSurfacePrint = 1, o.DevOvlInfo.DevOvlSurface.nDevOvlColor = 6;
    // The back has no colour of its own here and takes the surface's, so colour 6 is expected on
    // both sides.
    o.DevOvlInfo.bDevOvlBackPrint = 1, o.DevOvlInfo.bDevOvlSameSurface = 1, o.DevOvlInfo.nDevOvlPages = 1;
    // Position 3 has corners as well as centre marks, which brings in the corner type and length;
    // imposition 2 writes the page option whatever the layout is.
    o.bCropMark = 1, o.nCM_Position = 3, o.nCM_CornerType = 2, o.nCM_WithImposition = 2, o.bCM_WithDuplex = 1;
}

std::string ReadGolden(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Whole headers over the file of every entry for three kinds of job. Set VARNEL_UPDATE_GOLDEN=1 to rewrite
// them after a deliberate change, and check each changed line against the rules before accepting it.
TEST_F(RulesTest, HeadersTraceAsTheirGoldens) {
    // The name does two jobs: it labels failures and forms the file name, so "stamps" is compared
    // with pjl_header_stamps.golden. Renaming a profile means renaming its file.
    struct Profile { const char* name; Set set; };
    const Profile kProfiles[] = {
        {"defaults", SET()},
        {"finishing", FinishingProfile},
        {"stamps", StampProfile},
    };
    // The same three copies as in Run, needed because this test compares whole headers and does
    // not go through that function.
    const OEMDEV oem = Oem();
    const devmodel::UiDeviceModel model = *Model();
    const DEVMODEW pub = P()->pdmState->dm.dm;
    for (const Profile& p : kProfiles) {
        SCOPED_TRACE(p.name);
        Oem() = oem;
        *Model() = model;
        P()->pdmState->dm.dm = pub;
        // Fixed after the model is restored, as the restore would overwrite it. With a constant
        // country the trace does not vary with the value the fixture started from.
        Model()->nCountry = 0x409;
        // Comes before the profile is applied, so that a profile can still choose its own counts,
        // as the finishing one does.
        SetCustomCounts(*this, 0, 0);
        P()->CmdTables[3] = gLists;
        p.set(*this);
        // The trace holds the whole header, so these files also catch what the entry tables
        // cannot: the order of the entries among themselves and the literal lines between them.
        const std::string trace = Trace();
        const std::string golden = std::string(VARNEL_SOURCE_DIR) + "/tests/drender/pjl_header_" + p.name + ".golden";
        // Only the presence of the variable is tested, so even the value 0 rewrites the files. In
        // this mode nothing is compared and the test passes, which is why the new files have to be
        // read before they are kept.
        if (std::getenv("VARNEL_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << trace;
            continue;
        }
        const std::string want = ReadGolden(golden);
        // Advances to the first byte at which the two texts differ, or to the end of the shorter
        // one. Both bounds are checked before the bytes are, so a trace cut short is handled like
        // any other difference.
        size_t at = 0;
        while (at < want.size() && at < trace.size() && want[at] == trace[at]) ++at;
        const size_t line = at < want.size() ? size_t(std::count(want.begin(), want.begin() + long(at), '\n')) + 1 : 0;
        // A plain truth check with an excerpt, because EXPECT_EQ would print both whole headers.
        // The excerpt starts up to 80 characters before the difference and is at most 240 long: a
        // difference at 500 shows 420 to 659, one at 50 starts at 0. Taking the smaller of the
        // position and 80 keeps the unsigned subtraction from wrapping, and the start can never
        // lie past the end of the trace, so substr does not throw.
        EXPECT_TRUE(want == trace) << golden << " differs at line " << line << ":\n"
                                   << trace.substr(at - std::min<size_t>(at, 80), 240);
    }
}
