// The settings UI's model of the printer, built once per process from VARNEL_D.WRX.
#pragma once
#include <cstddef>
#include <cstring>

#include "common/wrx_reader.h"
#include "plat/types.h"

#define OPTION_ICON_WARNING 32515   // beside every loaded choice: the system warning icon's id

#pragma pack(push, 1)

// One choice of a feature. Lists are walked by cb and end at the item with an empty key;
// longer row forms add their own fields after this head.
struct OptionItem {
    DWORD cb;              // +0   144 for the plain form
    char  key[32];         // +4
    LONG  value;           // +36  what the private DEVMODE stores for the choice
    DWORD mark;            // +40  conflict mark of the constraint engine; 0 after loading
    WORD  iconId;          // +44
    WCHAR name[48];        // +46
};
static_assert(sizeof(OptionItem) == 142);
// The plain row is the head rounded up to the 144 bytes that cb states.
struct PlainOptionItem {
    OptionItem head;
    BYTE       abPad[2];
};
static_assert(sizeof(PlainOptionItem) == 144);
#define OPTION_ITEM_PLAIN_CB 144

struct MachineInfoItem {
    char key[32];
    char text[128];
};
static_assert(sizeof(MachineInfoItem) == 160);

struct MachineInfoRow {
    char             name[32];
    DWORD            cItems;     // item count plus one: the last item is all zero
    MachineInfoItem* pItems;
};
static_assert(sizeof(MachineInfoRow) == 44);

#pragma pack(pop)

// The model never leaves the process and each library builds its own, so its fields keep their
// natural alignment: every page, rule and DEVMODE routine reads them directly, through pointers too.
struct UiDeviceModel {
    // Switch block, filled by the FeatureSetting readers.
    LONG bSeparatePagePrint, bSeparatePageByDriver, bSeparator_HostName, bSeparator_AccessNum;
    LONG bOHP_Interleave, bOHP_Interleave_op, bDlg_ColorAdjust, nDlg_ColorAdjustType;
    LONG bColorSeparation, bTonerSave, bPoint4Character, bDiminBarcode, bImageCompression;
    LONG bQualityOption, bColorAdjustUseICCU, bDnst_TonerSave, bDnst_DraftPrint, bSmoothing;
    LONG bSmoothing_op, bThinning, bThinning_op, bEdgeType, bEdgeType_op, bPattern;
    LONG bColorProfileSource, bColorAdjustIccProf, nDlg_ColorSetting, bColorSetting_DLMgr;
    LONG bColorSetting_MngProf, bColAdj_DLMgr, bColAdj_MngProf, nColorProfile_FileName;
    LONG bPaperOption1, bPaperOption2, bOutPutPaperPJLAuto, bSetCustomPaper_Device;
    LONG bCustomPaperSizePJLChange, bDefMediaType_DocPaper1, bDefMediaType_DocPaper2;
    LONG bDefMediaType_Finish, bDefMediaType_Cover, bDefMediaType_WaterMark, bDefMediaType_Quality;
    LONG bOffsetSetting, bPoster, bPerPageSetting, bPICover, bPICover_InsertPage;
    LONG bBooklet_NoreductionSet, bFBCover_InsertPage;
    SHORT nFCoverInsertPageMax, nFCoverInsertPageMin, nBCoverInsertPageMax, nBCoverInsertPageMin;
    LONG bPICover_PaperProfile, bMediaTypeDetail, bMediaWeight, bMediaColor, bMediaPrePunched;
    LONG bPaperColorName, bJobOffset, nBoxSave, bBoxFolderName_Default, bEngine2in1, bChapter;
    LONG nChapterMaxCnt, bBookletPrint, bBindingEdge4Bind, bBindingShift, bImageShift;
    LONG bImageShift_SwitchSetup, bImgShiftMFP_FrontO, bImgShiftMFP_BackO, bImgShiftMFP_BackI;
    LONG nImageShiftType, bStaple, bStapleWidth, bHolePunch, bCenterStaple, bCenterErase, bFolding;
    LONG bPrintTypeDetail, bAdhesiveBind, bTrim, bDivideOutput, bOutputTray, bOutputOrder, bPileMode;
    LONG bTandem, bRingBinding, bBookletSplit, bBookSpread, bPerfectBinding, bTABImageShift;
    LONG bPBCoverSize, bPaperArrangement, bBookletCentering, bPPS_PaperSrc, bPPS_MediaType;
    LONG bPPS_Staple, bPPS_StapleWidth, bPPS_FinishStapling, bPPS_HolePunch, bPPS_TabPaper;
    LONG bPPS_TabPosition, nPPS_TabPaperSetting, bDlg_MediaType_DevStatus, bPPS_InsertPage;
    LONG bPPS_EntryPaperName, bFeedDirection, bPPS_FeedDirection, bPPS_PunchSetting;
    LONG bPPS_StapleSetting, nPPS_TabTextColor, bFCover_PaperProfile, bBCover_PaperProfile;
    LONG bPPS_OutPaperSize, bPPS_PaperProfile, nOverlay_DlgType, nSoftOverlay_DlgType;
    LONG bOverlay_Shared, bPrinterOverlay_DLMgr, bHeaderFooter, bNumberDlg_Type, bNumberDlg_Color;
    LONG nCopyProtect, bCopyProtectByDriver, bOverlay, nPrinterOverlay_MgrType;
    LONG nPrinterOverlay_FileName, bDateTimePage, bHeaderFooterNumberHF, bHeaderFooterNumberNum;
    LONG nCopyProtect_DlgType, nDateTimePage_DlgType, nHeaderFooter_DlgType, bDateTimeFont;
    LONG bDateTimeFontSize, bDPE_PN_ChapterNum, bDPE_PN_Font, bDPE_PN_FontSize, nPageNumberType;
    LONG bHeaderPosition, bFooterPosition, bCropMark, bPrintWithBlack, bAutoTrapping;
    LONG bBlackOverPrint, bBlackOverPrint_op, bTwoColorMode, bGlossyMode, bEMFSpool;
    LONG bUserAuthentication, bAccountTrack, bPaperSourceTraySetting, nPrintPosition;
    LONG bVwmarkWebConnect, bVwmarkDataAdmin, bVwmarkPrnComplete, bFirstSheetAll, bHardSecurityMode;
    LONG bUserData, bOutputMethodPreserve, bExcelJobCtrl, bRectOutMode, bEntryPaperName;
    LONG bChkBlankRatio, bAutoAcquireCustomPaper, bEncryptionKey, nFixSecurePrint;
    LONG bPopupUserSettingDlg, bPODSimpleWOL, bFixUserNamePassword;
    SHORT nFixUserNamePasswordTargetAuth;
    LONG bSecurePrintModeChoice, bMediaTypeInfo, bMediaType_WeightUnit, bPaper_L_LargerThan_W;
    LONG bVerifyAuthentic, bUserAuthentication_M, bColAdj_Smoothing, nCustomPaperType;
    LONG bConfirmFaxNumber, bSaveBlankPaper, bImageShiftPrintByDriver, bFCoverPrintByDriver;
    LONG bBCoverPrintByDriver, bOHPPrintByDriver, bAuthenticationServerSetting;
    LONG bAuthenticationVerify, bPublicUserAuthentication, bUserAuthenticationSetting;
    LONG bAccountTrackSetting, bMultiDepartmentMng, bEmailNotify, bTreeDomainName, bExpenseCode;
    LONG bExpenseCodePassword, nWatermark_DrawType, nDlg_MediaType, bInterimAuthenticSetting;
    LONG nQXPJLVer, nPerPageStartIndexNum, nPPS_LVEditLines, bUseDeviceLinkProfile;
    BYTE byMyTab_Open, byMyTab_Open_User, byMyTab_Open_Client, byMyTab_Edit, byMyTab_Edit_User;
    BYTE byMyTab_Edit_Client;
    LONG bMyTab_Management, bJobRetention, bCollate, bAddDevInfoToRec, nSelectColorUI, nFullBleed;
    LONG nDlg_EasySet, bUseLongLengthPaper, bUseLargeCustomPaper, nSnmpSetting;
    LONG bTRLSDriverUserPassword, nWatermarkColor, nDateTimePageColor, bOverlayInfoColor;
    LONG nEntryPaperType, nRotate180, bMediaPaperProfile, nDlg_DefaultMediaType;
    LONG nDeviceCustomPaperDlgOpen, bDAPI_PrintSupport, bUsePITrayDeviceInfo, bPOD_OriginalSizeToPDL;
    LONG bPOD_OriginalSizeToCustomPDL, bCustomMediaSizePDL, bTabIndexInfoPJL, bPaperProfileDontCare;
    LONG bPPS_PageNumLimitBreak;

    // Ranges, device information and choice lists.
    SHORT nCopiesMax, nCopiesMin;
    SHORT nUserPaperWidthMin, nUserPaperWidthMax, nUserPaperLengthMin, nUserPaperLengthMax;
    SHORT nPBUserPaperWidthMin, nPBUserPaperWidthMax, nPBUserPaperLengthMin, nPBUserPaperLengthMax;
    SHORT nLongPaperWidthMin, nLongPaperWidthMax, nLongPaperLengthMin, nLongPaperLengthMax;
    SHORT nLargePaperWidthMin, nLargePaperWidthMax, nLargePaperLengthMin, nLargePaperLengthMax;
    SHORT nNMEStartNumberMax, nNMEStartNumberMin;
    LONG  nPrintRatePPM, nPrintRate;
    BYTE  nPrintRateUnit;
    LONG  nPrintableWidth, bDevStaple, bColorDevice;
    SHORT nPDLVersionMajor, nPDLVersionMinor;
    BYTE  nMachineEncryption;
    LONG  nMachineInfoRows;
    MachineInfoRow* pMachineInfo;
    BYTE  nDevColorMode;
    LONG  bPaperFigureMFP;
    OptionItem* pPaperSize;
    LONG  nUserPaperMinWidth, nUserPaperMaxWidth, nUserPaperMinLength, nUserPaperMaxLength;
    LONG  UserPaperMargins[4];
    BYTE  UserPaperBlockC[120];
    LONG  UserPaperBlockD[4];
    OptionItem *pOutPaperSize, *pMediaType, *pInTray, *pOutputTray, *pWeightUnitDev, *pWeightUnitDoc;
    OptionItem *pMediaWeight, *pMediaColor, *pResolution;
    LONG  nCountry;
    LONG  nExcelJobCtrlDefault;
    OptionItem *pStapleWidth, *pPerPageListStapleWidth, *pCombination, *pFolding, *pHolePunch, *pOutputOrder;
    OptionItem *pPerPageListPrintType, *pPerPageListOutPaperSize, *pMediaPrePunched, *pStaple;
    OptionItem *pPerPageListStaple, *pPBCoverSize, *pOutputMethod, *pJobRetention, *pOvlForm_Location;
    OptionItem *pProf_Location;
    OptionItem *pFCoverTray, *pBCoverTray, *pSeparatePageTray, *pOHPIntTray, *pPIFrontCover, *pPIBackCover;
    OptionItem *pPerPageListPaperSrc, *pBannerPageTray;
    OptionItem *pTabPaperPaperSize, *pCollate, *pOHP_Interleave, *pPaperArrangement, *pMediaTypeList_Tray;
    OptionItem *pNME_Density, *pSmoothing_op, *pThinning_op, *pBindingEdge_MFP;
    LONG  nDnstDensityMax, nDnstDensityMin;
    LONG  nBrightnessMax, nBrightnessMin;
    LONG  nContrastMax, nContrastMin;
    LONG  nZoomMax, nZoomMin;
    OptionItem* pDoubleSides;
    LONG  nPageNumStartPageMax, nPageNumStartPageMin;
    LONG  nPageNumStartNumMax, nPageNumStartNumMin;
    LONG  nPageNumChapterMax, nPageNumChapterMin;
    LONG  nCMCornerLengthMax, nCMCornerLengthMin, nCMOffsetXMax, nCMOffsetXMin, nCMOffsetYMax, nCMOffsetYMin;
    OptionItem* pSelectColor;
    LONG  nResoMsgValue1, nResoMsgValue2;
    LONG  bThinningArea;
    OptionItem* pThinningArea;
    LONG  nCPEStartNumberMax, nCPEStartNumberMin;
    LONG  nPIFInsertPageMax, nPIFInsertPageMin, nPIBInsertPageMax, nPIBInsertPageMin;
    LONG  bPBCoverGlossyMode;
    OptionItem *pPBCoverTray, *pFeedDirection, *pPerPageListFeedDirection;
    LONG  bFullBleed_PostCard, bOutline;
    OptionItem *pOutlineArea, *pPrintPosition;
    LONG  nChapterMax;
    LONG  bPPS_GlossyMode;
    LONG  nPerPageNumberMax, nPerPageNumberMin;
    LONG  nPerPageListPIInsertMax, nPerPageListPIInsertMin;
    LONG  nPerPageListCaptionSizeMax, nPerPageListCaptionSizeMin;
    OptionItem* pPerPageListGlossyMode;
    LONG  bPPSRepeatInterval;
    LONG  nPPSRepeatIntervalNumMax, nPPSRepeatIntervalNumMin;
    LONG  bPPSInsertOverrap;
    OptionItem *pFCover, *pBCover;
    LONG  bTabPaperEjection, bSecurePrintId, bHDDSave, bPopupDocNameDlg;
    OptionItem* pHDDSave;
    LONG  bFullBleedDepend;
    OptionItem *pRGBConversion, *pRGBRender_Image, *pRGBRender_Graph, *pRGBRender_Text, *pColAdj_ScrImage;
    OptionItem *pColAdj_ScrTextGraph, *pMonoScrImg, *pMonoScrTxt, *pUseICCU, *pMonoToneCrvImg, *pMonoToneCrvTxt;
    OptionItem *pMonoKeepTxtDensity;
    LONG  bPrintPositionDepend;
    OptionItem* pZoomAuto;
    LONG  bEntryColorConf, bCCD_RGBDevLink;
    OptionItem* pColAdj_ColConf;
    LONG  bSNMP_MIBResend, nSNMP_MIBResendTime, bSetCenterStaple, bSlit, bCrease, bExtFNSMode;
    OptionItem *pImageShiftPOD_PageSet, *pTabIndexInfo, *pCM_CornerType, *pCM_WithImposition;
    // The three open rights as the file gives them: the administrator's My Tab settings override
    // the fields above and are applied again from these each time.
    BYTE byMyTab_OpenFile, byMyTab_Open_UserFile, byMyTab_Open_ClientFile;
};

// Where a list field of the model lives, for the code that frees and prints the lists.
struct ModelListField {
    const char* section;
    size_t      offset;
};
extern const ModelListField kModelListFields[];
extern const size_t cModelListFields;

// List fields by their place in the record, as the tables of list fields name them.
inline OptionItem* GetModelList(const UiDeviceModel* m, size_t off)
{
    OptionItem* p;
    std::memcpy(&p, reinterpret_cast<const BYTE*>(m) + off, sizeof p);
    return p;
}
inline void SetModelList(UiDeviceModel* m, size_t off, OptionItem* p)
{
    std::memcpy(reinterpret_cast<BYTE*>(m) + off, &p, sizeof p);
}

// The one model of the process; null before loading, after a failed load and after release.
extern UiDeviceModel* pUiDeviceModel;
// The loaded model, or an empty one (every switch off, every list null) before a model is loaded.
inline const UiDeviceModel& UiModelOrEmpty()
{
    static const UiDeviceModel kNone{};
    return pUiDeviceModel ? *pUiDeviceModel : kNone;
}

// The Date / Time / Page Edit variant the model's "DateTimePage_DlgType" names: a missing key and
// type 1 give 1, types 3 and 4 themselves, any other type 2.
inline int DateTimePageVariant(const UiDeviceModel* m)
{
    const LONG t = m ? m->nDateTimePage_DlgType : 0;
    return t <= 1 ? 1 : t == 3 || t == 4 ? int(t) : 2;
}

UiDeviceModel* LoadDeviceModel(WrxFile* pFile);
void FreeDeviceModelRecord();

// The FeatureSetting readers, run first by LoadDeviceModel.
void ReadFeatureSetting(WrxFile* pFile, UiDeviceModel* pModel);
void ReadFeatureSettingEx(WrxFile* pFile, UiDeviceModel* pModel);
void ReadMyTabLevels(WrxFile* pFile, UiDeviceModel* pModel);
LONG ParseTypeNumber(LPCSTR psz);

// Whole-text comparison that ignores the case of ASCII letters only.
BOOL WrxTextEqual(LPCSTR a, LPCSTR b);

// Calls pfnPair for each pair of the section's pair block, in file order, each pair's texts
// terminated within their 32 bytes. FALSE when the section is missing.
BOOL WalkWrxPairs(WrxFile* pFile, LPCSTR pszSection, void (*pfnPair)(void* ctx, const WrxPair& pair), void* ctx);
