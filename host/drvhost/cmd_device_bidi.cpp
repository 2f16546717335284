// drvhost device bidi: asks a printer through the bidirectional library, by VARNEL_D's exports as the
// settings library calls them: the wake-up probe, options and trays, papers, profiles, colour resources
// and the network address. The community is never printed.
#include "cmd_device_bidi.h"
#include "cmd_device_usb.h"
#include "error_text.h"

#include "ddproc/device/bidi_config.h"
#include "ddproc/device/bidi_status.h"
#include "plat/modules.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {

// A const at namespace scope is normally private to its file. The extern declaration in the
// included header gives this one external linkage, so other files can use it.
const char kDeviceBidiUsage[] = "device bidi ADDRESS|PRINTER [--community TEXT] [--driver-dir DIR]";

namespace {

template <class F>
F find(HMODULE h, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(h, name));
}

std::string narrow(const WCHAR* w, size_t n) {
    std::string s;
    // Stops at the null or after n units, so a field filled to its end without a terminator is not
    // overrun. Each unit outside ASCII becomes one "?", and a character stored as a surrogate pair
    // therefore gives two.
    for (size_t i = 0; i < n && w[i]; ++i) s += w[i] < 0x80 ? char(w[i]) : '?';
    return s;
}
// Takes the length from the array type, so the bound follows the field's declared size. It works
// on arrays only; a plain pointer needs the form with an explicit length.
template <size_t N>
std::string narrow(const WCHAR (&w)[N]) { return narrow(w, N); }
// Puts a dash in place of an empty field, so the columns of a printed row keep their positions.
const char* or_none(const char* s) { return s[0] ? s : "-"; }

// The names sent to the library as the question. The arrays below take their size from these
// tables, so adding a name here is enough to ask for it, and answers print in this order.
const char* const kOptions[] = {"OpMachine", "OpInTrayUnit", "OpPunchKit", "OpSaddleKit", "OpStaplerUnit",
                                "OpCoverSheetUnit", "OpStreamPunch", "OpZFoldUnit", "OpRingBinder",
                                "OpRelayUnit", "OpExtFNSUnit_Middle", "OpOpenStacker"};
const char* const kTrays[] = {"InTray1", "InTray2", "InTray3", "InTray4", "InTray5", "InTrayManual",
                              "PITray1", "PITray2"};

}  // namespace

// Runs in stages: load the library, check that the bidirectional one is usable, ask for options
// and trays, then the remaining queries. A failure in the early stages ends the command, because
// the later answers depend on a printer that responds and is known. From then on a failed query
// only marks the exit code.
int device_bidi(Args args) {
    std::string dir = driver_dir(args);
    std::string community = take_option(args, "--community");
    // Unlike the snmp command, the community may be left out here; the exports then receive an
    // empty string.
    if (args.size() != 1) return usage_error(kDeviceBidiUsage);
    std::string address = args[0];
    if (!address_of_printer_or_self(dir, address)) return 1;
    const std::string path = dir + "/VARNEL_D.DLL";
    HMODULE h = LoadLibraryA(path.c_str());
    if (!h) {
        std::fprintf(stderr, "drvhost: cannot load %s: %s\n", path.c_str(), error_text(GetLastError(), path).c_str());
        return 1;
    }
    auto isEnable = find<BOOL (*)()>(h, "DDProc_IsEnableBdcLib");
    auto mib2 = find<BOOL (*)(DWORD, BOOL, const char*, int*, DWORD, OptionAnswer*, DWORD, DevTrayStatus*,
                              const char*, DeviceWaitParams*)>(h, "DDProc_GetPrinterInfo_MIB2");
    auto entry = find<BOOL (*)(const char*, int*, DevEntryPaperRec*, const char*)>(h, "DDProc_EntryPaperNameStatus");
    auto profile = find<BOOL (*)(const char*, int*, DevPaperProfileRec*, const char*)>(h, "DDProc_PaperProFileStatus");
    auto custom = find<BOOL (*)(const char*, int*, DevCustomPaperItem*, const char*)>(h, "DDProc_InfinitePaperStatus");
    auto postcard = find<BOOL (*)(const char*, const char*)>(h, "DDProc_FBPostCardStatus");
    auto color = find<BOOL (*)(const char*, DevColorConfigRec*, const char*)>(h, "DDProc_ColorConfigStatus");
    auto mono = find<BOOL (*)(const char*, DevMonoConfigRec*, const char*)>(h, "DDProc_MonoConfigStatus");
    auto net = find<BOOL (*)(const char*, char*, const char*)>(h, "DDProc_GetDevNetGeneralInfo");
    // Checked together before the first call, so no later query has to test its own pointer.
    if (!isEnable || !mib2 || !entry || !profile || !custom || !postcard || !color || !mono || !net) {
        std::fprintf(stderr, "drvhost: %s lacks the bidirectional query exports\n", path.c_str());
        FreeLibrary(h);
        return 1;
    }
    // VARNEL_D can load and offer all its exports while the library it relies on is absent, so
    // this is asked separately and before any query.
    if (!isEnable()) {
        std::fprintf(stderr, "drvhost: no usable bidirectional library: VARNEL_B.DLL with all its entry points "
                             "must lie in %s (build/driver-standins holds a stand-in)\n", dir.c_str());
        FreeLibrary(h);
        return 1;
    }
    const char* host = address.c_str();
    const char* comm = community.c_str();

    std::vector<OptionAnswer> options(std::size(kOptions));
    // Each record goes out with its name filled in and the rest zeroed; the library writes the
    // answer into the same record. The bounded copy cuts a name that is too long for the field but
    // still terminates it.
    for (size_t i = 0; i < options.size(); ++i) std::snprintf(options[i].option, sizeof options[i].option, "%s", kOptions[i]);
    std::vector<DevTrayStatus> trays(std::size(kTrays));
    for (size_t i = 0; i < trays.size(); ++i) std::snprintf(trays[i].szTray, sizeof trays[i].szTray, "%s", kTrays[i]);
    // Separates two outcomes of the next call: a false return means no answer, while a true return
    // with done still 0 means the printer replied but its model is unknown.
    int done = 0;
    if (!mib2(1023, FALSE, host, &done, DWORD(options.size()), options.data(), DWORD(trays.size()), trays.data(),
              comm, nullptr)) {
        std::printf("printer %s: no answer\n", host);
        FreeLibrary(h);
        return 1;
    }
    if (!done) {
        std::printf("printer %s: answers, but is not a model this driver knows\n", host);
        FreeLibrary(h);
        return 1;
    }
    std::printf("printer %s: answers\noptions:\n", host);
    // An option the printer said nothing about keeps its empty answer and is shown as such, not
    // dropped.
    for (const OptionAnswer& o : options) std::printf("  %-20s %s\n", o.option, o.answer[0] ? o.answer : "(no answer)");
    std::printf("trays:\n");
    for (const DevTrayStatus& t : trays)
        std::printf("  %-13s %s %s %s %s %s %s %s\n", t.szTray, t.szSize, t.szFeed, t.szMediaType, t.szWeight,
                    t.szColor, t.szHole, or_none(t.szWeightUnit));

    // From here on the queries are independent: each failure prints its own line and sets this to
    // 1, and the next query still runs.
    int rc = 0;
    // The call passes no buffer size, so this array must be at least as long as the most records
    // the export can write. Only the first count of them are printed.
    std::vector<DevEntryPaperRec> papers(256);
    int count = 0;
    if (entry(host, &count, papers.data(), comm)) {
        std::printf("registered papers: %d\n", count);
        for (int i = 0; i < count; ++i)
            std::printf("  %s \"%s\" %s %s %s %s\n", papers[i].szNumber, narrow(papers[i].szName).c_str(),
                        or_none(papers[i].szMediaType), or_none(papers[i].szWeight), or_none(papers[i].szColor),
                        or_none(papers[i].szPunch));
    } else {
        std::printf("registered papers: failed\n");
        rc = 1;
    }
    // The same rule holds here: the export is not told the length of the array, so do not shrink
    // it without checking how many profiles the library can return.
    std::vector<DevPaperProfileRec> profiles(500);
    if (profile(host, &count, profiles.data(), comm)) {
        std::printf("paper profiles: %d\n", count);
        for (int i = 0; i < count; ++i) {
            const DevPaperProfileRec& p = profiles[i];
            std::printf("  %u \"%s\" %s %s %s %s %s %ux%u \"%s\"\n", p.dwNumber, narrow(p.szName).c_str(),
                        or_none(p.szMediaType), or_none(p.szWeight), or_none(p.szColor), or_none(p.szHole),
                        or_none(p.szSize), p.dwWidth, p.dwLength, narrow(p.szColorName).c_str());
        }
    } else {
        std::printf("paper profiles: failed\n");
        rc = 1;
    }
    std::vector<DevCustomPaperItem> items(20);
    // Here count goes in as the length of the array and comes back as the number of papers, so it
    // must be reset after the calls above and kept equal to the size of items.
    count = 20;
    if (custom(host, &count, items.data(), comm)) {
        std::printf("custom papers: %d\n", count);
        for (int i = 0; i < count; ++i)
            // The library gives the length first; shown width by length as every size drvhost prints.
            std::printf("  %u \"%s\" %u x %u\n", items[i].dwOrder, items[i].szName, items[i].dwSize2, items[i].dwSize1);
    } else {
        std::printf("custom papers: failed\n");
        rc = 1;
    }
    // A false return is printed as "not supported" and leaves the exit code alone, because this
    // call gives no separate sign of failure.
    std::printf("full-bleed postcards: %s\n", postcard(host, comm) ? "supported" : "not supported");
    // The record lives on the heap and is freed on every way out; the library only fills it in.
    auto c = std::make_unique<DevColorConfigRec>();
    if (color(host, c.get(), comm)) {
        std::printf("colour: tone curve \"%s\", RGB profile \"%s\", destination \"%s\", configuration \"%s\"\n",
                    narrow(c->szDefaultToneCurve).c_str(), narrow(c->szRgbProfile).c_str(),
                    narrow(c->szDestProfile).c_str(), narrow(c->szDefaultConfig).c_str());
        std::printf("  tone curves %u, configurations %u, profiles %u/%u/%u\n", c->cToneCurves, c->cConfigs,
                    c->listA.cNames, c->listB.cNames, c->listC.cNames);
    } else {
        std::printf("colour: failed\n");
        rc = 1;
    }
    auto m = std::make_unique<DevMonoConfigRec>();
    if (mono(host, m.get(), comm)) {
        std::printf("monochrome: tone curves %u, element defaults \"%s\" and \"%s\"\n", m->cToneCurves,
                    narrow(m->szElementDefault1).c_str(), narrow(m->szElementDefault2).c_str());
    } else {
        std::printf("monochrome: failed\n");
        rc = 1;
    }
    // Room for twelve characters and the terminating null. The export gets no length, so the
    // buffer must not be made smaller.
    char mac[13] = {};
    if (net(host, mac, comm)) std::printf("MAC address: %s\n", mac);
    else {
        std::printf("MAC address: failed\n");
        rc = 1;
    }
    // Unloaded only after the last export has been called; the printed data lies in this
    // function's own buffers.
    FreeLibrary(h);
    return rc;
}

}  // namespace drvhost
