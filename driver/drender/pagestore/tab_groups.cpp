// Tab groups and tab sheets. The library draws tab texts through the ordinary drawing entries between its
// escapes; recording that drawing aside turns it into a stream the page (or a sheet of its own) runs later.
// Recording aside borrows the page-store slot: the values in force are kept and given back at the end, and
// only a store this file made is ever released here, so an end without its begin cannot free the job's.
#include "drender/core/page_reset.h"
#include "drender/pagestore/tab_groups.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "drender/fonts/download_cache.h"
#include "drender/core/page_commands.h"
#include "drender/core/page_params.h"
#include "drender/core/side_values.h"
#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/page_store.h"
#include "drender/pagestore/segment_out.h"

namespace {

constexpr char kTabProc[] = "TABPROC";
constexpr char kTabProcPost[] = "TABPROCPOST";
constexpr BYTE kPushGS = 0x61;

// The drawing from here on goes into a fresh memory store. Without one it goes where it went before.
void RecordAside(XlPDEV* pdev, XlTabState& t, XlTabRecordings& r) {
    t.bSavedRecording = pdev->bRecording;
    t.pSavedPageBuf = pdev->pPageBuf;
    const DWORD id = DWORD(pdev->nJobId ? pdev->nJobId : pdev->nLastJobId);
    if (PageStore* store = PageStoreCreate(id, kPageStoreMemory)) {
        pdev->bRecording = 1;
        pdev->pPageBuf = store;
        r.fOpen |= kTabAsideStore;
    }
}

// The values kept by RecordAside come back; the store recorded into is returned to the caller (null when
// none could be made).
PageStore* EndAside(XlPDEV* pdev, XlTabState& t, XlTabRecordings& r) {
    PageStore* aside = (r.fOpen & kTabAsideStore) ? static_cast<PageStore*>(pdev->pPageBuf) : nullptr;
    pdev->bRecording = t.bSavedRecording;
    pdev->pPageBuf = t.pSavedPageBuf;
    t.bSavedRecording = 0;
    t.pSavedPageBuf = nullptr;
    r.fOpen = WORD(r.fOpen & ~kTabAsideStore);
    return aside;
}

void SetSheetSide(XlPDEV* pdev, DWORD side) {
    XlSideValues v = LoadSideValues(pdev);
    v.nSheetSide = side;
    StoreSideValues(pdev, v);
}

// A sheet for the tab begins on the printer. A tab sheet drawn while a page is recorded leaves that page's
// own set-up alone: it is what the page replays with.
void BeginSheet(XlPDEV* pdev) {
    pdev->bTabSheet = 1;
    PageParams page;
    CapturePageSetup(pdev, &page);
    if (!pdev->bRecording) StorePageParams(pdev->curParams, page);
    XlBeginPage(pdev, page);
    ResetStateCache(pdev);
}

void RunAndRemove(XlPDEV* pdev, const char* name) {
    XlExecStream(pdev, name);
    XlRemoveStream(pdev, name);
}

}  // namespace

XlTabState LoadTabState(const XlPDEV* pdev) {
    XlTabState t;
    std::memcpy(&t, pdev->tabState, sizeof t);
    return t;
}

void StoreTabState(XlPDEV* pdev, const XlTabState& t) { std::memcpy(pdev->tabState, &t, sizeof t); }

void StoreTabRecordings(XlPDEV* pdev, const XlTabRecordings& r) { std::memcpy(pdev->tabRecordings, &r, sizeof r); }

XlTabRecordings LoadTabRecordings(const XlPDEV* pdev) {
    XlTabRecordings r;
    std::memcpy(&r, pdev->tabRecordings, sizeof r);
    return r;
}

LONG TabPaperMode() {
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    return model ? model->PPS_TabPaperSetting : 0;
}

bool TabStreamsMode() {
    const LONG mode = TabPaperMode();
    return mode == 0 || mode == 1;
}

BOOL BeginTabGroup(XlPDEV* pdev) {
    XlTabRecordings r = LoadTabRecordings(pdev);
    // One recording aside at a time: a second would lose the values the first must give back.
    if (r.fOpen & (kTabGroupOpen | kTabDeferOpen | kTabSheetOpen)) return FALSE;
    XlRemoveAllFonts(pdev);
    XlWriteBytes(pdev, &kPushGS, 1);
    ResetPageState(pdev);
    XlTabState t = LoadTabState(pdev);
    RecordAside(pdev, t, r);
    r.fOpen |= kTabGroupOpen;
    StoreTabState(pdev, t);
    StoreTabRecordings(pdev, r);
    return TRUE;
}

BOOL EndTabGroup(XlPDEV* pdev, const char* name) {
    XlTabRecordings r = LoadTabRecordings(pdev);
    if (!(r.fOpen & kTabGroupOpen)) return FALSE;
    XlRemoveAllFonts(pdev);
    XlTabState t = LoadTabState(pdev);
    PageStore* group = EndAside(pdev, t, r);
    r.fOpen = WORD(r.fOpen & ~kTabGroupOpen);
    StoreTabState(pdev, t);
    StoreTabRecordings(pdev, r);
    if (group) {
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kPageStoreChunk]);
        PageSegment seg;
        PageSegmentInit(&seg, 0, group, nullptr);
        if (buffer) DefineStreamFromSegment(pdev, &seg, name, buffer.get());
    }
    XlPopGS(pdev);
    ResetStateCache(pdev);
    PageStoreRelease(group);
    return TRUE;
}

void RunTabProc(XlPDEV* pdev) {
    XlTabState t = LoadTabState(pdev);
    if (!t.bTabPending || !t.bTabStream) return;
    XlRemoveAllFonts(pdev);
    RunAndRemove(pdev, kTabProc);
    t.bTabPending = t.bTabStream = 0;
    StoreTabState(pdev, t);
}

void RunTabPostSheet(XlPDEV* pdev) {
    if (!LoadTabState(pdev).bTabPostSheet) return;
    OEMDEV& oem = JobOem(pdev);
    const BYTE orientation = oem.nOrientation, duplex = oem.nDuplex;
    const SHORT tray = oem.nDefaultSource, media = oem.nMediaType;
    const WORD copies = oem.nCopies;
    // The tab's sheet is the last sheet's twin; a value no sheet has set yet stays the job's.
    const XlSideValues side = LoadSideValues(pdev);
    if (side.byOrientation) oem.nOrientation = side.byOrientation;
    if (side.wLastTray != kNoTraySent) oem.nDefaultSource = SHORT(side.wLastTray);
    if (side.wLastMediaType != kNoMediaTypeSent) oem.nMediaType = SHORT(side.wLastMediaType);
    if (side.wLastCopies) oem.nCopies = side.wLastCopies;
    if (side.byLastDuplexSeen) oem.nDuplex = side.byLastDuplexSeen;
    BeginSheet(pdev);
    XlRemoveAllFonts(pdev);
    RunAndRemove(pdev, kTabProcPost);
    XlEndPage(pdev, XlPageCopies(pdev));
    ResetStateCache(pdev);
    pdev->bTabSheet = 0;
    // The tab's sheet is not a side of the document.
    SetSheetSide(pdev, side.nSheetSide);
    XlTabState t = LoadTabState(pdev);
    t.bTabPostSheet = 0;
    StoreTabState(pdev, t);
    oem.nOrientation = orientation;
    oem.nDuplex = duplex;
    oem.nDefaultSource = tray;
    oem.nMediaType = media;
    oem.nCopies = copies;
}

BOOL DeferTabPostSheet(XlPDEV* pdev) {
    if (!pdev->bRecording || !LoadTabState(pdev).bTabPostSheet) return FALSE;
    const SegmentList pages = PageSegments(pdev);
    if (!pages.p || pages.n <= 0) return FALSE;
    reinterpret_cast<BYTE*>(&pages.p[pages.n - 1].params)[offsetof(PageParams, bTabMark)] = 0;
    return TRUE;
}

void RunMarkedTabPostSheet(XlPDEV* pdev) {
    XlTabState t = LoadTabState(pdev);
    t.bTabPostSheet = 1;
    StoreTabState(pdev, t);
    RunTabPostSheet(pdev);
}

BOOL BeginTabSheet(XlPDEV* pdev) {
    XlTabRecordings r = LoadTabRecordings(pdev);
    if (r.fOpen & (kTabGroupOpen | kTabDeferOpen | kTabSheetOpen)) return FALSE;
    XlTabState t = LoadTabState(pdev);
    // One deferred sheet waits at a time: a second would take the first one's place and lose it.
    if (t.bTabDefer && r.pDeferredSheet) return FALSE;
    t.nSavedSheetSide = LoadSideValues(pdev).nSheetSide;
    if (t.bTabDefer) {
        XlRemoveAllFonts(pdev);
        ResetPageState(pdev);
        RecordAside(pdev, t, r);
        r.fOpen |= kTabDeferOpen;
        StoreTabState(pdev, t);
        StoreTabRecordings(pdev, r);
        return TRUE;
    }
    r.fOpen |= kTabSheetOpen;
    StoreTabState(pdev, t);
    StoreTabRecordings(pdev, r);
    BeginSheet(pdev);
    return TRUE;
}

BOOL EndTabSheet(XlPDEV* pdev) {
    XlTabRecordings r = LoadTabRecordings(pdev);
    XlTabState t = LoadTabState(pdev);
    if (r.fOpen & kTabDeferOpen) {
        XlRemoveAllFonts(pdev);
        r.pDeferredSheet = EndAside(pdev, t, r);
        r.fOpen = WORD(r.fOpen & ~kTabDeferOpen);
        StoreTabState(pdev, t);
        StoreTabRecordings(pdev, r);
        return TRUE;
    }
    if (!(r.fOpen & kTabSheetOpen)) return FALSE;
    r.fOpen = WORD(r.fOpen & ~kTabSheetOpen);
    StoreTabRecordings(pdev, r);
    XlEndPage(pdev, XlPageCopies(pdev));
    ResetStateCache(pdev);
    pdev->bTabSheet = 0;
    SetSheetSide(pdev, t.nSavedSheetSide);
    return TRUE;
}

void FlushDeferredTabSheet(XlPDEV* pdev) {
    XlTabState t = LoadTabState(pdev);
    XlTabRecordings r = LoadTabRecordings(pdev);
    // A deferred sheet still being drawn is not finished yet: it goes out at a later page start.
    if (!t.bTabDefer || (r.fOpen & kTabDeferOpen)) return;
    t.bTabDefer = 0;
    StoreTabState(pdev, t);
    auto* sheet = static_cast<PageStore*>(r.pDeferredSheet);
    r.pDeferredSheet = nullptr;
    StoreTabRecordings(pdev, r);
    if (!sheet) return;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kPageStoreChunk]);
    if (buffer && BeginTabSheet(pdev)) {
        PageSegment seg;
        PageSegmentInit(&seg, 0, sheet, nullptr);
        CopySegmentOut(pdev, &seg, buffer.get(), nullptr);
        EndTabSheet(pdev);
    }
    PageStoreRelease(sheet);
}

void CloseTabRecordings(XlPDEV* pdev) {
    XlTabRecordings r = LoadTabRecordings(pdev);
    if (r.fOpen & (kTabGroupOpen | kTabDeferOpen)) {
        XlTabState t = LoadTabState(pdev);
        PageStoreRelease(EndAside(pdev, t, r));
        r.fOpen = WORD(r.fOpen & ~(kTabGroupOpen | kTabDeferOpen));
        StoreTabState(pdev, t);
    }
    PageStoreRelease(static_cast<PageStore*>(r.pDeferredSheet));
    r.pDeferredSheet = nullptr;
    StoreTabRecordings(pdev, r);
    if (r.fOpen & kTabSheetOpen) EndTabSheet(pdev);
}
