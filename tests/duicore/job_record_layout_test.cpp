// VARNEL_C reads the renderer's job record, which the renderer hands over as a copy of its PDEV, at
// fixed offsets. The two libraries are built apart, so nothing but these checks stops a field moved
// in the renderer from leaving the document events reading the wrong bytes.
#include <cstddef>

#include "drender/core/pdev.h"
#include "duicore/docevent/private_escape.h"

static_assert(kJobRecordSize == sizeof(XlPDEV));
static_assert(kRecordOemDevAt == offsetof(XlPDEV, dmState) + offsetof(DModeState, dm.oem));
static_assert(kRecordDevOptionAt == offsetof(XlPDEV, dmState) + kDevOptionInState);
static_assert(kRecordJobIdAt == offsetof(XlPDEV, nJobId) && sizeof(XlPDEV::nJobId) == sizeof(LONG));
static_assert(kRecordStartPagesAt == offsetof(XlPDEV, nPageInDoc) && sizeof(XlPDEV::nPageInDoc) == sizeof(LONG));
static_assert(kRecordLastJobIdAt == offsetof(XlPDEV, nLastJobId) && sizeof(XlPDEV::nLastJobId) == sizeof(LONG));
static_assert(kRecordCancelAt == offsetof(XlPDEV, bCancelled) && sizeof(XlPDEV::bCancelled) == sizeof(LONG));
static_assert(kDoEmfSpool == kDevOptionEmfSpoolWord);
static_assert(kRecordDevOptionAt + kDevOptionBytes <= kJobRecordSize);
static_assert(kRecordOemDevAt + sizeof(OEMDEV) <= kRecordDevOptionAt);
// The print-time steps' fields.
static_assert(kRecordPagesAt == offsetof(XlPDEV, nPagesDoc));
static_assert(kRecordSheetSideAt == offsetof(XlPDEV, sideValues) + 16);
static_assert(kRecordPageWidthAt == offsetof(XlPDEV, cxPagePixels) && kRecordPageHeightAt == offsetof(XlPDEV, cyPagePixels));
static_assert(kRecordSegmentsAt >= offsetof(XlPDEV, segments) &&
              kRecordSegmentsAt + sizeof(LONG) <= offsetof(XlPDEV, segments) + sizeof(XlPDEV::segments));
static_assert(kRecordTabIndexAt == offsetof(XlPDEV, nLastTabIndex));
static_assert(kRecordTabOpenAt == offsetof(XlPDEV, tabRecordings));
static_assert(kRecordTabFollowsAt == offsetof(XlPDEV, tabState) &&
              kRecordFixedTextAt + sizeof(LONG) <= offsetof(XlPDEV, tabState) + sizeof(XlPDEV::tabState));
static_assert(kRecordDocNameAt == offsetof(XlPDEV, szDocName));
static_assert(kRecordFormFileAt == offsetof(XlPDEV, hFormFile) && sizeof(XlPDEV::hFormFile) == 8);
