// wrxdump: prints a WRX file as text; exits 1 when the file is damaged, 2 when it cannot be opened.
#include <cstdio>
#include <string>

#include "wrx_dump.h"

int main(int argc, char** argv)
{
    std::string path;
    bool formGiven = false;
    wrxdump::Form form = wrxdump::Form::Sectioned;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // When several form options are given, the last one wins. A second path or an unknown
        // option ends in the usage text.
        if (arg == "--sectioned") { form = wrxdump::Form::Sectioned; formGiven = true; }
        else if (arg == "--command") { form = wrxdump::Form::Command; formGiven = true; }
        else if (arg == "--constraint") { form = wrxdump::Form::Constraint; formGiven = true; }
        else if (path.empty() && !arg.empty() && arg[0] != '-') path = arg;
        else {
            std::fprintf(stderr, "usage: wrxdump [--sectioned|--command|--constraint] FILE\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: wrxdump [--sectioned|--command|--constraint] FILE\n");
        return 2;
    }
    if (!formGiven)
        form = wrxdump::FormOfPath(path);

    // Paths from the command line are UTF-8; the reader takes UTF-16.
    std::u16string wide;
    for (size_t i = 0; i < path.size();) {
        // Unsigned, because a signed char would make bytes from 0x80 up negative and fail the lead
        // byte tests.
        const unsigned char c = path[i];
        char32_t cp = c;
        size_t n = 1;
        // Tests run from the longest sequence down, and their bounds keep the loop below from
        // reading past the end of path.
        if (c >= 0xF0 && i + 3 < path.size()) { cp = c & 0x07; n = 4; }
        else if (c >= 0xE0 && i + 2 < path.size()) { cp = c & 0x0F; n = 3; }
        else if (c >= 0xC0 && i + 1 < path.size()) { cp = c & 0x1F; n = 2; }
        // Each further byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (path[i + k] & 0x3F);
        // Code points above 0xFFFF need a surrogate pair: 0x1F600 leaves 0xF600, which gives
        // 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            wide += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            wide += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            wide += char16_t(cp);
        }
        i += n;
    }
    WrxFile* file = OpenWrxFile(wide.c_str());
    if (!file) {
        std::fprintf(stderr, "wrxdump: %s: cannot be opened\n", path.c_str());
        return 2;
    }
    std::string text;
    // The file stays open until the dump has filled text. The text is printed even when the result
    // is false, so a damaged file still shows what was collected.
    const bool clean = wrxdump::Dump(file, form, &text, path);
    CloseWrxFile(file);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return clean ? 0 : 1;
}
