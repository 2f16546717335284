// drvhost device snmp: asks a printer over SNMP, through VARNEL_D's exports as the settings
// library calls them, whether it answers and what it holds. The community is never printed.
#include "command.h"
#include "cmd_device_bidi.h"
#include "cmd_device_usb.h"
#include "device_picture.h"
#include "error_text.h"

#include "ddproc/device/mib_queries.h"
#include "plat/modules.h"
#include "plat/network.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {
// Declared outside the unnamed namespace because the definition lies elsewhere. Inside it, this
// line would declare a different function, private to this file.
int device_web(Args args);
namespace {

const char kUsage[] =
    "device snmp ADDRESS|PRINTER --community TEXT [--port N] [--driver-dir DIR]  (--port: the agent's port on a loopback address)\n"
    "       device bidi ADDRESS|PRINTER [--community TEXT] [--driver-dir DIR]\n"
    "       device picture PRINTER OUT.png [--tray KEYWORD] [--driver-dir DIR]\n"
    "       device usb PRINTER [--driver-dir DIR]\n"
    "       device address PRINTER [--driver-dir DIR]\n"
    "       device web PRINTER ADDRESS [--secure-print] [--driver-dir DIR]";

// The client's own code for silence reads better in words than as an unknown system error.
std::string reason(DWORD err) {
    if (err == 4102) return "no reply: check the address, the port and the community";
    return error_text(err);
}

template <class F>
F find(HMODULE h, const char* name) {
    // The cast takes the caller's signature on trust: nothing checks it against the export, so a
    // wrong type shows only when the call is made. A missing export gives null, which callers must
    // test before use.
    return reinterpret_cast<F>(GetProcAddress(h, name));
}

// Resolves the address, loads the driver library, probes the printer and then runs four
// independent queries. After the probe has succeeded, a failed query prints its reason and sets
// the exit code to 1, but the remaining ones still run.
int snmp(Args args) {
    std::string dir = driver_dir(args);
    // Looked for before take_option removes it, because the returned text alone cannot tell an
    // empty community from a missing option. Both "--community TEXT" and "--community=TEXT" count,
    // and "--community=" passes as a deliberately empty one.
    const bool hasCommunity = std::find(args.begin(), args.end(), "--community") != args.end() ||
                              std::any_of(args.begin(), args.end(), [](const std::string& a) {
                                  return a.rfind("--community=", 0) == 0;
                              });
    std::string community = take_option(args, "--community");
    std::string port = take_option(args, "--port");
    if (args.size() != 1 || !hasCommunity) return usage_error(kUsage);
    std::string address = args[0];
    // A printer name is replaced in address by the network address of its queue; a plain address
    // comes back unchanged. On failure the reason has already been printed.
    if (!address_of_printer_or_self(dir, address)) return 1;
    if (!port.empty()) {
        char* end = nullptr;
        long n = std::strtol(port.c_str(), &end, 10);
        // The test on end refuses trailing characters, as in "161x", and the range test refuses 0,
        // negative numbers and 70000.
        if (*end || n <= 0 || n > 65535) return usage_error(kUsage);
        // The exports take no port argument, so the port travels through the environment and has
        // to be set before the first query.
        setenv(PLAT_SNMP_PORT_ENV, port.c_str(), 1);
    }

    const std::string path = dir + "/VARNEL_D.DLL";
    HMODULE h = LoadLibraryA(path.c_str());
    if (!h) {
        std::fprintf(stderr, "drvhost: cannot load %s: %s\n", path.c_str(), error_text(GetLastError(), path).c_str());
        return 1;
    }
    auto accessOk = find<BOOL (*)(const char*, const char*)>(h, "MIB_IsAccessOK");
    auto optionInfo = find<const MibReqInfo* (*)()>(h, "MIB_OptionReqInfo");
    auto optionRequest = find<BOOL (*)(const char*, DWORD, OptionAnswer*, const char*)>(h, "MIB_OptionRequest");
    auto supplyItems = find<const MibSupplyRow* (*)()>(h, "GET_MrkSupItemList");
    auto supplyRequest = find<BOOL (*)(const char*, DWORD, SupplyStatus*, const char*)>(h, "MIB_MrkSupRequest");
    auto overlayRequest = find<MibOverlayList* (*)(const char*, DWORD, const char*)>(h, "MIB_OverlayRequest");
    auto profileRequest = find<MibProfileList* (*)(const char*, const char*)>(h, "MIB_ProfileRequest");
    auto freeInfo = find<void (*)(void*)>(h, "MIB_FreeOverlayInfo");
    // All eight exports are required up front, so the queries below can call them without a null
    // test and a library lacking one is refused before anything is sent.
    if (!accessOk || !optionInfo || !optionRequest || !supplyItems || !supplyRequest || !overlayRequest ||
        !profileRequest || !freeInfo) {
        std::fprintf(stderr, "drvhost: %s lacks the SNMP query exports\n", path.c_str());
        FreeLibrary(h);
        return 1;
    }
    const char* host = address.c_str();
    const char* comm = community.c_str();
    int rc = 0;
    if (!accessOk(host, comm)) {
        // The error code is read while the message is built, before FreeLibrary has a chance to
        // replace it.
        std::printf("printer %s: no answer (%s)\n", host, reason(GetLastError()).c_str());
        FreeLibrary(h);
        return 1;
    }
    std::printf("printer %s: answers\n", host);

    const MibReqInfo* info = optionInfo();
    // The request and the answer share one array: the option names are filled in here, and the
    // library writes each answer beside its name. The size comes from the library's own list, so
    // the two agree.
    std::vector<OptionAnswer> options(info->count);
    for (DWORD i = 0; i < info->count; ++i) std::snprintf(options[i].option, sizeof(options[i].option), "%s", info->rows[i].option);
    if (optionRequest(host, info->count, options.data(), comm)) {
        std::printf("options:\n");
        for (const OptionAnswer& o : options) std::printf("  %-16s %s\n", o.option, o.answer[0] ? o.answer : "(no answer)");
    } else {
        std::printf("options: failed (%s)\n", reason(GetLastError()).c_str());
        rc = 1;
    }

    std::vector<SupplyStatus> supplies;
    // The library's list has no count; a row with an empty name ends it.
    for (const MibSupplyRow* r = supplyItems(); r->name[0]; ++r) {
        // Zeroed first, so fields the library leaves alone read as kind 0, "not reported".
        SupplyStatus s{};
        std::snprintf(s.name, sizeof(s.name), "%s", r->name);
        supplies.push_back(s);
    }
    if (supplyRequest(host, static_cast<DWORD>(supplies.size()), supplies.data(), comm)) {
        static const char* const kinds[] = {"not reported", "percent", "state", "not available"};
        std::printf("consumables:\n");
        for (const SupplyStatus& s : supplies) {
            // The kind comes from the library, so a value of 4 or more prints "?" rather than
            // indexing past the table.
            std::printf("  %-16s %-13s", s.name, s.kind < 4 ? kinds[s.kind] : "?");
            // What value means depends on kind: a percentage for 1, a state number for 2. The
            // colour is shown only with a percentage, as six hex digits.
            if (s.kind == 1) std::printf(" %3d%%  colour %06X", static_cast<int>(s.value), static_cast<unsigned>(s.colour));
            if (s.kind == 2) std::printf(" state %d", static_cast<int>(s.value));
            std::printf("\n");
        }
    } else {
        std::printf("consumables: failed (%s)\n", reason(GetLastError()).c_str());
        rc = 1;
    }

    // The export counts overlay types from 0 and the output from 1, so kind 0 is printed as type
    // 1. A failure of one type does not stop the other from being asked.
    for (DWORD kind = 0; kind < 2; ++kind) {
        MibOverlayList* list = overlayRequest(host, kind, comm);
        if (!list) {
            std::printf("overlays of type %u: failed (%s)\n", kind + 1, reason(GetLastError()).c_str());
            rc = 1;
            continue;
        }
        std::printf("overlays of type %u: %u\n", kind + 1, list->count);
        for (DWORD i = 0; i < list->count; ++i) {
            std::printf("  %s  \"%s\"  %s\n", list->entries[i].name, list->entries[i].description, list->entries[i].storage);
        }
        // The list goes back through the library's own free function, once its entries are printed
        // and while the library is still loaded.
        freeInfo(list);
    }

    if (MibProfileList* list = profileRequest(host, comm)) {
        // The answer holds its groups in a fixed array, each with its own count, so an empty group
        // still prints its heading with 0.
        for (int g = 0; g < 3; ++g) {
            std::printf("colour profiles of group %d: %u\n", g + 1, list->groups[g].count);
            for (DWORD i = 0; i < list->groups[g].count; ++i) {
                const MibProfileEntry& e = list->groups[g].entries[i];
                std::printf("  %s  \"%s\"  %s  %s\n", e.name, e.description, e.location,
                            e.colourSpace == 6 ? "RGB" : "CMYK");
            }
        }
        freeInfo(list);
    } else {
        std::printf("colour profiles: failed (%s)\n", reason(GetLastError()).c_str());
        rc = 1;
    }
    // Unloaded last, since the function pointers and the library's option and supply lists are
    // good only while it is loaded.
    FreeLibrary(h);
    return rc;
}

// Picks the handler by the first word and passes on the rest, so each handler sees only its own
// arguments. An empty command line or an unknown word prints the usage text for all the device
// commands.
int device(const Args& argsIn) {
    Args args = argsIn;
    if (!args.empty() && args[0] == "bidi") return device_bidi(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "picture") return device_picture(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "usb") return device_usb(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "address") return device_address(Args(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "web") return device_web(Args(args.begin() + 1, args.end()));
    if (args.empty() || args[0] != "snmp") return usage_error(kUsage);
    args.erase(args.begin());
    return snmp(args);
}

const Registrar kRegistrar({"device", kUsage, device});

}  // namespace
}  // namespace drvhost
