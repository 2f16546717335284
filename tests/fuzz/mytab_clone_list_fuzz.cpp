// Any My Tab layout list through the clone-list step, over the group table with every group offered:
// the list never holds more entries than the groups have controls, each entry is a control of an
// offered group, and no page is owned twice or beyond the seven.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/stores/mytab/mytab_store.h"

namespace {
BOOL offered(PageContext, int) { return TRUE; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LONG table[MYTAB_FILTERED_VALUES];
    static LONG nValues = FilterMyTabGroups(MyTabGroupTable, table, MYTAB_FILTERED_VALUES, nullptr, offered);
    if (nValues < 0) std::abort();
    MyTabContext mt{};
    mt.pGroupTable = table;
    const DWORD room = MyTabLayoutRoom(&mt);
    std::vector<LONG> layout(room, 0);
    const size_t n = std::min<size_t>(size / sizeof(LONG), room - 1);
    if (n) std::memcpy(layout.data(), data, n * sizeof(LONG));
    layout[room - 1] = 0;
    mt.pLayout = layout.data();
    const MyTabPageRow* owners[MYTAB_PAGE_ROWS] = {};
    mt.ppOwnerPages = owners;
    if (BuildMyTabCloneList(&mt)) {
        const auto* list = static_cast<const MyTabCloneList*>(mt.pCloneList);
        if (!list || list->nCount > DWORD(nValues) || list->nCount > list->nRoom || mt.nOwnerPages > MYTAB_PAGE_ROWS)
            std::abort();
        for (DWORD e = 0; e < list->nCount; ++e) {
            bool known = false;
            for (LONG i = 0; table[i] != 0 && !known; ++i) known = table[i] == list->aEntries[e].nCtrlId;
            if (!known || list->aEntries[e].nCtrlId <= 0) std::abort();
        }
        for (DWORD a = 0; a < mt.nOwnerPages; ++a)
            for (DWORD b = a + 1; b < mt.nOwnerPages; ++b)
                if (owners[a] == owners[b]) std::abort();
    }
    GlobalFree(mt.pCloneList);
    return 0;
}
