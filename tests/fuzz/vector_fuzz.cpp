// Fuzz target: the input's bytes choose drawing calls through the vector entries of a bare PDEV (paths near
// and far, clips, pens, hatch and picture brushes, mixes) in a gray or a colour job; the stream they write must
// pass the PCL XL checker.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "drender/core/page_reset.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_state.h"
#include "drender/vector/clip.h"
#include "plat/win.h"
#include "bare_pdev.h"
#include "fuzz_stream.h"
#include "pxl_check.h"
#include "vector_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::string out;
    fuzz_stream::Sink() = &out;
    SetSpoolWriterForTest(fuzz_stream::Keep);
    XlPDEV* pdev = NewBarePdev();
    if (!pdev) std::abort();
    pdev->Settings.fVector = 0x60000;
    pdev->nResoX = pdev->nResoY = 600;
    pdev->Bands[0].fl = 1;
    OEMDEV& oem = pdev->pdmState->dm.oem;
    oem.nColorMode = data[0] & 1;
    oem.bPrintBlack = (data[0] >> 1) & 1;
    oem.nPrintBlack = (data[0] >> 2) & 3;
    oem.bStopBlankPaper = (data[0] >> 4) & 1;
    oem.nColorPattern = (data[0] >> 5) & 1;
    pdev->bPageEndDrawing = (data[0] >> 6) & 1;
    ResetStateCache(pdev);
    XlCache(pdev).dwClipIsPage = 1;

    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    size_t at = 1;
    {
        // Past the input's end every choice is 0, which ends in calls that draw little.
        vector_calls::Caller caller(&so, [&](unsigned n) -> unsigned {
            if (n == 0 || at >= size) return 0;
            return data[at++] % n;
        });
        for (int i = 0; i < 64 && at < size; ++i) caller.Step();
    }
    FlushSpool(pdev);
    ForgetClipOnNewPage(pdev);
    if (pdev->rcDrawn) GlobalFree(pdev->rcDrawn);
    FreeBarePdev(pdev);
    SetSpoolWriterForTest(nullptr);

    fuzz_stream::CheckPageBytes(out);
    return 0;
}
