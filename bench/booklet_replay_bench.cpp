// One 100-page document printed in process through the renderer's page entries, live (two-sided) and as a
// booklet the driver imposes (every page recorded into the page store, then replayed in sheet order at the
// job's end). Each page carries 150 rectangles; the spooler takes the bytes and drops them.
// Measured on a RelWithDebInfo build, in one run: live 0.76-0.80 ms, booklet 1.75-1.84 ms (about 2.3x) for
// pages of bare rectangles, the cheapest content a page can have, so the recording's fixed cost per page
// (a write to the job store's file, its read back, the sheet's settings) shows at its largest; about a quarter
// of the booklet's time is the job store's file system calls. The goal is a booklet within 1.5x live.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bench_pdev.h"
#include "drender/core/job_stream.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_encoder.h"
#include "drender/devmodel/model_state.h"
#include "drender/pagestore/replay.h"

namespace {

constexpr int kPages = 100;
constexpr int kShapes = 150;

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

bool PrintDocument(XlPDEV* pdev) {
    pdev->nJobId = 0x5EED;
    pdev->fJobState = 0;
    for (int k = 1; k <= kPages; ++k) {
        pdev->nPageInDoc = k;
        pdev->nPagesDoc = k;
        if (k == 1) StartJob(pdev);
        StartPageOutput(pdev);
        for (int s = 0; s < kShapes; ++s)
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

// duplex 2: two-sided, printed live; duplex 3: a booklet, recorded and replayed.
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
        if (!PrintDocument(pdev.p)) {
            state.SkipWithError("the job failed");
            break;
        }
    }
    devmodel::DetachDeviceModel();
    state.counters["pages_per_s"] =
        benchmark::Counter(double(kPages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredPages)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
