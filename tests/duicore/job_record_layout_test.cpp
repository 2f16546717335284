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
