// The frame of a PCL XL job: header, pages and end. Every byte goes through the job's one byte sink, so the
// spool buffer sees the job in the order written here.
#include "drender/core/job_stream.h"

#include <cstdio>
#include <cstring>

#include "drender/core/nup_cells.h"
#include "drender/core/page_commands.h"
#include "drender/core/page_placement.h"
#include "drender/core/sheet_layout.h"
#include "drender/core/page_reset.h"
#include "drender/core/spool.h"
#include "drender/core/xl_encoder.h"
#include "drender/core/xl_state.h"
#include "drender/devmodel/device_options.h"
#include "drender/devmodel/model_state.h"
#include "drender/fonts/download_cache.h"
#include "drender/jobticket/command_tables.h"
#include "drender/jobticket/pjl_header.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/recording.h"
#include "drender/pagestore/tab_texts.h"
#include "drender/vector/clip.h"
#include "drender/vector/clip_page.h"

void StartJob(XlPDEV* pdev) {
    TurnJobToSheetOrientation(pdev);
    XlPutPageOrigin(pdev, 0, 0);
    BeginJobRecording(pdev);
    if (IsJobHeaderDone(pdev)) return;
    pdev->wPageCopies = 0;
    XlSideValues side = LoadSideValues(pdev);
    side.wLastTray = kNoTraySent;
    side.wLastMediaType = kNoMediaTypeSent;
    StoreSideValues(pdev, side);
    BuildPJLJobHeader(pdev);
    const devmodel::UiDeviceModel* model = devmodel::DeviceModel();
    char line[48];
    const int n = std::snprintf(line, sizeof line, ") HP-PCL XL;%d;%d;\n", model ? model->PDLType[0] : 0,
                                model ? model->PDLType[1] : 0);
    XlWriteBytes(pdev, line, DWORD(n));
    XlBeginSession(pdev);
    XlSeq(pdev)
        .UByte(0).Attr(xl::Attr::SourceType)
        .UByte(1).Attr(xl::Attr::DataOrg)
        .Op(xl::Op::OpenDataSource);
    // A recorded job keeps its header apart: the replay sends it before the pages in their new order.
    if (pdev->bRecording && pdev->pJobStore) CommitJobSegment(pdev, kSegJobHeader);
    SetJobHeaderDone(pdev, TRUE);
}

namespace {

// Pages on one side of a sheet the driver imposes; 1 without driver imposition.
LONG PagesPerSheet(XlPDEV* pdev, bool* imposed) {
    *imposed = devmodel::IsDriverImposition(devmodel::JobPaperFromOemdev(JobOem(pdev))) != FALSE;
    return *imposed ? GetImpositionRow(pdev).nPages : 1;
}

// The pages a side takes under driver imposition, 0 without it: what a recorded page end counts by.
LONG ImposedPerSide(XlPDEV* pdev) {
    bool imposed = false;
    const LONG perSheet = PagesPerSheet(pdev, &imposed);
    return imposed ? perSheet : 0;
}

// The sheet is complete when the pages placed on it fill its cells.
bool SheetFull(const XlPDEV* pdev, LONG perSheet) { return perSheet != 0 && pdev->nCellCounter % perSheet == 0; }

void FinishSheet(XlPDEV* pdev) {
    TabItemsAfterContent(pdev);
    XlEndPage(pdev, XlPageCopies(pdev));
    ResetPageState(pdev);
    pdev->bPageOpen = 0;
    pdev->bSettingsChanged = 0;
    TabItemsAfterSheet(pdev);
}

}  // namespace

void StartPageOutput(XlPDEV* pdev) {
    pdev->fPageMarks = 0;
    bool imposed = false;
    const LONG perSheet = PagesPerSheet(pdev, &imposed);
    if (pdev->bRecording) {
        // A recorded page gets its BeginPage when it is replayed; it keeps its set-up for then.
        PageParams page;
        CapturePageSetup(pdev, &page);
        StorePageParams(pdev->curParams, page);
        XlPageOrientation(pdev, page);
        XlSideValues side = LoadSideValues(pdev);
        side.byLastDuplexSeen = page.nDuplex;
        StoreSideValues(pdev, side);
        if (imposed) pdev->nCellCounter = WORD(pdev->nCellCounter + 1);
    } else if (!imposed) {
        TabItemsBeforeSheet(pdev);
        PageParams page;
        CapturePageSetup(pdev, &page);
        StorePageParams(pdev->pageSetup, page);
        XlBeginPage(pdev, page);
        pdev->bPageOpen = 1;
        ClearPendingTabRow(pdev);
        SendPagePlacement(pdev);
    } else {
        // Pages the driver places several to a sheet: the sheet begins with its first page's set-up.
        if (SheetFull(pdev, perSheet)) {
            TabItemsBeforeSheet(pdev);
            PageParams page;
            CapturePageSetup(pdev, &page);
            StorePageParams(pdev->curParams, page);
            XlBeginPage(pdev, page);
            ClearPendingTabRow(pdev);
        }
        PlaceImposedPage(pdev, pdev->nCellCounter);
        XlResetClip(pdev);
        pdev->nCellCounter = WORD(pdev->nCellCounter + 1);
    }
    if (!pdev->bRecording) std::memset(pdev->curParams, 0, sizeof pdev->curParams);
    // Raster patterns are numbered per page: the brush starts again from the first id.
    XlResetPagePatterns(pdev);
    pdev->bPageDrawn = 0;
    // The new page's clip is the page: no clip sent on an earlier page is in force any more.
    ForgetClipOnNewPage(pdev);
    XlResetClip(pdev);
    XlSetClipMode(pdev, 0);
    XlSetFillMode(pdev, 0);
    XlSelectROP(pdev, 0xCC);
}

void EndPageOutput(XlPDEV* pdev) {
    // Whatever follows, the next page starts with the first glyph set of the font it selects.
    SelectFirstGlyphSet(pdev);
    if (pdev->bRecording) {
        // A recorded page has no BeginPage of its own yet; the replay closes the sheet it lands on. The page
        // reset goes first: fonts removed after a page belong to its own bytes, which the replay may send
        // far from the next page's.
        ResetPageState(pdev);
        RecordPageEnd(pdev, ImposedPerSide(pdev));
        return;
    }
    bool imposed = false;
    const LONG perSheet = PagesPerSheet(pdev, &imposed);
    if (imposed) {
        if (JobOem(pdev).bNupBorder_ui == 1) DrawCellBorders(pdev, pdev->nCellCounter);
        if (!SheetFull(pdev, perSheet)) {
            // The sheet takes more pages: it ends with its last cell, or at the job's end. A cell is a page of
            // its own for the fonts it downloads.
            ResetPageState(pdev);
            return;
        }
    }
    FinishSheet(pdev);
}

void EndJob(XlPDEV* pdev) {
    EndRecordingAtJobEnd(pdev, ImposedPerSide(pdev));
    bool imposed = false;
    const LONG perSheet = PagesPerSheet(pdev, &imposed);
    if (perSheet != 0 && !pdev->bRecording) {
        if ((!imposed || SheetFull(pdev, perSheet)) && !(pdev->fJobState & JOB_PAGE_SENT)) FinishSheet(pdev);
        else if (imposed && !SheetFull(pdev, perSheet)) FinishSheet(pdev);   // the empty cells stay blank
        TabItemsAfterJob(pdev);
    }
    // The printer keeps a downloaded font until it is removed; the job leaves none behind. A recorded job
    // removes them in its trailer, after the pages that use them.
    XlRemoveAllFonts(pdev);
    XlSeq(pdev).Op(xl::Op::CloseDataSource).Op(xl::Op::EndSession);
    WriteJobTrailer(pdev);
    ClearSideValues(pdev);
    pdev->bPageOpen = 0;
    pdev->bSettingsChanged = 0;
    pdev->nCellCounter = 0;
}
