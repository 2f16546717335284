// The per-job side and set-up values, read and written at their fixed places in the PDEV.
#include "drender/core/side_values.h"

#include <cstring>

namespace {

// Byte positions inside the PDEV's side and set-up values (which begin at 56,252). The escape that hands the
// PDEV to the printer-interface library carries them, so they stay where the PDEV's layout puts them.
constexpr size_t kLastTrayAt = 0, kLastMediaAt = 2, kDuplexSeenAt = 4, kLastCopiesAt = 6, kDuplexSentAt = 8,
                 kSideTotalAt = 12, kSheetSideAt = 16, kJobHeaderDoneAt = 26;
constexpr size_t kClearedAtJobEnd = 16;   // 56,252 up to the side counter
// The orientation memory: the first page's orientation (16 bits) and the sheet's (a byte), at 56,308.
constexpr size_t kFirstOrientationAt = 0, kOrientationAt = 2;
// The PDEV's own page orientation while its job's orientation is the sheet's, 0 otherwise. It stays with the
// PDEV that turned it: a PDEV that joins the job turns its own orientation at its own first page.
constexpr size_t kOwnOrientationAt = 3;
static_assert(kOwnOrientationAt < sizeof(XlPDEV::sheetOrientation), "the own orientation lies in the orientation memory");

template <typename T> T Get(const BYTE* base, size_t at) {
    T v;
    std::memcpy(&v, base + at, sizeof v);
    return v;
}
template <typename T> void Put(BYTE* base, size_t at, T v) { std::memcpy(base + at, &v, sizeof v); }

}  // namespace

XlSideValues LoadSideValues(const XlPDEV* pdev) {
    XlSideValues v{};
    v.wLastTray = Get<WORD>(pdev->sideValues, kLastTrayAt);
    v.wLastMediaType = Get<WORD>(pdev->sideValues, kLastMediaAt);
    v.byLastDuplexSeen = Get<BYTE>(pdev->sideValues, kDuplexSeenAt);
    v.byLastDuplexSent = Get<BYTE>(pdev->sideValues, kDuplexSentAt);
    v.wLastCopies = Get<WORD>(pdev->sideValues, kLastCopiesAt);
    v.dwSideTotal = Get<DWORD>(pdev->sideValues, kSideTotalAt);
    v.nSheetSide = Get<DWORD>(pdev->sideValues, kSheetSideAt);
    v.wFirstOrientation = Get<WORD>(pdev->sheetOrientation, kFirstOrientationAt);
    v.byOrientation = Get<BYTE>(pdev->sheetOrientation, kOrientationAt);
    return v;
}

void StoreSideValues(XlPDEV* pdev, const XlSideValues& v) {
    Put(pdev->sideValues, kLastTrayAt, v.wLastTray);
    Put(pdev->sideValues, kLastMediaAt, v.wLastMediaType);
    Put(pdev->sideValues, kDuplexSeenAt, v.byLastDuplexSeen);
    Put(pdev->sideValues, kDuplexSentAt, v.byLastDuplexSent);
    Put(pdev->sideValues, kLastCopiesAt, v.wLastCopies);
    Put(pdev->sideValues, kSideTotalAt, v.dwSideTotal);
    Put(pdev->sideValues, kSheetSideAt, v.nSheetSide);
    Put(pdev->sheetOrientation, kFirstOrientationAt, v.wFirstOrientation);
    Put(pdev->sheetOrientation, kOrientationAt, v.byOrientation);
}

void ClearSideValues(XlPDEV* pdev) {
    std::memset(pdev->sideValues, 0, kClearedAtJobEnd);
    Put<DWORD>(pdev->sideValues, kSheetSideAt, 0);
    Put<WORD>(pdev->sheetOrientation, kFirstOrientationAt, 0);
    Put<BYTE>(pdev->sheetOrientation, kOrientationAt, 0);
}

BYTE LoadOwnOrientation(const XlPDEV* pdev) { return pdev->sheetOrientation[kOwnOrientationAt]; }
void StoreOwnOrientation(XlPDEV* pdev, BYTE orientation) { pdev->sheetOrientation[kOwnOrientationAt] = orientation; }

BOOL IsJobHeaderDone(const XlPDEV* pdev) { return pdev->sideValues[kJobHeaderDoneAt] != 0; }
void SetJobHeaderDone(XlPDEV* pdev, BOOL done) { pdev->sideValues[kJobHeaderDoneAt] = done ? 1 : 0; }

LONG XlBindingEdgeCode(LONG kind, BOOL portrait, BOOL fourEdges, BYTE feedRotation) {
    if (!fourEdges) return kind;
    const LONG r = feedRotation == 0 ? 1 : 0;
    if (portrait) {
        switch (kind) {
        case 2: return 1 - r;
        case 3: return r;
        case 4: return 6 + r;
        case 5: return 6 + (1 - r);
        default: return kind;
        }
    }
    switch (kind) {
    case 0: return 2 + (1 - r);
    case 1: return 2 + r;
    case 6: return 4 + r;
    case 7: return 4 + (1 - r);
    default: return kind;
    }
}

XlBindingSide XlBindingSideOf(LONG edge, BOOL backSide) {
    XlBindingSide side{0, FALSE};
    switch (edge) {
    case 0: case 4: case 15: side = {1, TRUE}; break;    // left
    case 1: case 5: case 16: side = {1, FALSE}; break;   // right
    case 2: case 6: case 17: side = {2, TRUE}; break;    // top
    case 3: case 7: side = {2, FALSE}; break;            // bottom
    default: return side;
    }
    if (backSide) side.bStartEdge = !side.bStartEdge;
    return side;
}

BOOL XlBindingGrowsWidth(const XlBindingSide& side, BOOL portrait) {
    return side.axis != 0 && (side.axis == 1) == (portrait != FALSE) ? TRUE : FALSE;
}

DWORD XlSideStep(BYTE lastDuplexSeen, DWORD sideCounter, BOOL newSheet) {
    const bool odd = (sideCounter & 1) != 0;
    if (lastDuplexSeen == 1) return odd ? 3 : 2;
    if (newSheet) return odd ? 1 : 2;
    return 1;
}
