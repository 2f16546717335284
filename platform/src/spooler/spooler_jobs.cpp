// Print jobs: a job is a record in the job table while its bytes go to a spool
// file of its own; another handle (or process) sees it through GetJobW and
// EnumJobsW and may cancel it, which the writer notices at its next WritePrinter.
// Once ended, the job waits for its turn at the port (spooler_despool.cpp).
#include "plat/spooler.h"
#include "kernel/identity.h"
#include "kernel/state.h"
#include "spooler.h"
#include "kernel/text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <set>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace plat::spool {

using reg::Node;

namespace {

// Limits how often a writer looks at the job table, so that many small writes do not each cost a
// table read. It is also about how long a cancel may go unnoticed by a program that keeps writing.
constexpr long long kCancelCheckMs = 50;

// The steady clock is used because only differences matter here: setting the system's time must
// not stretch or skip the wait between cancel checks.
long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The time is UTC, as SYSTEMTIME values for submitted jobs are. struct tm counts years from 1900
// and months from 0, hence the two additions; nanoseconds are cut down to whole milliseconds, so
// 250999999 gives 250.
SYSTEMTIME system_time_now() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm t;
    gmtime_r(&ts.tv_sec, &t);
    SYSTEMTIME s{};
    s.wYear = WORD(t.tm_year + 1900);
    s.wMonth = WORD(t.tm_mon + 1);
    s.wDayOfWeek = WORD(t.tm_wday);
    s.wDay = WORD(t.tm_mday);
    s.wHour = WORD(t.tm_hour);
    s.wMinute = WORD(t.tm_min);
    s.wSecond = WORD(t.tm_sec);
    s.wMilliseconds = WORD(ts.tv_nsec / 1000000);
    return s;
}

std::u16string sz(const Node& n, const char16_t* name) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_u16(v->data) : std::u16string();
}
// Returns the fallback when the value is missing, and hands it to bytes_dword for data that is
// there.
DWORD dw(const Node& n, const char16_t* name, DWORD fallback = 0) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_dword(v->data, fallback) : fallback;
}
void set_sz(Node& n, const char16_t* name, const std::u16string& s) { n.set_value(name, REG_SZ, reg::u16_bytes(s)); }
void set_dw(Node& n, const char16_t* name, DWORD v) { n.set_value(name, REG_DWORD, reg::dword_bytes(v)); }

// Builds a JobRec from a table record. The id is the record's key read as a decimal number and the
// printer is the key above it, so neither is stored as a value. Missing values become empty texts,
// 0, or 1 for the priority.
JobRec job_from(const Node& n, const std::u16string& printer) {
    JobRec j;
    j.id = DWORD(std::strtoul(to_utf8(n.name).c_str(), nullptr, 10));
    j.printer = printer;
    j.document = sz(n, u"Document");
    j.datatype = sz(n, u"Datatype");
    j.user = sz(n, u"User");
    j.machine = sz(n, u"Machine");
    j.statusText = sz(n, u"StatusText");
    j.notifyName = sz(n, u"NotifyName");
    j.printProcessor = sz(n, u"PrintProcessor");
    j.parameters = sz(n, u"Parameters");
    j.driver = sz(n, u"Driver");
    j.status = dw(n, u"Status");
    j.priority = dw(n, u"Priority", 1);
    j.totalPages = dw(n, u"TotalPages");
    j.pagesPrinted = dw(n, u"PagesPrinted");
    j.size = dw(n, u"Size");
    // The length is compared first so that the copy neither reads past the data nor fills half a
    // time; with another length the submitted time stays as JobRec sets it.
    if (const reg::Value* v = n.value(u"Submitted"); v && v->data.size() == sizeof(SYSTEMTIME))
        std::memcpy(&j.submitted, v->data.data(), sizeof(SYSTEMTIME));
    if (const reg::Value* v = n.value(u"DevMode")) j.devmode = v->data;
    return j;
}

// Runs fn on one job's record as a single change to the table. A job that is not there gives
// ERROR_INVALID_PARAMETER, which end_doc takes as a sign of cancellation. An error from fn is
// passed on and changed stays unset.
DWORD edit_job(const std::u16string& printer, DWORD id, const std::function<DWORD(Node&)>& fn) {
    return jobs_edit([&](Node& root, bool& changed) -> DWORD {
        Node* q = root.sub(printer);
        Node* n = q ? q->sub(job_key(id)) : nullptr;
        if (!n) return ERROR_INVALID_PARAMETER;
        if (DWORD e = fn(*n)) return e;
        changed = true;
        return ERROR_SUCCESS;
    });
}

BOOL fail(DWORD e) {
    SetLastError(e);
    return FALSE;
}

// Packs one job at the given index. Anything but level 1 is treated as level 2, so callers check
// the level beforehand, and they must size the records for the same level. position counts from 1
// within the listed jobs.
void fill_job(Packer& p, size_t index, DWORD level, const JobRec& j, DWORD position) {
    if (level == 1) {
        JOB_INFO_1W i{};
        i.JobId = j.id;
        i.pPrinterName = p.str(j.printer);
        i.pMachineName = p.str(j.machine);
        i.pUserName = p.str(j.user);
        i.pDocument = p.str(j.document);
        i.pDatatype = p.str(j.datatype);
        i.pStatus = p.opt(j.statusText);
        i.Status = j.status;
        i.Priority = j.priority;
        i.Position = position;
        i.TotalPages = j.totalPages;
        i.PagesPrinted = j.pagesPrinted;
        i.Submitted = j.submitted;
        p.put(index, i);
        return;
    }
    JOB_INFO_2W i{};
    i.JobId = j.id;
    i.pPrinterName = p.str(j.printer);
    i.pMachineName = p.str(j.machine);
    i.pUserName = p.str(j.user);
    i.pDocument = p.str(j.document);
    i.pNotifyName = p.str(j.notifyName);
    i.pDatatype = p.str(j.datatype);
    i.pPrintProcessor = p.str(j.printProcessor);
    i.pParameters = p.str(j.parameters);
    i.pDriverName = p.str(j.driver);
    i.pDevMode = p.devmode(j.devmode);
    i.pStatus = p.opt(j.statusText);
    i.Status = j.status;
    i.Priority = j.priority;
    i.Position = position;
    i.TotalPages = j.totalPages;
    i.Size = j.size;
    i.Submitted = j.submitted;
    i.PagesPrinted = j.pagesPrinted;
    p.put(index, i);
}

// Whether a cancel from elsewhere has reached the job; checked at most every 50 ms.
bool cancelled(Handle& h) {
    long long t = now_ms();
    // A lastCancelCheck of 0 means not checked yet, so the first write of a job does look. After a
    // look at 1000 ms, a write at 1030 is let through unchecked and one at 1050 looks again.
    if (h.lastCancelCheck && t - h.lastCancelCheck < kCancelCheckMs) return false;
    h.lastCancelCheck = t;
    bool gone = false;
    jobs_view([&](const Node& root) -> DWORD {
        const Node* q = root.sub(h.name);
        const Node* n = q ? q->sub(job_key(h.jobId)) : nullptr;
        // A record that has vanished counts as cancelled too, as when the queue was removed. If
        // the table cannot be read, gone stays false and the job goes on.
        gone = !n || (dw(*n, u"Status") & JOB_STATUS_DELETING);
        return ERROR_SUCCESS;
    });
    return gone;
}

// The ids of the spool files there are now.
std::vector<DWORD> spooled_ids() {
    std::vector<DWORD> ids;
    const std::string folder = state_dir() + "/spool";
    DIR* d = opendir(folder.c_str());
    if (!d) return ids;
    while (const struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Accepts exactly eight digits and ".spl": "00000042.spl" gives 42. The length test has to
        // come first, since compare throws when its start lies past the end of a shorter name such
        // as "..".
        if (name.size() != 12 || name.compare(8, 4, ".spl") != 0 ||
            name.find_first_not_of("0123456789") != 8)
            continue;
        ids.push_back(DWORD(std::strtoul(name.c_str(), nullptr, 10)));
    }
    closedir(d);
    return ids;
}

// Searches all the queues, because a spool file's name holds the job's number but not its printer.
bool recorded(const Node& root, DWORD id) {
    const std::u16string key = job_key(id);
    for (const Node& q : root.subkeys)
        if (q.sub(key)) return true;
    return false;
}

}  // namespace

// A job whose writing process has gone will never finish; it is not shown.
// Jobs this process gave up on whose record it could not remove (a full disk, say). Their writer lives
// on, so they count as jobs of a dead writer: never listed, and dropped at the table's next change.
std::mutex& orphans_lock() { static auto* m = new std::mutex; return *m; }
// Pairs of printer and job id, to be touched only with orphans_lock held. Like the lock, the set
// is made with new and not freed, so both still exist while static objects are destroyed at exit.
std::set<std::pair<std::u16string, DWORD>>& orphans() {
    static auto* s = new std::set<std::pair<std::u16string, DWORD>>;
    return *s;
}
// Takes orphans_lock itself, so a caller that already holds it would deadlock.
bool orphaned(const std::u16string& printer, DWORD id) {
    std::lock_guard<std::mutex> g(orphans_lock());
    return orphans().count({printer, id}) != 0;
}

// Signal 0 sends nothing and only tests whether the process exists. Just ESRCH means it is gone; a
// refusal for lack of permission still proves a living process. A record without a Pid counts as
// alive. The orphan test is limited to this process's own id, since the set knows only its own
// failures.
bool writer_alive(const Node& n, const std::u16string& printer) {
    DWORD pid = dw(n, u"Pid");
    if (pid == DWORD(getpid()) && orphaned(printer, job_from(n, printer).id)) return false;
    return pid == 0 || kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// Lists a printer's jobs in table order, leaving out those whose writer is dead. Positions
// reported by GetJobW and EnumJobsW are places in this list, so a skipped job leaves no gap.
DWORD load_jobs(const std::u16string& printer, std::vector<JobRec>& out) {
    out.clear();
    return jobs_view([&](const Node& root) -> DWORD {
        if (const Node* q = root.sub(printer))
            for (const Node& n : q->subkeys)
                if (writer_alive(n, printer)) out.push_back(job_from(n, printer));
        return ERROR_SUCCESS;
    });
}

// Drops all of a printer's records and then their spool files. The ids are gathered before
// remove_sub, which destroys the records they come from. A program still writing such a job finds
// its record missing and gets ERROR_PRINT_CANCELLED.
void remove_printer_jobs(const std::u16string& printer) {
    std::vector<DWORD> ids;
    jobs_edit([&](Node& root, bool& changed) -> DWORD {
        if (const Node* q = root.sub(printer))
            for (const Node& n : q->subkeys) ids.push_back(job_from(n, printer).id);
        changed = root.remove_sub(printer);
        return ERROR_SUCCESS;
    });
    for (DWORD id : ids) unlink(spool_file(id).c_str());
}

// Ends the handle's job without printing it: file closed and deleted, record dropped, handle free
// for a new StartDocPrinterW. Does nothing without a job. end_doc calls it with h.lock held;
// jobError is cleared here, so it must be read before.
void discard_job(Handle& h) {
    if (!h.jobId) return;
    if (h.conn) ::close(h.conn->fd);
    h.conn.reset();
    unlink(spool_file(h.jobId).c_str());
    finish_job(h.name, h.jobId);
    h.jobId = 0;
    h.jobError = 0;
    despool(h.name);   // jobs queued behind this one may go now
}

// Removes a job's record. A record already gone counts as success, so calling it twice does no
// harm, and a queue left without jobs is removed as well.
DWORD finish_job(const std::u16string& printer, DWORD id) {
    const DWORD e = jobs_edit([&](Node& root, bool& changed) -> DWORD {
        Node* q = root.sub(printer);
        if (!q || !q->remove_sub(job_key(id))) return ERROR_SUCCESS;
        if (q->subkeys.empty()) root.remove_sub(printer);
        changed = true;
        return ERROR_SUCCESS;
    });
    // Taken after jobs_edit has returned, while writer_alive takes it inside a table callback; the
    // table thus comes first in both. If the record could not be removed, the pair is remembered
    // so that writer_alive reports it dead.
    std::lock_guard<std::mutex> g(orphans_lock());
    if (e) orphans().insert({printer, id});
    else orphans().erase({printer, id});
    return e;
}

}  // namespace plat::spool

using namespace plat::spool;
namespace reg = plat::reg;

PLAT_EXPORT DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
    return guarded<DWORD>(0, [&]() -> DWORD {
        auto h = printer_handle(hPrinter);
        if (!h) return 0;
        if (Level != 1) return fail(ERROR_INVALID_LEVEL);
        if (!pDocInfo) return fail(ERROR_INVALID_PARAMETER);
        DOC_INFO_1W di;
        std::memcpy(&di, pDocInfo, sizeof di);
        // Held to the end, so two threads cannot start a job on the same handle; a handle carries
        // one job at a time.
        std::lock_guard<std::mutex> g(h->lock);
        if (h->jobId) return fail(ERROR_INVALID_PRINTER_STATE);
        PrinterRec r;
        if (DWORD e = load_printer(h->name, r)) return fail(e);
        // The caller's datatype comes first, then the one the handle was opened with, then the
        // printer's own, then RAW.
        std::u16string datatype = di.pDatatype && *di.pDatatype ? plat::wstr(di.pDatatype)
                                  : !h->datatype.empty()       ? h->datatype
                                  : !r.datatype.empty()        ? r.datatype
                                                               : u"RAW";
        // The spooled bytes reach the port as they were written: only raw data can.
        if (!reg::same_name(datatype, u"RAW")) return fail(ERROR_INVALID_DATATYPE);
        const std::u16string output = plat::wstr(di.pOutputFile);
        // The printer's port matters only when the job does not go to an output file.
        if (output.empty() && !port::valid_name(r.port)) return fail(ERROR_UNKNOWN_PORT);
        auto me = plat::ident::current();
        DWORD id = 0;
        // Jobs whose writer died on the way (a spooler killed mid-job) never end: a new job of any queue sweeps
        // their records and spool files, which hold what they printed, as other leftovers go with the next of
        // their kind. So do spool files that no record names any more (their writer was killed between dropping
        // its record and its file). The files are listed before the table is read: a job records itself before
        // it makes its file, so a listed file whose record the table then lacks belongs to no job.
        const std::vector<DWORD> spooled = spooled_ids();
        std::vector<std::pair<std::u16string, DWORD>> dead;
        std::vector<DWORD> strays;
        // One change to the table does three things in this order: sweep dead jobs, look for stray
        // files, record the new job. Files are deleted only after it has succeeded, so a failed
        // update does not leave records whose files are already gone.
        DWORD e = jobs_edit([&](reg::Node& root, bool& changed) -> DWORD {
            id = dw(root, u"NextJobId", 1);
            // Numbers run from 1 to 0x7FFFFFFF, as 0 stands for no job in a handle. A stored value
            // outside that range starts again at 1.
            if (id == 0 || id > 0x7FFFFFFF) id = 1;
            for (reg::Node& queue : root.subkeys)
                std::erase_if(queue.subkeys, [&](const reg::Node& j) {
                    if (writer_alive(j, queue.name)) return false;
                    dead.emplace_back(queue.name, job_from(j, queue.name).id);
                    changed = true;
                    return true;
                });
            // Has to happen before add_sub below, or the new job's queue, still empty at that
            // moment, would be dropped with the others.
            std::erase_if(root.subkeys, [&](const reg::Node& queue) { return queue.subkeys.empty(); });
            // Runs after the sweep, so the file of a swept job can be in both lists; the second
            // unlink then simply finds nothing.
            for (DWORD s : spooled)
                if (!recorded(root, s)) strays.push_back(s);
            // A number still used in this queue is passed over, going up by one each time and from
            // 0x7FFFFFFF back to 1.
            reg::Node& q = root.add_sub(r.name);
            while (q.sub(job_key(id))) id = id % 0x7FFFFFFF + 1;
            // The remainder does the wrap: after 5 comes 6, and after 0x7FFFFFFF the remainder is
            // 0, so the next number is 1.
            set_dw(root, u"NextJobId", id % 0x7FFFFFFF + 1);
            reg::Node& n = q.add_sub(job_key(id));
            set_sz(n, u"Document", plat::wstr(di.pDocName));
            set_sz(n, u"Datatype", datatype);
            set_sz(n, u"User", me->user);
            set_sz(n, u"Machine", u"\\\\" + machine_name());
            set_sz(n, u"NotifyName", me->user);
            set_sz(n, u"PrintProcessor", r.printProcessor);
            set_sz(n, u"Parameters", r.parameters);
            set_sz(n, u"Driver", r.driver);
            set_sz(n, u"Port", r.port);
            set_sz(n, u"OutputFile", output);
            set_dw(n, u"Status", JOB_STATUS_PRINTING);
            set_dw(n, u"Priority", r.defaultPriority ? r.defaultPriority : 1);
            // Ties the job to this process: writer_alive tests this id when jobs are listed or
            // swept.
            set_dw(n, u"Pid", DWORD(getpid()));
            // SetJobW compares this text with its caller's to decide who may change the job.
            set_sz(n, u"Owner", plat::from_utf8(me->sidText));
            SYSTEMTIME st = system_time_now();
            n.set_value(u"Submitted", REG_BINARY, std::string(reinterpret_cast<const char*>(&st), sizeof st));
            // Settings given with the handle take precedence over the printer's own.
            const std::string& dm = h->devmode.empty() ? r.devmode : h->devmode;
            if (!dm.empty()) n.set_value(u"DevMode", REG_BINARY, dm);
            changed = true;
            return ERROR_SUCCESS;
        });
        if (e) return fail(e);
        // Both loops must run before the new file is opened. The new job may have taken the number
        // of a swept job or a stray file, and a later unlink would delete its fresh file.
        for (const auto& d : dead) unlink(spool_file(d.second).c_str());
        for (DWORD s : strays) unlink(spool_file(s).c_str());
        {
            // The dropped records, and the number the new job took, are no longer anyone's orphans.
            std::lock_guard<std::mutex> g(orphans_lock());
            for (const auto& d : dead) orphans().erase(d);
            orphans().erase({r.name, id});
        }
        auto conn = std::make_unique<port::Conn>();
        conn->portName = r.port;
        conn->gather = true;
        // Readable and writable by the owner alone, emptied if it exists, and not passed on to
        // programs this process starts.
        conn->fd = ::open(spool_file(id).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (conn->fd < 0) {
            // errno is read before finish_job, whose own system calls may change it.
            const DWORD err = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE;
            finish_job(r.name, id);
            return fail(err);
        }
        // The handle takes the job only once its file is open, so a failed start leaves it ready
        // for another try.
        h->jobId = id;
        h->jobError = 0;
        h->conn = std::move(conn);
        h->lastCancelCheck = 0;
        return id;
    });
}

PLAT_EXPORT BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto h = printer_handle(hPrinter);
        if (!h) return FALSE;
        // A null buffer is accepted together with a length of 0.
        if (!pcWritten || (!pBuf && cbBuf)) return fail(ERROR_INVALID_PARAMETER);
        *pcWritten = 0;
        std::lock_guard<std::mutex> g(h->lock);
        if (!h->jobId) return fail(ERROR_SPL_NO_STARTDOC);
        if (h->jobError) return fail(h->jobError);
        // A cancelled job loses its file and connection, but jobId stays set. Further writes
        // therefore come back here, and the program still has to end the job with EndDocPrinter or
        // AbortPrinter.
        if (!h->conn || cancelled(*h)) {
            if (h->conn) ::close(h->conn->fd);
            h->conn.reset();
            unlink(spool_file(h->jobId).c_str());
            return fail(ERROR_PRINT_CANCELLED);
        }
        DWORD written = 0;
        if (DWORD e = port::write(*h->conn, static_cast<const BYTE*>(pBuf), cbBuf, written)) {
            // The error is kept in the handle: later writes return it without trying again, and
            // end_doc reports it. The job's record gets JOB_STATUS_ERROR in addition to the status
            // it has.
            h->jobError = e;
            edit_job(h->name, h->jobId, [&](reg::Node& n) -> DWORD {
                set_dw(n, u"Status", dw(n, u"Status") | JOB_STATUS_ERROR);
                return ERROR_SUCCESS;
            });
            return fail(e);
        }
        *pcWritten = written;
        return TRUE;
    });
}

static BOOL end_doc(HANDLE hPrinter, bool abort) {
    auto h = printer_handle(hPrinter);
    if (!h) return FALSE;
    std::lock_guard<std::mutex> g(h->lock);
    if (!h->jobId) return fail(ERROR_SPL_NO_STARTDOC);
    // Read before discard_job, which sets the handle's jobError back to 0.
    const DWORD failed = h->jobError;
    const bool wasCancelled = !h->conn;
    if (abort || failed || wasCancelled) {
        // An unfinished job never reaches the port: what the port holds stays as it was.
        discard_job(*h);
        // Aborting succeeds even for a failed job, and ending a cancelled one succeeds as well.
        // Only a normal end after a write error returns that error.
        return abort || !failed ? TRUE : fail(failed);
    }
    const DWORD id = h->jobId;
    // Bytes may still be waiting in the connection, and a file system may report a write error
    // only on close. Both results are therefore checked before the job is called complete; the
    // first error is the one returned.
    DWORD e = port::flush(*h->conn);
    if (::close(h->conn->fd) != 0 && !e) e = ERROR_WRITE_FAULT;
    h->conn.reset();
    if (e) {
        discard_job(*h);
        return fail(e);
    }
    // From here the handle no longer owns the job, so the failure path below uses the saved id
    // instead of discard_job.
    h->jobId = 0;
    e = edit_job(h->name, id, [&](reg::Node& n) -> DWORD {
        set_dw(n, u"Ready", 1);
        return ERROR_SUCCESS;
    });
    if (e) {
        unlink(spool_file(id).c_str());
        finish_job(h->name, id);      // a record that cannot be marked ready is nobody's job any more
        // The callback itself cannot fail, so edit_job's ERROR_INVALID_PARAMETER means the record
        // was gone: someone removed the job while it was being written.
        return fail(e == ERROR_INVALID_PARAMETER ? DWORD(ERROR_PRINT_CANCELLED) : e);
    }
    // Still runs under the handle's lock, so other calls that need the lock on this handle wait
    // until it returns.
    e = await_delivery(h->name, id);
    return e ? fail(e) : TRUE;
}

PLAT_EXPORT BOOL EndDocPrinter(HANDLE hPrinter) {
    return guarded<BOOL>(FALSE, [&] { return end_doc(hPrinter, false); });
}

PLAT_EXPORT BOOL AbortPrinter(HANDLE hPrinter) {
    return guarded<BOOL>(FALSE, [&] { return end_doc(hPrinter, true); });
}

PLAT_EXPORT BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto h = printer_handle(hPrinter);
        if (!h) return FALSE;
        if (Level != 1 && Level != 2) return fail(ERROR_INVALID_LEVEL);
        std::vector<JobRec> jobs;
        if (DWORD e = load_jobs(h->name, jobs)) return fail(e);
        // The whole list is loaded and searched because the reported position is the job's place
        // in it: the job at index 2 has position 3.
        for (size_t k = 0; k < jobs.size(); ++k) {
            if (jobs[k].id != JobId) continue;
            size_t rec = Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
            return pack_out(rec, pJob, cbBuf, pcbNeeded,
                            [&](Packer& p) { fill_job(p, 0, Level, jobs[k], DWORD(k + 1)); });
        }
        return fail(ERROR_INVALID_PARAMETER);
    });
}

PLAT_EXPORT BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto h = printer_handle(hPrinter);
        if (!h) return FALSE;
        if (Level > 2) return fail(ERROR_INVALID_LEVEL);
        if (Level && !pJob) return fail(ERROR_INVALID_PARAMETER);
        const std::string me = plat::ident::current()->sidText;
        // A handle opened with administer access may change the queue's jobs whoever owns them;
        // without it, the job's Owner must match the caller.
        const bool admin = h->access & PRINTER_ACCESS_ADMINISTER;
        DWORD e = edit_job(h->name, JobId, [&](reg::Node& n) -> DWORD {
            if (!admin && plat::to_utf8(sz(n, u"Owner")) != me) return ERROR_ACCESS_DENIED;
            DWORD status = dw(n, u"Status");
            switch (Command) {
            case 0: break;
            case JOB_CONTROL_CANCEL:
            // Only marks the record. The writing side sees the mark in cancelled at a later
            // WritePrinter and gives the job up there. A printing job's status 0x10 becomes 0x14.
            case JOB_CONTROL_DELETE: status |= JOB_STATUS_DELETING; break;
            case JOB_CONTROL_PAUSE: status |= JOB_STATUS_PAUSED; break;
            // Clears the one bit and keeps the rest: 0x11, printing and paused, becomes 0x10.
            case JOB_CONTROL_RESUME: status &= ~DWORD(JOB_STATUS_PAUSED); break;
            case JOB_CONTROL_RESTART: status |= JOB_STATUS_RESTART; break;
            case JOB_CONTROL_SENT_TO_PRINTER:
            // Accepted as valid commands that leave the status as it is, while an unknown number
            // is refused.
            case JOB_CONTROL_LAST_PAGE_EJECTED: break;
            default: return ERROR_INVALID_PARAMETER;
            }
            set_dw(n, u"Status", status);
            // Level 0 carries a command alone. With a structure, just the document, status text
            // and priority are taken, and at level 1 the page total; its other members are
            // ignored.
            if (Level == 1 || Level == 2) {
                LPWSTR doc, text;
                DWORD prio;
                if (Level == 1) {
                    JOB_INFO_1W i;
                    std::memcpy(&i, pJob, sizeof i);
                    doc = i.pDocument, text = i.pStatus, prio = i.Priority;
                    set_dw(n, u"TotalPages", i.TotalPages);
                } else {
                    JOB_INFO_2W i;
                    std::memcpy(&i, pJob, sizeof i);
                    doc = i.pDocument, text = i.pStatus, prio = i.Priority;
                }
                // Returning here keeps edit_job from setting changed, although the status and page
                // total have already been set on the node.
                if (prio < 1 || prio > 99) return ERROR_INVALID_PARAMETER;
                // A null document name leaves the stored one alone, whereas the status text is
                // written each time.
                if (doc) set_sz(n, u"Document", plat::wstr(doc));
                set_sz(n, u"StatusText", plat::wstr(text));
                set_dw(n, u"Priority", prio);
            }
            return ERROR_SUCCESS;
        });
        return e ? fail(e) : TRUE;
    });
}

PLAT_EXPORT BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                           LPDWORD pcbNeeded, LPDWORD pcReturned) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto h = printer_handle(hPrinter);
        if (!h) return FALSE;
        if (Level != 1 && Level != 2) return fail(ERROR_INVALID_LEVEL);
        if (!pcReturned) return fail(ERROR_INVALID_PARAMETER);
        *pcReturned = 0;
        std::vector<JobRec> jobs;
        if (DWORD e = load_jobs(h->name, jobs)) return fail(e);
        // FirstJob counts from 0. Clamping it to the list first keeps the subtraction below from
        // wrapping. With 5 jobs, FirstJob 3 and NoJobs 10 give 2 jobs with positions 4 and 5;
        // FirstJob 9 gives none.
        size_t first = std::min<size_t>(FirstJob, jobs.size());
        size_t count = std::min<size_t>(NoJobs, jobs.size() - first);
        size_t rec = Level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
        // Records are packed from index 0, while the position still counts from the start of the
        // whole list.
        BOOL ok = pack_out(rec * count, pJob, cbBuf, pcbNeeded, [&](Packer& p) {
            for (size_t k = 0; k < count; ++k) fill_job(p, k, Level, jobs[first + k], DWORD(first + k + 1));
        });
        if (ok) *pcReturned = DWORD(count);
        return ok;
    });
}
