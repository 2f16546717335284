// The per-sheet records that VARNEL_C makes and VARNEL_U's pages edit through their page context.
// Both libraries are built from this one header; the records never leave the process.
#pragma once
#include <cstddef>

#include "common/paper_catalogue_slots.h"
#include "plat/types.h"

// Blocks whose layouts belong to the DEVMODE code; here they are only sized.
#define SHEET_OEMDEV_SIZE        19672u
#define SHEET_DEVOPTION_SIZE     15828u
#define SHEET_DMODESTATE_SIZE    36016u
#define SHEET_DMODESTATE_OEMDEV  224u      // the private block behind the public DEVMODE and 4 bytes
#define SHEET_DMODESTATE_DEVOPT  20044u    // the device part's option array
#define SHEET_WORKAREA_SIZE      525450u
#define SHEET_MAX_PAGES          20

// The first bytes of a context record.
#define CONTEXT_KIND_SHEET       0         // first byte of a SheetState
#define SHEET_MARKER_DOCUMENT    0
#define SHEET_MARKER_PRINTER     1

enum SheetKind : DWORD { SHEET_DOC = 0, SHEET_DOC_ADVANCED = 1, SHEET_DEFAULTS = 2, SHEET_PRINTER = 3 };

// The parameter of a print-time pop-up: it sits in the standalone work block that the pop-up gets
// instead of a sheet's, so the slots its dialogs use are where a sheet's work area has them. Its first
// three fields are the header every dialog tests to tell a pop-up from a page.
#define POPUP_DLG_TAG     (DWORD('P') | DWORD('P') << 8 | DWORD('O') << 16 | DWORD('P') << 24)
#define POPUP_DLG_VERSION 1u
struct SheetWorkArea;
#pragma pack(push, 1)
struct PopupDlgContext {
    DWORD dwTag;              // +0 POPUP_DLG_TAG
    DWORD dwVersion;          // +4 POPUP_DLG_VERSION
    DWORD cParams;            // +8 not 0; 1: pWork is the block that holds this context
    SheetWorkArea* pWork;     // +12
    DWORD nParams;            // +20 how many of the four pointers below the caller gave (1-4)
    void* pOemDev;            // +24 the job's OEMDEV
    void* pDevOption;         // +32
    HANDLE* phPrinter;        // +40
    void* pTRLSCom;           // +48
};
#pragma pack(pop)
static_assert(sizeof(PopupDlgContext) == 56 && offsetof(PopupDlgContext, pWork) == 12);
static_assert(offsetof(PopupDlgContext, nParams) == 20 && offsetof(PopupDlgContext, pTRLSCom) == 48);

#define BIDI_MAX_OPTIONS 64
#define BIDI_TRAYS       18
#define BIDI_TRAY_SIZE   820
struct BidiInitInfo {
    DWORD bAcquired;                          // 1 when the device answered
    DWORD nOptionCount;
    LONG  anSelected[BIDI_MAX_OPTIONS];       // selected index of each DeviceOption row
    BYTE  abTrays[BIDI_TRAYS][BIDI_TRAY_SIZE];   // the device option block's tray format
};
static_assert(sizeof(BidiInitInfo) == 8 + 4 * BIDI_MAX_OPTIONS + BIDI_TRAYS * BIDI_TRAY_SIZE);

#define SHEET_DEV_PASSWORD_RECORD 76
#define SHEET_DEV_PASSWORD_CCH    73
#define SHEET_INTER_LISTS         10
#define SHEET_FIX_SETTING_SIZE    452
#define SHEET_INTERIM_COPY_SIZE   4472
#define SHEET_PROFILE_LISTS       3
#define SHEET_MYTAB_PAGES         7
#define SHEET_COMMUNITY_CCH       65

#pragma pack(push, 1)
// A combo box subclassed for item tool-tips: its id (-1 ends the array) and its previous procedure.
struct ItemTipCtrl {
    LONG  nCtrlId;
    void* pfnPrevProc;
};
// The combos of one page or pop-up dialog that show item tool-tips, and their tool-tip window.
struct ItemTipList {
    DWORD        nCount;
    ItemTipCtrl* pCtrls;                      // nCount entries and room up to the -1 end mark
    HWND         hTip;
};

// The paper values the Basics page had in force before the user changed the paper or the output
// size; a flag bit tells whether each was recorded.
#define PAPER_BEFORE_PAPER  0x1u
#define PAPER_BEFORE_OUTPUT 0x2u
struct PaperChangeRecord {
    SHORT nPaperSizeBefore;
    SHORT nOutPaperSizeBefore;
    DWORD dwRecorded;                         // PAPER_BEFORE_* bits
};

// The printer-resident colour resources as the colour adjustment dialogs list them. A row's head is
// laid out as a model option row, so the owner-drawn combos and the constraint marks take it as one.
#define COLOR_ENGINE_SCREENS   8
#define COLOR_ROW_ICON         32515
#define COLOR_NAME_CCH         48
#define COLOR_LIST_ROWS        51      // a colour list: fixed choices first, then the printer's
#define TONE_CURVE_ROWS        101     // the printer's tone curves, and each tone-curve choice list
struct ColorResourceEntry {
    DWORD cb;                                 // +0  0: not a model row
    char  key[32];                            // +4  empty
    LONG  value;                              // +36 0
    DWORD mark;                               // +40 constraint mark
    WORD  iconId;                             // +44 COLOR_ROW_ICON
    WORD  wPad;                               // +46
    SHORT nIndex;                             // +48 what OEMDEV stores when the row is chosen
    WCHAR szName[COLOR_NAME_CCH];             // +50
};
struct ColorResourceList {
    SHORT nLast;                              // last row's index in aRows (rows minus one)
    ColorResourceEntry aRows[COLOR_LIST_ROWS];
};
// The colour-resource cache of the screens-and-profiles colour adjustment. The constraint check reads
// its head (filled flag, screens); the dialogs its lists.
struct ColorResourceCache {
    LONG  bFilled;                            // 1 once filled from the printer, the registry or a page start
    SHORT anScreenAvail[COLOR_ENGINE_SCREENS];   // image Dot2, Line1, Line2, Stochastic, then text/graphics; -2: not on the printer
    ColorResourceList colorConfigs;           // list 1: the model's configuration choices, then the printer's
    WCHAR szDefaultColorConfig[COLOR_NAME_CCH];
    ColorResourceList toneCurves;             // list 2
    WCHAR szDefaultToneCurve[COLOR_NAME_CCH];
    SHORT nDefaultRGBConv;
    ColorResourceList rgbSrcProfiles;         // list 3
    WCHAR szDefaultRGBSrcProfile[COLOR_NAME_CCH];
    SHORT nDefaultRenderImg, nDefaultRenderGraph, nDefaultRenderText, nDefaultDestProfMethod;
    ColorResourceList destProfiles;           // list 4
    WCHAR szDefaultDestProfile[COLOR_NAME_CCH];
    ColorResourceList devLinkImg, devLinkGraph, devLinkText;   // lists 5, 6, 7
    WCHAR szDefaultDevLinkImg[COLOR_NAME_CCH], szDefaultDevLinkGraph[COLOR_NAME_CCH], szDefaultDevLinkText[COLOR_NAME_CCH];
    ColorResourceList detailToneCurves;       // list 8, the management detail's
    SHORT nDefaultAltColor;                   // 1 off, 2 on
};
// The tone-curve cache of the monochrome colour adjustment and the two choice lists built from it.
struct ToneCurveChoiceList {
    SHORT nCount;
    ColorResourceEntry aRows[TONE_CURVE_ROWS];
};
struct ToneCurveCache {
    LONG  bFilled;
    SHORT nDevCurves;
    ColorResourceEntry aDevCurves[TONE_CURVE_ROWS];
    ToneCurveChoiceList imgChoices;
    WCHAR szDefaultImg[COLOR_NAME_CCH];
    ToneCurveChoiceList txtChoices;
    WCHAR szDefaultTxt[COLOR_NAME_CCH];
};

// The device overlay information of the sheet, as far as the stop icons read it: how many overlays
// each list of the device holds and whether the device has forms.
struct DevOverlayListInfo {
    DWORD nPrinterOverlays;                   // the printer's own list (overlay type 0)
    DWORD nOtherOverlays;                     // the list of overlay types 1 and 2
    DWORD bForms;
};

// States of the sheet that their pages and dialogs record and the stop icons read.
#define SHEET_STAMP_FLAGS 4
struct SheetRoleStates {
    BYTE  bWatermarkFlags;                    // +0 watermark mode bits (0x60) and the user-setting bits
    BYTE  abStampFlags[SHEET_STAMP_FLAGS];    // +1 the stamp dialogs' flags of icons 2191 to 2194
    BYTE  bReserved;                          // +5
    SHORT nPostCardState;                     // +6 0: the post-card check refused the paper
    LONG  nPostCardMessage;                   // +8 the message that check recorded
    SHORT nDevPasswordState;                  // +12
    SHORT nReserved;                          // +14
    DevOverlayListInfo* pDevOverlayInfo;      // +16 null while the device has not told
};

// The preview panel of the sheet's pages: the view they share, the view controls whose scroll
// messages the panel takes, and where the printer picture is scrolled to.
#define PREVIEW_MAX_CTRLS 31
struct PreviewCtrlRow {
    HWND  hPage;
    HWND  hCtrl;
    void* pfnPrevProc;
};
struct PreviewPanelState {
    LONG  bPrinterView;                       // +0 shared by every page of the sheet
    LONG  bAddressResolved;                   // +4 szDeviceAddress was looked up
    PreviewCtrlRow aRows[PREVIEW_MAX_CTRLS];  // +8 rows are never reused
    LONG  nRows;                              // +752
    LONG  bScrollInit;                        // +756
    LONG  nScrollX, nScrollY;                 // +760
};
// A value that a page or dialog still decides on: while bSet, the previews show nValue instead of
// the setting.
struct PendingSlot {
    LONG bSet;
    LONG nValue;
};
struct PreviewPending {
    PendingSlot inTray, outBin, centerStapleFold, frontCover, frontCoverTray, backCover, backCoverTray;
    PendingSlot folding, foldingMode, ringBinding, perfectBinding;
};

struct PreviewOverride {
    BYTE bActive;
    LONG nValue;
};
static_assert(sizeof(PreviewOverride) == 5);

// A value that an open dialog still decides on, for the paper view: a flag and the value's bytes, as
// wide as the field it stands for (at most 8). The slots stand in a fixed order, one per field.
#define PAPER_VIEW_PENDING_SLOTS 18
struct PaperViewPendingSlot {
    BYTE bSet;
    BYTE abValue[8];
};
struct PaperViewPending {
    // nOrientation, nPaperSize, nOutPaperSize, bNup, nNup, bLayout, nLayoutMode, nDuplex, nBinding,
    // bStaple, nStapleMode, bPunch, nPunchNum, sizInUserDefPaperMM, sizInUserDefPaperIN,
    // sizOutUserDefPaperMM, sizOutUserDefPaperIN, nPageLayout
    PaperViewPendingSlot aSlots[PAPER_VIEW_PENDING_SLOTS];
};
static_assert(sizeof(PaperViewPendingSlot) == 9 && sizeof(PaperViewPending) == 162);

#define DEV_OVERLAY_COUNT 100
#define DEV_OVERLAY_TEXT_CCH 48
// One overlay stored on the printer as the sheet knows it.
struct DevOverlayRow {
    DWORD bRegistered;                            // the printer reported this number
    WCHAR szName[DEV_OVERLAY_TEXT_CCH];
    WCHAR szPaper[DEV_OVERLAY_TEXT_CCH];
    WCHAR szOrientation[DEV_OVERLAY_TEXT_CCH];
    WCHAR szColor[DEV_OVERLAY_TEXT_CCH];
    WCHAR szDate[DEV_OVERLAY_TEXT_CCH];
    WCHAR szResolution[DEV_OVERLAY_TEXT_CCH];
};

struct SheetWorkArea {
    // Filled by VARNEL_C when it makes the sheet.
    LONG  nExcelJobCtrl;                      // +0    the user's value, as VARNEL_U's pages read it
    DWORD bShowMyTab;                         // +4
    DWORD bMyTabOnly;                         // +8
    DWORD cbHeaderFooterList;                 // +12
    BYTE* pHeaderFooterList;                  // +16
    DWORD cbOverlayList;                      // +24
    BYTE* pOverlayList;                       // +28
    void* pTRLSCom;                           // +36
    BYTE  abDevPasswordRecord[SHEET_DEV_PASSWORD_RECORD];   // +44 cipher length in the last two bytes
    WCHAR szDevPassword[SHEET_DEV_PASSWORD_CCH];             // +120
    // VARNEL_U's.
    char  szDeviceAddress[64];                // +266
    void* pPaperFormRows;                     // +330 rows of a form name and a paper id
    DWORD nPaperFormRows;                     // +338
    void* apInterSheetList[SHEET_INTER_LISTS];   // +342 per-page setting lists 0-9, null until loaded
    void* pMyTabContext;                      // +422 null while the My Tab page is not live
    DWORD bDefaultPaperDlg;                   // +430 1 while the Default Paper Setting dialog is open
    BYTE  abPopupFree[12];                    // +434 free: the pop-up context sits before the Cancel copy
    // The constraint check's view of the sheet.
    void* pPaperLists;                        // +446 dmode::SheetPaperLists of the sheet, or null
    DWORD bPaperListsBound;                   // +454 1 while the sheet's own paper lists are bound
    DWORD dwStateFlags;                       // +458 0x80: a check wrote an edit field
    DWORD bPerPageCheck;                      // +462 the next check runs the per-page list checks
    BYTE  abFixSetting[SHEET_FIX_SETTING_SIZE];   // +466 "DD-FixSetting": count, 7 pairs of 32 + 32 chars
    ItemTipList itemTips;                     // +918 the page's combos with item tool-tips
    PaperChangeRecord paperBefore;            // +938
    BYTE  abColorHeadFree[20];                // +946 free: the colour cache lies whole further down
    // The device queries' state for this sheet.
    DWORD bUserSettingsLoaded;                // +966 the per-user authentication values were copied in
    DWORD bInterimCopyMade;                   // +970 InterimUI was copied to InterimUITmp
    DWORD dwLastUpdateCount;                  // +974 the UpdateCount the interim copy belongs to
    DWORD bHeaderFooterAcquired;              // +978
    DWORD bOverlayListAcquired;               // +982
    DWORD bDevHeaderFooterEmpty;              // +986 the device named no header/footer entry
    DWORD bAcquisitionStarted;                // +990
    DWORD bAcquired;                          // +994
    DWORD bOnUsb;                             // +998
    void* pUsbStatusList;                     // +1002 the last USB status list, VARNEL_D's to free
    BYTE  abInterimCopy[SHEET_INTERIM_COPY_SIZE];   // +1010 the sheet's copy of InterimUI
    // The printer's paper catalogue, and the copies its select dialogs keep while they are open.
    DWORD nEntryPaperNames;                   // +5482 0..256
    EntryPaperName aEntryPaperNames[ENTRY_PAPER_SLOTS];   // +5486
    DWORD nEntryPaperNamesBackup;             // +104174 the count when the select dialog opened
    EntryPaperName* pEntryPaperNamesBackup;   // +104178 257 slots, or null
    BYTE* pTrayEntryNameBackup;               // +104186 TRAY_ENTRY_NAME_BACKUP_SIZE bytes, or null
    DWORD nPaperProfiles;                     // +104194 0..500
    PaperProfile aPaperProfiles[PAPER_PROFILE_SLOTS];   // +104198
    DWORD nPaperProfilesBackup;               // +332654
    PaperProfile* pPaperProfilesBackup;       // +332658 501 slots, or null
    // The sheet's lists beside its private block, null until the first page loads them.
    void* pFormList;                          // +332666 FormList, or DevFormList on a device-overlay model
    void* pPublicWM;                          // +332674 room for 30 WMInfo
    DWORD nPublicWM;                          // +332682
    void* pPrivateWM;                         // +332686 room for 20 WMInfo
    DWORD nPrivateWM;                         // +332694
    void* pWMOrder;                           // +332698 room for 50 WMOrder
    DWORD nWMOrder;                           // +332706
    void* apProfileList[SHEET_PROFILE_LISTS]; // +332710 RGB source, simulation, destination
    DWORD anProfileCount[SHEET_PROFILE_LISTS];   // +332734
    void* pEasySetList;                       // +332746 the sheet's presets
    // Where each page's My Tab controls stand, for the My Tab menu: one array per page, in the My Tab
    // page table's order, null until the page recorded it.
    void* apMyTabCtrlRects[SHEET_MYTAB_PAGES];      // +332754
    SheetRoleStates roles;                    // +332810
    // The Acquisition Setting dialog's texts: clear text only here, never in a store or a log.
    WCHAR szCommunity[SHEET_COMMUNITY_CCH];          // +332834 the SNMP read community as the Configure page shows it
    WCHAR szCommunityBackup[SHEET_COMMUNITY_CCH];    // +332964 as the dialog found it, for Cancel
    WCHAR szDevPasswordBackup[SHEET_DEV_PASSWORD_CCH];   // +333094 szDevPassword as the dialog found it
    DWORD bDevPasswordAllowed;                       // +333240 the configured machine takes the password
    PreviewPanelState preview;                       // +333244
    PreviewPending previewPending;                   // +334012
    DWORD bPostcardQueried;                          // +334100 the postcard unit was asked for once
    DWORD bPostcardUnit;                             // +334104 the printer reported the unit
    // The user-defined paper dialogs: bit 0 a spin wrote its edit, bits 1-2 the size being edited.
    DWORD UserPaperFlags;                            // +334108
    // The paper profile list's defaults: its output-size rows, what it last accepted, and the
    // request it hands to the user-defined paper dialog.
    void* pProfileSizeRows;                          // +334112 164-byte rows, ended by a zero row; or null
    DWORD nProfileSizeRows;                          // +334120
    LONG  nProfileSizeCode;                          // +334124 the size last accepted
    LONG  nProfileFeedDirection;                     // +334128 the direction last accepted
    LONG  nProfileRequestSize;                       // +334132 while the user size is being chosen
    LONG  nProfileRequestWidth;                      // +334136 0.1 mm
    LONG  nProfileRequestHeight;                     // +334140
    DWORD bProfileEnterToggle;                       // +334144 an Enter press counts every other notification
    // The image shift dialogs' state.
    LONG  ImgShiftStartTab;                          // +334148 the tab the image shift dialog opens on
    LONG  ImgShiftTab1Shown;                         // +334152 the page was shown in this run of the dialog
    LONG  ImgShiftTab2Shown;                         // +334156
    LONG  PreciseIntervalMm;                         // +334160 the finer value behind a coarser text; 99999: none
    LONG  PreciseIntervalInch;                       // +334164
    LONG  PreciseOffsetMm;                           // +334168
    LONG  PreciseOffsetInch;                         // +334172
    // Watermark stores that held something unreadable when the sheet loaded them (bit 0 public, bit 1
    // private): the sheet shows them empty and its apply leaves them as they are.
    DWORD dwUnreadableWM;                            // +334176
    // The overlays stored on the printer, row n-1 for overlay number n, and what the file list of
    // them shares with the dialog that opens it.
    DevOverlayRow aDevOverlays[DEV_OVERLAY_COUNT];   // +334180
    DWORD bDevOverlaysFetched;                       // +392180 the list was fetched at sheet start
    DWORD nDevOvlSide;                               // +392184 the side being chosen: 1 front, 0 back
    DWORD nDevOvlChosen;                             // +392188 that side's number, then the one chosen
    LONG* pDevOvlPositions;                          // +392192 the file list's position table, or null
    // While a dialog's check runs, the paper view draws these instead of the fields, so that a
    // repaint in the middle of the check still shows the layout before the change.
    PreviewOverride nupOverride;                     // +392200 nNup
    PreviewOverride pageLayoutOverride;              // +392205 nPageLayout
    // The stamp format dialogs: the record the Date/Time dialog edits (1 the copy-protect stamp's,
    // any other value the date stamp's).
    BYTE  DateTimeEditTarget;                        // +392210
    BYTE  bAlignPad1;                                // +392211 keeps the DWORDs below on their alignment
    // The document pages' first-initialisation checks: the input the output method needs, asked for
    // once per sheet, and the User Setting dialog's mode while that check opens it.
    DWORD dwUserSettingMode;                         // +392212 bit 8: opened by the check; bit 16 cleared with it
    DWORD bOutputInputChecked;                       // +392216 the input check ran on this sheet
    DWORD bAuthUserWarned;                           // +392220 the device-authentication warning ran
    DWORD bDocPageInitialised;                       // +392224 a document page finished its first initialisation
    // The start-number range the opener of the page number start dialog gives it just before each opening.
    LONG  nPageNumStartMin;                          // +392228
    LONG  nPageNumStartMax;                          // +392232
    PaperViewPending paperPending;                   // +392236 what the paper view shows of open dialogs
    // The printer's colour resources of the colour adjustment dialogs.
    ColorResourceCache colorCache;                   // +392398
    ToneCurveCache toneCache;                        // +452686
    // The tab the Default Paper Setting dialog opens on: 0 the trays one by one, 1 the Auto tray.
    LONG  nDefaultPaperTab;                          // +497126
    // The Per Page Setting dialog: 1 while it opens (a check run then is part of the opening), and
    // what it hands its sub-dialogs before each opens: its working lists, the list and the entry.
    DWORD bPerPageInitialising;                      // +497130
    LONG  nPerPagePublishedList;                     // +497134 0..9
    LONG  nPerPagePublishedEntry;                    // +497138 1-based
    void* apPerPagePublished[SHEET_INTER_LISTS];     // +497142
    // The copy protect editors: the print-item check box cleared last, -1 when the last change set one.
    LONG  nCPLastClearedItem;                        // +497222
    // The Custom Paper Setting dialog: the record it edits, the record as it opened (whose forms OK
    // replaces) while it is held, and the device's paper list as it opened (Cancel puts it back).
    BYTE  abCustomPaperWork[2904];                   // +497226
    BYTE  abCustomPaperOpening[2904];                // +500130
    DWORD bCustomPaperOpeningHeld;                   // +503034
    BYTE  abDevCustomPaperSave[2252];                // +503038
    // The Overlay page and its Overlay Information dialog: the entries of the sheet's form list chosen
    // for the first pages and for the pages after them, and whether the dialog already stored a changed
    // list (its Cancel then keeps that list).
    void* OvlCurrentForm;                            // +505290 FormListEntry or DevFormEntry, or null
    void* OvlSecondForm;                             // +505298
    DWORD OvlFormListChanged;                        // +505306
    // The sheet's TrueType face names (a FontNameList), built once by the first dialog that lists
    // faces and freed with the sheet's lists; null until then.
    void* pFontNameList;                             // +505310
    // The document page that took the sheet's first apply: only it writes the preset order and lists.
    HWND  hPresetApplyOwner;                         // +505318
    // The Configure page: the key the last acquisition brought (origin 1 factory default, 2 user
    // defined, 3 unidentified), the key as last typed, and the device's custom papers read once per
    // sheet and, after a Refresh, waiting for the apply to store them.
    DWORD bKeyAcquired;                              // +505326
    SHORT nAcquiredKeyOrigin;                        // +505330
    char  szAcquiredKey[21];                         // +505332
    char  szTypedKey[21];                            // +505353
    DWORD bCustomPaperListLoaded;                    // +505374
    DWORD bCustomPaperSavePending;                   // +505378
    DWORD CopyGuardPasswordPrompt;                   // +505382 1 while the copy guard editor is open only to have a password typed
    // The Overlay page: the preview's watermark drawing record (a WatermarkDrawInfo, shared by the
    // page and its My Tab clone), how many Overlay page windows are alive, the colour dialog's custom
    // colours.
    void* pWmkDrawInfo;                              // +505386
    DWORD nOverlayPages;                             // +505394
    DWORD aOvlCustColors[16];                        // +505398 COLORREF
    // The per-page index paper and caption dialogs: bit 0 set while an up-down's own write to its
    // edit is pending (that change is only the echo), both tab types of the list as the dialog
    // opened, and the row's caption as the caption dialog opened (a TabText block of its own: the
    // reserve is too small for it). Cancel puts them back.
    DWORD dwTabSpinFlags;                            // +505462
    BYTE  abTabPaperBackup[80];                      // +505466 two TabPaper records
    void* pTabTextBackup;                            // +505546
    // My Tab's: the clones' help pairs (control id, help context; the guide's six first, a 0 id ends them),
    // the waiting dialog while the clones are rebuilt, and the guide's frame in the child's client
    // coordinates (empty while no guide is shown).
    DWORD* pMyTabCloneHelp;                          // +505554
    HWND  hMyTabWaitDlg;                             // +505562
    RECT  rcMyTabGuide;                              // +505570
    BYTE  abReserved[SHEET_WORKAREA_SIZE - 505586 - 56 - SHEET_OEMDEV_SIZE];  // for the pages that come later
    // The authentication dialog's: its parameter in a standalone block, then the private block as it
    // opened (Cancel puts it back); the copy ends the area.
    PopupDlgContext popup;
    BYTE  abAuthCancelCopy[SHEET_OEMDEV_SIZE];
};
#pragma pack(pop)
static_assert(sizeof(SheetWorkArea) == SHEET_WORKAREA_SIZE);
static_assert(offsetof(SheetWorkArea, szDevPassword) == 120 && offsetof(SheetWorkArea, szDeviceAddress) == 266);
static_assert(offsetof(SheetWorkArea, apInterSheetList) == 342 && offsetof(SheetWorkArea, abPopupFree) == 434);
static_assert(offsetof(SheetWorkArea, abAuthCancelCopy) == SHEET_WORKAREA_SIZE - SHEET_OEMDEV_SIZE);
static_assert(offsetof(SheetWorkArea, pPaperLists) == 446 && offsetof(SheetWorkArea, abFixSetting) == 466);
static_assert(sizeof(ItemTipCtrl) == 12 && sizeof(ItemTipList) == 20 && offsetof(SheetWorkArea, itemTips) == 918);
static_assert(sizeof(PaperChangeRecord) == 8 && offsetof(SheetWorkArea, paperBefore) == 938);
static_assert(sizeof(ColorResourceEntry) == 146 && offsetof(ColorResourceEntry, nIndex) == 48);
static_assert(sizeof(ColorResourceList) == 7448 && sizeof(ToneCurveChoiceList) == 14748);
static_assert(sizeof(ColorResourceCache) == 60288 && sizeof(ToneCurveCache) == 44440);
static_assert(offsetof(ColorResourceCache, colorConfigs) == 20 && offsetof(ColorResourceCache, nDefaultAltColor) == 60286);
static_assert(offsetof(ToneCurveCache, aDevCurves) == 6 && offsetof(ToneCurveCache, imgChoices) == 14752);
static_assert(offsetof(SheetWorkArea, bUserSettingsLoaded) == 966 && offsetof(SheetWorkArea, pUsbStatusList) == 1002);
static_assert(offsetof(SheetWorkArea, abInterimCopy) == 1010);
static_assert(offsetof(SheetWorkArea, DateTimeEditTarget) == 392210 && offsetof(SheetWorkArea, nPageNumStartMax) == 392232);
static_assert(offsetof(SheetWorkArea, nEntryPaperNames) == 5482 && offsetof(SheetWorkArea, aEntryPaperNames) == 5486);
static_assert(offsetof(SheetWorkArea, nEntryPaperNamesBackup) == 104174 && offsetof(SheetWorkArea, nPaperProfiles) == 104194);
static_assert(offsetof(SheetWorkArea, aPaperProfiles) == 104198 && offsetof(SheetWorkArea, pFormList) == 332666);
static_assert(offsetof(SheetWorkArea, apProfileList) == 332710 && offsetof(SheetWorkArea, pEasySetList) == 332746);
static_assert(offsetof(SheetWorkArea, apMyTabCtrlRects) == 332754);
static_assert(offsetof(SheetWorkArea, roles) == 332754 + 8 * SHEET_MYTAB_PAGES && sizeof(SheetRoleStates) == 24);
static_assert(offsetof(SheetWorkArea, szCommunity) == 332834 && offsetof(SheetWorkArea, szDevPasswordBackup) == 333094);
static_assert(offsetof(SheetWorkArea, bDevPasswordAllowed) == 333240 && offsetof(SheetWorkArea, preview) == 333244);
static_assert(sizeof(PreviewPanelState) == 768 && sizeof(PreviewPending) == 88);
static_assert(offsetof(PreviewPanelState, aRows) == 8 && offsetof(PreviewPanelState, nRows) == 752);
static_assert(offsetof(PreviewPanelState, nScrollX) == 760);
static_assert(offsetof(SheetWorkArea, previewPending) == 334012 && offsetof(SheetWorkArea, UserPaperFlags) == 334108);
static_assert(offsetof(SheetWorkArea, nProfileSizeCode) == 334124 && offsetof(SheetWorkArea, ImgShiftStartTab) == 334148);
static_assert(offsetof(SheetWorkArea, PreciseOffsetInch) == 334172 && offsetof(SheetWorkArea, dwUnreadableWM) == 334176);
static_assert(sizeof(DevOverlayRow) == 580 && offsetof(SheetWorkArea, aDevOverlays) == 334180);
static_assert(offsetof(SheetWorkArea, bDevOverlaysFetched) == 392180 && offsetof(SheetWorkArea, pDevOvlPositions) == 392192);
static_assert(offsetof(SheetWorkArea, nupOverride) == 392200 && offsetof(SheetWorkArea, DateTimeEditTarget) == 392210);
static_assert(offsetof(SheetWorkArea, dwUserSettingMode) == 392212 && offsetof(SheetWorkArea, bDocPageInitialised) == 392224);
static_assert(offsetof(SheetWorkArea, nPageNumStartMin) == 392228 && offsetof(SheetWorkArea, paperPending) == 392236);
static_assert(offsetof(SheetWorkArea, colorCache) == 392398 && offsetof(SheetWorkArea, toneCache) == 452686);
static_assert(offsetof(SheetWorkArea, nDefaultPaperTab) == 497126);
static_assert(offsetof(SheetWorkArea, bPerPageInitialising) == 497130 && offsetof(SheetWorkArea, apPerPagePublished) == 497142);
static_assert(offsetof(SheetWorkArea, nCPLastClearedItem) == 497222 && offsetof(SheetWorkArea, abCustomPaperWork) == 497226);
static_assert(offsetof(SheetWorkArea, abDevCustomPaperSave) == 503038);
static_assert(offsetof(SheetWorkArea, OvlCurrentForm) == 505290 && offsetof(SheetWorkArea, pFontNameList) == 505310);
static_assert(offsetof(SheetWorkArea, hPresetApplyOwner) == 505318 && offsetof(SheetWorkArea, bKeyAcquired) == 505326);
static_assert(offsetof(SheetWorkArea, szTypedKey) == 505353 && offsetof(SheetWorkArea, CopyGuardPasswordPrompt) == 505382);
static_assert(offsetof(SheetWorkArea, pWmkDrawInfo) == 505386 && offsetof(SheetWorkArea, dwTabSpinFlags) == 505462);
static_assert(offsetof(SheetWorkArea, pTabTextBackup) == 505546 && offsetof(SheetWorkArea, pMyTabCloneHelp) == 505554);
static_assert(offsetof(SheetWorkArea, rcMyTabGuide) == 505570 && offsetof(SheetWorkArea, abReserved) == 505586);

struct SheetPage {
    void*   pfnPageProc;      // the page thunk
    DWORD   dwTemplateId;     // dialog template in VARNEL_S
    HMODULE hTemplateModule;
    WORD    wIconId;          // not used
    DWORD   dwFlags;          // bit 0 Help button, bit 2 template module set
    WCHAR   szTitle[48];      // empty: the template's caption
};

// The blocks are 8-aligned: the pages view them as the DEVMODE code's records.
struct SheetState {
    BYTE        bContextKind;     // CONTEXT_KIND_SHEET
    BYTE        bSheetMarker;     // SHEET_MARKER_*; the accessors ignore it
    SheetState* pSelf;
    DWORD       cbSize;
    LONG        nPages;
    SheetPage   aPages[SHEET_MAX_PAGES];
    HANDLE      hPrinter;
    WCHAR       szPrinterName[260];
    DWORD       bPermitted;
    DWORD       dwSheetKind;      // SheetKind
    BYTE*       pWorkState;       // -> abWorkState
    HANDLE      hHeap;
    alignas(8) BYTE abWorkState[SHEET_DMODESTATE_SIZE];
    HANDLE      ahPages[SHEET_MAX_PAGES];
    void*       pfnComPropSheet;
    HANDLE      hComPropSheet;
    alignas(8) BYTE abPreviewOEMDev[SHEET_OEMDEV_SIZE];
    DWORD       bPreviewFrozen;
    alignas(8) BYTE abDefaultOEMDev[SHEET_OEMDEV_SIZE];
    alignas(8) BYTE abBackupOEMDev[SHEET_OEMDEV_SIZE];
    DWORD       bStdItems;        // always 0 in a SheetState
    SheetWorkArea work;
    BidiInitInfo  bidi;
    alignas(8) BYTE abDefaultDevOption[SHEET_DEVOPTION_SIZE];
    SheetState* pSelf2;
};
static_assert(offsetof(SheetState, bContextKind) == 0 && offsetof(SheetState, bSheetMarker) == 1);
