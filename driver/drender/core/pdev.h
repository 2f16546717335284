// The renderer's PDEV: one 67,824-byte record whose layout is binding, because the printer-interface
// library receives it byte for byte and reads fields at fixed offsets. Packed, so that the pointer
// members that sit off 8-byte boundaries stay where they belong; every offset is pinned below.
#pragma once
#include <cstddef>

#include "common/driver_dmode.h"
#include "plat/ddi.h"
#include "plat/types.h"

inline constexpr WORD kPdevMarker = 0x8940;
inline constexpr LONG kPdevSize = 67824;
inline constexpr int kMaxBands = 128;
inline constexpr int kBandSlots = 129;
inline constexpr int kBufSlots = 11;
inline constexpr int kSpoolSlot = 10;
inline constexpr int kExtraSlots = 5;
inline constexpr DWORD kDevOptionInState = 20044;       // the device block's option array within DModeState
inline constexpr DWORD kDevOptionEmfSpoolWord = 15232;  // 16-bit word of the option array
inline constexpr ULONG_PTR kNoFormFile = ~ULONG_PTR(0);

// fJobState bits.
enum : DWORD {
    JOB_OPEN = 0x1,
    JOB_PAGE_OPEN = 0x2,
    JOB_BYTES_SENT = 0x4,
    JOB_ABORTED = 0x8,
    JOB_PAGE_SENT = 0x10,
};

#pragma pack(push, 1)

// The job settings as the interface library hands them on: driver DEVMODE, 8 bytes, device block.
struct DModeState {
    DriverDMode dm;                 // +0
    BYTE reserved_19904[8];         // +19904
    BYTE devDMode[16104];           // +19912 the device block; its option array at +20044
};
static_assert(sizeof(DModeState) == DRIVER_DMODE_WORK_SIZE);
static_assert(offsetof(DModeState, devDMode) == DRIVER_DMODE_WORK_DEVDMODE);

// Page geometry in the page's own orientation: four lengths in 0.1 mm, then device pixels.
struct PageGeometry {
    LONG cxPaper, cyPaper;          // +0
    LONG cxPrintable, cyPrintable;  // +8
    LONG cxPaperPx, cyPaperPx;      // +16
    LONG cxPrintablePx, cyPrintablePx;  // +24
    LONG xOffsetPx, yOffsetPx;      // +32 physical offsets
};
static_assert(sizeof(PageGeometry) == 40);

struct BandParamsRec {
    LONG nMinBands, nMaxBands;      // +0
    LONG nAlignX;                   // +8  bytes
    LONG nAlignY;                   // +12 rows
    LONG nOrder;                    // +16 17 bands top to bottom, 18 strips left to right, 34 right to left
    LONG fBand;                     // +20 bit 0 forces a banding surface
};
static_assert(sizeof(BandParamsRec) == 24);

struct BandGeoRec {
    LONG cxBand, cyBand, lStride;   // +0
    RECTL rcErase;                  // +12
    RECTL rcPage;                   // +28
    LONG cxPage, cyPage, lStridePage, zero;  // +44
};
static_assert(sizeof(BandGeoRec) == 60);

struct BandEntry {
    LONG x, y;                      // +0  origin on the page
    LONG cxSurface, cySurface;      // +8
    LONG cxUsed, cyUsed;            // +16
    LONG lStride;                   // +24
    DWORD fl;                       // +28 bit 0: rendered
    BYTE reserved[16];              // +32
};
static_assert(sizeof(BandEntry) == 48);

struct BlockChainRec {
    LONG cbBlock;                   // +0  1,024
    LONG zero;                      // +4
    BYTE* pFirst;                   // +8  each block's next pointer at its +8
    BYTE* pLast;                    // +16
    LONG cbFree;                    // +24 1,008
    BYTE pad[4];                    // +28
};
static_assert(sizeof(BlockChainRec) == 32);

// Device colour block: kind, halftone pattern size, device pel DPI, COLORINFO.
struct DevColorRec {
    LONG nKind;
    LONG ulHTPatternSize;
    LONG ulDevicePelsDPI;
    COLORINFO ci;
};
static_assert(sizeof(DevColorRec) == 132);

// Written at enable and never again; the Parts that read the option bits own their meaning.
struct XlSettings {
    LONG nOrientation;              // +0    36,032
    LONG nResoX, nResoY, nResoXY;   // +4
    LONG nDitherKind;               // +16   36,048
    BYTE abDither[1024];            // +20
    LONG nColorKind;                // +1044 37,076
    BYTE abColor[1024];             // +1048
    DevColorRec devColor;           // +2072 38,104
    COLORADJUSTMENT caAdjust;       // +2204 38,236
    LONG reserved_2228;             // +2228 38,260
    BYTE reserved_2232[768];        // +2232
    LONG nCopies;                   // +3000 39,032
    LONG cbSpool;                   // +3004
    LONG nSurfaceKind;              // +3008 1 engine bitmap, 2 device-managed surface
    LONG nPixelKind;                // +3012
    DWORD fRaster;                  // +3016
    DWORD fRaster2;                 // +3020
    DWORD fVector;                  // +3024
    LONG nOne;                      // +3028
    DWORD acbExtra[kExtraSlots];    // +3032
    BYTE reserved_3052[104];        // +3052
};
static_assert(sizeof(XlSettings) == 3156);

struct InterSheetList;

// What the job-ticket commands read while they are written: the per-page entry being written and the
// texts the per-page handlers build for it, the custom paper and the tab bank the header writes next.
struct JobTicketValues {
    InterSheetList* pPerPageList;   // +0  working copy of the per-page list (or the escape's own list)
    char** apszPageRanges;          // +8  one 514-byte page-range text per entry
    DWORD* anPerPageMode;           // +16 one print mode per entry
    SHORT iPerPageEntry;            // +24
    SHORT iCustomPaperSel;          // +26 0 none, 1 to 29 an entry of CustomPaper
    SHORT iTabBank;                 // +28 1 or 2
    BYTE reserved_30[2];
    const char* pszStartRow;        // +32 name of the start-table row being written, or null
    BYTE reserved_40[908];
};
static_assert(sizeof(JobTicketValues) == 948);
static_assert(offsetof(JobTicketValues, iPerPageEntry) == 24 && offsetof(JobTicketValues, iCustomPaperSel) == 26);
static_assert(offsetof(JobTicketValues, iTabBank) == 28 && offsetof(JobTicketValues, pszStartRow) == 32);

struct XlPDEV {
    WORD wMarker;                   // 0
    BYTE reserved_2[2];
    LONG cbPDEV;                    // 4
    DModeState dmState;             // 8
    DModeState* pdmState;           // 36,024
    XlSettings Settings;            // 36,032
    BYTE reserved_39188[4];
    WCHAR szPrinterName[260];       // 39,192
    WCHAR szLogAddress[260];        // 39,712
    WCHAR szDocName[260];           // 40,232
    WCHAR szDocName2[260];          // 40,752
    LONG nJobId;                    // 41,272
    PageGeometry PageGeo[3];        // 41,276
    BYTE geoExtra[16];              // 41,396
    BandParamsRec BandParams;       // 41,412
    BYTE reserved_41436[16];
    LOGFONTW lfDefault;             // 41,452
    LOGFONTW lfAnsiVar;
    LOGFONTW lfAnsiFix;
    LONG cFonts;                    // 41,728
    DWORD reserved_41732;
    BlockChainRec BlockChain;       // 41,736
    HANDLE hPrinter;                // 41,768
    HDEV hdev;                      // 41,776
    HPALETTE hPalette;              // 41,784
    HSURF hSurface;                 // 41,792
    HANDLE hFontModule;             // 41,800
    HANDLE hResModule;              // 41,808
    XlPDEV* pSelf;                  // 41,816
    LONG reserved_41824;
    BYTE reserved_41828[1024];
    LONG nOrientation;              // 42,852
    LONG nPageInDoc;                // 42,856
    LONG nPagesDoc;                 // 42,860
    LONG nPagesPDEV;                // 42,864
    BandGeoRec BandGeo;             // 42,868
    BYTE reserved_42928[16];
    BandEntry Bands[kBandSlots];    // 42,944
    LONG nBands;                    // 49,136
    LONG iBand;                     // 49,140
    POINTL ptlBand;                 // 49,144
    BYTE reserved_49152[8];
    LONG bBanding;                  // 49,160
    LONG nResoX, nResoY, nResoXY;   // 49,164
    LONG nCopiesAtEnable;           // 49,176
    BYTE reserved_49180[4];
    BYTE* pWork;                    // 49,184
    BYTE* apBuf[kBufSlots];         // 49,192
    DWORD acbBuf[kBufSlots];        // 49,280
    DWORD cbSpoolCap;               // 49,324
    DWORD cbSpoolFill;              // 49,328
    DWORD fJobState;                // 49,332
    BYTE reserved_49336[16];
    BYTE* apExtra[kExtraSlots];     // 49,352
    DWORD acbExtra[kExtraSlots];    // 49,392
    BYTE reserved_49412[4];
    LONG nSurfPixel;                // 49,416
    BYTE reserved_49420[4];
    PVOID pvBandBits;               // 49,424
    LONG SurfInfo[4];               // 49,432 width, height, stride, height
    BYTE reserved_49448[8];
    LONG nDitherKind;               // 49,456
    BYTE abDither[1024];
    LONG nColorKind;                // 50,484
    BYTE abColor[1024];
    DevColorRec DevColor;           // 51,512
    COLORADJUSTMENT caDefault;      // 51,644
    BYTE reserved_51668[1812];
    BYTE reserved_53480[8];
    BYTE XlStateCache[340];         // 53,488 with the font download list
    BYTE curParams[520];            // 53,828
    BYTE beginPageWork[1052];       // 54,348
    BYTE pageSetup[520];            // 55,400
    // Job and page state.
    DWORD fPageMarks;               // 55,920
    BYTE clipPathCache[20];         // 55,924
    LONG bPageEndDrawing;           // 55,944
    LONG bTabSheet;                 // 55,948
    LONG bPageDrawn;                // 55,952
    DWORD cbFontMemUsed;            // 55,956
    DWORD cbFontMemSize;            // 55,960
    BYTE reserved_55964[4];
    DWORD nDrawnRects;              // 55,968
    RECTL* rcDrawn;                 // 55,972
    BYTE reserved_55980[4];
    LONG cxPagePixels;              // 55,984
    LONG cyPagePixels;              // 55,988
    BYTE reserved_55992[8];
    WORD nCellCounter;              // 56,000
    BYTE reserved_56002[2];
    LONG bPageOpen;                 // 56,004
    POINTL ptCell[16];              // 56,008 origins of the cells of the sheet
    LONG cxCell, cyCell;            // 56,136
    LONG nCellScale[2];             // 56,144 millionths, 1,000,000 at enable
    SIZEL szScaledPage;             // 56,152
    LONG dxCentre, dyCentre;        // 56,160
    PVOID pCellOrder;               // 56,168
    LONG nImageCompress;            // 56,176
    LONG nJpegSampling;             // 56,180
    LONG nJpegQuality;              // 56,184
    HMODULE hJpegLib;               // 56,188
    BYTE reserved_56196[4];
    LONG bRecording;                // 56,200
    LONG bFontsPerPage;             // 56,204
    PVOID pPageBuf;                 // 56,208
    PVOID pJobStore;                // 56,216
    BYTE segments[28];              // 56,224 job and page segment lists
    BYTE sideValues[48];            // 56,252 side and set-up values, sheet side, page origin, sheet values
    LONG bSettingsChanged;          // 56,300
    LONG nLastJobId;                // 56,304
    BYTE sheetOrientation[8];       // 56,308
    LONG nLastTabIndex;             // 56,316
    BYTE tabRecordings[16];         // 56,320 tab recordings open, the deferred tab sheet held aside
    PVOID pInterSheetList;          // 56,336
    BYTE tabState[36];              // 56,344 tab-paper flags, saved values, tab row index
    WORD wPageCopies;               // 56,380
    char szJobIdent[27];            // 56,382
    BYTE reserved_56409[3];
    LONG bOverlayStream;            // 56,412
    LONG bCancelled;                // 56,416
    WORD iInterimControl;           // 56,420
    BYTE reserved_56422[2];
    HANDLE hFormFile;               // 56,424
    char szJobDate[9];              // 56,432
    BYTE reserved_56441[3];
    BYTE watermarkLists[44];        // 56,444
    BYTE CustomPaper[2904];         // 56,488
    WORD wJobTicket;                // 59,392
    WORD wJobTicket2;               // 59,394 cleared at enable
    LONG bSkipReplay;               // 59,396
    BYTE reserved_59400[348];
    LONG bBlankSide;                // 59,748
    LONG cpTile[2];                 // 59,752
    WCHAR szCallerCode[8];          // 59,760
    BYTE reserved_59776[48];
    WORD wDevFontState;             // 59,824
    PVOID pDevFontTable;            // 59,826
    BYTE fontState[2526];           // 59,834
    WORD wMarker2;                  // 62,360
    BYTE reserved_62362[6];
    PVOID CmdTables[4];             // 62,368 BeginPage, PJL_StartCommand, PJL_EndCommand, colour command lists
    JobTicketValues jobTicket;      // 62,400
    BYTE AuthMiddleServer[4472];    // 63,348
    WORD wJobTicket3;               // 67,820
    BYTE reserved_67822[2];
};

#pragma pack(pop)

#define XLPDEV_AT(field, off) static_assert(offsetof(XlPDEV, field) == (off), #field)
static_assert(sizeof(XlPDEV) == kPdevSize);
XLPDEV_AT(wMarker, 0);              XLPDEV_AT(cbPDEV, 4);               XLPDEV_AT(dmState, 8);
XLPDEV_AT(pdmState, 36024);         XLPDEV_AT(Settings, 36032);         XLPDEV_AT(szPrinterName, 39192);
XLPDEV_AT(szLogAddress, 39712);     XLPDEV_AT(szDocName, 40232);        XLPDEV_AT(szDocName2, 40752);
XLPDEV_AT(nJobId, 41272);           XLPDEV_AT(PageGeo, 41276);          XLPDEV_AT(geoExtra, 41396);
XLPDEV_AT(BandParams, 41412);       XLPDEV_AT(lfDefault, 41452);        XLPDEV_AT(lfAnsiVar, 41544);
XLPDEV_AT(lfAnsiFix, 41636);        XLPDEV_AT(cFonts, 41728);           XLPDEV_AT(BlockChain, 41736);
XLPDEV_AT(BlockChain.pFirst, 41744); XLPDEV_AT(BlockChain.cbFree, 41760);
XLPDEV_AT(hPrinter, 41768);         XLPDEV_AT(hdev, 41776);             XLPDEV_AT(hPalette, 41784);
XLPDEV_AT(hSurface, 41792);         XLPDEV_AT(hFontModule, 41800);      XLPDEV_AT(hResModule, 41808);
XLPDEV_AT(pSelf, 41816);            XLPDEV_AT(nOrientation, 42852);     XLPDEV_AT(nPageInDoc, 42856);
XLPDEV_AT(nPagesDoc, 42860);        XLPDEV_AT(nPagesPDEV, 42864);       XLPDEV_AT(BandGeo, 42868);
XLPDEV_AT(Bands, 42944);            XLPDEV_AT(nBands, 49136);           XLPDEV_AT(iBand, 49140);
XLPDEV_AT(ptlBand, 49144);          XLPDEV_AT(bBanding, 49160);         XLPDEV_AT(nResoX, 49164);
XLPDEV_AT(nCopiesAtEnable, 49176);  XLPDEV_AT(pWork, 49184);            XLPDEV_AT(apBuf, 49192);
XLPDEV_AT(acbBuf, 49280);           XLPDEV_AT(cbSpoolCap, 49324);       XLPDEV_AT(cbSpoolFill, 49328);
XLPDEV_AT(fJobState, 49332);        XLPDEV_AT(apExtra, 49352);          XLPDEV_AT(acbExtra, 49392);
XLPDEV_AT(nSurfPixel, 49416);       XLPDEV_AT(pvBandBits, 49424);       XLPDEV_AT(SurfInfo, 49432);
XLPDEV_AT(nDitherKind, 49456);      XLPDEV_AT(nColorKind, 50484);       XLPDEV_AT(DevColor, 51512);
XLPDEV_AT(caDefault, 51644);        XLPDEV_AT(reserved_53480, 53480);   XLPDEV_AT(XlStateCache, 53488);
XLPDEV_AT(curParams, 53828);        XLPDEV_AT(beginPageWork, 54348);    XLPDEV_AT(pageSetup, 55400);
XLPDEV_AT(fPageMarks, 55920);       XLPDEV_AT(clipPathCache, 55924);    XLPDEV_AT(bPageEndDrawing, 55944);
XLPDEV_AT(bTabSheet, 55948);        XLPDEV_AT(bPageDrawn, 55952);       XLPDEV_AT(cbFontMemUsed, 55956);
XLPDEV_AT(nDrawnRects, 55968);      XLPDEV_AT(rcDrawn, 55972);          XLPDEV_AT(cxPagePixels, 55984);
XLPDEV_AT(nCellCounter, 56000);     XLPDEV_AT(bPageOpen, 56004);        XLPDEV_AT(ptCell, 56008);
XLPDEV_AT(nCellScale, 56144);     XLPDEV_AT(pCellOrder, 56168);
XLPDEV_AT(nImageCompress, 56176);   XLPDEV_AT(hJpegLib, 56188);         XLPDEV_AT(bRecording, 56200);
XLPDEV_AT(bFontsPerPage, 56204);    XLPDEV_AT(pPageBuf, 56208);         XLPDEV_AT(pJobStore, 56216);
XLPDEV_AT(segments, 56224);         XLPDEV_AT(bSettingsChanged, 56300); XLPDEV_AT(nLastJobId, 56304);
XLPDEV_AT(nLastTabIndex, 56316);    XLPDEV_AT(wPageCopies, 56380);      XLPDEV_AT(szJobIdent, 56382);
    XLPDEV_AT(pInterSheetList, 56336);  XLPDEV_AT(tabState, 56344);     XLPDEV_AT(tabRecordings, 56320);
XLPDEV_AT(bOverlayStream, 56412);   XLPDEV_AT(bCancelled, 56416);       XLPDEV_AT(iInterimControl, 56420);
XLPDEV_AT(hFormFile, 56424);        XLPDEV_AT(szJobDate, 56432);        XLPDEV_AT(watermarkLists, 56444);
XLPDEV_AT(CustomPaper, 56488);      XLPDEV_AT(wJobTicket2, 59394);      XLPDEV_AT(bSkipReplay, 59396);
XLPDEV_AT(bBlankSide, 59748);       XLPDEV_AT(szCallerCode, 59760);     XLPDEV_AT(pDevFontTable, 59826);
XLPDEV_AT(wMarker2, 62360);         XLPDEV_AT(CmdTables, 62368);        XLPDEV_AT(jobTicket, 62400);
XLPDEV_AT(AuthMiddleServer, 63348); XLPDEV_AT(wJobTicket3, 67820);
XLPDEV_AT(jobTicket.pPerPageList, 62400); XLPDEV_AT(jobTicket.apszPageRanges, 62408);
XLPDEV_AT(jobTicket.anPerPageMode, 62416); XLPDEV_AT(jobTicket.iPerPageEntry, 62424);
XLPDEV_AT(jobTicket.iCustomPaperSel, 62426); XLPDEV_AT(jobTicket.iTabBank, 62428);
XLPDEV_AT(Settings.nDitherKind, 36048);  XLPDEV_AT(Settings.nColorKind, 37076);
XLPDEV_AT(Settings.devColor, 38104);     XLPDEV_AT(Settings.caAdjust, 38236);
XLPDEV_AT(Settings.nCopies, 39032);      XLPDEV_AT(Settings.cbSpool, 39036);
XLPDEV_AT(Settings.fVector, 39056);      XLPDEV_AT(Settings.acbExtra, 39064);
static_assert(offsetof(XlPDEV, dmState) + offsetof(DModeState, dm.oem) == 232);
static_assert(offsetof(XlPDEV, dmState) + offsetof(DModeState, dm.dwTrailer) == 19904);
static_assert(offsetof(XlPDEV, dmState) + offsetof(DModeState, devDMode) == 19920);
static_assert(offsetof(XlPDEV, dmState) + kDevOptionInState + kDevOptionEmfSpoolWord == 35284);
#undef XLPDEV_AT

// The first check of every DDI entry: the markers at both ends and the size.
BOOL IsValidPDEV(const XlPDEV* pdev);

// The PDEV of a surface the engine hands back: the device handle of the surface is the PDEV.
inline XlPDEV* PdevOf(const SURFOBJ* pso) { return pso ? reinterpret_cast<XlPDEV*>(pso->dhpdev) : nullptr; }

// The private block and the option array of the job settings.
inline OEMDEV& JobOem(XlPDEV* pdev) { return pdev->pdmState->dm.oem; }
inline BYTE* JobDevOption(XlPDEV* pdev) { return reinterpret_cast<BYTE*>(pdev->pdmState) + kDevOptionInState; }
