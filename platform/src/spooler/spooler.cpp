// Queues, printer handles, printer data and drivers. Everything lives in the
// machine hive under the keys the driver itself reads (the queue's key below
// Control\Print\Printers, printer data in its PrinterDriverData subkey), so
// the spooler's view and the registry's never drift apart.
#include "plat/spooler.h"
#include "plat/spooler_trace.h"
#include "plat/codepage.h"
#include "plat/registry.h"
#include "plat/sysinfo.h"
#include "kernel/handles.h"
#include "kernel/identity.h"
#include "spooler.h"
#include "spooler_config.h"
#include "kernel/state.h"
#include "kernel/text.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace plat::spool {

using reg::Node;

namespace {

// Returned by value, since the path builders below append their own segments to the copy they get.
std::vector<std::u16string> print_root() {
    return {u"System", u"CurrentControlSet", u"Control", u"Print"};
}

// A missing value and an empty one both read as an empty string, so callers cannot tell them
// apart. Code that needs the difference has to ask n.value itself, as the DEVMODE read in
// printer_from does.
std::u16string sz(const Node& n, const char16_t* name) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_u16(v->data) : std::u16string();
}
// The fallback covers a missing value, and it is also handed to bytes_dword for the data it is
// given. With no explicit fallback a missing number reads as 0.
DWORD dw(const Node& n, const char16_t* name, DWORD fallback = 0) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_dword(v->data, fallback) : fallback;
}
void set_sz(Node& n, const char16_t* name, const std::u16string& s) { n.set_value(name, REG_SZ, reg::u16_bytes(s)); }
void set_dw(Node& n, const char16_t* name, DWORD v) { n.set_value(name, REG_DWORD, reg::dword_bytes(v)); }

// Builds a record from a queue's key and tolerates a sparse one: missing strings become empty,
// missing numbers 0, a missing Priority 1, and a queue without a Name value takes the name of its
// key. An empty devmode in the result means that the queue has no settings of its own, which
// get_printer and kept_driver_default rely on.
PrinterRec printer_from(const Node& n) {
    PrinterRec r;
    r.name = sz(n, u"Name");
    if (r.name.empty()) r.name = n.name;
    r.share = sz(n, u"Share Name");
    r.port = sz(n, u"Port");
    r.driver = sz(n, u"Printer Driver");
    r.comment = sz(n, u"Description");
    r.location = sz(n, u"Location");
    r.sepFile = sz(n, u"Separator File");
    r.printProcessor = sz(n, u"Print Processor");
    r.datatype = sz(n, u"Datatype");
    r.parameters = sz(n, u"Parameters");
    r.attributes = dw(n, u"Attributes");
    r.priority = dw(n, u"Priority", 1);
    r.defaultPriority = dw(n, u"Default Priority");
    r.startTime = dw(n, u"StartTime");
    r.untilTime = dw(n, u"UntilTime");
    r.status = dw(n, u"Status");
    if (const reg::Value* v = n.value(u"Default DevMode")) r.devmode = v->data;
    r.driverDir = sz(n, u"Driver Directory");
    r.changeId = dw(n, u"ChangeID");
    return r;
}

// Overwrites the values it names in an existing key and leaves the rest alone, so subkeys such as
// PrinterDriverData survive an edit. Driver Directory is read by printer_from but not written
// here, so a change to r.driverDir inside an edit is not stored.
void printer_to(Node& n, const PrinterRec& r) {
    set_sz(n, u"Name", r.name);
    set_sz(n, u"Share Name", r.share);
    set_sz(n, u"Port", r.port);
    set_sz(n, u"Printer Driver", r.driver);
    set_sz(n, u"Description", r.comment);
    set_sz(n, u"Location", r.location);
    set_sz(n, u"Separator File", r.sepFile);
    set_sz(n, u"Print Processor", r.printProcessor);
    set_sz(n, u"Datatype", r.datatype);
    set_sz(n, u"Parameters", r.parameters);
    set_dw(n, u"Attributes", r.attributes);
    set_dw(n, u"Priority", r.priority);
    set_dw(n, u"Default Priority", r.defaultPriority);
    set_dw(n, u"StartTime", r.startTime);
    set_dw(n, u"UntilTime", r.untilTime);
    set_dw(n, u"Status", r.status);
    // An empty DEVMODE is stored as no value at all rather than as an empty one, so the queue goes
    // back to having no settings of its own.
    if (r.devmode.empty()) n.remove_value(u"Default DevMode");
    else n.set_value(u"Default DevMode", REG_BINARY, r.devmode);
    set_dw(n, u"ChangeID", r.changeId);
}

// Checks a bare queue name, after OpenPrinterW has taken off a prefix naming this computer or the
// served print server. A backslash still present therefore means some other machine's queue, and a
// comma would collide with the comma-separated description that get_printer builds.
bool valid_printer_name(const std::u16string& s) {
    return !s.empty() && s.size() <= 220 && s.find_first_of(u"\\,") == std::u16string::npos;
}

// Printer handles are the spooler's own, apart from the kernel's table.
struct HandleTable {
    // Guards map and next together. It is held for table lookups and changes, not while a handle's
    // own work runs.
    std::mutex lock;
    // Shared ownership lets a call that has already looked up its handle go on using it while
    // another thread closes it; the object dies with the last reference.
    std::unordered_map<uintptr_t, std::shared_ptr<Handle>> map;
    // Grows by 8 with each opened handle and is not wound back on close, so the value of a closed
    // handle is not soon given to a new one: the first is 0x70000, the next 0x70008.
    uintptr_t next = 0x70000;
};
// The table is allocated once and not deleted, so handles can still be looked up or closed while
// static objects are being destroyed at process exit.
HandleTable& handles() {
    static auto* t = new HandleTable;
    return *t;
}

// Turns the generic and maximum-allowed bits of a request into specific printer or server rights.
// GENERIC_READ on a printer, 0x80000000, is masked to 0 and then becomes PRINTER_ACCESS_USE. A
// request of 0 also ends as the plain use right, so an opened handle has at least one right.
ACCESS_MASK expand_access(ACCESS_MASK a, bool server) {
    const ACCESS_MASK all = server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
    const ACCESS_MASK use = server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
    ACCESS_MASK r = a & ~(0xF0000000u | MAXIMUM_ALLOWED);
    if (a & 0x10000000u) r |= all;                 // GENERIC_ALL
    if (a & 0x40000000u) r |= server ? SERVER_ACCESS_ADMINISTER : PRINTER_ACCESS_ADMINISTER;   // GENERIC_WRITE
    if (a & (0x80000000u | 0x20000000u)) r |= use; // GENERIC_READ, GENERIC_EXECUTE
    // MAXIMUM_ALLOWED adapts to the caller here, so a user who does not administer gets the use
    // right instead of being turned away by the administrator check in OpenPrinterW.
    if (a & MAXIMUM_ALLOWED) r |= ident::current_administers() ? all : use;
    if (!r) r = use;
    return r;
}

// Built anew for each call from the current identity, so a per-user DEVMODE is read and written
// under whoever is current at that moment. Caching the result would mix up users once the identity
// changes.
std::string user_devmode_store() { return reg::user_store(ident::current()->sidText); }
const std::vector<std::u16string> kPerUserPath = {u"Printers", u"DevModePerUser"};

// A missing key or value is not an error: the call succeeds and out stays empty, which callers
// take to mean that this user has no DEVMODE for the printer. Only a failure of the store itself
// comes back as an error code.
DWORD load_user_devmode(const std::u16string& printer, std::string& out) {
    out.clear();
    DWORD e = reg::store_view(user_devmode_store(), [&](const Node& root) -> DWORD {
        const Node* n = root.walk(kPerUserPath);
        const reg::Value* v = n ? n->value(printer) : nullptr;
        if (v) out = v->data;
        return ERROR_SUCCESS;
    });
    return e;
}

// A null key means PrinterDriverData, while a given key is placed directly below the queue's key:
// "DsDriver" ends up beside PrinterDriverData, not inside it. An empty key is refused, because it
// would address the queue's own values.
DWORD data_path(const std::u16string& printer, LPCWSTR key, std::vector<std::u16string>& path) {
    path = printer_path(printer);
    std::vector<std::u16string> parts;
    if (!key) {
        parts = {u"PrinterDriverData"};
    } else if (!*key || !reg::split_path(key, parts)) {
        return ERROR_INVALID_PARAMETER;
    }
    path.insert(path.end(), parts.begin(), parts.end());
    return ERROR_SUCCESS;
}

// Returns its error code directly, as the printer data functions do, instead of FALSE with a last
// error. A null pData with nSize 0 is a valid size query, but pcbNeeded is required. The value is
// copied out of the store first, and the caller's memory is written after the view has ended.
DWORD get_data(HANDLE h, LPCWSTR key, LPCWSTR valueName, LPDWORD pType, LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
    auto ph = printer_handle(h);
    if (!ph) return ERROR_INVALID_HANDLE;
    if (!pcbNeeded || (!pData && nSize)) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string> path;
    if (DWORD e = data_path(ph->name, key, path)) return e;
    std::u16string name = wstr(valueName);
    DWORD type = 0;
    std::string data;
    DWORD e = reg::store_view(reg::machine_store(), [&](const Node& root) -> DWORD {
        if (!root.walk(printer_path(ph->name))) return ERROR_INVALID_HANDLE;   // the queue went away
        const Node* n = root.walk(path);
        const reg::Value* v = n ? n->value(name) : nullptr;
        // A missing key and a missing value give the same answer, since n is null for the first
        // and v for both.
        if (!v) return ERROR_FILE_NOT_FOUND;
        type = v->type;
        data = v->data;
        return ERROR_SUCCESS;
    });
    if (e) return e;
    // Type and size are reported before the size check, so a buffer that is too small still learns
    // what it needs. For a 12-byte value and nSize 8, pcbNeeded becomes 12, nothing is copied and
    // ERROR_MORE_DATA comes back. A value with no data succeeds even when pData is null.
    if (pType) *pType = type;
    *pcbNeeded = DWORD(data.size());
    if (nSize < data.size()) return ERROR_MORE_DATA;
    if (!data.empty()) std::memcpy(pData, data.data(), data.size());
    return ERROR_SUCCESS;
}

// The test hook's refused write: the value name and the error its next write gets.
std::mutex g_dataFaultLock;
std::u16string g_dataFaultName;
// Zero means that no refusal is pending, whatever name is still stored beside it.
DWORD g_dataFaultError = 0;

// Gives the pending error out once. It is cleared under the lock before returning, so of two
// simultaneous writes to the named value just one fails. A write to another value returns 0 and
// leaves the refusal pending.
DWORD take_data_fault(LPCWSTR valueName) {
    std::lock_guard<std::mutex> lock(g_dataFaultLock);
    if (!g_dataFaultError || !reg::same_name(wstr(valueName), g_dataFaultName)) return 0;
    const DWORD e = g_dataFaultError;
    g_dataFaultError = 0;
    return e;
}

// The checks run in a fixed order: handle, administer right, pending test refusal, then arguments.
// A write through a handle without the right therefore does not use up the refusal, while a write
// with bad arguments does.
DWORD set_data(HANDLE h, LPCWSTR key, LPCWSTR valueName, DWORD type, LPBYTE pData, DWORD cbData) {
    auto ph = printer_handle(h);
    if (!ph) return ERROR_INVALID_HANDLE;
    if (!(ph->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    if (DWORD e = take_data_fault(valueName)) return e;
    // Data is limited to 16 << 20, or 16,777,216 bytes; exactly that size is still accepted. A
    // null pointer is fine when the count is 0 and stores a value without data.
    if ((!pData && cbData) || cbData > (16u << 20)) return ERROR_INVALID_PARAMETER;
    std::vector<std::u16string> path;
    if (DWORD e = data_path(ph->name, key, path)) return e;
    std::u16string name = wstr(valueName);
    if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
    std::string data(reinterpret_cast<const char*>(pData), pData ? cbData : 0);
    return reg::store_edit(reg::machine_store(), [&](Node& root, bool& changed) -> DWORD {
        // Must come before the add_sub loop, which creates the keys it does not find. Without this
        // check, a write through a handle whose queue was removed would bring back a bare key for
        // it.
        if (!root.walk(printer_path(ph->name))) return ERROR_INVALID_HANDLE;
        Node* n = &root;
        for (const auto& p : path) n = &n->add_sub(p);
        n->set_value(name, type, std::move(data));
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Walks to the key without creating anything, so a failed delete leaves the hive as it was. A
// missing value, a missing key and a removed queue all give ERROR_FILE_NOT_FOUND. The key stays
// even when its last value goes.
DWORD delete_data(HANDLE h, LPCWSTR key, LPCWSTR valueName) {
    auto ph = printer_handle(h);
    if (!ph) return ERROR_INVALID_HANDLE;
    if (!(ph->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    std::vector<std::u16string> path;
    if (DWORD e = data_path(ph->name, key, path)) return e;
    std::u16string name = wstr(valueName);
    return reg::store_edit(reg::machine_store(), [&](Node& root, bool& changed) -> DWORD {
        Node* n = root.walk(path);
        // Returning before changed is set tells store_edit that this call altered nothing.
        if (!n || !n->remove_value(name)) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Jobs that cannot be loaded count as 0, so a level 2 query still answers with the rest of the
// queue's record.
DWORD count_jobs(const std::u16string& printer) {
    std::vector<JobRec> jobs;
    return load_jobs(printer, jobs) == ERROR_SUCCESS ? DWORD(jobs.size()) : 0;
}

// Sets the last error and yields FALSE, so a BOOL function can leave with a single return
// statement.
BOOL fail(DWORD e) {
    SetLastError(e);
    return FALSE;
}

// Converts to the ANSI code page in two passes, one to measure and one to fill. The explicit
// length keeps the terminator out of the count, so the result's size is the text alone. An empty
// input or a failed measurement gives an empty string.
std::string narrow(const std::u16string& s) {
    int n = WideCharToMultiByte(CP_ACP, 0, s.c_str(), int(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, s.c_str(), int(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

DWORD edit_printer(const std::u16string& name, const std::function<DWORD(PrinterRec&, Node& root)>& fn);

// The driver is asked for its default settings once and they stay the queue's own: a driver may hand
// out something only with its first default (a model's first preset), which a later question would lose.
std::string kept_driver_default(const std::u16string& queue, const PrinterRec& r) {
    // The driver is asked before the edit begins, so two callers may both get here and both
    // receive an answer. The edit settles it: the first to store wins, and the second finds
    // q.devmode filled and returns that instead of its own.
    std::string dm = config::driver_default(r);
    if (dm.empty()) return dm;
    std::string kept;
    edit_printer(queue, [&](PrinterRec& q, Node&) -> DWORD {
        if (q.devmode.empty()) q.devmode = dm;
        kept = q.devmode;
        return ERROR_SUCCESS;
    });
    // kept stays empty when the edit failed, for instance because the queue has just been removed.
    // The caller then still gets the driver's answer, though it was not stored.
    return kept.empty() ? dm : kept;
}

// Loads the queue's record once and fills the requested structure from that copy. Each pack_out
// call gets the fixed structure's size and a callback, which places the strings first, because the
// structure needs their addresses, and puts the finished structure at offset 0 last. A FALSE from
// the handle lookup needs no fail(), as printer_handle has already set the error.
BOOL get_printer(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded, bool ansi) {
    auto ph = printer_handle(hPrinter);
    if (!ph) return FALSE;
    // The ANSI form answers level 1 alone. The wide form takes 0, 1, 2, 4, 5, 7, 8 and 9, so 3 and
    // 6 are refused along with anything above 9.
    if (ansi ? Level != 1 : !(Level <= 2 || (Level >= 4 && Level <= 5) || (Level >= 7 && Level <= 9)))
        return fail(ERROR_INVALID_LEVEL);
    PrinterRec r;
    if (DWORD e = load_printer(ph->name, r)) return fail(e);
    // A queue without settings of its own answers its driver's default.
    if (!ansi && r.devmode.empty() && (Level == 2 || Level == 8)) r.devmode = kept_driver_default(ph->name, r);
    // Keeps the bare name before r.name takes the server prefix. With server PRN and queue Office,
    // clients see \\PRN\Office, while count_jobs must still be asked for Office.
    const std::u16string queue = r.name;
    // A print server's queue is known to its clients by the server's name and its own.
    if (!ph->server.empty()) r.name = u"\\\\" + ph->server + u"\\" + queue;
    if (ansi) {
        // The description joins name, driver and location with commas and keeps the commas when a
        // part is empty, so a queue without a location ends in one. It is converted as one joined
        // string, and the results are held here so that they outlive the callback below.
        std::string name = narrow(r.name), desc = narrow(r.name + u"," + r.driver + u"," + r.location),
                    comment = narrow(r.comment);
        return pack_out(sizeof(PRINTER_INFO_1A), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_1A i{};
            i.Flags = PRINTER_ENUM_ICON8;
            i.pDescription = p.astr(desc);
            i.pName = p.astr(name);
            i.pComment = p.astr(comment);
            p.put(0, i);
        });
    }
    switch (Level) {
    case 0:
        return pack_out(sizeof(PRINTER_INFO_STRESS), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_STRESS i{};
            i.pPrinterName = p.str(r.name);
            i.pServerName = ph->server.empty() ? nullptr : p.str(u"\\\\" + ph->server);
            i.cChangeID = r.changeId;
            i.Status = r.status;
            p.put(0, i);
        });
    case 1:
        return pack_out(sizeof(PRINTER_INFO_1W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_1W i{};
            i.Flags = PRINTER_ENUM_ICON8;
            i.pDescription = p.str(r.name + u"," + r.driver + u"," + r.location);
            i.pName = p.str(r.name);
            i.pComment = p.str(r.comment);
            p.put(0, i);
        });
    case 2: {
        // Counted once, ahead of the packing callback, and by the bare queue name.
        DWORD jobs = count_jobs(queue);
        return pack_out(sizeof(PRINTER_INFO_2W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_2W i{};
            i.pServerName = ph->server.empty() ? nullptr : p.str(u"\\\\" + ph->server);
            i.pPrinterName = p.str(r.name);
            i.pShareName = p.str(r.share);
            i.pPortName = p.str(r.port);
            i.pDriverName = p.str(r.driver);
            i.pComment = p.str(r.comment);
            i.pLocation = p.str(r.location);
            i.pDevMode = p.devmode(r.devmode);
            i.pSepFile = p.str(r.sepFile);
            i.pPrintProcessor = p.str(r.printProcessor);
            i.pDatatype = p.str(r.datatype);
            i.pParameters = p.str(r.parameters);
            i.Attributes = r.attributes;
            i.Priority = r.priority;
            i.DefaultPriority = r.defaultPriority;
            i.StartTime = r.startTime;
            i.UntilTime = r.untilTime;
            i.Status = r.status;
            i.cJobs = jobs;
            p.put(0, i);
        });
    }
    case 4:
        return pack_out(sizeof(PRINTER_INFO_4W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_4W i{};
            i.pPrinterName = p.str(r.name);
            i.Attributes = r.attributes;
            p.put(0, i);
        });
    case 5:
        return pack_out(sizeof(PRINTER_INFO_5W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_5W i{};
            i.pPrinterName = p.str(r.name);
            i.pPortName = p.str(r.port);
            i.Attributes = r.attributes;
            i.DeviceNotSelectedTimeout = kDeviceNotSelectedTimeoutMs;
            i.TransmissionRetryTimeout = 45000;
            p.put(0, i);
        });
    case 7:
        // No directory service here: a queue is never published.
        return pack_out(sizeof(PRINTER_INFO_7W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_7W i{};
            i.dwAction = DSPRINT_UNPUBLISH;
            p.put(0, i);
        });
    case 8:
        return pack_out(sizeof(PRINTER_INFO_8W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_8W i{};
            i.pDevMode = p.devmode(r.devmode);
            p.put(0, i);
        });
    // Only level 9 arrives here, since the level check at the top has refused everything without a
    // case.
    default: {
        std::string dm;
        if (DWORD e = load_user_devmode(r.name, dm)) return fail(e);
        // The driver is asked only when neither the user nor the queue has a DEVMODE, and its
        // answer is then kept as the queue's. If the queue has one but the user has none, dm stays
        // empty: level 9 does not pass the queue's settings off as the user's.
        if (dm.empty() && r.devmode.empty()) dm = kept_driver_default(ph->name, r);
        return pack_out(sizeof(PRINTER_INFO_9W), pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
            PRINTER_INFO_9W i{};
            i.pDevMode = p.devmode(dm);
            p.put(0, i);
        });
    }
    }
}

// Reads the record, lets fn change it and writes it back within one store_edit. If fn returns an
// error, the record is not written and changed stays unset. The callers take next_change_id as
// their last step before succeeding, so a refused edit uses up no number. fn must leave the
// queue's key in place, because the second walk is not checked.
DWORD edit_printer(const std::u16string& name, const std::function<DWORD(PrinterRec&, Node& root)>& fn) {
    return reg::store_edit(reg::machine_store(), [&](Node& root, bool& changed) -> DWORD {
        Node* n = root.walk(printer_path(name));
        if (!n) return ERROR_INVALID_PRINTER_NAME;
        PrinterRec r = printer_from(*n);
        if (DWORD e = fn(r, root)) return e;
        n = root.walk(printer_path(name));   // fn may have added keys elsewhere
        printer_to(*n, r);
        changed = true;
        return ERROR_SUCCESS;
    });
}

// Guards the callback and its argument as a pair, so a caller does not see a new function with an
// old argument.
std::mutex g_traceLock;
PFN_PlatSetPrinterTrace g_setPrinterTrace = nullptr;
void* g_setPrinterTraceArg = nullptr;

// Changes a queue, or at level 9 the user's own DEVMODE for it. Cases put their result in e and
// break, and the end of the function turns it into a last error. Edits that succeed take a new
// change number, which clients can read at level 0.
BOOL set_printer(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    auto ph = printer_handle(hPrinter);
    if (!ph) return FALSE;
    PFN_PlatSetPrinterTrace trace;
    void* traceArg;
    {
        // The pair is copied under the lock and called after it is released, so a callback may
        // register another one without deadlocking.
        std::lock_guard<std::mutex> g(g_traceLock);
        trace = g_setPrinterTrace;
        traceArg = g_setPrinterTraceArg;
    }
    // Called before the right, the level and the arguments are checked, so the trace also sees
    // calls that are then refused. It must expect a null pPrinter.
    if (trace) trace(traceArg, ph->name.c_str(), Level, pPrinter, Command);
    const bool admin = ph->access & PRINTER_ACCESS_ADMINISTER;
    // Level 9 stores a DEVMODE for the calling user alone, so an ordinary handle may use it. For
    // the rest the right is checked first: an unknown level through such a handle gives
    // ERROR_ACCESS_DENIED, not ERROR_INVALID_LEVEL.
    if (Level != 9 && !admin) return fail(ERROR_ACCESS_DENIED);
    // Level 0 carries its request in Command and does not read pPrinter.
    if (Level != 0 && !pPrinter) return fail(ERROR_INVALID_PARAMETER);
    DWORD e = ERROR_SUCCESS;
    switch (Level) {
    case 0:
        e = edit_printer(ph->name, [&](PrinterRec& r, Node& root) -> DWORD {
            switch (Command) {
            case PRINTER_CONTROL_PAUSE: r.status |= PRINTER_STATUS_PAUSED; break;
            case PRINTER_CONTROL_RESUME: r.status &= ~DWORD(PRINTER_STATUS_PAUSED); break;
            default: return ERROR_INVALID_PARAMETER;
            }
            r.changeId = next_change_id(root);
            return ERROR_SUCCESS;
        });
        break;
    case 2: {
        PRINTER_INFO_2W i;
        // Copied because a byte pointer need not be aligned for the structure. The strings and the
        // DEVMODE it points to still belong to the caller.
        std::memcpy(&i, pPrinter, sizeof i);
        std::string dm;
        // The DEVMODE is checked and copied before the edit starts, so a malformed one changes
        // nothing. The break leaves the outer switch with e already set.
        if (i.pDevMode && (e = take_devmode(i.pDevMode, dm))) break;
        // The name in the form get_printer reports it, so a caller can read level 2, change a
        // field and hand the structure back without this looking like a rename.
        const std::u16string known = ph->server.empty() ? ph->name : u"\\\\" + ph->server + u"\\" + ph->name;
        if (i.pPrinterName && !reg::same_name(wstr(i.pPrinterName), known)) {
            e = ERROR_NOT_SUPPORTED;   // queues are renamed by removing and installing them
            break;
        }
        // Port, driver, print processor and datatype keep their stored value when the pointer is
        // null. Share, comment, location, separator file, parameters and the numbers are assigned
        // unconditionally, so a caller changing one of them has to send the others back too.
        // Status and cJobs from the structure are not taken over.
        e = edit_printer(ph->name, [&](PrinterRec& r, Node& root) -> DWORD {
            if (i.pPortName && !reg::same_name(wstr(i.pPortName), r.port)) {
                PortRec pr;
                bool found = false;
                // A new port must already exist under one of the two monitors. It is looked up in
                // the same root that is being edited, and a failure here leaves the record
                // unwritten.
                for (const auto* mon : {&kTcpMonitor, &kLocalMonitor}) {
                    const Node* ports = root.walk(monitor_ports_path(*mon));
                    if (ports && ports->sub(wstr(i.pPortName))) found = true;
                }
                if (!found) return ERROR_UNKNOWN_PORT;
                r.port = wstr(i.pPortName);
            }
            if (i.pDriverName && !reg::same_name(wstr(i.pDriverName), r.driver)) {
                const Node* d = root.walk(drivers_path());
                if (!d || !d->sub(wstr(i.pDriverName))) return ERROR_UNKNOWN_PRINTER_DRIVER;
                r.driver = wstr(i.pDriverName);
            }
            r.share = wstr(i.pShareName);
            r.comment = wstr(i.pComment);
            r.location = wstr(i.pLocation);
            r.sepFile = wstr(i.pSepFile);
            if (i.pPrintProcessor) r.printProcessor = wstr(i.pPrintProcessor);
            if (i.pDatatype) r.datatype = wstr(i.pDatatype);
            r.parameters = wstr(i.pParameters);
            // An empty dm means that no DEVMODE was passed, and level 2 then keeps the stored one.
            // Level 8 differs: there the same input clears it.
            if (!dm.empty()) r.devmode = dm;
            // A queue here is always marked local and not network, whatever the caller sends. For
            // example 0x0818 loses 0x0010 and gains 0x0040, giving 0x0848.
            r.attributes = (i.Attributes & ~DWORD(PRINTER_ATTRIBUTE_NETWORK)) | PRINTER_ATTRIBUTE_LOCAL;
            r.priority = i.Priority;
            r.defaultPriority = i.DefaultPriority;
            r.startTime = i.StartTime;
            r.untilTime = i.UntilTime;
            r.changeId = next_change_id(root);
            return ERROR_SUCCESS;
        });
        break;
    }
    case 7: {
        PRINTER_INFO_7W i;
        std::memcpy(&i, pPrinter, sizeof i);
        // Without a directory service there is nothing to publish; updating or
        // withdrawing an unpublished queue succeeds with nothing to do.
        PrinterRec r;
        // The record itself is not used; loading it reports an error when the queue no longer
        // exists.
        if (i.dwAction == DSPRINT_UPDATE || i.dwAction == DSPRINT_UNPUBLISH) e = load_printer(ph->name, r);
        else if (i.dwAction == DSPRINT_PUBLISH || i.dwAction == DSPRINT_REPUBLISH) e = ERROR_NOT_SUPPORTED;
        else e = ERROR_INVALID_PARAMETER;
        break;
    }
    case 8: {
        PRINTER_INFO_8W i;
        std::memcpy(&i, pPrinter, sizeof i);
        std::string dm;
        if (i.pDevMode && (e = take_devmode(i.pDevMode, dm))) break;
        e = edit_printer(ph->name, [&](PrinterRec& r, Node& root) -> DWORD {
            // A null pDevMode arrives as an empty string, and printer_to then removes the stored
            // value. The next level 2 or level 8 read finds none and asks the driver for its
            // default again.
            r.devmode = dm;
            r.changeId = next_change_id(root);
            return ERROR_SUCCESS;
        });
        break;
    }
    case 9: {
        PRINTER_INFO_9W i;
        std::memcpy(&i, pPrinter, sizeof i);
        std::string dm;
        if (i.pDevMode && (e = take_devmode(i.pDevMode, dm))) break;
        PrinterRec r;
        // Makes sure the queue still exists before anything is written to the user's store, and
        // supplies the stored name under which the value is filed.
        if ((e = load_printer(ph->name, r))) break;
        e = reg::store_edit(user_devmode_store(), [&](Node& root, bool& changed) -> DWORD {
            Node* n = &root;
            for (const auto& p : kPerUserPath) n = &n->add_sub(p);
            // A null pDevMode withdraws the user's DEVMODE. There may be none to remove, and that
            // counts as success.
            if (dm.empty()) n->remove_value(r.name);
            else n->set_value(r.name, REG_BINARY, dm);
            changed = true;
            return ERROR_SUCCESS;
        });
        // Numbered only once the DEVMODE is stored: a reader that saw the old number may have read either
        // DEVMODE, and the new number tells it to read again.
        if (!e) e = edit_printer(ph->name, [&](PrinterRec& q, Node& root) -> DWORD {
            q.changeId = next_change_id(root);
            return ERROR_SUCCESS;
        });
        break;
    }
    default:
        e = ERROR_INVALID_LEVEL;
    }
    if (e) return fail(e);
    return TRUE;
}

}  // namespace

std::vector<std::u16string> printers_path() {
    auto p = print_root();
    p.push_back(u"Printers");
    return p;
}
// The name goes in as a single path element and is not split, which fits the ban on backslashes in
// valid_printer_name.
std::vector<std::u16string> printer_path(const std::u16string& printer) {
    auto p = printers_path();
    p.push_back(printer);
    return p;
}
std::vector<std::u16string> drivers_path() {
    auto p = print_root();
    p.insert(p.end(), {u"Environments", kEnvironment, u"Drivers", u"Version-3"});
    return p;
}
std::vector<std::u16string> monitor_ports_path(const std::u16string& monitor) {
    auto p = print_root();
    p.insert(p.end(), {u"Monitors", monitor, u"Ports"});
    return p;
}
std::vector<std::u16string> forms_path() {
    auto p = print_root();
    p.push_back(u"Forms");
    return p;
}

// An empty file name stays empty instead of turning into the bare folder, so a driver without a
// help file, say, is still recognisable as such. A slash is added only where one is needed: both
// "/d" and "/d/" with "a.dll" give "/d/a.dll", and an empty dir leaves the file name as it is.
std::u16string DriverRec::full(const std::u16string& file) const {
    if (file.empty()) return {};
    return dir.empty() || dir.back() == u'/' ? dir + file : dir + u"/" + file;
}

// Takes the next number from one counter on the Print key that all queues share, so changes to two
// different queues also get different numbers. A missing counter reads as 0, which makes the first
// number 1. It must run inside a store_edit that sets changed, or the new count is not reported as
// a change.
DWORD next_change_id(Node& root) {
    Node* print = &root;
    for (const auto& p : print_root()) print = &print->add_sub(p);
    const DWORD next = dw(*print, u"ChangeCount") + 1;
    set_dw(*print, u"ChangeCount", next);
    return next;
}

// Copies the record out, so callers work on a snapshot that later edits do not touch. If the queue
// is missing, out keeps what it held before.
DWORD load_printer(const std::u16string& name, PrinterRec& out) {
    return reg::store_view(reg::machine_store(), [&](const Node& root) -> DWORD {
        const Node* n = root.walk(printer_path(name));
        if (!n) return ERROR_INVALID_PRINTER_NAME;
        out = printer_from(*n);
        return ERROR_SUCCESS;
    });
}

DWORD load_driver(const std::u16string& name, DriverRec& out) {
    return reg::store_view(reg::machine_store(), [&](const Node& root) -> DWORD {
        const Node* d = root.walk(drivers_path());
        const Node* n = d ? d->sub(name) : nullptr;
        if (!n) return ERROR_UNKNOWN_PRINTER_DRIVER;
        // Takes the name from the key, not from the caller, so the spelling is the registered one.
        out.name = n->name;
        out.dir = sz(*n, u"Driver Directory");
        out.driverFile = sz(*n, u"Driver");
        out.configFile = sz(*n, u"Configuration File");
        out.dataFile = sz(*n, u"Data File");
        out.helpFile = sz(*n, u"Help File");
        out.monitor = sz(*n, u"Monitor");
        out.datatype = sz(*n, u"Datatype");
        out.version = dw(*n, u"Version", 3);
        if (const reg::Value* v = n->value(u"Dependent Files")) {
            // The list is raw UTF-16 with a NUL after each name; halving the size drops a stray
            // odd byte. The loop below then trims trailing NULs until one is left, so "a", NUL,
            // "b", NUL, NUL becomes "a", NUL, "b", NUL, the form GetPrinterDriverW splits.
            std::u16string s(v->data.size() / 2, u'\0');
            std::memcpy(s.data(), v->data.data(), s.size() * 2);
            while (s.size() >= 2 && s[s.size() - 1] == 0 && s[s.size() - 2] == 0) s.pop_back();
            out.dependent = s;
        }
        return ERROR_SUCCESS;
    });
}

// A queue may name its own driver folder, and that replaces the folder registered with the driver.
// Code that needs a queue's files should come through here and not through load_driver.
DWORD load_queue_driver(const PrinterRec& r, DriverRec& out) {
    if (DWORD e = load_driver(r.driver, out)) return e;
    if (!r.driverDir.empty()) out.dir = r.driverDir;
    return ERROR_SUCCESS;
}

// Copies a DEVMODE together with the private driver data behind it. dm must not be null and must
// point to at least dmSize plus dmDriverExtra readable bytes, as the two fields are the only
// measure of its length. They are read with memcpy because the pointer may be unaligned.
DWORD take_devmode(const DEVMODEW* dm, std::string& out) {
    WORD size, extra;
    std::memcpy(&size, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmSize), 2);
    std::memcpy(&extra, reinterpret_cast<const BYTE*>(dm) + offsetof(DEVMODEW, dmDriverExtra), 2);
    // dmSize must reach at least past dmFields and must not exceed the full structure, which
    // allows shorter, older layouts: 76 to 220 bytes. With dmSize 220 and dmDriverExtra 1000, 1220
    // bytes are kept.
    if (size < offsetof(DEVMODEW, dmFields) + 4 || size > sizeof(DEVMODEW)) return ERROR_INVALID_PARAMETER;
    out.assign(reinterpret_cast<const char*>(dm), size_t(size) + extra);
    return ERROR_SUCCESS;
}

std::u16string machine_name() {
    // The name GetComputerNameW reports, so that a job's machine compares equal to it.
    WCHAR buf[64] = {};
    // Goes in as the buffer's capacity and comes back as the name's length without its terminator,
    // which is why the string can be built from it directly.
    DWORD n = 64;
    if (GetComputerNameW(buf, &n)) return std::u16string(buf, n);
    return u"LOCALHOST";
}

// A queue named with this computer's name in front ("\\\\HOST\\Queue") is the local queue, as the spooler has it;
// a queue of any other computer stays unknown here.
std::u16string local_queue_name(const std::u16string& name) {
    const std::u16string prefix = u"\\\\" + machine_name() + u"\\";
    // A name that is just the prefix, with no queue after it, is returned unchanged, and
    // OpenPrinterW then refuses it for its backslashes.
    if (name.size() <= prefix.size()) return name;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char16_t a = name[i], b = prefix[i];
        // Folds A to Z only; other letters must match exactly. On a machine named HOST,
        // \\host\Office becomes Office.
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a) != lower(b)) return name;
    }
    return name.substr(prefix.size());
}

// Runs when the last reference goes, not when ClosePrinter takes the handle out of the table, so a
// call still using the connection does not lose its descriptor midway.
Handle::~Handle() {
    if (conn) ::close(conn->fd);
}

// The returned reference stays valid after the table lock is released, even if the handle is
// closed meanwhile. An unknown value sets ERROR_INVALID_HANDLE, so callers can return at once.
std::shared_ptr<Handle> handle_get(HANDLE h) {
    HandleTable& t = handles();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.map.find(reinterpret_cast<uintptr_t>(h));
    if (it == t.map.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

// Also turns away live handles of the other kinds, such as a server or port handle, because their
// name is not a queue's and must not be used for a queue lookup.
std::shared_ptr<Handle> printer_handle(HANDLE h) {
    auto p = handle_get(h);
    if (p && p->type != HandleType::Printer) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return p;
}

}  // namespace plat::spool

using namespace plat::spool;
namespace reg = plat::reg;

// Opens one of three things by the form of the name: empty for the server, the XcvPort prefix for
// a port, anything else for a queue. The handle is filled in completely before it enters the
// table, so a refused open leaves no entry behind and *phPrinter stays null.
PLAT_EXPORT BOOL OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!phPrinter) return fail(ERROR_INVALID_PARAMETER);
        *phPrinter = nullptr;
        auto h = std::make_shared<Handle>();
        std::u16string name = plat::wstr(pPrinterName);
        const std::u16string xcv = u",XcvPort ";
        if (name.empty()) {
            // No name is kept, as the server is not a queue.
            h->type = HandleType::Server;
        } else if (name.compare(0, xcv.size(), xcv) == 0) {
            h->type = HandleType::XcvPort;
            PortRec pr;
            // The text after the nine-character prefix is the port: ",XcvPort PORT1" looks up
            // PORT1. An unknown port fails the open.
            if (DWORD e = find_port(name.substr(xcv.size()), pr)) return fail(e);
            h->name = pr.name;
        } else {
            PrinterRec r;
            name = local_queue_name(name);
            // "\\SERVER\QUEUE" of the print server this spooler stands in for: its own queue answers.
            const std::u16string server = served_print_server();
            // The length must exceed the server name by more than 3, for the two leading
            // backslashes, the separator and at least one character of queue name. For server PRN,
            // \\PRN\Q has 7 characters, the separator sits at index 5, and the queue name starts
            // at index 6.
            if (!server.empty() && name.size() > server.size() + 3 && name[0] == u'\\' && name[1] == u'\\' &&
                name[server.size() + 2] == u'\\' && reg::same_name(name.substr(2, server.size()), server)) {
                h->server = server;
                name = name.substr(server.size() + 3);
            }
            // Has to follow the prefix handling above. A path to any other server still holds its
            // backslashes and is refused here as an invalid name.
            if (!valid_printer_name(name)) return fail(ERROR_INVALID_PRINTER_NAME);
            if (DWORD e = load_printer(name, r)) return fail(e);
            h->name = r.name;
        }
        ACCESS_MASK want = pDefault ? pDefault->DesiredAccess : 0;
        // Port handles take the server's set of rights, as only queues use the printer ones.
        h->access = expand_access(want, h->type != HandleType::Printer);
        // Asking outright for an administer right without being an administrator fails the open;
        // the right is not silently dropped. Later calls such as set_data can therefore go by
        // ph->access alone.
        if ((h->access & (SERVER_ACCESS_ADMINISTER | PRINTER_ACCESS_ADMINISTER)) && !plat::ident::current_administers())
            return fail(ERROR_ACCESS_DENIED);
        if (pDefault) {
            h->datatype = plat::wstr(pDefault->pDatatype);
            if (pDefault->pDevMode) {
                // A malformed default DEVMODE fails the whole open; it is not ignored.
                if (DWORD e = take_devmode(pDefault->pDevMode, h->devmode)) return fail(e);
            }
        }
        HandleTable& t = handles();
        std::lock_guard<std::mutex> g(t.lock);
        uintptr_t v = t.next;
        t.next += 8;
        t.map.emplace(v, std::move(h));
        *phPrinter = reinterpret_cast<HANDLE>(v);
        return TRUE;
    });
}

PLAT_EXPORT BOOL ClosePrinter(HANDLE hPrinter) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Declared outside the table's block so that the handle outlives both locks: the table
        // lock is gone before the handle's own lock is taken, and that one is released before this
        // reference goes.
        std::shared_ptr<Handle> h;
        {
            HandleTable& t = handles();
            std::lock_guard<std::mutex> g(t.lock);
            auto it = t.map.find(reinterpret_cast<uintptr_t>(hPrinter));
            if (it == t.map.end()) return fail(ERROR_INVALID_HANDLE);
            // Out of the table first, so no new call can find the handle while its job is being
            // discarded, and a second close gets ERROR_INVALID_HANDLE.
            h = std::move(it->second);
            t.map.erase(it);
        }
        // A document left open is ended when its handle goes; unfinished, it is not sent.
        std::lock_guard<std::mutex> g(h->lock);
        discard_job(*h);
        return TRUE;
    });
}

PLAT_EXPORT BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&] { return get_printer(hPrinter, Level, pPrinter, cbBuf, pcbNeeded, false); });
}

PLAT_EXPORT BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&] { return get_printer(hPrinter, Level, pPrinter, cbBuf, pcbNeeded, true); });
}

// A null pfn turns tracing off. A set_printer call that has already copied the old pair may still
// run it after this returns, so whatever pv points to must stay valid a little longer.
PLAT_EXPORT void PlatSetSetPrinterTrace(PFN_PlatSetPrinterTrace pfn, void* pv) {
    std::lock_guard<std::mutex> g(g_traceLock);
    g_setPrinterTrace = pfn;
    g_setPrinterTraceArg = pv;
}

PLAT_EXPORT BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    return guarded<BOOL>(FALSE, [&] { return set_printer(hPrinter, Level, pPrinter, Command); });
}

PLAT_EXPORT DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                  LPDWORD pcbNeeded) {
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY,
                          [&] { return get_data(hPrinter, nullptr, pValueName, pType, pData, nSize, pcbNeeded); });
}

PLAT_EXPORT DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                    LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded) {
    // get_data reads a null key as PrinterDriverData, a meaning meant for GetPrinterDataW. The Ex
    // form needs an explicit key, so null is stopped here; the set and delete forms do the same.
    if (!pKeyName) return ERROR_INVALID_PARAMETER;
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY,
                          [&] { return get_data(hPrinter, pKeyName, pValueName, pType, pData, nSize, pcbNeeded); });
}

PLAT_EXPORT DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData) {
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY,
                          [&] { return set_data(hPrinter, nullptr, pValueName, Type, pData, cbData); });
}

PLAT_EXPORT DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type, LPBYTE pData,
                                    DWORD cbData) {
    if (!pKeyName) return ERROR_INVALID_PARAMETER;
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY,
                          [&] { return set_data(hPrinter, pKeyName, pValueName, Type, pData, cbData); });
}

// Holds one pending refusal at a time: a second call replaces the first, and a null name cancels
// it. An error of 0 also leaves nothing pending.
PLAT_EXPORT BOOL PlatFailNextPrinterDataWrite(LPCWSTR pValueName, DWORD dwError) {
    std::lock_guard<std::mutex> lock(g_dataFaultLock);
    g_dataFaultName = pValueName ? plat::wstr(pValueName) : std::u16string();
    g_dataFaultError = pValueName ? dwError : 0;
    return TRUE;
}

PLAT_EXPORT DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName) {
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY, [&] { return delete_data(hPrinter, nullptr, pValueName); });
}

PLAT_EXPORT DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName) {
    if (!pKeyName) return ERROR_INVALID_PARAMETER;
    return guarded<DWORD>(ERROR_NOT_ENOUGH_MEMORY, [&] { return delete_data(hPrinter, pKeyName, pValueName); });
}

PLAT_EXPORT BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo, DWORD cbBuf,
                                   LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto ph = printer_handle(hPrinter);
        if (!ph) return FALSE;
        // Null and empty both stand for the one environment served here.
        if (pEnvironment && *pEnvironment && !reg::same_name(plat::wstr(pEnvironment), kEnvironment))
            return fail(ERROR_INVALID_ENVIRONMENT);
        if (Level < 1 || Level > 3) return fail(ERROR_INVALID_LEVEL);
        PrinterRec r;
        DriverRec d;
        if (DWORD e = load_printer(ph->name, r)) return fail(e);
        if (DWORD e = load_queue_driver(r, d)) return fail(e);
        // Passed to pack_out as the size of the fixed part, so it must match the structure that
        // the callback puts at offset 0 for the same level.
        size_t rec = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
        return pack_out(rec, pDriverInfo, cbBuf, pcbNeeded, [&](Packer& p) {
            if (Level == 1) {
                DRIVER_INFO_1W i{};
                i.pName = p.str(d.name);
                p.put(0, i);
                return;
            }
            DRIVER_INFO_3W i{};
            i.cVersion = d.version;
            i.pName = p.str(d.name);
            i.pEnvironment = p.str(kEnvironment);
            i.pDriverPath = p.str(d.full(d.driverFile));
            i.pDataFile = p.str(d.full(d.dataFile));
            i.pConfigFile = p.str(d.full(d.configFile));
            if (Level == 2) {
                DRIVER_INFO_2W two{};
                // DRIVER_INFO_2W has the same members as the start of DRIVER_INFO_3W, so level 2
                // is the front part of the record filled above. The level 3 fields must be set
                // after this point.
                std::memcpy(&two, &i, sizeof two);
                p.put(0, two);
                return;
            }
            i.pHelpFile = p.opt(d.full(d.helpFile));
            std::u16string deps;
            // Splits the NUL-separated list and gives each name its full path. With folder "/d",
            // the list "a", NUL, "b", NUL becomes "/d/a", NUL, "/d/b", NUL. Empty entries are
            // skipped, and a last name without a terminator still counts, because z then falls on
            // the end.
            for (size_t at = 0; at < d.dependent.size();) {
                size_t z = d.dependent.find(u'\0', at);
                if (z == std::u16string::npos) z = d.dependent.size();
                if (z > at) deps += d.full(d.dependent.substr(at, z - at)) + u'\0';
                at = z + 1;
            }
            i.pDependentFiles = deps.empty() ? nullptr : p.multi(deps);
            i.pMonitorName = p.opt(d.monitor);
            i.pDefaultDataType = p.opt(d.datatype);
            p.put(0, i);
        });
    });
}

PLAT_EXPORT BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverDirectory,
                                            DWORD cbBuf, LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (pName && *pName) return fail(ERROR_INVALID_NAME);   // only the local machine
        if (pEnvironment && *pEnvironment && !reg::same_name(plat::wstr(pEnvironment), kEnvironment))
            return fail(ERROR_INVALID_ENVIRONMENT);
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        if (!pcbNeeded) return fail(ERROR_INVALID_PARAMETER);
        // The version-3 folder below it ("3") leads to the installed driver's folder.
        std::string dir = plat::state_dir() + "/drivers/x64";
        // The folder is created even when the caller only asks for the size, so the path exists by
        // the time it is handed out.
        plat::make_dirs(dir);
        std::u16string w = plat::from_utf8(dir);
        // Counted in bytes with the terminator: a path of 20 UTF-16 units needs 42. It is stored
        // before the buffer is checked, so a first call with no buffer fails with
        // ERROR_INSUFFICIENT_BUFFER but learns the size.
        DWORD need = DWORD((w.size() + 1) * 2);
        *pcbNeeded = need;
        if (!pDriverDirectory || cbBuf < need) return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(pDriverDirectory, w.c_str(), need);
        return TRUE;
    });
}

// Ends the impersonation and returns a token for the identity that was in force, which
// ImpersonatePrinterClient takes to restore it. The identity must be fetched before it is cleared.
// With no impersonation active, the result is null with ERROR_NO_TOKEN.
PLAT_EXPORT HANDLE RevertToPrinterSelf() {
    auto id = plat::ident::impersonated();
    if (!id) {
        SetLastError(ERROR_NO_TOKEN);
        return nullptr;
    }
    plat::ident::set_impersonation(nullptr);
    return plat::ident::token_handle(std::move(id));
}

// Counterpart of RevertToPrinterSelf. The token is removed only after it has been accepted, so a
// handle that is not a token is left alone, while an accepted one cannot be used a second time.
PLAT_EXPORT BOOL ImpersonatePrinterClient(HANDLE hToken) {
    auto id = plat::ident::of_token(hToken);
    if (!id) return fail(ERROR_INVALID_HANDLE);
    plat::ident::set_impersonation(std::move(id));
    plat::handle_remove(hToken);   // the token is consumed, as the system does
    return TRUE;
}
