// What the job writes around its pages: the job header, BeginPage and EndPage with the page's set-up, and
// the job end; and the per-job values that let a job send a tray or a media type only when it changes.
#pragma once
#include "drender/core/pdev.h"

// The page's set-up as BeginPage reads it.
struct XlPageSetup {
    SHORT nPaperSize;
    LONG cxPaper, cyPaper;          // 0.1 mm
    SHORT nMediaType;
    SHORT nDefaultSource;
    BYTE nOrientation;              // 1 portrait, else landscape
    BYTE nDuplex;                   // 1 one-sided
    BYTE bRotate180;
};
XlPageSetup CapturePageSetup(XlPDEV* pdev);

// The per-job values, inside the PDEV's side and set-up bytes.
struct XlSideValues {
    WORD wLastTray;
    WORD wLastMediaType;
    BYTE byOrientation;
    WORD wFirstOrientation;
    BYTE byLastDuplexSeen;
    BYTE byLastDuplexSent;
    WORD wLastCopies;
    DWORD dwSideTotal;              // sides times copies, blank sides included
    DWORD nSheetSide;               // odd: the next page falls on a back side
};
XlSideValues LoadSideValues(const XlPDEV* pdev);
void StoreSideValues(XlPDEV* pdev, const XlSideValues& v);
void ClearSideValues(XlPDEV* pdev);   // the values a job starts with
BOOL IsJobHeaderDone(const XlPDEV* pdev);
void SetJobHeaderDone(XlPDEV* pdev, BOOL done);

// The job's document-level framing.
void StartJob(XlPDEV* pdev);
void StartPageOutput(XlPDEV* pdev);
void EndPageOutput(XlPDEV* pdev);
void EndJob(XlPDEV* pdev);

void XlBeginSession(XlPDEV* pdev);
void XlBeginPage(XlPDEV* pdev, const XlPageSetup& page);
void XlEndPage(XlPDEV* pdev, WORD copies);
BYTE XlPageOrientation(XlPDEV* pdev, const XlPageSetup& page);

// Sides an EndPage advances the side counter by: a one-sided page always ends on a sheet boundary, and a
// request for a new sheet skips the back side.
DWORD XlSideStep(BYTE lastDuplexSeen, DWORD sideCounter, BOOL newSheet);
// A custom page's size as sent: the height held to the model's largest custom height.
void XlClampCustomSize(LONG width, LONG height, LONG maxHeight, WORD* outWidth, WORD* outHeight);
// The MediaSize code of a standard paper's size value.
BYTE XlMediaSizeCode(LONG v);
// The copies each page is printed with: the printer repeats a collated job itself.
WORD XlPageCopies(XlPDEV* pdev);

// The PJL job header; empty until the job control language writer joins.
void BuildPJLJobHeader(XlPDEV* pdev);

// Values of the BeginPage command options: a decimal text read digit by digit from the right (a character
// counts by its low four bits), a vendor-unique command ("VDU/" and code_value/ fields) and the PCL XL
// names of media sizes and sources (255 when not listed).
DWORD ParseDecimalString(const char* text);
BOOL IsVendorUniqueCommand(const char* text);
void XlSendVendorUnique(XlPDEV* pdev, const char* command);
BYTE XlMediaSizeValue(const char* name);
BYTE XlMediaSourceValue(const char* name);
