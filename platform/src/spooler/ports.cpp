// Ports: "file:PATH" writes a job into a file, "tcp:HOST:PORT" sends it over a
// raw TCP connection, "usb:SCRIPT" hands it to a USB printer's port monitor. Their monitors' records live in the machine hive, where
// the driver's own port search also looks; the Xcv channel answers "IPAddress",
// and "DeviceID" for a port whose record names its device.
#include "plat/spooler.h"
#include "plat/sync.h"
#include "plat/sysinfo.h"
#include "spooler.h"
#include "kernel/paths.h"
#include "kernel/text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat::spool {

using reg::Node;

namespace {

struct Fault {
    DWORD maxChunk = 0;
    DWORD failAfter = 0;
    DWORD error = 0;
};
std::mutex& fault_lock() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<std::u16string, Fault>& faults() {
    static auto* f = new std::map<std::u16string, Fault>;
    return *f;
}

constexpr int kConnectTimeoutMs = 10000;
constexpr size_t kMaxUsbJob = 1 << 20;

DWORD error_from(int err, bool tcp) {
    switch (err) {
    case ENOSPC: return ERROR_DISK_FULL;
    case EACCES: case EPERM: return ERROR_ACCESS_DENIED;
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case EPIPE: case ECONNRESET: return tcp ? ERROR_BROKEN_PIPE : ERROR_WRITE_FAULT;
    case ECONNREFUSED: case EHOSTUNREACH: case ENETUNREACH: case ETIMEDOUT: return ERROR_NOT_READY;
    default: return tcp ? ERROR_GEN_FAILURE : ERROR_WRITE_FAULT;
    }
}

// "tcp:HOST:PORT": the port number after the last colon; a bracketed IPv6 host is allowed.
bool split_tcp(const std::u16string& name, std::string& host, std::string& service) {
    if (!port::is_tcp(name)) return false;
    std::string rest = to_utf8(name.substr(4));
    size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= rest.size()) return false;
    host = rest.substr(0, colon);
    service = rest.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (service.size() > 5) return false;
    for (char c : service)
        if (c < '0' || c > '9') return false;
    int n = std::atoi(service.c_str());
    return n > 0 && n < 65536 && !host.empty();
}

int connect_tcp(const std::string& host, const std::string& service, int& err) {
    struct addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_family = AF_UNSPEC;
    struct addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &res) != 0 || !res) {
        err = EHOSTUNREACH;
        return -1;
    }
    int fd = -1;
    err = ECONNREFUSED;
    for (struct addrinfo* a = res; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) { err = errno; continue; }
        int rc = connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            struct pollfd p {fd, POLLOUT, 0};
            rc = poll(&p, 1, kConnectTimeoutMs);
            int soerr = 0;
            socklen_t len = sizeof soerr;
            if (rc == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0) rc = 0;
            else { errno = rc == 0 ? ETIMEDOUT : (soerr ? soerr : errno); rc = -1; }
        }
        if (rc != 0) {
            err = errno;
            close(fd);
            fd = -1;
            continue;
        }
        int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    freeaddrinfo(res);
    return fd;
}

// A pipe at a file port's name takes the job once something reads it; opened for writing without waiting, it
// refuses while nothing does. The open is tried again until a reader comes or the time a queue gives its device
// to be selected has run out: a pipe that nobody reads fails its job instead of holding it, and every job queued
// behind it, for good.
int open_pipe(const std::string& path, DWORD& error) {
    const ULONGLONG until = GetTickCount64() + kDeviceNotSelectedTimeoutMs;
    for (;;) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            // From here each write waits for the reader to take the bytes, as a device's port does.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno == EINTR) continue;
        if (errno != ENXIO) {
            error = error_from(errno, false);
            return -1;
        }
        if (GetTickCount64() >= until) {
            error = ERROR_TIMEOUT;
            return -1;
        }
        Sleep(20);
    }
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end the whole process: the signal is held
// back for the write, and one that the write raised is taken before it is let through again, so that the write
// fails with EPIPE and only the job ends.
ssize_t write_pipe(int fd, const void* p, size_t n) {
    sigset_t pipe, old, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const bool pendingBefore = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE);
    const ssize_t w = ::write(fd, p, n);
    const int e = errno;
    if (w < 0 && e == EPIPE && !pendingBefore) {
        const struct timespec none = {0, 0};
        sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = e;
    return w;
}

// Removes the copies beside a file port's file that jobs of earlier builds, killed on the way, left there (they hold
// what the job printed). Such a job locked its copy while it wrote it; the kernel drops the lock with the process
// however it ends.
void sweep_left_copies(const std::string& dir, const std::string& prefix) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    while (const struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = dir + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        // Only the file that was checked and locked is removed.
        struct stat opened;
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
            opened.st_ino == st.st_ino && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            struct stat still;
            if (lstat(path.c_str(), &still) == 0 && still.st_dev == opened.st_dev && still.st_ino == opened.st_ino)
                unlink(path.c_str());
        }
        ::close(fd);
    }
    closedir(d);
}

PortRec port_from(const Node& n, const std::u16string& monitor) {
    PortRec r;
    r.name = n.name;
    r.monitor = monitor;
    if (const reg::Value* v = n.value(u"IPAddress")) r.address = reg::bytes_u16(v->data);
    if (const reg::Value* v = n.value(u"DeviceID")) r.deviceId = reg::bytes_u16(v->data);
    r.net = monitor == kTcpMonitor;
    return r;
}

}  // namespace

namespace port {

bool is_tcp(const std::u16string& name) { return name.compare(0, 4, u"tcp:") == 0; }

bool valid_name(const std::u16string& name) {
    if (name.find(u'\\') != std::u16string::npos || name.size() > 1000) return false;
    if (name.compare(0, 5, u"file:") == 0) return name.size() > 5;
    if (is_usb(name)) return true;
    std::string h, s;
    return split_tcp(name, h, s);
}

std::u16string tcp_host(const std::u16string& name) {
    std::string h, s;
    return split_tcp(name, h, s) ? from_utf8(h) : std::u16string();
}

DWORD open(const std::u16string& portName, const std::u16string& outputFile, std::unique_ptr<Conn>& out) {
    auto c = std::make_unique<Conn>();
    c->portName = portName;
    if (!outputFile.empty() || portName.compare(0, 5, u"file:") == 0) {
        // Each job replaces the file: it holds what the device would have received last. The job
        // takes its place only once whole, so a job that fails or is cancelled midway leaves the
        // previous one as it was.
        c->path = to_utf8(outputFile.empty() ? portName.substr(5) : outputFile);
        struct stat st = {};
        if (stat(c->path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            // A device or a pipe takes the job as it comes: a file renamed over it would put a plain
            // file where the device was, and the job would never reach it.
            DWORD e = ERROR_SUCCESS;
            c->pipe = S_ISFIFO(st.st_mode);
            c->fd = c->pipe ? open_pipe(c->path, e) : ::open(c->path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (c->fd < 0) return c->pipe ? e : error_from(errno, false);
            out = std::move(c);
            return ERROR_SUCCESS;
        }
        const size_t slash = c->path.rfind('/');
        const std::string dir = slash == std::string::npos ? std::string() : c->path.substr(0, slash + 1);
        sweep_left_copies(dir, "." + c->path.substr(slash == std::string::npos ? 0 : slash + 1) + ".part");
        // The job's file is a file the user named: it keeps its other names, owner, mode and attributes, a new one
        // gets what any new file of the user gets, and a job killed on the way leaves nothing the next one does
        // not remove.
        DWORD err = ERROR_SUCCESS;
        c->replacing = plat::Replacement::begin(c->path, &err);
        if (!c->replacing) return err;
        c->fd = c->replacing->fd();
    } else if (is_usb(portName)) {
        c->usb = true;
    } else {
        std::string host, service;
        if (!split_tcp(portName, host, service)) return ERROR_UNKNOWN_PORT;
        int err = 0;
        c->fd = connect_tcp(host, service, err);
        if (c->fd < 0) return error_from(err, true);
        c->tcp = true;
    }
    out = std::move(c);
    return ERROR_SUCCESS;
}

DWORD write(Conn& c, const BYTE* p, DWORD cb, DWORD& written) {
    written = 0;
    DWORD take = cb;
    {
        std::lock_guard<std::mutex> g(fault_lock());
        auto it = faults().find(c.portName);
        if (it != faults().end()) {
            const Fault& f = it->second;
            if (f.error && c.sent >= f.failAfter) return f.error;
            if (f.error) take = std::min<DWORD>(take, f.failAfter - c.sent);
            if (f.maxChunk) take = std::min<DWORD>(take, f.maxChunk);
        }
    }
    if (take == 0) return ERROR_SUCCESS;
    if (c.usb) {
        // The monitor reads status jobs, which are short: it keeps the first megabyte of anything longer.
        if (c.usbJob.size() < kMaxUsbJob)
            c.usbJob.append(reinterpret_cast<const char*>(p), std::min<size_t>(take, kMaxUsbJob - c.usbJob.size()));
        written = take;
        c.sent += written;
        return ERROR_SUCCESS;
    }
    constexpr size_t kGather = 64 << 10;
    if (c.gather) {
        // A write that fails here fails the job; the bytes gathered before it are lost with it.
        if (c.gathered.size() + take > kGather)
            if (DWORD e = flush(c)) return e;
        if (take < kGather) {
            c.gathered.insert(c.gathered.end(), p, p + take);
            written = take;
            c.sent += written;
            return ERROR_SUCCESS;
        }
    }
    for (;;) {
        ssize_t n = c.tcp ? ::send(c.fd, p, take, MSG_NOSIGNAL) : ::write(c.fd, p, take);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error_from(errno, c.tcp);
        written = DWORD(n);
        c.sent += written;
        return ERROR_SUCCESS;
    }
}

DWORD flush(Conn& c) {
    size_t done = 0;
    DWORD e = ERROR_SUCCESS;
    while (done < c.gathered.size()) {
        const ssize_t n = ::write(c.fd, c.gathered.data() + done, c.gathered.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            e = error_from(errno, false);
            break;
        }
        done += size_t(n);
    }
    c.gathered.clear();
    return e;
}

DWORD close(std::unique_ptr<Conn>& c) {
    if (!c) return ERROR_SUCCESS;
    DWORD e = ERROR_SUCCESS;
    if (c->usb) {
        usb_job(c->portName, c->usbJob);
        c.reset();
        return ERROR_SUCCESS;
    }
    if (c->tcp) {
        shutdown(c->fd, SHUT_WR);
    } else if (c->replacing) {
        // The descriptor is the replacement's; a job that does not take the file's place is dropped with it.
        c->fd = -1;
        if (!c->replacing->commit(&e) && !e) e = ERROR_WRITE_FAULT;
        c->replacing.reset();
    } else if (fsync(c->fd) != 0 && errno != EINVAL) {
        e = error_from(errno, false);
    }
    if (c->fd >= 0 && ::close(c->fd) != 0 && !e) e = error_from(errno, c->tcp);
    c.reset();
    return e;
}

void abandon(std::unique_ptr<Conn>& c) {
    if (!c) return;
    if (c->replacing) c->fd = -1;
    c->replacing.reset();
    if (c->fd >= 0) ::close(c->fd);
    c.reset();
}

DWORD send_file(Conn& c, const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ERROR_FILE_NOT_FOUND;
    DWORD e = ERROR_SUCCESS;
    if (c.usb) {
        char buf[1 << 14];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) e = ERROR_READ_FAULT;
            if (n <= 0) break;
            if (c.usbJob.size() < kMaxUsbJob)
                c.usbJob.append(buf, std::min<size_t>(size_t(n), kMaxUsbJob - c.usbJob.size()));
            c.sent += DWORD(n);
        }
        ::close(fd);
        return e;
    }
    if (!c.tcp && !c.pipe) {
        // A file port takes the job by a copy within the kernel, a megabyte at a time, each put on its way to the
        // disk as it comes so that the closing fsync finds little left to write. A file system that cannot copy
        // so (or a copy refused before any byte) goes the read and write way below.
        off_t done = 0;
        for (;;) {
            const ssize_t n = copy_file_range(fd, nullptr, c.fd, nullptr, size_t(1) << 20, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) break;
                e = error_from(errno, false);
                ::close(fd);
                return e;
            }
            if (n == 0) {
                ::close(fd);
                return ERROR_SUCCESS;
            }
            sync_file_range(c.fd, done, n, SYNC_FILE_RANGE_WRITE);
            done += n;
            c.sent += DWORD(n);
        }
    }
    std::vector<BYTE> buf(1 << 16);
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { e = ERROR_READ_FAULT; break; }
        if (n == 0) break;
        for (size_t off = 0; off < size_t(n);) {
            ssize_t w = c.tcp    ? ::send(c.fd, buf.data() + off, size_t(n) - off, MSG_NOSIGNAL)
                        : c.pipe ? write_pipe(c.fd, buf.data() + off, size_t(n) - off)
                                 : ::write(c.fd, buf.data() + off, size_t(n) - off);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) { e = error_from(errno, c.tcp); break; }
            off += size_t(w);
            c.sent += DWORD(w);
        }
        if (e) break;
    }
    ::close(fd);
    return e;
}

}  // namespace port

DWORD load_ports(std::vector<PortRec>& out) {
    out.clear();
    return reg::store_view(reg::machine_store(), [&](const Node& root) -> DWORD {
        for (const auto* mon : {&kLocalMonitor, &kTcpMonitor}) {
            if (const Node* ports = root.walk(monitor_ports_path(*mon)))
                for (const Node& n : ports->subkeys) out.push_back(port_from(n, *mon));
        }
        return ERROR_SUCCESS;
    });
}

DWORD find_port(const std::u16string& name, PortRec& out) {
    std::vector<PortRec> all;
    if (DWORD e = load_ports(all)) return e;
    for (const auto& p : all) {
        if (reg::same_name(p.name, name)) {
            out = p;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_INVALID_PRINTER_NAME;
}

}  // namespace plat::spool

using namespace plat::spool;

PLAT_EXPORT BOOL EnumPortsW(LPCWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                            LPDWORD pcReturned) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (pName && *pName) { SetLastError(ERROR_INVALID_NAME); return FALSE; }
        if (Level != 1 && Level != 2) { SetLastError(ERROR_INVALID_LEVEL); return FALSE; }
        if (!pcReturned) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        *pcReturned = 0;
        std::vector<PortRec> ports;
        if (DWORD e = load_ports(ports)) { SetLastError(e); return FALSE; }
        size_t rec = Level == 1 ? sizeof(PORT_INFO_1W) : sizeof(PORT_INFO_2W);
        BOOL ok = pack_out(rec * ports.size(), pPort, cbBuf, pcbNeeded, [&](Packer& p) {
            for (size_t k = 0; k < ports.size(); ++k) {
                const PortRec& r = ports[k];
                if (Level == 1) {
                    PORT_INFO_1W i{};
                    i.pName = p.str(r.name);
                    p.put(k, i);
                } else {
                    PORT_INFO_2W i{};
                    i.pPortName = p.str(r.name);
                    i.pMonitorName = p.str(r.monitor);
                    i.pDescription = p.str(r.monitor);
                    i.fPortType = PORT_TYPE_WRITE | (r.net ? PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED : 0);
                    p.put(k, i);
                }
            }
        });
        if (ok) *pcReturned = DWORD(ports.size());
        return ok;
    });
}

PLAT_EXPORT BOOL XcvDataW(HANDLE hXcv, PCWSTR pszDataName, PBYTE, DWORD, PBYTE pOutputData, DWORD cbOutputData,
                          PDWORD pcbOutputNeeded, PDWORD pdwStatus) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        auto h = handle_get(hXcv);
        if (!h) return FALSE;
        if (h->type != HandleType::XcvPort) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
        if (!pszDataName || !pcbOutputNeeded || !pdwStatus) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
        // The call itself succeeds once it reaches the monitor; the monitor's answer is the status.
        *pcbOutputNeeded = 0;
        PortRec r;
        if (DWORD e = find_port(h->name, r)) { *pdwStatus = e; return TRUE; }
        // "IPAddress" of a network port that has one; "DeviceID" of a port that names its device.
        const std::u16string datum = plat::wstr(pszDataName);
        const std::u16string* answer = datum == u"IPAddress" && r.net ? &r.address
                                       : datum == u"DeviceID"        ? &r.deviceId
                                                                     : nullptr;
        if (!answer || answer->empty()) {
            *pdwStatus = ERROR_INVALID_PARAMETER;
            return TRUE;
        }
        DWORD need = DWORD((answer->size() + 1) * 2);
        *pcbOutputNeeded = need;
        if (!pOutputData || cbOutputData < need) {
            *pdwStatus = ERROR_INSUFFICIENT_BUFFER;
            return TRUE;
        }
        std::memcpy(pOutputData, answer->c_str(), need);
        *pdwStatus = ERROR_SUCCESS;
        return TRUE;
    });
}

PLAT_EXPORT BOOL PlatSetPortFault(LPCWSTR pPortName, DWORD cbMaxChunk, DWORD cbFailAfter, DWORD dwError) {
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        std::lock_guard<std::mutex> g(fault_lock());
        if (!pPortName) faults().clear();
        else if (!cbMaxChunk && !dwError) faults().erase(plat::wstr(pPortName));
        else faults()[plat::wstr(pPortName)] = Fault{cbMaxChunk, cbFailAfter, dwError};
        return TRUE;
    });
}
