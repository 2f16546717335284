// The port monitor of "usb:SCRIPT" ports. The printer behind such a port answers a PJL INFO QXOPTSTATUS job by
// writing the file that the job's COMMENT names, as the script says: the script is an initialisation file
// whose [PortMonitor] section steers the answer (Answer=never gives none; DelayMs=N answers N milliseconds
// later on the tick clock) and whose other lines are the answer as they stand. The answer is written under a
// temporary name beside its target and renamed into place, so that a reader finds it whole or not at all.
#include "spooler.h"
#include "kernel/text.h"
#include "plat/sysinfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::spool::port {

namespace {

constexpr char kUel[] = "\x1b%-12345X";
constexpr size_t kUelLen = sizeof kUel - 1;
constexpr size_t kMaxScript = 1 << 20;

struct Pending {
    ULONGLONG due;
    std::string path, text;
};
struct MonitorState {
    std::mutex lock;
    std::vector<Pending> pending;
    std::map<std::u16string, std::string> lastJob;   // by port name
};
MonitorState& monitor() {
    static auto* m = new MonitorState;
    return *m;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// The file named in the job's COMMENT; empty when the job is not a status job the monitor answers: UEL at
// both ends, the INFO category QXOPTSTATUS, a quoted absolute path without control characters.
std::string status_file_of(const std::string& job) {
    if (job.size() < 2 * kUelLen || job.compare(0, kUelLen, kUel) != 0 ||
        job.compare(job.size() - kUelLen, kUelLen, kUel) != 0)
        return {};
    const std::string body = job.substr(kUelLen, job.size() - 2 * kUelLen);
    bool info = false;
    std::string path;
    for (size_t at = 0; at < body.size();) {
        size_t end = body.find("\r\n", at);
        if (end == std::string::npos) return {};   // every PJL line ends in CR LF
        const std::string line = body.substr(at, end - at);
        at = end + 2;
        if (line.compare(0, 4, "@PJL") != 0) return {};
        const std::string rest = trim(line.substr(4));
        if (rest == "INFO QXOPTSTATUS") {
            info = true;
        } else if (rest.compare(0, 7, "COMMENT") == 0) {
            const size_t open = rest.find('"'), close = rest.rfind('"');
            if (open == std::string::npos || close <= open || trim(rest.substr(7, open - 7)) != "=") return {};
            path = rest.substr(open + 1, close - open - 1);
        } else if (!rest.empty()) {
            return {};
        }
    }
    if (!info || path.empty() || path[0] != '/') return {};
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '"') return {};
    return path;
}

// Writes the answer beside its target and renames it into place; an answer that cannot be written is lost,
// as a device's answer that never arrives.
void write_answer(const std::string& path, const std::string& text) {
    const size_t slash = path.rfind('/');
    std::string part = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".partXXXXXX";
    const int fd = mkostemp(part.data(), O_CLOEXEC);
    if (fd < 0) return;
    fchmod(fd, 0600);
    bool ok = true;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    if (::close(fd) != 0) ok = false;
    if (!ok || rename(part.c_str(), path.c_str()) != 0) unlink(part.c_str());
}

struct Script {
    bool answer = true;
    ULONGLONG delayMs = 0;
    std::string text;   // the answer: the script without the monitor's own section
};

bool read_script(const std::string& path, Script& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string all;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || all.size() + size_t(n) > kMaxScript) break;
        all.append(buf, size_t(n));
    }
    ::close(fd);
    bool mine = false;
    for (size_t at = 0; at < all.size();) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(at, end - at + (end < all.size() ? 1 : 0));
        at = end + 1;
        const std::string t = trim(line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0)));
        if (!t.empty() && t[0] == '[') mine = lower(t) == "[portmonitor]";
        if (!mine) {
            out.text += line;
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(trim(t.substr(0, eq))), value = lower(trim(t.substr(eq + 1)));
        if (key == "answer") out.answer = value != "never";
        else if (key == "delayms") out.delayMs = std::strtoull(value.c_str(), nullptr, 10);
    }
    return true;
}

}  // namespace

bool is_usb(const std::u16string& name) { return name.compare(0, 4, u"usb:") == 0 && name.size() > 4; }

void deliver_due_answers() {
    std::vector<Pending> due;
    {
        MonitorState& m = monitor();
        std::lock_guard<std::mutex> g(m.lock);
        if (m.pending.empty()) return;
        const ULONGLONG now = GetTickCount64();
        for (auto it = m.pending.begin(); it != m.pending.end();) {
            if (it->due <= now) {
                due.push_back(std::move(*it));
                it = m.pending.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Pending& p : due) write_answer(p.path, p.text);
}

void usb_job(const std::u16string& portName, const std::string& job) {
    {
        MonitorState& m = monitor();
        std::lock_guard<std::mutex> g(m.lock);
        m.lastJob[portName] = job;
    }
    deliver_due_answers();
    const std::string file = status_file_of(job);
    Script script;
    if (file.empty() || !read_script(to_utf8(portName.substr(4)), script) || !script.answer) return;
    if (script.delayMs == 0) {
        write_answer(file, script.text);
        return;
    }
    MonitorState& m = monitor();
    std::lock_guard<std::mutex> g(m.lock);
    m.pending.push_back(Pending{GetTickCount64() + script.delayMs, file, script.text});
}

bool last_usb_job(const std::u16string& portName, std::string& out) {
    MonitorState& m = monitor();
    std::lock_guard<std::mutex> g(m.lock);
    auto it = m.lastJob.find(portName);
    if (it == m.lastJob.end()) return false;
    out = it->second;
    return true;
}

}  // namespace plat::spool::port

PLAT_EXPORT BOOL PlatGetUsbPortJob(LPCWSTR pPortName, LPBYTE pJob, DWORD cbJob, LPDWORD pcbNeeded) {
    using namespace plat::spool;
    return guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!pPortName || !pcbNeeded) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        std::string job;
        if (!port::last_usb_job(plat::wstr(pPortName), job)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        *pcbNeeded = DWORD(job.size());
        if (!pJob || cbJob < job.size()) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(pJob, job.data(), job.size());
        return TRUE;
    });
}
