// The switch table FeatureSetting: defaults of every switch and the rules that set them.
#include "common/feature_switches.h"

#include <cstdio>
#include <string>
#include <vector>

namespace devmodel {
namespace {

// Turns the key and value rows of the FeatureSetting section into fields of UiDeviceModel. The
// work is split into three passes, main, extended and MyTab; each writes its defaults first and
// then applies the rows in order, skipping keys that belong to another pass. Simple switches are
// driven by a table that pairs a key with a field offset and one of the kinds declared here, while
// the others have branches of their own. The extended pass has to follow the main one, because it
// may clear a field that the main pass sets. Some rules read fields set by earlier rows, so row
// order matters too.
enum class SwitchKind : BYTE {
    E,           // 1 for "Enable", else 0
    N,           // 0 for "Disable", else 1
    V,           // 1 for "Driver", else 0
    T,           // 1, then n for "TYPEn" with n up to the row's limit
    ED,          // "Enable" 1, "Disable" 0, anything else leaves the field
    X,           // "Disable" 0, anything else leaves the field
    EnableOnly,  // "Enable" 1, anything else leaves the field
};

// Ties one key to one field. The default stands as long as no row carries the key; once a row
// does, the kind alone decides what its value does to the field.
struct SwitchRow {
    const char* key;
    // SetField writes four bytes at this offset, so a row for a narrower field would overwrite the
    // field next to it.
    size_t offset;          // of a 32-bit field of the model
    SwitchKind kind;
    LONG def;
    // A number above the limit counts as unreadable: EntryPaperType has limit 2, so "TYPE3" ends
    // up as 1, not 3. Limits over 255 would change nothing, because ParseTypeNumber already stops
    // there.
    int maxType;            // kind T only
};

// Switches that follow one of the common kinds; the rest have rules of their own below.
constexpr SwitchRow kSwitches[] = {
    {"UseDeviceLinkProfile", offsetof(UiDeviceModel, UseDeviceLinkProfile), SwitchKind::E, 0, 0},
    {"OHP_Interleave", offsetof(UiDeviceModel, OHP_Interleave), SwitchKind::E, 0, 0},
    {"PerPageSetting", offsetof(UiDeviceModel, PerPageSetting), SwitchKind::E, 0, 0},
    {"PICover", offsetof(UiDeviceModel, PICover),        SwitchKind::E, 0, 0},
    {"ColorSeparation", offsetof(UiDeviceModel, ColorSeparation), SwitchKind::E, 0, 0},
    {"TonerSave", offsetof(UiDeviceModel, TonerSave),      SwitchKind::E, 0, 0},
    {"Point4Character", offsetof(UiDeviceModel, Point4Character), SwitchKind::E, 0, 0},
    {"DiminBarcode", offsetof(UiDeviceModel, DiminBarcode),   SwitchKind::E, 0, 0},
    {"ImageCompression", offsetof(UiDeviceModel, ImageCompression), SwitchKind::E, 0, 0},
    {"QualityOption", offsetof(UiDeviceModel, QualityOption),  SwitchKind::E, 0, 0},
    {"ColorAdjustUseICCU", offsetof(UiDeviceModel, ColorAdjustUseICCU), SwitchKind::E, 0, 0},
    {"Dnst_TonerSave", offsetof(UiDeviceModel, Dnst_TonerSave), SwitchKind::E, 0, 0},
    {"Dnst_DraftPrint", offsetof(UiDeviceModel, Dnst_DraftPrint), SwitchKind::E, 0, 0},
    {"Smoothing", offsetof(UiDeviceModel, Smoothing),      SwitchKind::E, 0, 0},
    {"Smoothing_op", offsetof(UiDeviceModel, Smoothing_op),   SwitchKind::E, 0, 0},
    {"Thinning", offsetof(UiDeviceModel, Thinning),       SwitchKind::E, 0, 0},
    {"Thinning_op", offsetof(UiDeviceModel, Thinning_op),    SwitchKind::E, 0, 0},
    {"EdgeType", offsetof(UiDeviceModel, EdgeType),       SwitchKind::E, 0, 0},
    {"EdgeType_op", offsetof(UiDeviceModel, EdgeType_op),    SwitchKind::E, 0, 0},
    {"ColorAdjustIccProf", offsetof(UiDeviceModel, ColorAdjustIccProf), SwitchKind::E, 0, 0},
    {"PaperOption1", offsetof(UiDeviceModel, PaperOption1),   SwitchKind::E, 0, 0},
    {"PaperOption2", offsetof(UiDeviceModel, PaperOption2),   SwitchKind::E, 0, 0},
    {"OutPutPaperPJLAuto", offsetof(UiDeviceModel, OutPutPaperPJLAuto), SwitchKind::E, 0, 0},
    {"SetCustomPaper_Device", offsetof(UiDeviceModel, SetCustomPaper_Device), SwitchKind::E, 0, 0},
    {"CustomPaperSizePJLChange", offsetof(UiDeviceModel, CustomPaperSizePJLChange), SwitchKind::E, 0, 0},
    {"Poster", offsetof(UiDeviceModel, Poster),         SwitchKind::E, 0, 0},
    {"MediaTypeDetail", offsetof(UiDeviceModel, MediaTypeDetail), SwitchKind::E, 0, 0},
    {"MediaWeight", offsetof(UiDeviceModel, MediaWeight),    SwitchKind::E, 0, 0},
    {"MediaColor", offsetof(UiDeviceModel, MediaColor),     SwitchKind::E, 0, 0},
    {"MediaPrePunched", offsetof(UiDeviceModel, MediaPrePunched), SwitchKind::E, 0, 0},
    {"JobOffset", offsetof(UiDeviceModel, JobOffset),      SwitchKind::E, 0, 0},
    {"BoxFolderName_Default", offsetof(UiDeviceModel, BoxFolderName_Default), SwitchKind::E, 0, 0},
    {"Engine2in1", offsetof(UiDeviceModel, Engine2in1),     SwitchKind::E, 0, 0},
    {"Chapter", offsetof(UiDeviceModel, Chapter),        SwitchKind::E, 0, 0},
    {"BindingShift", offsetof(UiDeviceModel, BindingShift),   SwitchKind::E, 0, 0},
    {"ImageShift", offsetof(UiDeviceModel, ImageShift),     SwitchKind::E, 0, 0},
    {"ImageShift_SwitchSetup", offsetof(UiDeviceModel, ImageShift_SwitchSetup), SwitchKind::E, 0, 0},
    {"ImgShiftMFP_FrontO", offsetof(UiDeviceModel, ImgShiftMFP_FrontO), SwitchKind::E, 0, 0},
    {"ImgShiftMFP_BackO", offsetof(UiDeviceModel, ImgShiftMFP_BackO), SwitchKind::E, 0, 0},
    {"ImgShiftMFP_BackI", offsetof(UiDeviceModel, ImgShiftMFP_BackI), SwitchKind::E, 0, 0},
    {"Staple", offsetof(UiDeviceModel, Staple),         SwitchKind::E, 0, 0},
    {"HolePunch", offsetof(UiDeviceModel, HolePunch),      SwitchKind::E, 0, 0},
    {"CenterStaple", offsetof(UiDeviceModel, CenterStaple),   SwitchKind::E, 0, 0},
    {"CenterErase", offsetof(UiDeviceModel, CenterErase),    SwitchKind::E, 0, 0},
    {"Folding", offsetof(UiDeviceModel, Folding),        SwitchKind::E, 0, 0},
    {"PrintTypeDetail", offsetof(UiDeviceModel, PrintTypeDetail), SwitchKind::E, 0, 0},
    {"BookletSplit", offsetof(UiDeviceModel, BookletSplit),   SwitchKind::E, 0, 0},
    {"BookSpread", offsetof(UiDeviceModel, BookSpread),     SwitchKind::E, 0, 0},
    {"AdhesiveBind", offsetof(UiDeviceModel, AdhesiveBind),   SwitchKind::E, 0, 0},
    {"Trim", offsetof(UiDeviceModel, Trim),           SwitchKind::E, 0, 0},
    {"DivideOutput", offsetof(UiDeviceModel, DivideOutput),   SwitchKind::E, 0, 0},
    {"OutputTray", offsetof(UiDeviceModel, OutputTray),     SwitchKind::E, 0, 0},
    {"OutputOrder", offsetof(UiDeviceModel, OutputOrder),    SwitchKind::E, 0, 0},
    {"PileMode", offsetof(UiDeviceModel, PileMode),       SwitchKind::E, 0, 0},
    {"Tandem", offsetof(UiDeviceModel, Tandem),         SwitchKind::E, 0, 0},
    {"PerfectBinding", offsetof(UiDeviceModel, PerfectBinding), SwitchKind::E, 0, 0},
    {"TABImageShift", offsetof(UiDeviceModel, TABImageShift),  SwitchKind::E, 0, 0},
    {"PaperArrangement", offsetof(UiDeviceModel, PaperArrangement), SwitchKind::E, 0, 0},
    {"PPS_PaperSrc", offsetof(UiDeviceModel, PPS_PaperSrc),   SwitchKind::E, 0, 0},
    {"PPS_MediaType", offsetof(UiDeviceModel, PPS_MediaType),  SwitchKind::E, 0, 0},
    {"PPS_Staple", offsetof(UiDeviceModel, PPS_Staple),     SwitchKind::E, 0, 0},
    {"PPS_FinishStapling", offsetof(UiDeviceModel, PPS_FinishStapling), SwitchKind::E, 0, 0},
    {"PPS_HolePunch", offsetof(UiDeviceModel, PPS_HolePunch),  SwitchKind::E, 0, 0},
    {"PPS_TabPaper", offsetof(UiDeviceModel, PPS_TabPaper),   SwitchKind::E, 0, 0},
    {"PPS_TabPosition", offsetof(UiDeviceModel, PPS_TabPosition), SwitchKind::E, 0, 0},
    {"PPS_InsertPage", offsetof(UiDeviceModel, PPS_InsertPage), SwitchKind::E, 0, 0},
    {"PPS_EntryPaperName", offsetof(UiDeviceModel, PPS_EntryPaperName), SwitchKind::E, 0, 0},
    {"PPS_PunchSetting", offsetof(UiDeviceModel, PPS_PunchSetting), SwitchKind::E, 0, 0},
    {"PPS_StapleSetting", offsetof(UiDeviceModel, PPS_StapleSetting), SwitchKind::E, 0, 0},
    {"HeaderFooter", offsetof(UiDeviceModel, HeaderFooter),   SwitchKind::E, 0, 0},
    {"NumberDlg_Type", offsetof(UiDeviceModel, NumberDlg_Type), SwitchKind::E, 0, 0},
    {"NumberDlg_Color", offsetof(UiDeviceModel, NumberDlg_Color), SwitchKind::E, 0, 0},
    {"HeaderPosition", offsetof(UiDeviceModel, HeaderPosition), SwitchKind::E, 0, 0},
    {"FooterPosition", offsetof(UiDeviceModel, FooterPosition), SwitchKind::E, 0, 0},
    {"Overlay", offsetof(UiDeviceModel, Overlay),        SwitchKind::E, 0, 0},
    {"DateTimePage", offsetof(UiDeviceModel, DateTimePage),   SwitchKind::E, 0, 0},
    {"GlossyMode", offsetof(UiDeviceModel, GlossyMode),     SwitchKind::E, 0, 0},
    {"EMFSpool", offsetof(UiDeviceModel, EMFSpool),       SwitchKind::E, 0, 0},
    {"UserAuthentication", offsetof(UiDeviceModel, UserAuthentication), SwitchKind::E, 0, 0},
    {"AccountTrack", offsetof(UiDeviceModel, AccountTrack),   SwitchKind::E, 0, 0},
    {"PaperSourceTraySetting", offsetof(UiDeviceModel, PaperSourceTraySetting), SwitchKind::E, 0, 0},
    {"VwmarkWebConnect", offsetof(UiDeviceModel, VwmarkWebConnect), SwitchKind::E, 0, 0},
    {"VwmarkDataAdmin", offsetof(UiDeviceModel, VwmarkDataAdmin), SwitchKind::E, 0, 0},
    {"VwmarkPrnComplete", offsetof(UiDeviceModel, VwmarkPrnComplete), SwitchKind::E, 0, 0},
    {"OutputMethodPreserve", offsetof(UiDeviceModel, OutputMethodPreserve), SwitchKind::E, 0, 0},
    {"FirstSheetAll", offsetof(UiDeviceModel, FirstSheetAll),  SwitchKind::E, 0, 0},
    {"HardSecurityMode", offsetof(UiDeviceModel, HardSecurityMode), SwitchKind::E, 0, 0},
    {"ExcelJobCtrl", offsetof(UiDeviceModel, ExcelJobCtrl),   SwitchKind::E, 0, 0},
    {"EntryPaperName", offsetof(UiDeviceModel, EntryPaperName), SwitchKind::E, 0, 0},
    {"RectOutMode", offsetof(UiDeviceModel, RectOutMode),    SwitchKind::E, 0, 0},
    {"EncryptionKey", offsetof(UiDeviceModel, EncryptionKey),  SwitchKind::E, 0, 0},
    {"UserData", offsetof(UiDeviceModel, UserData),       SwitchKind::E, 0, 0},
    {"AccountTrackSetting", offsetof(UiDeviceModel, AccountTrackSetting), SwitchKind::E, 0, 0},
    {"MultiDepartmentMng", offsetof(UiDeviceModel, MultiDepartmentMng), SwitchKind::E, 0, 0},
    {"EmailNotify", offsetof(UiDeviceModel, EmailNotify),    SwitchKind::E, 0, 0},
    {"TreeDomainName", offsetof(UiDeviceModel, TreeDomainName), SwitchKind::E, 0, 0},
    {"ExpenseCode", offsetof(UiDeviceModel, ExpenseCode),    SwitchKind::E, 0, 0},
    {"ExpenseCodePassword", offsetof(UiDeviceModel, ExpenseCodePassword), SwitchKind::E, 0, 0},
    {"AuthenticationServerSetting", offsetof(UiDeviceModel, AuthenticationServerSetting), SwitchKind::E, 0, 0},
    {"AuthenticationVerify", offsetof(UiDeviceModel, AuthenticationVerify), SwitchKind::E, 0, 0},
    {"InterimAuthenticSetting", offsetof(UiDeviceModel, InterimAuthenticSetting), SwitchKind::E, 0, 0},
    {"Paper_L_LargerThan_W", offsetof(UiDeviceModel, Paper_L_LargerThan_W), SwitchKind::E, 0, 0},
    {"ConfirmFaxNumber", offsetof(UiDeviceModel, ConfirmFaxNumber), SwitchKind::E, 0, 0},
    {"UsePITrayDeviceInfo", offsetof(UiDeviceModel, UsePITrayDeviceInfo), SwitchKind::E, 0, 0},
    {"ChkBlankRatio", offsetof(UiDeviceModel, ChkBlankRatio),  SwitchKind::E, 0, 0},
    {"AddDevInfoToRec", offsetof(UiDeviceModel, AddDevInfoToRec), SwitchKind::E, 0, 0},
    {"AutoTrapping", offsetof(UiDeviceModel, AutoTrapping),   SwitchKind::E, 0, 0},
    {"BlackOverPrint", offsetof(UiDeviceModel, BlackOverPrint), SwitchKind::E, 0, 0},
    {"BlackOverPrint_op", offsetof(UiDeviceModel, BlackOverPrint_op), SwitchKind::E, 0, 0},
    {"PICover_InsertPage", offsetof(UiDeviceModel, PICover_InsertPage), SwitchKind::E, 0, 0},
    {"Booklet_NoreductionSet", offsetof(UiDeviceModel, Booklet_NoreductionSet), SwitchKind::E, 0, 0},
    {"FBCover_InsertPage", offsetof(UiDeviceModel, FBCover_InsertPage), SwitchKind::E, 0, 0},
    {"PICover_PaperProfile", offsetof(UiDeviceModel, PICover_PaperProfile), SwitchKind::E, 0, 0},
    {"DefMediaType_DocPaper1", offsetof(UiDeviceModel, DefMediaType_DocPaper1), SwitchKind::E, 0, 0},
    {"DefMediaType_DocPaper2", offsetof(UiDeviceModel, DefMediaType_DocPaper2), SwitchKind::E, 0, 0},
    {"DefMediaType_Finish", offsetof(UiDeviceModel, DefMediaType_Finish), SwitchKind::E, 0, 0},
    {"DefMediaType_Cover", offsetof(UiDeviceModel, DefMediaType_Cover), SwitchKind::E, 0, 0},
    {"DefMediaType_WaterMark", offsetof(UiDeviceModel, DefMediaType_WaterMark), SwitchKind::E, 0, 0},
    {"DefMediaType_Quality", offsetof(UiDeviceModel, DefMediaType_Quality), SwitchKind::E, 0, 0},
    {"OffsetSetting", offsetof(UiDeviceModel, OffsetSetting),  SwitchKind::E, 0, 0},
    {"MediaType_WeightUnit", offsetof(UiDeviceModel, MediaType_WeightUnit), SwitchKind::E, 0, 0},
    {"ThinningArea", offsetof(UiDeviceModel, ThinningArea),   SwitchKind::E, 0, 0},
    {"DateTimeFont", offsetof(UiDeviceModel, DateTimeFont),   SwitchKind::E, 0, 0},
    {"DateTimeFontSize", offsetof(UiDeviceModel, DateTimeFontSize), SwitchKind::E, 0, 0},
    {"DPE_PN_Font", offsetof(UiDeviceModel, DPE_PN_Font),    SwitchKind::E, 0, 0},
    {"DPE_PN_FontSize", offsetof(UiDeviceModel, DPE_PN_FontSize), SwitchKind::E, 0, 0},
    {"FeedDirection", offsetof(UiDeviceModel, FeedDirection),  SwitchKind::E, 0, 0},
    {"PPS_FeedDirection", offsetof(UiDeviceModel, PPS_FeedDirection), SwitchKind::E, 0, 0},
    {"FullBleed_PostCard", offsetof(UiDeviceModel, FullBleed_PostCard), SwitchKind::E, 0, 0},
    {"Outline", offsetof(UiDeviceModel, Outline),        SwitchKind::E, 0, 0},
    {"MediaPaperProfile", offsetof(UiDeviceModel, MediaPaperProfile), SwitchKind::E, 0, 0},
    {"TabPaperEjection", offsetof(UiDeviceModel, TabPaperEjection), SwitchKind::E, 0, 0},
    {"SecurePrintId", offsetof(UiDeviceModel, SecurePrintId),  SwitchKind::E, 0, 0},
    {"HDDSave", offsetof(UiDeviceModel, HDDSave),        SwitchKind::E, 0, 0},
    {"PopupDocNameDlg", offsetof(UiDeviceModel, PopupDocNameDlg), SwitchKind::E, 0, 0},
    {"FullBleedDepend", offsetof(UiDeviceModel, FullBleedDepend), SwitchKind::E, 0, 0},
    {"PrintPositionDepend", offsetof(UiDeviceModel, PrintPositionDepend), SwitchKind::E, 0, 0},
    {"EntryColorConf", offsetof(UiDeviceModel, EntryColorConf), SwitchKind::E, 0, 0},
    {"CCD_RGBDevLink", offsetof(UiDeviceModel, CCD_RGBDevLink), SwitchKind::E, 0, 0},
    {"SNMP-MIBResend", offsetof(UiDeviceModel, SNMP_MIBResend), SwitchKind::E, 0, 0},
    {"RingBinding", offsetof(UiDeviceModel, RingBinding),    SwitchKind::E, 0, 0},
    {"StapleWidth", offsetof(UiDeviceModel, StapleWidth),    SwitchKind::E, 0, 0},
    {"PPS_StapleWidth", offsetof(UiDeviceModel, PPS_StapleWidth), SwitchKind::E, 0, 0},
    {"SetCenterStaple", offsetof(UiDeviceModel, SetCenterStaple), SwitchKind::E, 0, 0},
    {"Crease", offsetof(UiDeviceModel, Crease),         SwitchKind::E, 0, 0},
    {"Slit", offsetof(UiDeviceModel, Slit),           SwitchKind::E, 0, 0},
    {"ExtFNSMode", offsetof(UiDeviceModel, ExtFNSMode),     SwitchKind::E, 0, 0},
    {"PaperColorName", offsetof(UiDeviceModel, PaperColorName), SwitchKind::E, 0, 0},
    {"POD_OriginalSizeToPDL", offsetof(UiDeviceModel, POD_OriginalSizeToPDL), SwitchKind::E, 0, 0},
    {"POD_OriginalSizeToCustomPDL", offsetof(UiDeviceModel, POD_OriginalSizeToCustomPDL), SwitchKind::E, 0, 0},
    {"CustomMediaSizePDL", offsetof(UiDeviceModel, CustomMediaSizePDL), SwitchKind::E, 0, 0},
    {"TabIndexInfoPJL", offsetof(UiDeviceModel, TabIndexInfoPJL), SwitchKind::E, 0, 0},
    {"PaperProfileDontCare", offsetof(UiDeviceModel, PaperProfileDontCare), SwitchKind::E, 0, 0},
    {"PPS_PageNumLimitBreak", offsetof(UiDeviceModel, PPS_PageNumLimitBreak), SwitchKind::E, 0, 0},
    {"Pattern", offsetof(UiDeviceModel, Pattern),        SwitchKind::E, 1, 0},
    {"AutoAcquireCustomPaper", offsetof(UiDeviceModel, AutoAcquireCustomPaper), SwitchKind::E, 1, 0},
    {"Dlg_MediaType_DevStatus", offsetof(UiDeviceModel, Dlg_MediaType_DevStatus), SwitchKind::E, 1, 0},
    {"MediaTypeInfo", offsetof(UiDeviceModel, MediaTypeInfo),  SwitchKind::E, 1, 0},
    {"VerifyAuthentic", offsetof(UiDeviceModel, VerifyAuthentic), SwitchKind::E, 1, 0},
    {"PrinterOverlay_DLMgr", offsetof(UiDeviceModel, PrinterOverlay_DLMgr), SwitchKind::E, 1, 0},
    {"ColorSetting_DLMgr", offsetof(UiDeviceModel, ColorSetting_DLMgr), SwitchKind::E, 1, 0},
    {"ColorSetting_MngProf", offsetof(UiDeviceModel, ColorSetting_MngProf), SwitchKind::E, 1, 0},
    {"ColAdj_DLMgr", offsetof(UiDeviceModel, ColAdj_DLMgr),   SwitchKind::E, 1, 0},
    {"ColAdj_MngProf", offsetof(UiDeviceModel, ColAdj_MngProf), SwitchKind::E, 1, 0},
    {"BookletCentering", offsetof(UiDeviceModel, BookletCentering), SwitchKind::N, 0, 0},
    {"PopupUserSettingDlg", offsetof(UiDeviceModel, PopupUserSettingDlg), SwitchKind::N, 0, 0},
    {"PODSimpleWOL", offsetof(UiDeviceModel, PODSimpleWOL),   SwitchKind::N, 0, 0},
    {"FixUserNamePassword", offsetof(UiDeviceModel, FixUserNamePassword), SwitchKind::N, 0, 0},
    {"SecurePrintModeChoice", offsetof(UiDeviceModel, SecurePrintModeChoice), SwitchKind::N, 0, 0},
    {"Separator_HostName", offsetof(UiDeviceModel, Separator_HostName), SwitchKind::N, 1, 0},
    {"Separator_AccessNum", offsetof(UiDeviceModel, Separator_AccessNum), SwitchKind::N, 1, 0},
    {"PublicUserAuthentication", offsetof(UiDeviceModel, PublicUserAuthentication), SwitchKind::N, 1, 0},
    {"UserAuthentication_M", offsetof(UiDeviceModel, UserAuthentication_M), SwitchKind::N, 1, 0},
    {"ColAdj_Smoothing", offsetof(UiDeviceModel, ColAdj_Smoothing), SwitchKind::N, 1, 0},
    {"DPE_PN_ChapterNum", offsetof(UiDeviceModel, DPE_PN_ChapterNum), SwitchKind::N, 1, 0},
    {"BookletPrint", offsetof(UiDeviceModel, BookletPrint),   SwitchKind::V, 0, 0},
    {"ImageShiftPrint", offsetof(UiDeviceModel, ImageShiftPrint), SwitchKind::V, 0, 0},
    {"FCoverPrint", offsetof(UiDeviceModel, FCoverPrint),    SwitchKind::V, 0, 0},
    {"BCoverPrint", offsetof(UiDeviceModel, BCoverPrint),    SwitchKind::V, 0, 0},
    {"OHPPrint", offsetof(UiDeviceModel, OHPPrint),       SwitchKind::V, 0, 0},
    {"PrintWithBlack", offsetof(UiDeviceModel, PrintWithBlack), SwitchKind::V, 0, 0},
    {"JobRetention", offsetof(UiDeviceModel, JobRetention),   SwitchKind::X, 1, 0},
    {"Collate", offsetof(UiDeviceModel, Collate),        SwitchKind::X, 1, 0},
    {"SaveBlankPaper", offsetof(UiDeviceModel, SaveBlankPaper), SwitchKind::X, 1, 0},
    {"FCover_PaperProfile", offsetof(UiDeviceModel, FCover_PaperProfile), SwitchKind::ED, 1, 0},
    {"BCover_PaperProfile", offsetof(UiDeviceModel, BCover_PaperProfile), SwitchKind::ED, 1, 0},
    {"PPS_OutPaperSize", offsetof(UiDeviceModel, PPS_OutPaperSize), SwitchKind::ED, 1, 0},
    {"PPS_PaperProfile", offsetof(UiDeviceModel, PPS_PaperProfile), SwitchKind::ED, 1, 0},
    {"OverlayInfoColor", offsetof(UiDeviceModel, OverlayInfoColor), SwitchKind::ED, 1, 0},
    {"CropMark", offsetof(UiDeviceModel, CropMark),       SwitchKind::ED, 0, 0},
    {"PPS_GlossyMode", offsetof(UiDeviceModel, PPS_GlossyMode), SwitchKind::ED, 0, 0},
    {"PPSRepeatInterval", offsetof(UiDeviceModel, PPSRepeatInterval), SwitchKind::ED, 0, 0},
    {"PPSInsertOverrap", offsetof(UiDeviceModel, PPSInsertOverrap), SwitchKind::ED, 0, 0},
    {"DAPI_PrintSupport", offsetof(UiDeviceModel, DAPI_PrintSupport), SwitchKind::ED, 0, 0},
    {"PBCoverGlossyMode", offsetof(UiDeviceModel, PBCoverGlossyMode), SwitchKind::ED, 0, 0},
    {"UseLongLengthPaper", offsetof(UiDeviceModel, UseLongLengthPaper), SwitchKind::EnableOnly, 0, 0},
    {"UseLargeCustomPaper", offsetof(UiDeviceModel, UseLargeCustomPaper), SwitchKind::EnableOnly, 0, 0},
    {"TRLSDriverUserPassword", offsetof(UiDeviceModel, TRLSDriverUserPassword), SwitchKind::EnableOnly, 0, 0},
    {"ColorProfile_FileName", offsetof(UiDeviceModel, ColorProfile_FileName), SwitchKind::T, 1, 255},
    {"PageNumberType", offsetof(UiDeviceModel, PageNumberType), SwitchKind::T, 1, 255},
    {"PrinterOverlay_FileName", offsetof(UiDeviceModel, PrinterOverlay_FileName), SwitchKind::T, 1, 255},
    {"ImageShiftType", offsetof(UiDeviceModel, ImageShiftType), SwitchKind::T, 1, 255},
    {"Dlg_EasySet", offsetof(UiDeviceModel, Dlg_EasySet),    SwitchKind::T, 1, 255},
    {"Dlg_DefaultMediaType", offsetof(UiDeviceModel, Dlg_DefaultMediaType), SwitchKind::T, 1, 255},
    {"DeviceCustomPaperDlgOpen", offsetof(UiDeviceModel, DeviceCustomPaperDlgOpen), SwitchKind::T, 1, 255},
    {"Watermark_DrawType", offsetof(UiDeviceModel, Watermark_DrawType), SwitchKind::T, 0, 255},
    {"PrinterOverlay_MgrType", offsetof(UiDeviceModel, PrinterOverlay_MgrType), SwitchKind::T, 0, 255},
    {"DateTimePage_DlgType", offsetof(UiDeviceModel, DateTimePage_DlgType), SwitchKind::T, 0, 255},
    {"HeaderFooter_DlgType", offsetof(UiDeviceModel, HeaderFooter_DlgType), SwitchKind::T, 0, 255},
    {"CustomPaperType", offsetof(UiDeviceModel, CustomPaperType), SwitchKind::T, 0, 255},
    {"EntryPaperType", offsetof(UiDeviceModel, EntryPaperType), SwitchKind::T, 1, 2},
    {"SoftOverlay_DlgType", offsetof(UiDeviceModel, SoftOverlay_DlgType), SwitchKind::T, 1, 2},
};

// Compares every pair of table keys while compiling. ApplyMain stops at the first matching row, so
// a second row with the same key would get its default written but would never see a value from
// the file.
constexpr bool KeysUnique() {
    for (size_t i = 0; i < std::size(kSwitches); ++i)
        for (size_t j = i + 1; j < std::size(kSwitches); ++j) {
            const char* a = kSwitches[i].key;
            const char* b = kSwitches[j].key;
            // Setting bit 0x20 folds ASCII upper and lower case, so keys that differ only in case
            // count as the same. The walk stops at the first difference or at the end of a.
            size_t k = 0;
            while (a[k] && (a[k] | 0x20) == (b[k] | 0x20)) ++k;
            // Both strings must end at the same place to be equal. "Smoothing" and "Smoothing_op"
            // agree for nine characters, but then one has its terminator and the other an
            // underscore, so they pass as different.
            if (a[k] == 0 && b[k] == 0) return false;
        }
    return true;
}
// Covers the table only. A key that is also given a branch in ApplyMain is not caught here; the
// table would win and the branch would never run.
static_assert(KeysUnique(), "a switch key is listed twice");

// Copies bytes instead of storing through a LONG pointer, since a field of the packed record may
// sit at an unaligned address. The offset is not checked, so it must come from offsetof on this
// record.
void SetField(UiDeviceModel* m, size_t off, LONG v) { std::memcpy(reinterpret_cast<BYTE*>(m) + off, &v, 4); }

bool Is(const char* value, const char* word) { return EqualNoCase(value, word); }

// n when the text is "TYPE" followed by n (1 to maxType) written as "%d" writes it.
int TypeNumberUpTo(const char* text, int maxType) {
    // Zero from ParseTypeNumber means the text is not a type number at all. It passes the limit
    // test below and is returned as it is, so the caller sees one failure value for both bad text
    // and a number over the limit.
    const int n = ParseTypeNumber(text);
    return n <= maxType ? n : 0;
}

// n when the text is prefix followed by n (1-255) in "%d" form.
int PrefixedNumber(const char* text, const char* prefix) {
    // Writes out each candidate and compares whole strings, so only the exact "%d" spelling
    // matches. With prefix "DriverTYPE", "DriverTYPE12" gives 12, while "DriverTYPE012" and
    // "DriverTYPE256" match nothing.
    for (int n = 1; n <= 255; ++n) {
        // The one prefix in use has 10 characters; with three digits and the terminator that makes
        // 14 bytes. A much longer prefix would be cut by snprintf and could then no longer match
        // its text.
        char buf[48];
        std::snprintf(buf, sizeof buf, "%s%d", prefix, n);
        if (EqualNoCase(text, buf)) return n;
    }
    return 0;
}

// Takes no sign and skips no blanks: "12x" gives 12, while "", "abc" and " 5" all give 0. Callers
// cannot tell a missing number from a written zero.
LONG LeadingDigits(const char* text) {
    LONG v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // The test comes before the multiplication, so the largest possible result is 100000000 *
        // 10 + 9 = 1000000009, which fits a LONG. Further digits are dropped: "12345678901" stops
        // at 123456789.
        if (v > 100000000) break;       // the values in the file are small; a run of digits never overflows
        v = v * 10 + (*text - '0');
    }
    return v;
}

// Applies one value to one table field. E, N, V and T write the field whatever the text is, so the
// last row with the key wins. ED, X and EnableOnly may leave it alone, and then the default or the
// result of an earlier row stays.
void ApplyKind(UiDeviceModel* m, const SwitchRow& s, const char* v) {
    switch (s.kind) {
    // Unknown or empty text counts as off, even where the default is 1: Pattern is 1 when its key
    // is absent but 0 when its value is misspelled.
    case SwitchKind::E: SetField(m, s.offset, Is(v, "Enable") ? 1 : 0); break;
    // The reverse of E: unknown or empty text counts as on. BookletCentering defaults to 0, yet a
    // row with any value but "Disable" makes it 1.
    case SwitchKind::N: SetField(m, s.offset, Is(v, "Disable") ? 0 : 1); break;
    // "Enable" gives 0 here, since "Driver" is the only word that turns these switches on.
    case SwitchKind::V: SetField(m, s.offset, Is(v, "Driver") ? 1 : 0); break;
    case SwitchKind::T: {
        const int n = TypeNumberUpTo(v, s.maxType);
        // A row that is present never leaves 0 behind. Watermark_DrawType is 0 without a row, 3
        // for "TYPE3" and 1 for text that cannot be read.
        SetField(m, s.offset, n ? n : 1);
        break;
    }
    case SwitchKind::ED:
        // Unlike E, a word that is neither of the two changes nothing, so FCover_PaperProfile
        // keeps its default of 1 when the value is unknown.
        if (Is(v, "Enable")) SetField(m, s.offset, 1);
        else if (Is(v, "Disable")) SetField(m, s.offset, 0);
        break;
    case SwitchKind::X:
        // Can only clear. The 1 comes from the table default, and after one "Disable" a later row
        // with "Enable" does not bring it back.
        if (Is(v, "Disable")) SetField(m, s.offset, 0);
        break;
    case SwitchKind::EnableOnly:
        // Can only set: a later "Disable" row for the same key leaves the 1 in place.
        if (Is(v, "Enable")) SetField(m, s.offset, 1);
        break;
    }
}

// Gives every field of the main pass a known value before any row is read, so a model that is
// filled a second time keeps nothing from the first. Fields of the extended and MyTab passes are
// not touched here. A new branch in ApplyMain needs its default in this function.
void DefaultsMain(UiDeviceModel* m) {
    for (const SwitchRow& s : kSwitches) SetField(m, s.offset, s.def);
    m->UserAuthentication2 = 0;
    m->SeparatePagePrint = 0; m->SeparatePagePrintDriver = 0;
    m->OHP_Interleave_op = 0;
    m->Dlg_ColorAdjust = 0; m->Dlg_ColorAdjustType = 1;
    m->ColorProfileSource = 0;
    m->BindingEdge = 0;
    // These two start at 1 because their branches in ApplyMain only store numbers from 1 up and
    // ignore everything else, so they are never 0.
    m->Dlg_ColorSetting = 1; m->Dlg_MediaType = 1;
    m->BoxSave = 0; m->PrintPosition = 0; m->FullBleed = 0;
    m->CopyProtect = 0;
    m->CopyProtect_DlgType = 0; m->CopyProtectDriverType = 0;
    m->HeaderFooterKind = 0; m->NumberKind = 0;
    m->PPS_TabPaperSetting = 0; m->FixSecurePrint = 0;
    m->SelectColorUI = 1; m->WatermarkColor = 1;
    m->DateTimePageColor = 1; m->PPS_TabTextColor = 1;
    m->PBCoverSize = 1; m->Rotate180 = 0;
    // Overlay_Shared needs Overlay_DlgType to be 2, so with these starting values it stays 0 until
    // another row raises the dialog type.
    m->Overlay_DlgType = 1; m->Overlay_Shared = 0;
}

// Applies one row of the main pass: the table is searched first, then the branches for keys with
// rules of their own. A key found in neither is ignored, which is needed because the same list
// also carries the keys of the extended and MyTab passes.
void ApplyMain(UiDeviceModel* m, const FeatureRow& r) {
    const char* k = r.szKey;
    const char* v = r.szValue;
    for (const SwitchRow& s : kSwitches) {
        if (!EqualNoCase(k, s.key)) continue;
        ApplyKind(m, s, v);
        // A table row writes a single field, so the second copy of this switch is refreshed here.
        // Code that sets UserAuthentication in some other way has to keep the copy equal itself.
        if (s.offset == offsetof(UiDeviceModel, UserAuthentication)) m->UserAuthentication2 = m->UserAuthentication;
        return;
    }
    if (Is(k, "SeparatePagePrint")) {
        // Both fields are written in all three cases, so a repeated row leaves no old driver flag
        // behind. "Disable" gives 0 and 0, "Driver" gives 1 and 1, and any other text, "Enable"
        // included, gives 1 and 0.
        if (Is(v, "Disable")) { m->SeparatePagePrint = 0; m->SeparatePagePrintDriver = 0; }
        else if (Is(v, "Driver")) { m->SeparatePagePrint = 1; m->SeparatePagePrintDriver = 1; }
        else { m->SeparatePagePrint = 1; m->SeparatePagePrintDriver = 0; }
    } else if (Is(k, "OHP_Interleave_op")) {
        // Text other than the two words takes over the current value of OHP_Interleave, so that
        // row has to come earlier in the list. If OHP_Interleave is enabled by a later row, this
        // field has already copied the default 0 and is not updated.
        m->OHP_Interleave_op = m->OHP_Interleave;
        if (Is(v, "Enable")) m->OHP_Interleave_op = 1;
        else if (Is(v, "Disable")) m->OHP_Interleave_op = 0;
    } else if (Is(k, "Dlg_ColorAdjust")) {
        // Resets both fields first, so the result depends on this row alone. "Enable" gives 1 with
        // type 1, "TYPE3" gives 1 with type 3, and anything else gives 0 with type 1.
        m->Dlg_ColorAdjust = 0; m->Dlg_ColorAdjustType = 1;
        if (Is(v, "Enable")) m->Dlg_ColorAdjust = 1;
        else if (const int n = ParseTypeNumber(v)) { m->Dlg_ColorAdjust = 1; m->Dlg_ColorAdjustType = n; }
    } else if (Is(k, "ColorProfileSource")) {
        m->ColorProfileSource = Is(v, "Trellis") ? 1 : 0;
    } else if (Is(k, "BindingEdge")) {
        m->BindingEdge = Is(v, "4Bind") ? 1 : 0;
    } else if (Is(k, "Dlg_ColorSetting")) {
        // "TYPE4" stores 4. Text that is not a type number keeps the earlier value, so no word
        // switches this off.
        if (const int n = ParseTypeNumber(v)) m->Dlg_ColorSetting = n;
    } else if (Is(k, "Dlg_MediaType")) {
        if (const int n = ParseTypeNumber(v)) m->Dlg_MediaType = n;
    } else if (Is(k, "BoxSave")) {
        // "Enable" and "TYPE1" both give 1 and cannot be told apart later. Text that is neither a
        // type number nor "Enable" gives 0.
        m->BoxSave = Is(v, "Enable") ? 1 : ParseTypeNumber(v);
    } else if (Is(k, "PrintPosition")) {
        m->PrintPosition = Is(v, "Enable") ? 1 : Is(v, "Disable") ? 0 : ParseTypeNumber(v);
    } else if (Is(k, "FullBleed")) {
        const int n = ParseTypeNumber(v);
        // Type numbers move up by one to leave 1 for "Enable": "TYPE1" gives 2 and "TYPE2" gives
        // 3. "TYPE3" and higher fall to 0 like unknown text.
        m->FullBleed = Is(v, "Enable") ? 1 : (n == 1 || n == 2) ? n + 1 : 0;
    } else if (Is(k, "CopyProtect")) {
        // "Driver" is stored as 256, one above the largest number ParseTypeNumber returns, so it
        // cannot be mistaken for a type number.
        if (Is(v, "Enable")) m->CopyProtect = 1;
        else if (Is(v, "Disable")) m->CopyProtect = 0;
        else if (Is(v, "Driver")) m->CopyProtect = 256;
        else {
            // Only "TYPE2" is kept as a number; "TYPE1", "TYPE3" and unreadable text all give 0.
            m->CopyProtect = ParseTypeNumber(v) == 2 ? 2 : 0;
            // Runs for every value except the three words above, even when CopyProtect itself
            // becomes 0. It overwrites what an earlier Watermark_DrawType row stored, while a
            // later such row replaces this 1, so the order of the two rows decides.
            m->Watermark_DrawType = 1;
        }
    } else if (Is(k, "CopyProtect_DlgType")) {
        // The field is 0 only when the key is absent; any row gives at least 1, even if its value
        // cannot be read.
        m->CopyProtect_DlgType = 1;
        // "DriverTYPE3" gives type 3 and sets the driver flag, while plain "TYPE3" gives type 3
        // without setting it. The two forms cannot be confused, because ParseTypeNumber wants the
        // text to begin with TYPE.
        if (const int d = PrefixedNumber(v, "DriverTYPE")) { m->CopyProtect_DlgType = d; m->CopyProtectDriverType = 1; }
        else if (const int n = ParseTypeNumber(v)) m->CopyProtect_DlgType = n;
    } else if (Is(k, "HeaderFooterNumber")) {
        // One key feeds two flags, and at most one of them is 1. Any other word clears both.
        m->HeaderFooterKind = Is(v, "HeaderFooter") ? 1 : 0;
        m->NumberKind = Is(v, "Number") ? 1 : 0;
    } else if (Is(k, "PPS_TabPaperSetting") || Is(k, "FixSecurePrint")) {
        // The two keys share one rule: "Enable" and "TYPE1" both give 1, "TYPE5" gives 5, and
        // "Disable" or unreadable text gives 0.
        const LONG n = Is(v, "Disable") ? 0 : Is(v, "Enable") ? 1 : ParseTypeNumber(v);
        if (Is(k, "FixSecurePrint")) m->FixSecurePrint = n;
        else m->PPS_TabPaperSetting = n;
    } else if (Is(k, "SelectColorUI")) {
        // An unknown word keeps the current choice, which is 1 unless an earlier row changed it.
        if (Is(v, "ComboBox")) m->SelectColorUI = 1;
        else if (Is(v, "RadioButton")) m->SelectColorUI = 2;
        else if (Is(v, "Disable")) m->SelectColorUI = 0;
    } else if (Is(k, "WatermarkColor")) {
        // There is no word for off, so the field is either 1 or 2.
        if (Is(v, "TypeColor")) m->WatermarkColor = 1;
        else if (Is(v, "TypeMono")) m->WatermarkColor = 2;
    } else if (Is(k, "DateTimePageColor") || Is(k, "PPS_TabTextColor")) {
        // Fields of the packed record are written by value, never through a reference.
        const bool dateTime = Is(k, "DateTimePageColor");
        // Starts from the current value, so a word other than the two below is written back
        // unchanged.
        LONG f = dateTime ? m->DateTimePageColor : m->PPS_TabTextColor;
        if (Is(v, "TypeColor")) f = 1;
        else if (Is(v, "Disable")) f = 0;
        if (dateTime) m->DateTimePageColor = f;
        else m->PPS_TabTextColor = f;
    } else if (Is(k, "PBCoverSize")) {
        // Only "Disable" clears this; an empty or unknown value gives 1.
        m->PBCoverSize = Is(v, "Disable") ? 0 : 1;
    } else if (Is(k, "Rotate180")) {
        if (Is(v, "Disable")) m->Rotate180 = 0;
        else if (Is(v, "Driver")) m->Rotate180 = 1;
        else if (Is(v, "Printer")) m->Rotate180 = 2;
    } else if (Is(k, "Overlay_DlgType")) {
        // The value 2 is the one Overlay_Shared tests for, so renumbering these cases means
        // changing that test too.
        if (Is(v, "SoftOverlay")) m->Overlay_DlgType = 1;
        else if (Is(v, "PrinterOverlay")) m->Overlay_DlgType = 0;
        else if (Is(v, "SoftAndPrinter2Overlay")) m->Overlay_DlgType = 2;
    } else if (Is(k, "Overlay_Shared")) {
        // Reads two fields that other rows set, so those rows have to come first. It gives 1 only
        // for "Enable" after Overlay_DlgType became 2 through "SoftAndPrinter2Overlay" and
        // SoftOverlay_DlgType became 2 through "TYPE2". Both default to 1, so a row placed before
        // them gives 0, and later rows do not revisit it.
        m->Overlay_Shared = (Is(v, "Enable") && m->Overlay_DlgType == 2 && m->SoftOverlay_DlgType == 2) ? 1 : 0;
    }
}

// These values hold when a key is absent. The 30 and the 20 are also the lowest results ApplyExt
// can give for their fields, so a change to one of them belongs in both functions.
void DefaultsExt(UiDeviceModel* m) {
    m->FixUserNamePasswordTargetAuth = 0;
    m->ChapterMaxCnt = 30;
    m->QXPJLVer = 0;
    m->PerPageStartIndexNum = 0;
    m->PPS_LVEditLines = 20;
    m->SNMP_MIBResendTime = 7;
}

// Applies one row of the extended pass and ignores every other key, so it can be given the
// complete list.
void ApplyExt(UiDeviceModel* m, const FeatureRow& r) {
    const char* k = r.szKey;
    const char* v = r.szValue;
    if (Is(k, "FixUserNamePasswordTargetAuth")) {
        // Copies at most 128 characters, so the splitting below works on a string of known length.
        std::string text(v, strnlen(v, 128));
        size_t i = 0;
        // Splits the value at blanks, commas, tabs and newlines, and collects one bit per known
        // word. "Engin, GeneralSV" yields "Engin", an empty piece between comma and blank, and
        // "GeneralSV", which makes 1 | 2 = 3. Empty and unknown pieces add nothing. Bits also add
        // up over repeated rows, since only DefaultsExt clears them.
        while (i < text.size()) {
            const size_t j = text.find_first_of(" ,\t\n", i);
            const std::string tok = text.substr(i, j == std::string::npos ? std::string::npos : j - i);
            if (EqualNoCase(tok.c_str(), "Engin")) m->FixUserNamePasswordTargetAuth |= 1;
            else if (EqualNoCase(tok.c_str(), "GeneralSV")) m->FixUserNamePasswordTargetAuth |= 2;
            // Without a further separator this was the last word. Going on would add 1 to npos,
            // which wraps to 0 and would start the text over for ever.
            if (j == std::string::npos) break;
            i = j + 1;
        }
    } else if (Is(k, "ChapterMaxCnt")) {
        // Set back first, so a rejected value gives the default and not the number of an earlier
        // row.
        m->ChapterMaxCnt = 30;
        const int n = ParseSignedInt(v);
        // Numbers outside 31 to 99 are refused, not pulled to the nearest limit: "45" gives 45,
        // but "100" gives 30.
        if (v[0] && n >= 31 && n <= 99) m->ChapterMaxCnt = n;
    } else if (Is(k, "QXPJLVer")) {
        m->QXPJLVer = 0;
        const int n = ParseSignedInt(v);
        // Zero, negative numbers and text without digits all leave the 0 set above.
        if (v[0] && n > 0) m->QXPJLVer = n;
    } else if (Is(k, "PerPageStartIndexNum")) {
        m->PerPageStartIndexNum = LeadingDigits(v);
    } else if (Is(k, "PPS_LVEditLines")) {
        const LONG n = LeadingDigits(v);
        // Here the value is clamped: "5" gives 20 and "300" gives 256. Text without leading digits
        // reads as 0 and so also gives 20.
        m->PPS_LVEditLines = n < 20 ? 20 : n > 256 ? 256 : n;
    } else if (Is(k, "SNMP-MIBResendTime")) {
        // The default of 7 applies only when the key is absent; a row whose value does not begin
        // with a digit stores 0.
        m->SNMP_MIBResendTime = LeadingDigits(v);
    }
}

// Any word other than the two, an empty value included, gives 0, the same as a missing key.
BYTE TabRight(const char* v) { return Is(v, "on") ? 1 : Is(v, "only") ? 2 : 0; }

void ApplyMyTab(UiDeviceModel* m, const FeatureRow& r) {
    const char* k = r.szKey;
    const char* v = r.szValue;
    // Each of the three open rights is stored twice with the same value, once in a matching
    // Initial field, so both copies start out equal. The edit rights have no second copy.
    if (Is(k, "MyTab_Open")) m->MyTab_Open = m->MyTab_OpenInitial = TabRight(v);
    else if (Is(k, "MyTab_Open_User")) m->MyTab_Open_User = m->MyTab_Open_UserInitial = TabRight(v);
    else if (Is(k, "MyTab_Open_Client")) m->MyTab_Open_Client = m->MyTab_Open_ClientInitial = TabRight(v);
    else if (Is(k, "MyTab_Edit")) m->MyTab_Edit = TabRight(v);
    else if (Is(k, "MyTab_Edit_User")) m->MyTab_Edit_User = TabRight(v);
    else if (Is(k, "MyTab_Edit_Client")) m->MyTab_Edit_Client = TabRight(v);
    else if (Is(k, "MyTab_Management")) m->MyTab_Management = Is(v, "Enable") ? 1 : 0;
}

void DefaultsMyTab(UiDeviceModel* m) {
    m->MyTab_Open = m->MyTab_Open_User = m->MyTab_Open_Client = 0;
    m->MyTab_Edit = m->MyTab_Edit_User = m->MyTab_Edit_Client = 0;
    m->MyTab_OpenInitial = m->MyTab_Open_UserInitial = m->MyTab_Open_ClientInitial = 0;
    m->MyTab_Management = 0;
}

// The rows of the switch table in the file's order. A count that runs past the file ends at the last whole row.
std::vector<FeatureRow> LoadRows(const DescFile& file) {
    // An empty list is the answer to every early failure. Callers then apply nothing and the model
    // keeps its defaults, so a missing section is not reported as an error.
    std::vector<FeatureRow> rows;
    Section s;
    if (!file.OpenSection("FeatureSetting", &s)) return rows;
    DWORD block = 0;
    BYTE hdr[12];
    // Two steps lead to the rows: dwTable is the position of a DWORD, and that DWORD is the
    // position of a 12-byte header. The header holds the row count at byte 0 and the position of
    // the first row at byte 8; the four bytes between are not used.
    if (!file.Read(s.list.dwTable, &block, 4) || !file.Read(block, hdr, sizeof hdr)) return rows;
    DWORD count, first;
    std::memcpy(&count, hdr, 4);
    std::memcpy(&first, hdr + 8, 4);
    for (DWORD i = 0; i < count; ++i) {
        // Worked out in 64 bits because the count comes from the file. With i at 0x4000000, 64 * i
        // is 0x100000000, which would wrap to 0 in 32 bits and read the first rows again.
        const unsigned long long at = first + 64ull * i;
        BYTE raw[64];
        // The range test has to come before the cast, which would cut off the high bits. Ending at
        // the first failed read also bounds a count that is far too large, and since rows are
        // added one at a time, no memory is set aside from that count.
        if (at > 0xFFFFFFFFull || !file.Read(static_cast<DWORD>(at), raw, sizeof raw)) break;
        FeatureRow r{};
        // A row is 64 bytes: the key in the first 32, the value in the last 32.
        std::memcpy(r.szKey, raw, 32);
        std::memcpy(r.szValue, raw + 32, 32);
        rows.push_back(r);
    }
    return rows;
}

// Switches with rules of their own, and the fields that two-field switches fill besides.
constexpr SwitchField kOwnRuleFields[] = {
    {"SeparatePagePrint", offsetof(UiDeviceModel, SeparatePagePrint)},
    {"SeparatePagePrint(driver)", offsetof(UiDeviceModel, SeparatePagePrintDriver)},
    {"OHP_Interleave_op", offsetof(UiDeviceModel, OHP_Interleave_op)},
    {"Dlg_ColorAdjust", offsetof(UiDeviceModel, Dlg_ColorAdjust)},
    {"Dlg_ColorAdjust(type)", offsetof(UiDeviceModel, Dlg_ColorAdjustType)},
    {"ColorProfileSource", offsetof(UiDeviceModel, ColorProfileSource)},
    {"BindingEdge", offsetof(UiDeviceModel, BindingEdge)},
    {"Dlg_ColorSetting", offsetof(UiDeviceModel, Dlg_ColorSetting)},
    {"Dlg_MediaType", offsetof(UiDeviceModel, Dlg_MediaType)},
    {"BoxSave", offsetof(UiDeviceModel, BoxSave)},
    {"PrintPosition", offsetof(UiDeviceModel, PrintPosition)},
    {"FullBleed", offsetof(UiDeviceModel, FullBleed)},
    {"CopyProtect", offsetof(UiDeviceModel, CopyProtect)},
    {"CopyProtect_DlgType", offsetof(UiDeviceModel, CopyProtect_DlgType)},
    {"CopyProtect_DlgType(driver)", offsetof(UiDeviceModel, CopyProtectDriverType)},
    {"HeaderFooterNumber(header-footer)", offsetof(UiDeviceModel, HeaderFooterKind)},
    {"HeaderFooterNumber(number)", offsetof(UiDeviceModel, NumberKind)},
    {"PPS_TabPaperSetting", offsetof(UiDeviceModel, PPS_TabPaperSetting)},
    {"FixSecurePrint", offsetof(UiDeviceModel, FixSecurePrint)},
    {"SelectColorUI", offsetof(UiDeviceModel, SelectColorUI)},
    {"WatermarkColor", offsetof(UiDeviceModel, WatermarkColor)},
    {"DateTimePageColor", offsetof(UiDeviceModel, DateTimePageColor)},
    {"PPS_TabTextColor", offsetof(UiDeviceModel, PPS_TabTextColor)},
    {"PBCoverSize", offsetof(UiDeviceModel, PBCoverSize)},
    {"Rotate180", offsetof(UiDeviceModel, Rotate180)},
    {"Overlay_DlgType", offsetof(UiDeviceModel, Overlay_DlgType)},
    {"Overlay_Shared", offsetof(UiDeviceModel, Overlay_Shared)},
    {"UserAuthentication(copy)", offsetof(UiDeviceModel, UserAuthentication2)},
    {"ChapterMaxCnt", offsetof(UiDeviceModel, ChapterMaxCnt)},
    {"QXPJLVer", offsetof(UiDeviceModel, QXPJLVer)},
    {"PerPageStartIndexNum", offsetof(UiDeviceModel, PerPageStartIndexNum)},
    {"PPS_LVEditLines", offsetof(UiDeviceModel, PPS_LVEditLines)},
    {"SNMP-MIBResendTime", offsetof(UiDeviceModel, SNMP_MIBResendTime)},
    {"MyTab_Management", offsetof(UiDeviceModel, MyTab_Management)},
    {"SnmpSetting", offsetof(UiDeviceModel, SnmpSetting)},
};

}  // namespace

// Returns one list of names and offsets, the table switches first and then the fields with rules
// of their own. The array is static, so the pointer stays valid and the caller must not free it.
// Names with a part in brackets, such as "SeparatePagePrint(driver)", label a second field and are
// not keys that ApplyMain looks for.
const SwitchField* SwitchFields(size_t* count) {
    static SwitchField fields[std::size(kSwitches) + std::size(kOwnRuleFields)];
    // The initialiser of a static local runs once, even when several threads make the first call
    // together, so the array is complete before anyone gets the pointer. The flag itself has no
    // other use.
    static const bool filled = [] {
        size_t i = 0;
        for (const SwitchRow& s : kSwitches) fields[i++] = {s.key, s.offset};
        for (const SwitchField& s : kOwnRuleFields) fields[i++] = s;
        return true;
    }();
    (void)filled;
    *count = std::size(fields);
    return fields;
}

// Returns 1 to 255 for "TYPEn" in any letter case, or 0 when the text has another form. As 0 is
// never a valid number, callers can use the result directly as a condition.
int ParseTypeNumber(const char* text) {
    if (!text) return 0;
    // The tests run from left to right and stop at the first mismatch. The terminator of a short
    // text is such a mismatch, so nothing after it is read.
    if ((text[0] | 0x20) != 't' || (text[1] | 0x20) != 'y' || (text[2] | 0x20) != 'p' || (text[3] | 0x20) != 'e')
        return 0;
    const char* d = text + 4;
    if (*d < '1' || *d > '9') return 0;         // "%d" never writes a leading zero
    int n = 0;
    for (; *d; ++d) {
        // The whole rest must be digits: "TYPE2x" gives 0, not 2.
        if (*d < '0' || *d > '9') return 0;
        n = n * 10 + (*d - '0');
        // Tested after every digit, so n never exceeds 255 * 10 + 9 = 2559 and a long run of
        // digits cannot overflow.
        if (n > 255) return 0;
    }
    return n;
}

// Skips blanks, takes one optional sign and reads digits up to the first other character, so "42x"
// gives 42 and "abc" gives 0. The text must not be null.
int ParseSignedInt(const char* text) {
    while (*text == ' ') ++text;
    bool neg = false;
    // The sign is compared and stepped over in one expression: '-' sets neg, '+' only moves on.
    if (*text == '+' || *text == '-') neg = (*text++ == '-');
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (v < 0x7FFFFFFF) v = v * 10 + (*text - '0');
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;        // out of the file's range; held rather than wrapped
    // The lowest result is -2147483647, because the limit is applied before the sign.
    return static_cast<int>(neg ? -v : v);
}

// Runs all three passes over rows already in memory, with the same rules as the three readers
// below. Each pass goes through the complete list and picks out its own keys. With a count of 0
// the rows are not touched and the model gets plain defaults.
void ApplyFeatureRows(UiDeviceModel* model, const FeatureRow* rows, size_t count) {
    if (!model) return;
    DefaultsMain(model);
    for (size_t i = 0; i < count; ++i) ApplyMain(model, rows[i]);
    DefaultsExt(model);
    for (size_t i = 0; i < count; ++i) ApplyExt(model, rows[i]);
    // The switch is of no use without a target, so it is turned off when no target word was found.
    // A row that enables FixUserNamePassword sets 1 in the main pass, and without an "Engin" or
    // "GeneralSV" value it goes back to 0 here. This must wait until all extended rows are in.
    if (model->FixUserNamePasswordTargetAuth == 0) model->FixUserNamePassword = 0;
    DefaultsMyTab(model);
    for (size_t i = 0; i < count; ++i) ApplyMyTab(model, rows[i]);
}

// Has to run before ReadFeatureSettingsExt. Run afterwards, it would write FixUserNamePassword
// again from its own row and undo the clearing done there.
void ReadFeatureSettings(const DescFile& file, UiDeviceModel* model) {
    if (!model) return;
    DefaultsMain(model);
    for (const FeatureRow& r : LoadRows(file)) ApplyMain(model, r);
}

// Expects a model that ReadFeatureSettings has already filled, since it changes one field of that
// pass. The section is read from the file again here, because no rows are kept between the
// readers.
void ReadFeatureSettingsExt(const DescFile& file, UiDeviceModel* model) {
    if (!model) return;
    DefaultsExt(model);
    const std::vector<FeatureRow> rows = LoadRows(file);
    for (const FeatureRow& r : rows) ApplyExt(model, r);
    if (model->FixUserNamePasswordTargetAuth == 0) model->FixUserNamePassword = 0;
}

// Touches only the MyTab fields, which the other two readers neither read nor write, so its place
// among them does not matter.
void ReadMyTabRights(const DescFile& file, UiDeviceModel* model) {
    if (!model) return;
    DefaultsMyTab(model);
    for (const FeatureRow& r : LoadRows(file)) ApplyMyTab(model, r);
}

}  // namespace devmodel
