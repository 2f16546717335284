// Job header entries of the paper and its source: orientation, output and custom papers, full bleed, print
// position, tray and media, N-up and layout, binding and duplex, image shift.
// Included by the builder alone, which checks every entry name of every group against the others.
#pragma once
#include "drender/devmodel/device_options.h"
#include "drender/jobticket/header_walk.h"
#include "drender/jobticket/tray_media.h"

namespace header_rules {

void RuleOutPaperSize(const HeaderWalk& w);
void RuleCustomPaper(const HeaderWalk& w);
void RuleMediaTypeCb(const HeaderWalk& w);
void RuleLayout(const HeaderWalk& w);
bool PrintPositionApplies(const HeaderWalk& w);
LONG JobPaperPrePunched(const HeaderWalk& w);
LONG JobBindingEdge(const HeaderWalk& w);
bool PodPrecisionApplies(const HeaderWalk& w);
bool PodPageSetApplies(const HeaderWalk& w);

inline constexpr HeaderRule kPaperCodeRules[] = {
    {"OutPaperSize", RuleOutPaperSize},
    {"CustomPaper", RuleCustomPaper},
    {"MediaType_cb", RuleMediaTypeCb},
    {"Layout", RuleLayout},
};

// Booklets the driver does not impose are left to the printer, which takes them as single-sided sheets.
#define HR_PRINTER_BOOKLET ((o.nDuplex == 3 || o.nDuplex == 4) && devmodel::GetModelFeatureFlag(0) == 0)

inline constexpr ValueRule kPaperValueRules[] = {
    {"Orientation", nullptr, HR_VALUE(o.nOrientation), "Portrait", {{2, "Landscape"}}},
    {"UserMediaName", nullptr, nullptr, "UserMediaName", {}},
    {"FullBleed", HR_GATE(HR_SWITCH(FullBleed) == 3), HR_VALUE(o.nFullBleed != 0), "FullBleedOFF", {{1, "FullBleedON"}}},
    {"PaperOption1", HR_GATE(HR_SWITCH(PaperOption1)), HR_VALUE(o.bPaperOption1 != 0), "PaperOption1OFF",
     {{1, "PaperOption1ON"}}},
    {"RectOutMode", nullptr, HR_VALUE(o.bRectOutMode != 0), "RectOutModeOFF", {{1, "RectOutModeON"}}},
    {"PrintPositionSetting", PrintPositionApplies, HR_VALUE(o.nPrintPosition), "PrnPos_TopEdge",
     {{1, "PrnPos_Center"}, {2, "PrnPos_BackEdge"}}},
    {"InTray", nullptr, nullptr, "InTray", {}},
    {"TrayChain", nullptr, HR_VALUE(o.nDefaultSource == AutoTrayCode()), "TrayChainNO", {{1, "TrayChainYES"}}},
    {"TrayMapping", nullptr, nullptr, "TrayMappingOFF", {}},
    {"MediaType", nullptr, nullptr, "MediaType", {}},
    {"MediaWeight", nullptr, nullptr, "MediaWeight", {}},
    {"MediaColor", nullptr, nullptr, "MediaColor", {}},
    {"MediaColorName", nullptr, nullptr, "MediaColorName", {}},
    {"FeedDirection", HR_GATE(HR_SWITCH(FeedDirection)), nullptr, "FeedDirection", {}},
    {"PaperProfile", HR_GATE(o.InTrayPPFValue.nPPFIndex != 0), nullptr, "PaperProfile", {}},
    {"MediaPrepunched", HR_GATE(HR_SWITCH(MediaTypeDetail)), HR_VALUE(JobPaperPrePunched(w) != 0), "Punch_OFF",
     {{1, "Punch_ON"}}},
    {"Nup", nullptr, HR_VALUE(o.bNup && o.nNup != 7 && o.nNup != 8 && o.nNup != 9 ? o.nNup : 0), nullptr,
     {{1, "2up"}, {2, "4up"}, {3, "6up"}, {4, "9up"}, {5, "16up"}}},
    {"Duplex", nullptr, HR_VALUE(o.nDuplex == 1 || HR_PRINTER_BOOKLET), "DuplexON", {{1, "DuplexOFF"}}},
    {"BindingEdge", nullptr, JobBindingEdge, "LeftBinding",
     {{1, "RightBinding"}, {5, "RightBinding"}, {16, "RightBinding"}, {2, "TopBinding"}, {6, "TopBinding"},
      {17, "TopBinding"}}},
    {"Rotate180", HR_GATE(HR_SWITCH(Rotate180) == 2), HR_VALUE(o.bRotate180 != 0), "Rotate180_OFF",
     {{1, "Rotate180_ON"}}},
    // A model that shifts the image in the driver leaves the printer out of it.
    {"ImageShift", HR_GATE(devmodel::GetModelFeatureFlag(1) == 0),
     HR_VALUE(!o.bImgShift ? 0 : HR_SWITCH(ImageShift_SwitchSetup) && o.nImgShiftSetting == 1 ? 2 : 1),
     "ImgShiftMFP_Driver", {{0, "ImageShiftOFF"}, {2, "ImgShiftMFP_Printer"}}},
    {"ImgShiftPOD_Precision", PodPrecisionApplies, HR_VALUE(o.ImgShiftFronSide.bImgShiftPOD_Precision != 0),
     "ImgShiftPOD_Precision_OFF", {{1, "ImgShiftPOD_Precision_ON"}}},
    {"ImageShiftPOD_PageSet", PodPageSetApplies, HR_VALUE(o.ImgShiftFronSide.bImgShiftPOD_Pageset),
     "ImageShiftPOD_PageSetSingle", {{1, "ImageShiftPOD_PageSetAll"}}},
    {"TABImageShift", nullptr, HR_VALUE(o.bTABImageShift != 0), "TABImageShift_OFF", {{1, "TABImageShift_ON"}}},
};

// "Layout" with its layout on.
inline constexpr ValueRule kLayoutModes = {
    "Layout", nullptr, HR_VALUE(o.nLayoutMode), "LayoutNormal2in1",
    {{1, "LayoutRpt2in1"}, {2, "TwoRepeatR_L"}, {3, "TwoRepeatR_R"}, {4, "TwoRepeatR_U"}, {5, "TwoRepeatR_D"},
     {7, "LayoutRpt4in1"}, {8, "LayoutNormal4in1Vertical"}, {9, "LayoutNormal4in1Horizonal"}, {10, "LayoutRpt8in1"}}};

}  // namespace header_rules
