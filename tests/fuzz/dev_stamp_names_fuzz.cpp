// Fuzz target: any 388 bytes as the device's list of registered stamps, applied to fresh copies of
// both string tables held in buffers of exactly their size: nothing is written outside them, only slot
// rows are marked, and every name stays terminated within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dproc/dialogs/copyprotect/copy_protect_settings.h"

namespace {

// The rows and the end row, which is as long as the rows but carries no size of its own.
size_t table_bytes(const OptionItem* t)
{
    size_t cb = 0;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(t);;) {
        const auto* r = reinterpret_cast<const OptionItem*>(p);
        if (!r->key[0])
            return cb + t->cb;
        cb += r->cb;
        p += r->cb;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BYTE list[CP_DEV_LIST_BYTES] = {};
    std::memcpy(list, data, size < sizeof list ? size : sizeof list);
    for (OptionItem* t : {CopyProtectStringTable(), CopyGuardStringTable()}) {
        if (!t)
            std::abort();
        const size_t cb = table_bytes(t);
        // Exactly the table's bytes on the heap: a write past them is an overrun the sanitizer reports.
        const auto live = std::make_unique<BYTE[]>(cb);
        std::memcpy(live.get(), t, cb);
        const auto startup = std::make_unique<BYTE[]>(cb);
        std::memcpy(startup.get(), t, cb);
        auto* rows = reinterpret_cast<OptionItem*>(live.get());
        ApplyDevCopyProtectNames(rows, reinterpret_cast<const OptionItem*>(startup.get()), list);
        for (size_t off = 0; off < cb; ) {
            const auto* r = reinterpret_cast<const OptionItem*>(live.get() + off);
            if (IsCPRegisteredRow(r) && (!IsCPSlotRow(r) || r->name[CP_DEVICE_NAME_CCH] != 0))
                std::abort();
            if (!r->key[0]) {
                if (std::memcmp(r, startup.get() + off, cb - off) != 0)
                    std::abort();   // the end row is never touched
                break;
            }
            off += r->cb;
        }
    }
    return 0;
}
