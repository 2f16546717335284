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

// Where a binding margin lies on a page bound on an edge (an edge code, in the orientation the edge was
// judged in): the page's axis across the bound edge, and whether that edge is the page's left or top, where
// its coordinates start. A back side is bound on its front's edge seen from behind: left and right, top and
// bottom change places. The paper grows by the margin along that axis, and a page grows away from where its
// coordinates start: a page bound on its left or top moves by the margin, one bound on its right or bottom
// stays, and either way the page is whole with the margin on its bound side.
struct XlBindingSide {
    BYTE axis;          // 0 no margin, 1 across the page (x), 2 down the page (y)
    BOOL bStartEdge;    // the bound edge is the page's left (axis 1) or top (axis 2)
};
XlBindingSide XlBindingSideOf(LONG edge, BOOL backSide);
// Whether the paper side that takes the margin is its width (the shorter side as the paper is fed): a page's
// x runs along the paper's width when the page is upright and along its length when it lies on its side.
BOOL XlBindingGrowsWidth(const XlBindingSide& side, BOOL portrait);

// Sides an EndPage advances the side counter by: a one-sided page always ends on a sheet boundary, and a
// request for a new sheet skips the back side.
DWORD XlSideStep(BYTE lastDuplexSeen, DWORD sideCounter, BOOL newSheet);
