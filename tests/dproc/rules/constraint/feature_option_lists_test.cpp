// The choices the constraint engine knows for the sample model's combo boxes and list boxes: every
// one that the option-table index or a model list serves has them, each from the list its field
// stores, so that rules naming those choices are evaluated.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dproc/attached_ui_library.h"
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/options/static_option_names.h"

namespace {

std::string narrow(const WCHAR* w)
{
    std::string s;
    for (int i = 0; i < 32 && w[i]; ++i) s += char(w[i]);
    return s;
}

const OptionItem* option_of(const FeatureRow& r, const char* key)
{
    for (const OptionItem* o = r.Options; o && o->key[0]; o = NextOption(o))
        if (WrxTextEqual(o->key, key)) return o;
    return nullptr;
}

// Combo and list boxes whose choices the engine never holds: the index names none of them and
// no model list is bound to them. Their dialogs fill them from the sheet, the device or tables of
// their own, and rules can name them only as targets.
const std::set<std::string> kFilledByTheirDialogs = {
    "BookletBinding", "RB_FrontFace", "RB_BackFace", "FCover_EntryPaperName", "BCover_EntryPaperName",
    "PerPageSetting_op", "PerPageListName", "PerPageSettingChange", "PerPageTabPosition", "TabPaperPaperSize",
    "TabPaperNumofTab", "TabTextOrientation", "TabTextPositionV", "TabTextPositionH", "TabTextFontName",
    "TabTextFontStyle", "WM_Font", "CM_Offset", "OvlForm_Location", "PrinterFont", "OutlineArea", "CCD_RGBRender",
    "CCD_RGBDevLink", "Viewmark", "MediaType_Size", "MediaType_Orientation", "MediaType_Paper", "MediaType_Weight",
    "MediaType_Color", "MediaType_Hole", "CustomPaperList", "DPE_NumberingColor",
};

using SampleOptionLists = AttachedUiLibrary;

TEST_F(SampleOptionLists, EveryComboAndListBoxWithAnIndexOrModelListHasItsChoices)
{
    ASSERT_TRUE(module);
    ASSERT_TRUE(g_pFeatureTable);
    size_t rows = 0;
    for (const FeatureRow* r = g_pFeatureTable; r->Feature[0]; ++r) {
        if (r->Kind != UIK_COMBO && r->Kind != UIK_LIST) continue;
        const std::string f = narrow(r->Feature);
        ++rows;
        if (kFilledByTheirDialogs.count(f)) continue;
        EXPECT_TRUE(r->Options && r->Options->key[0]) << f << " (control " << r->ControlId << ") has no choices";
    }
    EXPECT_GT(rows, 150u);
}

// The lists that the index pairs with a name other than the feature's own, or that the model or the
// sheet supply: each holds a choice with the value the feature's field stores for it.
TEST_F(SampleOptionLists, EachChoiceListIsTheOneItsFieldStores)
{
    ASSERT_TRUE(g_pFeatureTable);
    struct Case { const char* feature; const char* key; LONG value; };
    const Case cases[] = {
        {"Nup_op", "2x2", 7},                              // the N-up table with the grid layouts
        {"Nup_op", "16up", 5},
        {"DoubleSides", "Booklet", 3},                     // the model's own list
        {"FrontCover_op", "Print_FCover_PJL", 5},          // the sample's printer prints its covers
        {"BackCover_op", "Blank_BCover_PJL", 4},
        {"BorderLine_op", "BorderLine_Line", 2},
        {"PaperProfile", "PaperProfileNoSet", 0},
        {"DevOvlBackSelName", "DevOvlDevSetting100", 100},  // the second table of device overlay numbers
        {"CP_FixedStamp_op", "FixedDraft", 6},
        {"CP_RegistStamp_op", "RecordStamp_103", 3},
        {"CM_CornerType", "CM_CornerType_3", 3},           // the built-in crop-mark lists
        {"CM_WithImposition", "CM_WithImposition_Sheet", 3},
        {"CSE_String_op", "CSE_MachineSetting1", 101},
        {"Overlay_op", "Ovl_None", -1},                    // no form chosen
        {"Watermark_op", "WM_Factory02", 1},               // the second factory watermark
        {"ColAdj_EachObject_op", "CM_ObjectFigure", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        std::u16string w(c.feature, c.feature + std::char_traits<char>::length(c.feature));
        const WORD row = FindFeatureRowByKeyword(w.c_str());
        ASSERT_NE(row, 0xFFFF);
        const OptionItem* o = option_of(g_pFeatureTable[row], c.key);
        ASSERT_TRUE(o) << c.key;
        const LONG value = o->value;   // the N-up and stamp tables' rows are packed at odd sizes
        EXPECT_EQ(value, c.value) << c.key;
        EXPECT_EQ(FindFeatureOption(w.c_str(), c.key), o);
    }
    // The pages show the same rows, so a mark the engine sets shows beside the page's choice.
    const WORD border = FindFeatureRowByKeyword(u"BorderLine_op");
    ASSERT_NE(border, 0xFFFF);
    EXPECT_EQ(g_pFeatureTable[border].Options, FindStaticOptionTable("BorderLine"));
}

}  // namespace
