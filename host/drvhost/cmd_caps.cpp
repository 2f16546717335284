// drvhost caps: what DeviceCapabilities tells applications about a queue, for one capability,
// asked through the spooler of the queue's driver.
#include "command.h"
#include "device_caps.h"
#include "error_text.h"
#include "model_files.h"
#include "queue_text.h"

#include "plat/win.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
namespace {

// Turns a capability name or number into an index, opens a session on the queue and prints the
// driver's answer as text. caps() parses the index first, then checks the queue's model files,
// opens the session and hands both to show(), which chooses the form of the query by index.
// Answers that are arrays are fetched with list(), given the index and the number of elements per
// entry; the others are one plain ask(). Once show() runs the exit code is 0, even for a
// capability the driver does not support.
const char kUsage[] = "caps PRINTER INDEX   (INDEX: a number or a name such as DC_PAPERS)";

struct Cap {
    WORD index;
    const char* name;
};
// Each name must start with the three characters DC_, because parse_index() skips exactly that
// many to match the short form.
const Cap kCaps[] = {
    {1, "DC_FIELDS"}, {2, "DC_PAPERS"}, {3, "DC_PAPERSIZE"}, {4, "DC_MINEXTENT"}, {5, "DC_MAXEXTENT"},
    {6, "DC_BINS"}, {7, "DC_DUPLEX"}, {8, "DC_SIZE"}, {9, "DC_EXTRA"}, {10, "DC_VERSION"}, {11, "DC_DRIVER"},
    {12, "DC_BINNAMES"}, {13, "DC_ENUMRESOLUTIONS"}, {14, "DC_FILEDEPENDENCIES"}, {15, "DC_TRUETYPE"},
    {16, "DC_PAPERNAMES"}, {17, "DC_ORIENTATION"}, {18, "DC_COPIES"}, {19, "DC_BINADJUST"},
    {20, "DC_EMF_COMPLIANT"}, {21, "DC_DATATYPE_PRODUCED"}, {22, "DC_COLLATE"}, {23, "DC_MANUFACTURER"},
    {24, "DC_MODEL"}, {25, "DC_PERSONALITY"}, {26, "DC_PRINTRATE"}, {27, "DC_PRINTRATEUNIT"},
    {28, "DC_PRINTERMEM"}, {29, "DC_MEDIAREADY"}, {30, "DC_STAPLE"}, {31, "DC_PRINTRATEPPM"},
    {32, "DC_COLORDEVICE"}, {33, "DC_NUP"}, {34, "DC_MEDIATYPENAMES"}, {35, "DC_MEDIATYPES"},
};

// Names are tried first, in either case and with or without the prefix, so "DC_PAPERS" and
// "papers" both give 2. pIndex is written only on success.
bool parse_index(const std::string& s, WORD* pIndex)
{
    for (const Cap& c : kCaps)
        if (strcasecmp(c.name, s.c_str()) == 0 || strcasecmp(c.name + 3, s.c_str()) == 0) {
            *pIndex = c.index;
            return true;
        }
    char* end = nullptr;
    // Base 0 takes decimal, hexadecimal and octal: "0x10" gives 16 and "010" gives 8. The number
    // need not be in kCaps; show() then prints it as an unknown capability.
    const long v = std::strtol(s.c_str(), &end, 0);
    if (s.empty() || *end || v < 0 || v > 0xFFFF) return false;
    *pIndex = WORD(v);
    return true;
}

const char* cap_name(WORD index)
{
    for (const Cap& c : kCaps)
        if (c.index == index) return c.name;
    return "unknown capability";
}

int show(Session& s, WORD index)
{
    std::printf("%s (%u):", cap_name(index), index);
    switch (index) {
    // The four paper capabilities share one table, so asking for any of them prints ids, sizes and
    // names together. Only index 29 takes its names from the ready media list instead of 16.
    case 2: case 3: case 16: case 29: {
        std::vector<WORD> ids;
        std::vector<LONG> sizes;
        std::vector<char16_t> names;
        const LONG n = list(s, 2, 1, &ids);
        const LONG ns = list(s, 3, 2, &sizes);
        const LONG nn = list(s, index == 29 ? 29 : 16, 64, &names);
        if (n < 0) { std::printf(" not supported\n"); return 0; }
        std::printf(" %d papers\n", n);
        // The id count n sets the number of rows; ns and nn only decide whether a column is
        // printed, so a shorter or refused list (-1) is not read past its end. Sizes are pairs in
        // tenths of a millimetre: 2100 and 2970 print as 210.0 x 297.0.
        for (LONG i = 0; i < n; ++i) {
            std::printf("  %3d  id %-6u", i, ids[size_t(i)]);
            if (i < ns) std::printf("  %7.1f x %7.1f mm", sizes[2 * size_t(i)] / 10.0, sizes[2 * size_t(i) + 1] / 10.0);
            if (i < nn) std::printf("  %s", name_at(names, size_t(i), 64).c_str());
            std::printf("\n");
        }
        return 0;
    }
    // Tray names are 24 characters per entry, not 64 as for papers and media types, and name_at()
    // needs the same width that list() was given.
    case 6: case 12: {
        std::vector<WORD> bins;
        std::vector<char16_t> names;
        const LONG n = list(s, 6, 1, &bins);
        const LONG nn = list(s, 12, 24, &names);
        if (n < 0) { std::printf(" not supported (the device library does not answer it)\n"); return 0; }
        std::printf(" %d trays\n", n);
        for (LONG i = 0; i < n; ++i)
            std::printf("  %3d  tray %-5u %s\n", i, bins[size_t(i)], i < nn ? name_at(names, size_t(i), 24).c_str() : "");
        return 0;
    }
    case 13: {
        std::vector<LONG> res;
        const LONG n = list(s, 13, 2, &res);
        if (n < 0) { std::printf(" not supported\n"); return 0; }
        std::printf(" %d resolutions\n", n);
        for (LONG i = 0; i < n; ++i) std::printf("  %d x %d dpi\n", res[2 * size_t(i)], res[2 * size_t(i) + 1]);
        return 0;
    }
    case 34: case 35: {
        std::vector<DWORD> types;
        std::vector<char16_t> names;
        const LONG n = list(s, 35, 1, &types);
        const LONG nn = list(s, 34, 64, &names);
        if (n < 0) { std::printf(" not supported\n"); return 0; }
        std::printf(" %d media types\n", n);
        for (LONG i = 0; i < n; ++i)
            std::printf("  %3d  type %-5u %s\n", i, types[size_t(i)], i < nn ? name_at(names, size_t(i), 64).c_str() : "");
        return 0;
    }
    case 4: case 5: {
        LONG v[2] = {};
        const LONG r = s.ask(index, v);
        std::printf(" %.1f x %.1f mm (width x length; packed answer 0x%08X)\n", v[0] / 10.0, v[1] / 10.0, DWORD(r));
        return 0;
    }
    default: {
        // Without an output buffer the answer is the return value itself; for a capability that
        // fills an array this is the number of its entries.
        const LONG r = s.ask(index, nullptr);
        if (r == -1) std::printf(" not supported\n");
        else if (index == 1) std::printf(" 0x%08X\n", DWORD(r));
        else if (index == 15) std::printf(" %d%s\n", r, r == 4 ? " (device fonts)" : r == 2 ? " (downloaded)" : "");
        else if (index == 27) std::printf(" %d (%s)\n", r, r == 1 ? "pages per minute" : r == 2 ? "characters per second"
                                                      : r == 3 ? "lines per minute" : "inches per minute");
        else std::printf(" %d\n", r);
        return 0;
    }
    }
}

int caps(const Args& args)
{
    if (args.size() != 2) return usage_error(kUsage);
    WORD index = 0;
    if (!parse_index(args[1], &index)) {
        std::fprintf(stderr, "drvhost caps: '%s' is not a capability; use a number or a name such as DC_PAPERS\n",
                     args[1].c_str());
        return 2;
    }
    Session s;
    std::string err;
    // The session is opened only when the model files pass, and err holds the message of whichever
    // step failed.
    if (!check_model_files(args[0], &err) || !open_session(args[0], &s, &err)) {
        std::fprintf(stderr, "drvhost caps: %s\n", err.c_str());
        return 1;
    }
    return show(s, index);
}

const Registrar kRegistrar({"caps", kUsage, caps});

}  // namespace
}  // namespace drvhost
