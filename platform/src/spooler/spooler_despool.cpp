// Despooling: a job is written to a spool file of its own, and once ended it
// reaches its port only after every job submitted before it to the same queue
// has reached the port or gone, whichever process wrote them. Whoever ends a job
// delivers every job that is ready in order, so a job whose writer is busy with
// a later one in the same process is not left behind.
#include "plat/spooler.h"
#include "spooler.h"
#include "kernel/state.h"
#include "kernel/text.h"
#include "spooler_config.h"
#include "plat/winddiui.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>

namespace plat::spool {

using reg::Node;

namespace {

DWORD dw(const Node& n, const char16_t* name, DWORD fallback = 0) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_dword(v->data, fallback) : fallback;
}
void set_dw(Node& n, const char16_t* name, DWORD v) { n.set_value(name, REG_DWORD, reg::dword_bytes(v)); }
std::u16string sz(const Node& n, const char16_t* name) {
    const reg::Value* v = n.value(name);
    return v ? reg::bytes_u16(v->data) : std::u16string();
}

bool damaged(DWORD e) { return e == ERROR_REGISTRY_CORRUPT || e == ERROR_BADDB; }

// A damaged job table would stop every later print. The jobs it held can be neither
// trusted nor resumed, so the file is kept aside for a person to look at and the
// queues start again from an empty table.
void set_aside_damaged_table() {
    const std::string path = state_path(reg::jobs_store());
    StoreLock lock(path, true);
    std::string image;
    Node probe;
    // Another process may have set it aside (or replaced it) while this one waited for the lock.
    if (!store_read(path, image) || !damaged(reg::parse(image, probe))) return;
    char stamp[32];
    const time_t t = time(nullptr);
    struct tm tm;
    gmtime_r(&t, &tm);
    strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string aside = path + ".damaged-" + stamp + "-" + std::to_string(getpid());
    if (rename(path.c_str(), aside.c_str()) == 0)
        std::fprintf(stderr, "platform: the job table %s is damaged; set aside as %s, printing goes on with an empty one\n",
                     path.c_str(), aside.c_str());
    else
        std::fprintf(stderr, "platform: the job table %s is damaged and cannot be set aside: %s\n", path.c_str(),
                     std::strerror(errno));
}

// A file name for the queue's delivery lock: queue names may hold any character.
std::string queue_tag(const std::u16string& printer) {
    DWORD h = 2166136261u;
    for (char16_t c : reg::fold(printer)) {
        h = (h ^ (c & 0xFF)) * 16777619u;
        h = (h ^ (c >> 8)) * 16777619u;
    }
    char b[32];
    std::snprintf(b, sizeof b, "spool/queue-%08x", h);
    return b;
}

void drop_record(Node& root, const std::u16string& printer, const std::u16string& key) {
    if (Node* q = root.sub(printer)) {
        q->remove_sub(key);
        if (q->subkeys.empty()) root.remove_sub(printer);
    }
}

DWORD job_id(const Node& n) { return DWORD(std::strtoul(to_utf8(n.name).c_str(), nullptr, 10)); }

}  // namespace

DWORD jobs_view(const std::function<DWORD(const Node&)>& fn) {
    DWORD e = reg::store_view(reg::jobs_store(), fn);
    if (!damaged(e)) return e;
    set_aside_damaged_table();
    return reg::store_view(reg::jobs_store(), fn);
}

DWORD jobs_edit(const std::function<DWORD(Node&, bool& changed)>& fn) {
    DWORD e = reg::store_edit(reg::jobs_store(), fn);
    if (!damaged(e)) return e;
    set_aside_damaged_table();
    return reg::store_edit(reg::jobs_store(), fn);
}

std::string spool_file(DWORD id) {
    char b[32];
    std::snprintf(b, sizeof b, "spool/%08u.spl", id);
    return state_path(b);
}

// DevQueryPrintEx of the queue's configuration library; a library without one lets every job print.
bool may_print(const std::u16string& printer) {
    PrinterRec r;
    if (load_printer(printer, r)) return true;
    using QueryFn = BOOL (*)(DEVQUERYPRINT_INFO*);
    const auto fn = reinterpret_cast<QueryFn>(config::driver_export(r, "DevQueryPrintEx"));
    if (!fn) return true;
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(r.name.c_str()), &h, nullptr)) return true;
    WCHAR error[256] = {};
    DEVQUERYPRINT_INFO info{};
    info.cbSize = sizeof info;
    info.Level = 1;
    info.hPrinter = h;
    info.pszErrorStr = error;
    info.cchErrorStr = 256;
    const BOOL ok = fn(&info);
    ClosePrinter(h);
    if (!ok)
        std::fprintf(stderr, "platform: a job of '%s' may not print: %s\n", to_utf8(printer).c_str(), to_utf8(error).c_str());
    return ok != FALSE;
}

void despool(const std::u16string& printer, DWORD own, DWORD* ownResult) {
    // One deliverer per queue at a time, so two jobs never share the port.
    StoreLock turn(state_path(queue_tag(printer)), true);
    for (;;) {
        DWORD id = 0;
        std::u16string portName, output;
        std::vector<DWORD> dead;
        jobs_edit([&](Node& root, bool& changed) -> DWORD {
            Node* q = root.sub(printer);
            if (!q) return ERROR_SUCCESS;
            for (auto it = q->subkeys.begin(); it != q->subkeys.end();) {
                Node& n = *it;
                const DWORD status = dw(n, u"Status");
                const bool ready = dw(n, u"Ready") != 0;
                if (n.value(u"Delivered")) {
                    // Its writer collects the outcome, unless it went on without waiting or died.
                    if (dw(n, u"Detached") || !writer_alive(n, printer)) {
                        it = q->subkeys.erase(it);
                        changed = true;
                        continue;
                    }
                } else if (!writer_alive(n, printer) || (ready && (status & JOB_STATUS_DELETING))) {
                    // A writer that died never finishes its job; a cancelled one is not sent.
                    dead.push_back(job_id(n));
                    it = q->subkeys.erase(it);
                    changed = true;
                    continue;
                } else if (ready) {
                    id = job_id(n);
                    portName = sz(n, u"Port");
                    output = sz(n, u"OutputFile");
                    set_dw(n, u"Status", (status | JOB_STATUS_PRINTING) & ~DWORD(JOB_STATUS_SPOOLING));
                    changed = true;
                    break;
                } else if (!(status & JOB_STATUS_DELETING)) {
                    break;   // still being written: everything after it waits its turn
                }
                ++it;
            }
            if (q->subkeys.empty()) {
                root.remove_sub(printer);
                changed = true;
            }
            return ERROR_SUCCESS;
        });
        for (DWORD d : dead) unlink(spool_file(d).c_str());
        if (!id) return;

        std::unique_ptr<port::Conn> conn;
        // The queue's configuration library may keep a job from printing on this printer.
        DWORD e = may_print(printer) ? ERROR_SUCCESS : DWORD(ERROR_PRINT_CANCELLED);
        if (!e) e = port::open(portName, output, conn);
        if (!e) e = port::send_file(*conn, spool_file(id));
        if (e) port::abandon(conn);
        else e = port::close(conn);
        unlink(spool_file(id).c_str());
        jobs_edit([&](Node& root, bool& changed) -> DWORD {
            Node* q = root.sub(printer);
            Node* n = q ? q->sub(job_key(id)) : nullptr;
            if (!n) return ERROR_SUCCESS;
            changed = true;
            if (id == own && ownResult) {
                // Its writer is the one delivering it and waits for nothing more: the record goes in the
                // same write that would have marked it delivered, one rewrite of the table fewer per job.
                *ownResult = e;
                drop_record(root, printer, job_key(id));
                return ERROR_SUCCESS;
            }
            if (dw(*n, u"Detached")) {
                if (e)
                    std::fprintf(stderr, "platform: job %u of '%s' did not reach port %s (error %u)\n", id,
                                 to_utf8(printer).c_str(), to_utf8(portName).c_str(), e);
                drop_record(root, printer, job_key(id));
                return ERROR_SUCCESS;
            }
            set_dw(*n, u"Delivered", e);
            set_dw(*n, u"Status", (dw(*n, u"Status") & ~DWORD(JOB_STATUS_PRINTING)) |
                                      (e ? JOB_STATUS_ERROR : JOB_STATUS_PRINTED));
            return ERROR_SUCCESS;
        });
    }
}

DWORD await_delivery(const std::u16string& printer, DWORD id) {
    const DWORD me = DWORD(getpid());
    for (int round = 0;; ++round) {
        constexpr DWORD kNotYet = 0xFFFFFFFF;
        DWORD result = kNotYet;
        despool(printer, id, &result);
        if (result != kNotYet) return result;
        result = ERROR_SUCCESS;
        bool done = false;
        const DWORD e = jobs_edit([&](Node& root, bool& changed) -> DWORD {
            Node* q = root.sub(printer);
            Node* n = q ? q->sub(job_key(id)) : nullptr;
            if (!n) {   // cancelled while it waited
                done = true;
                result = ERROR_PRINT_CANCELLED;
                return ERROR_SUCCESS;
            }
            if (const reg::Value* v = n->value(u"Delivered")) {
                done = true;
                result = reg::bytes_dword(v->data);
                drop_record(root, printer, job_key(id));
                changed = true;
                return ERROR_SUCCESS;
            }
            // Waiting on a job that this same process still writes would never end: that job's
            // end delivers this one too.
            for (const Node& j : q->subkeys) {
                if (job_id(j) >= id) break;
                if (dw(j, u"Pid") == me && !dw(j, u"Ready") && !j.value(u"Delivered")) {
                    set_dw(*n, u"Detached", 1);
                    changed = true;
                    done = true;
                    return ERROR_SUCCESS;
                }
            }
            return ERROR_SUCCESS;
        });
        if (done) return result;
        if (e) return e;   // the job table cannot be read or written: waiting would not end
        std::this_thread::sleep_for(std::chrono::milliseconds(round < 20 ? 5 : 25));
    }
}

}  // namespace plat::spool
