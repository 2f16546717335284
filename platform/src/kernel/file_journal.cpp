// Journals of files written in place, and marks of the hidden files replacements name.
//
// A file written where it stands is locked (flock on the file itself) for the whole write. Before its first byte
// changes, a journal named for the file's device and inode holds its absolute path, its old bytes and its new
// ones. A later process that finds the journal takes the same lock, checks that the journal still has its name (a
// writer that finished has removed it) and sets the file against both texts: old or new, the journal just goes; a
// mix a stop could leave (new bytes up to an offset, old ones after it) gets its old bytes back; anything else
// was changed by somebody since and is left alone. A journal whose file cannot be found now stays for a later try.
//
// Journals are replayed only from a folder this user alone can write, and only this user's: another user's file
// would otherwise be written with bytes of their choosing.
#include "file_journal.h"

#include "paths.h"
#include "state.h"
#include "plat/error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace plat {
namespace {

constexpr char kFolder[] = "replacing";
constexpr char kMarksLock[] = ".marks.lock";
constexpr char kJournalTail[] = ".journal";
constexpr char kPartTail[] = ".part";
constexpr char kMarkTail[] = ".temp";
constexpr char kTempHead[] = ".~";
constexpr char kTempTail[] = ".replacing";
constexpr char kMagicV1[8] = {'V', 'R', 'N', 'J', 'R', 'N', 'L', '1'};
constexpr char kMagic[8] = {'V', 'R', 'N', 'J', 'R', 'N', 'L', '2'};

// The first journals a build wrote: identity, path and old bytes only.
struct JournalHeadV1 {
    char magic[8];
    uint64_t dev;
    uint64_t ino;
    uint64_t size;
    uint32_t pathLen;
};
static_assert(sizeof(JournalHeadV1) == 40 && offsetof(JournalHeadV1, pathLen) == 32);

// Followed by the absolute path, the old bytes and the new ones. A journal one build leaves, the next reads.
struct JournalHead {
    char magic[8];
    uint64_t dev;
    uint64_t ino;
    uint64_t oldSize;
    uint64_t newSize;
    uint32_t pathLen;
    uint32_t reserved;
};
static_assert(sizeof(JournalHead) == 48 && offsetof(JournalHead, oldSize) == 24 &&
              offsetof(JournalHead, newSize) == 32 && offsetof(JournalHead, pathLen) == 40);

std::string journal_name(uint64_t dev, uint64_t ino) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llx-%llx", static_cast<unsigned long long>(dev),
                  static_cast<unsigned long long>(ino));
    return buf;
}

bool read_fd(int fd, std::string* out) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    out->resize(size_t(st.st_size));
    for (size_t done = 0; done < out->size();) {
        const ssize_t r = pread(fd, out->data() + done, out->size() - done, off_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) {
            out->resize(done);   // cut meanwhile
            break;
        }
        done += size_t(r);
    }
    return true;
}

bool pwrite_all(int fd, const char* p, size_t n, off_t at, int* e) {
    for (size_t done = 0; done < n;) {
        const ssize_t w = pwrite(fd, p + done, n - done, at + off_t(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            *e = w < 0 ? errno : EIO;
            return false;
        }
        done += size_t(w);
    }
    return true;
}

// A folder this user alone can write: anything else could hold another user's journal or mark.
bool own_folder(const std::string& path, struct stat* st) {
    return lstat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode) && st->st_uid == geteuid() &&
           !(st->st_mode & (S_IWGRP | S_IWOTH));
}

void warn_shared_folder(const std::string& folder) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> g(lock);
    if (told.insert(folder).second)
        std::fprintf(stderr,
                     "platform: the state folder %s is not this user's alone (another user may write it): files "
                     "are not written in place, nor mended, through it\n",
                     folder.c_str());
}

// Takes the file's lock, waiting a while for a writer at work; false when it stays taken.
bool lock_waiting(int fd) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(10);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (steady_clock::now() > until) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

struct Parsed {
    bool v1 = false;
    uint64_t dev = 0, ino = 0;
    std::string path;
    std::string_view old, fresh;
};

bool parse(const std::string& bytes, Parsed* p) {
    if (bytes.size() >= sizeof(JournalHead) && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0) {
        JournalHead h;
        std::memcpy(&h, bytes.data(), sizeof h);
        const uint64_t body = bytes.size() - sizeof h;
        if (h.pathLen == 0 || h.pathLen > 65536 || h.oldSize > body || h.newSize > body ||
            uint64_t(h.pathLen) + h.oldSize + h.newSize != body)
            return false;
        const char* at = bytes.data() + sizeof h;
        p->dev = h.dev;
        p->ino = h.ino;
        p->path.assign(at, h.pathLen);
        p->old = std::string_view(at + h.pathLen, size_t(h.oldSize));
        p->fresh = std::string_view(at + h.pathLen + h.oldSize, size_t(h.newSize));
        return true;
    }
    if (bytes.size() >= sizeof(JournalHeadV1) && std::memcmp(bytes.data(), kMagicV1, sizeof kMagicV1) == 0) {
        JournalHeadV1 h;
        std::memcpy(&h, bytes.data(), sizeof h);
        const uint64_t body = bytes.size() - sizeof h;
        if (h.pathLen == 0 || h.pathLen > 65536 || h.size > body || uint64_t(h.pathLen) + h.size != body) return false;
        p->v1 = true;
        p->dev = h.dev;
        p->ino = h.ino;
        p->path.assign(bytes.data() + sizeof h, h.pathLen);
        p->old = std::string_view(bytes.data() + sizeof h + h.pathLen, size_t(h.size));
        return true;
    }
    return false;
}

// The identity and path a journal names, without its texts, which may be long: a journal whose file is not found
// is looked at again by every command until it is.
bool read_head(int fd, Parsed* p) {
    char head[sizeof(JournalHead)] = {};
    const ssize_t got = pread(fd, head, sizeof head, 0);
    uint32_t pathLen = 0;
    size_t at = 0;
    if (got >= ssize_t(sizeof(JournalHead)) && std::memcmp(head, kMagic, sizeof kMagic) == 0) {
        JournalHead h;
        std::memcpy(&h, head, sizeof h);
        p->dev = h.dev, p->ino = h.ino, pathLen = h.pathLen, at = sizeof h;
    } else if (got >= ssize_t(sizeof(JournalHeadV1)) && std::memcmp(head, kMagicV1, sizeof kMagicV1) == 0) {
        JournalHeadV1 h;
        std::memcpy(&h, head, sizeof h);
        p->dev = h.dev, p->ino = h.ino, pathLen = h.pathLen, at = sizeof h, p->v1 = true;
    } else {
        return false;
    }
    if (pathLen == 0 || pathLen > 65536) return false;
    p->path.resize(pathLen);
    return pread(fd, p->path.data(), pathLen, off_t(at)) == ssize_t(pathLen);
}

enum class Outcome { Done, Kept };

// The file `fd` (locked, the journal's own) set against the journal `jfd`; the journal's name goes when done.
Outcome settle(int fd, int jfd, const std::string& journalPath) {
    struct stat jst;
    // Its writer finished and removed it while this process waited for the lock: nothing to do.
    if (fstat(jfd, &jst) != 0 || jst.st_nlink == 0) return Outcome::Done;
    std::string bytes, file;
    Parsed p;
    if (!read_fd(jfd, &bytes) || !parse(bytes, &p)) {
        // A journal cut before its name was given cannot be; one that reads wrong is nobody's to replay.
        unlink(journalPath.c_str());
        return Outcome::Done;
    }
    if (!read_fd(fd, &file)) return Outcome::Kept;
    // The first journals kept no new bytes, so a mix cannot be told from a finished write or an edit: the file
    // is left as it is.
    if (!p.v1) {
        const JournalMatch m = journal_match(file, p.old, p.fresh);
        int e = 0;
        if ((m == JournalMatch::Mix || m == JournalMatch::MixAdded) &&
            !journal_restore(fd, p.old, m == JournalMatch::MixAdded, &e))
            return Outcome::Kept;
    }
    unlink(journalPath.c_str());
    return Outcome::Done;
}

// The marks of hidden files whose writers are gone: the hidden files go, and their marks.
void sweep_marks(const std::string& folder, const std::vector<std::string>& marks) {
    for (const std::string& name : marks) {
        const std::string markPath = folder + "/" + name;
        std::string temp;
        const int mfd = open(markPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (mfd < 0) continue;
        struct stat mst;
        const bool ours = fstat(mfd, &mst) == 0 && S_ISREG(mst.st_mode) && mst.st_uid == geteuid() &&
                          read_fd(mfd, &temp);
        close(mfd);
        if (!ours) continue;
        const size_t slash = temp.rfind('/');
        const std::string base = slash == std::string::npos ? std::string() : temp.substr(slash + 1);
        // Only what a replacement names itself is ever removed.
        if (temp.empty() || temp[0] != '/' || base.compare(0, 2, kTempHead) != 0 || !ends_with(base, kTempTail)) {
            unlink(markPath.c_str());
            continue;
        }
        const int tfd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (tfd < 0) {
            if (errno == ENOENT) unlink(markPath.c_str());
            continue;
        }
        struct stat tst;
        // A writer of a named hidden file holds it locked while it lives.
        if (fstat(tfd, &tst) == 0 && S_ISREG(tst.st_mode) && tst.st_uid == geteuid() &&
            flock(tfd, LOCK_EX | LOCK_NB) == 0) {
            unlink(temp.c_str());
            unlink(markPath.c_str());
        }
        close(tfd);
    }
}

}  // namespace

namespace {

// Whether `file`, as long as the old bytes, is the new bytes up to some offset and the old ones after it.
bool cut_over(std::string_view file, std::string_view old, std::string_view fresh) {
    size_t head = 0;   // how far the file starts as the new bytes
    while (head < file.size() && head < fresh.size() && file[head] == fresh[head]) ++head;
    size_t tail = file.size();   // from where on it ends as the old bytes
    while (tail > 0 && file[tail - 1] == old[tail - 1]) --tail;
    return tail <= head;
}

}  // namespace

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string unique_tag() {
    static std::atomic<unsigned> counter{0};
    uint64_t v = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(getpid()) << 32) ^
                 (uint64_t(counter++) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i, v /= 36) s += digits[v % 36];
    return s;
}

JournalMatch journal_match(std::string_view file, std::string_view old, std::string_view fresh) {
    if (file == fresh) return JournalMatch::New;
    if (file == old) return JournalMatch::Old;
    // Written from the start, the new bytes lengthen the file as they pass its end; it is cut to their length
    // only once they are all there.
    if (file.size() > old.size() && file.size() <= fresh.size() && fresh.compare(0, file.size(), file) == 0)
        return JournalMatch::Mix;
    if (file.size() == old.size()) return cut_over(file, old, fresh) ? JournalMatch::Mix : JournalMatch::Changed;
    // Longer, the file may be a stop's mix that somebody then added to: the added bytes are theirs to keep. A file
    // that begins with the whole old text is no write added to; one that begins with the whole new text is a
    // finished write added to, unless the old text's tail follows it, as it does when the new text was written
    // whole but the file not yet cut to its length.
    if (file.size() <= old.size() || file.compare(0, old.size(), old) == 0) return JournalMatch::Changed;
    const std::string_view head = file.substr(0, old.size());
    if (!cut_over(head, old, fresh)) return JournalMatch::Changed;
    if (file.compare(0, fresh.size(), fresh) == 0 &&
        (fresh.size() >= old.size() || head.substr(fresh.size()) != old.substr(fresh.size())))
        return JournalMatch::Changed;
    return JournalMatch::MixAdded;
}

std::string journal_folder(bool make, DWORD* err) {
    *err = ERROR_SUCCESS;
    const std::string state = make ? state_dir() : state_dir_name();
    struct stat st;
    if (lstat(state.c_str(), &st) != 0) {
        *err = ERROR_PATH_NOT_FOUND;
        return {};
    }
    // Told when a write is refused for it; a recovery that finds nothing it may replay says nothing.
    if (!own_folder(state, &st)) {
        if (make) warn_shared_folder(state);
        *err = ERROR_ACCESS_DENIED;
        return {};
    }
    const std::string folder = state + "/" + kFolder;
    if (make && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *err = ERROR_ACCESS_DENIED;
        return {};
    }
    if (lstat(folder.c_str(), &st) != 0) {
        *err = ERROR_PATH_NOT_FOUND;
        return {};
    }
    if (!own_folder(folder, &st)) {
        if (make) warn_shared_folder(folder);
        *err = ERROR_ACCESS_DENIED;
        return {};
    }
    return folder;
}

Journal::~Journal() {
    if (fd_ >= 0) close(fd_);
}

bool Journal::write(const struct stat& st, const std::string& absPath, std::string_view old, std::string_view fresh,
                    DWORD* err) {
    const std::string folder = journal_folder(true, err);
    if (folder.empty()) {
        if (*err == ERROR_SUCCESS) *err = ERROR_PATH_NOT_FOUND;
        return false;
    }
    JournalHead head{};
    std::memcpy(head.magic, kMagic, sizeof head.magic);
    head.dev = uint64_t(st.st_dev);
    head.ino = uint64_t(st.st_ino);
    head.oldSize = old.size();
    head.newSize = fresh.size();
    head.pathLen = uint32_t(absPath.size());
    const std::string name = folder + "/" + journal_name(head.dev, head.ino);
    int e = 0;
    const auto fill = [&](int fd) {
        off_t at = 0;
        for (const std::string_view part : {std::string_view(reinterpret_cast<const char*>(&head), sizeof head),
                                            std::string_view(absPath), old, fresh}) {
            if (!pwrite_all(fd, part.data(), part.size(), at, &e)) return false;
            at += off_t(part.size());
        }
        if (fsync(fd) != 0) return e = errno, false;
        return true;
    };
    const std::string target = name + kJournalTail;
    // Unnamed until whole, the journal is found by nobody before it can be replayed; a name already there is a
    // journal that could not be replayed, and it is not written over.
    int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (!fill(fd) || linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (!e) e = errno;
            close(fd);
            *err = error_from_errno(e, target);
            return false;
        }
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        MarksLock shared(false, true);
        const std::string part = name + "." + unique_tag() + kPartTail;
        fd = open(part.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        const bool ok = fd >= 0 && fill(fd) && link(part.c_str(), target.c_str()) == 0;
        if (!ok && !e) e = errno;
        if (fd >= 0) unlink(part.c_str());
        if (!ok) {
            if (fd >= 0) close(fd);
            *err = error_from_errno(e, target);
            return false;
        }
    } else {
        *err = error_from_errno(errno, folder);
        return false;
    }
    name_ = target;
    fd_ = fd;
    return true;
}

void Journal::drop() {
    if (!name_.empty()) unlink(name_.c_str());
    name_.clear();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool journal_restore(int fd, std::string_view old, bool keepAdded, int* e) {
    struct stat st;
    if (fstat(fd, &st) != 0) return *e = errno, false;
    // Longer than the old bytes, the file is the new ones so far: cut, it is a shorter mix.
    if (!keepAdded && uint64_t(st.st_size) > old.size() && ftruncate(fd, off_t(old.size())) != 0)
        return *e = errno, false;
    // A page at a time from the end: a stop between two leaves new bytes before old ones, which the next
    // recovery mends in turn; a write within one page is not cut by a stop.
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? size_t(pageSize) : 4096;
    for (size_t end = old.size(); end > 0;) {
        const size_t start = (end - 1) / page * page;
        if (!pwrite_all(fd, old.data() + start, end - start, off_t(start), e)) return false;
        end = start;
    }
    if (fsync(fd) != 0) return *e = errno, false;
    return true;
}

bool journal_recover_locked(int fd, const struct stat& st) {
    DWORD err = 0;
    const std::string folder = journal_folder(false, &err);
    if (folder.empty()) return err != ERROR_ACCESS_DENIED;
    const std::string path = folder + "/" + journal_name(uint64_t(st.st_dev), uint64_t(st.st_ino)) + kJournalTail;
    const int jfd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (jfd < 0) return errno == ENOENT;
    struct stat jst;
    Outcome o = Outcome::Kept;
    if (fstat(jfd, &jst) == 0 && S_ISREG(jst.st_mode) && jst.st_uid == geteuid()) o = settle(fd, jfd, path);
    close(jfd);
    return o == Outcome::Done;
}

void journal_recover_file(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Nearly always there is no journal at all, and this costs a failed look-up.
    const std::string probe = state_dir_name() + "/" + kFolder + "/" +
                              journal_name(uint64_t(st.st_dev), uint64_t(st.st_ino)) + kJournalTail;
    if (access(probe.c_str(), F_OK) != 0) return;
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat now;
    if (fstat(fd, &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino && lock_waiting(fd))
        journal_recover_locked(fd, now);
    close(fd);
}

void journal_recover_all() {
    DWORD err = 0;
    const std::string folder = journal_folder(false, &err);
    if (folder.empty()) return;
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> journals, parts, marks;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (ends_with(name, kJournalTail)) journals.push_back(name);
        else if (ends_with(name, kPartTail)) parts.push_back(name);
        else if (ends_with(name, kMarkTail)) marks.push_back(name);
    }
    closedir(d);
    for (const std::string& name : journals) {
        const std::string path = folder + "/" + name;
        const int jfd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (jfd < 0) continue;
        struct stat jst;
        Parsed p;
        if (fstat(jfd, &jst) != 0 || !S_ISREG(jst.st_mode) || jst.st_uid != geteuid() || !read_head(jfd, &p)) {
            close(jfd);
            continue;
        }
        // The file as the journal names it; where it is not found there now, the journal waits for a later try
        // (or for an open of the file under another of its names).
        const int fd = open(p.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_dev) == p.dev &&
            uint64_t(st.st_ino) == p.ino && flock(fd, LOCK_EX | LOCK_NB) == 0)
            settle(fd, jfd, path);
        if (fd >= 0) close(fd);
        close(jfd);
    }
    if (parts.empty() && marks.empty()) return;
    // Held exclusive, no writer is between naming a part or a hidden file and locking it: those left are orphans.
    MarksLock sweep(true, false);
    if (!sweep.held()) return;
    for (const std::string& name : parts) {
        const std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
    }
    sweep_marks(folder, marks);
}

void journal_recover_all_once() {
    static std::mutex lock;
    static std::set<std::string> done;
    {
        std::lock_guard<std::mutex> g(lock);
        if (!done.insert(state_dir_name()).second) return;
    }
    journal_recover_all();
}

MarksLock::MarksLock(bool exclusive, bool wait) {
    DWORD err = 0;
    const std::string folder = journal_folder(true, &err);
    if (folder.empty()) return;
    fd_ = open((folder + "/" + kMarksLock).c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int r;
    do r = flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        busy_ = errno == EWOULDBLOCK;
        release();
    }
}

MarksLock::~MarksLock() { release(); }

int MarksLock::take() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void MarksLock::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void TempMark::begin(const std::string& absFolder, const std::string& tempName) {
    DWORD err = 0;
    const std::string folder = journal_folder(true, &err);
    if (folder.empty() || absFolder.empty() || absFolder[0] != '/') return;
    MarksLock shared(false, true);
    if (!shared.held()) return;
    const std::string mark = folder + "/" + unique_tag() + kMarkTail;
    const int fd = open(mark.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const std::string text = absFolder + "/" + tempName;
    int e = 0;
    const bool ok = pwrite_all(fd, text.data(), text.size(), 0, &e);
    close(fd);
    if (!ok) {
        unlink(mark.c_str());
        return;
    }
    mark_ = mark;
    // The lock moves to the mark: held until the hidden file is locked by its writer or has its final name.
    lockFd_ = shared.take();
}

void TempMark::unlock() {
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
}

void TempMark::done() {
    if (!mark_.empty()) unlink(mark_.c_str());
    mark_.clear();
    unlock();
}

}  // namespace plat
