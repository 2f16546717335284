// What the spooler's files share: printer handles, the places of queues,
// drivers and ports in the machine hive, the ports' I/O, and the packing of
// records and their strings into a caller's buffer.
#pragma once
#include "plat/registry.h"
#include "plat/spooler.h"
#include "kernel/file_replace.h"
#include "registry/regstore.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::spool {

// Keeps exceptions from crossing an export: a failure to allocate becomes the
// system's out-of-memory report.
template <class R, class F> R guarded(R onFail, F&& f) {
    try {
        return f();
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return onFail;
    }
}

inline const std::u16string kEnvironment = u"Windows x64";
inline const std::u16string kTcpMonitor = u"Standard TCP/IP Port";
inline const std::u16string kLocalMonitor = u"Local Port";

std::vector<std::u16string> printers_path();
std::vector<std::u16string> printer_path(const std::u16string& printer);
std::vector<std::u16string> drivers_path();
std::vector<std::u16string> monitor_ports_path(const std::u16string& monitor);
std::vector<std::u16string> forms_path();

struct PrinterRec {
    std::u16string name, share, port, driver, comment, location, sepFile, printProcessor, datatype, parameters;
    DWORD attributes = 0, priority = 1, defaultPriority = 0, startTime = 0, untilTime = 0, status = 0;
    std::string devmode;   // the global default, empty when none
    std::u16string driverDir;   // the driver folder given when this queue was installed
    DWORD changeId = 0;         // level 0's cChangeID: from next_change_id at every change
};
struct DriverRec {
    std::u16string name, dir, driverFile, configFile, dataFile, helpFile, monitor, datatype;
    std::u16string dependent;   // double-null-terminated list, without the final null
    DWORD version = 3;
    std::u16string full(const std::u16string& file) const;
};
struct PortRec {
    std::u16string name, monitor, address;
    std::u16string deviceId;   // a device port's id in the device registry, empty for others
    bool net = false;
};

DWORD load_printer(const std::u16string& name, PrinterRec& out);
// The machine's next change number, counted in the machine hive: a queue takes one when it is installed
// and at every change, so that no queue name is ever given the same number twice.
DWORD next_change_id(reg::Node& root);
DWORD load_driver(const std::u16string& name, DriverRec& out);
// The queue's driver with the folder the queue was installed with: a later install of the same driver
// from another folder does not move the queue.
DWORD load_queue_driver(const PrinterRec& r, DriverRec& out);
DWORD load_ports(std::vector<PortRec>& out);
DWORD find_port(const std::u16string& name, PortRec& out);
// Checks a caller's DEVMODE and copies it (public part and driver extra).
DWORD take_devmode(const DEVMODEW* dm, std::string& out);
std::u16string machine_name();   // as jobs name their machine: upper case, no domain
std::u16string served_print_server();   // PLATFACT_PRINT_SERVER; empty when none is set
std::u16string ansi_free(const std::u16string& s);

enum class HandleType { Server, Printer, XcvPort };

// How long a port may keep a job waiting for its device before the job fails: what level 5 of a queue reports as
// its DeviceNotSelectedTimeout, in milliseconds.
inline constexpr DWORD kDeviceNotSelectedTimeoutMs = 15000;

namespace port {
// One job's connection to its port.
struct Conn {
    int fd = -1;
    bool tcp = false;
    std::u16string portName;
    DWORD sent = 0;
    std::string path;             // a file port's target
    // A file port's job, written as any file a user names is: it takes the file's place whole when the job ends.
    std::unique_ptr<plat::Replacement> replacing;
    // A spool file gathers a driver's small writes and writes them 64 KB at a time (flush before closing).
    bool gather = false;
    std::vector<BYTE> gathered;
    bool usb = false;     // the job goes to the usb: port's monitor whole, at the end
    bool pipe = false;    // a pipe at a file port's name: its reader may go while the job is written
    std::string usbJob;
};
}  // namespace port

struct Handle {
    HandleType type = HandleType::Printer;
    std::u16string name;       // printer or port name
    std::u16string server;     // set when the queue was opened through a print server's name
    ACCESS_MASK access = 0;
    std::u16string datatype;   // from PRINTER_DEFAULTS
    std::string devmode;       // from PRINTER_DEFAULTS
    std::mutex lock;           // guards the job state below
    DWORD jobId = 0;
    std::unique_ptr<port::Conn> conn;   // the job's spool file while it is written
    DWORD jobError = 0;                 // the first failed write, which keeps the job from the port
    long long lastCancelCheck = 0;
    ~Handle();
};
std::shared_ptr<Handle> handle_get(HANDLE h);   // null with ERROR_INVALID_HANDLE
std::shared_ptr<Handle> printer_handle(HANDLE h);   // a queue's handle only

namespace port {
// Opens the port (or, when outputFile is given, that file) for one job.
DWORD open(const std::u16string& portName, const std::u16string& outputFile, std::unique_ptr<Conn>& out);
// Writes what the port takes now; written may be below cb (a short write).
DWORD write(Conn& c, const BYTE* p, DWORD cb, DWORD& written);
// Writes what a gathering connection holds; its error is the failed write's.
DWORD flush(Conn& c);
// Ends the job at the port; a file port's job then replaces the previous one.
DWORD close(std::unique_ptr<Conn>& c);
// Drops an unfinished job: a file port keeps its previous contents.
void abandon(std::unique_ptr<Conn>& c);
// Sends a spooled job's whole file.
DWORD send_file(Conn& c, const std::string& path);
bool valid_name(const std::u16string& name);
bool is_tcp(const std::u16string& name);
// "usb:SCRIPT": a printer whose port monitor answers status jobs from the script.
bool is_usb(const std::u16string& name);
// The monitor takes a whole job from the port; answers it is due to give later go out once their time
// has come, seen at the next job or the next Sleep.
void usb_job(const std::u16string& portName, const std::string& job);
void deliver_due_answers();
bool last_usb_job(const std::u16string& portName, std::string& out);
std::u16string tcp_host(const std::u16string& name);
}  // namespace port

// Jobs of one queue, from the job table.
struct JobRec {
    DWORD id = 0;
    std::u16string printer, document, datatype, user, machine, statusText, notifyName, printProcessor, parameters,
        driver;
    DWORD status = 0, priority = 1, totalPages = 0, pagesPrinted = 0, size = 0;
    SYSTEMTIME submitted{};
    std::string devmode;
};
DWORD load_jobs(const std::u16string& printer, std::vector<JobRec>& out);
// Whether the process writing a job record is still there (a job without a writer never ends).
// A record this process gave up on but could not remove counts as one without its writer.
bool writer_alive(const reg::Node& job, const std::u16string& printer);
void remove_printer_jobs(const std::u16string& printer);
// Takes a finished or abandoned job out of the table.
DWORD finish_job(const std::u16string& printer, DWORD id);
// Ends the handle's open document without sending it (the handle's lock is held).
void discard_job(Handle& h);

// The job table: a damaged one is set aside, named on stderr, and replaced by an empty one.
DWORD jobs_view(const std::function<DWORD(const reg::Node&)>& fn);
DWORD jobs_edit(const std::function<DWORD(reg::Node&, bool& changed)>& fn);
// A job's key in its queue: fixed width keeps the table in submission order.
inline std::u16string job_key(DWORD id) {
    char b[16];
    std::snprintf(b, sizeof b, "%08u", id);
    return std::u16string(b, b + std::strlen(b));
}
// Where a job's bytes wait for the port.
std::string spool_file(DWORD id);
// Sends every ended job of the queue whose turn has come, in submission order. The job `own`, when this
// process delivers it, leaves the table at once and its port's answer goes to *ownResult.
void despool(const std::u16string& printer, DWORD own = 0, DWORD* ownResult = nullptr);
// Waits until the job has reached the port and gives the port's answer; a job that waits
// on one this process still writes is left for that one's end to send.
DWORD await_delivery(const std::u16string& printer, DWORD id);

// Lays records out at the start of a buffer and their strings after them. Run once
// to measure (null base), then again to write.
class Packer {
public:
    Packer(BYTE* base, size_t records) : base_(base), tail_(records) {}
    size_t size() const { return tail_; }
    template <class R> void put(size_t index, const R& rec) {
        if (base_) std::memcpy(base_ + index * sizeof(R), &rec, sizeof(R));
    }
    LPWSTR str(const std::u16string& s) { return reinterpret_cast<LPWSTR>(raw(s.c_str(), (s.size() + 1) * 2, 2)); }
    LPWSTR opt(const std::u16string& s) { return s.empty() ? nullptr : str(s); }
    LPSTR astr(const std::string& s) { return reinterpret_cast<LPSTR>(raw(s.c_str(), s.size() + 1, 1)); }
    LPDEVMODEW devmode(const std::string& dm) {
        return dm.empty() ? nullptr : reinterpret_cast<LPDEVMODEW>(raw(dm.data(), dm.size(), 8));
    }
    LPWSTR multi(const std::u16string& list) {   // adds the final null
        std::u16string s = list;
        s.push_back(u'\0');
        return str(s);
    }
private:
    BYTE* raw(const void* p, size_t n, size_t align) {
        tail_ = (tail_ + align - 1) / align * align;
        BYTE* at = base_ ? base_ + tail_ : reinterpret_cast<BYTE*>(1);
        if (base_) std::memcpy(at, p, n);
        tail_ += n;
        return base_ ? at : nullptr;
    }
    BYTE* base_;
    size_t tail_;
};

// The size protocol of the spooler's getters: ERROR_INSUFFICIENT_BUFFER and the
// needed size when the buffer is short, else the records and strings written.
template <class Fill> BOOL pack_out(size_t records, LPBYTE buf, DWORD cbBuf, LPDWORD pcbNeeded, Fill fill) {
    if (!pcbNeeded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Packer measure(nullptr, records);
    fill(measure);
    size_t need = measure.size();
    if (need > 0xFFFFFFFFu) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *pcbNeeded = DWORD(need);
    if (cbBuf < need || (need && !buf)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (need) {
        std::memset(buf, 0, records);
        Packer write(buf, records);
        fill(write);
    }
    return TRUE;
}

}  // namespace plat::spool
