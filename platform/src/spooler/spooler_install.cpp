// Installing and removing queues for the host: the driver's record, the port,
// the queue and its first printer data go into the machine hive in one update.
#include "plat/spooler.h"
#include "kernel/identity.h"
#include "spooler.h"
#include "spooler_config.h"
#include "plat/winddiui.h"
#include "kernel/state.h"
#include "kernel/text.h"

#include <cstdio>
#include <unistd.h>

namespace plat::spool {
namespace {

BOOL fail(DWORD e) {
    SetLastError(e);
    return FALSE;
}

void set_sz(reg::Node& n, const char16_t* name, const std::u16string& s) {
    n.set_value(name, REG_SZ, reg::u16_bytes(s));
}

// Accepts a bare file name of 1 to 259 characters. With both kinds of slash and the two dot names
// refused, the name cannot lead out of the driver folder it is later joined to.
bool plain_file_name(const std::u16string& s) {
    return !s.empty() && s.size() < 260 && s.find_first_of(u"/\\") == std::u16string::npos && s != u"." && s != u"..";
}

// The spooler's version-3 driver folder ("3" below GetPrinterDriverDirectoryW's
// answer) leads to the folder of the driver installed last.
bool link_driver_folder(const std::string& dir) {
    std::string base = state_dir() + "/drivers/x64";
    if (!make_dirs(base)) return false;
    // The new link is made under a temporary name and then renamed over "3". rename replaces the
    // old link in one step, so someone opening the folder meanwhile finds the old driver or the
    // new one, not a gap. The process id keeps two installing processes from sharing the temporary
    // name.
    std::string tmp = base + "/.3." + std::to_string(getpid());
    // A leftover of the same name, from a process that stopped half way, would make symlink fail.
    unlink(tmp.c_str());
    if (symlink(dir.c_str(), tmp.c_str()) != 0) return false;
    if (rename(tmp.c_str(), (base + "/3").c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Tells whether a queue other than except prints to the port. PlatRemovePrinter asks while its own
// queue is still in the tree, so without the exception the answer would be yes for each port being
// given up.
bool port_in_use(const reg::Node& root, const std::u16string& port, const std::u16string& except) {
    const reg::Node* printers = root.walk(printers_path());
    if (!printers) return false;
    for (const reg::Node& p : printers->subkeys) {
        if (reg::same_name(p.name, except)) continue;
        const reg::Value* v = p.value(u"Port");
        if (v && reg::same_name(reg::bytes_u16(v->data), port)) return true;
    }
    return false;
}

// Where the system lists the printers plugged into its USB ports: one device instance each, whose
// parameters name the port the printer answers on.
const std::vector<std::u16string> kUsbPrintDevices = {u"SYSTEM", u"CurrentControlSet", u"Enum", u"USBPRINT",
                                                      u"VarnelPrinter"};

// Finds a device instance by the port its parameters name; instances without such a text value are
// passed over. The pointer leads into devices.subkeys, so it holds only until that list changes.
const reg::Node* usb_device_of(const reg::Node& devices, const std::u16string& port) {
    for (const reg::Node& inst : devices.subkeys) {
        const reg::Node* params = inst.sub(u"Device Parameters");
        const reg::Value* v = params ? params->value(u"PortName") : nullptr;
        if (v && v->type == REG_SZ && reg::same_name(reg::bytes_u16(v->data), port)) return &inst;
    }
    return nullptr;
}

// A printer on a USB port is a device the system knows, as soon as it is plugged in.
void register_usb_device(reg::Node& root, const std::u16string& port) {
    reg::Node* devices = &root;
    for (const auto& p : kUsbPrintDevices) devices = &devices->add_sub(p);
    // Several queues may share one USB port, yet the port has one device: a second install finds
    // it here and adds nothing.
    if (usb_device_of(*devices, port)) return;
    std::u16string inst;
    // Starts one past the number of instances and goes up to the first free name, because removals
    // leave holes. With 7&1 and 7&3 present the count is 2, so 7&3 is tried first, found taken,
    // and 7&4 is used.
    for (size_t n = devices->subkeys.size() + 1;; ++n) {
        inst = plat::from_utf8("7&" + std::to_string(n));
        if (!devices->sub(inst)) break;
    }
    set_sz(devices->add_sub(inst).add_sub(u"Device Parameters"), u"PortName", port);
}

// Unplugged with its last queue: the port goes, and the device with it.
void unregister_usb_device(reg::Node& root, const std::u16string& port) {
    reg::Node* devices = root.walk(kUsbPrintDevices);
    if (!devices) return;
    // The name is copied because inst->name belongs to the very node that remove_sub destroys.
    if (const reg::Node* inst = usb_device_of(*devices, port)) devices->remove_sub(std::u16string(inst->name));
}

}  // namespace
}  // namespace plat::spool

using namespace plat::spool;
namespace reg = plat::reg;

// Checks all the arguments first, then writes driver, port and queue within one store_edit, and
// only after that touches the driver link and calls the configuration library. A refused argument
// therefore leaves the hive as it was.
PLAT_EXPORT BOOL PlatInstallPrinter(const PLAT_PRINTER_SETUP* s) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        // The caller states the size of its structure; a shorter one is refused before the members
        // behind cbSize are read.
        if (!s || s->cbSize < sizeof(PLAT_PRINTER_SETUP)) return fail(ERROR_INVALID_PARAMETER);
        if (!plat::ident::current_administers()) return fail(ERROR_ACCESS_DENIED);
        const std::u16string name = plat::wstr(s->pPrinterName), driver = plat::wstr(s->pDriverName),
                             dir = plat::wstr(s->pDriverDir), port = plat::wstr(s->pPortName),
                             ip = plat::wstr(s->pIPAddress);
        if (name.empty() || name.size() > 220 || name.find_first_of(u"\\,") != std::u16string::npos)
            return fail(ERROR_INVALID_PRINTER_NAME);
        if (driver.empty() || driver.size() > 220 || driver.find(u'\\') != std::u16string::npos)
            return fail(ERROR_UNKNOWN_PRINTER_DRIVER);
        // The folder must be an absolute path of the host. link_driver_folder uses it as a link
        // target, and a relative one would be resolved from the folder that holds the link.
        if (dir.empty() || dir[0] != u'/') return fail(ERROR_BAD_PATHNAME);
        for (LPCWSTR f : {s->pDriverFile, s->pConfigFile, s->pDataFile})
            if (!plain_file_name(plat::wstr(f))) return fail(ERROR_INVALID_PARAMETER);
        if (s->pHelpFile && *s->pHelpFile && !plain_file_name(plat::wstr(s->pHelpFile)))
            return fail(ERROR_INVALID_PARAMETER);
        if (!port::valid_name(port)) return fail(ERROR_UNKNOWN_PORT);
        if (ip.size() > 255 || ip.find_first_of(u" \\/") != std::u16string::npos) return fail(ERROR_INVALID_PARAMETER);
        std::u16string deps;
        if (s->pDependentFiles) {
            // The list is a run of terminated names closed by an empty one, so each step skips a
            // name and its terminator. deps keeps those terminators: "a.dll" and "b.dll" give 12
            // characters, and the closing terminator is added when the value is stored.
            for (LPCWSTR p = s->pDependentFiles; *p; p += plat::wlen(p) + 1) {
                if (!plain_file_name(p)) return fail(ERROR_INVALID_PARAMETER);
                deps += plat::wstr(p) + u'\0';
            }
        }
        // A TCP port, or any port given a device address, belongs to the TCP/IP monitor,
        // whose Xcv channel and registry key report that address.
        const bool tcp = port::is_tcp(port) || !ip.empty();
        // An address given by the caller wins over the host taken from the port name.
        const std::u16string address = !ip.empty() ? ip : port::tcp_host(port);
        bool driverAgain = false;
        // The callback refuses an existing queue before it changes anything, so the error leaves
        // driver and port records alone.
        DWORD e = reg::store_edit(reg::machine_store(), [&](reg::Node& root, bool& changed) -> DWORD {
            // Each step walks from the root again: adding a key may move its siblings.
            if (const reg::Node* printers = root.walk(printers_path()); printers && printers->sub(name))
                return ERROR_PRINTER_ALREADY_EXISTS;

            reg::Node* d = &root;
            for (const auto& p : drivers_path()) d = &d->add_sub(p);
            // Must be read before add_sub creates the key, or each driver would look as if it had
            // been installed before. The answer decides after the update whether upgrade_printers
            // runs.
            driverAgain = d->sub(driver) != nullptr;
            d = &d->add_sub(driver);
            set_sz(*d, u"Driver Directory", dir);
            set_sz(*d, u"Driver", plat::wstr(s->pDriverFile));
            set_sz(*d, u"Configuration File", plat::wstr(s->pConfigFile));
            set_sz(*d, u"Data File", plat::wstr(s->pDataFile));
            set_sz(*d, u"Help File", plat::wstr(s->pHelpFile));
            d->set_value(u"Dependent Files", REG_MULTI_SZ, reg::u16_bytes(deps + u'\0', false));
            set_sz(*d, u"Monitor", u"");
            set_sz(*d, u"Datatype", u"RAW");
            d->set_value(u"Version", REG_DWORD, reg::dword_bytes(3));

            // A port lives under one monitor; a new address moves it to the TCP/IP one.
            bool existed = false;
            // Looks under the monitor the port does not belong to by the present arguments. For a
            // port that now has an address that is the local monitor, and the entry there goes;
            // otherwise it is the TCP/IP monitor, and an entry there is left as the port's only
            // one.
            if (reg::Node* other = root.walk(monitor_ports_path(tcp ? kLocalMonitor : kTcpMonitor));
                other && other->sub(port)) {
                if (!tcp) existed = true;   // an address given earlier stays
                else other->remove_sub(port);
            }
            if (!existed) {
                reg::Node* mine = &root;
                for (const auto& p : monitor_ports_path(tcp ? kTcpMonitor : kLocalMonitor)) mine = &mine->add_sub(p);
                // A port already listed keeps its stored address unless the caller gives a new
                // one; a host merely derived from the port name does not overwrite it.
                if (!mine->sub(port) || !ip.empty()) {
                    reg::Node& pn = mine->add_sub(port);
                    if (tcp) set_sz(pn, u"IPAddress", address);
                }
            }

            if (!tcp && port::is_usb(port)) register_usb_device(root, port);

            // Taken before the pointers to the printers key and the queue are formed, because it
            // works on the same root and they must not be held across a change to the tree.
            const DWORD changeId = next_change_id(root);
            reg::Node* printers = &root;
            for (const auto& p : printers_path()) printers = &printers->add_sub(p);
            reg::Node& q = printers->add_sub(name);
            // Collects the queue's texts and attributes. Members not assigned here, such as share,
            // comment and location, are stored with the values a new PrinterRec has.
            PrinterRec r;
            r.name = name;
            r.port = port;
            r.driver = driver;
            r.printProcessor = u"winprint";
            r.datatype = u"RAW";
            // The queue is marked local whatever the caller says, and the network bit is dropped.
            // Attributes 0x18 (network and shared) become 0x48; on a USB port without an address
            // the next step makes that 0x848.
            r.attributes = PRINTER_ATTRIBUTE_LOCAL | (s->Attributes & ~DWORD(PRINTER_ATTRIBUTE_NETWORK));
            // The USB port monitor talks both ways, and a queue on it starts with that switched on.
            if (!tcp && port::is_usb(port)) r.attributes |= PRINTER_ATTRIBUTE_ENABLE_BIDI;
            set_sz(q, u"Name", r.name);
            set_sz(q, u"Share Name", r.share);
            set_sz(q, u"Port", r.port);
            set_sz(q, u"Printer Driver", r.driver);
            set_sz(q, u"Description", r.comment);
            set_sz(q, u"Location", r.location);
            set_sz(q, u"Separator File", r.sepFile);
            set_sz(q, u"Print Processor", r.printProcessor);
            set_sz(q, u"Datatype", r.datatype);
            set_sz(q, u"Parameters", r.parameters);
            set_sz(q, u"Driver Directory", dir);
            q.set_value(u"Attributes", REG_DWORD, reg::dword_bytes(r.attributes));
            q.set_value(u"Priority", REG_DWORD, reg::dword_bytes(1));
            q.set_value(u"Default Priority", REG_DWORD, reg::dword_bytes(0));
            q.set_value(u"StartTime", REG_DWORD, reg::dword_bytes(0));
            q.set_value(u"UntilTime", REG_DWORD, reg::dword_bytes(0));
            q.set_value(u"Status", REG_DWORD, reg::dword_bytes(0));
            q.set_value(u"ChangeID", REG_DWORD, reg::dword_bytes(changeId));
            reg::Node& data = q.add_sub(u"PrinterDriverData");
            // Only an address the caller gave goes into the printer data; one derived from the
            // port name is kept with the port alone.
            if (!ip.empty()) set_sz(data, u"IPAddress", ip);
            changed = true;
            return ERROR_SUCCESS;
        });
        if (e) return fail(e);
        // The hive is already updated at this point, so a link that cannot be made is reported on
        // stderr and the install still succeeds.
        if (!link_driver_folder(plat::to_utf8(dir)))
            std::fprintf(stderr, "platform: cannot link the driver folder %s under %s/drivers/x64\n",
                         plat::to_utf8(dir).c_str(), plat::state_dir().c_str());
        // The configuration library learns of its driver installed again and of the new queue.
        if (driverAgain) config::upgrade_printers(driver);
        // Comes after the update and after any driver upgrade, when the queue is already recorded
        // under this name.
        config::printer_event(name, PRINTER_EVENT_INITIALIZE);
        return TRUE;
    });
}

// Removes a queue, and its port and USB device too when no other queue prints to that port. The
// hive goes first and the jobs after it, so a failed update leaves the jobs in place.
PLAT_EXPORT BOOL PlatRemovePrinter(LPCWSTR pPrinterName) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!plat::ident::current_administers()) return fail(ERROR_ACCESS_DENIED);
        std::u16string name = plat::wstr(pPrinterName), stored;
        DWORD e = reg::store_edit(reg::machine_store(), [&](reg::Node& root, bool& changed) -> DWORD {
            reg::Node* printers = root.walk(printers_path());
            reg::Node* q = printers ? printers->sub(name) : nullptr;
            if (!q) return ERROR_INVALID_PRINTER_NAME;
            // Keeps the name as the hive spells it, which may differ from the caller's spelling.
            // It is a copy because the node is gone by the time the jobs are removed.
            stored = q->name;
            std::u16string port;
            if (const reg::Value* v = q->value(u"Port")) port = reg::bytes_u16(v->data);
            if (!port.empty() && !port_in_use(root, port, stored)) {
                // Both monitors are tried, since the queue records just the port's name and not
                // the monitor that lists it.
                for (const auto* mon : {&kLocalMonitor, &kTcpMonitor})
                    if (reg::Node* ports = root.walk(monitor_ports_path(*mon))) ports->remove_sub(port);
                if (port::is_usb(port)) unregister_usb_device(root, port);
            }
            printers->remove_sub(stored);
            changed = true;
            return ERROR_SUCCESS;
        });
        if (e) return fail(e);
        remove_printer_jobs(stored);
        return TRUE;
    });
}

// Gives the queue names as terminated texts closed by one more terminator. Sizes count characters:
// queues "Lab" and "Hall" need 4 + 5 + 1 = 10, and with no queue the answer is 1. The needed size
// is stored before the buffer is checked, so a call with a null buffer serves to ask for it.
PLAT_EXPORT BOOL PlatEnumPrinterNames(LPWSTR pBuf, DWORD cch, LPDWORD pcchNeeded) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!pcchNeeded) return fail(ERROR_INVALID_PARAMETER);
        std::u16string list;
        DWORD e = reg::store_view(reg::machine_store(), [&](const reg::Node& root) -> DWORD {
            if (const reg::Node* printers = root.walk(printers_path()))
                for (const reg::Node& p : printers->subkeys) list += p.name + u'\0';
            return ERROR_SUCCESS;
        });
        if (e) return fail(e);
        list.push_back(u'\0');
        *pcchNeeded = DWORD(list.size());
        if (!pBuf || cch < list.size()) return fail(ERROR_INSUFFICIENT_BUFFER);
        // Two bytes for each character, the closing terminator included.
        std::memcpy(pBuf, list.data(), list.size() * 2);
        return TRUE;
    });
}
