// One 100-page document printed in process through the renderer's page entries, live (two-sided) and as a
// booklet the driver imposes (every page recorded into the page store, then replayed in sheet order at the
// job's end), with 150 and with 1,500 rectangles a page; the spooler takes the bytes and drops them.
// Measured on a RelWithDebInfo build, in one run: 150 rectangles live 0.75 ms, booklet 1.71-1.76 ms (2.3x);
// 1,500 rectangles live 5.67-5.69 ms, booklet 8.03-8.53 ms (1.41-1.50x). Bare rectangles are the cheapest
// content a page can have, so the recording's fixed cost per page shows at its largest with small pages: the
// job store's file writes, reads and deletion are a fifth of the booklet's time. The goal is a booklet
// within 1.5x live.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_pdev.h"
#include "drender/core/job_stream.h"
#include "drender/core/side_values.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_encoder.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/replay.h"

namespace {

constexpr int kPages = 100;

struct Pdev : bench::BarePdev {
    Pdev() : BarePdev(0x10000) {
        OEMDEV& job = JobOem(p);
        job.nPaperSize = 9;
        job.sizPaper = {2100, 2970};
        job.nOutPaperSize = 357;
        job.sizOutPaper = {2100, 2970};
        job.nScale = 100;
        job.nOrientation = 1;
        job.nResoH = job.nResoV = 600;
        job.nCopies = 1;
    }
};

bool PrintDocument(XlPDEV* pdev, int shapes) {
    pdev->nJobId = 0x5EED;
    pdev->fJobState = 0;
    for (int k = 1; k <= kPages; ++k) {
        pdev->nPageInDoc = k;
        pdev->nPagesDoc = k;
        if (k == 1) StartJob(pdev);
        StartPageOutput(pdev);
        for (int s = 0; s < shapes; ++s)
            XlSeq(pdev).SInt16Box(SHORT(s), SHORT(s), SHORT(200 + 20 * s), SHORT(300 + 30 * s))
                .Attr(xl::Attr::BoundingBox).Op(xl::Op::Rectangle);
        pdev->fPageMarks |= 1;
        EndPageOutput(pdev);
        pdev->fJobState |= JOB_PAGE_SENT;
        FlushSpool(pdev);
    }
    SetJobHeaderDone(pdev, FALSE);
    EndJob(pdev);
    const bool replayed = FinishRecordedJob(pdev) != FALSE;
    FlushSpool(pdev);
    return replayed && !(pdev->fJobState & JOB_ABORTED);
}

// Arguments: duplex 2 (two-sided, printed live) or 3 (a booklet, recorded and replayed), rectangles a page.
void BM_HundredPages(benchmark::State& state) {
    const std::string folder = std::string(VARNEL_DRIVER_DIR) + "/";
    const std::u16string wide(folder.begin(), folder.end());
    devmodel::SetDeviceModelFolderForTest(wide.c_str());
    if (devmodel::AttachDeviceModel() != 1) {
        state.SkipWithError("no device model (is the driver built?)");
        return;
    }
    for (auto _ : state) {
        Pdev pdev;
        JobOem(pdev.p).nDuplex = BYTE(state.range(0));
        if (!PrintDocument(pdev.p, int(state.range(1)))) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    devmodel::DetachDeviceModel();
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredPages)->Args({2, 150})->Args({3, 150})->Args({2, 1500})->Args({3, 1500})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
