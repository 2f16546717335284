// Job header entries of what the printer prints onto the pages itself: date and time, page numbers,
// numbering, page stamp, crop marks, copy protection and stamps, header and footer, device overlays.
// Included by the builder alone, which checks every entry name of every group against the others.
#pragma once
#include "drender/jobticket/header_walk.h"

namespace header_rules {

// Writes at most one colour option. The dialog type decides whether the kDateTimeColors table is
// consulted, whether black is fixed, or whether the entry stays empty because the stamp is off.
void RuleDateTimeColor(const HeaderWalk& w);
// The stamp counts as on only when bHeadFooter and bPageStamp are both set. Mode 1 leaves out the
// front cover, mode 2 both covers, and other modes stamp all pages.
void RulePageStamp(const HeaderWalk& w);
// Handles dialog types 1, 3 and 4 and writes nothing for others. This is where the on or off state
// of page numbers is written; the page number rows further down add details such as position and
// font.
void RulePageNumber(const HeaderWalk& w);
// Checks bPageNo before the dialog type, so dialog 4 writes its fixed black only for a job with
// page numbers, unlike RuleDateTimeColor, which writes black there regardless.
void RulePageNumColor(const HeaderWalk& w);
// Writes nothing unless Pjl1() holds. Past that check exactly one option goes out: none,
// watermark, front cover or all pages.
void RuleNumbering(const HeaderWalk& w);
// Writes several options in a fixed order: mark position, corner type where it applies,
// imposition, corner length, the two offsets and the duplex state. A job without crop marks gets
// TomboOFF alone, and a model without the CropMark switch gets nothing.
void RuleTombo(const HeaderWalk& w);

// Each function does its own gating and may write no option, one or several. The two colour
// entries hand over to kDateTimeColors and kPageNumColors, which are therefore kept out of
// kStampValueRules; listed there, they would bypass the dialog checks.
inline constexpr HeaderRule kStampCodeRules[] = {
    {"DPE_DateTimeColor", RuleDateTimeColor},
    {"PageStamp", RulePageStamp},
    {"DPE_PageNumber", RulePageNumber},
    {"DPE_PageNumColor", RulePageNumColor},
    {"Numbering", RuleNumbering},
    {"Tombo", RuleTombo},
};

// This macro and those below expand to expressions over `w` and `o`, which HR_GATE and HR_VALUE
// put in scope, so they work only inside those two. They are undefined after the table, which is
// why the rule functions use DlgType instead.
#define HR_DLG HR_SWITCH(DateTimePage_DlgType)
// The outer parentheses matter: rows combine this with && and ||, as in (HR_DLG34 || !w.Pjl1()) &&
// HR_DT, and a bare || would regroup there.
#define HR_DLG34 (HR_DLG == 3 || HR_DLG == 4)
// Expands to the stored flag, not to 0 or 1. A gate converts it to bool, but a value row must
// write HR_DT != 0, since its case 1 is compared with the exact number and a stored 2 would miss
// it.
#define HR_DT o.DateTimePageNo.bDateTime
// Tests the page number flag alone. Rows add the dialog, the PJL version or a model switch
// themselves, because each detail is supported under different conditions.
#define HR_PN o.DateTimePageNo.bPageNo
// Reads the flag inside DateTimePageNo. RuleNumbering uses the same flag for dialogs 3 and 4, but
// o.bNumbering in its other two branches.
#define HR_NM o.DateTimePageNo.bNumbering
// Copy protection with nothing to print counts as off. bCopyProtect with only bJobNumber set gives
// CopyProtectON; bCopyProtect with none of the five items gives CopyProtectOFF. The result is
// already 0 or 1, so the CopyProtect row needs no != 0.
#define HR_CP_ACTIVE \
    (o.bCopyProtect && (o.bStamp || o.bTimeDate || o.bSerialNo || o.bDistributionNumber || o.bJobNumber))
// Covers the header and footer rows that are left out when Pjl1() holds. The two position rows
// test o.bHeadFooter alone, so they are written in both cases.
#define HR_HF (!w.Pjl1() && o.bHeadFooter)
// Needs both the model's overlay dialog of type 2 and the job's overlay choice 3. When either is
// missing the overlay rows write nothing at all, not even their _OFF options.
#define HR_DEVOVL (HR_SWITCH(Overlay_DlgType) == 2 && o.nOverlay_Switch_op == 3)
// Opens the name, colour, density and placement rows of the surface. The DevOvlSurfacePrint row
// uses HR_DEVOVL instead, so that it can also report the surface as off.
#define HR_SURFACE (HR_DEVOVL && o.DevOvlInfo.bDevOvlSurfacePrint)
// Independent of the surface. With the surface off and the back on, the header gets
// DevOvlSurfacePrint_OFF, DevOvlBackPrint_ON, the back's details and DevOvlPages, whose gate takes
// either side.
#define HR_BACK (HR_DEVOVL && o.DevOvlInfo.bDevOvlBackPrint)
// The back side takes the surface's colour and placement when both sides are to be the same.
#define HR_BACK_SIDE (o.DevOvlInfo.bDevOvlSameSurface ? o.DevOvlInfo.DevOvlSurface : o.DevOvlInfo.DevOvlBack)

// Colour options of the date-time stamp and the page number, for the rules that choose between them.
inline constexpr ValueRule kDateTimeColors = {
    "DPE_DateTimeColor", nullptr, HR_VALUE(o.DateTimePageNo.nDT_Color), "DPE_DateTimeBlack",
    {{2, "DPE_DateTimeRed"}, {3, "DPE_DateTimeGreen"}, {4, "DPE_DateTimeBlue"}, {5, "DPE_DateTimeYellow"},
     {6, "DPE_DateTimeMagenta"}, {7, "DPE_DateTimeCyan"}}};
// Has no gate of its own: RulePageNumColor has already checked that page numbers are on and which
// dialog applies. Black has no case and is the fallback, so colour 4 gives DPE_PageNumBlue, while
// 1, or a number outside 2 to 7, gives DPE_PageNumBlack.
inline constexpr ValueRule kPageNumColors = {
    "DPE_PageNumColor", nullptr, HR_VALUE(o.DateTimePageNo.nPN_PrintNumColor), "DPE_PageNumBlack",
    {{2, "DPE_PageNumRed"}, {3, "DPE_PageNumGreen"}, {4, "DPE_PageNumBlue"}, {5, "DPE_PageNumYellow"},
     {6, "DPE_PageNumMagenta"}, {7, "DPE_PageNumCyan"}}};

// A row with no value function writes its fallback option whenever its gate holds. A row with a
// null fallback writes nothing for an unlisted value: TimeFormat with bTimeFormat set and
// wTimeFormat 3 stays empty. kOff marks a state apart from the field's own numbers, so DateStamp
// gives DateStampNone for it. CP_DateTime and CP_StampText list no kOff case, so an inactive state
// is written as OFF when Pjl1() holds and is left out otherwise. StartNumber tests bDigit == 0, so
// a clear flag selects the fixed eight digits.
inline constexpr ValueRule kStampValueRules[] = {
    // Date and time.
    {"DateStamp", HR_GATE(w.Pjl1()),
     HR_VALUE((HR_SWITCH(HeaderFooterKind) ? o.bHeadFooter != 0 : HR_SWITCH(NumberKind) != 0) && HR_DT
                  ? LONG(o.DateTimePageNo.nDT_PagetoPrint)
                  : kOff),
     "DateStampAllPages", {{kOff, "DateStampNone"}, {2, "DateStampFrntCvr"}}},
    {"DPE_DateTime", HR_GATE(HR_DLG34 || !w.Pjl1()), HR_VALUE(HR_DT != 0), "DPE_DateTimeOFF", {{1, "DPE_DateTimeON"}}},
    {"DateFormat", HR_GATE(HR_DT), HR_VALUE(o.DPE_DateTime.wDateFormat), "DateFormat_YYMMDD",
     {{1, "DateFormat_MDDYYYY"}, {2, "DateFormat_MMDDYY"}, {3, "DateFormat_DDMYYYY"}, {4, "DateFormat_DDMMYY"}}},
    {"TimeFormat", HR_GATE(HR_DT), HR_VALUE(o.DPE_DateTime.bTimeFormat ? LONG(o.DPE_DateTime.wTimeFormat) : kOff),
     nullptr, {{kOff, "TimeFormatOFF"}, {1, "TimeFormat_HMMI"}, {2, "TimeFormat_HHMM"}}},
    {"DateTimeFont", HR_GATE(HR_SWITCH(DateTimeFont) && HR_DT), HR_VALUE(o.DateTimePageNo.nDT_Font),
     "DateTimeFont_Gothic", {{2, "DateTimeFont_Ming"}}},
    {"DateTimeFontSize", HR_GATE(HR_SWITCH(DateTimeFontSize) && HR_DT), HR_VALUE(o.DateTimePageNo.nDT_FontSize),
     "DateTimeFontSize_8pt",
     {{2, "DateTimeFontSize_10pt"}, {3, "DateTimeFontSize_12pt"}, {4, "DateTimeFontSize_14pt"}}},
    {"DPE_DateTimeDate", HR_GATE(!w.Pjl1() && HR_DT), nullptr, "DPE_DateTimeDate", {}},
    {"DPE_DateTimeTime", HR_GATE(!w.Pjl1() && HR_DT), nullptr, "DPE_DateTimeTime", {}},
    {"DPE_DateTimePagetoPrint", HR_GATE((HR_DLG34 || !w.Pjl1()) && HR_DT), HR_VALUE(o.DateTimePageNo.nDT_PagetoPrint),
     "DPE_DateTimeAllPages", {{2, "DPE_DateTime1stPageOnly"}}},
    {"DPE_DateTimePosition", HR_GATE((HR_DLG34 || !w.Pjl1()) && HR_DT), HR_VALUE(o.DateTimePageNo.nDT_Position),
     "DPE_DateTimeTopLeft",
     {{2, "DPE_DateTimeTop"}, {3, "DPE_DateTimeTopRight"}, {4, "DPE_DateTimeLeft"}, {5, "DPE_DateTimeCenter"},
      {6, "DPE_DateTimeRight"}, {7, "DPE_DateTimeBottomLeft"}, {8, "DPE_DateTimeBottom"},
      {9, "DPE_DateTimeBottomRight"}}},
    {"DPE_DT_PrintToOutside", HR_GATE(HR_DLG == 4 && HR_DT), HR_VALUE(o.DateTimePageNo.bDT_PrintToOutside), nullptr,
     {{0, "DPE_DT_PrintToOutside_OFF"}, {1, "DPE_DT_PrintToOutside_ON"}}},
    // Page numbers.
    {"DPE_PageNumSkipPages", HR_GATE((HR_DLG == 2 || HR_DLG34) && HR_PN), HR_VALUE(o.DateTimePageNo.nPN_PrintCover),
     "DPE_PageNumSkipNoPages", {{1, "DPE_PageNumSkip1st"}, {2, "DPE_PageNumSkip1stLast"}}},
    {"DPE_PageNumPosition", HR_GATE((HR_DLG34 || !w.Pjl1()) && HR_PN), HR_VALUE(o.DateTimePageNo.nPN_PrintNumPos),
     "DPE_PageNumTopLeft",
     {{2, "DPE_PageNumTop"}, {3, "DPE_PageNumTopRight"}, {4, "DPE_PageNumLeft"}, {5, "DPE_PageNumCenter"},
      {6, "DPE_PageNumRight"}, {7, "DPE_PageNumBottomLeft"}, {8, "DPE_PageNumBottom"}, {9, "DPE_PageNumBottomRight"}}},
    {"DPE_PN_PrintToOutside", HR_GATE(HR_DLG == 4 && HR_PN), HR_VALUE(o.DateTimePageNo.bPN_PrintToOutside), nullptr,
     {{0, "DPE_PN_PrintToOutside_OFF"}, {1, "DPE_PN_PrintToOutside_ON"}}},
    {"DPE_PN_PageNumFormat", HR_GATE(HR_SWITCH(PageNumberType) == 2 && HR_PN),
     HR_VALUE(o.DateTimePageNo.bPN_PageNumFormat), "DPE_PN_PageNum_Pn",
     {{1, "DPE_PN_PageNum_n_n"}, {2, "DPE_PN_PageNum_n"}, {3, "DPE_PN_PageNum_-n-"}, {4, "DPE_PN_PageNum_n-n"}}},
    {"DPE_PN_Font", HR_GATE(HR_SWITCH(DPE_PN_Font) && HR_PN), HR_VALUE(o.DateTimePageNo.nPN_Font),
     "DPE_PN_Font_Gothic", {{2, "DPE_PN_Font_Ming"}}},
    {"DPE_PN_FontSize", HR_GATE(HR_SWITCH(DPE_PN_FontSize) && HR_PN), HR_VALUE(o.DateTimePageNo.nPN_FontSize),
     "DPE_PN_FontSize_8pt", {{2, "DPE_PN_FontSize_10pt"}, {3, "DPE_PN_FontSize_12pt"}, {4, "DPE_PN_FontSize_14pt"}}},
    {"DPE_PN_ChapterNum", HR_GATE(HR_SWITCH(DPE_PN_ChapterNum) && HR_SWITCH(PageNumberType) == 2 && HR_PN), nullptr,
     "DPE_PN_ChapterNum", {}},
    // Numbering.
    {"DPE_NumberingPosition", HR_GATE(HR_NM), HR_VALUE(o.DateTimePageNo.nNM_Position), "DPE_NumberingTopLeft",
     {{2, "DPE_NumberingTop"}, {3, "DPE_NumberingTopRight"}, {4, "DPE_NumberingLeft"}, {5, "DPE_NumberingCenter"},
      {6, "DPE_NumberingRight"}, {7, "DPE_NumberingBottomLeft"}, {8, "DPE_NumberingBottom"},
      {9, "DPE_NumberingBottomRight"}}},
    {"DPE_NM_PrintToOutside", HR_GATE(HR_DLG == 4 && HR_NM), HR_VALUE(o.DateTimePageNo.bNM_PrintToOutside), nullptr,
     {{0, "DPE_NM_PrintToOutside_OFF"}, {1, "DPE_NM_PrintToOutside_ON"}}},
    {"NME2_Style", HR_GATE(HR_NM), HR_VALUE(o.DateTimePageNo.nNM_Style), "NME2_Style_000N",
     {{2, "NME2_Style_000NperTOTAL"}, {3, "NME2_Style_N"}, {4, "NME2_Style_NperTOTAL"}}},
    {"NME2_FontSize", HR_GATE(HR_NM), HR_VALUE(o.DateTimePageNo.nNM_FontSize), "NME2_FontSize_20pt",
     {{1, "NME2_FontSize_8pt"}, {2, "NME2_FontSize_10pt"}, {3, "NME2_FontSize_12pt"}, {4, "NME2_FontSize_14pt"},
      {6, "NME2_FontSize_36pt"}}},
    // Copy protection and stamps.
    {"CopyProtect", nullptr, HR_VALUE(HR_CP_ACTIVE), "CopyProtectOFF", {{1, "CopyProtectON"}}},
    {"CopyProtect_op", HR_GATE(HR_CP_ACTIVE), HR_VALUE(o.nCSE_CopyProtectOp), "CP_CopyGuard",
     {{2, "CP_PasswordCopy"}, {3, "CP_CopyProtect"}, {4, "CP_RepeatableStamp"}}},
    {"CSE_Password", HR_GATE(HR_CP_ACTIVE && o.nCSE_CopyProtectOp == 2), nullptr, "CSE_Password", {}},
    {"CPE_CompositeMethod", HR_GATE(!w.Pjl1() && HR_CP_ACTIVE), HR_VALUE(o.bCompositeMethod != 0), "CPE_Stamp",
     {{1, "CPE_CopyProtect"}}},
    {"CP_Pattern", HR_GATE(HR_CP_ACTIVE || w.Pjl1()), nullptr, "CP_PatternON", {}},
    {"CP_PatternIndex", HR_GATE((o.bCopyProtect && o.bStamp) || w.Pjl1()), nullptr, "CP_PatternIndex", {}},
    {"CP_DateTime", nullptr, HR_VALUE(o.bCopyProtect && o.bTimeDate ? 1 : w.Pjl1() ? 0 : kOff), nullptr,
     {{1, "CP_DateTimeON"}, {0, "CP_DateTimeOFF"}}},
    {"CP_StampText", nullptr, HR_VALUE(HR_CP_ACTIVE ? 1 : w.Pjl1() ? 0 : kOff), nullptr,
     {{1, "CP_StampTextON"}, {0, "CP_StampTextOFF"}}},
    {"StartNumber", HR_GATE(!w.Pjl1() && o.bCopyProtect && o.bDistributionNumber), HR_VALUE(o.bDigit == 0),
     "StartNumberRequireDigit", {{1, "StartNumber8DigitFix"}}},
    {"CPE_CP_Pattern",
     HR_GATE(w.Pjl1() && HR_CP_ACTIVE && o.bCompositeMethod &&
             (HR_SWITCH(CopyProtect) != 2 || o.nCSE_CopyProtectOp != 4)),
     HR_VALUE(o.nBackPattern), "CPE_CP_Pattern1",
     {{2, "CPE_CP_Pattern2"}, {3, "CPE_CP_Pattern3"}, {4, "CPE_CP_Pattern4"}, {5, "CPE_CP_Pattern5"},
      {6, "CPE_CP_Pattern6"}, {7, "CPE_CP_Pattern7"}, {8, "CPE_CP_Pattern8"}}},
    // Header and footer.
    {"HeaderFooter", HR_GATE(!w.Pjl1()), HR_VALUE(o.bHeadFooter != 0), "HeaderFooterOFF", {{1, "HeaderFooterON"}}},
    {"HFE_SelectDevSetting", HR_GATE(HR_HF), nullptr, "HFE_SelectDevSetting", {}},
    {"HFE_HeadDistNum", HR_GATE(HR_HF), HR_VALUE(!o.bHFE_PrintHeader ? kOff : o.bHFE_Digit ? 1 : 0), nullptr,
     {{kOff, "HFE_HeadDistNumOFF"}, {0, "HFE_HeadDistNumFixed"}, {1, "HFE_HeadDistNumNumOnly"}}},
    {"HFE_HeadStartNum", HR_GATE(HR_HF && o.bHFE_PrintHeader), nullptr, "HFE_HeadStartNum", {}},
    {"HFE_FootDistNum", HR_GATE(HR_HF), HR_VALUE(!o.bHFE_PrintFooter ? kOff : o.bHFE_Digit ? 1 : 0), nullptr,
     {{kOff, "HFE_FootDistNumOFF"}, {0, "HFE_FootDistNumFixed"}, {1, "HFE_FootDistNumNumOnly"}}},
    {"HFE_FootStartNum", HR_GATE(HR_HF && o.bHFE_PrintFooter), nullptr, "HFE_FootStartNum", {}},
    {"HFE_PagetoPrint", HR_GATE(HR_HF), HR_VALUE(o.nHFE_PagetoPrint), "HFE_PagetoPrintAllPages",
     {{1, "HFE_PagetoPrintFirstPage"}}},
    {"HFE_TextColor", HR_GATE(HR_HF), HR_VALUE(o.nHFE_TextColor), "HFE_TextColorBlack",
     {{2, "HFE_TextColorRed"}, {3, "HFE_TextColorGreen"}, {4, "HFE_TextColorBlue"}, {5, "HFE_TextColorYellow"},
      {6, "HFE_TextColorMagenta"}, {7, "HFE_TextColorCyan"}}},
    {"HFE_HeaderPosition", HR_GATE(o.bHeadFooter), HR_VALUE(o.nHFE_HeaderPos), "HFE_HeaderLeft",
     {{2, "HFE_HeaderCenter"}, {3, "HFE_HeaderRight"}}},
    {"HFE_FooterPosition", HR_GATE(o.bHeadFooter), HR_VALUE(o.nHFE_FooterPos), "HFE_FooterLeft",
     {{2, "HFE_FooterCenter"}, {3, "HFE_FooterRight"}}},
    // Device overlays.
    {"DevOvlSurfacePrint", HR_GATE(HR_DEVOVL), HR_VALUE(o.DevOvlInfo.bDevOvlSurfacePrint != 0),
     "DevOvlSurfacePrint_OFF", {{1, "DevOvlSurfacePrint_ON"}}},
    {"DevOvlSurfaceSelName", HR_GATE(HR_SURFACE), nullptr, "DevOvlSurfaceSelName", {}},
    {"DevOvlSurfaceSelColor", HR_GATE(HR_SURFACE), HR_VALUE(o.DevOvlInfo.DevOvlSurface.nDevOvlColor), nullptr,
     {{0, "DevOvlSurfaceDevSetting"}, {1, "DevOvlSurfaceFull"}, {2, "DevOvlSurfaceBlack"}, {3, "DevOvlSurfaceRed"},
      {4, "DevOvlSurfaceGreen"}, {5, "DevOvlSurfaceBlue"}, {6, "DevOvlSurfaceYellow"}, {7, "DevOvlSurfaceMagenta"},
      {8, "DevOvlSurfaceCyan"}}},
    {"DevOvlSurfaceSelDensity", HR_GATE(HR_SURFACE), nullptr, "DevOvlSurfaceSelDensity", {}},
    {"DevOvlSurfaceSelPlacement", HR_GATE(HR_SURFACE), HR_VALUE(o.DevOvlInfo.DevOvlSurface.nDevOvlPlacement), nullptr,
     {{0, "DevOvlSurfacePlacement"}, {1, "DevOvlSurfaceBack"}, {2, "DevOvlSurfaceFront"}}},
    {"DevOvlBackPrint", HR_GATE(HR_DEVOVL), HR_VALUE(o.DevOvlInfo.bDevOvlBackPrint != 0), "DevOvlBackPrint_OFF",
     {{1, "DevOvlBackPrint_ON"}}},
    {"DevOvlBackSelName", HR_GATE(HR_BACK), nullptr, "DevOvlBackSelName", {}},
    {"DevOvlBackSelColor", HR_GATE(HR_BACK), HR_VALUE(HR_BACK_SIDE.nDevOvlColor), nullptr,
     {{0, "DevOvlBackDevSetting"}, {1, "DevOvlBackFull"}, {2, "DevOvlBackBlack"}, {3, "DevOvlBackRed"},
      {4, "DevOvlBackGreen"}, {5, "DevOvlBackBlue"}, {6, "DevOvlBackYellow"}, {7, "DevOvlBackMagenta"},
      {8, "DevOvlBackCyan"}}},
    {"DevOvlBackSelDensity", HR_GATE(HR_BACK), nullptr, "DevOvlBackSelDensity", {}},
    {"DevOvlBackSelPlacement", HR_GATE(HR_BACK), HR_VALUE(HR_BACK_SIDE.nDevOvlPlacement), nullptr,
     {{0, "DevOvlBackPlacement"}, {1, "DevOvlBackBack"}, {2, "DevOvlBackFront"}}},
    {"DevOvlPages", HR_GATE(HR_SURFACE || HR_BACK), HR_VALUE(o.DevOvlInfo.nDevOvlPages), nullptr,
     {{0, "DevOvlAllPage"}, {1, "DevOvlFirstPage"}}},
};

#undef HR_DLG
#undef HR_DLG34
#undef HR_DT
#undef HR_PN
#undef HR_NM
#undef HR_CP_ACTIVE
#undef HR_HF
#undef HR_DEVOVL
#undef HR_SURFACE
#undef HR_BACK
#undef HR_BACK_SIDE

}  // namespace header_rules
