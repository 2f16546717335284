// drvhost install: a queue for the driver in a folder, on a file or TCP port.
#include "command.h"
#include "queue_text.h"
#include "state_folder.h"

#include "plat/spooler.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drvhost {
namespace {

// Turns the command line into one PLAT_PRINTER_SETUP record and hands it to PlatInstallPrinter.
// Before that, install makes the driver folder absolute, and chooses an output file when no port
// was given or completes a relative port path. Missing driver files or a missing status script
// only bring a note, while a missing driver folder or an output folder that cannot be made stops
// the command. If the spooler refuses, its error code and the lengths of the names choose the
// message.
const char kUsage[] = "install --name NAME [--driver-dir DIR] [--port file:PATH|tcp:HOST:PORT|usb:SCRIPT] [--ip ADDRESS]";

constexpr char16_t kDriverName[] = u"Varnel PCL XL";
// Every file of the package, as the driver's record lists it beside the three main ones.
constexpr char16_t kDependentFiles[] =
    u"VARNEL_U.DLL\0VARNEL_X.DLL\0VARNEL_J.DLL\0VARNEL_F.DLL\0VARNEL_R.DLL\0VARNEL_S.DLL\0"
    u"VARNEL_C.WRX\0VARNEL_M.WRX\0VARNEL__.WRX\0";

// Makes each folder along the path in turn: for "/a/b" first "/a", then "/a/b". The search starts
// at 1 to pass over a leading slash. The results of mkdir are ignored because a folder may already
// exist; the stat at the end decides. New folders are open to their owner only.
bool make_folder(const std::string& path) {
    for (size_t p = path.find('/', 1);; p = path.find('/', p + 1)) {
        std::string part = path.substr(0, p);
        mkdir(part.c_str(), 0700);
        if (p == std::string::npos) break;
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int install(const Args& argsIn) {
    Args args = argsIn;
    std::string name = take_option(args, "--name");
    std::string dir = driver_dir(args);
    std::string port = take_option(args, "--port");
    std::string ip = take_option(args, "--ip");
    // Each option has been taken out of args by now, so anything left over is an unknown argument.
    if (name.empty() || !args.empty()) return usage_error(kUsage);

    char real[PATH_MAX];
    struct stat st;
    // realpath also makes the path absolute, so the folder recorded for the queue does not depend
    // on where this command was run.
    if (!realpath(dir.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "drvhost install: the driver folder %s does not exist (build the driver first, or "
                             "give --driver-dir)\n", dir.c_str());
        return 1;
    }
    dir = real;
    for (const char* f : {"VARNEL_G.DLL", "VARNEL_C.DLL", "VARNEL_D.WRX"}) {
        if (stat((dir + "/" + f).c_str(), &st) != 0)
            std::fprintf(stderr, "drvhost install: note: %s is not in %s yet\n", f, dir.c_str());
    }
    if (port.empty()) {
        std::string safe;
        // Letters, digits, '-' and '.' are kept and the rest becomes '_', so that a name holding
        // '/' cannot point into another folder. "My Printer" gives My_Printer.prn.
        for (char c : name) safe += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
        std::string out = state_folder() + "/output";
        if (!make_folder(out)) {
            std::fprintf(stderr, "drvhost install: cannot make the output folder %s\n", out.c_str());
            return 1;
        }
        port = "file:" + out + "/" + safe + ".prn";
    } else if ((port.rfind("file:", 0) == 0 || port.rfind("usb:", 0) == 0) && port.find(':') + 1 < port.size() &&
               port[port.find(':') + 1] != '/') {
        // A relative path would depend on the directory of whichever process prints.
        const size_t at = port.find(':') + 1;
        char cwd[PATH_MAX];
        // The prefix up to the colon is kept and the current directory goes between it and the
        // path: run in /work, "file:out/a.prn" becomes "file:/work/out/a.prn". A tcp: port never
        // gets here.
        if (getcwd(cwd, sizeof cwd)) port = port.substr(0, at) + std::string(cwd) + "/" + port.substr(at);
    }
    if (port.rfind("usb:", 0) == 0 && stat(port.substr(4).c_str(), &st) != 0)
        std::fprintf(stderr, "drvhost install: note: the status script %s does not exist yet; the port answers no "
                             "status job until it does\n", port.substr(4).c_str());

    // The setup record holds bare pointers into these strings, so they must stay alive and
    // unchanged until PlatInstallPrinter returns.
    std::u16string wname = to_u16(name), wdir = to_u16(dir), wport = to_u16(port), wip = to_u16(ip);
    // Zeroed first, so that members not set below are null or 0.
    PLAT_PRINTER_SETUP s{};
    s.cbSize = sizeof s;
    s.pPrinterName = wname.c_str();
    s.pDriverName = kDriverName;
    s.pDriverDir = wdir.c_str();
    s.pDriverFile = u"VARNEL_G.DLL";
    s.pConfigFile = u"VARNEL_C.DLL";
    s.pDataFile = u"VARNEL_D.WRX";
    s.pHelpFile = u"VARNEL__.CHM";
    s.pDependentFiles = kDependentFiles;
    s.pPortName = wport.c_str();
    // A null pointer, not an empty string, says that no address was given.
    s.pIPAddress = ip.empty() ? nullptr : wip.c_str();
    if (!PlatInstallPrinter(&s)) {
        // Read at once, before the calls below can replace the thread's last error.
        DWORD e = GetLastError();
        // The spooler keeps each port as a registry key named after it, and a key's name has at most 255 characters.
        const std::string longPort = "the port name has " + std::to_string(wport.size()) +
                                     " characters; a port's name may have at most 255";
        // The spooler keeps a printer's name in 220 characters at the most.
        const std::string longName = "the name has " + std::to_string(wname.size()) +
                                     " characters; a printer's name may have at most 220";
        // The same error code can have two causes, so the length tests come before the general
        // readings. With ERROR_INVALID_PRINTER_NAME, a name of 221 characters gets the length
        // message and a shorter one the message about forbidden characters. The lengths are
        // counted in UTF-16 units, not in bytes of the argument.
        std::fprintf(stderr, "drvhost install: cannot install '%s': %s\n", name.c_str(),
                     e == ERROR_PRINTER_ALREADY_EXISTS ? "a printer of that name already exists (drvhost remove it first)"
                     : e == ERROR_INVALID_PRINTER_NAME && wname.size() > 220 ? longName.c_str()
                     : e == ERROR_INVALID_PRINTER_NAME ? "the name may not be empty or hold '\\' or ','"
                     : e == ERROR_INVALID_PARAMETER && wport.size() > 255 ? longPort.c_str()
                     : e == ERROR_INVALID_PARAMETER    ? "the device address is not valid"
                                                       : spool_error(e).c_str());
        return 1;
    }
    std::printf("installed printer '%s'\n  driver  %s (%s)\n  port    %s\n", name.c_str(), to_u8(kDriverName).c_str(),
                dir.c_str(), port.c_str());
    if (!ip.empty()) std::printf("  address %s\n", ip.c_str());
    return 0;
}

const Registrar reg({"install", kUsage, install});

}  // namespace
}  // namespace drvhost
