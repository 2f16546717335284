// Job header entries of colour and quality: colour mode and matching, per-object colour, resolution, toner
// and density, monochrome screens and tone curves, smoothing, thinning, edges and the colour patch.
// Included by the builder alone, which checks every entry name of every group against the others.
#pragma once
#include "drender/jobticket/header_walk.h"

namespace header_rules {

// The printer draws the copy-protect pattern itself, set from the driver's dialog of type 1.
bool DriverCopyProtect(const HeaderWalk& w);
// Shares one decision with RuleImgRGBGray. While DriverCopyProtect holds, an nCPE_CP_Color of 1
// forces the gray entry and leaves this one to its row; any other value forces this one and leaves
// gray to its row. Changing the test in one rule alone would force both entries or neither.
void RuleImgRGBColorMatch(const HeaderWalk& w);
void RuleImgRGBGray(const HeaderWalk& w);
// If GetResolutionIndex reports failure the entry writes nothing; it does not fall back to row 0
// of pResolution.
void RuleResolution(const HeaderWalk& w);
// Sources are tried in order: the object's own switch under custom colour, then the pair list,
// then a fallback, which is 0 for images and gives Img_EdgeOFF. A pair list without the Img_Edge
// key still ends the search, and nothing is written.
void RuleImgEdge(const HeaderWalk& w);
// Falls back to bTonerSave: with toner saving on, no custom colour and no pair list, text gets
// Text_EdgeON while images stay at Img_EdgeOFF. Once a pair list exists, toner saving no longer
// matters here.
void RuleTextEdge(const HeaderWalk& w);
// Has the same toner-save fallback as text, but reads bGraphEdgeEnhance under custom colour, so
// the two edges can differ.
void RuleGraphEdge(const HeaderWalk& w);
// Sends its PJL line straight to the spool, not through a key: a value of -3 ends the line in "=
// -3". The count from snprintf leaves out the terminating zero, which therefore stays out of the
// job. If the buffer cannot be allocated, the line is left out and the job goes on.
void RuleColorPatchPosAdjust(const HeaderWalk& w);

// Entries that need code rather than a row. A name must not stand both here and in a value table,
// so the rows for Img_RGBColorMatch and Img_RGBGray are separate constants that their functions
// reach directly.
inline constexpr HeaderRule kColorCodeRules[] = {
    {"Img_RGBColorMatch", RuleImgRGBColorMatch},
    {"Img_RGBGray", RuleImgRGBGray},
    {"Resolution", RuleResolution},
    {"Img_Edge", RuleImgEdge},
    {"Text_Edge", RuleTextEdge},
    {"Graph_Edge", RuleGraphEdge},
    {"ColorPatchPosAdjust", RuleColorPatchPosAdjust},
};

// Per-object rows with custom colour matching; the two image rows the copy-protect case decides first
// stand beside the table, which their rules use.
inline constexpr ValueRule kImgRGBColorMatch = {
    "Img_RGBColorMatch", nullptr, HR_VALUE(o.ColorImage.nColorChg), "Img_Photographic", {{0, "Img_Vivid"}}};
// An nMkBlack of 1 yields Img_BandG, the same name the copy-protect case forces.
inline constexpr ValueRule kImgRGBGray = {
    "Img_RGBGray", nullptr, HR_VALUE(o.ColorImage.nMkBlack), "Img_BlackOnly", {{0, "Img_4Color"}, {1, "Img_BandG"}}};

// The name before the pairs is the default for values that no pair lists. For the nScreen rows 0
// is the finest choice and 1 the middle one, so a value of 2 gives Smooth. HPProfile reads the
// common nCommonRGBColor, not the setting of one object.
inline constexpr ValueRule kPerObjectRules[] = {
    {"Img_RGBProf", nullptr, HR_VALUE(o.nImageRGBColor), "Img_sRGB", {{0, "Img_DeviceRGB"}}},
    {"Img_Halftone", nullptr, HR_VALUE(o.ColorImage.nScreen), "Img_Smooth", {{1, "Img_Detail"}, {0, "Img_UltraDetail"}}},
    {"Text_RGBProf", nullptr, HR_VALUE(o.nCharRGBColor), "Text_sRGB", {{0, "Text_DeviceRGB"}}},
    {"Text_RGBColorMatch", nullptr, HR_VALUE(o.ColorChar.nColorChg), "Text_Photographic", {{0, "Text_Vivid"}}},
    {"Text_RGBGray", nullptr, HR_VALUE(o.ColorChar.nMkBlack), "Text_BlackOnly", {{0, "Text_4Color"}, {1, "Text_BandG"}}},
    {"Text_Halftone", nullptr, HR_VALUE(o.ColorChar.nScreen), "Text_Smooth", {{1, "Text_Detail"}, {0, "Text_UltraDetail"}}},
    {"Graphics", nullptr, HR_VALUE(o.nColorGraphics), "Graph_MatchImage", {{0, "Graph_MatchText"}}},
    {"Graph_RGBProf", nullptr, HR_VALUE(o.nGraphicsRGBColor), "Graph_sRGB", {{0, "Graph_DeviceRGB"}}},
    {"Graph_RGBColorMatch", nullptr, HR_VALUE(o.ColorGraphics.nColorChg), "Graph_Photographic", {{0, "Graph_Vivid"}}},
    {"Graph_RGBGray", nullptr, HR_VALUE(o.ColorGraphics.nMkBlack), "Graph_BlackOnly",
     {{0, "Graph_4Color"}, {1, "Graph_BandG"}}},
    {"Graph_Halftone", nullptr, HR_VALUE(o.ColorGraphics.nScreen), "Graph_Smooth",
     {{1, "Graph_Detail"}, {0, "Graph_UltraDetail"}}},
    {"HPProfile", nullptr, HR_VALUE(o.nCommonRGBColor), "HPProfile_sRGB", {{0, "HPProfile_None"}}},
};

// The monochrome screens and tone curves belong to the fourth colour-adjustment dialog: the switch that opens
// a dialog is on for every type, its type tells which.
#define HR_MONO_DIALOG HR_GATE(HR_SWITCH(Dlg_ColorAdjustType) == 4)

// SelectColor and SelectColorMFP read the same nColorMode but name it differently: 2 is FullColor
// in the first and 2Color in the second, and 1 is GrayScale in both. Toner saving wins over draft
// printing when both are set, and either one shuts LowDensity. The density levels do not follow
// the value in one direction: -5 to 1 are levels 1 to 7, then -6 to -10 are levels 8 to 12. kOff
// keeps "switched off" apart from a stored 0: in EdgeType_op, off gives EdgeA, while on with type
// 0 gives EdgeB.
inline constexpr ValueRule kColorValueRules[] = {
    {"SelectColor", nullptr, HR_VALUE(o.nColorMode), "GrayScale",
     {{0, "FullColor"}, {2, "FullColor"}, {3, "FullColor"}, {4, "FullColor"}}},
    {"SelectColorMFP", nullptr, HR_VALUE(o.nColorMode), "GrayScale",
     {{2, "2Color"}, {3, "ForcedFullColor"}, {0, "FullColor"}, {4, "FullColor"}}},
    {"TwoColors", HR_GATE(o.nColorMode == 2), HR_VALUE(o.nSelectTwoColors), "BlackRed",
     {{1, "BlackGreen"}, {2, "BlackBlue"}, {3, "BlackCyan"}, {4, "BlackMagenta"}, {5, "BlackYellow"}}},
    {"ColorSetting", nullptr, HR_VALUE(o.nColorMatch), nullptr,
     {{0, "Color_Auto"}, {1, "Color_Doc"}, {2, "Color_Photo"}, {3, "Color_Presen"}, {4, "Color_DTP"},
      {5, "Color_Web"}, {6, "Color_CAD"}, {7, "Color_ICM"}, {8, "Color_Custom"}, {9, "Color_Disable"}}},
    {"QualityAdjustMode", nullptr, HR_VALUE(o.ColorAdjustMFP.nMatchSettings), "QAM_Simple", {{1, "QAM_Detail"}}},
    {"ColorSeparation", nullptr, HR_VALUE(o.bColorSeparation != 0), "ColorSeparationOFF", {{1, "ColorSeparationON"}}},
    {"TonerSave", nullptr, HR_VALUE(o.bTonerSave ? 1 : o.bDraftPrint ? 2 : 0), "TonerSaveOFF",
     {{1, "TonerSaveON"}, {2, "DraftPrintON"}}},
    {"LowDensity", HR_GATE(!o.bTonerSave && !o.bDraftPrint), HR_VALUE(o.nMonoDensity), "LowDensityLevel6",
     {{-5, "LowDensityLevel1"}, {-4, "LowDensityLevel2"}, {-3, "LowDensityLevel3"}, {-2, "LowDensityLevel4"},
      {-1, "LowDensityLevel5"}, {0, "LowDensityLevel6"}, {1, "LowDensityLevel7"}, {-6, "LowDensityLevel8"},
      {-7, "LowDensityLevel9"}, {-8, "LowDensityLevel10"}, {-9, "LowDensityLevel11"}, {-10, "LowDensityLevel12"}}},
    {"Thinning", nullptr, HR_VALUE(o.bThinning ? LONG(o.nThinning) : kOff), nullptr,
     {{kOff, "ThinningOFF"}, {1, "ThinningLEVEL1"}, {2, "ThinningLEVEL2"}, {3, "ThinningLEVEL3"},
      {4, "ThinningLEVEL4"}}},
    {"ThinningArea", HR_GATE(o.bThinning && HR_SWITCH(ThinningArea)), HR_VALUE(o.nThinningArea), nullptr,
     {{0, "ThinningArea_Text"}, {1, "ThinningArea_All"}}},
    {"Point4Character", nullptr, HR_VALUE(o.bPoint4Char != 0), "Point4CharacterOFF", {{1, "Point4CharacterON"}}},
    {"DiminBarcode", nullptr, HR_VALUE(o.bDiminBarcode != 0), "DiminBarcodeOFF", {{1, "DiminBarcodeON"}}},
    // "SmoothingAuto" stands for a smoothing value the 8-bit field cannot hold: no value selects it.
    {"Smoothing", nullptr, HR_VALUE(o.bSmoothing ? LONG(o.nSmoothing) : 0), "SmoothingOFF",
     {{1, "SmoothingType1"}, {2, "SmoothingType2"}, {3, "SmoothingType3"}}},
    {"EdgeType_op", HR_GATE(HR_SWITCH(EdgeType_op)), HR_VALUE(o.bEdgeType ? LONG(o.nEdgeType) : kOff), "EdgeB",
     {{kOff, "EdgeA"}, {1, "EdgeC"}, {2, "EdgeD"}}},
    {"EdgeType", HR_GATE(HR_SWITCH(Outline)), HR_VALUE(o.bEdgeType != 0), "EdgeTypeOFF", {{1, "EdgeTypeON"}}},
    {"OutlineArea",
     HR_GATE(HR_SWITCH(Outline) && (o.bSmoothing || o.bThinning || o.bEdgeType || o.bAutoTrapping)),
     HR_VALUE(o.nOutlineArea), "OutlineArea_TextAndGraphics", {{1, "OutlineArea_All"}}},
    {"ColAdj_MatchBalance", HR_GATE(o.ColorAdjustMFP.nMatchSettings == 1),
     HR_VALUE(o.ColorAdjustMFP.EachEtc.nMatchBalance), "Each_MB_Text", {{1, "Each_MB_Auto"}, {3, "Each_MB_Photo"}}},
    {"ColAdj_ScreenSmooth", HR_GATE(o.ColorAdjustMFP.nMatchSettings == 1),
     HR_VALUE(o.ColorAdjustMFP.EachEtc.nScreenSmooth), "Each_SS_Text", {{1, "Each_SS_Auto"}, {3, "Each_SS_Photo"}}},
    {"MonoScrTxt", HR_MONO_DIALOG, HR_VALUE(o.nMonoScrTxt), "MonoScrTxt_Screen1",
     {{1, "MonoScrTxt_Screen2"}, {2, "MonoScrTxt_SameAsImage"}}},
    {"MonoScrImg", HR_MONO_DIALOG, HR_VALUE(o.nMonoScrImg), "MonoScrImg_Screen1",
     {{1, "MonoScrImg_Screen2"}, {2, "MonoScrImg_Stochastic"}}},
    {"MonoToneCrvTxt", HR_MONO_DIALOG, HR_VALUE(o.MonoToneCrvTxt.nIndex), "MonoToneCrvTxt_Other",
     {{1000, "MonoToneCrvTxt_NoSet"}, {1002, "MonoToneCrvTxt_SameAsImage"}}},
    {"MonoToneCrvImg", HR_MONO_DIALOG, HR_VALUE(o.MonoToneCrvImg.nIndex), "MonoToneCrvImg_Other",
     {{1000, "MonoToneCrvImg_NoSet"}}},
    {"MonoKeepTxtDensity", HR_MONO_DIALOG, HR_VALUE(o.nMonoKeepTxtDensity), "MonoKeepTxtDensity_0",
     {{1, "MonoKeepTxtDensity_1"}, {2, "MonoKeepTxtDensity_2"}, {3, "MonoKeepTxtDensity_3"}}},
    {"UseICCU", HR_GATE(HR_SWITCH(ColorAdjustUseICCU)), HR_VALUE(o.nUseICCU), "UseICCU_None",
     {{1, "UseICCU_PosAndGrad"}, {2, "UseICCU_Pos"}}},
};
#undef HR_MONO_DIALOG

}  // namespace header_rules
