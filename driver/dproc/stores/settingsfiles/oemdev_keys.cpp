// The key list as data: rows of space-separated keys sharing a kind, records that repeat a member
// list under a prefix, and arrays written "[%d]" from index 0.
#include "dproc/stores/settingsfiles/oemdev_keys.h"

#include <sstream>

namespace settingsfile {
namespace {

// These ids are indexes into kRecords in AddRows, so the order here and the order there must
// match. A new record needs an id at the end and its member table in the same position; a swapped
// pair would still compile and put the wrong members under a prefix.
enum : WORD { kRecPPF, kRecPTInfo, kRecTrayEntry, kRecColorAdjust, kRecColorTable, kRecProfile };

// Rows are filled in by position, so the field order here is part of every table below. One row
// has one kind, one size and one condition for all its names; a key that differs in any of these
// needs a row of its own, even between close neighbours.
struct KeyRow {
    // AddRows joins a prefix and a member name without adding anything, so a record's text must
    // bring its own final dot: "SimProfile." gives SimProfile.szProfileName.
    const char* names;  // space-separated; a record's prefix; an array's format
    OemKeyKind kind;
    // For other kinds the value does not reach the list, because AddRows puts 0 there; the tables
    // write 0 as well. For a record it is used as an index without a range check, so it must be
    // one of the kRec values.
    WORD n;             // Text/Ansi size, or the record id
    // Being a BYTE, it holds at most 255 repeats; the longest arrays here have 27. Indexes run
    // from 0 to count - 1.
    BYTE count;         // array or record repeat count; 0 for one
    // Condition bits for the keys of this row, 0 for none. On a record row they are passed down to
    // each member, which is why the member tables can leave their own at 0.
    WORD when;
};

// Expands to 12 keys, and six rows of kKeyRows use it: the input tray, the three cover records and
// the two CoverMFP ones. A change here therefore alters 72 keys at once. The nPPSPPFValue rows in
// list_sections.cpp spell out the same 12 members for the per-page lists and do not follow this
// table by themselves.
constexpr KeyRow kPPFValueMembers[] = {
    {"szPPFName", OemKeyKind::Text, 64, 0, 0},
    {"nPPFIndex nPPFPaper", OemKeyKind::I16, 0, 0, 0},
    {"szPPFPaperSize.cx szPPFPaperSize.cy", OemKeyKind::I32, 0, 0, 0},
    {"nPPFFeedDirection nPPFType nPPFWeightUnit nPPFWeight nPPFColor", OemKeyKind::I16, 0, 0, 0},
    {"szPPFColorName", OemKeyKind::Text, 128, 0, 0},
    {"nPPFHole", OemKeyKind::U8, 0, 0, 0},
};
// Eight keys, used once under PTInfoAuto. and 17 times under PTInfoEach[0]. to PTInfoEach[16].,
// which makes 144 keys. Both rows carry kRestore2, so each of those keys has that condition
// although nothing in this table shows it.
constexpr KeyRow kPTInfoMembers[] = {
    {"szKey", OemKeyKind::Ansi, 32, 0, 0},
    {"nValue", OemKeyKind::I32, 0, 0, 0},
    {"nPaperType2 nPaperWeight nPaperWeightUnit nPaperColor", OemKeyKind::I16, 0, 0, 0},
    {"tcPaperColorName", OemKeyKind::Text, 128, 0, 0},
    {"nPaperPrePunched", OemKeyKind::U8, 0, 0, 0},
};
// Seven keys, used under four TrayEntryNameSetInfo prefixes. The [nIndex] in those prefixes is
// plain text that ends up in the key, because AddRows replaces nothing but "%d".
constexpr KeyRow kTrayEntryNameMembers[] = {
    {"nEntryNameIndex", OemKeyKind::I16, 0, 0, 0},
    {"szValueEntryName", OemKeyKind::Text, 128, 0, 0},
    {"nValueTray nValueMediaType nValueMediaWeight nValueMediaColor", OemKeyKind::I16, 0, 0, 0},
    {"nValueMediaPunch", OemKeyKind::U8, 0, 0, 0},
};
// Eleven keys, used for EachText, EachPhoto and EachEtcType2; only the last adds a condition,
// kColorType2. ColorAdjustMFP.EachEtc does not use this table: it has two keys of its own, written
// out directly in kKeyRows.
constexpr KeyRow kColorAdjustEachMembers[] = {
    {"Match.nType", OemKeyKind::U8, 0, 0, 0},
    {"Match.nBrightness Match.nContrast Match.nSaturation", OemKeyKind::I8, 0, 0, 0},
    {"Balance.nCyan Balance.nMagenta Balance.nYellow Balance.nBlack", OemKeyKind::I8, 0, 0, 0},
    {"Others.nPureBlack Others.nScreen Others.nSmoothing", OemKeyKind::I8, 0, 0, 0},
};
// Two keys, shared by the ten colour table references in kKeyRows, from ColAdj_ColConfInfo. to
// MonoToneCrvTxt. The name size of 48 holds for all ten, so it cannot be changed for one of them
// alone.
constexpr KeyRow kColorTableRefMembers[] = {
    {"nIndex", OemKeyKind::I16, 0, 0, 0},
    {"szName", OemKeyKind::Text, 48, 0, 0},
};
// Both names share one row and therefore one size, 41. Eight prefixes use the table, each gaining
// three keys.
constexpr KeyRow kProfileRefMembers[] = {
    {"szProfileName szDownloadName", OemKeyKind::Text, 41, 0, 0},
    {"dwSrcType", OemKeyKind::I32, 0, 0, 0},
};
// The list comes out in row order and, within a row, from left to right. A name may occur twice:
// ImgShiftFronSide.nX and bImgShiftBackAuto, among others, stand under both kGroupA and kGroupB,
// so a name alone does not identify an entry and its condition has to be looked at too. Odd
// spellings such as InTaryEntryName or ImgShiftFronSide are part of the key text, and correcting
// one would make it a different key. Rows with "%d" need a count and hold a single name each.
constexpr KeyRow kKeyRows[] = {
    {"bPassthruOff", OemKeyKind::I32, 0, 0, kForm0},
    {"nOrientation", OemKeyKind::U8, 0, 0, kRestore0},
    {"nPaperSize sizPaper.cx sizPaper.cy rcMargin.left rcMargin.top rcMargin.right", OemKeyKind::I16, 0, 0, kRestore0},
    {"rcMargin.bottom", OemKeyKind::I16, 0, 0, kRestore0},
    {"byUnitInUserDefPaper", OemKeyKind::U8, 0, 0, 0},
    {"sizInUserDefPaperMM.cx sizInUserDefPaperMM.cy", OemKeyKind::I16, 0, 0, 0},
    {"sizInUserDefPaperIN.cx sizInUserDefPaperIN.cy", OemKeyKind::I32, 0, 0, 0},
    {"nOutPaperSize sizOutPaper.cx sizOutPaper.cy", OemKeyKind::I16, 0, 0, 0},
    {"byUnitOutUserDefPaper", OemKeyKind::U8, 0, 0, 0},
    {"sizOutUserDefPaperMM.cx sizOutUserDefPaperMM.cy", OemKeyKind::I16, 0, 0, 0},
    {"sizOutUserDefPaperIN.cx sizOutUserDefPaperIN.cy", OemKeyKind::I32, 0, 0, 0},
    {"InTrayPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"bScaleAuto", OemKeyKind::U8, 0, 0, 0},
    {"nScale nDefaultSource", OemKeyKind::I16, 0, 0, 0},
    {"nMediaType", OemKeyKind::I16, 0, 0, kMediaRule},
    {"nFeedDirection", OemKeyKind::I16, 0, 0, 0},
    {"PTInfoAuto.", OemKeyKind::Record, kRecPTInfo, 0, kRestore2},
    {"PTInfoEach[%d].", OemKeyKind::Record, kRecPTInfo, 17, kRestore2},
    {"nCopies", OemKeyKind::U16, 0, 0, kRestore1},
    {"bCollate bJobOffset bOffset_SortOn", OemKeyKind::U8, 0, 0, 0},
    {"Offset_SortOnCopies Offset_SortOnSheets", OemKeyKind::U16, 0, 0, 0},
    {"bOffset_SortOnSheetsCopies", OemKeyKind::U8, 0, 0, 0},
    {"Offset_SortOffSheets", OemKeyKind::U16, 0, 0, 0},
    {"bOffset_SortOffCopiesRelay nPrintPosition", OemKeyKind::U8, 0, 0, 0},
    {"nOutputMethod", OemKeyKind::U8, 0, 0, kFormNonzero | kFixedOutput},
    {"bPaperOption1 bPaperOption2 bUserAuth nBoxHoldType", OemKeyKind::U8, 0, 0, 0},
    {"szQXUserName", OemKeyKind::Ansi, 193, 0, 0},
    {"szQXUserKey", OemKeyKind::Ansi, 73, 0, 0},
    {"bAccountTrack", OemKeyKind::U8, 0, 0, 0},
    {"szQXSectionName", OemKeyKind::Ansi, 9, 0, 0},
    {"szQXSectionKey", OemKeyKind::Ansi, 17, 0, 0},
    {"nFullBleed", OemKeyKind::I16, 0, 0, 0},
    {"TrayEntryNameSetInfo.InTaryEntryName[nIndex].", OemKeyKind::Record, kRecTrayEntry, 0, 0},
    {"bFullBleed_PostCard bHDDSave bPopupDocNameDlg bNup nNup nPageLayout", OemKeyKind::U8, 0, 0, 0},
    {"bNupBorder_ui bPageBorder nPosterMarginLine bRotate180 bStopBlankPaper bChapterMode", OemKeyKind::U8, 0, 0, 0},
    {"szChapterPage", OemKeyKind::Text, 512, 0, 0},
    {"nDuplex nBookletOrder bBookletBorder bPrintOrder byNupPages byNupOrder", OemKeyKind::U8, 0, 0, 0},
    {"bNupBorder byPosterPages bPosterBorder byBookletOrder", OemKeyKind::U8, 0, 0, 0},
    {"wBookletSheets wBookletMargin", OemKeyKind::U16, 0, 0, 0},
    {"bBinding nBinding bBindingSame byBindingUnit", OemKeyKind::U8, 0, 0, 0},
    {"nBindingUp nBindingDown nBindingUp_Inch nBindingDown_Inch", OemKeyKind::I16, 0, 0, 0},
    {"nBindingMode bImgShift byImageShiftUnit", OemKeyKind::U8, 0, 0, 0},
    {"nImgShiftSetting ImgShiftFronSide.byHShift ImgShiftFronSide.byVShift", OemKeyKind::U8, 0, 0, kGroupA},
    {"ImgShiftFronSide.nX ImgShiftFronSide.nY ImgShiftFronSide.nInterval ImgShiftFronSide.nOffset ImgShiftFronSide.nX_Inch ImgShiftFronSide.nY_Inch", OemKeyKind::I16, 0, 0, kGroupA},
    {"ImgShiftFronSide.nInterval_Inch ImgShiftFronSide.nOffset_Inch", OemKeyKind::I16, 0, 0, kGroupA},
    {"ImgShiftBackSide.byHShift ImgShiftBackSide.byVShift", OemKeyKind::U8, 0, 0, kGroupA},
    {"ImgShiftBackSide.nX ImgShiftBackSide.nY ImgShiftBackSide.nInterval ImgShiftBackSide.nOffset ImgShiftBackSide.nX_Inch ImgShiftBackSide.nY_Inch", OemKeyKind::I16, 0, 0, kGroupA},
    {"ImgShiftBackSide.nInterval_Inch ImgShiftBackSide.nOffset_Inch", OemKeyKind::I16, 0, 0, kGroupA},
    {"bImgShiftBackAuto", OemKeyKind::U8, 0, 0, kGroupA},
    {"ImgShiftFronSide.nX ImgShiftFronSide.nX_Inch ImgShiftFronSide.nY ImgShiftFronSide.nY_Inch ImgShiftBackSide.nX ImgShiftBackSide.nX_Inch", OemKeyKind::I16, 0, 0, kGroupB},
    {"ImgShiftBackSide.nY ImgShiftBackSide.nY_Inch", OemKeyKind::I16, 0, 0, kGroupB},
    {"bImgShiftBackAuto", OemKeyKind::U8, 0, 0, kGroupB},
    {"ImgShiftFronSide.nInterval ImgShiftFronSide.nInterval_Inch ImgShiftBackSide.nInterval ImgShiftBackSide.nInterval_Inch ImgShiftFronSide.nInterval2", OemKeyKind::I16, 0, 0, kGroupB},
    {"ImgShiftFronSide.nInterval2_Inch", OemKeyKind::I32, 0, 0, kGroupB},
    {"ImgShiftFronSide.bImgShiftPOD_Precision", OemKeyKind::U8, 0, 0, kGroupB},
    {"ImgShiftFronSide.bImgShiftPOD_Pageset", OemKeyKind::U8, 0, 0, kGroupB | kType3},
    {"ImgShiftFronSide.nOffset ImgShiftFronSide.nOffset_Inch ImgShiftBackSide.nInterval2", OemKeyKind::I16, 0, 0, kGroupB},
    {"ImgShiftBackSide.nInterval2_Inch", OemKeyKind::I32, 0, 0, kGroupB},
    {"nFrontImgShiftGap nFrontImgShiftOutOfs nBackImgShiftGap nBackImgShiftOutOfs", OemKeyKind::I16, 0, 0, 0},
    {"bBookletSplit", OemKeyKind::U8, 0, 0, 0},
    {"nBookletSplitUnit", OemKeyKind::I16, 0, 0, 0},
    {"bBookSpread bStaple nStapleMode bPunch nPunchNum", OemKeyKind::U8, 0, 0, 0},
    {"nOutBin", OemKeyKind::I16, 0, 0, 0},
    {"nOutputMode bCenterStapleFold", OemKeyKind::U8, 0, 0, 0},
    {"nCenterStapleCount", OemKeyKind::I16, 0, 0, 0},
    {"bSquareFold", OemKeyKind::I32, 0, 0, 0},
    {"nSquareFoldSpin", OemKeyKind::I16, 0, 0, 0},
    {"bCenterErase bFolding nFoldingMode bMusenToji bTrim", OemKeyKind::U8, 0, 0, 0},
    {"bSlit", OemKeyKind::I32, 0, 0, 0},
    {"nSlit nTopSlitPostionMM nBottomSlitPostionMM nBodySlitPostionMM", OemKeyKind::I16, 0, 0, 0},
    {"bLayout nLayoutMode bPageLoop", OemKeyKind::U8, 0, 0, 0},
    {"nPageLoopNum", OemKeyKind::I16, 0, 0, 0},
    {"nTabPaperEjection bPileMode bTandem bPerfectBinding bTABImageShift", OemKeyKind::U8, 0, 0, 0},
    {"bCrease bCreaseSide", OemKeyKind::I32, 0, 0, 0},
    {"nCreasePos nCrease_One_Pos_MM nCrease_Two_Pos_MM nCrease_Tri_Pos_MM nCrease_For_Pos_MM", OemKeyKind::I16, 0, 0, 0},
    {"bRingBinding bRB_FrontFace bRB_BackFace nStapleWidth", OemKeyKind::U8, 0, 0, 0},
    {"nPBCoverCrease nPBCoverCreaseSide nExtFNSMode", OemKeyKind::I16, 0, 0, 0},
    {"bPaperArrangement nCoverMode nCoverTray", OemKeyKind::U8, 0, 0, 0},
    {"PBCoverPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"byPB_UserPaperUnit", OemKeyKind::U8, 0, 0, 0},
    {"sizPB_UserPaperMM.cx sizPB_UserPaperMM.cy", OemKeyKind::I16, 0, 0, 0},
    {"sizPB_UserPaperIN.cx sizPB_UserPaperIN.cy", OemKeyKind::I32, 0, 0, 0},
    {"bCoverDuplex bCoverTrim", OemKeyKind::U8, 0, 0, 0},
    {"nSpinWidth_mm nTABWidth_mm", OemKeyKind::I16, 0, 0, 0},
    {"bCoverGlossyMode", OemKeyKind::U8, 0, 0, 0},
    {"TrayEntryNameSetInfo.PBTaryEntryName[nIndex].", OemKeyKind::Record, kRecTrayEntry, 0, 0},
    {"bFrontCover nFrontCoverMode", OemKeyKind::U8, 0, 0, 0},
    {"nFrontCoverTray", OemKeyKind::I16, 0, 0, 0},
    {"FCoverPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"FCoverInsertPageNum", OemKeyKind::I16, 0, 0, 0},
    {"bBackCover nBackCoverMode", OemKeyKind::U8, 0, 0, 0},
    {"nBackCoverTray", OemKeyKind::I16, 0, 0, 0},
    {"BCoverPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"BCoverInsertPageNum", OemKeyKind::I16, 0, 0, 0},
    {"bOHP nOHPMode", OemKeyKind::U8, 0, 0, 0},
    {"nOHPTray", OemKeyKind::I16, 0, 0, 0},
    {"CoverMFP.bPIFCover", OemKeyKind::U8, 0, 0, 0},
    {"CoverMFP.nPIFCoverTray", OemKeyKind::I16, 0, 0, 0},
    {"CoverMFP.PIFCoverPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"CoverMFP.nPIFCoverNum", OemKeyKind::I16, 0, 0, 0},
    {"CoverMFP.bPIBCover", OemKeyKind::U8, 0, 0, 0},
    {"CoverMFP.nPIBCoverTray", OemKeyKind::I16, 0, 0, 0},
    {"CoverMFP.PIBCoverPPFValue.", OemKeyKind::Record, kRecPPF, 0, 0},
    {"CoverMFP.nPIBCoverNum", OemKeyKind::I16, 0, 0, 0},
    {"CoverMFP.bUsePerPageSet", OemKeyKind::U8, 0, 0, 0},
    {"CoverMFP.nPerPageList", OemKeyKind::I16, 0, 0, 0},
    {"TrayEntryNameSetInfo.FCTaryEntryName[nIndex].", OemKeyKind::Record, kRecTrayEntry, 0, 0},
    {"TrayEntryNameSetInfo.BCTaryEntryName[nIndex].", OemKeyKind::Record, kRecTrayEntry, 0, 0},
    {"bWmk", OemKeyKind::U8, 0, 0, 0},
    {"wWmkListPos", OemKeyKind::U16, 0, 0, 0},
    {"WmkInfo.szKey", OemKeyKind::Ansi, 32, 0, 0},
    {"WmkInfo.szWmkTitle", OemKeyKind::Text, 32, 0, 0},
    {"WmkInfo.szWmkStr", OemKeyKind::Text, 129, 0, 0},
    {"WmkInfo.szFontName", OemKeyKind::Text, 32, 0, 0},
    {"WmkInfo.nStyle", OemKeyKind::I16, 0, 0, 0},
    {"WmkInfo.wSize", OemKeyKind::U16, 0, 0, 0},
    {"WmkInfo.crColor", OemKeyKind::I32, 0, 0, 0},
    {"WmkInfo.nAngle", OemKeyKind::I16, 0, 0, 0},
    {"WmkInfo.ptWmkPos.x WmkInfo.ptWmkPos.y WmkInfo.ptStrPOS.x WmkInfo.ptStrPOS.y", OemKeyKind::I32, 0, 0, 0},
    {"WmkInfo.wFrame", OemKeyKind::U16, 0, 0, 0},
    {"WmkInfo.bBkGrnd WmkInfo.bFstPg WmkInfo.bMultiStamp bHeadFooter bNumbering nNumberingType", OemKeyKind::U8, 0, 0, 0},
    {"nNumberingDensity nNumberingColor nNumberingMode", OemKeyKind::U8, 0, 0, 0},
    {"nNumberingStartNum", OemKeyKind::I16, 0, 0, 0},
    {"bDateStamp nDateStampType nDateStampMode bPageStamp nPageStampMode", OemKeyKind::U8, 0, 0, 0},
    {"nPageStampStartPage nPageStampStartNum nHFE_DevSetting", OemKeyKind::I16, 0, 0, 0},
    {"bHFE_PrintHeader bHFE_PrintFooter", OemKeyKind::U8, 0, 0, 0},
    {"dwHFE_StartNumber", OemKeyKind::I32, 0, 0, 0},
    {"bHFE_Digit nHFE_PagetoPrint", OemKeyKind::U8, 0, 0, 0},
    {"nHFE_TextColor", OemKeyKind::I16, 0, 0, 0},
    {"nHFE_HeaderPos nHFE_FooterPos bCopyProtect nCSE_CopyProtectOp bStamp nStampType", OemKeyKind::U8, 0, 0, 0},
    {"nFixedStamp nRecordStamp bTimeDate nDateFormat nTimeFormat nPattern", OemKeyKind::U8, 0, 0, 0},
    {"nPatternSize", OemKeyKind::U8, 0, 0, 0},
    {"nAngle", OemKeyKind::I16, 0, 0, 0},
    {"bSerialNo bDistributionNumber bJobNumber bCompositeMethod nCPE_CP_Placement nCPE_SS_Placement", OemKeyKind::U8, 0, 0, 0},
    {"nBackPattern", OemKeyKind::U8, 0, 0, 0},
    {"nCPE_CP_Color nCPE_CP_Density nCPE_CP_Contrast nCPE_SS_Color nCPE_SS_Density", OemKeyKind::I16, 0, 0, 0},
    {"bBannerPage", OemKeyKind::U8, 0, 0, 0},
    {"nBannerPageTray", OemKeyKind::I16, 0, 0, 0},
    {"DateTimePageNo.bNumbering", OemKeyKind::U8, 0, 0, 0},
    {"DateTimePageNo.nNM_StartNum DateTimePageNo.nNM_PagetoPrint DateTimePageNo.nNM_Color DateTimePageNo.nNM_Position", OemKeyKind::I16, 0, 0, 0},
    {"DateTimePageNo.bNM_PrintToOutside DateTimePageNo.nNM_Style DateTimePageNo.nNM_FontSize DateTimePageNo.nDT_Font DateTimePageNo.nDT_FontSize DateTimePageNo.nPN_Font", OemKeyKind::U8, 0, 0, 0},
    {"DateTimePageNo.nPN_FontSize DateTimePageNo.bDateTime", OemKeyKind::U8, 0, 0, 0},
    {"DateTimePageNo.nDT_PagetoPrint DateTimePageNo.nDT_Color DateTimePageNo.nDT_Position", OemKeyKind::I16, 0, 0, 0},
    {"DateTimePageNo.bDT_PrintToOutside DateTimePageNo.bPageNo", OemKeyKind::U8, 0, 0, 0},
    {"DateTimePageNo.nPN_StartPage DateTimePageNo.nPN_StartNum DateTimePageNo.nPN_ChapterNum", OemKeyKind::I32, 0, 0, 0},
    {"DateTimePageNo.bPN_PageNumFormat DateTimePageNo.bPN_PrintCoverCK", OemKeyKind::U8, 0, 0, 0},
    {"DateTimePageNo.nPN_PrintCover DateTimePageNo.nPN_PrintNumColor DateTimePageNo.nPN_PrintNumPos", OemKeyKind::I16, 0, 0, 0},
    {"DateTimePageNo.bPN_PrintToOutside", OemKeyKind::U8, 0, 0, 0},
    {"CP_DateTime.wDateFormat", OemKeyKind::U16, 0, 0, 0},
    {"CP_DateTime.bTimeFormat", OemKeyKind::I32, 0, 0, 0},
    {"CP_DateTime.wTimeFormat DPE_DateTime.wDateFormat", OemKeyKind::U16, 0, 0, 0},
    {"DPE_DateTime.bTimeFormat", OemKeyKind::I32, 0, 0, 0},
    {"DPE_DateTime.wTimeFormat", OemKeyKind::U16, 0, 0, 0},
    {"dwStartNumber bDigit", OemKeyKind::I32, 0, 0, 0},
    {"szCPText szCPFontName", OemKeyKind::Text, 32, 0, 0},
    {"bCropMark", OemKeyKind::U8, 0, 0, 0},
    {"nCM_Position nCM_CornerType nCM_CornerLength nCM_OffsetX nCM_OffsetY nCM_WithImposition", OemKeyKind::I16, 0, 0, 0},
    {"bCM_WithDuplex bOverlay", OemKeyKind::U8, 0, 0, 0},
    {"nFormListPos", OemKeyKind::I16, 0, 0, 0},
    {"bCreateForm", OemKeyKind::U8, 0, 0, 0},
    {"szOvlFname_PS", OemKeyKind::Text, 41, 0, 0},
    {"dwOvlSrcType", OemKeyKind::I32, 0, 0, 0},
    {"nOverlay nFormLaying nOverlay_Switch_op", OemKeyKind::U8, 0, 0, 0},
    {"nFormListPos2p", OemKeyKind::I16, 0, 0, 0},
    {"bEnable2p DevOvlInfo.bDevOvlSurfacePrint DevOvlInfo.DevOvlSurface.nDevOvlNo DevOvlInfo.DevOvlSurface.nDevOvlColor DevOvlInfo.DevOvlSurface.nDevOvlDensity DevOvlInfo.DevOvlSurface.nDevOvlPlacement", OemKeyKind::U8, 0, 0, 0},
    {"DevOvlInfo.bDevOvlBackPrint DevOvlInfo.DevOvlBack.nDevOvlNo DevOvlInfo.DevOvlBack.nDevOvlColor DevOvlInfo.DevOvlBack.nDevOvlDensity DevOvlInfo.DevOvlBack.nDevOvlPlacement DevOvlInfo.bDevOvlSameSurface", OemKeyKind::U8, 0, 0, 0},
    {"DevOvlInfo.nDevOvlPages", OemKeyKind::U8, 0, 0, 0},
    {"nColorMode", OemKeyKind::U8, 0, 0, kFixedColor},
    {"nColorMatch ColorAdjustMFP.nMatchSettings ColorAdjustMFP.nMatchType ColorAdjustMFP.MatchAll.nType", OemKeyKind::U8, 0, 0, 0},
    {"ColorAdjustMFP.MatchAll.nBrightness ColorAdjustMFP.MatchAll.nContrast ColorAdjustMFP.MatchAll.nSaturation ColorAdjustMFP.BalanceAll.nCyan ColorAdjustMFP.BalanceAll.nMagenta ColorAdjustMFP.BalanceAll.nYellow", OemKeyKind::I8, 0, 0, 0},
    {"ColorAdjustMFP.BalanceAll.nBlack ColorAdjustMFP.OthersAll.nPureBlack ColorAdjustMFP.OthersAll.nScreen ColorAdjustMFP.OthersAll.nSmoothing", OemKeyKind::I8, 0, 0, 0},
    {"ColorAdjustMFP.EachText.", OemKeyKind::Record, kRecColorAdjust, 0, 0},
    {"ColorAdjustMFP.EachPhoto.", OemKeyKind::Record, kRecColorAdjust, 0, 0},
    {"ColorAdjustMFP.EachEtc.nMatchBalance ColorAdjustMFP.EachEtc.nScreenSmooth", OemKeyKind::I8, 0, 0, 0},
    {"ColorAdjustMFP.EachEtcType2.", OemKeyKind::Record, kRecColorAdjust, 0, kColorType2},
    {"nMonoDensity nMonoBrightness nMonoContrast", OemKeyKind::I8, 0, 0, 0},
    {"nSelectTwoColors ColorICM.nMethod ColorICM.nIntent byResolution", OemKeyKind::U8, 0, 0, 0},
    {"nResoH nResoV nResoHV nBitsPixel", OemKeyKind::I16, 0, 0, 0},
    {"bAutoTrapping bBlackOverPrint nBlackOverPrint nColorPattern nCompressMode bGlossyMode", OemKeyKind::U8, 0, 0, 0},
    {"bTonerSave bPoint4Char bDiminBarcode bColorSeparation bSmoothing bThinning", OemKeyKind::U8, 0, 0, 0},
    {"nThinning nThinningArea bPrintBlack nPrintBlack bEdgeType nEdgeType", OemKeyKind::U8, 0, 0, 0},
    {"nOutlineArea nColAdj_ScrImage nColAdj_ScrTextGraph", OemKeyKind::I16, 0, 0, 0},
    {"ColAdj_ColConfInfo.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"ColAdj_ToneCrvInfo.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"nCCD_RGBConv", OemKeyKind::I16, 0, 0, 0},
    {"CCD_RGBSrcProfInfo.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"nCCD_RGBRender_Img nCCD_RGBRender_Graph nCCD_RGBRender_Text nCCD_DestProfMethod", OemKeyKind::I16, 0, 0, 0},
    {"CCD_SelectDestProfInfo.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"CCD_RGBDevLink_Img.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"CCD_RGBDevLink_Graph.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"CCD_RGBDevLink_Text.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"CCD_ToneCrvInfo.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"bCCD_AltCol", OemKeyKind::U8, 0, 0, 0},
    {"nMonoScrImg nMonoScrTxt nUseICCU nColorPatchPosAdjust", OemKeyKind::I16, 0, 0, 0},
    {"MonoToneCrvImg.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"MonoToneCrvTxt.", OemKeyKind::Record, kRecColorTable, 0, 0},
    {"nMonoKeepTxtDensity", OemKeyKind::I16, 0, 0, 0},
    {"ColorImage.nColorChg ColorImage.nScreen ColorImage.nMkBlack ColorImage.nDestProfile ColorChar.nColorChg ColorChar.nScreen", OemKeyKind::U8, 0, 0, 0},
    {"ColorChar.nMkBlack ColorChar.nDestProfile ColorGraphics.nColorChg ColorGraphics.nScreen ColorGraphics.nMkBlack ColorGraphics.nDestProfile", OemKeyKind::U8, 0, 0, 0},
    {"nColorGraphics", OemKeyKind::U8, 0, 0, 0},
    {"nSimProfileMode", OemKeyKind::I16, 0, 0, 0},
    {"SimProfile.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"nDestProfileMode", OemKeyKind::I16, 0, 0, 0},
    {"DestProfile.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"dwProfSrcType", OemKeyKind::I32, 0, 0, 0},
    {"nCommonRGBColor nImageRGBColor nCharRGBColor nGraphicsRGBColor", OemKeyKind::I16, 0, 0, 0},
    {"CharRGBSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"ImageRGBSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"GraphRGBSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"nCharDestColor nImageDestColor nGraphDestColor", OemKeyKind::I16, 0, 0, 0},
    {"CharDestSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"ImageDestSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"GraphDestSc.", OemKeyKind::Record, kRecProfile, 0, 0},
    {"bImageEdgeEnhance bCharEdgeEnhance bGraphEdgeEnhance bMatchPaperColor", OemKeyKind::U8, 0, 0, 0},
    {"nSimCMYKGray", OemKeyKind::I16, 0, 0, 0},
    {"nJpegCompressRatio nJpegSamplingRate nTTFont nFontDownLoad", OemKeyKind::U8, 0, 0, 0},
    {"SubTTFontName[%d]", OemKeyKind::Ansi, 32, 27, 0},
    {"bySubPrnFontIndex[%d]", OemKeyKind::U8, 0, 27, 0},
    {"SubPrnFontName[%d]", OemKeyKind::Ansi, 32, 27, 0},
    {"SubFontEntryNum", OemKeyKind::U16, 0, 0, 0},
    {"SubTTFontNameNumber[%d]", OemKeyKind::I32, 0, 27, 0},
    {"bPPTRmvWhiteBkg", OemKeyKind::I32, 0, 0, 0},
    {"bRectOutMode b2ColorGradation bChkBlankRatio nChkBlankRatio bDraftPrint nLowDensity", OemKeyKind::U8, 0, 0, 0},
    {"nSmoothing", OemKeyKind::U8, 0, 0, 0},
    {"sizServerPaper.cx sizServerPaper.cy", OemKeyKind::I16, 0, 0, 0},
};

// Takes the length from the array type, so member tables of different lengths fit into one lookup
// table and a row added to any of them is counted without further edits.
template <size_t N>
std::pair<const KeyRow*, size_t> Rows(const KeyRow (&a)[N]) { return {a, N}; }

// Appends the keys of n rows to out, calling itself for records with a longer prefix and the
// conditions gathered so far. For "PTInfoEach[%d]." the first repeat turns the prefix into
// "PTInfoEach[0]." and the call on kPTInfoMembers adds PTInfoEach[0].szKey as Ansi of size 32
// under kRestore2, then the other seven members, before index 1 begins. The member tables contain
// no record rows, so the recursion goes one level deep; a table that included itself would not
// end.
void AddRows(std::vector<OemKey>* out, const std::string& prefix, const KeyRow* rows, size_t n, WORD when)
{
    // Indexed by row.n, so the entries must stand in the order of the kRec ids. Being static, the
    // table is set up on the first call and shared by the recursive ones.
    static const std::pair<const KeyRow*, size_t> kRecords[] = {
        Rows(kPPFValueMembers),        Rows(kPTInfoMembers),        Rows(kTrayEntryNameMembers),
        Rows(kColorAdjustEachMembers), Rows(kColorTableRefMembers), Rows(kProfileRefMembers),
    };
    for (size_t r = 0; r < n; ++r) {
        const KeyRow& row = rows[r];
        // A count of 0 still means one pass, so ordinary rows can leave the column at 0.
        const int reps = row.count ? row.count : 1;
        // Repeats run outside the splitting into names, so an array is finished before the next
        // row starts: SubTTFontName[0] to SubTTFontName[26] come first, then bySubPrnFontIndex[0].
        for (int i = 0; i < reps; ++i) {
            // Each repeat needs a fresh copy of the text, because the replacement below uses up
            // the "%d".
            std::string buf(row.names);
            // Only the first "%d" is replaced, which is why an array row must not list several
            // names: the second would keep its "%d" in the key. With i = 26, SubTTFontName[%d]
            // becomes SubTTFontName[26].
            if (const size_t at = buf.find("%d"); at != std::string::npos) buf.replace(at, 2, std::to_string(i));
            // Records are handled before the text is split, since their whole text is one prefix
            // and not a list of names.
            if (row.kind == OemKeyKind::Record) {
                // The row's conditions are added to those from above and nothing is taken away, so
                // a member can add a condition but cannot drop its record's.
                AddRows(out, prefix + buf, kRecords[row.n].first, kRecords[row.n].second, WORD(when | row.when));
                continue;
            }
            // Reading through a stream splits at any run of blanks, so double or trailing spaces
            // in a row yield no empty keys.
            std::istringstream names(buf);
            // Every name becomes one entry with the row's kind and condition: "nScale
            // nDefaultSource" gives two I16 keys in that order. The size is passed on only for
            // Text and Ansi, so a reader of the list finds 0 for the numeric kinds.
            for (std::string name; names >> name;)
                out->push_back({prefix + name, row.kind, row.kind == OemKeyKind::Text || row.kind == OemKeyKind::Ansi
                                                             ? row.n : WORD(0), WORD(when | row.when)});
        }
    }
}

}  // namespace

// Hands out a reference to one shared list that lives until the program's static objects are
// destroyed, so callers can keep pointers to its entries. It cannot be changed after it is built,
// which lets several threads read it at once.
const std::vector<OemKey>& OemKeyList()
{
    // The lambda is called on the spot so that the finished vector can be const. The language runs
    // this initialisation once even if several threads arrive together; if it throws, for lack of
    // memory for instance, the next call tries again.
    static const std::vector<OemKey> list = [] {
        std::vector<OemKey> v;
        // The top level starts with an empty prefix and no conditions, so plain rows keep their
        // names and their own condition bits unchanged.
        AddRows(&v, "", kKeyRows, sizeof kKeyRows / sizeof kKeyRows[0], 0);
        return v;
    }();
    return list;
}

}  // namespace settingsfile
