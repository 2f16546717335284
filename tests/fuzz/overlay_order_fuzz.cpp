// Fuzz target: any bytes as the stored overlay order, through the check that decides whether it
// counts, and then the way the overlay list and combos use it: every number indexes a table of
// exactly 100 rows, the numbers must be each of 1..100 once whatever was stored, and the combos'
// fill puts each of the 100 option rows in once.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dproc/dialogs/overlay/overlay_order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DWORD order[DEV_OVERLAY_COUNT];
    const BOOL stored = DevOverlayOrderFromValue(data, DWORD(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size), order);
    if (stored && size != DEV_OVERLAY_ORDER_CB)
        std::abort();
    // Exactly 100 rows on the heap: an out-of-range number is an overrun the sanitizer reports.
    const auto rows = std::make_unique<DevOverlayRow[]>(DEV_OVERLAY_COUNT);
    bool seen[DEV_OVERLAY_COUNT] = {};
    for (DWORD n : order) {
        rows[n - 1].bRegistered += 1;
        if (seen[n - 1])
            std::abort();
        seen[n - 1] = true;
    }
    if (!stored)
        for (DWORD i = 0; i < DEV_OVERLAY_COUNT; ++i)
            if (order[i] != i + 1)
                std::abort();

    // The combo fill: the option table of the 100 numbers (plain 144-byte rows, then the end row).
    const size_t cbRow = 144;
    const auto table = std::make_unique<BYTE[]>(cbRow * (DEV_OVERLAY_COUNT + 1));
    std::memset(table.get(), 0, cbRow * (DEV_OVERLAY_COUNT + 1));
    for (int i = 0; i <= DEV_OVERLAY_COUNT; ++i) {
        auto* row = reinterpret_cast<OptionItem*>(table.get() + cbRow * size_t(i));
        row->cb = DWORD(cbRow);
        if (i < DEV_OVERLAY_COUNT) {
            row->key[0] = 'K';
            row->value = i + 1;
        }
    }
    const OptionItem* picked[DEV_OVERLAY_COUNT];
    if (OrderDevOverlayOptions(order, reinterpret_cast<const OptionItem*>(table.get()), picked) != DEV_OVERLAY_COUNT)
        std::abort();
    for (int i = 0; i < DEV_OVERLAY_COUNT; ++i)
        if (DWORD(picked[i]->value) != order[i])
            std::abort();
    return 0;
}
