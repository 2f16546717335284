// drvhost list: the installed queues with their driver and port.
#include "command.h"
#include "queue_text.h"

#include "plat/spooler.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace drvhost {
namespace {

// Fetches the installed printer names as one block of zero-terminated strings closed by an empty
// one, then opens each queue and prints its name, driver and port. A queue that cannot be read is
// reported and skipped; the rest are still listed, but the exit status becomes 1.
const char kUsage[] = "list";

int list(const Args& args) {
    if (!args.empty()) return usage_error(kUsage);
    DWORD need = 0;
    std::vector<WCHAR> names(256);
    while (!PlatEnumPrinterNames(names.data(), DWORD(names.size()), &need)) {
        // Only a need larger than the present buffer is retried, so every round grows it: 300
        // against 256 resizes, 256 against 256 ends with an error instead of looping forever.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= names.size()) {
            std::fprintf(stderr, "drvhost list: %s\n", spool_error(GetLastError()).c_str());
            return 1;
        }
        names.resize(need);
    }
    if (!names[0]) {
        std::fprintf(stderr, "drvhost list: no printers installed (see drvhost install)\n");
        return 0;
    }
    int status = 0;
    for (const WCHAR* n = names.data(); *n; n += std::u16string(n).size() + 1) {
        std::string name = to_u8(n);
        HANDLE h = nullptr;
        std::vector<BYTE> buf;
        DWORD cb = 0;
        bool ok = OpenPrinterW(const_cast<LPWSTR>(n), &h, nullptr);
        if (ok && !GetPrinterW(h, 2, nullptr, 0, &cb) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            buf.resize(cb);
            ok = GetPrinterW(h, 2, buf.data(), cb, &cb);
        } else {
            ok = false;
        }
        if (h) ClosePrinter(h);
        if (!ok) {
            std::fprintf(stderr, "drvhost list: %s: %s\n", name.c_str(), spool_error(GetLastError()).c_str());
            status = 1;
            continue;
        }
        PRINTER_INFO_2W i;
        // Only the structure is copied; its strings still lie in buf, which must live until they
        // are printed.
        std::memcpy(&i, buf.data(), sizeof i);
        std::printf("%s\tdriver=%s\tport=%s\n", name.c_str(), to_u8(i.pDriverName).c_str(), to_u8(i.pPortName).c_str());
    }
    return status;
}

const Registrar reg({"list", kUsage, list});

}  // namespace
}  // namespace drvhost
