// Escapes around the pages: the per-page list the job header reads, the recorded pages' tab-paper marks and
// drawn shares, the bytes that join the last recorded page, and the brackets of the drawing the
// printer-interface library adds to a page.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/registry_lists.h"
#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "drender/escapes/escape_call.h"
#include "drender/pagestore/page_segment.h"
#include "drender/pagestore/recording.h"
#include "plat/memory.h"

namespace {

constexpr DWORD kListHeader = sizeof(InterSheetList);
constexpr DWORD kListCountAt = offsetof(InterSheetList, ISPageListNum);
static_assert(kListHeader == 126 && sizeof(ISPageListData) == 1940);

void FreePerPageList(XlPDEV* pdev) {
    if (pdev->pInterSheetList) GlobalFree(pdev->pInterSheetList);
    pdev->pInterSheetList = nullptr;
}

// One block: the header, then the rows it counts, its row pointer addressing its own rows. A count larger
// than any list can hold is refused before anything is allocated, and a short input holds no list.
ULONG PerPageList(const EscapeCall& c) {
    FreePerPageList(c.pdev);
    const DWORD n = EscapeValue<DWORD>(c.in + kListCountAt);
    if (n > INTERSHEET_MAX_ROWS) return 0;
    const uint64_t cb = kListHeader + uint64_t(sizeof(ISPageListData)) * n;
    if (c.cjIn < cb) return 0;
    auto* block = static_cast<BYTE*>(GlobalAlloc(GPTR, SIZE_T(cb)));
    if (!block) return 0;
    std::memcpy(block, c.in, SIZE_T(cb));
    auto* list = reinterpret_cast<InterSheetList*>(block);
    auto* rows = reinterpret_cast<ISPageListData*>(block + kListHeader);
    list->pRows = rows;
    for (DWORD i = 0; i < n; ++i) TerminateRowTexts(rows[i]);
    c.pdev->pInterSheetList = block;
    return 1;
}

ULONG DropPerPageList(const EscapeCall& c) {
    FreePerPageList(c.pdev);
    return 1;
}

// A recorded page is marked for its replay; any other index marks the page being drawn.
ULONG TabMark(const EscapeCall& c) {
    const DWORD index = EscapeValue<DWORD>(c.in);
    const SegmentList pages = PageSegments(c.pdev);
    BYTE* params = pages.p && index < DWORD(pages.n > 0 ? pages.n : 0) ? reinterpret_cast<BYTE*>(&pages.p[index].params)
                                                                       : c.pdev->curParams;
    params[offsetof(PageParams, bTabMark)] = c.in[4];
    return 1;
}

ULONG RecordedPage(const EscapeCall& c) {
    const SHORT index = EscapeValue<SHORT>(c.in);
    const SegmentList pages = PageSegments(c.pdev);
    if (!pages.p || index < 0 || index >= pages.n) return 0;
    std::memcpy(c.out, &pages.p[index], sizeof(PageSegment));
    return 1;
}

ULONG PageOrigin(const EscapeCall& c) {
    XlPutPageOrigin(c.pdev, EscapeValue<SHORT>(c.in), EscapeValue<SHORT>(c.in + 2));
    XlSetPageOrigin(c.pdev);
    return 1;
}

template <BYTE Op> ULONG WriteOperator(const EscapeCall& c) {
    const BYTE op = Op;
    XlWriteBytes(c.pdev, &op, 1);
    return 1;
}
constexpr BYTE kPushGS = 0x61, kSetClipToPage = 0x69, kSetPageDefaultCTM = 0x74;

ULONG PopGS(const EscapeCall& c) {
    XlPopGS(c.pdev);
    return 1;
}

ULONG JoinLastPage(const EscapeCall& c) {
    AppendToLastPage(c.pdev);
    return 1;
}

constexpr EscapeRow kRows[] = {
    {0x20009, 4, 0, PageOrigin},
    {0x2000A, kListHeader, 0, PerPageList},
    {0x2000D, 5, 0, TabMark},
    {0x2000E, 0, 0, DropPerPageList},
    {0x30002, 0, 0, WriteOperator<kSetPageDefaultCTM>},
    {0x30003, 0, 0, WriteOperator<kSetClipToPage>},
    {0x3000E, 0, 0, JoinLastPage},
    {0x60001, 2, sizeof(PageSegment), RecordedPage},
    {0x60003, 0, 0, WriteOperator<kPushGS>},
    {0x60004, 0, 0, PopGS},
};

}  // namespace

std::span<const EscapeRow> PageEscapes() { return kRows; }
