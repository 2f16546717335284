// A queue's configuration library as the spooler calls it. The library stays loaded once the spooler has
// loaded it, as the spooler keeps it.
#include "spooler_config.h"
#include "kernel/text.h"

#include <map>

#include "plat/modules.h"
#include "plat/winddiui.h"

namespace plat::spool::config {

namespace {

// Allocated once and never deleted, so a call made while the process is tearing down its statics
// still finds a live mutex. The library map below is kept the same way.
std::mutex& libs_lock() {
    static auto* m = new std::mutex;
    return *m;
}

// Libraries are kept by path: queues of one driver installed from different folders each have their own.
HMODULE library_of_queue(const PrinterRec& r) {
    DriverRec d;
    // A nonzero return from load_queue_driver is an error code, so an unreadable driver record and
    // a driver without a configuration file both end as null.
    if (load_queue_driver(r, d) || d.configFile.empty()) return nullptr;
    const std::u16string path = d.full(d.configFile);
    // Held across the lookup, the load and the insert, so two threads asking for the same path
    // cannot both load it.
    std::lock_guard<std::mutex> g(libs_lock());
    static auto* libs = new std::map<std::u16string, HMODULE>;
    auto it = libs->find(path);
    if (it != libs->end()) return it->second;
    HMODULE h = LoadLibraryW(path.c_str());
    // Only a successful load is remembered; after a failure the next call tries the same path
    // again.
    if (h) (*libs)[path] = h;
    return h;
}

// The cast is unchecked, so Fn must match the export's real signature. A missing export stays
// null, which callers test before calling.
template <typename Fn>
Fn export_of(const PrinterRec& r, const char* name) {
    return reinterpret_cast<Fn>(driver_export(r, name));
}

// Counted per thread: a default being built on one thread does not make another thread's question
// come back empty.
thread_local int t_depth = 0;

struct Depth {
    Depth() { ++t_depth; }
    ~Depth() { --t_depth; }
};

}  // namespace

FARPROC driver_export(const PrinterRec& r, const char* name) {
    const HMODULE h = library_of_queue(r);
    return h ? GetProcAddress(h, name) : nullptr;
}

std::string driver_default(const PrinterRec& r) {
    // The library's own questions to the spooler while it builds the default get the spooler's own answer.
    if (t_depth) return {};
    // Raised before the library is even loaded, and lowered on every way out, exceptions included.
    Depth in;
    const DWORD saved = GetLastError();
    using ConvertFn = BOOL (*)(LPWSTR, LPDEVMODEW, LPDEVMODEW, LONG*, DWORD);
    const auto convert = export_of<ConvertFn>(r, "DrvConvertDevMode");
    std::string out;
    LONG cb = 0;
    LPWSTR name = const_cast<LPWSTR>(r.name.c_str());
    // The first call passes no output buffer and is expected to return FALSE while setting cb.
    // Sizes below one DEVMODEW or above 1 MiB are refused before anything is allocated.
    if (convert && !convert(name, nullptr, nullptr, &cb, CDM_DRIVER_DEFAULT) && cb >= LONG(sizeof(DEVMODEW)) &&
        cb <= 0x100000) {
        std::string buf(size_t(cb), '\0');
        auto* dm = reinterpret_cast<DEVMODEW*>(buf.data());
        // The answer is cut to its own stated length: with a buffer of 320 bytes, dmSize 220 and
        // dmDriverExtra 50, 270 bytes are kept. Sizes that overrun the buffer leave the result
        // empty.
        if (convert(name, nullptr, dm, &cb, CDM_DRIVER_DEFAULT) && dm->dmSize == sizeof(DEVMODEW) &&
            size_t(dm->dmSize) + dm->dmDriverExtra <= buf.size())
            out = buf.substr(0, size_t(dm->dmSize) + dm->dmDriverExtra);
    }
    SetLastError(saved);
    return out;
}

bool printer_event(const std::u16string& printer, int event) {
    PrinterRec r;
    if (load_printer(printer, r)) return false;
    using EventFn = BOOL (*)(LPWSTR, INT, DWORD, LPARAM);
    const auto fn = export_of<EventFn>(r, "DrvPrinterEvent");
    // False also when the export itself returns FALSE, so callers cannot tell that from a missing
    // library.
    return fn && fn(const_cast<LPWSTR>(r.name.c_str()), event, 0, 0);
}

void upgrade_printers(const std::u16string& driver) {
    using UpgradeFn = BOOL (*)(DWORD, LPBYTE);
    // Names are gathered first and the libraries called after the store view has ended, so no
    // driver code runs inside the registry callback.
    std::vector<std::u16string> queues;
    reg::store_view(reg::machine_store(), [&](const reg::Node& root) -> DWORD {
        if (const reg::Node* printers = root.walk(printers_path()))
            for (const reg::Node& q : printers->subkeys) {
                const reg::Value* v = q.value(u"Printer Driver");
                if (v && reg::same_name(reg::bytes_u16(v->data), driver)) queues.push_back(q.name);
            }
        return ERROR_SUCCESS;
    });
    for (const std::u16string& q : queues) {
        PrinterRec r;
        // A queue that can no longer be loaded since the names were gathered is skipped, and the
        // rest go on.
        if (load_printer(q, r)) continue;
        const auto fn = export_of<UpgradeFn>(r, "DrvUpgradePrinter");
        if (!fn) continue;
        // The upgrade information of level 1: the queue's name.
        struct { LPWSTR pPrinterName; LPWSTR pOldDriverDirectory; } info{const_cast<LPWSTR>(q.c_str()), nullptr};
        fn(1, reinterpret_cast<LPBYTE>(&info));
    }
}

}  // namespace plat::spool::config

using namespace plat::spool;

PLAT_EXPORT int DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR, WORD fwCapability, LPWSTR pOutput,
                                    const DEVMODEW* pDevMode) {
    return guarded<int>(-1, [&]() -> int {
        HANDLE h = nullptr;
        // The export needs an open printer handle, which is closed only after it returns.
        if (!OpenPrinterW(pDevice, &h, nullptr)) return -1;
        PrinterRec r;
        int result = -1;
        if (!load_printer(plat::wstr(pDevice), r)) {
            using CapsFn = DWORD (*)(HANDLE, LPWSTR, WORD, void*, LPDEVMODEW);
            if (const auto fn = reinterpret_cast<CapsFn>(config::driver_export(r, "DrvDeviceCapabilities")))
                result = int(fn(h, const_cast<LPWSTR>(r.name.c_str()), fwCapability, pOutput,
                                const_cast<LPDEVMODEW>(pDevMode)));
        }
        ClosePrinter(h);
        return result;
    });
}
