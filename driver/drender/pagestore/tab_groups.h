// Tab paper drawn by the printer-interface library: its drawing recorded as the user streams "TABPROC" (run
// on the page it belongs to) and "TABPROCPOST" (run on a sheet of its own after the page), and tab sheets
// written at once or put aside until the next page starts.
#pragma once
#include <cstddef>

#include "drender/core/pdev.h"

#pragma pack(push, 1)
// The tab-paper state at 56,344: the flags the library sets by escape, the values put aside while a tab
// group or a deferred tab sheet is recorded, and the per-page list row whose tab text the page carries.
struct XlTabState {
    LONG bTabPending;               // +0
    LONG bTabStream;                // +4
    LONG bTabPostSheet;             // +8
    LONG bTabDefer;                 // +12
    DWORD nSavedSheetSide;          // +16
    LONG bSavedRecording;           // +20
    PVOID pSavedPageBuf;            // +24
    LONG iTabRow;                   // +32
};
// What is open at 56,320: a group or a deferred sheet being recorded into a store of its own, a tab sheet
// begun on the printer, and a deferred sheet waiting for the next page; and where the tab texts' automatic
// positions go on from.
struct XlTabRecordings {
    WORD fOpen;                     // kTabGroupOpen | kTabSheetOpen | kTabDeferOpen | kTabAsideStore
    PVOID pDeferredSheet;           // PageStore* of a deferred sheet recorded and not yet written
    SHORT nLastTab[2];              // the last tab position printed on each of the list's two tab papers
    BYTE reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(XlTabState) == sizeof(XlPDEV::tabState) && offsetof(XlTabState, iTabRow) == 32);
static_assert(sizeof(XlTabRecordings) == sizeof(XlPDEV::tabRecordings));

inline constexpr WORD kTabGroupOpen = 1, kTabSheetOpen = 2, kTabDeferOpen = 4, kTabAsideStore = 8;

XlTabState LoadTabState(const XlPDEV* pdev);
void StoreTabState(XlPDEV* pdev, const XlTabState& state);
XlTabRecordings LoadTabRecordings(const XlPDEV* pdev);
void StoreTabRecordings(XlPDEV* pdev, const XlTabRecordings& r);

// The model's tab-paper mode: 0 off, 1 the library's tab streams, 2 tab texts from the per-page list.
LONG TabPaperMode();

// The model's tab paper is drawn by the library's streams (modes 0 and 1), not from the per-page list.
bool TabStreamsMode();

// Group begin: the library's drawing from here on is recorded into a store of its own. FALSE (nothing done)
// while a group or a tab sheet is still open.
BOOL BeginTabGroup(XlPDEV* pdev);
// Group end: the recorded drawing becomes the user stream `name`. FALSE when no group is open.
BOOL EndTabGroup(XlPDEV* pdev, const char* name);
// After a page's content: the pending "TABPROC" stream runs, once.
void RunTabProc(XlPDEV* pdev);
// A whole sheet for "TABPROCPOST", with the last sheet's tray, media, orientation, copies and sides.
void RunTabPostSheet(XlPDEV* pdev);
// The library asks for the tab's sheet before the next page starts. While the job is recorded that sheet
// cannot go out now: its bytes would open a page inside the next recorded page. The last recorded page is
// marked instead, so that the replay writes the sheet after it; TRUE when the request was kept for the replay.
BOOL DeferTabPostSheet(XlPDEV* pdev);
// The replay's tab sheet after a page marked for one: each marked page stands for its own request.
void RunMarkedTabPostSheet(XlPDEV* pdev);
// Tab sheet begin and end: a sheet written now, or, deferred, recorded aside for the next page start.
// FALSE when the sheet cannot begin (something still open) or no sheet is open to end.
BOOL BeginTabSheet(XlPDEV* pdev);
BOOL EndTabSheet(XlPDEV* pdev);
// At a page start: the sheet put aside goes out before the page.
void FlushDeferredTabSheet(XlPDEV* pdev);
// At the document's end or the PDEV's: a recording left open gives back the job's own store, a tab sheet
// left open is ended, and a sheet still aside is dropped, so nothing outlives the job.
void CloseTabRecordings(XlPDEV* pdev);
