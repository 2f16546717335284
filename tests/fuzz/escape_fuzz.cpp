// Fuzz target: the input's bytes choose private escape codes, their input and output sizes and the input bytes,
// sent through DrvEscape to a bare PDEV with a page open and two pages recorded. Every buffer is exactly as
// large as the size given, so a read or write past it is caught; the page's stream must pass the checker.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/dev_option.h"
#include "drender/core/ddi_handlers.h"
#include "drender/core/page_reset.h"
#include "drender/core/pdev.h"
#include "drender/core/spool.h"
#include "drender/core/surface.h"
#include "drender/core/xl_state.h"
#include "drender/pagestore/page_segment.h"
#include "plat/win.h"
#include "bare_pdev.h"
#include "fuzz_stream.h"
#include "pxl_check.h"

namespace {

// The listed codes and a few that are not; the drawing brackets are the harness's to pair.
const ULONG kCodes[] = {8,       17,      0x10001, 0x10004, 0x10005, 0x20001, 0x20002, 0x20004, 0x20009, 0x2000A,
                        0x2000D, 0x2000E, 0x2000F, 0x20010, 0x20011, 0x20012, 0x20013, 0x20014, 0x20015, 0x20016,
                        0x30002, 0x30003, 0x30007, 0x30008, 0x3000E, 0x30011, 0x30014, 0x30015, 0x30018, 0x30019,
                        0x40002, 0x40003, 0x40004, 0x40005, 0x40010, 0x40015, 0x40020, 0x40031, 0x60001, 0x60002,
                        0x70001, 0x10002, 0x30016, 0x50001, 0x3000B, 0x3000C, 0x3000D};
// Tab sheets (0x30012, 0x30013, 0x30006) write whole pages and tab groups (0x30004, 0x30005) bracket the
// drawing as PushGS and PopGS do: both are left out, the harness checks one page with its brackets paired.
constexpr ULONG kPushGS = 0x60003, kPopGS = 0x60004;
// Sizes near the ones the codes need: the minima, one short of them, and small ones.
const ULONG kSizes[] = {0, 1, 2, 4, 5, 8, 9, 26, 27, 125, 126, 451, 519, 520, 543, 544, 902, 903, 2247, 2248, 4471, 4472,
                        15827, 15828, 19671, 19672, 67823, 67824, 126 + 1940, 126 + 2 * 1940};

// What a device block from the dialogs must hold before the job takes it (escape 0x40020): at most 64
// options, a key cipher within its field, tray keys ended within theirs, and 0 or 1 in every switch word.
bool DevOptionInRange(const DevOption& d) {
    if (d.dwDeviceOptionCount > 64 || (d.nEncryptionKey != 0 && d.nEncryptionKey != 1)) return false;
    if (d.nDevPasswordLen < 0 || d.nDevPasswordLen > 73) return false;
    for (const TraySettingRecord& t : d.TraySetting)
        if (!std::memchr(t.szTrayKey, 0, sizeof t.szTrayKey)) return false;
    const SHORT words[] = {d.nEMFSpool,          d.nDisplayConstMsg, d.nUseServerForm,         d.nFirstSheetAll,
                           d.nHardSecurityMode,  d.nVerifyAuthentic, d.nPopupAuthenticDlg,     d.nConfirmFaxNumber,
                           d.nFixSecurePrint,    d.nPopupUserSettingDlg, d.nOutputMethodPreserve, d.nSecurePrintModeChoice,
                           d.nChkFixUserName,    d.nChkFixPassword};
    for (SHORT w : words)
        if (w != 0 && w != 1) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string out;
    fuzz_stream::Sink() = &out;
    SetSpoolWriterForTest(fuzz_stream::Keep);
    XlPDEV* pdev = NewBarePdev();
    if (!pdev) std::abort();
    pdev->nResoX = pdev->nResoY = 600;
    pdev->hFormFile = reinterpret_cast<HANDLE>(kNoFormFile);
    ResetStateCache(pdev);
    // Two recorded pages, blank fillers without a store.
    PageSegment seg;
    PageParams params{};
    PageSegmentInit(&seg, 1, nullptr, &params);
    PageSegment* pages = PageSegmentAppend(nullptr, 0, &seg, nullptr, 1);
    if (pages) {
        PageSegment* two = PageSegmentAppend(pages, 1, &seg, nullptr, 2);
        if (two) pages = two;
        SetPageSegments(pdev, {pages, two ? 2 : 1});
    }

    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(pdev);
    size_t at = 0;
    auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
    int depth = 0;
    for (int i = 0; i < 32 && at < size; ++i) {
        const unsigned pick = next();
        ULONG code = pick < 0xF0 ? kCodes[pick % std::size(kCodes)] : pick == 0xF0 ? kPushGS : kPopGS;
        if (code == kPopGS && depth == 0) continue;
        depth += code == kPushGS ? 1 : code == kPopGS ? -1 : 0;
        const unsigned sizes = next();
        const ULONG cjIn = kSizes[(sizes & 0x1F) % std::size(kSizes)];
        const ULONG cjOut = kSizes[(sizes >> 3) % std::size(kSizes)] * ((sizes >> 7) & 1);
        std::vector<BYTE> in(cjIn), outBuf(cjOut);
        for (BYTE& b : in) b = BYTE(next());
        XlDrvEscape(&so, code, cjIn, cjIn ? in.data() : nullptr, cjOut, cjOut ? outBuf.data() : nullptr);
    }
    for (; depth > 0; --depth) XlDrvEscape(&so, kPopGS, 0, nullptr, 0, nullptr);
    // The bare job starts with a zeroed device block; whatever the escapes did, no bad block got in.
    DevOption dev;
    std::memcpy(&dev, JobDevOption(pdev), sizeof dev);
    if (!DevOptionInRange(dev)) {
        std::fprintf(stderr, "escape 0x40020 let a device block out of range into the job\n");
        std::abort();
    }
    FlushSpool(pdev);
    XlDrvEscape(&so, 0x2000E, 0, nullptr, 0, nullptr);
    const SegmentList left = PageSegments(pdev);
    if (left.p) GlobalFree(left.p);
    FreeBarePdev(pdev);
    SetSpoolWriterForTest(nullptr);

    fuzz_stream::CheckPageBytes(out);
    return 0;
}
