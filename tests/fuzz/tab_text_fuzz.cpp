// Fuzz target: a per-page list of random rows (page ranges such as "2-4-6", tab counts, positions, texts and
// both tab-paper records) walked for every page as the tab texts walk it, then drawn on a bare PDEV: nothing
// may divide by zero, read past a row or write past a buffer.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bare_pdev.h"
#include "drender/core/page_params.h"
#include "drender/core/page_reset.h"
#include "drender/core/spool.h"
#include "drender/core/xl_state.h"
#include "drender/pagestore/tab_texts.h"

namespace {
// The job's bytes are not looked at: only how they are made.
BOOL Drop(HANDLE, LPVOID, DWORD cb, LPDWORD written) {
    *written = cb;
    return TRUE;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The first byte counts the rows (up to 4); the header and the rows take the bytes in turn, zeros after.
    const DWORD rows = data[0] % 5;
    std::vector<BYTE> block(sizeof(InterSheetList) + sizeof(ISPageListData) * rows, 0);
    std::memcpy(block.data(), data + 1, std::min(block.size(), size - 1));
    auto* list = reinterpret_cast<InterSheetList*>(block.data());
    auto* first = reinterpret_cast<ISPageListData*>(block.data() + sizeof(InterSheetList));
    // The block arrives as escape 0x2000A makes it: its own count and row pointer, texts ending in their fields.
    list->ISPageListNum = rows;
    list->pRows = first;
    for (DWORD i = 0; i < rows; ++i) TerminateRowTexts(first[i]);

    for (LONG page = -1; page <= 12; ++page) {
        FindPageListRow(list, 0, page);
        for (LONG type = -1; type <= 4; ++type)
            for (LONG index = 0; NextTabTextRow(list, page, &index, type) >= 0; ++index) {}
    }
    HasTabText(list);

    SetSpoolWriterForTest(Drop);
    if (XlPDEV* pdev = NewBarePdev()) {
        ResetStateCache(pdev);
        OEMDEV& oem = pdev->dmState.dm.oem;
        oem.nResoH = oem.nResoV = 600;
        oem.nOrientation = BYTE(1 + (data[1] & 1));
        oem.bLandscape270 = BYTE((data[1] >> 1) & 1);
        pdev->pInterSheetList = list;
        PageParams page{};
        page.nOrientation = oem.nOrientation;
        for (LONG p = 1; p <= 6; ++p) DrawTabTexts(pdev, FALSE, page, 1, -1, p);
        FlushSpool(pdev);
        pdev->pInterSheetList = nullptr;
        FreeBarePdev(pdev);
    }
    SetSpoolWriterForTest(nullptr);
    return 0;
}
