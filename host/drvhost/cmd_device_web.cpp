// drvhost device web: asks a printer through the device web service as the configuration library
// does at StartDoc, with VARNEL_U's print-start exports: whether the device answers, how it
// authenticates, its account track, and whether the print key could be stored. The key itself is
// never shown.
#include "command.h"
#include "error_text.h"

#include "common/devblock_chunks.h"
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "common/printer_data.h"
#include "common/trls_session.h"
#include "plat/modules.h"
#include "plat/win.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace drvhost {

// Loads VARNEL_U.DLL from the driver folder, opens the queue, and runs two of the library's
// exports over a single TRLSCom session. The first call tries the address and fills in the
// authentication type. Only if it succeeds does the second call try to store the print key, with
// the same session, address and device options. The options and the private block are read from
// the queue beforehand. The exit code is 0 once the device has answered, even when the key was not
// stored.
extern const char kDeviceWebUsage[];
int device_web(Args args);

const char kDeviceWebUsage[] = "device web PRINTER ADDRESS [--secure-print] [--driver-dir DIR]";

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The queue's device options as stored, else the administrator's or the built-in defaults.
void queue_dev_option(HANDLE hPrinter, DevOption* pdo) {
    // The whole stored block is read into a scratch buffer, and only the part at Option's offset
    // in DevDMode reaches the caller.
    std::vector<BYTE> block(kDevBlockSize, 0);
    if (ReadPrinterDevBlock(hPrinter, block.data()) == ERROR_SUCCESS)
        std::memcpy(pdo, block.data() + offsetof(DevDMode, Option), sizeof(DevOption));
    else
        LoadDefaultDevOption(PrinterDataOf(hPrinter), pdo);
}

// The queue's default private block when the queue holds one of this driver's DEVMODEs.
void queue_oemdev(HANDLE hPrinter, OEMDEV* pBlk) {
    // Clearing first means that every early return below leaves the caller a defined, all-zero
    // block.
    std::memset(pBlk, 0, sizeof *pBlk);
    DWORD cb = 0;
    // This call passes no buffer and only asks for the size; cb stays 0 when the spooler gives
    // none.
    GetPrinterW(hPrinter, 2, nullptr, 0, &cb);
    if (!cb) return;
    std::vector<BYTE> buf(cb);
    if (!GetPrinterW(hPrinter, 2, buf.data(), cb, &cb)) return;
    const auto* dm = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
    // Both sizes must match before the private part is read at its fixed offset, because another
    // driver's DEVMODE could be shorter or laid out differently there.
    if (dm && dm->dmSize == sizeof(DEVMODEW) && dm->dmDriverExtra == DRIVER_DMODE_EXTRA)
        std::memcpy(pBlk, reinterpret_cast<const BYTE*>(dm) + offsetof(DriverDMode, oem), sizeof *pBlk);
}

const char* auth_name(int type) {
    switch (type) {
    case 1: return "none";
    case 2: return "authentication server";
    case 3: return "on the device";
    case 4: return "middle server";
    default: return "unknown";
    }
}

}  // namespace

int device_web(Args args) {
    // The options have to be taken out of args before the count below, which expects just the
    // printer and the address.
    const std::string dir = driver_dir(args);
    const bool securePrint = take_flag(args, "--secure-print");
    if (args.size() != 2) return usage_error(kDeviceWebUsage);
    const std::string path = dir + "/VARNEL_U.DLL";
    HMODULE h = LoadLibraryA(path.c_str());
    if (!h) {
        std::fprintf(stderr, "drvhost: cannot load %s: %s\n", path.c_str(), error_text(GetLastError(), path).c_str());
        return 1;
    }
    auto create = reinterpret_cast<TRLSCom* (*)()>(GetProcAddress(h, "TRLSCom_Create"));
    auto destroy = reinterpret_cast<BOOL (*)(TRLSCom*)>(GetProcAddress(h, "TRLSCom_Delete"));
    auto communicate = reinterpret_cast<BOOL (*)(HANDLE, BYTE*, TRLSCom*, const char*, int*)>(
        GetProcAddress(h, "Bidi_PrintStart_IsCommunicate"));
    auto key = reinterpret_cast<BOOL (*)(HANDLE, const char*, TRLSCom*, OEMDEV*, BYTE*)>(
        GetProcAddress(h, "Bidi_PrintStart_GetEncryptionKey"));
    // All four exports are needed, so the command stops before it opens the printer if even one is
    // absent.
    if (!create || !destroy || !communicate || !key) {
        std::fprintf(stderr, "drvhost: %s lacks the print-start exports\n", path.c_str());
        FreeLibrary(h);
        return 1;
    }
    const std::u16string printer = wide(args[0]);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(printer.c_str(), &hPrinter, &defaults)) {
        std::fprintf(stderr, "drvhost: no printer named %s: %s\n", args[0].c_str(), error_text(GetLastError()).c_str());
        FreeLibrary(h);
        return 1;
    }
    auto dev = std::make_unique<DevOption>();
    auto blk = std::make_unique<OEMDEV>();
    queue_dev_option(hPrinter, dev.get());
    queue_oemdev(hPrinter, blk.get());
    // Changes only the copy in memory that is handed to the key call below.
    if (securePrint) blk->nOutputMethod = 3;

    // Stays 1 unless the device answers.
    int rc = 1;
    if (TRLSCom* com = create()) {
        int type = 0;
        const std::string& address = args[1];
        if (communicate(hPrinter, reinterpret_cast<BYTE*>(dev.get()), com, address.c_str(), &type)) {
            // One byte more than the 32 copied, so the text is terminated even when the account
            // track fills its whole field.
            char track[33] = {};
            std::memcpy(track, com->pCapability->szAccountTrack, 32);
            std::printf("device: answered at %s\n", address.c_str());
            std::printf("authentication: %s\n", auth_name(type));
            std::printf("account track: %s\n", track[0] ? track : "-");
            const BOOL stored = key(hPrinter, address.c_str(), com, blk.get(), reinterpret_cast<BYTE*>(dev.get()));
            std::printf("print key stored: %s\n", stored ? "yes" : "no");
            rc = 0;
        } else {
            std::printf("device: no answer at %s (is VARNEL_O.DLL beside VARNEL_U.DLL?)\n", address.c_str());
        }
        // The session must go before FreeLibrary, since destroy points into the library.
        destroy(com);
    }
    ClosePrinter(hPrinter);
    FreeLibrary(h);
    return rc;
}

}  // namespace drvhost
