// The device model record read from the device description, its option rows and its paper entries.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plat/memory.h"
#include "plat/types.h"

namespace devmodel {

inline constexpr WORD kOptionIcon = 32515;      // the icon every option row shows in the UI
inline constexpr size_t kKeyChars = 32;         // 8-bit keys: 31 characters and the terminator

#pragma pack(push, 1)

// Fields every option row begins with; consumers step through a list by cbRow.
#define DEVMODEL_OPTION_HEAD                                                  \
    DWORD cbRow;            /* +0   size of this row variant */              \
    char  szKey[32];        /* +4 */                                          \
    LONG  nValue;           /* +36  the number the DEVMODE stores */          \
    DWORD dwMark;           /* +40  constraint mark of the UI, 0 here */      \
    WORD  wIcon;            /* +44 */
struct OptionHead { DEVMODEL_OPTION_HEAD };
static_assert(sizeof(OptionHead) == 46);

struct OptionItemA { DEVMODEL_OPTION_HEAD WCHAR szName[48]; };                       // name of at most 47
struct OptionItemB { DEVMODEL_OPTION_HEAD WCHAR szName[32]; char szExtra[128]; };    // name of at most 31
struct OptionItemC { DEVMODEL_OPTION_HEAD WCHAR szName[48]; char szExtra[128]; };    // name of at most 47
static_assert(sizeof(OptionItemA) == 142 && offsetof(OptionItemA, szName) == 46);
static_assert(sizeof(OptionItemB) == 238 && offsetof(OptionItemB, szExtra) == 110);
static_assert(sizeof(OptionItemC) == 270 && offsetof(OptionItemC, szExtra) == 142);

// MediaWeight: the key with each weight-unit suffix, one column per unit.
inline constexpr int kWeightUnits = 11;
struct MediaWeightItem { DEVMODEL_OPTION_HEAD
    WCHAR szName[48];
    char  aszUnitKey[kWeightUnits][128];
    char  szExtra[128];
};
static_assert(sizeof(MediaWeightItem) == 142 + 11 * 128 + 128);

// OutPaperSize rows.
struct OutPaperItem { DEVMODEL_OPTION_HEAD
    WCHAR szName[48];
    WCHAR szNameCopy[48];
    WCHAR szSecond[48];
    WCHAR szSecondCopy[48];
    LONG  anValue[3];
};
static_assert(sizeof(OutPaperItem) == 46 + 4 * 96 + 12);

// PBCoverSize rows: the value is kept once more as 16 bits for the UI's paper combo.
struct PBCoverItem { DEVMODEL_OPTION_HEAD
    WCHAR szName[48];
    WCHAR szNameCopy[48];
    WORD  wValue;
};

struct ResolutionItem { DEVMODEL_OPTION_HEAD
    WCHAR szName[32];
    WORD  awReso[3];        // horizontal, vertical, combined
    WORD  wBitDepth;        // 1 or 24
};

struct TabPaperItem { DEVMODEL_OPTION_HEAD
    char  szPaperKey[32];
    WCHAR szName[48];
    LONG  anValue[3];
    LONG  bShortEdge;
};

struct CollateItem { DEVMODEL_OPTION_HEAD
    LONG  nExtra;
    char  szText1[64];
    char  szText2[64];
};

struct MachineInfoEntry { char szKey[32]; char szText[128]; };
struct MachineInfoRow {
    char  szName[32];
    DWORD cEntries;                 // entries including the empty end entry
    MachineInfoEntry* pEntries;     // null when its allocation failed
};

struct PaperTable { LONG nCount; LONG an[6][3]; };
struct KeyedMargin { LONG nKey; LONG nLeft, nTop, nRight, nBottom; };
struct SheetGroup {
    LONG  bValid;           // key and name not empty, id, width and length not 0
    char  szKey[32];
    LONG  nId, nWidth, nLength;
};

struct PaperEntry {
    DWORD cbRow;
    char  szKey[32];
    LONG  nId;
    DWORD dwMark;
    WORD  wIcon;
    WCHAR szName[48];
    WCHAR szNameCopy[48];
    WCHAR szSecond[48];
    WCHAR szSecondCopy[48];
    char  szShortName[128];         // name text before its first comma
    char  szCommaName[32];          // name text after its first comma
    LONG  nWidth, nLength;          // 0.1 mm
    PaperTable tableA;
    LONG  bFlagB, nB1, nB2;
    LONG  nMargin[4];               // left, top, right, bottom
    KeyedMargin keyed[6];
    LONG  nExtra[4];
    LONG  bMargins, bKeyed, bExtra;
    LONG  bFeed2, bFeed1, bTraySelect;
    SheetGroup sheet;
    char  szSheetName[128];
    char  szSheetNameBefore[64];
    char  szSheetNameAfter[64];
    PaperTable tableC;
    LONG  anCountry[47];
    SheetGroup sheet2;
    PaperTable tableD;
    char  szSheet2Name[128];
};

struct Range16  { SHORT nMax; SHORT nMin; };
struct URange16 { WORD nMin; WORD nMax; };
struct Range32  { LONG nMax; LONG nMin; };

// The renderer's device model. Switch fields bear the FeatureSetting key that sets them.
struct UiDeviceModel {
    // 1 separator and interleave
    LONG SeparatePagePrint, SeparatePagePrintDriver, Separator_HostName, Separator_AccessNum, OHP_Interleave,
         OHP_Interleave_op;
    // 2 quality and colour
    LONG Dlg_ColorAdjust, Dlg_ColorAdjustType, ColorSeparation, TonerSave, Point4Character, DiminBarcode,
         ImageCompression, QualityOption, ColorAdjustUseICCU, Dnst_TonerSave, Dnst_DraftPrint, Smoothing,
         Smoothing_op, Thinning, Thinning_op, EdgeType, EdgeType_op, Pattern, ColorProfileSource,
         ColorAdjustIccProf, Dlg_ColorSetting, ColorSetting_DLMgr, ColorSetting_MngProf, ColAdj_DLMgr,
         ColAdj_MngProf, ColorProfile_FileName;
    // 3 paper and cover
    LONG PaperOption1, PaperOption2, OutPutPaperPJLAuto, SetCustomPaper_Device, CustomPaperSizePJLChange,
         DefMediaType_DocPaper1, DefMediaType_DocPaper2, DefMediaType_Finish, DefMediaType_Cover,
         DefMediaType_WaterMark, DefMediaType_Quality, OffsetSetting, Poster, PerPageSetting, PICover,
         PICover_InsertPage, Booklet_NoreductionSet, FBCover_InsertPage;
    // 4
    Range16 FCoverInsertPage, BCoverInsertPage;
    // 5 media, box, booklet, binding, image shift, finishing
    LONG PICover_PaperProfile, MediaTypeDetail, MediaWeight, MediaColor, MediaPrePunched, PaperColorName,
         JobOffset, BoxSave, BoxFolderName_Default, Engine2in1, Chapter, ChapterMaxCnt, BookletPrint,
         BindingEdge, BindingShift, ImageShift, ImageShift_SwitchSetup, ImgShiftMFP_FrontO, ImgShiftMFP_BackO,
         ImgShiftMFP_BackI, ImageShiftType, Staple, StapleWidth, HolePunch, CenterStaple, CenterErase, Folding,
         PrintTypeDetail, AdhesiveBind, Trim, DivideOutput, OutputTray, OutputOrder, PileMode, Tandem,
         RingBinding, BookletSplit, BookSpread, PerfectBinding, TABImageShift, PBCoverSize, PaperArrangement,
         BookletCentering;
    // 6 per-page settings and feed direction
    LONG PPS_PaperSrc, PPS_MediaType, PPS_Staple, PPS_StapleWidth, PPS_FinishStapling, PPS_HolePunch,
         PPS_TabPaper, PPS_TabPosition, PPS_TabPaperSetting, Dlg_MediaType_DevStatus, PPS_InsertPage,
         PPS_EntryPaperName, FeedDirection, PPS_FeedDirection, PPS_PunchSetting, PPS_StapleSetting,
         PPS_TabTextColor, FCover_PaperProfile, BCover_PaperProfile, PPS_OutPaperSize, PPS_PaperProfile;
    // 7 overlay, stamp, copy protect, page numbers
    LONG Overlay_DlgType, SoftOverlay_DlgType, Overlay_Shared, PrinterOverlay_DLMgr, HeaderFooter,
         NumberDlg_Type, NumberDlg_Color, CopyProtect, CopyProtectDriverType, Overlay, PrinterOverlay_MgrType,
         PrinterOverlay_FileName, DateTimePage, HeaderFooterKind, NumberKind, CopyProtect_DlgType,
         DateTimePage_DlgType, HeaderFooter_DlgType, DateTimeFont, DateTimeFontSize, DPE_PN_ChapterNum,
         DPE_PN_Font, DPE_PN_FontSize, PageNumberType, HeaderPosition, FooterPosition, CropMark, PrintWithBlack,
         AutoTrapping, BlackOverPrint, BlackOverPrint_op;
    // 8
    LONG bTwoColor;
    // 9 output, authentication, job control
    LONG GlossyMode, EMFSpool, UserAuthentication, AccountTrack, PaperSourceTraySetting, PrintPosition,
         VwmarkWebConnect, VwmarkDataAdmin, VwmarkPrnComplete, FirstSheetAll, HardSecurityMode, UserData,
         OutputMethodPreserve, ExcelJobCtrl, RectOutMode, EntryPaperName, ChkBlankRatio, AutoAcquireCustomPaper,
         EncryptionKey, FixSecurePrint, PopupUserSettingDlg, PODSimpleWOL, FixUserNamePassword;
    // 10
    WORD FixUserNamePasswordTargetAuth;     // 1 "Engin", 2 "GeneralSV"
    // 11
    LONG SecurePrintModeChoice, MediaTypeInfo, MediaType_WeightUnit, Paper_L_LargerThan_W, VerifyAuthentic,
         UserAuthentication_M, ColAdj_Smoothing, CustomPaperType, ConfirmFaxNumber, SaveBlankPaper,
         ImageShiftPrint, FCoverPrint, BCoverPrint, OHPPrint, AuthenticationServerSetting, AuthenticationVerify,
         PublicUserAuthentication, UserAuthentication2, AccountTrackSetting, MultiDepartmentMng, EmailNotify,
         TreeDomainName, ExpenseCode, ExpenseCodePassword, Watermark_DrawType, Dlg_MediaType,
         InterimAuthenticSetting, QXPJLVer, PerPageStartIndexNum, PPS_LVEditLines, UseDeviceLinkProfile;
    // 12-14 My Tab rights: 0 none, 1 on, 2 only
    BYTE MyTab_Open, MyTab_Open_User, MyTab_Open_Client, MyTab_Edit, MyTab_Edit_User, MyTab_Edit_Client;
    LONG MyTab_Management;
    BYTE MyTab_OpenInitial, MyTab_Open_UserInitial, MyTab_Open_ClientInitial;
    // 15 device and paper
    LONG JobRetention, Collate, AddDevInfoToRec, SelectColorUI, FullBleed, Dlg_EasySet, UseLongLengthPaper,
         UseLargeCustomPaper, SnmpSetting, TRLSDriverUserPassword, WatermarkColor, DateTimePageColor,
         OverlayInfoColor, EntryPaperType, Rotate180, MediaPaperProfile, Dlg_DefaultMediaType,
         DeviceCustomPaperDlgOpen, DAPI_PrintSupport, UsePITrayDeviceInfo, POD_OriginalSizeToPDL,
         POD_OriginalSizeToCustomPDL, CustomMediaSizePDL, TabIndexInfoPJL, PaperProfileDontCare,
         PPS_PageNumLimitBreak;
    // 16-18
    Range16  Copies;
    URange16 UserPaperWidth, UserPaperLength, PBUserPaperWidth, PBUserPaperLength, LongPaperWidth,
             LongPaperLength, LargePaperWidth, LargePaperLength;
    Range16  NMEStartNumber;
    // 19-26 DevInfo, MachineInfo, PaperSizeFigure
    LONG PrintRatePPM, PrintRate;
    BYTE PrintRateUnit;             // 1 other, 2 "CPS", 3 "LPM", 4 "IPM"
    LONG PrintableWidth, DevInfoStaple, ColorDevice;
    SHORT PDLType[2];
    BYTE MachineEncryption;         // 1 "AES", 2 other, 0 absent
    DWORD cMachineInfo;             // rows including the end row
    MachineInfoRow* pMachineInfo;
    BYTE dmColor;                   // 1 "DMCOLOR_COLOR", 2 other, 0 absent
    LONG bPaperSizeFigureMFP;
    // 27-29 papers
    PaperEntry* pPaperSize;
    LONG nCustomMinWidth, nCustomMaxWidth, nCustomMinLength, nCustomMaxLength;
    LONG nCustomMargin[4];
    KeyedMargin customKeyed[6];
    LONG nCustomExtra[4];
    // 30
    OutPaperItem* pOutPaperSize;
    OptionItemB* pMediaType;
    OptionItemB* pInTray;
    OptionItemB* pOutputTray;
    OptionItemA* pWeightUnitDev;
    OptionItemA* pWeightUnitDoc;
    MediaWeightItem* pMediaWeight;
    OptionItemB* pMediaColor;
    ResolutionItem* pResolution;
    // 31
    LONG nCountry;
    // 32
    OptionItemC* pStapleWidth;
    OptionItemC* pPerPageListStapleWidth;
    OptionItemB* pCombination;
    OptionItemC* pFolding;
    OptionItemB* pHolePunch;
    OptionItemC* pOutputOrder;
    OptionItemB* pPerPageListPrintType;
    OptionItemB* pPerPageListOutPaperSize;
    OptionItemB* pMediaPrePunched;
    OptionItemB* pStaple;
    OptionItemB* pPerPageListStaple;
    PBCoverItem* pPBCoverSize;
    OptionItemC* pOutputMethod;
    OptionItemA* pJobRetention;
    OptionItemC* pOvlFormLocation;
    OptionItemC* pProfLocation;
    // 33 tray lists
    OptionItemA* pFCoverTray;
    OptionItemA* pBCoverTray;
    OptionItemA* pSeparatePageTray;
    OptionItemA* pOHPIntTray;
    OptionItemA* pPIFrontCover;
    OptionItemA* pPIBackCover;
    OptionItemA* pPerPageListPaperSrc;
    OptionItemA* pBannerPageTray;
    // 34
    TabPaperItem* pTabPaperPaperSize;
    CollateItem* pCollate;
    OptionItemC* pOHPInterleave;
    OptionItemC* pPaperArrangement;
    OptionItemA* pMediaTypeListTray;
    OptionItemA* pNMEDensity;
    OptionItemA* pSmoothingOp;
    OptionItemA* pThinningOp;
    OptionItemA* pBindingEdgeMFP;
    // 35
    Range32 DnstDensity, ColAdjBrightness, ColAdjContrast, Zoom;
    // 36-39
    OptionItemA* pDoubleSides;
    Range32 DPEPageNumStartPage, DPEPageNumStartNum;
    Range32 CMCornerLength, CMOffsetX, CMOffsetY;
    OptionItemA* pSelectColor;
    // 40-42
    LONG ThinningArea;
    OptionItemA* pThinningArea;
    Range32 CPEStartNumber, PIFInsertPage, PIBInsertPage;
    LONG PBCoverGlossyMode;
    OptionItemC* pPBCoverTray;
    OptionItemC* pFeedDirection;
    OptionItemC* pPerPageListFeedDirection;
    LONG FullBleed_PostCard, Outline;
    OptionItemA* pOutlineArea;
    OptionItemA* pPrintPosition;
    // 43-47
    LONG nChapter;
    LONG PPS_GlossyMode;
    Range32 PerPageNumber, PerPageListPIInsert, PerPageListCaptionSize;
    OptionItemB* pPerPageListGlossyMode;
    LONG PPSRepeatInterval;
    Range32 PPSRepeatIntervalNum;
    LONG PPSInsertOverrap;
    OptionItemA* pFCover;
    OptionItemA* pBCover;
    LONG TabPaperEjection, SecurePrintId, HDDSave, PopupDocNameDlg;
    OptionItemA* pHDDSave;
    LONG FullBleedDepend;
    // 48 colour conversion
    OptionItemA* pRGBConversion;
    OptionItemA* pRGBRenderImage;
    OptionItemA* pRGBRenderGraph;
    OptionItemA* pRGBRenderText;
    OptionItemA* pColAdjScrImage;
    OptionItemA* pColAdjScrTextGraph;
    OptionItemA* pMonoScrImg;
    OptionItemA* pMonoScrTxt;
    OptionItemA* pUseICCU;
    OptionItemA* pMonoToneCrvImg;
    OptionItemA* pMonoToneCrvTxt;
    OptionItemA* pMonoKeepTxtDensity;
    // 49
    LONG PrintPositionDepend;
    OptionItemA* pZoomAuto;
    LONG EntryColorConf, CCD_RGBDevLink;
    OptionItemA* pColAdjColConf;
    LONG SNMP_MIBResend, SNMP_MIBResendTime, SetCenterStaple, Slit, Crease, ExtFNSMode;
    // 50
    OptionItemA* pImageShiftPODPageSet;
    OptionItemA* pTabIndexInfo;
    OptionItemA* pCMCornerType;         // never null after loading
    OptionItemA* pCMWithImposition;     // never null after loading
};

#pragma pack(pop)
#undef DEVMODEL_OPTION_HEAD

static_assert(offsetof(PaperEntry, szKey) == 4 && offsetof(PaperEntry, nId) == 36);
// Consumers step through every list by its rows' size field, so each variant's size is part of its layout.
static_assert(sizeof(PBCoverItem) == 240 && offsetof(PBCoverItem, wValue) == 238);
static_assert(sizeof(ResolutionItem) == 118 && offsetof(ResolutionItem, awReso) == 110);
static_assert(sizeof(TabPaperItem) == 190 && offsetof(TabPaperItem, szName) == 78);
static_assert(sizeof(CollateItem) == 178 && offsetof(CollateItem, szText1) == 50);
static_assert(sizeof(PaperTable) == 76 && sizeof(KeyedMargin) == 20 && sizeof(SheetGroup) == 48);
static_assert(sizeof(PaperEntry) == 1682 && offsetof(PaperEntry, tableA) == 598);
static_assert(sizeof(Range16) == 4 && sizeof(URange16) == 4 && sizeof(Range32) == 8);

// Copies at most cch - 1 characters and always terminates, so a text longer than its field is cut.
inline void CopyCut(char* dst, size_t cch, const char* src) {
    size_t n = 0;
    while (n + 1 < cch && src[n]) { dst[n] = src[n]; ++n; }
    dst[n] = 0;
}
inline void CopyCutW(WCHAR* dst, size_t cch, const WCHAR* src) {
    size_t n = 0;
    while (n + 1 < cch && src[n]) { dst[n] = src[n]; ++n; }
    dst[n] = 0;
}

// Zero-filled blocks of the model, from the global heap as every block of the driver.
// count * size is checked, so a count read from the file cannot wrap the request.
inline void* ModelAlloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return GlobalAlloc(GPTR, (count ? count : 1) * size);
}
inline void ModelFree(void* p) { if (p) GlobalFree(p); }

// Comparisons of description texts ignore the case of ASCII letters and cover the whole text.
bool EqualNoCase(const char* a, const char* b);

// Walks a list of rows of any variant up to its end row; a null list is empty.
template <typename Row, typename Fn>
void ForEachRow(const Row* list, Fn fn) {
    if (!list) return;
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    for (;;) {
        const Row* r = reinterpret_cast<const Row*>(p);
        if (r->szKey[0] == 0) break;
        if (!fn(*r)) break;
        p += sizeof(Row);
    }
}

}  // namespace devmodel
