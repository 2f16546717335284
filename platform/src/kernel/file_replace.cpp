// New contents for a named file, taken whole or not at all.
//
// The new bytes go to a file of the target's own folder that has no name yet (or a hidden name where the file
// system cannot make unnamed files); once they are whole and flushed, the file takes exactly the old file's owner,
// extended attributes (what it inherited from its folder and the old file lacked removed) and mode, and is renamed
// over it. A process killed before the rename leaves nothing behind but, at worst, one hidden file, marked in the
// state folder, that the next command removes.
//
// A rename makes a new file. Where that would lose what the user has (a file with several names, a file whose
// owner or attributes this process cannot give to another, a folder it may not create in) the new bytes are
// written over the old ones instead, under the file's lock: room is taken first, and a journal keeps the old
// bytes and the new ones until the new ones are whole (file_journal.h says how the next command reads it).
//
// What can be learnt once in a process is learnt once: the state folder and its journals are looked at by the
// first file a command touches, and a folder's hidden leftovers are swept by its first replacement.
#include "file_replace.h"

#include "file_journal.h"
#include "paths.h"
#include "state.h"
#include "plat/error.h"

#include <algorithm>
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
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace plat {
namespace {

constexpr char kTempPrefix[] = ".~";
constexpr char kTempSuffix[] = ".replacing";


// The test seam: PLAT_FILE_FAULT_STEP names a step (open, room, rename, named, torn, written, renamed) at which a
// replacement of a file whose path ends in PLAT_FILE_FAULT_FILE (any file when unset) stops the process
// (PLAT_FILE_FAULT_ACTION kill, the default) or fails as a full disk would (fail). Written in place, "rename" is the
// journal made, "torn" the new bytes written up to the last page boundary before their end (where a write stopped
// inside write(2) ends), "written" the new bytes written but the file not yet cut, "renamed" all flushed and the
// journal marked finished.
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

// Removes the hidden files that replacements killed between naming their file and renaming it left in a folder, the
// first time this process replaces a file there.
void sweep_left_temps(int dirFd, const std::string& absFolder) {
    static auto* lock = new std::mutex;
    static auto* swept = new std::set<std::pair<pid_t, std::string>>;
    const auto key = std::make_pair(own_pid(), absFolder);
    {
        std::lock_guard<std::mutex> g(*lock);
        if (!absFolder.empty() && swept->count(key)) return;
    }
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
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == own_uid() && flock(fd, LOCK_EX | LOCK_NB) == 0)
            unlinkat(dirFd, name.c_str(), 0);
        close(fd);
    }
    closedir(d);
    std::lock_guard<std::mutex> g(*lock);
    if (!absFolder.empty()) swept->insert(key);
}

// The names of a file's extended attributes, listed by `list` (listxattr's or flistxattr's way); none where its
// file system keeps none, false where they cannot be listed.
template <typename List>
bool attribute_names(List list, std::vector<std::string>* out) {
    for (int tries = 0; tries < 4; ++tries) {
        ssize_t n = list(nullptr, 0);
        if (n < 0) return errno == ENOTSUP;
        if (n == 0) return true;
        std::vector<char> names(static_cast<size_t>(n));
        n = list(names.data(), names.size());
        if (n < 0 && errno == ERANGE) continue;   // more were set meanwhile
        if (n < 0) return false;
        for (size_t at = 0; at < size_t(n);) {
            const size_t len = strnlen(names.data() + at, size_t(n) - at);
            out->emplace_back(names.data() + at, len);
            at += len + 1;
        }
        return true;
    }
    return false;
}

// Gives the new file `fd` exactly the extended attributes of the file at `path`, its access lists and security
// labels among them: what the new file inherited from its folder (a default access list) and the old file lacks
// would let others read what only its owner could. False where one cannot be read, set or removed.
bool copy_attributes(const std::string& path, int fd) {
    std::vector<std::string> had, inherited;
    if (!attribute_names([&](char* b, size_t n) { return listxattr(path.c_str(), b, n); }, &had) ||
        !attribute_names([&](char* b, size_t n) { return flistxattr(fd, b, n); }, &inherited))
        return false;
    for (const std::string& name : inherited)
        if (std::find(had.begin(), had.end(), name) == had.end() && fremovexattr(fd, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    std::vector<char> value;
    for (const std::string& name : had) {
        const ssize_t len = getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (len < 0) return false;
        value.resize(size_t(len) + 1);
        const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), size_t(len));
        if (got < 0 || fsetxattr(fd, name.c_str(), value.data(), size_t(got), 0) != 0) return false;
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
    // The first file of a command mends what killed writers left: one look into the journal folder. A file that
    // has a journal of its own is mended under its lock where it is written in place, or replaced whole.
    journal_recover_all_once();
    std::unique_ptr<Replacement> r(new Replacement);
    if (!resolve(path, &r->target_, &r->exists_, &r->old_, err)) return nullptr;
    // A file nobody may write is read-only, as on the system: it is not replaced. What its owner (or root) may write
    // its mode says; for anybody else the kernel is asked.
    if (r->exists_ && (!(r->old_.st_mode & S_IWUSR) || (r->old_.st_uid != own_uid() && own_uid() != 0 &&
                                                         access(r->target_.c_str(), W_OK) != 0))) {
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
    if (!r->folder_.empty() && r->folder_[0] == '/') {
        r->absFolder_ = r->folder_;
    } else if (char* cwd = getcwd(nullptr, 0)) {
        r->absFolder_ = std::string(cwd) + (r->folder_ == "." ? "" : "/" + r->folder_);
        std::free(cwd);
    }
    r->stateFile_ = options.stateFile;
    sweep_left_temps(r->dirFd_, r->absFolder_);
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
    // The file is new and this process's alone: the lock is there at once.
    if (!r->inPlace_ && flock(r->fd_, LOCK_EX | LOCK_NB) != 0) {
        *err = error_from_errno(errno);
        return nullptr;
    }
    r->mark_.unlock();
    if (r->fault("open", err)) return nullptr;
    return r;
}

Replacement::~Replacement() {
    drop_temp();
    if (fd_ >= 0) close(fd_);
    if (dirFd_ >= 0) close(dirFd_);
}

void Replacement::drop_temp() {
    if (!tempName_.empty() && dirFd_ >= 0) unlinkat(dirFd_, tempName_.c_str(), 0);
    tempName_.clear();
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
        // A file this process cannot give to its owner, or cannot give exactly its access lists and labels, keeps
        // them by being written where it stands.
        if ((old_.st_uid != own_uid() || old_.st_gid != own_gid()) && fchown(fd_, old_.st_uid, old_.st_gid) != 0)
            return commit_in_place(err);
        if (!copy_attributes(target_, fd_)) return commit_in_place(err);
        // After the access lists: setting or removing one changes the mode's group bits.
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
        // The file gets a hidden name first: an unnamed file cannot be renamed over another. The name is marked
        // until the rename, so that a kill between the two leaves nothing the next command does not remove.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int tries = 0; tries < 16; ++tries) {
            tempName_ = temp_name(name_);
            if (!stateFile_) mark_.begin(absFolder_, tempName_);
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
        drop_temp();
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
    // A rename that fell back to this leaves no hidden copy beside the user's file.
    drop_temp();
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
    // whichever of its names it was opened by, and it goes with the process however that ends. Another program
    // that holds it longer than any write of ours would is told as such.
    if (const DWORD held = lock_bounded(tfd, LOCK_EX)) {
        *err = held;
        return false;
    }
    struct stat st, named;
    if (fstat(tfd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old_.st_dev || st.st_ino != old_.st_ino ||
        stat(target_.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
        *err = ERROR_ACCESS_DENIED;   // something else came to stand at the name
        return false;
    }
    // What a writer killed on this file left is mended first: its journal is this file's one journal.
    switch (journal_recover_locked(tfd, true, &e)) {
    case Mend::Clean: break;
    case Mend::Foreign: *err = ERROR_ACCESS_DENIED; return false;
    case Mend::Kept: *err = error_from_errno(e ? e : EIO, target_); return false;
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
    if (!journal.write(tfd, absPath, std::string_view(old.data(), old.size()),
                       std::string_view(fresh.data(), fresh.size()), err))
        return false;
    if (fault("rename", err)) {
        journal.drop();
        return false;
    }
    const Fault torn = fault_at("torn", target_);
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? size_t(pageSize) : 4096;
    const size_t upTo = torn == Fault::None || fresh.empty() ? fresh.size() : (fresh.size() - 1) / page * page;
    bool written = write_all(tfd, fresh.data(), upTo, 0, &e);
    if (torn == Fault::Kill) raise(SIGKILL);
    if (torn == Fault::Fail) written = false, e = ENOSPC;
    if (written && fault("written", err)) {
        // A failure here is a write that stopped before the file was cut to its length: put back below.
        e = ENOSPC;
    } else if (written && ftruncate(tfd, off_t(fresh.size())) == 0 && fsync(tfd) == 0) {
        // Marked finished before it goes: a kill between the two leaves a journal that only goes.
        journal.finish();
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
