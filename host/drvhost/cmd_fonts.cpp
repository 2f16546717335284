// drvhost fonts: the printer's device-font families as the settings side lists them (from the
// queue's font library, less what its description hides), and the substitution pairs of the
// queue's default settings.
#include "command.h"
#include "job_devmode.h"
#include "print_oem_settings.h"
#include "queue_text.h"

#include "common/driver_dmode.h"
#include "plat/win.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Prints two lists for one queue. fonts finds the queue's driver folder, and list_families loads
// VARNEL_F.DLL from there and reads the families between its init and term calls. list_pairs then
// takes the substitution pairs from the private block of the queue's DEVMODE. It runs only when
// the family list succeeded, because a nonzero code from list_families ends the command.
const char kUsage[] = "fonts PRINTER   device-font families and the default substitution pairs";

using InitFn = INT (*)(INT);
using CountFn = WORD (*)();
using DataFn = INT (*)(DWORD, WORD*, void*, DWORD, WORD*);
using TermFn = void (*)();

// The numbers are the character set values that Windows uses for fonts.
const char* charset_name(WORD cs) {
    switch (cs) {
    case 0: return "ANSI";
    case 2: return "symbol";
    case 128: return "Shift-JIS";
    default: return "other";
    }
}

int list_families(const std::u16string& folder) {
    // The file name is appended directly, so folder must already end in a separator.
    const std::u16string path = folder + u"VARNEL_F.DLL";
    HMODULE lib = LoadLibraryW(path.c_str());
    if (!lib) {
        std::fprintf(stderr, "drvhost fonts: no font library %s (%s)\n", to_u8(path.c_str()).c_str(),
                     error_text(GetLastError()).c_str());
        return 1;
    }
    auto init = reinterpret_cast<InitFn>(GetProcAddress(lib, "InitXLFontData"));
    auto count = reinterpret_cast<CountFn>(GetProcAddress(lib, "GetXLFontCount"));
    auto data = reinterpret_cast<DataFn>(GetProcAddress(lib, "GetXLFontData"));
    auto term = reinterpret_cast<TermFn>(GetProcAddress(lib, "TermXLFontData"));
    if (!init || !count || !data || !term) {
        std::fprintf(stderr, "drvhost fonts: %s lacks the family-list services\n", to_u8(path.c_str()).c_str());
        FreeLibrary(lib);
        return 1;
    }
    // A zero result means failure; the library is then unloaded without calling term.
    if (!init(0)) {
        std::fprintf(stderr,
                     "drvhost fonts: the font library cannot list its families (VARNEL_D.WRX beside it is missing "
                     "or its XLUserDeviceFont section is damaged)\n");
        FreeLibrary(lib);
        return 1;
    }
    const WORD n = count();
    std::printf("%u device-font families\n", n);
    for (WORD i = 0; i < n; ++i) {
        WORD number = 0, cs = 0;
        // The 64 passed below is the room in bytes for 32 UTF-16 units, which leaves the last
        // element as the terminating zero.
        char16_t name[33] = {};
        // A family whose data cannot be had is skipped, so fewer lines than the announced count
        // may follow.
        if (!data(i, &number, name, 64, &cs)) continue;
        std::printf("  %2u  %-24s %3u %s\n", number, to_u8(name, 32).c_str(), cs, charset_name(cs));
    }
    // Must come before FreeLibrary, as term lies inside the library.
    term();
    FreeLibrary(lib);
    return 0;
}

// A face name of the settings, in the ANSI code page of a Japanese system.
std::string face_text(const CHAR (&name)[32]) {
    char16_t w[33] = {};
    // strnlen stops at 32 bytes because a name that fills the field has no terminator. In this
    // code page no character takes fewer bytes than UTF-16 units, so 32 units are enough.
    MultiByteToWideChar(932, 0, name, int(strnlen(name, sizeof name)), w, 32);
    return to_u8(w, 32);
}

int list_pairs(const std::string& printer) {
    std::vector<BYTE> dm = queue_devmode(printer);
    std::string err;
    // The cast below needs a DEVMODE that holds this driver's private block, so nothing is read
    // from dm unless this succeeds.
    if (!ensure_private_block(dm, printer, &err)) {
        std::fprintf(stderr, "drvhost fonts: %s\n", err.c_str());
        return 1;
    }
    const OEMDEV& oem = reinterpret_cast<const DriverDMode*>(dm.data())->oem;
    // The count comes from stored settings, so it is capped before it serves as an index: a stored
    // 40 would list 27 pairs.
    const unsigned n = oem.SubFontEntryNum < 27 ? oem.SubFontEntryNum : 27;
    std::printf("%u substitution pairs in the default settings\n", n);
    for (unsigned i = 0; i < n; ++i) {
        // The extra byte terminates a printer font name that uses all 32.
        char prn[33] = {};
        std::memcpy(prn, oem.SubPrnFontName[i], 32);
        std::printf("  %-20s -> %-18s family %u\n", face_text(oem.SubTTFontName[i]).c_str(), prn,
                    oem.bySubPrnFontIndex[i]);
    }
    return 0;
}

int fonts(const Args& args) {
    if (args.size() != 1) return usage_error(kUsage);
    std::string err;
    const std::u16string folder = queue_driver_folder(args[0], &err);
    if (folder.empty()) {
        std::fprintf(stderr, "drvhost fonts: %s\n", err.c_str());
        return 1;
    }
    if (const int r = list_families(folder)) return r;
    std::printf("\n");
    return list_pairs(args[0]);
}

const Registrar kRegistrar({"fonts", kUsage, fonts});

}  // namespace
}  // namespace drvhost
