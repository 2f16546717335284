// The shared state directory and atomic, locked store files.
#include "state.h"
#include "file_replace.h"
#include "plat/error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace plat {

namespace {

// Folders this process has made or found. Every store access asks for its folder, and
// asking the file system each time cost hundreds of failing mkdir calls per page.
std::mutex& made_lock() { static auto* m = new std::mutex; return *m; }
std::unordered_set<std::string>& made() { static auto* s = new std::unordered_set<std::string>; return *s; }

}  // namespace

bool make_dirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    {
        std::lock_guard<std::mutex> g(made_lock());
        if (made().count(path)) return true;
    }
    if (!make_dirs_now(path, mode)) return false;
    std::lock_guard<std::mutex> g(made_lock());
    made().insert(path);
    return true;
}

bool make_dirs_now(const std::string& path, unsigned mode) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string state_dir() {
    const std::string dir = state_dir_name();
    make_dirs(dir, 0700);
    return dir;
}

std::string state_dir_name() {
    std::string dir;
    if (const char* env = std::getenv("PLAT_STATE_DIR"); env && *env) {
        dir = env;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            struct passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        dir = std::string(home) + "/.local/state/varnel-platform";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string state_path(const std::string& relative) {
    std::string p = state_dir() + "/" + relative;
    size_t slash = p.rfind('/');
    if (slash != std::string::npos) make_dirs(p.substr(0, slash), 0700);
    return p;
}

namespace {

// A lock file is opened once per process and kept. flock() locks belong to an open file
// description, which this process's threads then share: a reader-writer lock orders them
// among themselves, and the file lock is taken by the first reader in and released by the
// last one out, or held by the one writer.
struct LockFile {
    std::shared_mutex rw;
    std::mutex m;
    int fd = -1;
    int readers = 0;
    pid_t pid = 0;
};
std::mutex& lock_files_lock() { static auto* m = new std::mutex; return *m; }
std::map<std::string, std::unique_ptr<LockFile>>& lock_files() {
    static auto* f = new std::map<std::string, std::unique_ptr<LockFile>>;
    return *f;
}

// This process's id, kept current across fork() without asking the kernel at every lock.
pid_t self_pid() {
    static pid_t pid = [] {
        pthread_atfork(nullptr, nullptr, [] { pid = getpid(); });
        return getpid();
    }();
    return pid;
}

LockFile* lock_file(const std::string& path) {
    const pid_t me = self_pid();
    std::lock_guard<std::mutex> g(lock_files_lock());
    auto& slot = lock_files()[path];
    if (!slot) slot = std::make_unique<LockFile>();
    // A child made by fork() must not share its parent's open file description.
    if (slot->fd < 0 || slot->pid != me) {
        slot->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock() needs no write access: in a folder this process may only read, the lock file
        // opens for reading, and the writes that need the folder fail there with its reason.
        if (slot->fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            const int e = errno;
            slot->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (slot->fd < 0) errno = e;
        }
        slot->pid = me;
        slot->readers = 0;
    }
    return slot->fd < 0 ? nullptr : slot.get();
}

// Whether the folder of `lockPath` can only be read, so that no lock file can be made there and none
// is needed: nobody can write a store in it.
bool read_only_folder(const std::string& lockPath) {
    const size_t slash = lockPath.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : lockPath.substr(0, slash);
    return access(dir.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

bool flock_retry(int fd, int op) {
    while (flock(fd, op) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

StoreLock::StoreLock(const std::string& path, bool exclusive) : exclusive_(exclusive) {
    LockFile* lf = lock_file(path + ".lock");
    if (!lf) {
        error_ = errno;
        // A reader in a folder it cannot write, without a lock file there, reads unlocked.
        if (!exclusive && read_only_folder(path + ".lock")) free_ = true;
        return;
    }
    if (exclusive) {
        lf->rw.lock();
        if (!flock_retry(lf->fd, LOCK_EX)) {
            lf->rw.unlock();
            return;
        }
    } else {
        lf->rw.lock_shared();
        std::lock_guard<std::mutex> g(lf->m);
        if (lf->readers == 0 && !flock_retry(lf->fd, LOCK_SH)) {
            lf->rw.unlock_shared();
            return;
        }
        ++lf->readers;
    }
    lf_ = lf;
    fd_ = lf->fd;
}

StoreLock::~StoreLock() {
    if (!lf_) return;
    LockFile* lf = static_cast<LockFile*>(lf_);
    if (exclusive_) {
        flock(lf->fd, LOCK_UN);
        lf->rw.unlock();
        return;
    }
    {
        std::lock_guard<std::mutex> g(lf->m);
        if (--lf->readers == 0) flock(lf->fd, LOCK_UN);
    }
    lf->rw.unlock_shared();
}

bool store_read(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    close(fd);
    return true;
}

void sweep_stale_temps(const std::string& path) {
    static auto* lock = new std::mutex;
    static auto* swept = new std::unordered_set<std::string>;
    {
        std::lock_guard<std::mutex> g(*lock);
        if (!swept->insert(path).second) return;
    }
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        // Exactly the names store_write_atomic makes: the store's name, ".tmp" and six characters.
        if (std::strlen(e->d_name) != stem.size() + 6 || std::strncmp(e->d_name, stem.c_str(), stem.size()) != 0)
            continue;
        unlink((dir + "/" + e->d_name).c_str());     // a folder that cannot be written keeps them: harmless
    }
    closedir(d);
}

bool store_write_atomic(const std::string& path, const std::string& data, unsigned mode) {
    // The one writer of named files keeps the store its owner's, with its mode: root acting on a user's folder
    // must not leave the user a file they can no longer read.
    Replacement::Options options;
    options.newMode = int(mode);
    options.stateFile = true;
    DWORD err = 0;
    if (replace_file(path, data.data(), data.size(), &err, options)) return true;
    errno = err == ERROR_DISK_FULL ? ENOSPC : err == ERROR_ACCESS_DENIED ? EACCES : err == ERROR_PATH_NOT_FOUND ? ENOENT : EIO;
    return false;
}

}  // namespace plat
