// Fuzz target: per-page entries as stored (any 1,940 bytes, texts unterminated, any codes) and page
// texts drawn from the page alphabet, through the joint normal form of the entries and the tab
// numbering. Nothing may crash or read past an entry; a failure must leave every entry as it was, and
// a success must leave texts that pass again unchanged.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/page_text_normal.h"
#include "dproc/dialogs/perpage/perpage_dlg.h"
#include "plat/win.h"

namespace {

struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    UiDeviceModel model{};
    model.nPPS_TabPaperSetting = in.byte() % 4;
    model.bPPSInsertOverrap = in.byte() & 1;
    pUiDeviceModel = &model;
    SetPageRangeLimits(DWORD(in.byte()) * 40 + 1, DWORD(in.byte()) * 40 + 1);

    const int count = in.byte() % 6 + 1;
    std::vector<ISPageListData> rows(static_cast<size_t>(count));
    for (ISPageListData& e : rows) {
        if (in.byte() & 1) {
            // A stored entry: raw bytes.
            auto* b = reinterpret_cast<uint8_t*>(&e);
            for (size_t i = 0; i < sizeof e; ++i) b[i] = in.byte();
        } else {
            static const char16_t kAlphabet[] = u"0123456789,-1-,9";
            e.nPrintType = in.byte() % 6;
            e.nPaperSource = 998 + in.byte() % 10;
            e.fgUseTabPaper = in.byte() % 3;
            e.TabText_nTabPos = in.byte() % 20;
            for (size_t i = 0, len = in.byte() % 40; i < len && in.n; ++i) e.szPageNumber[i] = kAlphabet[in.byte() % 16];
        }
    }
    InterSheetList list{};
    list.ISPageListNum = DWORD(rows.size());
    list.pRows = rows.data();
    for (uint8_t* t : {list.TabSettingData1, list.TabSettingData2})
        for (int i = 0; i < INTERSHEET_TAB_BYTES; ++i) t[i] = in.byte();

    LONG pos[kPerPageTabSlots], first[kPerPageTabSlots];
    ComputeTabPositionsOf(list, model.nPPS_TabPaperSetting, pos, first, kPerPageTabSlots);
    for (int i = 0; i < count; ++i)
        if (pos[i] < 0 || pos[i] > 0x7FFFFFFF) std::abort();

    const std::vector<ISPageListData> before = rows;
    LPWSTR overlap = nullptr;
    const LONG r = NormalizePerPageRanges(rows.data(), DWORD(rows.size()), &overlap);
    if (overlap) {
        if (r != PR_CONFLICT) std::abort();
        GlobalFree(overlap);
    }
    if (r != PR_OK) {
        if (std::memcmp(rows.data(), before.data(), rows.size() * sizeof(ISPageListData)) != 0) std::abort();
    } else {
        const std::vector<ISPageListData> normal = rows;
        if (NormalizePerPageRanges(rows.data(), DWORD(rows.size()), &overlap) != PR_OK) std::abort();
        if (std::memcmp(rows.data(), normal.data(), rows.size() * sizeof(ISPageListData)) != 0) std::abort();
    }
    pUiDeviceModel = nullptr;
    return 0;
}
