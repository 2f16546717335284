// The shared state directory and atomic, locked store files.
#include "internal/state.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

// Creates each missing parent in turn, then the path itself. The search starts one past the last
// slash, so a leading slash is skipped: "/a/b" tries "/a", then "/a/b" when find returns npos and
// substr takes the whole string.
bool make_dirs(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    std::string cur;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        cur = path.substr(0, pos);
        if (cur.empty()) continue;
        if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file of that name, so success is decided by whether the
    // final path is a directory.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// PLAT_STATE_DIR wins when it is set and not empty; otherwise the directory lies under HOME, the
// password entry's home or /tmp, in that order. The path is returned even if it could not be
// created, so a failure shows up when a file in it is opened.
std::string state_dir() {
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
    make_dirs(dir, 0700);
    return dir;
}

// The relative name may hold subdirectories; everything up to the last slash is created, but not
// the file itself.
std::string state_path(const std::string& relative) {
    std::string p = state_dir() + "/" + relative;
    size_t slash = p.rfind('/');
    if (slash != std::string::npos) make_dirs(p.substr(0, slash), 0700);
    return p;
}

// flock() locks belong to an open file description, so two threads of one
// process that open the lock file separately still exclude each other.
StoreLock::StoreLock(const std::string& path, bool exclusive) {
    // The lock is taken on a companion file because store_write_atomic replaces the store by
    // rename: a lock on the store itself would stay with the old file while others locked the new
    // one.
    std::string lp = path + ".lock";
    fd_ = open(lp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // A signal can interrupt the wait, which is then resumed. On another error fd_ becomes -1,
    // which tells the destructor that nothing is held.
    while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) {
            close(fd_);
            fd_ = -1;
            return;
        }
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        close(fd_);
    }
}

bool store_read(const std::string& path, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Cleared only after the open succeeds, so a missing file leaves the caller's string as it
    // was. A later read error can leave part of the data in it.
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved because close may overwrite it, and the caller should see the reason
            // the read failed.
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

bool store_write_atomic(const std::string& path, const std::string& data, unsigned mode) {
    // The temporary file sits in the target's own directory, since rename is atomic only within
    // one file system.
    std::string tmpl = path + ".tmpXXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    // mkstemp creates the file for its owner alone, so the requested mode has to be set
    // explicitly.
    fchmod(fd, mode);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            close(fd);
            unlink(tmpl.c_str());
            errno = e;
            return false;
        }
        done += size_t(n);
    }
    // The data is flushed before the rename, so that after a crash the final name does not refer
    // to contents that never reached the disk.
    if (fsync(fd) != 0 || close(fd) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        errno = e;
        return false;
    }
    if (rename(tmpl.c_str(), path.c_str()) != 0) {
        int e = errno;
        unlink(tmpl.c_str());
        errno = e;
        return false;
    }
    return true;
}

}  // namespace plat
