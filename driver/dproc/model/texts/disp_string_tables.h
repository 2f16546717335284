// The display-string tables that VARNEL_U loads at attach, their load order, and the texts that
// some loads hand on to other tables.
#pragma once
#include "dproc/model/texts/disp_string.h"

// Property_0: the items every property page shares (records in Property0Record order).
extern DispString g_DispProperty0[P0_COUNT + 1];
// Dlg_InterimAuthenticSetting: the middle-server login dialog's caption, its fixed controls (999 Public
// user, 2177 Verify, OK, Cancel) and from record 5 the date-time captions of kinds 1-8.
extern DispString g_DispInterimAuth[];
namespace paperdlg {
// Dlg_EntryNameSelect: the entry name select dialog's caption (3002), refresh button (3146) and list label (3007).
extern DispString g_DispEntryNameSelect[4];
}  // namespace paperdlg
namespace devovl {
// Dlg_DevOvlDevFile: the overlay file list's caption (3141), its label (3142) and, by key only, the
// seven column titles in column order.
extern DispString g_DispDevOvlDevFile[10];
// Dlg_DevOverlayInfo: the device overlay dialog's caption (3108), its controls' texts and, by key only,
// the list's column and row titles and the table's "off" and "unknown" texts.
extern DispString g_DispDevOverlayInfo[64];
}  // namespace devovl

// The print-time pop-ups (record 0 the caption), the form-name row of the form file dialog, and the
// "Property_Other" texts that name the settings of the Other page.
extern DispString g_DispChkBlankRatio[];
extern DispString g_DispDocFileName[];
extern DispString g_DispUserSetting[];
extern DispString g_DispCreateOvlForm[];
extern DispString g_DispPropertyOther[];

// Dlg_Consumables: the caption (152), the twelve supply labels, the five state texts by key only,
// and the three buttons.
extern DispString g_DispConsumables[22];
// The printer sheet's setting dialogs: record 0 is the caption, the others their controls' texts.
extern DispString g_DispAcquisitionSetting[];
extern DispString g_DispSecurePrintSetting[];
extern DispString g_DispAuthenticSetting[];
// The Overlay page's Overlay Information, Overlay Form file Management and Overlay Shared Folder
// dialogs, and the folder browser of the last.
extern DispString g_DispOverlayInfo[];
extern DispString g_DispManageOvlForm[];
extern DispString g_DispOverlaySharedFolder[];
extern DispString g_DispOverlaySharedFolderEdit[];
// The Settings page (Property_11) and its My Tab Setting dialog (Dlg_MyTab_Management).
extern DispString g_DispProperty11[];
extern DispString g_DispMyTabManagement[];
extern DispString g_DispMyTabSetting[];
// The Quality page's Out Line (Dlg_Outline) and Color Adjustment (Dlg_ColorAdjust_T1) dialogs.
extern DispString g_DispOutline[];
extern DispString g_DispColorAdjustT1[];
// The Overlay page's Watermark Setting dialog (Dlg_Watermark).
extern DispString g_DispWatermark[];
// The tone-curve Color Adjustment dialog (template 235).
extern DispString g_DispColorAdjustToneCurve[];
// The screens-and-profiles Color Adjustment dialog with its tab pages, and its Color Management Detail.
extern DispString g_DispColorAdjustScreen[];
extern DispString g_DispColorConfDetail[];
// The user-defined paper dialogs (151, 226, 3312) and the paper profile list's defaults (3002).
extern DispString g_DispUserPaper[];
extern DispString g_DispProperty1[];   // the Basics page
extern DispString g_DispProperty2[];   // the Layout page
extern DispString g_DispProperty12[];  // the Finish page
extern DispString g_DispProperty3[];   // the Cover Page
extern DispString g_DispProperty4[];   // the Overlay page
extern DispString g_DispProperty6[];   // the Quality page
extern DispString g_DispPBUserPaper[];
extern DispString g_DispPPSUserPaper[];
extern DispString g_DispUpdatePaperProfile[];
// The Per Page Setting dialog (2297); record 0 is the caption.
extern DispString g_DispPerPageSetting[];
// The Custom Paper Setting dialog (210) and its paper-profile picker (3002); record 0 the caption.
extern DispString g_DispCustomPaper[];
extern DispString g_DispDeviceCustomPaper[];
// The authentication dialog (2171) and its server dialog (2178); record 0 is the caption.
extern DispString g_DispAuthenticationSetting[];
extern DispString g_DispAuthenticationSVSetting[];
// The image shift dialogs of kinds 1, 2 and 3 (kinds 2 and 3 load the same section) and the tab
// image shift dialog; record 0 the caption.
extern DispString g_DispSetImgShiftMFP[];
extern DispString g_DispSetImgShiftPOD[];
extern DispString g_DispSetImgShiftPOD2[];
extern DispString g_DispTABImageShift[];
extern DispString g_DispPerfectBinding[];
extern DispString g_DispOffsetSetting[];
extern DispString g_DispRingBinding[];
extern DispString g_DispSetCenterStaple[];
extern DispString g_DispCreaseSetting[];
extern DispString g_DispSlitSetting[];
// The Paper Setting (130) and auto-tray paper (164) dialogs.
extern DispString g_DispMediaType[];
extern DispString g_DispMediaTypeAuto[];
extern DispString g_DispDefaultMediaType[];
extern DispString g_DispPrintTypeDetail[];
extern DispString g_DispCropMark[];
extern DispString g_DispSetBookletStyle[];
extern DispString g_DispPrintPosition[];
extern DispString g_DispSetBindShift[];
extern DispString g_DispSetNupStyle[];
// The stamp format dialogs: Date/Time (2083), Numbering short (193) and long (224) form, page number
// start (2551); record 0 the caption.
extern DispString g_DispDateTimeFormat[];
extern DispString g_DispNumberingEdit[];
extern DispString g_DispNumberingEdit2[];
extern DispString g_DispPageNumStartNum[];
// The Date / Time / Page Edit dialog's variants 1-4 (templates 2055, 191, 223, 233) and the Header /
// Footer Detail dialog (143); record 0 the caption.
extern DispString g_DispDateTimePageEdit1[];
extern DispString g_DispDateTimePageEdit2[];
extern DispString g_DispDateTimePageEdit3[];
extern DispString g_DispDateTimePageEdit4[];
extern DispString g_DispNumberingDetail[];

// The settings summary's tab captions, one table per page section (the Other page's is
// g_DispPropertyOther), and the Edit Easy Set dialog's texts that the summary's columns take.
extern DispString g_DispSummaryBasics[];
extern DispString g_DispSummaryLayout[];
extern DispString g_DispSummaryFinish[];
extern DispString g_DispSummaryCover[];
extern DispString g_DispSummaryOverlay[];
extern DispString g_DispSummaryQuality[];
extern DispString g_DispEditEasySet[];
extern DispString g_DispSaveEasySet[];
extern DispString g_DispSaveEasySet2[];
extern DispString g_DispEasySetOpt[];
extern DispString g_DispImportEasySet[];
extern DispString g_DispExportEasySet[];
// The copy protect editors: the tabbed editor and its pages (2124; record 1 the first page's tab,
// record 15 the second's), the driver-type editor (3270) and the simple editor (198).
extern DispString g_DispCopyProtectEdit[];
extern DispString g_DispCopyProtectDrvEdit[];
extern DispString g_DispCopyProtectSimple[];

// Texts that other tables take from a loaded section; each holds its built-in English text until then.
#define HANDON_CCH 64
struct HandOnTexts {
    WCHAR szPresetDefault[32];       // names of the built-in presets, at most 31 characters
    WCHAR szPresetUntitled[32];
    WCHAR aszPerPageColumn[16][HANDON_CCH];
    WCHAR aszPerPageView[5][HANDON_CCH];
    WCHAR aszTabPaperView[5][HANDON_CCH];
    WCHAR szCreateOvlFormTitle[HANDON_CCH];
    WCHAR szImportOvlFormTitle[HANDON_CCH];
    WCHAR aszOvlFormColumn[3][HANDON_CCH];
    WCHAR aszOvlInfoLabel[9][HANDON_CCH];
    WCHAR aszProfileKind[3][HANDON_CCH];
    WCHAR aszProfileColumn[3][HANDON_CCH];
    WCHAR szPrinterFontNotUse[HANDON_CCH];
    WCHAR szVersionLabel[HANDON_CCH];
    WCHAR aszMediaTypeColumn[10][HANDON_CCH];
    WCHAR szMediaProfileUnknown[HANDON_CCH];
    // The Date / Time / Page Edit dialog's start-number label and range label, which the page number
    // start dialog shows as well (empty when the section does not give them).
    WCHAR aszPageNumStartLabel[2][HANDON_CCH];
};
extern HandOnTexts g_HandOn;

// Model switches that decide whether a load runs.
enum DispStringLoadCond : BYTE {
    DSL_ALWAYS,
    DSL_CROP_MARK,        // the model's CropMark switch is on
    DSL_CP_DRIVER,        // CopyProtect is Driver
    DSL_CP_NOT_DRIVER,
    DSL_CP_TYPE2,         // CopyProtect is TYPE2
    DSL_COLOR_ADJUST,     // the model's Dlg_ColorAdjust setting is on
    DSL_DTP_VARIANT1,     // the model's Date / Time / Page Edit variant is 1 (then 2, 3, 4)
    DSL_DTP_VARIANT2,
    DSL_DTP_VARIANT3,
    DSL_DTP_VARIANT4,
};

// One load of the attach sequence: a section into a table, then its hand-on texts. A null table
// loads only the texts that the section hands on.
struct DispStringLoad {
    const char* section;
    DispString* table;
    DispStringLoadCond cond;
};
extern const DispStringLoad kDispStringLoads[];
extern const int kDispStringLoadCount;

// The i-th hand-on destination with the section and key that feed it; FALSE past the last.
struct HandOnInfo {
    const char*  section;
    const char*  key;
    const WCHAR* text;
    DWORD        cch;
};
BOOL GetHandOnInfo(int i, HandOnInfo* pInfo);

// Empties every registered table's texts and puts the hand-on texts back to English.
void ResetDispStringTables();
// The loads of the registry in order, each followed by its hand-on texts. Without a model only the
// unconditional loads run.
struct UiDeviceModel;
void LoadDispStringTables(WrxFile* pFile, const UiDeviceModel* pModel = nullptr);
// The hand-on step alone, for a table just loaded from pszSection.
void HandOnDispStrings(LPCSTR pszSection, const DispString* pTable);

// The copy guard editor and its pages (215; records 4 and 15 the tabs), the colour adjustment dialogs of the
// copy protect pattern (2090), the pattern string (2103) and the copy guard pattern (216), and the share
// number dialog (183).
extern DispString g_DispCopyProtect2Edit[];
extern DispString g_DispCPEColorSetting[];
extern DispString g_DispSSColorSetting[];
extern DispString g_DispCSEColorSetting[];
extern DispString g_DispDistributionNumEdit[];
// The My Tab page and child (Property_MT1) and its waiting dialog (PgBar_MyTab_Waiting).
extern DispString g_DispPropertyMT1[];
extern DispString g_DispPgBarMyTabWaiting[];
