// drvhost list-libraries: the driver's libraries in a folder, each loaded as
// the system loads it, with the one export every sibling looks up.
#include "command.h"
#include "queue_text.h"

#include "plat/files.h"
#include "plat/modules.h"

#include <cstdio>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Finds the files matching VARNEL_*.DLL in one folder, loads them in turn and prints a table row
// for each with its load result, whether it exports SetChildInfo, and its path. The names are
// collected and the search closed before anything is loaded. Libraries that load stay loaded until
// the table is complete and are then released in reverse order. The exit status is 1 when the
// search finds nothing or a load fails.
const char kUsage[] = "list-libraries [--driver-dir DIR]";

std::u16string widen(const std::string& s) {
    std::u16string w;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so two bytes. A
        // byte that fits no pattern counts as one and keeps its own value.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (n == 1 || i + n > s.size()) {
            cp = c;
        } else {
            // For C3 A9 the mask is 0x1F, which leaves 3, and (3 << 6) | 0x29 makes 0xE9.
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        i += n;
        if (cp >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: U+1F600 becomes D83D DE00.
            cp -= 0x10000;
            w += char16_t(0xD800 + (cp >> 10));
            w += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            w += char16_t(cp);
        }
    }
    return w;
}

int list_libraries(const Args& argsIn) {
    Args args = argsIn;
    std::string dir = driver_dir(args);
    if (!args.empty()) return usage_error(kUsage);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();

    // The platform's own folder search lists in name order, so the output is stable.
    std::vector<std::string> names;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(widen(dir + "/VARNEL_*.DLL").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "drvhost: no driver libraries in %s: %s\n", dir.c_str(), error_text(GetLastError()).c_str());
        return 1;
    }
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(to_u8(fd.cFileName));
    } while (FindNextFileW(find, &fd));
    FindClose(find);

    std::printf("driver folder: %s\n", dir.c_str());
    std::printf("%-14s %-18s %-12s %s\n", "library", "load", "SetChildInfo", "path");
    std::vector<HMODULE> loaded;
    int failures = 0;
    for (const auto& name : names) {
        std::string path = dir + "/" + name;
        HMODULE h = LoadLibraryW(widen(path).c_str());
        if (!h) {
            const DWORD err = GetLastError();
            std::printf("%-14s %-18s %-12s %s: %s\n", name.c_str(), "failed", "-", path.c_str(),
                        error_text(err, path).c_str());
            ++failures;
            continue;
        }
        loaded.push_back(h);
        char16_t full[4096];
        DWORD n = GetModuleFileNameW(h, full, sizeof full / sizeof full[0]);
        // A length equal to the buffer size means a truncated path, so the path asked for is shown
        // instead, as it is on 0.
        std::string shown = n > 0 && n < sizeof full / sizeof full[0] ? to_u8(full) : path;
        bool child = GetProcAddress(h, "SetChildInfo") != nullptr;
        std::printf("%-14s %-18s %-12s %s\n", name.c_str(), "loaded", child ? "yes" : "no", shown.c_str());
    }
    for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) FreeLibrary(*it);
    std::printf("%zu libraries, %d failed to load\n", names.size(), failures);
    return failures ? 1 : 0;
}

const Registrar kRegistrar({"list-libraries", kUsage, list_libraries});

}  // namespace
}  // namespace drvhost
