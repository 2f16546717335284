// uimodeldump [VARNEL_U.DLL]: what VARNEL_U believes about the printer after attach, as text.
#include <cstdio>
#include <string>

#include "dproc/exports/library/framework_dump.h"
#include "dproc/exports/library/startup.h"
#include "plat/win.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: uimodeldump PATH-OF-VARNEL_U.DLL\n");
        return 2;
    }
    WCHAR path[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path, MAX_PATH) <= 0) {
        std::fprintf(stderr, "uimodeldump: path too long\n");
        return 2;
    }
    // The library's own copy attaches as in any process; this copy of the start-up code then
    // attaches from the same folder, so the dump shows exactly what the library read.
    const HMODULE h = LoadLibraryW(path);
    if (!h) {
        std::fprintf(stderr, "uimodeldump: %s cannot be loaded (error %u)\n", argv[1], GetLastError());
        return 1;
    }
    FrameworkAttach(h);
    const std::string text = DumpFrameworkState();
    FrameworkDetach();
    FreeLibrary(h);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
