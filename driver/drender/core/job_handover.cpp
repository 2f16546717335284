// A running job moving to the PDEV that replaces the old one between two pages.
#include "drender/core/job_handover.h"

#include <cstring>

#include "drender/core/ddi_handlers.h"
#include "drender/core/job_dmode.h"
#include "drender/core/pdev_state.h"
#include "drender/core/spool.h"
#include "drender/core/job_stream.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"

BOOL BindingClassDiffers(BYTE oldBinding, BYTE newBinding) {
    auto cls = [](BYTE b) -> int {
        switch (b) {
        case 0: case 2: return 0;
        case 1: case 3: return 1;
        case 4: case 6: return 4;
        case 5: case 7: return 5;
        default: return 100 + b;
        }
    };
    return cls(oldBinding) != cls(newBinding);
}

BOOL PageSetupDiffers(const devmodel::UiDeviceModel* model, const OEMDEV& oldJob, const OEMDEV& newJob) {
    LONG oldId = oldJob.nPaperSize, newId = newJob.nPaperSize;
    LONG oldW = oldJob.sizPaper.cx, oldH = oldJob.sizPaper.cy, newW = newJob.sizPaper.cx, newH = newJob.sizPaper.cy;
    if (model) {
        char key[32] = {}, name[128] = {};
        devmodel::PaperSizeInfo a{}, b{};
        devmodel::GetOutputPaperInfo(model, devmodel::JobPaperFromOemdev(oldJob), key, &oldId, &a, name);
        devmodel::GetOutputPaperInfo(model, devmodel::JobPaperFromOemdev(newJob), key, &newId, &b, name);
        oldW = a.nWidth, oldH = a.nLength, newW = b.nWidth, newH = b.nLength;
    }
    if (oldId != newId || oldW != newW || oldH != newH) return TRUE;
    if (oldJob.nMediaType != newJob.nMediaType && newJob.nMediaType != 256) return TRUE;
    if (oldJob.nDefaultSource != newJob.nDefaultSource) return TRUE;
    if (oldJob.nDuplex != newJob.nDuplex) return TRUE;
    return BindingClassDiffers(oldJob.nBinding, newJob.nBinding);
}

BOOL BreakSheet(XlSideValues* side, BOOL setupDiffers, WORD newCopies) {
    if (setupDiffers && (side->nSheetSide & 1)) {
        side->dwSideTotal += newCopies;
        side->nSheetSide += 1;
        return FALSE;
    }
    return setupDiffers;
}

void TransferJobState(XlPDEV* from, XlPDEV* to) {
    std::memcpy(to->sideValues, from->sideValues, sizeof to->sideValues);
    to->bPageOpen = from->bPageOpen;
    to->nCellCounter = from->nCellCounter;
    to->wPageCopies = from->wPageCopies;
    to->bRecording = from->bRecording;
    to->bFontsPerPage = from->bFontsPerPage;
    if (to->nJobId || !IsJobHeaderDone(from)) return;
    if (to->bRecording) return;
    XlSideValues side = LoadSideValues(to);
    const OEMDEV& newJob = JobOem(to);
    to->bSettingsChanged =
        BreakSheet(&side, PageSetupDiffers(devmodel::DeviceModel(), JobOem(from), newJob), newJob.nCopies);
    StoreSideValues(to, side);
}

BOOL XlDrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    XlPDEV* from = reinterpret_cast<XlPDEV*>(dhpdevOld);
    XlPDEV* to = reinterpret_cast<XlPDEV*>(dhpdevNew);
    if (!IsValidPDEV(from) || !IsValidPDEV(to)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (from->fJobState & JOB_PAGE_OPEN) {
        EndPageOutput(from);
        from->fJobState &= ~DWORD(JOB_PAGE_OPEN);
        from->fJobState |= JOB_PAGE_SENT;
    }
    TransferJobState(from, to);
    FlushSpool(from);
    to->fJobState = from->fJobState;
    to->nPagesDoc = from->nPagesDoc;
    to->nPagesPDEV = from->nPagesPDEV;
    std::memcpy(to->szLogAddress, from->szLogAddress, sizeof to->szLogAddress);
    if (from->szDocName[0]) std::memcpy(to->szDocName, from->szDocName, sizeof to->szDocName);
    if (from->szDocName2[0]) std::memcpy(to->szDocName2, from->szDocName2, sizeof to->szDocName2);
    if (from->nJobId) to->nJobId = from->nJobId;
    to->nLastJobId = from->nLastJobId;
    std::memcpy(to->AuthMiddleServer, from->AuthMiddleServer, sizeof to->AuthMiddleServer);
    to->pInterSheetList = from->pInterSheetList;
    return TRUE;
}
