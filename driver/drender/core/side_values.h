// The per-job side and set-up values kept in the PDEV: what was last sent, the sheet side counter and the
// job-header mark. Plain reads and writes of PDEV bytes, below everything that sequences pages.
#pragma once
#include "drender/core/pdev.h"

// The per-job values, inside the PDEV's side and set-up bytes.
struct XlSideValues {
    WORD wLastTray;
    WORD wLastMediaType;
    BYTE byLastDuplexSeen;
    BYTE byLastDuplexSent;
    WORD wLastCopies;
    WORD wFirstOrientation;         // orientation of the first page since the memory was cleared; 0 none
    BYTE byOrientation;
    DWORD dwSideTotal;              // sides times copies, blank sides included
    DWORD nSheetSide;               // odd: the next page falls on a back side
};
// No tray (or media type) has been sent in this job yet: tray 0 is a tray like any other and must reach the
// first page.
inline constexpr WORD kNoTraySent = 0xFFFF;
inline constexpr WORD kNoMediaTypeSent = 0xFFFF;

XlSideValues LoadSideValues(const XlPDEV* pdev);
void StoreSideValues(XlPDEV* pdev, const XlSideValues& v);
void ClearSideValues(XlPDEV* pdev);   // the values a job starts with
// Under the driver's own imposition the job's orientation is its sheets' from the job header on; the page
// orientation it had before is kept here (0: the job's orientation is the page's own).
BYTE LoadOwnOrientation(const XlPDEV* pdev);
void StoreOwnOrientation(XlPDEV* pdev, BYTE orientation);
BOOL IsJobHeaderDone(const XlPDEV* pdev);
void SetJobHeaderDone(XlPDEV* pdev, BOOL done);

// The binding edge code a binding kind stands for on a page of this orientation: models that bind on four
// edges tell the two edges of a side apart by the sheet's feed rotation.
LONG XlBindingEdgeCode(LONG kind, BOOL portrait, BOOL fourEdges, BYTE feedRotation);

// Sides an EndPage advances the side counter by: a one-sided page always ends on a sheet boundary, and a
// request for a new sheet skips the back side.
DWORD XlSideStep(BYTE lastDuplexSeen, DWORD sideCounter, BOOL newSheet);
