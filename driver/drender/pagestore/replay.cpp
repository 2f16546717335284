// The replay of a recorded job: the pages in the order the sheets need them, each with its own settings.
#include "drender/core/page_reset.h"
#include "drender/pagestore/replay.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "drender/core/job_handover.h"
#include "drender/core/page_commands.h"
#include "drender/core/nup_cells.h"
#include "drender/core/page_geometry.h"
#include "drender/core/page_params.h"
#include "drender/core/page_placement.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/job_paper.h"
#include "drender/devmodel/model_state.h"
#include "drender/forms/form_files.h"
#include "drender/forms/overlay.h"
#include "drender/pagestore/recording.h"
#include "drender/pagestore/segment_out.h"
#include "drender/pagestore/tab_groups.h"
#include "drender/pagestore/tab_texts.h"
#include "drender/vector/clip_page.h"

namespace {

struct Replay {
    XlPDEV* pdev;
    BYTE* buffer;
    WORD copies;
    PageSegment* segs;
};

bool IsBooklet(XlPDEV* pdev) { return devmodel::IsDriverBooklet(devmodel::JobPaperFromOemdev(JobOem(pdev))) != FALSE; }
bool IsPoster(const OEMDEV& oem) { return oem.bNup && oem.nNup >= 7 && oem.nNup <= 9; }

// Copies each sheet is printed with: an application that collates sends every copy itself.
WORD SheetCopies(XlPDEV* pdev) {
    const DEVMODEW& pub = pdev->pdmState->dm.dm;
    const OEMDEV& oem = JobOem(pdev);
    if ((pub.dmCollate == 1 || oem.bCollate) && pub.dmCopies != 1) return 1;
    return oem.nCopies ? oem.nCopies : 1;
}

// The page's settings back in the job settings, and the page geometry for its orientation.
void ApplyPage(XlPDEV* pdev, const PageParams& page) {
    ApplyPageParams(page, &JobOem(pdev));
    SetPdevPageGeometry(pdev, page.nOrientation);
}

// Two pages that cannot share a sheet: the set-up comparison of a running job, on the pages' own settings.
bool SettingsDiffer(XlPDEV* pdev, const PageParams& a, const PageParams& b) {
    // Pages of one set-up (the usual case) need no comparison of whole settings blocks.
    if (std::memcmp(&a, &b, offsetof(PageParams, bJobHeaderDone)) == 0) return false;
    auto left = std::make_unique<OEMDEV>(JobOem(pdev));
    auto right = std::make_unique<OEMDEV>(JobOem(pdev));
    ApplyPageParams(a, left.get());
    ApplyPageParams(b, right.get());
    return PageSetupDiffers(devmodel::DeviceModel(), *left, *right) != FALSE;
}

// The library's tab streams on a replayed side, by the mark the library left on its first page: 1 runs
// "TABPROC" on the side before it ends, 0 "TABPROCPOST" on a sheet after it.
bool TabMarked(const PageParams& page, BYTE mark) { return TabStreamsMode() && page.bTabMark == mark; }

// A sheet's tab items before its BeginPage: the list's own tab sheets and the mark of the sheet's tab row.
void BeginReplayedSheetTabs(XlPDEV* pdev, const PageParams& page) {
    if (TabStreamsMode()) return;
    TabItemsBeforeSheet(pdev, &page);
    MarkTabTextSheet(pdev);
}

// The form goes under the content (laid 0, right after BeginPage) or over it (laid 1, before the side ends).
void OverlayLaid(XlPDEV* pdev, BYTE laying) {
    if (JobOem(pdev).nFormLaying == laying) ExecPageOverlay(pdev);
}

// A poster tile takes the list's tab texts before its sheet only; other sides also on the page and after it.
void EndReplayedSide(XlPDEV* pdev, const PageParams& page, WORD copies, bool plainSide) {
    OverlayLaid(pdev, 1);
    if (TabMarked(page, 1)) RunTabProc(pdev);
    if (plainSide && !TabStreamsMode()) TabItemsAfterContent(pdev, &page);
    XlEndPage(pdev, copies);
    if (plainSide) pdev->bSettingsChanged = 0;
    if (TabMarked(page, 0)) RunMarkedTabPostSheet(pdev);
    if (plainSide) TabItemsAfterSheet(pdev, &page);
}

void BlankSide(XlPDEV* pdev, const PageParams& page, WORD copies) {
    pdev->bBlankSide = 1;
    XlBeginPage(pdev, page);
    XlEndPage(pdev, copies);
    pdev->bBlankSide = 0;
}

// Sheet sides of up to p cells, each page placed in its cell (booklets and covers).
bool ReplayImposedSheets(Replay& r, PageSegment* array, LONG count) {
    XlPDEV* pdev = r.pdev;
    const LONG p = std::max<LONG>(1, GetImpositionRow(pdev).nPages);
    for (LONG s = 0; s < count;) {
        ApplyPage(pdev, array[s].params);
        XlBeginPage(pdev, array[s].params);
        const bool booklet = IsBooklet(pdev);
        if (!booklet) SendPagePlacement(pdev);
        LONG k = 0;
        for (; k < p && s + k < count; ++k) {
            const PageSegment& seg = array[s + k];
            if (k > 0 && SettingsDiffer(pdev, array[s + k - 1].params, seg.params)) {
                pdev->nCellCounter = 0;
                break;
            }
            ResetStateCache(pdev);
            // A page shares its side with the pages before it, not their orientation or scale: its cell is
            // placed by its own settings.
            if (k > 0) ApplyPage(pdev, seg.params);
            if (booklet) {
                PlaceImposedPage(pdev, pdev->nCellCounter);
                XlResetClip(pdev);
                pdev->nCellCounter = WORD(pdev->nCellCounter + 1);
            }
            if (!seg.pStore) continue;   // a blank filler
            if (!CopySegmentOut(pdev, &seg, r.buffer, nullptr)) return false;
            if (JobOem(pdev).bBookletBorder) DrawCellBorders(pdev, pdev->nCellCounter);
        }
        XlEndPage(pdev, r.copies);
        s += std::max<LONG>(k, 1);
    }
    return true;
}

PageSegment Filler(const PageParams& params) {
    PageSegment f;
    std::memset(&f, 0, sizeof f);
    f.params = params;
    return f;
}

// One run of booklet pages: fillers up to whole sheets, in sheet order.
bool ReplayBookletRun(Replay& r, LONG first, LONG end) {
    std::vector<PageSegment> pages;
    for (LONG i = first; i < end; ++i) {
        pages.push_back(r.segs[i]);
        pages.back().nPage = DWORD(r.pdev->nPagesDoc);
    }
    while (pages.size() % 4 != 0) pages.push_back(Filler(r.segs[end - 1].params));
    const OEMDEV& oem = JobOem(r.pdev);
    if (!OrderBookletPages(pages.data(), LONG(pages.size()), oem.nBinding, oem.nBookletOrder)) return false;
    return ReplayImposedSheets(r, pages.data(), LONG(pages.size()));
}

// A poster page: recorded as a stream, then shown tile by tile, one sheet a tile.
bool ReplayPosterPage(Replay& r, const PageParams& page, LONG position) {
    XlPDEV* pdev = r.pdev;
    pdev->bRecording = 0;
    auto* buf = static_cast<PageStore*>(pdev->pPageBuf);
    PageSegment seg;
    PageSegmentInit(&seg, position + 1, buf, &page);
    char name[16];
    std::snprintf(name, sizeof name, "P%d", int(position + 1));
    if (!DefineStreamFromSegment(pdev, &seg, name, r.buffer)) return false;
    const OEMDEV& oem = JobOem(pdev);
    const LONG t = oem.nNup - 5;   // 7, 8, 9: 2 x 2, 3 x 3, 4 x 4
    LONG x = 0, y = 0, width = 0, height = 0;
    GetPosterPlacement(pdev, &x, &y, &width, &height);
    for (LONG row = 0; row < t; ++row)
        for (LONG column = 0; column < t; ++column) {
            BeginReplayedSheetTabs(pdev, page);
            XlBeginPage(pdev, page);
            OverlayLaid(pdev, 0);
            SendPagePlacement(pdev);
            if (t > 1) DrawPosterTile(pdev, position, name, t, width, height, column, row);
            else XlExecStream(pdev, name);
            DrawPageBorder(pdev, x, y, width, height);
            // The stream goes with the last tile that shows it: printers take RemoveStream inside a page only.
            if (row == t - 1 && column == t - 1) XlRemoveStream(pdev, name);
            EndReplayedSide(pdev, page, r.copies, false);
        }
    return true;
}

// Pages outside booklets, p to a side (1 without the driver's own N-up); a poster page over t x t sheets.
bool ReplayPageRun(Replay& r, LONG first, LONG end) {
    XlPDEV* pdev = r.pdev;
    for (LONG s = first; s < end;) {
        const PageParams& page = r.segs[s].params;
        ApplyPage(pdev, page);
        const OEMDEV& oem = JobOem(pdev);
        const bool poster = IsPoster(oem);
        const bool nup = GetDriverNup(oem) != 0;
        const LONG p = nup ? std::max<LONG>(1, GetImpositionRow(pdev).nPages) : 1;
        if (poster) {
            PageStoreReset(static_cast<PageStore*>(pdev->pPageBuf), TRUE);
            pdev->bRecording = 1;
        } else {
            if (nup && pdev->nCellCounter % p == 0) RememberSheetFirstCell(pdev);
            BeginReplayedSheetTabs(pdev, page);
            XlBeginPage(pdev, page);
            OverlayLaid(pdev, 0);
            if (!nup) SendPagePlacement(pdev);
        }
        LONG k = 0;
        for (; k < p && s + k < end; ++k) {
            const PageSegment& seg = r.segs[s + k];
            if (k > 0 && SettingsDiffer(pdev, r.segs[s + k - 1].params, seg.params)) {
                pdev->nCellCounter = 0;
                break;
            }
            ResetStateCache(pdev);
            if (nup && k > 0) ApplyPage(pdev, seg.params);
            if (nup) {
                PlaceImposedPage(pdev, pdev->nCellCounter);
                XlResetClip(pdev);
                pdev->nCellCounter = WORD(pdev->nCellCounter + 1);
            }
            PageStore* dest = poster ? static_cast<PageStore*>(pdev->pPageBuf) : nullptr;
            if (!CopySegmentOut(pdev, &seg, r.buffer, dest)) {
                pdev->bRecording = 0;
                return false;
            }
            if (nup && oem.bNupBorder_ui == 1) DrawCellBorders(pdev, pdev->nCellCounter);
        }
        if (k == p && s + k < end && SettingsDiffer(pdev, r.segs[s + k - 1].params, r.segs[s + k].params))
            pdev->nCellCounter = 0;
        if (poster) {
            if (!ReplayPosterPage(r, page, s - first)) return false;
        } else {
            EndReplayedSide(pdev, page, r.copies, true);
        }
        s += std::max<LONG>(k, 1);
    }
    return true;
}

// The body split into runs of one booklet state; a booklet run starts on a new sheet.
bool ReplayBody(Replay& r, LONG first, LONG end) {
    XlPDEV* pdev = r.pdev;
    for (LONG i = first; i < end;) {
        ApplyPage(pdev, r.segs[i].params);
        const bool booklet = IsBooklet(pdev);
        LONG j = i + 1;
        for (; j < end; ++j) {
            if (r.segs[j].params.bJobHeaderDone) ApplyPageParams(r.segs[j].params, &JobOem(pdev));
            if (IsBooklet(pdev) != booklet) break;
        }
        pdev->nCellCounter = 0;
        ApplyPage(pdev, r.segs[i].params);
        if (booklet) {
            if (JobOem(pdev).nDuplex != 1 && (LoadSideValues(pdev).nSheetSide & 1)) BlankSide(pdev, r.segs[i].params, r.copies);
            if (!ReplayBookletRun(r, i, j)) return false;
        } else if (!ReplayPageRun(r, i, j)) {
            return false;
        }
        i = j;
    }
    return true;
}

// The four cover pages of a booklet with covers, from their tray, as one sheet.
bool ReplayBookletCovers(Replay& r, LONG n, LONG f, LONG backMode, LONG e) {
    XlPDEV* pdev = r.pdev;
    const OEMDEV& oem = JobOem(pdev);
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    const bool front = devmodel::IsFrontCoverOn(job) && oem.nFrontCoverMode != 0;
    const bool back = devmodel::IsBackCoverOn(job) && backMode != 0;
    if (!front && !back) return true;
    const SHORT tray = front ? oem.nFrontCoverTray : oem.nBackCoverTray;
    const LONG activeMode = front ? oem.nFrontCoverMode : backMode;
    PageSegment covers[4];
    const LONG from[4] = {f >= 1 ? 0 : -1, f >= 2 ? 1 : -1, e < n - 1 ? n - 2 : -1, e < n ? n - 1 : -1};
    for (int i = 0; i < 4; ++i) {
        covers[i] = from[i] >= 0 ? r.segs[from[i]] : Filler(r.segs[0].params);
        covers[i].params.nDefaultSource = tray;
        covers[i].params.nDuplex = 3;
    }
    if (!OrderBookletPages(covers, 4, oem.nBinding, oem.nBookletOrder)) return false;
    pdev->bBlankSide = activeMode == 1 ? 1 : 0;
    const bool done = ReplayImposedSheets(r, covers, 4);
    pdev->bBlankSide = 0;
    return done;
}

// A form of the user's list as the user stream its sheets run.
bool DefineOverlay(Replay& r, LONG position) {
    auto* store = static_cast<PageStore*>(r.pdev->pPageBuf);
    if (!store || !LoadFormForReplay(r.pdev, store, position)) return false;
    PageSegment seg;
    PageSegmentInit(&seg, 0, store, nullptr);
    char name[16];
    OverlayStreamName(position, name);
    return DefineStreamFromSegment(r.pdev, &seg, name, r.buffer) != FALSE;
}

void DefineOverlays(Replay& r) {
    XlPDEV* pdev = r.pdev;
    pdev->bOverlayStream = 0;
    if (!IsOverlayPrinted(pdev)) return;
    OEMDEV& oem = JobOem(pdev);
    if (DefineOverlay(r, oem.nFormListPos)) pdev->bOverlayStream = 1;
    // A second form that cannot be had leaves every page with the first.
    if (oem.bEnable2p && oem.nFormListPos2p != oem.nFormListPos && !DefineOverlay(r, oem.nFormListPos2p))
        oem.bEnable2p = 0;
}

bool SendJobSegment(Replay& r, LONG index) {
    const SegmentList jobs = JobSegments(r.pdev);
    if (index >= jobs.n) return false;
    return CopySegmentOut(r.pdev, &jobs.p[index], r.buffer, nullptr) != FALSE;
}

}  // namespace


BOOL OrderBookletPages(PageSegment* array, LONG count, LONG /*binding*/, LONG order) {
    if (!array || count <= 0) return TRUE;
    std::vector<PageSegment> work;
    try {
        work.assign(array, array + count);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    const bool inward = order == 2 || order == 4;
    for (LONG k = 0; 4 * k + 3 < count; ++k) {
        const LONG a = 2 * k, z = count - 1 - 2 * k;
        const LONG sheet[4] = {inward ? a : z, inward ? z : a, inward ? z - 1 : a + 1, inward ? a + 1 : z - 1};
        for (int i = 0; i < 4; ++i) array[4 * k + i] = work[sheet[i]];
    }
    return TRUE;
}

BOOL ReplayJob(XlPDEV* pdev) {
    pdev->bRecording = 0;
    const SegmentList pages = PageSegments(pdev);
    const LONG n = pages.n;
    const OEMDEV& oem = JobOem(pdev);
    const devmodel::JobPaper job = devmodel::JobPaperFromOemdev(oem);
    LONG f = 0;
    if (devmodel::IsFrontCoverOn(job)) f = oem.nFrontCoverMode == 2 ? std::min<LONG>(n, 1) : oem.nFrontCoverMode == 3 ? std::min<LONG>(n, 2) : 0;
    LONG m = devmodel::IsBackCoverOn(job) ? oem.nBackCoverMode : 0;
    if (m == 3 && n == f + 1) m = 2;
    const LONG e = m == 2 ? std::max(f, n - 1) : m == 3 ? std::max(f, n - 2) : n;

    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kPageStoreChunk]);
    if (!buffer) return FALSE;
    Replay r{pdev, buffer.get(), SheetCopies(pdev), pages.p};
    const bool header = HasHeaderSegment(pdev) != FALSE;
    if (header && !SendJobSegment(r, 0)) return FALSE;
    DefineOverlays(r);

    if (n > 0) {
        pdev->nCellCounter = 0;
        XlSideValues side = LoadSideValues(pdev);
        side.wLastTray = kNoTraySent;
        side.wLastMediaType = kNoMediaTypeSent;
        side.byLastDuplexSeen = side.byLastDuplexSent = 0;
        side.wFirstOrientation = 0;
        side.byOrientation = 0;
        StoreSideValues(pdev, side);
        ApplyPage(pdev, pages.p[0].params);
        const bool booklet = IsBooklet(pdev);
        if (booklet && !ReplayBookletCovers(r, n, f, m, e)) return FALSE;
        // Outside booklets every recorded page goes out, as the same job printed live does: the covers are
        // the printer's to take from their tray.
        if (!(booklet ? ReplayBody(r, f, e) : ReplayBody(r, 0, n))) return FALSE;
    }
    if (!SendJobSegment(r, header ? 1 : 0)) return FALSE;
    if (n > 0) ApplyPage(pdev, pages.p[0].params);
    return TRUE;
}

BOOL FinishRecordedJob(XlPDEV* pdev) {
    if (!pdev->bRecording && !pdev->pPageBuf && !pdev->pJobStore) return TRUE;
    BOOL replayed = TRUE;
    if (!pdev->bSkipReplay && pdev->bRecording && pdev->pJobStore && !(pdev->fJobState & JOB_ABORTED)) {
        // A form being created is written as a form file by the forms code, not printed.
        if (!CommitJobSegment(pdev, kSegJobTrailer)) replayed = FALSE;
        else if (!IsFormCreation(pdev)) replayed = ReplayJob(pdev);
        else {
            // A form that was handed over and could not be written fails the job: the old form stays.
            const bool handed = HasFormFile(pdev);
            if (!WriteFormFile(pdev, PageSegments(pdev).n > 0 ? &PageSegments(pdev).p[0] : nullptr) && handed &&
                !pdev->bCancelled)
                replayed = FALSE;
        }
    }
    ReleaseRecording(pdev);
    ClearSideValues(pdev);
    return replayed;
}
