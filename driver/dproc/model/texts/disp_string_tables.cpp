// The registry of display-string tables loaded at attach, the common-items table, and the texts
// that a load hands on to tables outside the display-string records.
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/texts/disp_string_tables.h"
#include "dproc/model/texts/version_init_tables.h"
#include "plat/win.h"

// Pairs the controls of the pages and dialogs with the keys of their texts and fills those texts
// from the description file. Each table is a list of records (ids, text, key) ended by an empty
// one. LoadDispStringTables walks kDispStringLoads in order and loads the rows whose condition the
// model meets. After a load, HandOnDispStrings copies chosen texts into g_HandOn for readers
// outside these tables. ResetDispStringTables blanks the tables and puts the built-in hand-on
// texts back, so it belongs before a load, not after it.
DispString g_DispProperty0[P0_COUNT + 1] = {PROPERTY0_RECORDS};

// Record 0 is the caption (its id only has to be a real one); the date-time captions, numbered by
// kind from record 5, are program texts that no control of the template names.
DispString g_DispInterimAuth[] = {
    {{1}, {}, "InterimAuthentic_Title"},
    {{999}, {}, "InterimPublicUser"},
    {{2177}, {}, "InterimVerify"},
    {{1}, {}, "InterimAuthentic_OK"},
    {{2}, {}, "InterimAuthentic_Cancel"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateY"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateM"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCDateD"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeH"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeM"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCTimeZone"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCSlush"},
    {{DISPSTR_NO_CTRL}, {}, "InterimDATCColon"},
    {},
};

// The bound 22 counts 21 records and the end record, so a further record needs a larger bound. The
// ids of the twelve consumables run in steps of 4: number n stands at 1784 + 4 * (n - 1), which
// makes number 12 1828. The five records with -1 name no control and are passed over when the
// table is applied.
DispString g_DispConsumables[22] = {
    {{152}, {}, "Dlg_Consumables"},
    {{1784}, {}, "Consumable1"},
    {{1788}, {}, "Consumable2"},
    {{1792}, {}, "Consumable3"},
    {{1796}, {}, "Consumable4"},
    {{1800}, {}, "Consumable5"},
    {{1804}, {}, "Consumable6"},
    {{1808}, {}, "Consumable7"},
    {{1812}, {}, "Consumable8"},
    {{1816}, {}, "Consumable9"},
    {{1820}, {}, "Consumable10"},
    {{1824}, {}, "Consumable11"},
    {{1828}, {}, "Consumable12"},
    {{-1}, {}, "ConsumReady"},
    {{-1}, {}, "ConsumNearFull"},
    {{-1}, {}, "ConsumFull"},
    {{-1}, {}, "ConsumNearEmpty"},
    {{-1}, {}, "ConsumEmpty"},
    {{1783}, {}, "ZShop"},
    {{1782}, {}, "RefreshConsum"},
    {{2}, {}, "CloseConsumDlg"},
    {},
};
// Record 0 is the caption: ReplaceDlgDispString writes its text to the dialog window instead of
// looking up a control. Its id, here 154, only has to be neither 0 nor -1, because 0 would end the
// table and -1 would skip the caption.
DispString g_DispAcquisitionSetting[] = {
    {{154}, {}, "Dlg_AcquisitionSetting"},
    {{1851}, {}, "AutoAcquisition"},
    {{1853}, {}, "DestCustomize"},
    {{1852}, {}, "DestPrinterPort"},
    {{1855}, {}, "DestPrinterName"},
    {{3475}, {}, "ReadCommunityName"},
    {{3281}, {}, "TRLSDrvUserPassword"},
    {},
};

// A record whose text is still blank after the load is passed over when the table is applied, so
// its control keeps the wording of the dialog template.
DispString g_DispSecurePrintSetting[] = {
    {{3490}, {}, "Dlg_SecurePrintSetting"},
    {{2583}, {}, "FixSecurePrint"},
    {{2585}, {}, "PopupUserSettingDlg"},
    {{3491}, {}, "SecurePrintMode"},
    {{3492}, {}, "SecurePrintModeID"},
    {{3493}, {}, "SecurePrintModeIDPass"},
    {},
};

DispString g_DispAuthenticSetting[] = {
    {{3467}, {}, "Dlg_AuthenticSetting"},
    {{3468}, {}, "AuthenticSetting"},
    {{2189}, {}, "VerifyAuthentic"},
    {{2190}, {}, "PopupAuthenticDlg"},
    {{3469}, {}, "UserAuthenticSetting"},
    {{3471}, {}, "ChkFixUserName"},
    {{3472}, {}, "ChkFixPassword"},
    {},
};

DispString g_DispMyTabManagement[] = {
    {{861}, {}, "Dlg_MyTab_Management"},
    {{862}, {}, "MT_MngOpen"},
    {{863}, {}, "MT_MngShare"},
    {{864}, {}, "MT_MngEdit"},
    {{865}, {}, "MT_MngGuide"},
    {},
};

DispString g_DispProperty11[] = {
    {{208}, {}, "Prop_Settings"},
    {{2266}, {}, "EMFSpool"},
    {{1106}, {}, "DisplayConstMsg"},
    {{1238}, {}, "UseServerForm"},
    {{1864}, {}, "FirstSheetAll"},
    {{1863}, {}, "HardSecurityMode"},
    {{3465}, {}, "OutputMethodPreserve"},
    {{3287}, {}, "Overlay_Shared"},
    {{3288}, {}, "Overlay_SharedFolder"},
    {{3466}, {}, "UserAuthenticButton"},
    {{3489}, {}, "SecurePrintButton"},
    {{860}, {}, "MyTabSetting"},
    {{1232}, {}, "CustomPaperButton"},
    {},
};

// Control ids are unique within a dialog, not across the program: 2177 has the key AuthVerify here
// and InterimVerify in g_DispInterimAuth. An id is looked up in the dialog being filled, so both
// tables can carry it.
DispString g_DispAuthenticationSetting[] = {
    {{2171}, {}, "Dlg_AuthenticationSetting"},
    {{2172}, {}, "UserAuthentication"},
    {{1871}, {}, "PublicUser"},
    {{1872}, {}, "RecordUser"},
    {{1873}, {}, "UserName"},
    {{2173}, {}, "UserPassword"},
    {{2174}, {}, "AuthServerSetting"},
    {{2175}, {}, "Department"},
    {{1876}, {}, "DepartmentName"},
    {{2176}, {}, "DepartmentPassword"},
    {{2177}, {}, "AuthVerify"},
    {},
};

DispString g_DispAuthenticationSVSetting[] = {
    {{2178}, {}, "Dlg_AuthenticationSVSetting"},
    {{2179}, {}, "ServerSetting"},
    {{2181}, {}, "TreeDomainName"},
    {{2183}, {}, "ExpenseCode"},
    {{2185}, {}, "ExpenseCodePassword"},
    {},
};

// The image shift dialogs; the range records (…Rng) are overwritten by the computed range texts,
// and the tab captions are records no control shows.
DispString g_DispSetImgShiftMFP[] = {
    {{136}, {}, "Dlg_SetImgShiftMFP"},   {{1412}, {}, "ImgShiftMFP_Setup"},  {{1244}, {}, "ImgShiftMFP_Driver"},
    {{1245}, {}, "ImgShiftMFP_Printer"}, {{1262}, {}, "ImgShiftMFP_Front"},  {{1246}, {}, "ImgShiftMFP_FrontL"},
    {{1247}, {}, "ImgShiftMFP_FrontR"},  {{1257}, {}, "ImgShiftMFP_FLRRng"}, {{1248}, {}, "ImgShiftMFP_FrontT"},
    {{1249}, {}, "ImgShiftMFP_FrontB"},  {{1261}, {}, "ImgShiftMFP_FTBRng"}, {{1600}, {}, "ImgShiftMFP_FrontI"},
    {{1387}, {}, "ImgShiftMFP_FIRng"},   {{1595}, {}, "ImgShiftMFP_FrontO"}, {{1388}, {}, "ImgShiftMFP_FORng"},
    {{1263}, {}, "ImgShiftMFP_Back"},    {{1250}, {}, "ImgShiftMFP_BackL"},  {{1251}, {}, "ImgShiftMFP_BackR"},
    {{1264}, {}, "ImgShiftMFP_BLRRng"},  {{1252}, {}, "ImgShiftMFP_BackT"},  {{1253}, {}, "ImgShiftMFP_BackB"},
    {{1268}, {}, "ImgShiftMFP_BTBRng"},  {{1603}, {}, "ImgShiftMFP_BackI"},  {{1389}, {}, "ImgShiftMFP_BIRng"},
    {{1605}, {}, "ImgShiftMFP_BackO"},   {{1391}, {}, "ImgShiftMFP_BORng"},  {{1607}, {}, "ImgShiftMFP_Auto"},
    {{1409}, {}, "ImgShiftMFP_Unit"},    {{1240}, {}, "ImgShiftMFP_MM"},     {{1241}, {}, "ImgShiftMFP_Inch"},
    {},
};
// Half of the 20 keys start with ImgShiftMFP_ although the table is loaded from
// Dlg_SetImgShiftPOD. The section named in the load row decides where a key is looked up, not the
// key's prefix, so these texts can differ from those of g_DispSetImgShiftMFP.
DispString g_DispSetImgShiftPOD[] = {
    {{3366}, {}, "Dlg_SetImgShiftPOD"},           {{1409}, {}, "ImgShiftMFP_Unit"},
    {{1240}, {}, "ImgShiftMFP_MM"},               {{1241}, {}, "ImgShiftMFP_Inch"},
    {{1607}, {}, "ImgShiftMFP_Auto"},             {{1262}, {}, "ImgShiftMFP_Front"},
    {{3368}, {}, "ImgShiftPOD_FrontR"},           {{3370}, {}, "ImgShiftPOD_FrontT"},
    {{1263}, {}, "ImgShiftMFP_Back"},             {{3372}, {}, "ImgShiftPOD_BackR"},
    {{3374}, {}, "ImgShiftPOD_BackT"},            {{DISPSTR_NO_CTRL}, {}, "ImgShiftPOD_Tab1"},
    {{1600}, {}, "ImgShiftMFP_FrontI"},           {{1603}, {}, "ImgShiftMFP_BackI"},
    {{DISPSTR_NO_CTRL}, {}, "ImgShiftPOD_Tab2"},  {{3380}, {}, "ImgShiftPOD_FrontI"},
    {{3378}, {}, "ImgShiftPOD_Precision"},        {{1595}, {}, "ImgShiftMFP_FrontO"},
    {{3381}, {}, "ImgShiftPOD_BackI"},            {{1605}, {}, "ImgShiftMFP_BackO"},
    {},
};
// A second table over the section of g_DispSetImgShiftPOD; each load fills both. It leaves out the
// three unit records and adds ImageShiftPOD_PageSet, so 20 records become 18. The controls they
// share have the same ids and keys in both, and a change to a shared record has to be made twice.
DispString g_DispSetImgShiftPOD2[] = {
    {{3748}, {}, "Dlg_SetImgShiftPOD"},           {{1607}, {}, "ImgShiftMFP_Auto"},
    {{1262}, {}, "ImgShiftMFP_Front"},            {{3368}, {}, "ImgShiftPOD_FrontR"},
    {{3370}, {}, "ImgShiftPOD_FrontT"},           {{1263}, {}, "ImgShiftMFP_Back"},
    {{3372}, {}, "ImgShiftPOD_BackR"},            {{3374}, {}, "ImgShiftPOD_BackT"},
    {{DISPSTR_NO_CTRL}, {}, "ImgShiftPOD_Tab1"},  {{1600}, {}, "ImgShiftMFP_FrontI"},
    {{1603}, {}, "ImgShiftMFP_BackI"},            {{DISPSTR_NO_CTRL}, {}, "ImgShiftPOD_Tab2"},
    {{3380}, {}, "ImgShiftPOD_FrontI"},           {{3378}, {}, "ImgShiftPOD_Precision"},
    {{1595}, {}, "ImgShiftMFP_FrontO"},           {{3751}, {}, "ImageShiftPOD_PageSet"},
    {{3381}, {}, "ImgShiftPOD_BackI"},            {{1605}, {}, "ImgShiftMFP_BackO"},
    {},
};
DispString g_DispTABImageShift[] = {
    {{2322}, {}, "Dlg_TABImageShift"},
    {{2324}, {}, "TABImageShiftValue"},
    {{2327}, {}, "TABImageShiftRange"},
    {},
};

// Records need not follow the order of the ids: 3325 and 3099 stand among ids of the 2300 range.
// Each record is looked up by its own id, so when the table is applied only the caption in front
// and the end record behind have a fixed place.
DispString g_DispPerfectBinding[] = {
    {{2309}, {}, "Dlg_PerfectBinding"},
    {{2310}, {}, "PBCoverMode"},
    {{2312}, {}, "PBCoverTray"},
    {{3325}, {}, "PBCoverSize"},
    {{2314}, {}, "PBCoverDuplex"},
    {{2316}, {}, "PBCoverTriming"},
    {{2318}, {}, "PBSpinWidth"},
    {{2321}, {}, "PBSpinWidthRange"},
    {{3099}, {}, "EntryNameSetting_PBTray"},
    {{3297}, {}, "PBCoverGlossyMode"},
    {{3612}, {}, "PBCoverCrease"},
    {},
};
// Three settings come as a label, a unit and a range text, but the ids do not run in step with
// that: the first set is 3233, 3243 and 3244. An id cannot be worked out from its neighbour and
// has to be taken from the record.
DispString g_DispOffsetSetting[] = {
    {{217}, {}, "Dlg_OffsetSetting"},
    {{3247}, {}, "Offset_SortOn"},
    {{3233}, {}, "Offset_SortOnCopies"},
    {{3243}, {}, "Offset_SortOnCopiesUnit"},
    {{3244}, {}, "Offset_SortOnCopiesRange"},
    {{3236}, {}, "Offset_SortOnSheets"},
    {{3245}, {}, "Offset_SortOnSheetsUnit"},
    {{3246}, {}, "Offset_SortOnSheetsRange"},
    {{3239}, {}, "Offset_SortOnSheetsCopies"},
    {{3248}, {}, "Offset_SortOff"},
    {{3249}, {}, "Offset_SortOffSheets"},
    {{3250}, {}, "Offset_SortOffCopiesUnit"},
    {{3251}, {}, "Offset_SortOffCopiesRange"},
    {{3242}, {}, "Offset_SortOffCopiesRelay"},
    {},
};
// The ids of the back face are crossed against the front face: Out is 3488 and In 3487, while the
// front has Out 3483 and In 3484. Carrying the front's pattern over would swap the two labels.
DispString g_DispRingBinding[] = {
    {{232}, {}, "Dlg_RingBinding"},
    {{3482}, {}, "RB_FrontFace"},
    {{3483}, {}, "RB_FrontFaceOut"},
    {{3484}, {}, "RB_FrontFaceIn"},
    {{3486}, {}, "RB_BackFace"},
    {{3488}, {}, "RB_BackFaceOut"},
    {{3487}, {}, "RB_BackFaceIn"},
    {},
};
DispString g_DispSetCenterStaple[] = {
    {{3600}, {}, "Dlg_SetCenterStaple"},
    {{3601}, {}, "CenterStapleCount"},
    {{3603}, {}, "SquareFold"},
    {{3604}, {}, "SquareFoldSpin"},
    {},
};
// The four position rows step by 4 in both of their ids: the position of row n is 3710 + 4 * (n -
// 1) and its range text stands 3 above it. Row 3 (Tri) gives 3718 and 3721.
DispString g_DispCreaseSetting[] = {
    {{3700}, {}, "Dlg_CreaseSetting"},
    {{3704}, {}, "Crease_Unit"},
    {{3705}, {}, "Crease_MM"},
    {{3706}, {}, "Crease_Inch"},
    {{3707}, {}, "Crease_Pos"},
    {{3708}, {}, "Crease_cb"},
    {{3710}, {}, "Crease_One_Pos"},
    {{3713}, {}, "Crease_One_Range"},
    {{3714}, {}, "Crease_Two_Pos"},
    {{3717}, {}, "Crease_Two_Range"},
    {{3718}, {}, "Crease_Tri_Pos"},
    {{3721}, {}, "Crease_Tri_Range"},
    {{3722}, {}, "Crease_For_Pos"},
    {{3725}, {}, "Crease_For_Range"},
    {},
};
// The unit heading and the two unit choices have ids of their own here, 3670 to 3672, as they have
// in g_DispCreaseSetting (3704 to 3706). Code written for the ids 1409, 1240 and 1241 of other
// dialogs does not reach them.
DispString g_DispSlitSetting[] = {
    {{3650}, {}, "Dlg_SlitSetting"},
    {{3651}, {}, "TrimPostion"},
    {{3654}, {}, "SlitGroup"},
    {{3655}, {}, "Slit_cb"},
    {{3657}, {}, "TopSlitPostion"},
    {{3661}, {}, "BottomSlitPostion"},
    {{3666}, {}, "BodySlitPostion"},
    {{3670}, {}, "Slit_Unit"},
    {{3671}, {}, "Slit_MM"},
    {{3672}, {}, "Slit_Inch"},
    {},
};

DispString g_DispMediaType[] = {
    {{130}, {}, "Dlg_MediaType"},
    {{1845}, {}, "MediaInfo"},
    {{1846}, {}, "MediaSettings"},
    {{1005}, {}, "MediaType"},
    {{1084}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},
    {{13810}, {}, "PaperColorName"},
    {{1097}, {}, "MediaPrePunched"},
    {{1899}, {}, "DevStatusCopy"},
    {},
};

// Repeats the records of g_DispMediaType without MediaSettings and with another caption id. It is
// filled from Dlg_MediaTypeAuto, so one control id can get a different wording in each dialog.
DispString g_DispMediaTypeAuto[] = {
    {{164}, {}, "Dlg_MediaTypeAuto"},
    {{1845}, {}, "MediaInfo"},
    {{1005}, {}, "MediaType"},
    {{1084}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},
    {{13810}, {}, "PaperColorName"},
    {{1097}, {}, "MediaPrePunched"},
    {{1899}, {}, "DevStatusCopy"},
    {},
};

// The section stands twice in kDispStringLoads. The earlier row has no table, and kHandOn has no
// row for the section, so that row loads nothing and this table's row does the work. The weight
// text goes to two controls, 1084 and 3305, through one record, whose ids are filled in turn up to
// the first 0.
DispString g_DispDefaultMediaType[] = {
    {{3151}, {}, "Dlg_DefaultMediaType"},
    {{1845}, {}, "MediaInfo"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeTab"},
    {{DISPSTR_NO_CTRL}, {}, "MediaTypeAutoTab"},
    {{1005}, {}, "MediaType"},
    {{1084, 3305}, {}, "MediaWeight"},
    {{1089}, {}, "MediaColor"},
    {{13810}, {}, "PaperColorName"},
    {{1097}, {}, "MediaPrePunched"},
    {{1899}, {}, "DevStatusCopy"},
    {{3252}, {}, "MediaType_WeightUnitDoc"},
    {},
};

// BookSpread (3745) and AdhesiveBind (1230) stand in g_DispProperty2 too, with the same ids and
// keys. They are read from another section there, so dialog and page each keep their own copy of
// the text.
DispString g_DispPrintTypeDetail[] = {
    {{234}, {}, "Dlg_PrintTypeDetail"},
    {{3739}, {}, "BookletSplit"},
    {{3740}, {}, "BookletSplit_Unit"},
    {{3743}, {}, "BookletSplit_UnitRange"},
    {{3745}, {}, "BookSpread"},
    {{1230}, {}, "AdhesiveBind"},
    {},
};

// The three range labels' texts are formats of the range's two ends.
DispString g_DispCropMark[] = {
    {{225}, {}, "Dlg_CropMark"},
    {{2634}, {}, "CM_Position"},
    {{2636}, {}, "CM_CornerType"},
    {{2639}, {}, "CM_CornerLength"},
    {{2642}, {}, "CM_CornerLength_Range"},
    {{2644}, {}, "CM_Offset"},
    {{2645}, {}, "CM_OffsetX"},
    {{2648}, {}, "CM_OffsetX_Range"},
    {{2649}, {}, "CM_OffsetY"},
    {{2662}, {}, "CM_OffsetY_Range"},
    {{2663}, {}, "CM_WithImposition"},
    {{2666}, {}, "CM_WithDuplex"},
    {},
};

DispString g_DispSetBookletStyle[] = {
    {{134}, {}, "Dlg_SetBookletStyle"},
    {{1586}, {}, "BookletBinding"},
    {{1406}, {}, "BookletBorder"},
    {},
};

DispString g_DispPrintPosition[] = {
    {{163}, {}, "Dlg_PrintPosition"},
    {{1892}, {}, "PrnPos_TopEdge"},
    {{1893}, {}, "PrnPos_Center"},
    {{1894}, {}, "PrnPos_BackEdge"},
    {{1895}, {}, "PrnPos_Direction_ST"},
    {},
};

// The ids 1409, 1240 and 1241 come back in the image shift, user paper and custom paper tables for
// the unit heading and its two choices. Each section has its own keys for them: BindShift_MM here,
// UserPaper_MM in g_DispUserPaper.
DispString g_DispSetBindShift[] = {
    {{117}, {}, "Dlg_SetBindShift"},
    {{1410}, {}, "BindShift_Mode"},
    {{1242}, {}, "BindShift_Parallel"},
    {{1243}, {}, "BindShift_Auto"},
    {{1343}, {}, "BindShift_Front"},
    {{1345}, {}, "BindShift_Back"},
    {{1423}, {}, "BindShift_Same"},
    {{1409}, {}, "BindShift_Unit"},
    {{1240}, {}, "BindShift_MM"},
    {{1241}, {}, "BindShift_Inch"},
    {},
};

// The key Nup gives one control its text here. The names of the N-up choices come from the section
// that is called Nup, through LoadNupTables.
DispString g_DispSetNupStyle[] = {
    {{116}, {}, "Dlg_SetNupStyle"},
    {{1022}, {}, "Nup"},
    {{1404}, {}, "NupStyle"},
    {{1837}, {}, "BorderLine"},
    {{1580}, {}, "PosterMarginLine"},
    {},
};

// The two answers carry the Windows button ids IDYES and IDNO, so the load changes the wording of
// the buttons while their ids stay the standard ones in each language.
DispString g_DispChkBlankRatio[] = {
    {{3229}, {}, "Pop_ChkBlankRatio"},
    {{IDYES}, {}, "ChkBlankRatio_Yes"},
    {{IDNO}, {}, "ChkBlankRatio_No"},
    {},
};
// Both User Setting templates and the secure-print prompt share these texts; record 0 is the caption.
DispString g_DispUserSetting[] = {
    {{132}, {}, "Dlg_UserSetting"},
    {{1576}, {}, "SecretPrint"},
    {{1394}, {}, "SecurePrintIdLabel"},
    {{1395}, {}, "SecurePrintIdNote"},
    {{1340}, {}, "SecPasswordLabel"},
    {{1422}, {}, "SecPasswordNote"},
    {{1415}, {}, "SaveBox"},
    {{1396}, {}, "BoxFileNameLabel"},
    {{2119}, {}, "BoxFileNameNote"},
    {{1341}, {}, "BoxNumLabel"},
    {{1397}, {}, "BoxNumNote"},
    {{3758}, {}, "BoxNameLabel"},
    {{3760}, {}, "BoxNameNote"},
    {{3762}, {}, "BoxFolderNameLabel"},
    {{3764}, {}, "BoxFolderNameNote"},
    {{3766}, {}, "BoxFolderPasswordLabel"},
    {{3768}, {}, "BoxFolderPasswordNote"},
    {{3361}, {}, "DocFileNameDlgPopup"},
    {{3358}, {}, "SaveHDD"},
    {{3359}, {}, "EngineSave"},
    {{3360}, {}, "ContSave"},
    {},
};

DispString g_DispDocFileName[] = {
    {{3362}, {}, "Dlg_DocFileName"},
    {{3363}, {}, "DocFileName"},
    {{3365}, {}, "DocFileNameMax"},
    {},
};
// With DISPSTR_NO_CTRL as its id, the caption record is passed over when the table is applied, so
// it sets no window title. Its text leaves through kHandOn instead, as
// g_HandOn.szCreateOvlFormTitle, which has a built-in English title for the time before a load.
DispString g_DispCreateOvlForm[] = {
    {{DISPSTR_NO_CTRL}, {}, "Dlg_CreateOvlForm"},
    {{1282}, {}, "OvlFormName"},
    {},
};
// The Other page: its caption, the name of its blank-page setting, and the controls that head its My Tab
// groups, which name the groups.
DispString g_DispPropertyOther[] = {
    {{DISPSTR_NO_CTRL}, {}, "Prop_Other"},
    {{DISPSTR_NO_CTRL}, {}, "ChkBlankRatio"},
    {{2263}, {}, "SpreadsheetJobControl"},
    {{2261}, {}, "PresentationJobControl"},
    {{1218}, {}, "EmailNotification"},
    {{2527}, {}, "RectOutMode"},
    {{2592}, {}, "TwoColorGradation"},
    {{2597}, {}, "BlankPageCheck"},
    {{1865}, {}, "VersionButton"},
    {},
};

// No record names a control, so applying this table to a dialog changes nothing. Version_Driver is
// handed on as g_HandOn.szVersionLabel and replaces the built-in text there; the other three texts
// can be read from the records alone.
DispString g_DispVersionInfo[] = {
    {{DISPSTR_NO_CTRL}, {}, "Version_Driver"},
    {{DISPSTR_NO_CTRL}, {}, "Version_Core"},
    {{DISPSTR_NO_CTRL}, {}, "Version_Sub"},
    {{DISPSTR_NO_CTRL}, {}, "Version_WRX"},
    {},
};

// Three keys are the same as in g_DispVersionInfo, but they are read from Prop_Version. That
// section has no row in kHandOn, so these texts stay in the table and a reader has to take them
// from its records.
DispString g_DispPropVersion[] = {
    {{DISPSTR_NO_CTRL}, {}, "Version"},
    {{DISPSTR_NO_CTRL}, {}, "Version_Core"},
    {{DISPSTR_NO_CTRL}, {}, "Version_Sub"},
    {{DISPSTR_NO_CTRL}, {}, "Version_WRX"},
    {{DISPSTR_NO_CTRL}, {}, "DriverInfo"},
    {},
};

// One record is enough to bring in the caption; no other text is fetched from the section. The
// three tables after this one are built the same way.
DispString g_DispProperty13[] = {
    {{161}, {}, "Prop_Initialize"},
    {},
};

DispString g_DispUserAuthenticationSetting[] = {
    {{158}, {}, "Dlg_UserAuthenticationSetting"},
    {},
};

DispString g_DispAccountTrackSetting[] = {
    {{160}, {}, "Dlg_AccountTrackSetting"},
    {},
};

DispString g_DispEmailAddressSetting[] = {
    {{159}, {}, "Dlg_EmailAddressSetting"},
    {},
};

// The bound 10 is nine records and the end record. Seven records have -1 and name no control, so
// the program has to fetch their texts from this table; applying it fills just the caption and
// control 3142.
DispString devovl::g_DispDevOvlDevFile[10] = {
    {{3141}, {}, "Dlg_DevOvlDevFile"},
    {{3142}, {}, "DevOvlDevFileList"},
    {{-1}, {}, "DevOvlDevListNO"},
    {{-1}, {}, "DevOvlDevListName"},
    {{-1}, {}, "DevOvlDevListPaper"},
    {{-1}, {}, "DevOvlDevListOrientation"},
    {{-1}, {}, "DevOvlDevListColor"},
    {{-1}, {}, "DevOvlDevListResolution"},
    {{-1}, {}, "DevOvlDevListDate"},
    {},
};

// Records 0 to 16 stand for the caption and the controls, records 17 to 62 are 46 texts without a
// control, and the end record makes 64. A further record needs a larger bound, and one put in at
// the front shifts the index of all that follow it.
DispString devovl::g_DispDevOverlayInfo[64] = {
    {{3108}, {}, "Dlg_DevOverlayInfo"},
    {{3109}, {}, "DevOverlayInfoList"},
    {{3111}, {}, "DevOvlGetDevInfo"},
    {{3114}, {}, "DevOvlSurfacePrint"},
    {{3115}, {}, "DevOvlSurfaceSelName"},
    {{3117}, {}, "DevOvlSurfaceDev"},
    {{3118}, {}, "DevOvlSurfaceSelColor"},
    {{3120}, {}, "DevOvlSurfaceSelDensity"},
    {{3124}, {}, "DevOvlSurfaceSelPlacement"},
    {{3126}, {}, "DevOvlBackPrint"},
    {{3127}, {}, "DevOvlBackSelName"},
    {{3129}, {}, "DevOvlBackDev"},
    {{3130}, {}, "DevOvlBackSelColor"},
    {{3132}, {}, "DevOvlBackSelDensity"},
    {{3136}, {}, "DevOvlBackSelPlacement"},
    {{3138}, {}, "DevOvlSameSurface"},
    {{3139}, {}, "DevOvlPages"},
    {{-1}, {}, "DevOvlSurface"},
    {{-1}, {}, "DevOvlBack"},
    {{-1}, {}, "DevOvlName"},
    {{-1}, {}, "DevOvlPaper"},
    {{-1}, {}, "DevOvlOrientation"},
    {{-1}, {}, "DevOvlColor"},
    {{-1}, {}, "DevOvlResolution"},
    {{-1}, {}, "DevOvlDate"},
    {{-1}, {}, "DevOvl_OFF"},
    {{-1}, {}, "DevOvl_Unknown"},
    {{-1}, {}, "DevOvlTRLS_A3"},
    {{-1}, {}, "DevOvlTRLS_B4"},
    {{-1}, {}, "DevOvlTRLS_A4"},
    {{-1}, {}, "DevOvlTRLS_B5"},
    {{-1}, {}, "DevOvlTRLS_A5"},
    {{-1}, {}, "DevOvlTRLS_B6"},
    {{-1}, {}, "DevOvlTRLS_A6"},
    {{-1}, {}, "DevOvlTRLS_8x13"},
    {{-1}, {}, "DevOvlTRLS_8qtr13"},
    {{-1}, {}, "DevOvlTRLS_8half13"},
    {{-1}, {}, "DevOvlTRLS_220330mm"},
    {{-1}, {}, "DevOvlTRLS_8half13half"},
    {{-1}, {}, "DevOvlTRLS_8hq13qtr"},
    {{-1}, {}, "DevOvlTRLS_11x17inch"},
    {{-1}, {}, "DevOvlTRLS_8half14"},
    {{-1}, {}, "DevOvlTRLS_8half11"},
    {{-1}, {}, "DevOvlTRLS_7qtr10half"},
    {{-1}, {}, "DevOvlTRLS_5half8half"},
    {{-1}, {}, "DevOvlTRLS_JpnPostcard"},
    {{-1}, {}, "DevOvlTRLS_4x6Postcard"},
    {{-1}, {}, "DevOvlTRLS_8K"},
    {{-1}, {}, "DevOvlTRLS_16K"},
    {{-1}, {}, "DevOvlTRLS_E_Size"},
    {{-1}, {}, "DevOvlTRLS_L_Sise"},
    {{-1}, {}, "DevOvlTRLS_9cm13cm"},
    {{-1}, {}, "DevOvlTRLS_10cm15cm"},
    {{-1}, {}, "DevOvlTRLS_13cm18cm"},
    {{-1}, {}, "DevOvlTRLS_4x6inch"},
    {{-1}, {}, "DevOvlTRLS_3x5inch"},
    {{-1}, {}, "DevOvlTRLS__2qtr13qtr1"},
    {{-1}, {}, "DevOvlTRLS_UserPaper"},
    {{-1}, {}, "DevOvlTRLS_Landscape"},
    {{-1}, {}, "DevOvlTRLS_Portrait"},
    {{-1}, {}, "DevOvlTRLS_Black"},
    {{-1}, {}, "DevOvlTRLS_FullColor"},
    {{-1}, {}, "DevOvlTRLS_600dpi"},
    {},
};

// The caption record lists three ids, so one text serves under 119, 195 and 212.
// ReplaceDlgDispString sets the window title once per id with the same text, so the extra ids do
// not alter the result.
DispString g_DispOverlayInfo[] = {
    {{119, 195, 212}, {}, "Dlg_OverlayInfo"},
    {{2122}, {}, "OvlInfo_SelectForm"},
    {{2123}, {}, "OvlInfo_PrintSetting"},
    {{1271}, {}, "OvlInfo_Pages"},
    {{1274}, {}, "OvlInfo_Placement"},
    {{1435}, {}, "OvlInfo_Information"},
    {{1277}, {}, "OvlInfo_Import"},
    {{1278}, {}, "OvlInfo_Delete"},
    {{3168}, {}, "OvlInfo_Enable2Page"},
    {{1143}, {}, "OvlInfo_ManageForm"},
    {{1210}, {}, "OvlInfo_DLManager"},
    {},
};

DispString g_DispManageOvlForm[] = {
    {{127, 194}, {}, "Dlg_ManageOvlForm"},
    {{1562}, {}, "OvlForm_Available"},
    {{1567}, {}, "OvlForm_DriverList"},
    {{1564}, {}, "OvlForm_AddSel"},
    {{1565}, {}, "OvlForm_AddAll"},
    {{1566}, {}, "OvlForm_Remove"},
    {{1569}, {}, "OvlForm_New"},
    {{1570}, {}, "OvlForm_Edit"},
    {{1571}, {}, "OvlForm_FileName"},
    {{1573}, {}, "OvlForm_FormName"},
    {{1617}, {}, "OvlForm_Location"},
    {},
};

DispString g_DispOverlaySharedFolder[] = {
    {{221}, {}, "Dlg_Overlay_SharedFolder"},
    {{3290}, {}, "OSF_Folder"},
    {{3292}, {}, "OSF_ChangeFolder"},
    {},
};

// Texts of the folder browser: its caption (listed under the browser's id 222) and its title.
DispString g_DispOverlaySharedFolderEdit[] = {
    {{222}, {}, "Dlg_Overlay_SharedFolderEdit"},
    {{DISPSTR_NO_CTRL}, {}, "OSFF_Folder_Select"},
    {},
};

// The ids 2344 and 3156 are also on the Quality page in g_DispProperty6, with the keys Smoothing
// and AutoTrapping. The keys here begin with Outline_ and are read from Dlg_Outline, so the two
// wordings are independent.
DispString g_DispOutline[] = {
    {{227}, {}, "Dlg_Outline"},
    {{3343}, {}, "OutLineSelect"},
    {{2344}, {}, "Outline_Smoothing"},
    {{3344}, {}, "Outline_Thinning"},
    {{3346}, {}, "Outline_EdgeType"},
    {{3156}, {}, "Outline_AutoTrapping"},
    {{3349}, {}, "OutlineArea"},
    {},
};

// The Watermark Setting dialog (111); record 0 is the caption. The option rows' names come from their
// own sections.
DispString g_DispWatermark[] = {
    {{111}, {}, "Dlg_Watermark"},
    {{1450}, {}, "WM_ListGroup"},
    {{1682}, {}, "WM_TitleLabel"},
    {{1683}, {}, "WM_StringLabel"},
    {{1602}, {}, "WM_NewAdd"},
    {{1684}, {}, "WM_Delete"},
    {{1685}, {}, "WM_FontLabel"},
    {{1686}, {}, "WM_StyleLabel"},
    {{1688}, {}, "WM_SizeLabel"},
    {{1690}, {}, "WM_SizeRange"},
    {{1687}, {}, "WM_ColorLabel"},
    {{1385}, {}, "WM_DensityLabel"},
    {{1694}, {}, "WM_DensityLight"},
    {{1695}, {}, "WM_DensityThick"},
    {{1691}, {}, "WM_FrameLabel"},
    {{1383}, {}, "WM_AngleLabel"},
    {{1384}, {}, "WM_AngleRange"},
    {{1441}, {}, "WM_Position"},
    {{1342}, {}, "WM_Center"},
    {{1056}, {}, "WM_Transparent"},
    {{1054}, {}, "WM_FirstPage"},
    {{1234}, {}, "WM_Repeat"},
    {{1581}, {}, "WM_Sharing"},
    {},
};

// Filled only for a model with bDlg_ColorAdjust set. The tone-curve table reads the same section
// in a later, unconditional row, and the two have the key Dnst_Density and its id 2357 in common.
DispString g_DispColorAdjustT1[] = {
    {{197}, {}, "Dlg_ColorAdjust_T1"},
    {{2357}, {}, "Dnst_Density"},
    {{1452}, {}, "ColAdj_Brightness"},
    {{1458}, {}, "ColAdj_Contrast"},
    {},
};

DispString g_DispDateTimeFormat[] = {
    {{2083}, {}, "Dlg_DateTimeFormat"},
    {{2084}, {}, "DateFormat"},
    {{2086}, {}, "TimeFormat"},
    {{2621}, {}, "DateTimeFont"},
    {{2623}, {}, "DateTimeFontSize"},
    {{2088}, {}, "DateTimePreview"},
    {},
};

DispString g_DispNumberingEdit[] = {
    {{193}, {}, "Dlg_NumberingEdit"},
    {{1705}, {}, "NME_Type"},
    {{1710}, {}, "NME_PagetoPrint"},
    {{1717}, {}, "NME_Color"},
    {{2341}, {}, "NME_Density"},
    {{1712}, {}, "NME_StartNumber"},
    {{1716}, {}, "NME_StartNumberRange"},
    {},
};

// The ids 1712 and 1716 are the start number and its range in g_DispNumberingEdit as well, under
// NME_ keys. The NME2_ keys belong to this dialog's own section, so the tables cannot be exchanged
// although some controls match.
DispString g_DispNumberingEdit2[] = {
    {{224}, {}, "Dlg_NumberingEdit2"},
    {{2613}, {}, "NME2_Style"},
    {{1712}, {}, "NME2_StartNumber"},
    {{1716}, {}, "NME2_StartNumberRange"},
    {{2619}, {}, "NME2_FontSize"},
    {},
};

// Filled when nCopyProtect is anything but 256. The same section also fills
// g_DispCopyProtectSimple, so a text such as CPE_String is held twice, once for each dialog.
DispString g_DispCopyProtectEdit[] = {
    {{2124}, {}, "Dlg_CopyProtectEdit"},
    {{2126}, {}, "CPE_PrintItem"},
    {{2127}, {}, "CPE_Type"},
    {{2128}, {}, "CPE_String"},
    {{2130}, {}, "CPE_DateTime"},
    {{2131}, {}, "CPE_DateTimeFormat"},
    {{2133}, {}, "CPE_DateTimeEdit"},
    {{2134}, {}, "CPE_SerialNumber"},
    {{2135}, {}, "CPE_DistributionNumber"},
    {{2136}, {}, "CPE_StartNumber"},
    {{2138}, {}, "CPE_DistributionNumEdit"},
    {{2139}, {}, "CPE_JobNumber"},
    {{2140}, {}, "CPE_TextSetting"},
    {{2141}, {}, "CPE_TextSize"},
    {{2143}, {}, "CPE_TextAngle"},
    {{2145}, {}, "CPE_CompositeMethod"},
    {{2147}, {}, "CPE_CopyProtect"},
    {{2148}, {}, "CPE_Stamp"},
    {{2149}, {}, "CPE_CopyProtectSetting"},
    {{2150}, {}, "CPE_CP_Effect"},
    {{2152}, {}, "CPE_CP_Placement"},
    {{2154}, {}, "CPE_CP_Pattern"},
    {{2156}, {}, "CPE_CP_Color"},
    {{2158}, {}, "CPE_CP_DensitySetting"},
    {{2159}, {}, "CPE_StampSetting"},
    {{2160}, {}, "CPE_SS_Placement"},
    {{2162}, {}, "CPE_SS_Color"},
    {{2164}, {}, "CPE_SS_DensitySetting"},
    {{2581}, {}, "CPE_RefreshOption"},
    {{1032}, {}, "CPE_Printitem_Default"},
    {},
};

// The counterpart for models with nCopyProtect 256. Its condition and that of
// g_DispCopyProtectEdit exclude each other, so one load fills one or the other, and neither when
// there is no model. Several ids, such as 2150 to 2156, occur in both tables, with CPDE_ keys here
// and CPE_ keys there.
DispString g_DispCopyProtectDrvEdit[] = {
    {{3270}, {}, "Dlg_CopyProtectDrvEdit"},
    {{2150}, {}, "CPDE_Effect"},
    {{2152}, {}, "CPDE_Placement"},
    {{2154}, {}, "CPDE_Pattern"},
    {{2156}, {}, "CPDE_Color"},
    {{1683}, {}, "CPDE_String"},
    {{1685}, {}, "CPDE_Font"},
    {{2141}, {}, "CPDE_TextSize"},
    {{2143}, {}, "CPDE_TextAngle"},
    {{1032}, {}, "Default"},
    {},
};

// Takes three texts from the section of g_DispCopyProtectEdit for a smaller dialog. The pattern
// keeps its id 2154, but the label of the string is 2367 here and 2128 there.
DispString g_DispCopyProtectSimple[] = {
    {{198}, {}, "Dlg_CopyProtectEdit"},
    {{2154}, {}, "CPE_CP_Pattern"},
    {{2367}, {}, "CPE_String"},
    {},
};

// The ids 1606 and 1392 have the same keys as in the Date / Time / Page tables, but they are read
// from Dlg_PageNumStartNum. No row of kHandOn names that section, so this table does not reach
// g_HandOn.aszPageNumStartLabel.
DispString g_DispPageNumStartNum[] = {
    {{2551}, {}, "Dlg_PageNumStartNum"},
    {{2552}, {}, "DPE_PN_PageNumFormat"},
    {{2554}, {}, "DPE_PN_ChapterNum"},
    {{2557}, {}, "DPE_PN_ChapterNumRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2625}, {}, "DPE_PN_Font"},
    {{2627}, {}, "DPE_PN_FontSize"},
    {{2559}, {}, "DPE_PN_Preview"},
    {{2561}, {}, "DPE_PN_ChapterPreview"},
    {},
};

// The Date / Time / Page Edit dialog, one table per variant; only the model's variant's is filled.
DispString g_DispDateTimePageEdit1[] = {
    {{2055}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{2058}, {}, "DPE_DateTimeFormat"},
    {{2060}, {}, "DPE_DateTimeEdit"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2063}, {}, "DPE_DateTimeColor"},
    {{2065}, {}, "DPE_DateTimePosition"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2548}, {}, "DPE_PageNumStartNum2"},
    {{2550}, {}, "DPE_PageNumStartNum2Edit"},
    {{2077}, {}, "DPE_PageNumPrintCover"},
    {{2079}, {}, "DPE_PageNumColor"},
    {{2081}, {}, "DPE_PageNumPosition"},
    {},
};

// Against variant 1 this one lacks the format, colour and position texts, the second start number
// and the cover text, and it adds DPE_PageNumSkipPages. It keeps DPE_PageNumStartNum and
// DPE_PageNumStartNumRange, so both start-number labels can be handed on from it.
DispString g_DispDateTimePageEdit2[] = {
    {{191}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{1392}, {}, "DPE_PageNumStartNumRange"},
    {{2573}, {}, "DPE_PageNumSkipPages"},
    {},
};

// Has six numbering records that variants 1 and 2 lack, and no DPE_PageNumStartNumRange. After its
// load the second label in g_HandOn.aszPageNumStartLabel therefore keeps what it held, which is an
// empty text after a reset.
DispString g_DispDateTimePageEdit3[] = {
    {{223}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{2058}, {}, "DPE_DateTimeFormat"},
    {{2060}, {}, "DPE_DateTimeEdit"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2063}, {}, "DPE_DateTimeColor"},
    {{2065}, {}, "DPE_DateTimePosition"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{2550}, {}, "DPE_PageNumStartNum2Edit"},
    {{2573}, {}, "DPE_PageNumSkipPages"},
    {{2079}, {}, "DPE_PageNumColor"},
    {{2081}, {}, "DPE_PageNumPosition"},
    {{2602}, {}, "DPE_Numbering"},
    {{2604}, {}, "DPE_NumberingStartNum"},
    {{2606}, {}, "DPE_NumberingStartNumEdit"},
    {{2607}, {}, "DPE_Numbering_PagetoPrint"},
    {{2609}, {}, "DPE_NumberingColor"},
    {{2611}, {}, "DPE_NumberingPosition"},
    {},
};

// Variant 3 with four more records: a print-to-outside text for each of the three groups (3733,
// 3734, 3735) and NME_Type, so 21 records become 25. NME_Type is a key of g_DispNumberingEdit too,
// but here it is looked up in Dlg_DateTimePageEdit.
DispString g_DispDateTimePageEdit4[] = {
    {{233}, {}, "Dlg_DateTimePageEdit"},
    {{2237}, {}, "DPE_DateTime"},
    {{2058}, {}, "DPE_DateTimeFormat"},
    {{2060}, {}, "DPE_DateTimeEdit"},
    {{1041}, {}, "DPE_DateTimePagetoPrint"},
    {{2063}, {}, "DPE_DateTimeColor"},
    {{2065}, {}, "DPE_DateTimePosition"},
    {{3733}, {}, "DPE_DT_PrintToOutside"},
    {{2239}, {}, "DPE_PageNumber"},
    {{1604}, {}, "DPE_PageNumStartPage"},
    {{1390}, {}, "DPE_PageNumStartPageRange"},
    {{1606}, {}, "DPE_PageNumStartNum"},
    {{2550}, {}, "DPE_PageNumStartNum2Edit"},
    {{2573}, {}, "DPE_PageNumSkipPages"},
    {{2079}, {}, "DPE_PageNumColor"},
    {{2081}, {}, "DPE_PageNumPosition"},
    {{3734}, {}, "DPE_PN_PrintToOutside"},
    {{2602}, {}, "DPE_Numbering"},
    {{1705}, {}, "NME_Type"},
    {{2604}, {}, "DPE_NumberingStartNum"},
    {{2606}, {}, "DPE_NumberingStartNumEdit"},
    {{2607}, {}, "DPE_Numbering_PagetoPrint"},
    {{2609}, {}, "DPE_NumberingColor"},
    {{2611}, {}, "DPE_NumberingPosition"},
    {{3735}, {}, "DPE_NM_PrintToOutside"},
    {},
};

// Uses the ids 1705, 1710, 1712, 1716 and 1717 of g_DispNumberingEdit with HF_ keys from
// Dlg_HeaderFooter. An earlier row of kDispStringLoads names that section without a table and has
// nothing to hand on, so this table's row is the one that reads it.
DispString g_DispNumberingDetail[] = {
    {{143}, {}, "Dlg_HeaderFooter"},
    {{1579}, {}, "HF_Numbering"},
    {{1710}, {}, "HF_PagetoPrint"},
    {{1712}, {}, "HF_StartNumber"},
    {{1716}, {}, "HF_PageStartNumRange"},
    {{1705}, {}, "HF_Type"},
    {{1717}, {}, "HF_Color"},
    {},
};

// The tone-curve Color Adjustment dialog: "Dlg_ColorAdjust" first, then "Dlg_ColorAdjust_T1" over it.
DispString g_DispColorAdjustToneCurve[] = {
    {{235}, {}, "Dlg_ColorAdjust"},
    {{3771}, {}, "MonoToneScreenInfoGet"},
    {{3772}, {}, "ColorAdj_MonoScreen"},
    {{3774}, {}, "MonoScrImg"},
    {{3777}, {}, "MonoScrTxt"},
    {{3830}, {}, "UseICCU"},
    {{3833}, {}, "ColorPatchPosAdjust"},
    {{3779}, {}, "ColorAdj_MonoToneCurve"},
    {{3781}, {}, "MonoDevStatusCopy"},
    {{3783}, {}, "MonoToneCrvImg"},
    {{3786}, {}, "MonoToneCrvTxt"},
    {{3789}, {}, "MonoKeepTxtDensity"},
    {{2357}, {}, "Dnst_Density"},
    {},
};

// The screens-and-profiles Color Adjustment dialog and its two tab pages share one table.
DispString g_DispColorAdjustScreen[] = {
    {{228}, {}, "Dlg_ColorAdjust"},
    {{3450}, {}, "ColAdj_RefreshOption"},
    {{DISPSTR_NO_CTRL}, {}, "ColAdj_ColSettingTab1"},
    {{DISPSTR_NO_CTRL}, {}, "ColAdj_ColSettingTab2"},
    {{3395}, {}, "ColAdj_Scr"},
    {{3396}, {}, "ColAdj_ScrImage"},
    {{3444}, {}, "ColAdj_ScrTextGraph"},
    {{3392}, {}, "ColAdj_ColConf"},
    {{3451}, {}, "ColAdj_ColConf_Detail"},
    {{3447}, {}, "ColAdj_ToneCrv"},
    {{3449}, {}, "ColAdj_DevStatusCopy"},
    {},
};

// The rendering and the device-link texts each come as a set of four: a heading, then image,
// graphics and text. Their ids follow no such order, so a set has to be matched by key. The last
// two records have no control, and a reader has to take their texts from the table.
DispString g_DispColorConfDetail[] = {
    {{229}, {}, "Dlg_ColorConfDetail"},
    {{3399}, {}, "CCD_Info"},
    {{3404}, {}, "CCD_RGBConv"},
    {{3429}, {}, "CCD_RGBSrcProf"},
    {{3402}, {}, "CCD_RGBRender"},
    {{3427}, {}, "CCD_RGBRender_Img"},
    {{3425}, {}, "CCD_RGBRender_Graph"},
    {{3406}, {}, "CCD_RGBRender_Text"},
    {{3419}, {}, "CCD_DestProfMethod"},
    {{3410}, {}, "CCD_SelectDestProf"},
    {{3403}, {}, "CCD_DevStatusCopy"},
    {{3401}, {}, "CCD_RGBDevLink"},
    {{3412}, {}, "CCD_RGBDevLink_Img"},
    {{3414}, {}, "CCD_RGBDevLink_Graph"},
    {{3423}, {}, "CCD_RGBDevLink_Text"},
    {{3424}, {}, "CCD_ToneCrv"},
    {{3416}, {}, "CCD_AltCol"},
    {{DISPSTR_NO_CTRL}, {}, "CCD_Info_FuncName"},
    {{DISPSTR_NO_CTRL}, {}, "CCD_Info_Default"},
    {},
};

// kHandOn holds the addresses of the arrays in here. ResetDispStringTables writes the built-in
// texts into them and HandOnDispStrings the loaded ones, each time over the whole array, so a
// pointer to one of these texts stays valid while the wording under it changes.
HandOnTexts g_HandOn;

// Three tables carry the ids 3002, 3146 and 3007: this one, g_DispUpdatePaperProfile and
// g_DispDeviceCustomPaper. Applying the wrong one finds the controls and shows the wrong wording
// without an error, so the caller must choose by purpose. The bound 4 includes the end record.
DispString paperdlg::g_DispEntryNameSelect[4] = {
    {{3002}, {}, "Dlg_EntryNameSelect"},
    {{3146}, {}, "EntryName_RefreshOption"},
    {{3007}, {}, "SelectViewName"},
    {},
};

DispString g_DispUserPaper[] = {
    {{151}, {}, "Dlg_UserPaper"},
    {{1379}, {}, "UserPaper_Width"},
    {{1380}, {}, "UserPaper_Length"},
    {{1409}, {}, "UserPaper_Unit"},
    {{1240}, {}, "UserPaper_MM"},
    {{1241}, {}, "UserPaper_Inch"},
    {},
};

// The two unit choices have the keys UserPaper_MM and UserPaper_Inch without the PB_ of the
// others, yet they are looked up in Dlg_PB_UserPaper. Their ids are 3336 and 3337, not the 1240
// and 1241 of g_DispUserPaper.
DispString g_DispPBUserPaper[] = {
    {{226}, {}, "Dlg_PB_UserPaper"},
    {{3327}, {}, "PB_UserPaper_Width"},
    {{3331}, {}, "PB_UserPaper_Length"},
    {{3335}, {}, "PB_UserPaper_Unit"},
    {{3336}, {}, "UserPaper_MM"},
    {{3337}, {}, "UserPaper_Inch"},
    {},
};

// Built like g_DispPBUserPaper, with each control id 14 lower: the width is 3313 against 3327 and
// the inch choice 3323 against 3337. The caption's id does not follow that rule.
DispString g_DispPPSUserPaper[] = {
    {{3312}, {}, "Dlg_PPS_UserPaper"},
    {{3313}, {}, "PPS_UserPaper_Width"},
    {{3317}, {}, "PPS_UserPaper_Length"},
    {{3321}, {}, "PPS_UserPaper_Unit"},
    {{3322}, {}, "UserPaper_MM"},
    {{3323}, {}, "UserPaper_Inch"},
    {},
};

// The 21 records with -1 match the 21 rows that kHandOn has for this section: 16 column titles and
// 5 view texts. kHandOn decides which column a title goes to, not the record's place here:
// PerPageListFeedDirection is the fifth of them but goes to column 7. The section hands on just
// the records without a control, so giving one of them an id would stop its text.
DispString g_DispPerPageSetting[] = {
    {{2297}, {}, "Dlg_PerPageSetting"},
    {{1139}, {}, "PerPageSettingList"},
    {{1087}, {}, "PerPageListName"},
    {{1095}, {}, "PerPageListNameEdit"},
    {{1612}, {}, "PerPageListUp"},
    {{1105}, {}, "PerPageListDown"},
    {{1102}, {}, "PerPageListAdd"},
    {{1098}, {}, "PerPageListDelete"},
    {{2298}, {}, "PerPageListAllDel"},
    {{1109}, {}, "PerPageTabPaperSetting"},
    {{1107}, {}, "PerPagePunchSetting"},
    {{1108}, {}, "PerPageStapleSetting"},
    {{1284}, {}, "PerPageAddEdit"},
    {{1613}, {}, "PerPageNumber"},
    {{2234}, {}, "PerPageNumExp"},
    {{1616}, {}, "PerPageSettingChange"},
    {{2299}, {}, "PPSInsertPage"},
    {{2302}, {}, "PPSInsertPageRange"},
    {{3513}, {}, "PPSRepeatInterval"},
    {{3516}, {}, "PPSRepeatIntervalNum"},
    {{1674}, {}, "PerPageTabPosition"},
    {{1618}, {}, "PerPageCaption"},
    {{1620}, {}, "PerPageCaptionDetail"},
    // Texts of the program: the list's column titles, its first and last rows, the preview's labels.
    {{-1}, {}, "PerPageListNum"},
    {{-1}, {}, "PerPageListPrintType"},
    {{-1}, {}, "PerPageListTabPaper"},
    {{-1}, {}, "PerPageListPaperSrc"},
    {{-1}, {}, "PerPageListFeedDirection"},
    {{-1}, {}, "PerPageListStaple"},
    {{-1}, {}, "PerPageListStapleWidth"},
    {{-1}, {}, "PerPageListHolePunch"},
    {{-1}, {}, "PerPageListStapleEnd"},
    {{-1}, {}, "PerPageListCaption"},
    {{-1}, {}, "PerPageListCapPos"},
    {{-1}, {}, "PPSListInsertPage"},
    {{-1}, {}, "PPSListEntryPaperName"},
    {{-1}, {}, "PerPageListOutPaperSize"},
    {{-1}, {}, "PerPageListPaperProfile"},
    {{-1}, {}, "PerPageListGlossyMode"},
    {{-1}, {}, "PPList_PrintTypeStart"},
    {{-1}, {}, "PPList_PrintTypeEnd"},
    {{-1}, {}, "PPView_PrintType"},
    {{-1}, {}, "PPView_TabPosition"},
    {{-1}, {}, "PPView_PageNumber"},
    {},
};

// Adds the records 3819 and 3821 to the three ids it shares with paperdlg::g_DispEntryNameSelect.
// Two of its keys, PaperProfile_RefreshOption and PaperProfileViewName, are in
// g_DispDeviceCustomPaper as well, where they are read from another section.
DispString g_DispUpdatePaperProfile[] = {
    {{3002}, {}, "Dlg_UpdatePaperProfile"},
    {{3146}, {}, "PaperProfile_RefreshOption"},
    {{3007}, {}, "PaperProfileViewName"},
    {{3819}, {}, "PaperSizeForProfileNoSet"},
    {{3821}, {}, "FeedDirectionForProfileNoSet"},
    {},
};

// This table and the five after it hold one page caption each. Their rows at the end of
// kDispStringLoads read the page sections again, into storage apart from g_DispProperty1 and the
// other page tables, so a text changed in a page's table leaves these captions as loaded. The
// record has no control id, so applying it to a dialog would do nothing.
DispString g_DispSummaryBasics[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_Basic"}, {}};
DispString g_DispSummaryLayout[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_Layout"}, {}};
DispString g_DispSummaryFinish[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_Finisher"}, {}};
DispString g_DispSummaryCover[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_CoverPage"}, {}};
DispString g_DispSummaryOverlay[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_WatermarksForms"}, {}};
DispString g_DispSummaryQuality[] = {{{DISPSTR_NO_CTRL}, {}, "Prop_Quality"}, {}};
// Edit Easy Set (168): its caption first, the summary's column titles, the dialog's own texts.
DispString g_DispEditEasySet[] = {
    {{168}, {}, "EditEasy_Title"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_Control"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_Value1"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_Value2"},
    {{1917}, {}, "EditEasy_List"},
    {{1908}, {}, "EditEasy_Up"},
    {{1909}, {}, "EditEasy_Down"},
    {{1910}, {}, "EditEasy_Delete"},
    {{1911}, {}, "EditEasy_Import"},
    {{1912}, {}, "EditEasy_Export"},
    {{1900}, {}, "EditEasy_Name"},
    {{1902}, {}, "EditEasy_Icon"},
    {{1904}, {}, "EditEasy_Sharing"},
    {{1905}, {}, "EditEasy_Comment"},
    {{1913}, {}, "EditEasy_Option"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_Num"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_ShowSetting"},
    {{DISPSTR_NO_CTRL}, {}, "EditEasy_HideSetting"},
    {},
};
// The preset file dialogs' child template (169); record 0 is the file dialog's title.
DispString g_DispImportEasySet[] = {
    {{DISPSTR_NO_CTRL}, {}, "ImportEasySet_Title"},
    {{DISPSTR_NO_CTRL}, {}, "ImportEasyFile_Filter"},
    {{1900}, {}, "EasyFile_Name"},
    {{1905}, {}, "EasyFile_Comment"},
    {},
};
// Built like g_DispImportEasySet, with the title and the filter in front. The ids 1900 and 1905
// and the keys EasyFile_Name and EasyFile_Comment are the same in both, but each table is filled
// from its own section.
DispString g_DispExportEasySet[] = {
    {{DISPSTR_NO_CTRL}, {}, "ExportEasySet_Title"},
    {{DISPSTR_NO_CTRL}, {}, "ExportEasyFile_Filter"},
    {{1900}, {}, "EasyFile_Name"},
    {{1905}, {}, "EasyFile_Comment"},
    {},
};

// The Save Easy Set dialog (167, and 220 with the restore items) and Easy Set Option Setting (170).
#define EASYSET_RESTORE_RECORDS \
    {{1919}, {}, "EasySetRestoreGroup"}, \
    {{1920}, {}, "EasySetRestorePaper"}, \
    {{1921}, {}, "EasySetRestoreCopies"}, \
    {{1922}, {}, "EasySetRestorePaperType"}, \
    {{1923}, {}, "EasySetRestoreOverlay"}, \
    {{1924}, {}, "EasySetRestorePerPage"}, \
    {{1925}, {}, "EasySetRestoreWatermark"}, \
    {{1926}, {}, "EasySetRestoreSharing"}, \
    {{1928}, {}, "EasySetRestoreProfile"}, \
    {{1034}, {}, "EasySetSelectAll"}, \
    {{1032}, {}, "EasySetDefault"}
// Shared by the two save tables, so that a record added here reaches both. The last record has no
// comma behind it: the place of use adds one and goes on with further records or the end record.
#define EASYSET_SAVE_RECORDS \
    {{1900}, {}, "EasySetName"}, \
    {{1902}, {}, "EasySetIcon"}, \
    {{1904}, {}, "EasySetSharing"}, \
    {{1905}, {}, "EasySetComment"}
DispString g_DispSaveEasySet[] = {{{167}, {}, "SaveEasySet_Title"}, EASYSET_SAVE_RECORDS, {}};
// Expands to the caption, 4 save records, 11 restore records and the end record, 17 in all. The
// restore records come last, so records 1 to 4 have the same index as in g_DispSaveEasySet.
DispString g_DispSaveEasySet2[] = {{{220}, {}, "SaveEasySet_Title"}, EASYSET_SAVE_RECORDS, EASYSET_RESTORE_RECORDS, {}};
// The same 11 restore records as in g_DispSaveEasySet2, filled from Dlg_EasySetOpt, so each dialog
// has its own copy of these texts.
DispString g_DispEasySetOpt[] = {{{170}, {}, "EasySetOpt_Title"}, EASYSET_RESTORE_RECORDS, {}};
#undef EASYSET_SAVE_RECORDS
#undef EASYSET_RESTORE_RECORDS

// The Basics page (templates 100 and 200).
DispString g_DispProperty1[] = {
    {{200}, {}, "Prop_Basic"},
    {{1001}, {}, "PaperSize"},
    {{1036}, {}, "OutPaperSize"},
    {{1178}, {}, "Zoom"},
    {{1227}, {}, "ZoomAuto"},
    {{1228}, {}, "ZoomManual"},
    {{1063}, {}, "Orientation"},
    {{1020}, {}, "Portrait"},
    {{1023}, {}, "Landscape"},
    {{1005}, {}, "MediaType"},
    {{1008}, {}, "InTray"},
    {{1064}, {}, "Copies"},
    {{DISPSTR_NO_CTRL}, {}, "CopiesRange"},
    {{1014}, {}, "Collate"},
    {{1136}, {}, "OutputMethod"},
    {{1285}, {}, "UserSetting"},
    {{2170}, {}, "AuthenticationSetting"},
    {{1193}, {}, "PaperOption1"},
    {{1194}, {}, "PaperOption2"},
    {{1018}, {}, "JobOffset"},
    {{2500}, {}, "FullBleed"},
    {{3102}, {}, "EntryNameSetting_InTray"},
    {{3051}, {}, "OffsetSetting"},
    {{3352}, {}, "FeedDirection"},
    {{3338}, {}, "PaperProfile"},
    {{3299}, {}, "FullBleed_PostCard"},
    {},
};

// Property_2 stands in four rows of kDispStringLoads. The first fills this table, two have no
// table and, with no text to hand on, load nothing, and the last fetches the caption for
// g_DispSummaryLayout.
DispString g_DispProperty2[] = {
    {{201}, {}, "Prop_Layout"},
    {{1779}, {}, "Nup"},
    {{1124}, {}, "SetNupStyle"},
    {{1296}, {}, "Combination"},
    {{1289}, {}, "Rotate180"},
    {{1290}, {}, "SaveBlankPaper"},
    {{1294}, {}, "Chapter"},
    {{1035}, {}, "ChapterText"},
    {{1065}, {}, "DoubleSides"},
    {{1230}, {}, "AdhesiveBind"},
    {{1128}, {}, "DriverBooklet"},
    {{1049}, {}, "BindingEdge"},
    {{1288}, {}, "BindingShift"},
    {{1052}, {}, "SetBindingShift"},
    {{1291}, {}, "ImageShift"},
    {{1212}, {}, "SetImageShift"},
    {{2306}, {}, "TABImageShift"},
    {{2307}, {}, "SetTABImageShift"},
    {{1204}, {}, "PrintPositionSetting"},
    {{3737}, {}, "PrintTypeDetail"},
    {{3745}, {}, "BookSpread"},
    {},
};

// The Finish page (template 202) and the Cover Page (203): their captions and the controls that head
// their My Tab groups, which name the groups.
DispString g_DispProperty12[] = {
    {{202}, {}, "Prop_Finisher"},
    {{1026}, {}, "Staple"},
    {{1780}, {}, "CenterStaple"},
    {{1029}, {}, "Punch"},
    {{1037}, {}, "Fold"},
    {{1781}, {}, "CenterErase"},
    {{1044}, {}, "Trim"},
    {{3504}, {}, "Slit"},
    {{1182}, {}, "DivideFinish"},
    {{1177}, {}, "FinishTray"},
    {{1142}, {}, "FinishTrayMode"},
    {{3731}, {}, "ThirdPartyFinisher"},
    {{3355}, {}, "TabPaperEjection"},
    {{1183}, {}, "UpperLoad"},
    {{1055}, {}, "TandemMode"},
    {{3508}, {}, "Crease"},
    {{3479}, {}, "RingBinding"},
    {{2304}, {}, "PerfectBinding"},
    {},
};

// Property_3 is read twice, once for this table and once for g_DispSummaryCover, which takes the
// caption under the same key. A change to the key Prop_CoverPage has to be made in both.
DispString g_DispProperty3[] = {
    {{203}, {}, "Prop_CoverPage"},
    {{1148}, {}, "FrontCover"},
    {{1150}, {}, "BackCover"},
    {{1159}, {}, "PerPageSetting"},
    {{1216}, {}, "InserterFrontCover"},
    {{1157}, {}, "InserterBackCover"},
    {{1214}, {}, "OHPInterleave"},
    {},
};

// The Overlay page (templates 104 and 204): its caption and the heads of its My Tab groups. The
// numbering record stands at 2338; My Tab moves it to 2629 on models that number with date and page.
DispString g_DispProperty4[] = {
    {{204}, {}, "Prop_WatermarksForms"},
    {{1208}, {}, "Watermark"},
    {{3103}, {}, "OverlayForm"},
    {{1276}, {}, "CreateOverlay"},
    {{1205}, {}, "Overlay"},
    {{1164}, {}, "CopyProtect"},
    {{3837}, {}, "BannerTray"},
    {{2338}, {}, "Numbering"},
    {{2113}, {}, "DateTime"},
    {{2114}, {}, "PageNumber"},
    {{1202}, {}, "HeaderFooter"},
    {{2632}, {}, "CropMark"},
    {},
};

DispString g_DispProperty6[] = {
    {{205}, {}, "Prop_Quality"},
    {{1292}, {}, "SelectColor_RB"},
    {{1060}, {}, "FullColor"},
    {{1061}, {}, "Grayscale"},
    {{1832}, {}, "SelectColor"},
    {{1834}, {}, "TwoColors"},
    {{1295}, {}, "ColorAdjustment"},
    {{1019}, {}, "ColorSetting"},
    {{1007}, {}, "Color_Detail"},
    {{3341}, {}, "Outline"},
    {{1165}, {}, "Resolution"},
    {{1304}, {}, "Pattern"},
    {{1299}, {}, "ImageCompression"},
    {{1298}, {}, "GlossyMode"},
    {{1009}, {}, "Dnst_TonerSave"},
    {{2350}, {}, "Dnst_DraftPrint"},
    {{2344}, {}, "Smoothing"},
    {{2352}, {}, "Thinning"},
    {{2355}, {}, "PrintWithBlack"},
    {{3156}, {}, "AutoTrapping"},
    {{3157}, {}, "BlackOverPrint"},
    {{3158}, {}, "BlackOverPrint_op"},
    {{2256}, {}, "Point4Character"},
    {{2258}, {}, "DiminBarcode"},
    {{1310}, {}, "ColorSeparation"},
    {{1301}, {}, "FontSetting"},
    {{3285}, {}, "ThinningArea"},
    {},
};

DispString g_DispCustomPaper[] = {
    {{210}, {}, "Dlg_CustomPaper"},
    {{1546}, {}, "CustomPaperList"},
    {{3147}, {}, "Custom_RefreshOption"},
    {{1549}, {}, "Paper_Add"},
    {{1550}, {}, "Paper_Del"},
    {{1551}, {}, "Paper_Setting"},
    {{1552}, {}, "Paper_Name"},
    {{1554}, {}, "Paper_Width"},
    {{1558}, {}, "Paper_Length"},
    {{1409}, {}, "Paper_Unit"},
    {{1240}, {}, "Paper_MM"},
    {{1241}, {}, "Paper_Inch"},
    {},
};

DispString g_DispDeviceCustomPaper[] = {
    {{3002}, {}, "Dlg_DeviceCustomPaper"},
    {{3146}, {}, "PaperProfile_RefreshOption"},
    {{3007}, {}, "PaperProfileViewName"},
    {},
};

// The Per Page Setting dialog's small dialogs (their own file).
extern DispString g_DispPerPageEditListName[];
extern DispString g_DispPerPagePunch[];
extern DispString g_DispPerPageStaple[];
extern DispString g_DispTabPaperSettings[];
// An unknown bound is enough for these declarations, because the code here walks the tables up to
// their end record and does not take their size.
extern DispString g_DispTabTextDetails[];
// Filled for each nCopyProtect other than 256, while g_DispCSEColorSetting waits for exactly 2.
// The ids 213 and 214 are looked up as controls of the dialog; the caption's 215 is not looked up
// when ReplaceDlgDispString applies the table.
DispString g_DispCopyProtect2Edit[] = {
    {{215}, {}, "Dlg_CopyProtect2Edit"},
    {{3172}, {}, "CopyProtect_op"},
    {{3173}, {}, "CSE_Password"},
    {{3171}, {}, "CSE_PasswordRange"},
    {{213}, {}, "CSE_Type"},
    {{3180}, {}, "CSE_String"},
    {{3182}, {}, "CSE_DateTime"},
    {{3183}, {}, "CSE_DateTimeFormat"},
    {{3185}, {}, "CSE_DateTimeEdit"},
    {{3186}, {}, "CSE_SerialNumber"},
    {{3188}, {}, "CSE_DistributionNumber"},
    {{3189}, {}, "CSE_StartNumber"},
    {{3191}, {}, "CSE_DistributionNumEdit"},
    {{3192}, {}, "CSE_JobNumber"},
    {{3193}, {}, "CSE_RefreshOption"},
    {{214}, {}, "CSE_Detail"},
    {{3196}, {}, "CSE_TextSize"},
    {{3194}, {}, "CSE_TextAngle"},
    {{3199}, {}, "CSE_CP_Color"},
    {{3201}, {}, "CSE_CP_ColorSetting"},
    {{3203}, {}, "CSE_CP_Placement"},
    {{3206}, {}, "CSE_CP_Pattern"},
    {{3209}, {}, "CSE_CP_Effect"},
    {},
};

// The load row names the section Dlg_CPE_CP_ColorSetting while the caption's key ends in
// DensitySetting: a key has to be found inside the section and need not repeat its name. Density
// and contrast each have a label and three mark texts, for the two ends and for 0.
DispString g_DispCPEColorSetting[] = {
    {{2090}, {}, "Dlg_CPE_CP_DensitySetting"},
    {{2091}, {}, "CPE_CP_Color"},
    {{2093}, {}, "CPE_CP_Density"},
    {{2097}, {}, "CPE_CP_Density_Light"},
    {{2568}, {}, "CPE_CP_Density_0"},
    {{2098}, {}, "CPE_CP_Density_Dark"},
    {{2120}, {}, "CPE_CP_Contrast_Min"},
    {{2569}, {}, "CPE_CP_Contrast_0"},
    {{2121}, {}, "CPE_CP_Contrast_Max"},
    {{2099}, {}, "CPE_CP_Contrast"},
    {},
};

// Has the colour and density records of g_DispCPEColorSetting under ids and keys of its own, but
// none of the four for contrast, so 6 records stand against 10.
DispString g_DispSSColorSetting[] = {
    {{2103}, {}, "Dlg_CPE_SS_DensitySetting"},
    {{2104}, {}, "CPE_SS_Color"},
    {{2106}, {}, "CPE_SS_Density"},
    {{2111}, {}, "CPE_SS_Density_Light"},
    {{2570}, {}, "CPE_SS_Density_0"},
    {{2112}, {}, "CPE_SS_Density_Dark"},
    {},
};

// The ten texts of g_DispCPEColorSetting again, under CSE_ keys and other ids. It is filled only
// when nCopyProtect is 2; with 1 or 256 its texts stay as they were, which is blank after a reset.
DispString g_DispCSEColorSetting[] = {
    {{216}, {}, "Dlg_CSE_CP_ColorSetting"},
    {{3211}, {}, "CSE_CP_Color"},
    {{3214}, {}, "CSE_CP_Density"},
    {{3219}, {}, "CSE_CP_Density_Light"},
    {{3218}, {}, "CSE_CP_Density_0"},
    {{3220}, {}, "CSE_CP_Density_Dark"},
    {{3226}, {}, "CSE_CP_Contrast_Min"},
    {{3227}, {}, "CSE_CP_Contrast_0"},
    {{3228}, {}, "CSE_CP_Contrast_Max"},
    {{3222}, {}, "CSE_CP_Contrast"},
    {},
};

// Control 2088 is the preview in g_DispDateTimeFormat too, there with the key DateTimePreview. The
// two dialogs read their texts from different sections.
DispString g_DispDistributionNumEdit[] = {
    {{183}, {}, "Dlg_DistributionNumEdit"},
    {{2165}, {}, "StartNumber"},
    {{2166}, {}, "StartNumberRange"},
    {{2167}, {}, "StartNumber8DigitFix"},
    {{2168}, {}, "StartNumberRequireDigit"},
    {{2088}, {}, "StartNumberPreview"},
    {},
};

DispString g_DispMyTabSetting[] = {
    {{820}, {}, "Dlg_MyTab_Setting"},
    {{821}, {}, "MTS_SettingItems"},
    {{827}, {}, "MTS_ToLeft"},
    {{828}, {}, "MTS_ToRight"},
    {{823}, {}, "MTS_Left"},
    {{825}, {}, "MTS_Right"},
    {{830}, {}, "MTS_Up"},
    {{831}, {}, "MTS_Down"},
    {{838}, {}, "MTS_Move"},
    {{829}, {}, "MTS_Delete"},
    {},
};

// Every display-string load of the attach sequence, in its order. A row without a table still
// hands its texts on; a page's or dialog's table takes its row's place with the work that builds it.
const DispStringLoad kDispStringLoads[] = {
    {"Property_0", g_DispProperty0, DSL_ALWAYS},
    {"Dlg_SaveEasySet", g_DispSaveEasySet, DSL_ALWAYS},
    {"Dlg_SaveEasySet2", g_DispSaveEasySet2, DSL_ALWAYS},
    {"Dlg_EditEasySet", nullptr, DSL_ALWAYS},
    {"Dlg_EasySetOpt", g_DispEasySetOpt, DSL_ALWAYS},
    {"Dlg_ImportEasySet", g_DispImportEasySet, DSL_ALWAYS},
    {"Dlg_ExportEasySet", g_DispExportEasySet, DSL_ALWAYS},
    {"Dlg_DefaultMediaType", nullptr, DSL_ALWAYS},
    {"Property_MT1", g_DispPropertyMT1, DSL_ALWAYS},
    {"Dlg_MyTab_Setting", g_DispMyTabSetting, DSL_ALWAYS},
    {"PgBar_MyTab_Waiting", g_DispPgBarMyTabWaiting, DSL_ALWAYS},
    {"MyTab_Right_Menu", nullptr, DSL_ALWAYS},
    {"Dlg_MyTab_Management", g_DispMyTabManagement, DSL_ALWAYS},
    {"Dlg_OffsetSetting", g_DispOffsetSetting, DSL_ALWAYS},
    {"Property_1", g_DispProperty1, DSL_ALWAYS},
    {"Dlg_UserPaper", g_DispUserPaper, DSL_ALWAYS},
    {"Dlg_PB_UserPaper", g_DispPBUserPaper, DSL_ALWAYS},
    {"Dlg_PPS_UserPaper", g_DispPPSUserPaper, DSL_ALWAYS},
    {"Dlg_MediaTypeAuto", g_DispMediaTypeAuto, DSL_ALWAYS},
    {"Dlg_MediaType", g_DispMediaType, DSL_ALWAYS},
    {"Dlg_DefaultMediaType", g_DispDefaultMediaType, DSL_ALWAYS},
    {"Dlg_UserSetting", g_DispUserSetting, DSL_ALWAYS},
    {"Dlg_DocFileName", g_DispDocFileName, DSL_ALWAYS},
    {"Dlg_AuthenticationSetting", g_DispAuthenticationSetting, DSL_ALWAYS},
    {"Dlg_AuthenticationSVSetting", g_DispAuthenticationSVSetting, DSL_ALWAYS},
    {"Dlg_InterimAuthenticSetting", g_DispInterimAuth, DSL_ALWAYS},
    {"Property_2", g_DispProperty2, DSL_ALWAYS},
    {"Dlg_SetNupStyle", g_DispSetNupStyle, DSL_ALWAYS},
    {"Property_2", nullptr, DSL_ALWAYS},
    {"Dlg_SetBookletStyle", g_DispSetBookletStyle, DSL_ALWAYS},
    {"Dlg_SetBindShift", g_DispSetBindShift, DSL_ALWAYS},
    {"Dlg_SetImgShiftMFP", g_DispSetImgShiftMFP, DSL_ALWAYS},
    {"ImgShiftPOD_Tab1", nullptr, DSL_ALWAYS},
    {"ImgShiftPOD_Tab2", nullptr, DSL_ALWAYS},
    {"Dlg_SetImgShiftPOD", g_DispSetImgShiftPOD, DSL_ALWAYS},
    {"Dlg_SetImgShiftPOD", g_DispSetImgShiftPOD2, DSL_ALWAYS},
    {"Dlg_PrintPosition", g_DispPrintPosition, DSL_ALWAYS},
    {"Property_12", g_DispProperty12, DSL_ALWAYS},
    {"Dlg_RingBinding", g_DispRingBinding, DSL_ALWAYS},
    {"Dlg_PerfectBinding", g_DispPerfectBinding, DSL_ALWAYS},
    {"Dlg_TABImageShift", g_DispTABImageShift, DSL_ALWAYS},
    {"Dlg_PrintTypeDetail", g_DispPrintTypeDetail, DSL_ALWAYS},
    {"Property_2", nullptr, DSL_ALWAYS},
    {"Dlg_SetCenterStaple", g_DispSetCenterStaple, DSL_ALWAYS},
    {"Dlg_CreaseSetting", g_DispCreaseSetting, DSL_ALWAYS},
    {"Dlg_SlitSetting", g_DispSlitSetting, DSL_ALWAYS},
    {"Property_3", g_DispProperty3, DSL_ALWAYS},
    {"Dlg_PerPageSetting", g_DispPerPageSetting, DSL_ALWAYS},
    {"Dlg_PerPageEditListName", g_DispPerPageEditListName, DSL_ALWAYS},
    {"Dlg_PerPagePunch", g_DispPerPagePunch, DSL_ALWAYS},
    {"Dlg_PerPageStaple", g_DispPerPageStaple, DSL_ALWAYS},
    {"Dlg_TabPaperSettings", g_DispTabPaperSettings, DSL_ALWAYS},
    {"Dlg_TabTextDetails", g_DispTabTextDetails, DSL_ALWAYS},
    {"Property_4", g_DispProperty4, DSL_ALWAYS},
    {"Dlg_CropMark", g_DispCropMark, DSL_CROP_MARK},
    {"Dlg_HeaderFooter", nullptr, DSL_ALWAYS},
    {"Dlg_HeaderFooter", g_DispNumberingDetail, DSL_ALWAYS},
    {"Dlg_HeaderFooterEdit", nullptr, DSL_ALWAYS},
    {"Dlg_NumberingEdit", g_DispNumberingEdit, DSL_ALWAYS},
    {"Dlg_CopyProtect", nullptr, DSL_ALWAYS},
    {"Dlg_CopyProtectDrvEdit", g_DispCopyProtectDrvEdit, DSL_CP_DRIVER},
    {"Dlg_CopyProtectEdit", g_DispCopyProtectEdit, DSL_CP_NOT_DRIVER},
    {"Dlg_CopyProtectEdit", g_DispCopyProtectSimple, DSL_CP_NOT_DRIVER},
    {"Dlg_CopyProtect2Edit", g_DispCopyProtect2Edit, DSL_CP_NOT_DRIVER},
    {"Dlg_CreateOvlForm", g_DispCreateOvlForm, DSL_ALWAYS},
    {"Dlg_ImportOvlForm", nullptr, DSL_ALWAYS},
    {"Dlg_ManageOvlForm", g_DispManageOvlForm, DSL_ALWAYS},
    {"Dlg_OverlayInfo", g_DispOverlayInfo, DSL_ALWAYS},
    {"Dlg_DevOverlayInfo", devovl::g_DispDevOverlayInfo, DSL_ALWAYS},
    {"Dlg_DevOvlDevFile", devovl::g_DispDevOvlDevFile, DSL_ALWAYS},
    {"Dlg_Watermark", g_DispWatermark, DSL_ALWAYS},
    {"Dlg_DateTimeFormat", g_DispDateTimeFormat, DSL_ALWAYS},
    {"Dlg_DateTimePageEdit", g_DispDateTimePageEdit1, DSL_DTP_VARIANT1},
    {"Dlg_DateTimePageEdit", g_DispDateTimePageEdit2, DSL_DTP_VARIANT2},
    {"Dlg_DateTimePageEdit", g_DispDateTimePageEdit3, DSL_DTP_VARIANT3},
    {"Dlg_DateTimePageEdit", g_DispDateTimePageEdit4, DSL_DTP_VARIANT4},
    {"Dlg_NumberingEdit2", g_DispNumberingEdit2, DSL_ALWAYS},
    {"Dlg_PageNumStartNum", g_DispPageNumStartNum, DSL_ALWAYS},
    {"Dlg_CPE_CP_ColorSetting", g_DispCPEColorSetting, DSL_CP_NOT_DRIVER},
    {"Dlg_CPE_SS_ColorSetting", g_DispSSColorSetting, DSL_CP_NOT_DRIVER},
    {"Dlg_CSE_CP_ColorSetting", g_DispCSEColorSetting, DSL_CP_TYPE2},
    {"Dlg_DistributionNumEdit", g_DispDistributionNumEdit, DSL_ALWAYS},
    {"Property_6", g_DispProperty6, DSL_ALWAYS},
    {"Dlg_ColorAdjust", nullptr, DSL_COLOR_ADJUST},
    {"Dlg_ColorAdjust_T1", g_DispColorAdjustT1, DSL_COLOR_ADJUST},
    {"Dlg_ICM", nullptr, DSL_ALWAYS},
    {"Dlg_ColorSetting", nullptr, DSL_ALWAYS},
    {"Dlg_ManageProfile", nullptr, DSL_ALWAYS},
    {"Dlg_Outline", g_DispOutline, DSL_ALWAYS},
    {"Dlg_ColorAdjust", g_DispColorAdjustScreen, DSL_ALWAYS},
    {"Dlg_ColorConfDetail", g_DispColorConfDetail, DSL_ALWAYS},
    {"Dlg_ColorAdjust", g_DispColorAdjustToneCurve, DSL_ALWAYS},
    {"Dlg_ColorAdjust_T1", g_DispColorAdjustToneCurve, DSL_ALWAYS},
    {"Dlg_FontSetting", nullptr, DSL_ALWAYS},
    {"Property_Other", g_DispPropertyOther, DSL_ALWAYS},
    {"Dlg_VersionInfo", g_DispVersionInfo, DSL_ALWAYS},
    // The Version page's own labels: without them its lines would begin with a bare colon.
    {"Prop_Version", g_DispPropVersion, DSL_ALWAYS},
    {"Pop_ChkBlankRatio", g_DispChkBlankRatio, DSL_ALWAYS},
    {"Dlg_Overlay_SharedFolder", g_DispOverlaySharedFolder, DSL_ALWAYS},
    {"Dlg_Overlay_SharedFolderEdit", g_DispOverlaySharedFolderEdit, DSL_ALWAYS},
    {"Dlg_EntryNameSelect", paperdlg::g_DispEntryNameSelect, DSL_ALWAYS},
    {"Dlg_UpdatePaperProFile", g_DispUpdatePaperProfile, DSL_ALWAYS},
    {"Dlg_DeviceCustomPaper", g_DispDeviceCustomPaper, DSL_ALWAYS},
    {"Property_13", g_DispProperty13, DSL_ALWAYS},
    {"Dlg_UserAuthenticationSetting", g_DispUserAuthenticationSetting, DSL_ALWAYS},
    {"Dlg_AccountTrackSetting", g_DispAccountTrackSetting, DSL_ALWAYS},
    {"Dlg_EmailAddressSetting", g_DispEmailAddressSetting, DSL_ALWAYS},
    {"Property_10", nullptr, DSL_ALWAYS},
    {"Dlg_PaperSourceTraySetting", nullptr, DSL_ALWAYS},
    {"Dlg_PaperSourceTraySetting", nullptr, DSL_ALWAYS},
    {"Dlg_AcquisitionSetting", g_DispAcquisitionSetting, DSL_ALWAYS},
    {"Dlg_Consumables", g_DispConsumables, DSL_ALWAYS},
    {"Property_11", g_DispProperty11, DSL_ALWAYS},
    {"Dlg_SecurePrintSetting", g_DispSecurePrintSetting, DSL_ALWAYS},
    {"Dlg_AuthenticSetting", g_DispAuthenticSetting, DSL_ALWAYS},
    {"Dlg_CustomPaper", g_DispCustomPaper, DSL_ALWAYS},
    {"MediaTypeList_PaperPrf", nullptr, DSL_ALWAYS},
    {"Dlg_EditEasySet", g_DispEditEasySet, DSL_ALWAYS},
    {"Property_1", g_DispSummaryBasics, DSL_ALWAYS},
    {"Property_2", g_DispSummaryLayout, DSL_ALWAYS},
    {"Property_12", g_DispSummaryFinish, DSL_ALWAYS},
    {"Property_3", g_DispSummaryCover, DSL_ALWAYS},
    {"Property_4", g_DispSummaryOverlay, DSL_ALWAYS},
    {"Property_6", g_DispSummaryQuality, DSL_ALWAYS},
};
// kDispStringLoads has no end row, so a walk over it needs this count, and a row added to the
// array is counted by itself. Rows without a table are included, so each walk has to test the
// table pointer for null.
const int kDispStringLoadCount = int(sizeof kDispStringLoads / sizeof kDispStringLoads[0]);

namespace {

// One text that a load copies out of its table: section and key say where it comes from, dest and
// cch where it goes. The rows are const, but dest points at writable storage, so the same row
// serves the reset and the copying.
struct HandOnRow {
    // Compared with strcmp, so case counts and the name must be written exactly as in
    // kDispStringLoads.
    const char* section;
    // Compared with a record's key over at most DISPSTR_KEY_CB bytes, case included.
    const char* key;
    // An array inside g_HandOn. Each row needs its own, or the row further down the table would
    // overwrite the text of the one above.
    WCHAR* dest;
    // Size of dest in WCHAR units with the terminator, so the longest text that fits has cch - 1
    // units.
    DWORD cch;
    const char16_t* builtin;   // null: empty until a load gives it
};

// Sections whose hand-on texts come only from records that no control shows.
const char* const kProgramTextSections[] = {
    "Dlg_PerPageSetting", "Dlg_TabPaperSettings", "Dlg_ManageOvlForm", "Dlg_ManageProfile",
    "Dlg_PaperSourceTraySetting",
};

// The size comes from sizeof(dest), so dest has to name an array itself. A pointer would give a
// length of a few units and cut the texts. The macro is undefined right after the table, so that
// its one-letter name cannot hit later code.
#define H(sec, key, dest, text) {sec, key, dest, sizeof(dest) / sizeof(WCHAR), text}
// Rows of a section do not depend on each other: each looks for its own key, so a missing key
// leaves just that one text as it was. A row with an English text shows it until a load brings
// another; a row with nullptr is empty until then. The longest section, Dlg_PerPageSetting, has 21
// rows, which is still below HANDON_SCRATCH_ROWS.
const HandOnRow kHandOn[] = {
    H("Property_0", "EasySetDefaults", g_HandOn.szPresetDefault, u"Default"),
    H("Property_0", "EasySetUntitled", g_HandOn.szPresetUntitled, u"Untitled"),
    H("Dlg_PerPageSetting", "PerPageListNum", g_HandOn.aszPerPageColumn[0], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPrintType", g_HandOn.aszPerPageColumn[1], nullptr),
    H("Dlg_PerPageSetting", "PerPageListTabPaper", g_HandOn.aszPerPageColumn[2], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPaperSrc", g_HandOn.aszPerPageColumn[3], nullptr),
    H("Dlg_PerPageSetting", "PPSListEntryPaperName", g_HandOn.aszPerPageColumn[4], nullptr),
    H("Dlg_PerPageSetting", "PerPageListOutPaperSize", g_HandOn.aszPerPageColumn[5], nullptr),
    H("Dlg_PerPageSetting", "PerPageListPaperProfile", g_HandOn.aszPerPageColumn[6], nullptr),
    H("Dlg_PerPageSetting", "PerPageListFeedDirection", g_HandOn.aszPerPageColumn[7], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStaple", g_HandOn.aszPerPageColumn[8], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStapleWidth", g_HandOn.aszPerPageColumn[9], nullptr),
    H("Dlg_PerPageSetting", "PerPageListStapleEnd", g_HandOn.aszPerPageColumn[10], nullptr),
    H("Dlg_PerPageSetting", "PerPageListHolePunch", g_HandOn.aszPerPageColumn[11], nullptr),
    H("Dlg_PerPageSetting", "PerPageListGlossyMode", g_HandOn.aszPerPageColumn[12], nullptr),
    H("Dlg_PerPageSetting", "PerPageListCaption", g_HandOn.aszPerPageColumn[13], nullptr),
    H("Dlg_PerPageSetting", "PerPageListCapPos", g_HandOn.aszPerPageColumn[14], nullptr),
    H("Dlg_PerPageSetting", "PPSListInsertPage", g_HandOn.aszPerPageColumn[15], nullptr),
    H("Dlg_PerPageSetting", "PPList_PrintTypeStart", g_HandOn.aszPerPageView[0], nullptr),
    H("Dlg_PerPageSetting", "PPList_PrintTypeEnd", g_HandOn.aszPerPageView[1], nullptr),
    H("Dlg_PerPageSetting", "PPView_PrintType", g_HandOn.aszPerPageView[2], nullptr),
    H("Dlg_PerPageSetting", "PPView_TabPosition", g_HandOn.aszPerPageView[3], nullptr),
    H("Dlg_PerPageSetting", "PPView_PageNumber", g_HandOn.aszPerPageView[4], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewTopSpace", g_HandOn.aszTabPaperView[0], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewBtmSpace", g_HandOn.aszTabPaperView[1], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewGap", g_HandOn.aszTabPaperView[2], nullptr),
    H("Dlg_TabPaperSettings", "TabPaperViewTextPos", g_HandOn.aszTabPaperView[3], nullptr),
    H("Dlg_TabPaperSettings", "PPView_TabPositionNUM", g_HandOn.aszTabPaperView[4], nullptr),
    H("Dlg_CreateOvlForm", "Dlg_CreateOvlForm", g_HandOn.szCreateOvlFormTitle, u"Create New Overlay Form File"),
    H("Dlg_ImportOvlForm", "Dlg_ImportOvlForm", g_HandOn.szImportOvlFormTitle, u"Import Overlay Form File"),
    H("Dlg_ManageOvlForm", "OvlForm_FileNameList", g_HandOn.aszOvlFormColumn[0], u"File Name"),
    H("Dlg_ManageOvlForm", "OvlForm_FormNameList", g_HandOn.aszOvlFormColumn[1], u"Overlay Name"),
    H("Dlg_ManageOvlForm", "OvlForm_LocationList", g_HandOn.aszOvlFormColumn[2], u"Location"),
    H("Dlg_OverlayInfo", "OvlInfo_FormName", g_HandOn.aszOvlInfoLabel[0], u"Overlay Name:"),
    H("Dlg_OverlayInfo", "OvlInfo_FileName", g_HandOn.aszOvlInfoLabel[1], u"File Name:"),
    H("Dlg_OverlayInfo", "OvlInfo_Folder", g_HandOn.aszOvlInfoLabel[2], u"Folder:"),
    H("Dlg_OverlayInfo", "OvlInfo_Paper", g_HandOn.aszOvlInfoLabel[3], u"Paper Size:"),
    H("Dlg_OverlayInfo", "OvlInfo_Orientation", g_HandOn.aszOvlInfoLabel[4], u"Orientation:"),
    H("Dlg_OverlayInfo", "OvlInfo_Color", g_HandOn.aszOvlInfoLabel[5], u"Color:"),
    H("Dlg_OverlayInfo", "OvlInfo_Resolution", g_HandOn.aszOvlInfoLabel[6], u"Resolution:"),
    H("Dlg_OverlayInfo", "OvlInfo_FirstPage", g_HandOn.aszOvlInfoLabel[7], u"FirstPage"),
    H("Dlg_OverlayInfo", "OvlInfo_OtherPages", g_HandOn.aszOvlInfoLabel[8], u"OtherPages"),
    H("Dlg_ManageProfile", "Prof_RGBColor", g_HandOn.aszProfileKind[0], u"RGB Color"),
    H("Dlg_ManageProfile", "Prof_Simulation", g_HandOn.aszProfileKind[1], u"Simulation"),
    H("Dlg_ManageProfile", "Prof_Destination", g_HandOn.aszProfileKind[2], u"Destination"),
    H("Dlg_ManageProfile", "Prof_FileNameList", g_HandOn.aszProfileColumn[0], nullptr),
    H("Dlg_ManageProfile", "Prof_ProfNameList", g_HandOn.aszProfileColumn[1], nullptr),
    H("Dlg_ManageProfile", "Prof_LocationList", g_HandOn.aszProfileColumn[2], nullptr),
    H("Dlg_FontSetting", "PrinterFontNotUse", g_HandOn.szPrinterFontNotUse, u"<Not use>"),
    H("Dlg_VersionInfo", "Version_Driver", g_HandOn.szVersionLabel, u"Version"),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Tray", g_HandOn.aszMediaTypeColumn[0], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_PaperPrf", g_HandOn.aszMediaTypeColumn[1], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Size", g_HandOn.aszMediaTypeColumn[2], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Orient", g_HandOn.aszMediaTypeColumn[3], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_EPN", g_HandOn.aszMediaTypeColumn[4], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Type", g_HandOn.aszMediaTypeColumn[5], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Weight", g_HandOn.aszMediaTypeColumn[6], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Color", g_HandOn.aszMediaTypeColumn[7], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_ColorName", g_HandOn.aszMediaTypeColumn[8], nullptr),
    H("Dlg_PaperSourceTraySetting", "MediaTypeList_Hole", g_HandOn.aszMediaTypeColumn[9], nullptr),
    H("MediaTypeList_PaperPrf", "MediaTypeList_PaperPrf_Unknown", g_HandOn.szMediaProfileUnknown, nullptr),
    H("Dlg_DateTimePageEdit", "DPE_PageNumStartNum", g_HandOn.aszPageNumStartLabel[0], nullptr),
    H("Dlg_DateTimePageEdit", "DPE_PageNumStartNumRange", g_HandOn.aszPageNumStartLabel[1], nullptr),
};
#undef H

// Writes at most cch - 1 units and leaves a terminated text: with cch 4, "Default" becomes "Def".
// A null src empties dest. src must not lie inside dest, because dest is wiped before it is read.
void set_text(WCHAR* dest, DWORD cch, const char16_t* src)
{
    // Clearing the whole array supplies the terminator and removes the tail of a longer text that
    // stood there before.
    std::memset(dest, 0, cch * sizeof(WCHAR));
    // i + 1 < cch stops one unit short of the end, and src is tested before src[i] is read.
    for (DWORD i = 0; src && i + 1 < cch && src[i]; ++i)
        dest[i] = src[i];
}

// Tells whether a section hands on nothing but texts without a control. For such a section
// HandOnDispStrings passes over records with a control id, so the label of a control does not get
// into g_HandOn even when its key matches.
bool program_texts_only(LPCSTR pszSection)
{
    for (const char* s : kProgramTextSections)
        if (std::strcmp(s, pszSection) == 0)
            return true;
    // A section that is not listed may hand on control labels too: Dlg_DateTimePageEdit gives the
    // text of control 1606 to aszPageNumStartLabel[0].
    return false;
}

}  // namespace

// Lists the hand-on texts one by one: a caller counts i up from 0 until the answer is FALSE. The
// text pointer it gives leads to the live array in g_HandOn, so a later load or reset changes what
// the caller sees through it.
BOOL GetHandOnInfo(int i, HandOnInfo* pInfo)
{
    // A negative index, an index past the last row or a null pInfo gives FALSE, and nothing is
    // written then.
    if (i < 0 || size_t(i) >= sizeof kHandOn / sizeof kHandOn[0] || !pInfo)
        return FALSE;
    *pInfo = {kHandOn[i].section, kHandOn[i].key, kHandOn[i].dest, kHandOn[i].cch};
    return TRUE;
}

// Brings the tables and g_HandOn back to the state before a load: blank texts, and the built-in
// English where kHandOn has one. Ids and keys are not touched, because the next load needs them. A
// table that stands in two rows, such as g_DispColorAdjustToneCurve, is cleared twice, which does
// no more than clearing it once.
void ResetDispStringTables()
{
    // This walk ends at a record with neither an id nor a key, while the walks that apply or hand
    // on a table end at the first id of 0. A record that has a key but no id is therefore blanked
    // too. For a row without a table r is null and the inner loop does not start.
    for (int i = 0; i < kDispStringLoadCount; ++i)
        for (DispString* r = kDispStringLoads[i].table; r && (r->ctrlIds[0] != 0 || r->key[0]); ++r)
            std::memset(r->text, 0, sizeof r->text);
    // A null builtin empties the text, so a label from an earlier load does not live on when the
    // next description has no such entry.
    for (const HandOnRow& h : kHandOn)
        set_text(h.dest, h.cch, h.builtin);
}

// Copies the section's chosen texts from a loaded table into g_HandOn. For each row of kHandOn
// with that section it searches the table from the front and takes the first record that has the
// key and a text. Blank records are passed over, so a text missing from the file leaves the
// destination as it was instead of emptying it. When several tables are loaded from one section, a
// text found in the later one replaces the earlier.
void HandOnDispStrings(LPCSTR pszSection, const DispString* pTable)
{
    if (!pszSection || !pTable)
        return;
    // The answer depends on the section alone, so it is fetched once, ahead of the loop over the
    // rows.
    const bool onlyProgram = program_texts_only(pszSection);
    for (const HandOnRow& h : kHandOn) {
        if (std::strcmp(h.section, pszSection) != 0)
            continue;
        // The walk ends at the first id of 0. Texts without a control carry DISPSTR_NO_CTRL, which
        // is not 0, so it does not stop at them.
        for (const DispString* r = pTable; r->ctrlIds[0] != 0; ++r) {
            // In Dlg_PerPageSetting, for example, PerPageListNum with -1 gets through here once it
            // has a text, while PerPageListUp with 1612 is refused.
            if (!r->text[0] || (onlyProgram && r->ctrlIds[0] != DISPSTR_NO_CTRL))
                continue;
            // The bound keeps the comparison inside the key field even when the key fills it
            // without a terminator.
            if (std::strncmp(r->key, h.key, DISPSTR_KEY_CB) == 0) {
                // The destination has its own size, apart from that of the record's text field, so
                // a text that is too long is cut to cch - 1 units here.
                set_text(h.dest, h.cch, r->text);
                // Ends the search for this row alone, so a second record with the same key is not
                // looked at. The outer loop goes on, because a section can have many rows.
                break;
            }
        }
    }
}

namespace {

// Decides from the model whether a row of kDispStringLoads applies. Without a model just the
// DSL_ALWAYS rows run, and the tables bound to another condition keep what they held.
bool load_runs(DispStringLoadCond cond, const UiDeviceModel* m)
{
    if (cond == DSL_ALWAYS)
        return true;
    if (!m)
        return false;
    switch (cond) {
    case DSL_CROP_MARK: return m->bCropMark != 0;
    // The copy-protect conditions overlap in part. With nCopyProtect 256 only DSL_CP_DRIVER holds;
    // with 2 both DSL_CP_NOT_DRIVER and DSL_CP_TYPE2 hold; with 0 or 1 it is DSL_CP_NOT_DRIVER
    // alone.
    case DSL_CP_DRIVER: return m->nCopyProtect == 256;
    case DSL_CP_NOT_DRIVER: return m->nCopyProtect != 256;
    case DSL_CP_TYPE2: return m->nCopyProtect == 2;
    case DSL_COLOR_ADJUST: return m->bDlg_ColorAdjust != 0;
    case DSL_DTP_VARIANT1: case DSL_DTP_VARIANT2: case DSL_DTP_VARIANT3: case DSL_DTP_VARIANT4:
        // Needs the four DSL_DTP_ values to follow one another without a gap: for DSL_DTP_VARIANT3
        // the difference is 2, so the row runs when DateTimePageVariant gives 3. One load fills at
        // most one of the four tables, and none when the variant lies outside 1 to 4.
        return DateTimePageVariant(m) == 1 + (cond - DSL_DTP_VARIANT1);
    // A condition without a case above keeps its row from loading, so a new condition needs its
    // case here before its rows have an effect.
    default: return false;
    }
}

// The records a section hands on, as a table of program texts: what the dialog's own table holds
// for those keys until that table exists.
#define HANDON_SCRATCH_ROWS 32
// Builds a table of the section's hand-on keys with blank texts, so that LoadDispStringTable can
// fill it like a dialog's own table. The result is the number of records; 0 tells the caller that
// the section has nothing to hand on. Dlg_PaperSourceTraySetting gives 10 records, Dlg_FontSetting
// 1.
int handon_scratch(LPCSTR pszSection, DispString (&t)[HANDON_SCRATCH_ROWS + 1])
{
    // The caller passes an uninitialised local array. Clearing it gives the blank texts, the
    // terminators of the keys and the end record behind the last key.
    std::memset(t, 0, sizeof t);
    int n = 0;
    for (const HandOnRow& h : kHandOn) {
        // Once 32 records are in, further rows of the section are left out. The 33rd element stays
        // clear, so the table has its end record even when it is full.
        if (n == HANDON_SCRATCH_ROWS || std::strcmp(h.section, pszSection) != 0)
            continue;
        // The id must not stay 0, or the record would count as the end of the table.
        // DISPSTR_NO_CTRL also lets it through for the sections in kProgramTextSections, where a
        // record with a control id is refused.
        t[n].ctrlIds[0] = DISPSTR_NO_CTRL;
        // Copying one byte less than the field leaves its cleared last byte as the terminator. A
        // key of DISPSTR_KEY_CB characters or more would be cut and then no longer match its row
        // in HandOnDispStrings, so hand-on keys must be shorter than that.
        std::strncpy(t[n].key, h.key, DISPSTR_KEY_CB - 1);
        ++n;
    }
    return n;
}

}  // namespace

// Fills the tables in the order of kDispStringLoads. The order counts where two rows reach the
// same table or hand-on text: for the tone-curve table Dlg_ColorAdjust comes first and
// Dlg_ColorAdjust_T1 after it. Nothing from an earlier load is cleared by this method itself; that
// is the part of ResetDispStringTables, and a row that does not run leaves its table untouched.
void LoadDispStringTables(WrxFile* f, const UiDeviceModel* pModel)
{
    for (int i = 0; i < kDispStringLoadCount; ++i) {
        const DispStringLoad& l = kDispStringLoads[i];
        if (!load_runs(l.cond, pModel))
            continue;
        if (l.table) {
            // Texts are handed on only after a load that reports success. After a failed one
            // g_HandOn keeps its earlier or built-in texts.
            if (LoadDispStringTable(f, l.section, l.table))
                HandOnDispStrings(l.section, l.table);
            continue;
        }
        // Holds the texts of a row without a table just long enough to hand them on; the next such
        // row starts with a fresh one.
        DispString scratch[HANDON_SCRATCH_ROWS + 1];
        // handon_scratch comes first in the condition, so a section without a row in kHandOn, such
        // as Dlg_ICM, is not read at all. For the others, such as Dlg_ImportOvlForm, the loaded
        // texts go on to g_HandOn and the scratch table is dropped.
        if (handon_scratch(l.section, scratch) && LoadDispStringTable(f, l.section, scratch))
            HandOnDispStrings(l.section, scratch);
    }
}
