// New contents for a named file, taken whole or not at all.
//
// The new bytes go to a file of the target's own folder that has no name yet (or a hidden name where the file
// system cannot make unnamed files); once they are whole and flushed, the file takes the old file's mode and
// owner and is renamed over it. A process killed before the rename leaves nothing behind but, at worst, one
// hidden file that the next replacement in that folder removes.
//
// A rename makes a new file. Where that would lose what the user has (a file with several names, a file whose
// owner this process cannot give to another, a folder it may not create in) the new bytes are written over the
// old ones instead: room is taken first, and the old bytes are kept in a journal under the state folder until
// the new ones are whole, so that the next replacement, in any process, puts back a file a kill left half written.
#include "file_replace.h"

#include "paths.h"
#include "state.h"
#include "plat/error.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

constexpr char kTempPrefix[] = ".~";
constexpr char kTempSuffix[] = ".replacing";
constexpr char kJournalFolder[] = "replacing";
constexpr char kJournalMagic[8] = {'V', 'R', 'N', 'J', 'R', 'N', 'L', '1'};

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The test seam: PLAT_FILE_FAULT_STEP names a step (open, room, rename, renamed) at which a replacement of a
// file whose path ends in PLAT_FILE_FAULT_FILE (any file when unset) stops the process (PLAT_FILE_FAULT_ACTION
// kill, the default) or fails as a full disk would (fail).
enum class Fault { None, Kill, Fail };
Fault fault_at(const char* step, const std::string& target) {
    const char* want = std::getenv("PLAT_FILE_FAULT_STEP");
    if (!want || std::strcmp(want, step) != 0) return Fault::None;
    const char* file = std::getenv("PLAT_FILE_FAULT_FILE");
    if (file && *file && !ends_with(target, file)) return Fault::None;
    const char* action = std::getenv("PLAT_FILE_FAULT_ACTION");
    return action && std::strcmp(action, "fail") == 0 ? Fault::Fail : Fault::Kill;
}

mode_t process_umask() {
    // The umask cannot be read without setting it, which would race with other threads; the kernel tells it.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mode_t(mask & 0777);
    }
    return 022;
}

// Eight characters for a hidden name, different for each call of each process.
std::string unique_tag() {
    static std::atomic<unsigned> counter{0};
    uint64_t v = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(getpid()) << 32) ^
                 (uint64_t(counter++) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i, v /= 36) s += digits[v % 36];
    return s;
}

std::string temp_name(const std::string& name) {
    // Room for the marks in a name of at most 255 bytes.
    return kTempPrefix + name.substr(0, 200) + "." + unique_tag() + kTempSuffix;
}

bool write_all(int fd, const void* data, size_t n, off_t at, int* e) {
    const char* p = static_cast<const char*>(data);
    for (size_t done = 0; done < n;) {
        const ssize_t w = at < 0 ? write(fd, p + done, n - done) : pwrite(fd, p + done, n - done, at + off_t(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            *e = w < 0 ? errno : EIO;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

bool read_all(int fd, std::vector<char>* out, int* e) {
    struct stat st;
    if (fstat(fd, &st) != 0) return *e = errno, false;
    out->resize(size_t(st.st_size));
    for (size_t done = 0; done < out->size();) {
        const ssize_t r = pread(fd, out->data() + done, out->size() - done, off_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            *e = r < 0 ? errno : EIO;
            return false;
        }
        done += size_t(r);
    }
    return true;
}

// Removes the hidden files that replacements killed between naming their file and renaming it left in a folder.
void sweep_left_temps(int dirFd) {
    const int dupFd = dup(dirFd);
    DIR* d = dupFd >= 0 ? fdopendir(dupFd) : nullptr;
    if (!d) {
        if (dupFd >= 0) close(dupFd);
        return;
    }
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, 2, kTempPrefix) != 0 || !ends_with(name, kTempSuffix)) continue;
        const int fd = openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        // A replacement at work holds its file locked (an unnamed file is locked before it gets its name); the
        // kernel drops the lock with the process however it ends.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, name.c_str(), 0);
        close(fd);
    }
    closedir(d);
}

// The journal of a file written in place: its identity and its old bytes.
struct JournalHead {
    char magic[8];
    uint64_t dev;
    uint64_t ino;
    uint64_t size;
    uint32_t pathLen;
};
// A journal left by one build is read by the next: the layout stays as it is.
static_assert(sizeof(JournalHead) == 40 && offsetof(JournalHead, size) == 24 && offsetof(JournalHead, pathLen) == 32);

std::string journal_folder() { return state_dir_name() + "/" + kJournalFolder; }

// Puts back the old bytes of files that a process killed while writing them in place left cut.
void recover_journals() {
    const std::string folder = journal_folder();
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        const bool journal = ends_with(name, ".journal"), part = ends_with(name, ".part");
        if (!journal && !part) continue;
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            continue;
        }
        std::vector<char> bytes;
        int err = 0;
        JournalHead head{};
        if (journal && read_all(fd, &bytes, &err) && bytes.size() >= sizeof head) {
            std::memcpy(&head, bytes.data(), sizeof head);
            const size_t at = sizeof head + head.pathLen;
            if (std::memcmp(head.magic, kJournalMagic, sizeof head.magic) == 0 && head.pathLen < 65536 &&
                at <= bytes.size() && bytes.size() - at == head.size) {
                const std::string target(bytes.data() + sizeof head, head.pathLen);
                const int tfd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
                struct stat tst;
                if (tfd >= 0 && fstat(tfd, &tst) == 0 && S_ISREG(tst.st_mode) && uint64_t(tst.st_dev) == head.dev &&
                    uint64_t(tst.st_ino) == head.ino && write_all(tfd, bytes.data() + at, head.size, 0, &err) &&
                    ftruncate(tfd, off_t(head.size)) == 0)
                    fsync(tfd);
                if (tfd >= 0) close(tfd);
            }
        }
        unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

// What `path` names, links followed: false with *err when it takes no regular file.
bool resolve(const std::string& path, std::string* target, bool* exists, struct stat* st, DWORD* err) {
    if (path.empty() || path.back() == '/') {
        *err = ERROR_PATH_NOT_FOUND;
        return false;
    }
    struct stat lst;
    if (lstat(path.c_str(), &lst) != 0) {
        if (errno != ENOENT) {
            *err = error_from_errno(errno, path);
            return false;
        }
        struct stat dst;
        const std::string dir = dir_name(path);
        if (stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
            *err = ERROR_PATH_NOT_FOUND;
            return false;
        }
        *exists = false;
        *target = path;
        return true;
    }
    std::string real = path;
    if (S_ISLNK(lst.st_mode)) {
        // Written through, a link to nothing would make a file wherever it points; it is refused.
        char* r = realpath(path.c_str(), nullptr);
        if (!r) {
            *err = errno == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(errno, path);
            return false;
        }
        real = r;
        std::free(r);
        if (stat(real.c_str(), &lst) != 0) {
            *err = error_from_errno(errno, real);
            return false;
        }
    }
    if (!S_ISREG(lst.st_mode)) {
        *err = ERROR_ACCESS_DENIED;
        return false;
    }
    *exists = true;
    *st = lst;
    *target = real;
    return true;
}

}  // namespace

std::unique_ptr<Replacement> Replacement::begin(const std::string& path, DWORD* err, const Options& options) {
    // Usually there is no journal folder at all, and this costs one failed open.
    recover_journals();
    std::unique_ptr<Replacement> r(new Replacement);
    if (!resolve(path, &r->target_, &r->exists_, &r->old_, err)) return nullptr;
    // A file nobody may write is read-only, as on the system: it is not replaced.
    if (r->exists_ && (!(r->old_.st_mode & S_IWUSR) || access(r->target_.c_str(), W_OK) != 0)) {
        *err = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    r->folder_ = dir_name(r->target_);
    r->name_ = base_name(r->target_);
    if (r->name_.empty() || r->name_ == "." || r->name_ == "..") {
        *err = ERROR_INVALID_NAME;
        return nullptr;
    }
    r->newMode_ = options.newMode >= 0 ? mode_t(options.newMode) & 07777 : mode_t(0666) & ~process_umask();
    r->dirFd_ = open(r->folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r->dirFd_ < 0) {
        *err = error_from_errno(errno, r->folder_);
        return nullptr;
    }
    sweep_left_temps(r->dirFd_);
    // A file of several names would lose the others to a rename.
    r->inPlace_ = r->exists_ && r->old_.st_nlink > 1;
    if (!r->inPlace_) {
        r->fd_ = openat(r->dirFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        r->unnamed_ = r->fd_ >= 0;
        if (r->fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            for (int tries = 0; r->fd_ < 0 && tries < 16; ++tries) {
                r->tempName_ = temp_name(r->name_);
                r->fd_ = openat(r->dirFd_, r->tempName_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                                0600);
                if (r->fd_ < 0 && errno != EEXIST) break;
            }
            if (r->fd_ < 0) r->tempName_.clear();
        }
        if (r->fd_ < 0) {
            const int e = errno;
            // A folder this process may not create in still lets it write a file it may write.
            if (!r->exists_ || (e != EACCES && e != EPERM)) {
                *err = error_from_errno(e, r->target_);
                return nullptr;
            }
            r->inPlace_ = true;
        }
    }
    if (r->inPlace_) {
        r->fd_ = memfd_create("replacement", MFD_CLOEXEC);
        if (r->fd_ < 0) {
            *err = error_from_errno(errno);
            return nullptr;
        }
    }
    if (!r->inPlace_ && flock(r->fd_, LOCK_EX) != 0) {
        *err = error_from_errno(errno);
        return nullptr;
    }
    if (r->fault("open", err)) return nullptr;
    return r;
}

Replacement::~Replacement() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !tempName_.empty() && dirFd_ >= 0) unlinkat(dirFd_, tempName_.c_str(), 0);
    if (dirFd_ >= 0) close(dirFd_);
}

bool Replacement::fault(const char* step, DWORD* err) const {
    switch (fault_at(step, target_)) {
    case Fault::None: return false;
    case Fault::Kill: raise(SIGKILL); return false;
    case Fault::Fail: *err = ERROR_DISK_FULL; return true;
    }
    return false;
}

bool Replacement::reserve(uint64_t size, DWORD* err) {
    // Bytes gathered in memory take their room on the file itself when they are written there.
    if (inPlace_) return true;
    if (size > 0) {
        const int e = posix_fallocate(fd_, 0, off_t(size));
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) {
            *err = error_from_errno(e, target_);
            return false;
        }
    }
    roomTaken_ = true;
    return !fault("room", err);
}

bool Replacement::commit(DWORD* err) {
    if (committed_ || fd_ < 0) {
        *err = ERROR_INVALID_HANDLE;
        return false;
    }
    const bool ok = inPlace_ ? commit_in_place(err) : commit_by_rename(err);
    committed_ = ok;
    return ok;
}

bool Replacement::commit_by_rename(DWORD* err) {
    if (fsync(fd_) != 0) {
        *err = error_from_errno(errno, target_);
        return false;
    }
    // Bytes written as they came took their room as they went.
    if (!roomTaken_ && fault("room", err)) return false;
    if (exists_) {
        // The file as it is now: its mode or owner may have changed since the replacement began.
        struct stat now;
        if (stat(target_.c_str(), &now) == 0) {
            if (!S_ISREG(now.st_mode)) {
                *err = ERROR_ACCESS_DENIED;
                return false;
            }
            old_ = now;
        }
        if ((old_.st_uid != geteuid() || old_.st_gid != getegid()) && fchown(fd_, old_.st_uid, old_.st_gid) != 0) {
            // A file this process cannot give to its owner keeps its owner by being written where it stands.
            return commit_in_place(err);
        }
        if (fchmod(fd_, old_.st_mode & 07777) != 0) {
            *err = error_from_errno(errno, target_);
            return false;
        }
    } else if (fchmod(fd_, newMode_) != 0) {
        *err = error_from_errno(errno, target_);
        return false;
    }
    if (fault("rename", err)) return false;
    if (unnamed_) {
        // The file gets a hidden name first: an unnamed file cannot be renamed over another.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int tries = 0; tries < 16; ++tries) {
            tempName_ = temp_name(name_);
            if (linkat(AT_FDCWD, self.c_str(), dirFd_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            const int e = errno;
            tempName_.clear();
            if (e != EEXIST) {
                *err = error_from_errno(e, target_);
                return false;
            }
        }
        if (tempName_.empty()) {
            *err = ERROR_FILE_EXISTS;
            return false;
        }
    }
    if (renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
        const int e = errno;
        unlinkat(dirFd_, tempName_.c_str(), 0);
        tempName_.clear();
        // A name that is a mount point of its own cannot be renamed over; it is written where it stands.
        if (exists_ && (e == EBUSY || e == EXDEV)) return commit_in_place(err);
        *err = error_from_errno(e, target_);
        return false;
    }
    tempName_.clear();
    // The folder is not flushed: a crash before the kernel writes it back leaves the old file, which is whole.
    return !fault("renamed", err);
}

bool Replacement::commit_in_place(DWORD* err) {
    int e = 0;
    std::vector<char> fresh, old;
    if (!read_all(fd_, &fresh, &e)) {
        *err = error_from_errno(e, target_);
        return false;
    }
    const int tfd = open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (tfd < 0) {
        *err = error_from_errno(errno, target_);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closeTarget{tfd};
    struct stat st;
    if (fstat(tfd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old_.st_dev || st.st_ino != old_.st_ino) {
        *err = ERROR_ACCESS_DENIED;   // something else came to stand at the name
        return false;
    }
    if (!read_all(tfd, &old, &e)) {
        *err = error_from_errno(e, target_);
        return false;
    }
    // Room for the longer text first: a full disk fails here with the file as it was.
    if (fresh.size() > old.size()) {
        if (fallocate(tfd, FALLOC_FL_KEEP_SIZE, 0, off_t(fresh.size())) != 0 && errno != EOPNOTSUPP) {
            *err = error_from_errno(errno, target_);
            return false;
        }
    }
    if (fault("room", err)) return false;

    // The old bytes are kept until the new ones are whole.
    const std::string folder = journal_folder();
    if (!make_dirs_now(folder)) {
        *err = error_from_errno(errno, folder);
        return false;
    }
    const std::string tag = unique_tag();
    const std::string part = folder + "/" + tag + ".part", journal = folder + "/" + tag + ".journal";
    const int jfd = open(part.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (jfd < 0) {
        *err = error_from_errno(errno, part);
        return false;
    }
    JournalHead head{};
    std::memcpy(head.magic, kJournalMagic, sizeof head.magic);
    head.dev = uint64_t(st.st_dev);
    head.ino = uint64_t(st.st_ino);
    head.size = old.size();
    head.pathLen = uint32_t(target_.size());
    const bool journaled = flock(jfd, LOCK_EX) == 0 && write_all(jfd, &head, sizeof head, -1, &e) &&
                           write_all(jfd, target_.data(), target_.size(), -1, &e) &&
                           write_all(jfd, old.data(), old.size(), -1, &e) && fsync(jfd) == 0 &&
                           rename(part.c_str(), journal.c_str()) == 0;
    if (!journaled) {
        if (!e) e = errno;
        unlink(part.c_str());
        close(jfd);
        *err = error_from_errno(e, target_);
        return false;
    }
    const auto drop_journal = [&] {
        unlink(journal.c_str());
        close(jfd);
    };
    if (fault("rename", err)) {
        drop_journal();
        return false;
    }
    if (!write_all(tfd, fresh.data(), fresh.size(), 0, &e) || ftruncate(tfd, off_t(fresh.size())) != 0 ||
        fsync(tfd) != 0) {
        if (!e) e = errno;
        // The old bytes go back where they were: their blocks are still the file's.
        int ignored = 0;
        if (write_all(tfd, old.data(), old.size(), 0, &ignored) && ftruncate(tfd, off_t(old.size())) == 0 &&
            fsync(tfd) == 0)
            drop_journal();
        else
            close(jfd);   // the journal stays for the next replacement to put the old bytes back
        *err = error_from_errno(e, target_);
        return false;
    }
    if (fault("renamed", err)) {
        drop_journal();
        return false;
    }
    drop_journal();
    return true;
}

bool replace_file(const std::string& path, const void* data, size_t n, DWORD* err,
                  const Replacement::Options& options) {
    std::unique_ptr<Replacement> r = Replacement::begin(path, err, options);
    if (!r || !r->reserve(n, err)) return false;
    int e = 0;
    if (!write_all(r->fd(), data, n, -1, &e)) {
        *err = error_from_errno(e, path);
        return false;
    }
    return r->commit(err);
}

}  // namespace plat
