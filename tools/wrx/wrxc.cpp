// wrxc: compiles model sources into one WRX file; a bad source stops it with file, line and reason.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "wrx_compile.h"

namespace {

// Appends path and whole text to out as one entry, so entries keep command-line order. On failure
// it prints the reason itself and leaves out untouched, so the caller only has to exit.
bool read_source(const std::string& path, std::vector<wrxc::Source>* out)
{
    // Binary mode keeps the file's line endings as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "wrxc: %s: cannot be read\n", path.c_str());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out->push_back({path, text.str()});
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: wrxc -o OUTPUT [--override VARIANT]... SOURCE...\n");
    return 2;
}

}  // namespace

// Sources are read while the arguments are parsed, so an unreadable file ends with 1 before a bad
// option after it can end with 2.
int main(int argc, char** argv)
{
    std::string output;
    std::vector<wrxc::Source> sources;
    wrxc::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // As the last argument, -o has no value, fails this test and falls through to the '-'
        // check, which prints the usage.
        if (arg == "-o" && i + 1 < argc) {
            output = argv[++i];
            continue;
        }
        if (arg == "--override" && i + 1 < argc) {
            if (!read_source(argv[++i], &options.overrides))
                return 1;
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            return usage();
        if (!read_source(arg, &sources))
            return 1;
    }
    if (output.empty() || sources.empty())
        return usage();

    std::vector<uint8_t> image;
    std::string error;
    std::vector<std::string> warnings;
    // The vector must outlive the Compile call; its contents are printed only when Compile
    // succeeds.
    options.warnings = &warnings;
    if (!wrxc::Compile(sources, options, &image, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (const std::string& w : warnings)
        std::fprintf(stderr, "%s (warning)\n", w.c_str());
    // Written beside the target and renamed, so a failed build never leaves half a data file.
    const std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        // Flushing brings out errors of buffered writes, such as a full disk, before the rename
        // can replace the old output.
        if (!out.flush()) {
            std::fprintf(stderr, "wrxc: %s: cannot be written\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "wrxc: %s: cannot be replaced\n", output.c_str());
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
