/*
 * Finds the network address behind an installed print queue and reads a printer's status over USB,
 * in both cases through exports of VARNEL_D.DLL loaded from the driver directory. One lookup
 * serves both the address command and the helper that lets other device commands accept a queue
 * name instead of an address. It reads the queue's stored device options first, because they
 * decide where the address comes from. The USB command fetches one status list and derives model
 * support, options and trays from it, so that list must be released before the library is
 * unloaded.
 */
#include "cmd_device_usb.h"
#include "error_text.h"

#include "common/devblock_chunks.h"
#include "ddproc/device/printer_address.h"
#include "ddproc/device/usb_status.h"
#include "common/devdmode.h"
#include "common/printer_data.h"
#include "plat/modules.h"
#include "plat/win.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace drvhost {

const char kDeviceUsbUsage[] = "device usb PRINTER [--driver-dir DIR]";
const char kDeviceAddressUsage[] = "device address PRINTER [--driver-dir DIR]";

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

template <class F>
F find(HMODULE h, const char* name) {
    // Gives null for a missing export, and the caller must name the exact signature because the
    // cast checks nothing.
    return reinterpret_cast<F>(GetProcAddress(h, name));
}

HMODULE load_ddproc(const std::string& dir) {
    const std::string path = dir + "/VARNEL_D.DLL";
    HMODULE h = LoadLibraryA(path.c_str());
    // Prints the failure itself, so callers only test for null and return.
    if (!h) std::fprintf(stderr, "drvhost: cannot load %s: %s\n", path.c_str(), error_text(GetLastError(), path).c_str());
    return h;
}

// The queue's device options as they are stored, else the administrator's or the built-in defaults.
void printer_dev_option(HANDLE hPrinter, DevOption* pdo) {
    std::vector<BYTE> block(kDevBlockSize, 0);
    if (ReadPrinterDevBlock(hPrinter, block.data()) == ERROR_SUCCESS) {
        // The stored block is laid out as a DevDMode, so the options are copied from the offset of
        // its Option member. The caller's structure is written only after a successful read.
        std::memcpy(pdo, block.data() + offsetof(DevDMode, Option), sizeof(DevOption));
        return;
    }
    LoadDefaultDevOption(PrinterDataOf(hPrinter), pdo);
}

// Not interchangeable with the lists of the network query: this one also asks for OpExtFNSUnit,
// and its trays include InTray6 and InTrayLCT where the other has PITray1 and PITray2.
const char* const kUsbOptions[] = {"OpMachine",     "OpInTrayUnit",     "OpPunchKit",   "OpSaddleKit",
                                   "OpStaplerUnit", "OpStreamPunch",    "OpCoverSheetUnit", "OpRingBinder",
                                   "OpZFoldUnit",   "OpRelayUnit",      "OpExtFNSUnit", "OpExtFNSUnit_Middle",
                                   "OpOpenStacker"};
const char* const kUsbTrays[] = {"InTray1", "InTray2", "InTray3",   "InTray4",
                                 "InTray5", "InTray6", "InTrayLCT", "InTrayManual"};

const char* or_dash(const char* s) { return s[0] ? s : "-"; }

// 1: found; 0: none; -1: the printer is not installed.
int printer_address(HMODULE h, const std::string& printer, std::string& address, std::string& how) {
    auto get = find<BOOL (*)(LPCWSTR, const DevOption*, char*, DWORD, DWORD*)>(h, "DDProc_GetPrinterIPAddress");
    if (!get) return 0;
    const std::u16string wprinter = wide(printer);
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(wprinter.c_str()), &hPrinter, nullptr)) return -1;
    std::vector<BYTE> block(sizeof(DevOption), 0);
    auto* pdo = reinterpret_cast<DevOption*>(block.data());
    // The export wants the options as well as the queue name, so they are read while the handle is
    // open; the handle is not needed after that.
    printer_dev_option(hPrinter, pdo);
    ClosePrinter(hPrinter);
    // Set before the address is asked for, so a caller that gets 0 from the query can still say
    // where the address was looked for.
    how = pdo->nDestCustomize ? "typed on the Acquisition Setting dialog" : "from the printer's port";
    std::vector<char> buf(64, 0);
    DWORD need = 0;
    BOOL ok = get(wprinter.c_str(), pdo, buf.data(), DWORD(buf.size()), &need);
    // Tries again once, with the size the export asked for: if 64 bytes are too few and need comes
    // back as 80, the second call gets 80. Any other error is taken as no address.
    if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER && need > buf.size()) {
        buf.assign(need, 0);
        ok = get(wprinter.c_str(), pdo, buf.data(), DWORD(buf.size()), &need);
    }
    if (!ok) return 0;
    address = buf.data();
    return 1;
}

}  // namespace

// Opening the name as a printer is the test: if that fails, target is taken to be an address
// already and left as it is. Otherwise target is overwritten with the queue's address, but only on
// success. A false return means the reason has been printed, so callers just stop.
bool address_of_printer_or_self(const std::string& dir, std::string& target) {
    HANDLE hPrinter = nullptr;
    const std::u16string wname = wide(target);
    if (!OpenPrinterW(const_cast<LPWSTR>(wname.c_str()), &hPrinter, nullptr)) return true;   // an address
    ClosePrinter(hPrinter);
    HMODULE h = load_ddproc(dir);
    if (!h) return false;
    std::string address, how;
    const int r = printer_address(h, target, address, how);
    // The library can go now, because address and how are strings of our own.
    FreeLibrary(h);
    if (r != 1) {
        std::fprintf(stderr, "drvhost: printer \"%s\" has no network address (%s); give the address itself\n",
                     target.c_str(), how.c_str());
        return false;
    }
    std::printf("printer \"%s\": address %s (%s)\n", target.c_str(), address.c_str(), how.c_str());
    target = address;
    return true;
}

// Tells apart the three results of the lookup: below 0 the queue could not be opened, 0 means it
// has no address, and 1 prints the address with its source. Only the last one exits with 0.
int device_address(Args args) {
    std::string dir = driver_dir(args);
    if (args.size() != 1) return usage_error(kDeviceAddressUsage);
    HMODULE h = load_ddproc(dir);
    if (!h) return 1;
    std::string address, how;
    const int r = printer_address(h, args[0], address, how);
    FreeLibrary(h);
    if (r < 0) {
        std::fprintf(stderr, "drvhost: no printer \"%s\": %s\n", args[0].c_str(), error_text(GetLastError()).c_str());
        return 1;
    }
    if (r == 0) {
        std::printf("printer \"%s\": no network address (%s)\n", args[0].c_str(), how.c_str());
        return 1;
    }
    std::printf("printer \"%s\": %s (%s)\n", args[0].c_str(), address.c_str(), how.c_str());
    return 0;
}

int device_usb(Args args) {
    std::string dir = driver_dir(args);
    if (args.size() != 1) return usage_error(kDeviceUsbUsage);
    const std::u16string wprinter = wide(args[0]);
    HMODULE h = load_ddproc(dir);
    if (!h) return 1;
    auto getStatus = find<UsbStatusList* (*)(HANDLE)>(h, "DDProc_GetPrinterStatus_USB");
    auto isSupported = find<BOOL (*)(HANDLE, const UsbStatusList*)>(h, "DDProc_IsSupportModel_USB");
    auto options = find<BOOL (*)(HANDLE, const UsbStatusList*, DWORD, OptionAnswer*)>(h, "DDProc_OptionRequest_USB");
    auto trays = find<BOOL (*)(HANDLE, const UsbStatusList*, DWORD, DevTrayStatus*)>(h, "DDProc_InputTrayStatus_USB");
    auto release = find<void (*)(UsbStatusList*)>(h, "DDProc_DeletePrinterStatus_USB");
    // Includes the release function, since a status list must not be fetched without a way to give
    // it back.
    if (!getStatus || !isSupported || !options || !trays || !release) {
        std::fprintf(stderr, "drvhost: VARNEL_D.DLL lacks the USB status exports\n");
        FreeLibrary(h);
        return 1;
    }
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(wprinter.c_str()), &hPrinter, nullptr)) {
        std::fprintf(stderr, "drvhost: no printer \"%s\": %s\n", args[0].c_str(), error_text(GetLastError()).c_str());
        FreeLibrary(h);
        return 1;
    }
    // Printed before the call because getStatus does not return until the printer has answered or
    // the wait is over.
    std::printf("printer \"%s\": sending the status job and waiting up to %u seconds for the answer\n",
                args[0].c_str(), unsigned(kUsbStatusTries));
    // The list belongs to the library. Every later call reads this one snapshot, so the printer is
    // asked only once.
    UsbStatusList* list = getStatus(hPrinter);
    int rc = 0;
    if (!list) {
        std::printf("no answer (%s)\n", error_text(GetLastError()).c_str());
        rc = 1;
    } else {
        std::printf("status: %llu entries\n", static_cast<unsigned long long>(list->cEntries));
        // The raw entries are printed whatever the model, so a printer whose options cannot be
        // mapped still shows what it reported.
        for (ULONGLONG i = 0; i < list->cEntries; ++i)
            std::printf("  %s=%s\n", list->pEntries[i].szKey, list->pEntries[i].szValue);
        const bool supported = isSupported(hPrinter, list);
        std::printf("model: %s\n", supported ? "supported" : "not supported (no options or trays are mapped)");
        std::vector<OptionAnswer> opts(sizeof kUsbOptions / sizeof kUsbOptions[0]);
        // As with the network query, the names go in and the answers come back in the same
        // records.
        for (size_t i = 0; i < opts.size(); ++i) std::snprintf(opts[i].option, sizeof opts[i].option, "%s", kUsbOptions[i]);
        std::vector<DevTrayStatus> recs(sizeof kUsbTrays / sizeof kUsbTrays[0]);
        for (size_t i = 0; i < recs.size(); ++i) std::snprintf(recs[i].szTray, sizeof recs[i].szTray, "%s", kUsbTrays[i]);
        // The support test comes first and skips the call for an unknown model. If the call itself
        // fails, the section is left out and the exit code stays as it was.
        if (supported && options(hPrinter, list, DWORD(opts.size()), opts.data())) {
            std::printf("options:\n");
            for (const OptionAnswer& o : opts) std::printf("  %-20s %s\n", o.option, or_dash(o.answer));
        }
        if (supported && trays(hPrinter, list, DWORD(recs.size()), recs.data())) {
            std::printf("trays:\n");
            for (const DevTrayStatus& t : recs)
                std::printf("  %-13s size %s, feed %s, type %s\n", t.szTray, or_dash(t.szSize), or_dash(t.szFeed),
                            or_dash(t.szMediaType));
        }
        if (!supported) rc = 1;
        // Released through the library that made it, after the last use of its entries and before
        // FreeLibrary takes the function away.
        release(list);
    }
    ClosePrinter(hPrinter);
    FreeLibrary(h);
    return rc;
}

}  // namespace drvhost
