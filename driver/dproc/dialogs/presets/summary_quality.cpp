// The Quality page of the settings summary: colour mode, colour adjustment by the model's kind,
// per-object colour settings, edges, resolution and the other image switches, and the fonts with
// their substitution table.
#include <cstring>
#include <string>

#include "common/section_readers.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/dialogs/presets/summary_rows.h"

namespace {

// Indexes from this one up name the fixed options of a selection's vocabulary, not a resource.
constexpr SHORT kFixedSelection = 101;
// A stored count above 27 is cut to this, so the loop that writes the substitution table reads
// entries 0 to 26 at most.
constexpr int kMaxSubstitutionRows = 27;

// The index decides where the name comes from: 100 or less gives the text stored in the selection
// itself, 101 or more is looked up as a value in pList. An index that the list lacks gives an
// empty text, so its row still appears, with no value.
std::u16string named(const ColorInfoName& sel, const OptionItem* pList)
{
    if (sel.nIndex < kFixedSelection) return SummaryField(sel.szName, sizeof sel.szName / sizeof(WCHAR));
    return SummaryText(SummaryOptionName(pList, sel.nIndex));
}

// Finds the fixed table by its section name and then applies the same index rule, for selections
// whose choices do not come from the model.
std::u16string named(const ColorInfoName& sel, LPCSTR pszVocab)
{
    return named(sel, FindStaticOptionTable(pszVocab));
}

// The resolution list keeps its own, shorter rows (ResolutionEntry): it is walked by each row's
// size, and only the name field that row shape has is read.
bool resolution_row(const OptionItem* it)
{
    // The order matters: null is ruled out first, then the row must be large enough for the cast
    // to ResolutionEntry, and an empty key marks the end. A row that is too short ends the walk
    // just as the end mark does.
    return it && it->cb >= sizeof(ResolutionEntry) && it->key[0];
}

// Counts rows up to the first one that resolution_row refuses, so a null list counts 0.
int resolution_count(const OptionItem* pList)
{
    int n = 0;
    for (const OptionItem* it = pList; resolution_row(it); it = NextOptionItem(it)) ++n;
    return n;
}

// Takes the first row with that value, and gives an empty text when there is none. The name goes
// through SummaryField because it may fill its field without a closing zero.
std::u16string resolution_name(const OptionItem* pList, LONG nValue)
{
    for (const OptionItem* it = pList; resolution_row(it); it = NextOptionItem(it)) {
        const auto* row = reinterpret_cast<const ResolutionEntry*>(it);
        if (row->value == nValue) return SummaryField(row->name, sizeof row->name / sizeof(WCHAR));
    }
    return {};
}

// An 8-bit font name of the block in the system code page.
std::u16string font_name(const CHAR (&name)[32])
{
    // One byte more than the field: a name that uses all 32 bytes still ends in a zero, which the
    // length of -1 in the conversion below relies on.
    char text[33] = {};
    std::memcpy(text, name, 32);
    WCHAR wide[33] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 33);
    return wide;
}

// The model's adjustment type picks the rows. Type 1 gives brightness and contrast, 2 gives
// density alone, 4 gives the monochrome options and then density, and 3 gives the colour tree.
// Another value, such as 5, passes both exclusion tests and gets density, brightness and contrast.
void colour_adjustment_rows(SummaryPageWriter& rows, const OEMDEV& b, const UiDeviceModel& m)
{
    // Stands outside the type choice: it depends on this model flag alone and comes before the
    // group's heading.
    if (m.bPrintWithBlack)
        rows.CheckText("ES_PrintWithBlack", 0, b.bPrintBlack, SummaryText(SummaryVocabName("PrintWithBlack_op", b.nPrintBlack)));
    rows.Text("ES_ColorAdjustment", 0);
    // A model that leaves the type at 0 is handled as type 1, so it shows brightness and contrast.
    const LONG type = m.nDlg_ColorAdjustType ? m.nDlg_ColorAdjustType : 1;
    if (type == 4) {
        rows.Option("ES_MonoScrImg", 1, m.pMonoScrImg, b.nMonoScrImg);
        rows.Option("ES_MonoScrTxt", 1, m.pMonoScrTxt, b.nMonoScrTxt);
        if (m.bColorAdjustUseICCU) rows.Option("ES_UseICCU", 1, m.pUseICCU, b.nUseICCU);
        rows.Text("ES_ColorPatchPosAdjust", 1, SummaryInt(b.nColorPatchPosAdjust));
        rows.Option("ES_MonoToneCrvImg", 1, m.pMonoToneCrvImg, b.MonoToneCrvImg.nIndex);
        rows.Option("ES_MonoToneCrvTxt", 1, m.pMonoToneCrvTxt, b.MonoToneCrvTxt.nIndex);
        rows.Option("ES_MonoKeepTxtDensity", 1, m.pMonoKeepTxtDensity, b.nMonoKeepTxtDensity);
    }
    if (type != 1 && type != 3) rows.Text("ES_Dnst_Density", 1, SummaryInt(b.nMonoDensity));
    if (type != 2 && type != 3 && type != 4) {
        rows.Text("ES_ColAdj_Brightness", 1, SummaryInt(b.nMonoBrightness));
        rows.Text("ES_ColAdj_Contrast", 1, SummaryInt(b.nMonoContrast));
    }
    // The rest is the colour tree of type 3. Its indents form the nesting: 1 for a tab, 2 for a
    // setting, 3 and 4 for what depends on it.
    if (type != 3) return;
    // Conversion mode 3 ticks the source profile, rendering and destination method rows. In other
    // modes these rows are still listed with their values, only unticked.
    const bool rgbProfile = b.nCCD_RGBConv == 3;
    rows.Option("ES_ColAdj_ScrImage", 1, m.pColAdj_ScrImage, b.nColAdj_ScrImage);
    rows.Option("ES_ColAdj_ScrTextGraph", 1, m.pColAdj_ScrTextGraph, b.nColAdj_ScrTextGraph);
    rows.Text("ES_ColAdj_ColSettingTab1", 1);
    rows.Text("ES_ColAdj_ColConf", 2, named(b.ColAdj_ColConfInfo, m.pColAdj_ColConf));
    rows.Option("ES_CCD_RGBConv", 2, m.pRGBConversion, b.nCCD_RGBConv);
    rows.CheckText("ES_CCD_RGBSrcProf", 3, rgbProfile, named(b.CCD_RGBSrcProfInfo, "CCD_RGBSrcProf"));
    rows.Check("ES_CCD_RGBRender", 3, rgbProfile);
    rows.Option("ES_CCD_RGBRender_Img", 4, m.pRGBRender_Image, b.nCCD_RGBRender_Img);
    rows.Option("ES_CCD_RGBRender_Graph", 4, m.pRGBRender_Graph, b.nCCD_RGBRender_Graph);
    rows.Option("ES_CCD_RGBRender_Text", 4, m.pRGBRender_Text, b.nCCD_RGBRender_Text);
    rows.CheckText("ES_CCD_DestProfMethod", 3, rgbProfile, SummaryText(SummaryVocabName("CCD_DestProfMethod", b.nCCD_DestProfMethod)));
    // Needs both conditions: with mode 3 and method 0 the method row above is ticked, but this one
    // is not.
    rows.CheckText("ES_CCD_SelectDestProf", 4, rgbProfile && b.nCCD_DestProfMethod == 1,
                   named(b.CCD_SelectDestProfInfo, "CCD_SelectDestProf"));
    if (m.bCCD_RGBDevLink) {
        // Ticked for mode 2, so it is never ticked together with the profile rows, which need mode
        // 3. The three names below are written in either case.
        rows.Check("ES_CCD_RGBDevLink", 3, b.nCCD_RGBConv == 2);
        rows.Text("ES_CCD_RGBDevLink_Img", 4, named(b.CCD_RGBDevLink_Img, "CCD_RGBDevLink_Img"));
        rows.Text("ES_CCD_RGBDevLink_Graph", 4, named(b.CCD_RGBDevLink_Graph, "CCD_RGBDevLink_Graph"));
        rows.Text("ES_CCD_RGBDevLink_Text", 4, named(b.CCD_RGBDevLink_Text, "CCD_RGBDevLink_Text"));
    }
    rows.Text("ES_CCD_ToneCrv", 2, named(b.CCD_ToneCrvInfo, "CCD_ToneCrv"));
    rows.Check("ES_CCD_AltCol", 2, b.bCCD_AltCol);
    rows.Text("ES_ColAdj_ColSettingTab2", 1);
    rows.Text("ES_ColAdj_ToneCrv", 2, named(b.ColAdj_ToneCrvInfo, "ColAdj_ToneCrv"));
}

// Writes one object's heading and three settings. The prefix builds both the label key and the
// vocabulary section: "Img" gives "ES_Img_RGBColorMatch" and "Img_RGBColorMatch", so a new prefix
// needs entries under both names.
void object_rows(SummaryPageWriter& rows, const char* heading, const char* prefix, const ColorObjectInfo& o)
{
    const std::string p = prefix;
    rows.Text(heading, 1);
    // The joined strings are temporaries that live until the call returns, so their c_str()
    // pointers must not be kept beyond it.
    rows.Vocab(("ES_" + p + "_RGBColorMatch").c_str(), 2, (p + "_RGBColorMatch").c_str(), o.nColorChg);
    rows.Vocab(("ES_" + p + "_RGBGray").c_str(), 2, (p + "_RGBGray").c_str(), o.nMkBlack);
    rows.Vocab(("ES_" + p + "_Halftone").c_str(), 2, (p + "_Halftone").c_str(), o.nScreen);
}

}  // namespace

// Rows appear in the order of the calls below, since the writer appends each one. Model flags
// decide whether a row exists, and the private block supplies its value. pSet and its pPrivate
// must not be null. The list is finished when the writer goes out of scope at the end.
void BuildQualitySummary(PageContext ctx, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);
    rows.FillSeparatorsAtEnd();

    // A value of 1 shows the colour mode in every context, another nonzero value only where
    // IsSheetContext holds, and 0 nowhere.
    if (m.nSelectColorUI == 1 || (m.nSelectColorUI && IsSheetContext(ctx)))
        rows.Option("ES_SelectColor", 0, m.pSelectColor, b.nColorMode);
    if (m.bDlg_ColorAdjust) colour_adjustment_rows(rows, b, m);
    if (m.nDlg_ColorSetting == 7) {
        rows.Vocab("ES_RGBProf", 1, "RGBProf", b.nCommonRGBColor);
        object_rows(rows, "ES_Image", "Img", b.ColorImage);
        object_rows(rows, "ES_Text", "Text", b.ColorChar);
        object_rows(rows, "ES_Graphics", "Graph", b.ColorGraphics);
    }
    // With outline support the edge switches are plain ticks followed by the area. Without it
    // smoothing and thinning carry their level's name, and edge type and trapping are not listed.
    if (m.bOutline) {
        if (m.bSmoothing) rows.Check("ES_Smoothing", 0, b.bSmoothing);
        if (m.bThinning) rows.Check("ES_Thinning", 0, b.bThinning);
        if (m.bEdgeType) rows.Check("ES_EdgeType", 0, b.bEdgeType);
        if (m.bAutoTrapping) rows.Check("ES_AutoTrapping", 0, b.bAutoTrapping);
        rows.Option("ES_OutlineArea", 0, m.pOutlineArea, b.nOutlineArea);
    } else {
        if (m.bSmoothing)
            rows.CheckText("ES_Smoothing", 0, b.bSmoothing,
                           m.bSmoothing_op ? SummaryText(SummaryOptionName(m.pSmoothing_op, b.nSmoothing)) : std::u16string());
        if (m.bThinning) {
            rows.CheckText("ES_Thinning", 0, b.bThinning,
                           m.bThinning_op ? SummaryText(SummaryOptionName(m.pThinning_op, b.nThinning)) : std::u16string());
            if (m.bThinningArea) rows.Option("ES_ThinningArea", 1, m.pThinningArea, b.nThinningArea);
        }
    }
    // A list with a single resolution offers no choice, so the row appears from two entries up.
    if (resolution_count(m.pResolution) > 1) rows.Text("ES_Resolution", 0, resolution_name(m.pResolution, b.byResolution));
    if (m.bPattern) rows.Vocab("ES_Pattern", 0, "Pattern", b.nColorPattern);
    if (m.bImageCompression) rows.Vocab("ES_ImageCompression", 0, "ImageCompression", b.nCompressMode);
    if (m.bDnst_TonerSave) rows.Check("ES_Dnst_TonerSave", 0, b.bTonerSave);
    if (m.bDnst_DraftPrint) rows.Check("ES_Dnst_DraftPrint", 0, b.bDraftPrint);
    if (m.bColorSeparation) rows.Check("ES_ColorSeparation", 0, b.bColorSeparation);
    if (m.bGlossyMode) rows.Check("ES_GlossyMode", 0, b.bGlossyMode);

    rows.Text("ES_FontSetting", 0);
    rows.Vocab("ES_FontDownload", 1, "FontDownload", b.nFontDownLoad);
    rows.Check("ES_FontSubstitute", 1, b.nTTFont == 0);
    rows.Text("ES_FontSubTable", 1);
    // A count of 40 gives 27 rows; 0 or a negative count gives none, leaving just the heading.
    const int n = b.SubFontEntryNum < kMaxSubstitutionRows ? b.SubFontEntryNum : kMaxSubstitutionRows;
    for (int i = 0; i < n; ++i) {
        const std::u16string face = font_name(b.SubTTFontName[i]), device = font_name(b.SubPrnFontName[i]);
        // The font face is itself the label, so it must not go through the key lookup that the
        // other rows use.
        rows.Labeled(face.c_str(), 2, device.c_str());
    }
}
