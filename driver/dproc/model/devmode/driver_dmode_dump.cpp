// The whole DEVMODE image printed by field name.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "common/driver_dmode.h"
#include "dproc/model/devmode/oemdev_fields.h"

namespace {

void append_name(std::string& out, const char* key, const WCHAR* p, size_t units) {
    out += key;
    out += "=\"";
    for (size_t i = 0; i < units && p[i]; ++i) {
        // Room for a backslash, the u, four hex digits and the null.
        char buf[12];
        if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
            out += char(p[i]);
        } else {
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(p[i]));
            out += buf;
        }
    }
    out += "\"\n";
}

}  // namespace

// Prints the public fields first, then the trailer, then the private block through DumpOEMDev.
// Values are printed as they stand with no validity check, so a damaged image can be dumped too.
std::string DumpDriverDMode(const DriverDMode& in) {
    DEVMODEW dm;
    std::memcpy(&dm, &in.dm, sizeof dm);
    std::string out;
    append_name(out, "dmDeviceName", dm.dmDeviceName, CCHDEVICENAME);
    char buf[64];
    // int64_t holds signed and unsigned 16-bit fields alike without changing them: a dmCopies of
    // −1 prints as -1, a dmSpecVersion of 0xFFFF as 65535.
    const struct { const char* key; int64_t v; } kInts[] = {
        {"dmSpecVersion", dm.dmSpecVersion}, {"dmDriverVersion", dm.dmDriverVersion}, {"dmSize", dm.dmSize},
        {"dmDriverExtra", dm.dmDriverExtra}, {"dmOrientation", dm.dmOrientation},
        {"dmPaperSize", dm.dmPaperSize}, {"dmPaperLength", dm.dmPaperLength}, {"dmPaperWidth", dm.dmPaperWidth},
        {"dmScale", dm.dmScale}, {"dmCopies", dm.dmCopies}, {"dmDefaultSource", dm.dmDefaultSource},
        {"dmPrintQuality", dm.dmPrintQuality}, {"dmColor", dm.dmColor}, {"dmDuplex", dm.dmDuplex},
        {"dmYResolution", dm.dmYResolution}, {"dmTTOption", dm.dmTTOption}, {"dmCollate", dm.dmCollate},
    };
    for (const auto& f : kInts) {
        std::snprintf(buf, sizeof buf, "%s=%" PRId64 "\n", f.key, f.v);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "dmFields=0x%08X\n", unsigned(dm.dmFields));
    out += buf;
    append_name(out, "dmFormName", dm.dmFormName, CCHFORMNAME);
    // Kept apart from the table above so that these print as unsigned 32-bit numbers.
    const struct { const char* key; DWORD v; } kDwords[] = {
        {"dmLogPixels", dm.dmLogPixels}, {"dmBitsPerPel", dm.dmBitsPerPel}, {"dmPelsWidth", dm.dmPelsWidth},
        {"dmPelsHeight", dm.dmPelsHeight}, {"dmNup", dm.dmNup}, {"dmDisplayFrequency", dm.dmDisplayFrequency},
        {"dmICMMethod", dm.dmICMMethod}, {"dmICMIntent", dm.dmICMIntent}, {"dmMediaType", dm.dmMediaType},
        {"dmDitherType", dm.dmDitherType},
    };
    for (const auto& f : kDwords) {
        std::snprintf(buf, sizeof buf, "%s=%u\n", f.key, unsigned(f.v));
        out += buf;
    }
    DWORD trailer;
    std::memcpy(&trailer, &in.dwTrailer, sizeof trailer);
    std::snprintf(buf, sizeof buf, "dwTrailer=0x%08X\n", unsigned(trailer));
    out += buf;
    out += dmode::DumpOEMDev(in.oem);
    return out;
}
