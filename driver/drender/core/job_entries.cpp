// The document, page and band entries: counters, job-state bits, band walking and the spool flushes, with
// the job header at the first page, BeginPage and EndPage around each page and the job end.
#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/job_stream.h"
#include "drender/core/sheet_layout.h"
#include "drender/core/side_values.h"
#include "drender/core/pdev_state.h"
#include "drender/core/spool.h"
#include "drender/fonts/download_cache.h"
#include "drender/pagestore/blank_ratio.h"
#include "drender/pagestore/replay.h"
#include "drender/pagestore/tab_groups.h"
#include "plat/win.h"

namespace {

XlPDEV* ValidSurface(SURFOBJ* pso) {
    XlPDEV* pdev = PdevOf(pso);
    if (IsValidPDEV(pdev)) return pdev;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

// An engine-managed surface is drawn into by the engine; each page and band starts on white.
void EraseSurface(XlPDEV* pdev) {
    if (pdev->Settings.nSurfaceKind != 1 || !pdev->hSurface) return;
    if (SURFOBJ* so = EngLockSurface(pdev->hSurface)) {
        EngEraseSurface(so, &pdev->BandGeo.rcErase, 0xFFFFFFFF);
        EngUnlockSurface(so);
    }
}

void KeepBandBits(XlPDEV* pdev) {
    if (pdev->Settings.nSurfaceKind != 1 || !pdev->hSurface) return;
    if (pdev->iBand >= 0 && pdev->iBand < kBandSlots && (pdev->Bands[pdev->iBand].fl & 1))
        if (SURFOBJ* so = EngLockSurface(pdev->hSurface)) {
            pdev->pvBandBits = so->pvBits;
            EngUnlockSurface(so);
        }
}

void BeginPageOutput(XlPDEV* pdev) {
    if (pdev->nPageInDoc == 1) {
        StartJob(pdev);
        pdev->fJobState |= JOB_OPEN;
    }
    StartPageOutput(pdev);
    pdev->fJobState &= ~DWORD(JOB_PAGE_SENT);
    pdev->fJobState |= JOB_PAGE_OPEN;
}

void FinishPageOutput(XlPDEV* pdev) {
    EndPageOutput(pdev);
    pdev->fJobState &= ~DWORD(JOB_PAGE_OPEN);
    pdev->fJobState |= JOB_PAGE_SENT;
    FlushSpool(pdev);
}

// A job the spooler stopped taking is reported; one the application or the user gave up is not a failure.
bool WriteFailed(const XlPDEV* pdev) { return (pdev->fJobState & JOB_ABORTED) && !pdev->bCancelled; }

}  // namespace

BOOL XlDrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    std::memset(pdev->szDocName, 0, sizeof pdev->szDocName);
    for (size_t i = 0; pwszDocName && pwszDocName[i] && pwszDocName[i] != u'\n' && i < 259; ++i)
        pdev->szDocName[i] = pwszDocName[i];
    if (dwJobId) pdev->nLastJobId = LONG(dwJobId);
    pdev->nJobId = LONG(dwJobId);
    return TRUE;
}

BOOL XlDrvStartPage(SURFOBJ* pso) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    ++pdev->nPageInDoc, ++pdev->nPagesDoc, ++pdev->nPagesPDEV;
    ResetPDEVState(pdev, pdev->pdmState, kPhaseStartPage);
    if (pdev->bBanding) return TRUE;
    BeginPageOutput(pdev);
    pdev->iBand = 0;
    pdev->ptlBand = POINTL{pdev->Bands[0].x, pdev->Bands[0].y};
    EraseSurface(pdev);
    return TRUE;
}

BOOL XlDrvSendPage(SURFOBJ* pso) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    if (!pdev->bBanding) {
        KeepBandBits(pdev);
        EraseSurface(pdev);
        FinishPageOutput(pdev);
    }
    ComputeBlankRatio(pdev);
    return WriteFailed(pdev) ? FALSE : TRUE;
}

BOOL XlDrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    pdev->iBand = 0;
    pdev->ptlBand = POINTL{pdev->Bands[0].x, pdev->Bands[0].y};
    if (pptl) *pptl = pdev->ptlBand;
    EraseSurface(pdev);
    return TRUE;
}

BOOL XlDrvNextBand(SURFOBJ* pso, POINTL* pptl) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    if (pdev->iBand == 0) BeginPageOutput(pdev);
    KeepBandBits(pdev);
    EraseSurface(pdev);
    if (pdev->iBand + 1 >= pdev->nBands) {
        FinishPageOutput(pdev);
        if (pptl) *pptl = POINTL{-1, -1};
        return WriteFailed(pdev) ? FALSE : TRUE;
    }
    ++pdev->iBand;
    pdev->ptlBand = POINTL{pdev->Bands[pdev->iBand].x, pdev->Bands[pdev->iBand].y};
    if (pptl) *pptl = pdev->ptlBand;
    return WriteFailed(pdev) ? FALSE : TRUE;
}

BOOL XlDrvEndDoc(SURFOBJ* pso, FLONG fl) {
    XlPDEV* pdev = ValidSurface(pso);
    if (!pdev) return FALSE;
    const bool failed = WriteFailed(pdev) && !(fl & ED_ABORTDOC);
    if (fl & ED_ABORTDOC) pdev->fJobState |= JOB_ABORTED;
    pdev->nLastJobId = 0;
    SetJobHeaderDone(pdev, FALSE);
    // Tab drawing still recorded aside gives the job its own store back before the job ends.
    CloseTabRecordings(pdev);
    if (pdev->fJobState & JOB_OPEN) {
        EndJob(pdev);
        pdev->fJobState &= ~DWORD(JOB_OPEN);
    }
    // A recorded job goes out now, in its output order; one that cannot be read back fails.
    const bool replayed = FinishRecordedJob(pdev) != FALSE;
    // The replay laid out its sheets in the orientation the job was turned to; the next document starts from
    // the pages' own.
    TurnJobBackToPageOrientation(pdev);
    FlushSpool(pdev);
    const bool failedAtEnd = failed || !replayed || (WriteFailed(pdev) && !(fl & ED_ABORTDOC));
    pdev->nPageInDoc = 0;
    pdev->nPagesDoc = 0;
    pdev->fJobState = 0;
    pdev->nCellCounter = 0;
    pdev->bPageOpen = 0;
    ResetPDEVState(pdev, pdev->pdmState, kPhaseEndDoc);
    // The printer forgets the job's fonts with the job.
    FreeFontCache(pdev);
    ForgetFontSelection(pdev);
    return failedAtEnd ? FALSE : TRUE;
}
