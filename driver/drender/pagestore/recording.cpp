// The recording side of the page store: what the job header decides, and what each page end commits.
#include "drender/pagestore/recording.h"

#include <cstring>

#include "drender/core/side_values.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/download_cache.h"
#include "drender/pagestore/page_segment.h"

namespace {

// Recorded bytes gather in the in-memory page buffer, and each commit moves them to the end of the
// file-backed job store. Both pointers are null until BeginJobRecording makes the stores and again
// after ReleaseRecording.
PageStore* PageBuf(XlPDEV* pdev) { return static_cast<PageStore*>(pdev->pPageBuf); }
PageStore* JobStore(XlPDEV* pdev) { return static_cast<PageStore*>(pdev->pJobStore); }

// The flag makes FinishRecordedJob skip the trailer and the replay, and go straight to releasing
// the stores.
void FailJob(XlPDEV* pdev) { pdev->fJobState |= JOB_ABORTED; }

// The recorded bytes go to the end of the job store as the last entry of a list; false when they could not.
bool CommitBuffer(XlPDEV* pdev, SegmentList* list, LONG kind, const PageParams* params) {
    PageSegment seg;
    std::memset(&seg, 0, sizeof seg);
    PageSegmentInit(&seg, kind, PageBuf(pdev), params);
    // The list is the caller's copy and changes only on success, so the caller must store it back
    // in pdev to keep the new entry.
    PageSegment* grown = PageSegmentAppend(list->p, list->n, &seg, JobStore(pdev), DWORD(pdev->nPagesDoc));
    if (!grown) return false;
    list->p = grown;
    ++list->n;
    return true;
}

}  // namespace

BOOL IsFormCreation(XlPDEV* pdev) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const OEMDEV& oem = JobOem(pdev);
    if (!model) return FALSE;
    if (model->Overlay_DlgType == 1) return oem.bCreateForm ? TRUE : FALSE;
    // Under dialog type 2, switch values 1 and 4 create a form, while 2 prints one as an overlay
    // in IsRecordingNeeded.
    if (model->Overlay_DlgType == 2) return oem.nOverlay_Switch_op == 1 || oem.nOverlay_Switch_op == 4;
    return FALSE;
}

BOOL IsRecordingNeeded(XlPDEV* pdev, BOOL* fontsPerPage) {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    const OEMDEV& oem = JobOem(pdev);
    const LONG dlg = model ? model->Overlay_DlgType : 0;
    const bool form = IsFormCreation(pdev) != FALSE;
    const bool overlay = !form && oem.nFormListPos != -1 &&
                         ((dlg == 1 && oem.bOverlay) || (dlg == 2 && oem.nOverlay_Switch_op == 2));
    // These are the poster layouts: the replay takes nNup - 5 as the tiles per edge, so 8 spreads
    // one page over 3 x 3 sheets.
    const bool poster = oem.bNup && oem.nNup >= 7 && oem.nNup <= 9;
    const bool reorder = oem.bStopBlankPaper || devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(oem)) || form ||
                         overlay || poster;
    const bool blankRatio = model && model->ChkBlankRatio && oem.bChkBlankRatio;
    if (fontsPerPage) *fontsPerPage = reorder ? TRUE : FALSE;
    return reorder || blankRatio ? TRUE : FALSE;
}

void BeginJobRecording(XlPDEV* pdev) {
    BOOL fontsPerPage = FALSE;
    if (IsRecordingNeeded(pdev, &fontsPerPage)) {
        pdev->bRecording = 1;
        if (fontsPerPage) pdev->bFontsPerPage = 1;
    }
    if (!pdev->bRecording) return;
    const DWORD id = DWORD(pdev->nJobId ? pdev->nJobId : pdev->nLastJobId);
    // A store that already exists is kept, so a second call does not lose what was recorded.
    if (!pdev->pPageBuf) pdev->pPageBuf = PageStoreCreate(id, kPageStoreMemory);
    if (!pdev->pJobStore) pdev->pJobStore = PageStoreCreate(id, kPageStoreFile);
    if (!pdev->pPageBuf || !pdev->pJobStore) FailJob(pdev);
}

BOOL CommitJobSegment(XlPDEV* pdev, LONG kind) {
    if (!PageBuf(pdev) || !JobStore(pdev)) return FALSE;
    SegmentList list = JobSegments(pdev);
    const bool done = CommitBuffer(pdev, &list, kind, nullptr);
    if (done) {
        SetJobSegments(pdev, list);
        // The replay sends segment 0 as the header when this mark is set, and the next one as the
        // trailer. Without the mark it takes segment 0 for the trailer, so the header has to be
        // committed first.
        if (kind == kSegJobHeader) SetHeaderSegment(pdev, TRUE);
    } else {
        FailJob(pdev);   // a job without its header or trailer cannot be replayed
    }
    // The buffer is emptied after a failed commit too, so these bytes cannot run into the next
    // segment.
    PageStoreReset(PageBuf(pdev), TRUE);
    return done ? TRUE : FALSE;
}

void AdvanceSheetSide(XlPDEV* pdev) {
    XlSideValues side = LoadSideValues(pdev);
    side.nSheetSide += XlSideStep(side.byLastDuplexSeen, side.nSheetSide, pdev->bSettingsChanged);
    StoreSideValues(pdev, side);
}

void RecordPageEnd(XlPDEV* pdev, LONG perSheet) {
    // Pages that may go out in another order each carry their own fonts.
    if (pdev->bFontsPerPage) XlRemoveAllFonts(pdev);
    const OEMDEV& oem = JobOem(pdev);
    // A page without marks gets no segment and does not advance the side counter, but its bytes
    // are still cleared below.
    const bool dropped = oem.bStopBlankPaper && pdev->fPageMarks == 0;
    if (!dropped) {
        // The first test also keeps zero out of the modulo. With perSheet 4, a counter of 4 or 8
        // ends a side and 5 does not.
        if (perSheet <= 0 || pdev->nCellCounter % perSheet == 0) {
            // The step depends on bSettingsChanged, so the flag may be cleared only afterwards.
            AdvanceSheetSide(pdev);
            pdev->bSettingsChanged = 0;
        }
        if (!JobStore(pdev)) return;
        SegmentList pages = PageSegments(pdev);
        // A form is made of the job's first page only.
        if (!(IsFormCreation(pdev) && pages.n > 0)) {
            // The settings are captured with the page because the replay applies them again before
            // sending it.
            const PageParams params = LoadPageParams(pdev->curParams);
            // Pages are numbered from 1: the first is committed with pages.n at 0 and gets 1.
            if (CommitBuffer(pdev, &pages, pages.n + 1, &params)) SetPageSegments(pdev, pages);
            else FailJob(pdev);
        }
    }
    PageStoreReset(PageBuf(pdev), TRUE);
}

void AppendToLastPage(XlPDEV* pdev) {
    PageStore* buf = PageBuf(pdev);
    SegmentList pages = PageSegments(pdev);
    if (!buf || buf->cbLength == 0 || pages.n <= 0 || !JobStore(pdev)) return;
    const DWORD len = buf->cbLength;
    // The segment grows in place, which holds only while the last page is also the last thing in
    // the job store, so this has to come before the trailer is committed. A page of 500 bytes
    // ending at 1500 takes 20 more at 1500 and becomes 520 long.
    if (PageStoreCopy(buf, 0, JobStore(pdev), JobStore(pdev)->cbLength, len)) pages.p[pages.n - 1].nLength += LONG(len);
    else FailJob(pdev);
    PageStoreReset(buf, TRUE);
}

void EndRecordingAtJobEnd(XlPDEV* pdev, LONG perSheet) {
    if (!pdev->bRecording) return;
    PageStoreReset(PageBuf(pdev), TRUE);
    if (!(pdev->fJobState & JOB_PAGE_SENT)) RecordPageEnd(pdev, perSheet);
}

void ReleaseRecording(XlPDEV* pdev) {
    SegmentList jobs = JobSegments(pdev), pages = PageSegments(pdev);
    if (jobs.p) GlobalFree(jobs.p);
    if (pages.p) GlobalFree(pages.p);
    SetJobSegments(pdev, {nullptr, 0});
    SetPageSegments(pdev, {nullptr, 0});
    SetHeaderSegment(pdev, FALSE);
    PageStoreRelease(PageBuf(pdev));
    PageStoreRelease(JobStore(pdev));
    // BeginJobRecording makes a store only where the pointer is null, so a stale pointer would
    // bring a freed store back into use.
    pdev->pPageBuf = nullptr;
    pdev->pJobStore = nullptr;
    // The next document decides afresh whether it records.
    pdev->bRecording = 0;
    pdev->bFontsPerPage = 0;
}
