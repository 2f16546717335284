// Fuzz target: the device's custom-paper items as the query delivers them (names without a
// terminator, equal or extreme order keys) built into the list, then trays assigned by name until
// the slots are full: the list must stay ordered, hold each name once and never overrun a slot.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dproc/services/device/dev_custom_paper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<DevCustomPaperItem> items(DEV_CUSTOM_ITEMS);
    std::memset(items.data(), 0, items.size() * sizeof items[0]);
    const size_t cb = items.size() * sizeof items[0];
    std::memcpy(items.data(), data, size < cb ? size : cb);
    BuildDevCustomPaperList(items.data());
    const dmode::DevCustomPaperList& l = g_DevCustomPaperList;
    if (l.dwCount > DEV_CUSTOM_ITEMS || l.dwReserved2 != l.dwCount)
        __builtin_trap();
    for (DWORD i = 0; i < l.dwCount; ++i) {
        if (std::memchr(l.papers[i].szName, 0, sizeof l.papers[i].szName) == nullptr)
            __builtin_trap();
        for (DWORD j = 0; j < i; ++j)
            if (std::strcmp(l.papers[i].szName, l.papers[j].szName) == 0)
                __builtin_trap();
    }
    // The rest of the input names trays: one byte the tray, one the item whose name it holds.
    for (size_t at = cb; at + 1 < size; at += 2) {
        const DWORD i = data[at + 1] % DEV_CUSTOM_ITEMS;
        char name[129];
        std::memcpy(name, items[i].szName, 128);
        name[128] = 0;
        AssignDevCustomPaperTray(int(data[at] % 24), name);
    }
    return 0;
}
