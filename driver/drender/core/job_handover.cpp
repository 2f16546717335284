// A running job moving to the PDEV that replaces the old one between two pages: its stores, counters and
// sheet in progress, the user's identity values, and the sheet break that a change of set-up needs.
#include "drender/core/job_handover.h"
#include "drender/core/job_stream.h"
#include "drender/core/page_commands.h"

#include <cstddef>
#include <cstring>
#include <memory>

#include "drender/core/ddi_handlers.h"
#include "drender/core/job_dmode.h"
#include "drender/core/page_placement.h"
#include "drender/core/page_reset.h"
#include "drender/core/pdev_state.h"
#include "drender/core/spool.h"
#include "drender/core/user_values.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/devmodel/paper_queries.h"
#include "drender/fonts/download_cache.h"
#include "drender/pagestore/recording.h"
#include "drender/pagestore/tab_texts.h"

namespace {

struct Range { size_t at, cb; };
#define PDEV_RANGE(first, end) Range{offsetof(XlPDEV, first), size_t(end) - offsetof(XlPDEV, first)}
#define PDEV_FIELD(f) Range{offsetof(XlPDEV, f), sizeof(XlPDEV::f)}

// What a job carries from page to page: its sheet in progress, the page store and its segments, the side
// and set-up values, the tab-paper state, and what the print-time dialogs and escapes handed over.
constexpr Range kJobState[] = {
    PDEV_FIELD(nCellCounter),
    PDEV_FIELD(bPageOpen),
    PDEV_RANGE(ptCell, 56176),                 // cell origins and sizes, scales, centring, cell order
    PDEV_FIELD(hJpegLib),
    PDEV_FIELD(bRecording),
    PDEV_FIELD(bFontsPerPage),
    PDEV_RANGE(pPageBuf, 56252),               // the stores and the job and page segment lists
    PDEV_RANGE(sideValues, 56298),             // through the 16-bit value at 56,296; the sheet side within
    Range{56308, 3},                           // sheet orientation fixed (16 bits), sheet orientation; not byte 3, the own orientation, which stays with its PDEV
    PDEV_FIELD(nLastTabIndex),
    Range{56344, 32},                          // tab-paper flags and the values saved for a tab group
    PDEV_FIELD(tabRecordings),                 // the tab recordings open and the tab sheet put aside
    PDEV_FIELD(wPageCopies),
    PDEV_FIELD(szJobIdent),
    PDEV_FIELD(bCancelled),
    PDEV_FIELD(szJobDate),
    PDEV_FIELD(bSkipReplay),
    PDEV_FIELD(cpTile),
    PDEV_FIELD(szCallerCode),
};
static_assert(offsetof(XlPDEV, sheetOrientation) == 56308 && offsetof(XlPDEV, tabState) == 56344);
static_assert(offsetof(XlPDEV, cpTile) == 59752 && offsetof(XlPDEV, sideValues) + 46 == 56298);

#define OEM_FIELD(f) Range{offsetof(OEMDEV, f), sizeof(OEMDEV::f)}

// The user of the job, whatever the new settings say.
constexpr Range kUserAuth[] = {
    OEM_FIELD(nUserAuthKind), OEM_FIELD(szAuthUserName), OEM_FIELD(szAuthUserPass), OEM_FIELD(nAuthUserPassLen),
};
// What the authentication dialog asked for: department, server and expense code. The department name is
// 13 characters (26 bytes, the last two after the 12-character field of this layout); copying 13 bytes of
// it would leave a name half old and half new.
constexpr Range kAuthDialog[] = {
    Range{17668, 26},
    OEM_FIELD(szAccountPass),   OEM_FIELD(nAccountPassLen),
    OEM_FIELD(nServerSetting),  OEM_FIELD(szTreeDomainName), OEM_FIELD(szExpenseCode),
    OEM_FIELD(szServerPass),    OEM_FIELD(nServerPassLen),
};
static_assert(offsetof(OEMDEV, szAccountName) == 17668 && offsetof(OEMDEV, szAccountPass) == 17694);
static_assert(offsetof(OEMDEV, szExpenseCode) == 8466 && sizeof(OEMDEV::szExpenseCode) == 18);

// The settings a page may change inside a running job; every other setting stays the job's.
constexpr Range kPageLevel[] = {
    OEM_FIELD(nPaperSize),     OEM_FIELD(sizPaper),        OEM_FIELD(nOutPaperSize),     OEM_FIELD(sizOutPaper),
    OEM_FIELD(nMediaType),     OEM_FIELD(nDefaultSource),  OEM_FIELD(nOrientation),      OEM_FIELD(nScale),
    OEM_FIELD(bBinding),       OEM_FIELD(nBinding),        OEM_FIELD(bBindingSame),      OEM_FIELD(byBindingUnit),
    OEM_FIELD(nBindingUp),     OEM_FIELD(nBindingDown),    OEM_FIELD(nBindingUp_Inch),   OEM_FIELD(nBindingDown_Inch),
    OEM_FIELD(nBindingMode),   OEM_FIELD(bNup),            OEM_FIELD(nNup),              OEM_FIELD(nPageLayout),
    OEM_FIELD(bPageBorder),    OEM_FIELD(nDuplex),         OEM_FIELD(bImgShift),         OEM_FIELD(byImageShiftUnit),
    OEM_FIELD(bWmk),           OEM_FIELD(wWmkListPos),     OEM_FIELD(WmkInfo),
};
constexpr Range kOwnHandle[] = {OEM_FIELD(hPrinter)};
constexpr Range kSecurePrint[] = {OEM_FIELD(szSecurePrintID), OEM_FIELD(szSecurePrintPass), OEM_FIELD(nSecurePrintPassLen)};
static_assert(offsetof(OEMDEV, szSecurePrintID) == 5972 && offsetof(OEMDEV, nSecurePrintPassLen) == 6080);
// Turning pages by 180 degrees is the printer's own setting on models that leave it to the printer.
constexpr LONG kRotate180ByPrinter = 2;

constexpr DWORD kPopupAuthenticDlgWord = 15244;   // in the device block's option array

void CopyRanges(const void* from, void* to, const Range* ranges, size_t n) {
    for (size_t i = 0; i < n; ++i)
        std::memcpy(static_cast<BYTE*>(to) + ranges[i].at, static_cast<const BYTE*>(from) + ranges[i].at, ranges[i].cb);
}
template <size_t N> void CopyRanges(const void* from, void* to, const Range (&ranges)[N]) {
    CopyRanges(from, to, ranges, N);
}

// Downloaded fonts do not outlive the PDEV that downloaded them: the next PDEV knows nothing of them.
void RemoveDownloadedFonts(XlPDEV* pdev) { XlRemoveAllFonts(pdev); }
// The items that end a sheet before its EndPage (the last page's cell border is drawn at its own page
// end): the tab procedure, or the tab texts of print types 1 and 3.
void SheetEndItems(XlPDEV* from) { TabItemsAfterContent(from); }
// The tab texts of print type 0, printed on sheets of their own after a sheet.
void TabSheetsAfterSheet(XlPDEV* to) { TabItemsAfterSheet(to); }

// The sheet in progress on the old PDEV is finished there; the new PDEV goes on from the next sheet.
void FinishImposedSheet(XlPDEV* from, XlPDEV* to) {
    SheetEndItems(from);
    XlEndPage(from, XlPageCopies(from));
    ResetStateCache(to);
    std::memcpy(to->tabState, from->tabState, sizeof to->tabState);
    const XlSideValues oldSide = LoadSideValues(from);
    XlSideValues side = LoadSideValues(to);
    side.dwSideTotal = oldSide.dwSideTotal;
    side.nSheetSide = oldSide.nSheetSide;
    StoreSideValues(to, side);
    from->bPageOpen = 0;
    to->bPageOpen = 0;
    TabSheetsAfterSheet(to);
}

// The blank-side rule on the new PDEV: see BreakSheet.
void ApplyBlankSideRule(XlPDEV* to, BOOL setupDiffers) {
    XlSideValues side = LoadSideValues(to);
    to->bSettingsChanged = BreakSheet(&side, setupDiffers, JobOem(to).nCopies);
    StoreSideValues(to, side);
}

// Whether the next page can go on the sheet in progress. The sheet in progress is laid out by the old
// settings, so whether the driver imposes and how many pages a sheet takes are the old PDEV's.
void BreakSheetAtHandOver(XlPDEV* from, XlPDEV* to) {
    const OEMDEV& oldJob = JobOem(from);
    const OEMDEV& newJob = JobOem(to);
    const BOOL setup = PageSetupDiffers(devmodel::DeviceModel(), oldJob, newJob);
    const BOOL imposition = ImpositionDiffers(oldJob, newJob);
    const bool imposed = devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(oldJob)) != FALSE;
    if (to->bRecording) {
        // The replay lays out the sheets; a new imposition only starts its cell count afresh.
        if (imposed && (setup || imposition)) to->nCellCounter = 0;
        return;
    }
    to->bSettingsChanged = setup;
    if (!imposed) {
        ApplyBlankSideRule(to, setup);
        return;
    }
    const LONG perSheet = GetImpositionRow(from).nPages;
    if ((!setup && !imposition) || perSheet <= 0) return;
    // A finished sheet may end on a front side just as one at its start may; either way a page of another
    // set-up must not fall on the back of the old sheet.
    if (to->nCellCounter % perSheet != 0) FinishImposedSheet(from, to);
    ApplyBlankSideRule(to, setup);
    to->nCellCounter = 0;
}

// The resources now belong to the new PDEV; the old one is disabled next and must not free them.
void ReleaseMoved(XlPDEV* from) {
    from->hJpegLib = nullptr;
    from->pPageBuf = nullptr;
    from->pJobStore = nullptr;
    std::memset(from->segments, 0, sizeof from->segments);
    std::memset(from->tabRecordings, 0, sizeof from->tabRecordings);
}

}  // namespace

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

BOOL ImpositionDiffers(const OEMDEV& oldJob, const OEMDEV& newJob) {
    const int oldNup = oldJob.bNup ? oldJob.nNup : 0, newNup = newJob.bNup ? newJob.nNup : 0;
    if (oldNup != newNup) return TRUE;
    // Values outside the classes match only themselves.
    auto layout = [](BYTE v) -> int { return v == 1 || v == 3 ? 1 : v == 0 || v == 2 ? 0 : 100 + v; };
    if (layout(oldJob.nPageLayout) != layout(newJob.nPageLayout)) return TRUE;
    auto order = [](BYTE v) -> int { return v == 1 || v == 3 ? 1 : v == 2 || v == 4 ? 2 : 100 + v; };
    return order(oldJob.nBookletOrder) != order(newJob.nBookletOrder);
}

BOOL BreakSheet(XlSideValues* side, BOOL setupDiffers, WORD newCopies) {
    if (setupDiffers && (side->nSheetSide & 1)) {
        side->dwSideTotal += newCopies;
        side->nSheetSide += 1;
        return FALSE;
    }
    return setupDiffers;
}

void MergePageSettings(const devmodel::UiDeviceModel* model, const OEMDEV& job, OEMDEV* page) {
    auto pageOwn = std::make_unique<OEMDEV>();
    std::memcpy(pageOwn.get(), page, sizeof(OEMDEV));
    std::memcpy(page, &job, sizeof(OEMDEV));
    CopyRanges(pageOwn.get(), page, kPageLevel);
    if (!model || model->Rotate180 != kRotate180ByPrinter) page->bRotate180 = pageOwn->bRotate180;
    // The block's printer handle is the one its own PDEV was enabled with.
    CopyRanges(pageOwn.get(), page, kOwnHandle);
}

void TransferJobState(XlPDEV* from, XlPDEV* to) {
    // A PDEV without a job of its own joins the running one between two pages of it.
    const bool joinsJob = to->nJobId == 0 && IsJobHeaderDone(from);
    if (joinsJob) {
        RemoveDownloadedFonts(from);
        if (from->bRecording) AppendToLastPage(from);   // the page is complete before another PDEV records
    }
    CopyRanges(from, to, kJobState);

    const OEMDEV& oldJob = JobOem(from);
    OEMDEV& newJob = JobOem(to);
    CopyRanges(&oldJob, &newJob, kUserAuth);
    SHORT popupAuth;
    std::memcpy(&popupAuth, JobDevOption(from) + kPopupAuthenticDlgWord, sizeof popupAuth);
    if (popupAuth != 0) CopyRanges(&oldJob, &newJob, kAuthDialog);
    newJob.bCopyProtect = oldJob.bCopyProtect;
    std::memcpy(JobDevOption(to), JobDevOption(from), devmodel::kDevOptionSize);

    if (joinsJob) {
        MergePageSettings(devmodel::DeviceModel(), oldJob, &newJob);
        BreakSheetAtHandOver(from, to);
    }
    ReleaseMoved(from);
}

BOOL XlDrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
    XlPDEV* from = reinterpret_cast<XlPDEV*>(dhpdevOld);
    XlPDEV* to = reinterpret_cast<XlPDEV*>(dhpdevNew);
    // A PDEV handed to itself would give up its own stores to itself.
    if (!IsValidPDEV(from) || !IsValidPDEV(to) || from == to) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (from->fJobState & JOB_PAGE_OPEN) {
        EndPageOutput(from);
        from->fJobState &= ~DWORD(JOB_PAGE_OPEN);
        from->fJobState |= JOB_PAGE_SENT;
    }
    TransferJobState(from, to);
    if (from->nLastJobId && !to->nLastJobId) {
        // The secure-print identity typed for this job stays with it.
        CopyRanges(&JobOem(from), &JobOem(to), kSecurePrint);
    }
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
    SetJobHeaderDone(to, IsJobHeaderDone(from));
    // The per-page list is the job's: it is freed once, by the escape that ends it, through the new PDEV.
    to->pInterSheetList = from->pInterSheetList;
    from->pInterSheetList = nullptr;
    ReadUserOutputValues(to->hPrinter, &JobOem(to));
    return TRUE;
}
