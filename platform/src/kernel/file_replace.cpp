// New contents for a named file, taken whole or not at all.
//
// The new bytes go to a file of the target's own folder that has no name yet (or a hidden name where the file
// system cannot make unnamed files); once they are whole and flushed, the file takes the old file's mode and
// owner and extended attributes and is renamed over it. A process killed before the rename leaves nothing behind
// but, at worst, one hidden file, marked in the state folder, that the next command removes.
//
// A rename makes a new file. Where that would lose what the user has (a file with several names, a file whose
// owner or attributes this process cannot give to another, a folder it may not create in) the new bytes are
// written over the old ones instead, under the file's lock: room is taken first, and a journal keeps the old
// bytes and the new ones until the new ones are whole (file_journal.h says how the next command reads it).
#include "file_replace.h"

#include "file_journal.h"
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
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

constexpr char kTempPrefix[] = ".~";
constexpr char kTempSuffix[] = ".replacing";


// The test seam: PLAT_FILE_FAULT_STEP names a step (open, room, rename, named, written, renamed) at which a
// replacement of a file whose path ends in PLAT_FILE_FAULT_FILE (any file when unset) stops the process
// (PLAT_FILE_FAULT_ACTION kill, the default) or fails as a full disk would (fail). Written in place, "rename" is the
// journal made, "written" the new bytes written but the file not yet cut, "renamed" all flushed.
enum class Fault { None, Kill, Fail };
Fault fault_at(const char* step, const std::string& target) {
    const char* want = std::getenv("PLAT_FILE_FAULT_STEP");
    if (!want || std::strcmp(want, step) != 0) return Fault::None;
    const char* file = std::getenv("PLAT_FILE_FAULT_FILE");
    if (file && *file && !ends_with(target, file)) return Fault::None;
    const char* action = std::getenv("PLAT_FILE_FAULT_ACTION");
    return action && std::strcmp(action, "fail") == 0 ? Fault::Fail : Fault::Kill;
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
    // A replacement that is naming its hidden file holds this shared until the file is locked.
    MarksLock sweep(true, false);
    if (sweep.busy()) return;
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

// Gives the new file `fd` the extended attributes of the file at `path` (its access lists and security labels among
// them); false where one cannot be read or set.
bool copy_attributes(const std::string& path, int fd) {
    ssize_t n = listxattr(path.c_str(), nullptr, 0);
    if (n < 0) return errno == ENOTSUP;
    if (n == 0) return true;
    std::vector<char> names(size_t(n) + 1);
    n = listxattr(path.c_str(), names.data(), names.size() - 1);
    if (n < 0) return false;
    std::vector<char> value;
    for (size_t at = 0; at < size_t(n);) {
        const char* name = names.data() + at;
        at += std::strlen(name) + 1;
        const ssize_t len = getxattr(path.c_str(), name, nullptr, 0);
        if (len < 0) return false;
        value.resize(size_t(len) + 1);
        const ssize_t got = getxattr(path.c_str(), name, value.data(), size_t(len));
        if (got < 0 || fsetxattr(fd, name, value.data(), size_t(got), 0) != 0) return false;
    }
    return true;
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
    // Cheap where nothing was left: one look into the journal folder.
    journal_recover_all();
    std::unique_ptr<Replacement> r(new Replacement);
    if (!resolve(path, &r->target_, &r->exists_, &r->old_, err)) return nullptr;
    // A journal of this file under another of its names: the file is mended before it is read or replaced.
    if (r->exists_) journal_recover_file(r->target_);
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
    r->newMode_ = options.newMode >= 0 ? mode_t(options.newMode) & 07777 : mode_t(0666) & ~mode_t(process_umask());
    r->dirFd_ = open(r->folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r->dirFd_ < 0) {
        *err = error_from_errno(errno, r->folder_);
        return nullptr;
    }
    // Journals and marks name the file for a process that may run from any folder.
    if (char* abs = realpath(r->folder_.c_str(), nullptr)) {
        r->absFolder_ = abs;
        std::free(abs);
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
                // Marked, and locked before the mark's lock goes, so that no sweep takes it from a live writer.
                r->mark_.begin(r->absFolder_, r->tempName_);
                r->fd_ = openat(r->dirFd_, r->tempName_.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW,
                                0600);
                if (r->fd_ >= 0) break;
                r->mark_.done();
                if (errno != EEXIST) break;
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
    r->mark_.unlock();
    if (r->fault("open", err)) return nullptr;
    return r;
}

Replacement::~Replacement() {
    if (!committed_ && !tempName_.empty() && dirFd_ >= 0) unlinkat(dirFd_, tempName_.c_str(), 0);
    if (fd_ >= 0) close(fd_);
    if (dirFd_ >= 0) close(dirFd_);
    mark_.done();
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
        // Its access lists and labels too; one this process may not set keeps the file where it stands.
        if (!copy_attributes(target_, fd_)) return commit_in_place(err);
    } else if (fchmod(fd_, newMode_) != 0) {
        *err = error_from_errno(errno, target_);
        return false;
    }
    if (fault("rename", err)) return false;
    if (unnamed_) {
        // The file gets a hidden name first: an unnamed file cannot be renamed over another. The name is marked
        // until the rename, so that a kill between the two leaves nothing the next command does not remove.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int tries = 0; tries < 16; ++tries) {
            tempName_ = temp_name(name_);
            mark_.begin(absFolder_, tempName_);
            if (linkat(AT_FDCWD, self.c_str(), dirFd_, tempName_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
            const int e = errno;
            mark_.done();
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
    if (fault("named", err)) return false;
    if (renameat(dirFd_, tempName_.c_str(), dirFd_, name_.c_str()) != 0) {
        const int e = errno;
        unlinkat(dirFd_, tempName_.c_str(), 0);
        tempName_.clear();
        mark_.done();
        // A name that is a mount point of its own cannot be renamed over; it is written where it stands.
        if (exists_ && (e == EBUSY || e == EXDEV)) return commit_in_place(err);
        *err = error_from_errno(e, target_);
        return false;
    }
    tempName_.clear();
    mark_.done();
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
    // Writers of one file take turns, and a recovery waits for the writer at work: the lock is the file's own,
    // whichever of its names it was opened by, and it goes with the process however that ends.
    int locked;
    do locked = flock(tfd, LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        *err = error_from_errno(errno, target_);
        return false;
    }
    struct stat st, named;
    if (fstat(tfd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old_.st_dev || st.st_ino != old_.st_ino ||
        stat(target_.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        *err = ERROR_ACCESS_DENIED;   // something else came to stand at the name
        return false;
    }
    // What a writer killed on this file left is mended first: its journal is this file's one journal.
    if (!journal_recover_locked(tfd, st)) {
        *err = ERROR_ACCESS_DENIED;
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

    // The old bytes and the new ones are kept until the new ones are whole, so that whoever comes next can tell
    // what a stop left. The path is absolute: the next command may run from another folder.
    const std::string absPath = absFolder_.empty() ? target_ : absFolder_ + "/" + name_;
    Journal journal;
    if (!journal.write(st, absPath, std::string_view(old.data(), old.size()),
                       std::string_view(fresh.data(), fresh.size()), err))
        return false;
    if (fault("rename", err)) {
        journal.drop();
        return false;
    }
    const bool written = write_all(tfd, fresh.data(), fresh.size(), 0, &e);
    if (written && fault("written", err)) {
        // A failure here is a write that stopped before the file was cut to its length: put back below.
        e = ENOSPC;
    } else if (written && ftruncate(tfd, off_t(fresh.size())) == 0 && fsync(tfd) == 0) {
        if (fault("renamed", err)) {
            journal.drop();
            return false;
        }
        journal.drop();
        return true;
    }
    if (!e) e = errno;
    // The old bytes go back where they were: their blocks are still the file's. Put back whole, the journal goes;
    // otherwise it stays for whoever comes next.
    int ignored = 0;
    if (journal_restore(tfd, std::string_view(old.data(), old.size()), false, &ignored)) journal.drop();
    *err = error_from_errno(e, target_);
    return false;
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
