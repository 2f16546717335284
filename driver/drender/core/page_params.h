// The page set-up record: the per-page fields of the job settings that travel with every page, so a page
// started, recorded or replayed later is printed with the settings it was drawn with.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

#pragma pack(push, 1)
struct PageParams {
    SHORT nPaperSize;               // +0
    SHORT cxPaper, cyPaper;         // +2   0.1 mm
    SHORT nOutPaperSize;            // +6
    SHORT cxOutPaper, cyOutPaper;   // +8
    SHORT nMediaType;               // +12
    SHORT nDefaultSource;           // +14
    BYTE nOrientation;              // +16  1 portrait, else landscape
    BYTE zero17;
    SHORT nScale;                   // +18  percent
    BYTE nBinding;                  // +20
    BYTE bBinding;                  // +21
    SHORT nBindingUp, nBindingDown; // +22
    BYTE bNup, nNup;                // +26
    BYTE nDuplex;                   // +28  1 one-sided
    BYTE bRotate180;                // +29
    BYTE nPageLayout;               // +30
    BYTE bPageBorder;               // +31
    BYTE bImgShift;                 // +32
    BYTE zero33[9];
    BYTE bWmk;                      // +42
    BYTE zero43;
    WORD wWmkListPos;               // +44
    WMInfo WmkInfo;                 // +46
    BYTE bHeadFooter, bNumbering, nNumberingType, nNumberingDensity, nNumberingColor, nNumberingMode;  // +495
    BYTE zero501;
    SHORT nNumberingStartNum;       // +502
    BYTE bDateStamp, nDateStampType, nDateStampMode, bPageStamp, nPageStampMode;  // +504
    BYTE zero509;
    SHORT nPageStampStartPage;      // +510
    SHORT nPageStampStartNum;       // +512
    BYTE bJobHeaderDone;            // +514 the job header had been written when the page started
    BYTE bTabMark;                  // +515 255 when captured; 1 and 0 choose the tab stream after the page
    float rDrawnShare;              // +516 share of the printable area drawn, 0 until computed
};
#pragma pack(pop)

#define PAGEPARAMS_AT(field, off) static_assert(offsetof(PageParams, field) == (off), #field)
static_assert(sizeof(PageParams) == 520);
PAGEPARAMS_AT(cxPaper, 2);           PAGEPARAMS_AT(nOutPaperSize, 6);     PAGEPARAMS_AT(nMediaType, 12);
PAGEPARAMS_AT(nDefaultSource, 14);   PAGEPARAMS_AT(nOrientation, 16);     PAGEPARAMS_AT(nScale, 18);
PAGEPARAMS_AT(nBinding, 20);         PAGEPARAMS_AT(bBinding, 21);         PAGEPARAMS_AT(nBindingUp, 22);
PAGEPARAMS_AT(nBindingDown, 24);     PAGEPARAMS_AT(bNup, 26);             PAGEPARAMS_AT(nDuplex, 28);
PAGEPARAMS_AT(bRotate180, 29);       PAGEPARAMS_AT(bImgShift, 32);        PAGEPARAMS_AT(bWmk, 42);
PAGEPARAMS_AT(wWmkListPos, 44);      PAGEPARAMS_AT(WmkInfo, 46);          PAGEPARAMS_AT(bHeadFooter, 495);
PAGEPARAMS_AT(nNumberingMode, 500);  PAGEPARAMS_AT(nNumberingStartNum, 502); PAGEPARAMS_AT(bDateStamp, 504);
PAGEPARAMS_AT(nPageStampMode, 508);  PAGEPARAMS_AT(nPageStampStartPage, 510); PAGEPARAMS_AT(nPageStampStartNum, 512);
PAGEPARAMS_AT(bJobHeaderDone, 514);  PAGEPARAMS_AT(bTabMark, 515);        PAGEPARAMS_AT(rDrawnShare, 516);
#undef PAGEPARAMS_AT
static_assert(sizeof(PageParams) <= sizeof(XlPDEV::pageSetup) && sizeof(PageParams) <= sizeof(XlPDEV::curParams));

// The first 514 bytes: taken from the job settings, and put back before a recorded page is replayed.
void CapturePageParams(const OEMDEV& job, PageParams* out);
void ApplyPageParams(const PageParams& page, OEMDEV* job);
// The record of a page starting now: the job settings, whether the job header is out, the capture mark.
void CapturePageSetup(XlPDEV* pdev, PageParams* out);
// The records the PDEV keeps, read and written by value: their bytes sit at fixed offsets of the PDEV.
PageParams LoadPageParams(const BYTE* at);
void StorePageParams(BYTE* at, const PageParams& page);
