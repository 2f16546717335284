// The sample model holds what the code asks of it: the MessageStr entries the pages and dialogs show, the
// names of every option list that the start-up load names, the edit-item rules whose range a dialog takes for
// its own, and the device-option value that says the device does not authenticate. A model without one
// shows an empty message, an empty choice, a dialog that cannot be confirmed, or asks for credentials.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "dproc/attached_ui_library.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/section_readers.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/model/options/static_option_names.h"

namespace {

// The entries by the code that asks for them: the message boxes and texts of the pages and dialogs,
// directly or through a table of their own.
const int kMessageStr[] = {
    1, 2, 3, 4, 5, 6, 7, 8,       // captions and the general texts the range and input warnings begin with
    10, 11, 32, 50, 54, 57, 64,   // zoom, copies, copy-protect text, sheets, insert page, spine, caption size
    60, 61, 62, 63,               // tab paper spacings
    70, 71, 72, 74,               // watermark size, angle, position, density
    79, 80, 81, 94, 95, 96, 98,   // densities, brightness, contrast, start numbers
    100, 110, 120, 130, 131, 140, 141, 150, 151, 154, 160, 161, 170, 180,
    220, 221, 230, 231, 232, 233, 240, 246, 260, 281, 294, 295, 296, 299, 300, 310, 320,
    400, 410, 432, 439, 447, 455, 456, 457, 458, 459, 460, 461, 462, 463, 472, 473,
    543, 544, 600, 601, 610, 611, 612, 613, 614, 615,
};

// The option lists that the start-up load names, each named from the model's section of that name.
const char* const kOptionLists[] = {
    "InterimSSC", "CreaseSide", "FrontCover", "BackCover", "SeparatePage", "PerPageSetting",
    "PPSFeedDirectionNoSet", "HFE_SelectDevSetting", "HFE_PagetoPrint", "HFE_TextColor", "Ovl_Pages",
    "Ovl_Placement", "FCover_PaperProfile", "BCover_PaperProfile", "PIFCover_PaperProfile",
    "PIBCover_PaperProfile", "HF_DatePagetoPrint", "HF_PrintPage", "NME_Color", "CP_FixedStamp",
    "CP_RecordStamp", "CP_Date", "CP_Time", "CP_Color", "CP_Pattern", "CP_PatternSize", "CP_PatternOverWrite",
    "CP_Angle", "ColAdj_RGBProf", "ColAdj_DestinationProf", "ColAdj_SimulationProf", "ColAdj_Simu_CMYKGray",
    "ColAdj_EachObject", "ColAdj_ColorMatchType", "ColAdj_Screen", "ColAdj_Smoothing", "ColAdj_MatchBalance",
    "ColAdj_ScreenSmooth", "TwoColors", "PerPageListPaperProFile", "PaperProFileNoSet", "PaperProfile_Dir",
    "PaperProFile_UserPaper", "PaperSize_NoSetting", "Viewmark", "Overlay_Switch", "NupStyle", "ChkBlankRatio_op",
};

class SampleModelTexts : public AttachedUiLibrary {};

TEST_F(SampleModelTexts, EveryMessageTheCodeShowsHasItsText)
{
    ASSERT_TRUE(module);
    for (int n : kMessageStr) {
        WCHAR text[MSG_ENTRY_CCH] = {};
        GetMessageStr(n, text, MSG_ENTRY_CCH);
        EXPECT_NE(text[0], 0) << "MessageStr " << n;
    }
}

TEST_F(SampleModelTexts, EveryOptionListTheStartUpNamesHasItsNames)
{
    ASSERT_TRUE(module);
    for (const char* section : kOptionLists) {
        const OptionItem* rows = FindStaticOptionTable(section);
        ASSERT_TRUE(rows && rows->key[0]) << section;
        for (const OptionItem* it = rows; it && it->key[0]; it = NextOptionItem(it)) {
            WCHAR first = 0;   // the rows are packed: the name is read by value
            std::memcpy(&first, reinterpret_cast<const BYTE*>(it) + offsetof(OptionItem, name), sizeof first);
            EXPECT_NE(first, 0) << section << " " << it->key;
        }
    }
}

// Without its rule a copy colour dialog's density runs from -1 to +1, and the document's density could never
// be confirmed there.
TEST_F(SampleModelTexts, DensityRulesHoldTheDocumentsDensity)
{
    ASSERT_TRUE(module);
    const struct {
        LONG nEdit;
        SHORT nDefault;
    } rules[] = {
        {2095, BuiltInDefaultOEMDev.nCPE_CP_Density},   // pattern
        {2109, BuiltInDefaultOEMDev.nCPE_SS_Density},   // pattern string
        {3216, BuiltInDefaultOEMDev.nCPE_CP_Density},   // copy guard pattern
    };
    for (const auto& r : rules) {
        const EditItemRule* rule = GetEditItemRule(r.nEdit);
        ASSERT_TRUE(rule) << r.nEdit;
        EXPECT_LE(rule->nMinValue, r.nDefault) << r.nEdit;
        EXPECT_GE(rule->nMaxValue, r.nDefault) << r.nEdit;
        EXPECT_LT(rule->nMinValue, rule->nMaxValue) << r.nEdit;
    }
}

// The code tells a device that does not authenticate by the value "DevUserAuthentic_Dis"; the sample's
// device starts with it.
TEST_F(SampleModelTexts, TheDefaultDeviceDoesNotAuthenticate)
{
    ASSERT_TRUE(module);
    EXPECT_TRUE(IsDevOptionValue(BuiltInDefaultDevOption.dwDeviceOptionIndex, "DevUserAuthentication",
                                 "DevUserAuthentic_Dis"));
}

}  // namespace
