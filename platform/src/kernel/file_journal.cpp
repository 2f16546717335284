// Journals of files written in place, and marks of the hidden files replacements name.
//
// A file written where it stands is locked (flock on the file itself) for the whole write. Before its first byte
// changes, a journal named for the file's device and inode holds the file's incarnation (its birth time and
// generation, so that a later file given the same inode number is not taken for it), its absolute path, its old
// bytes and its new ones. Once the new bytes are whole and flushed the journal is marked finished, flushed, and
// only then removed: a finished journal is only ever dropped, so that nothing the user does to the file after a
// finished write is undone.
//
// A later process that finds a journal drops it when it is finished, when its file is gone from its path, or when
// another file stands there or at its inode now. Otherwise it takes the file's lock (a writer at work holds it),
// checks that the journal still has its name, and sets the file against both texts: the old or the new bytes, the
// journal just goes; what a stop in the write leaves (the new bytes up to a point, the old ones or nothing after it,
// perhaps with bytes the user added since) gets its old bytes back, the added ones kept; anything else was changed
// by somebody since and is left alone. A mend that must move the user's bytes writes a journal of its own first, to
// be carried forward if it is stopped in turn.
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
#include <linux/fs.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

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
constexpr char kMagicV2[8] = {'V', 'R', 'N', 'J', 'R', 'N', 'L', '2'};
constexpr char kMagic[8] = {'V', 'R', 'N', 'J', 'R', 'N', 'L', '3'};

// How long a file another program holds is waited for: longer than any write of ours holds it, short enough for
// a user at a prompt.
constexpr auto kHoldBound = std::chrono::seconds(5);

// The first journals a build wrote: identity, path and old bytes only.
struct JournalHeadV1 {
    char magic[8];
    uint64_t dev;
    uint64_t ino;
    uint64_t size;
    uint32_t pathLen;
};
static_assert(sizeof(JournalHeadV1) == 40 && offsetof(JournalHeadV1, pathLen) == 32);

// Then the new bytes too, but the file named by its inode number alone.
struct JournalHeadV2 {
    char magic[8];
    uint64_t dev;
    uint64_t ino;
    uint64_t oldSize;
    uint64_t newSize;
    uint32_t pathLen;
    uint32_t reserved;
};
static_assert(sizeof(JournalHeadV2) == 48 && offsetof(JournalHeadV2, oldSize) == 24 &&
              offsetof(JournalHeadV2, newSize) == 32 && offsetof(JournalHeadV2, pathLen) == 40);

// Followed by the absolute path, the old bytes and the new ones. A journal one build leaves, the next reads.
struct JournalHead {
    char magic[8];
    uint64_t dev;         // +8
    uint64_t ino;         // +16
    int64_t birthSec;     // +24  the file's birth time, where known
    uint32_t birthNsec;   // +32
    uint32_t generation;  // +36  the file's generation, where known
    uint32_t known;       // +40  Incarnation::kBirth, Incarnation::kGeneration
    uint32_t state;       // +44  kFinished, kForward: the one field written once the journal has its name
    uint64_t oldSize;     // +48
    uint64_t newSize;     // +56
    uint32_t pathLen;     // +64
    uint32_t reserved;    // +68
};
static_assert(sizeof(JournalHead) == 72 && offsetof(JournalHead, birthSec) == 24 &&
              offsetof(JournalHead, known) == 40 && offsetof(JournalHead, state) == 44 &&
              offsetof(JournalHead, oldSize) == 48 && offsetof(JournalHead, pathLen) == 64);
constexpr uint32_t kFinished = 1;   // the new bytes are whole and flushed: nothing to do but drop the journal
constexpr uint32_t kForward = 2;    // a recovery's own journal: a stop in it is finished, not put back

std::string journal_name(uint64_t dev, uint64_t ino) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llx-%llx", static_cast<unsigned long long>(dev),
                  static_cast<unsigned long long>(ino));
    return buf;
}

size_t page_size() {
    static const size_t page = [] {
        const long n = sysconf(_SC_PAGESIZE);
        return n > 0 ? size_t(n) : size_t(4096);
    }();
    return page;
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

// The file becomes `bytes` whole, flushed.
bool write_whole(int fd, std::string_view bytes, int* e) {
    if (!pwrite_all(fd, bytes.data(), bytes.size(), 0, e)) return false;
    if (ftruncate(fd, off_t(bytes.size())) != 0 || fsync(fd) != 0) return *e = errno, false;
    return true;
}

// A folder this user alone can write: anything else could hold another user's journal or mark.
bool own_folder(const std::string& path, struct stat* st) {
    return lstat(path.c_str(), st) == 0 && S_ISDIR(st->st_mode) && st->st_uid == own_uid() &&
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

struct Parsed {
    int version = 0;
    Incarnation id;
    uint32_t state = 0;
    std::string path;
    std::string_view old, fresh;
};

// The head of any journal a build writes, from the first `got` bytes of `bytes`: its identity, its state, its path
// length, where its path begins, and the sizes of its texts.
bool parse_head(const char* bytes, size_t got, Parsed* p, uint32_t* pathLen, size_t* pathAt, uint64_t* oldSize,
                uint64_t* newSize) {
    if (got >= sizeof(JournalHead) && std::memcmp(bytes, kMagic, sizeof kMagic) == 0) {
        JournalHead h;
        std::memcpy(&h, bytes, sizeof h);
        p->version = 3;
        p->id.dev = h.dev, p->id.ino = h.ino;
        p->id.birthSec = h.birthSec, p->id.birthNsec = h.birthNsec, p->id.generation = h.generation;
        p->id.known = h.known & (Incarnation::kBirth | Incarnation::kGeneration);
        p->state = h.state;
        *pathLen = h.pathLen, *pathAt = sizeof h, *oldSize = h.oldSize, *newSize = h.newSize;
    } else if (got >= sizeof(JournalHeadV2) && std::memcmp(bytes, kMagicV2, sizeof kMagicV2) == 0) {
        JournalHeadV2 h;
        std::memcpy(&h, bytes, sizeof h);
        p->version = 2;
        p->id.dev = h.dev, p->id.ino = h.ino;
        *pathLen = h.pathLen, *pathAt = sizeof h, *oldSize = h.oldSize, *newSize = h.newSize;
    } else if (got >= sizeof(JournalHeadV1) && std::memcmp(bytes, kMagicV1, sizeof kMagicV1) == 0) {
        JournalHeadV1 h;
        std::memcpy(&h, bytes, sizeof h);
        p->version = 1;
        p->id.dev = h.dev, p->id.ino = h.ino;
        *pathLen = h.pathLen, *pathAt = sizeof h, *oldSize = h.size, *newSize = 0;
    } else {
        return false;
    }
    return *pathLen > 0 && *pathLen <= 65536;
}

bool parse(const std::string& bytes, Parsed* p) {
    uint32_t pathLen = 0;
    size_t at = 0;
    uint64_t oldSize = 0, newSize = 0;
    if (!parse_head(bytes.data(), bytes.size(), p, &pathLen, &at, &oldSize, &newSize)) return false;
    const uint64_t body = bytes.size() - at;
    if (oldSize > body || newSize > body || uint64_t(pathLen) + oldSize + newSize != body) return false;
    const char* from = bytes.data() + at;
    p->path.assign(from, pathLen);
    p->old = std::string_view(from + pathLen, size_t(oldSize));
    p->fresh = std::string_view(from + pathLen + oldSize, size_t(newSize));
    return true;
}

// The identity, state and path a journal names, without its texts, which may be long.
bool read_head(int fd, Parsed* p) {
    char head[sizeof(JournalHead)] = {};
    const ssize_t got = pread(fd, head, sizeof head, 0);
    uint32_t pathLen = 0;
    size_t at = 0;
    uint64_t oldSize = 0, newSize = 0;
    if (got <= 0 || !parse_head(head, size_t(got), p, &pathLen, &at, &oldSize, &newSize)) return false;
    p->path.resize(pathLen);
    return pread(fd, p->path.data(), pathLen, off_t(at)) == ssize_t(pathLen);
}

// Whether the journal `p` (its file's stat `jst`) was written for the file open as `fd` (stat `st`). A journal of
// the build before names the inode alone: its file is the one born before the journal was written.
bool names_this_file(const Parsed& p, int fd, const struct stat& st, const struct stat& jst) {
    if (p.id.dev != uint64_t(st.st_dev) || p.id.ino != uint64_t(st.st_ino)) return false;
    Incarnation now;
    if (!incarnation_of(fd, &now)) return false;
    now.dev = uint64_t(st.st_dev), now.ino = uint64_t(st.st_ino);
    if (p.version >= 3) return same_incarnation(p.id, now);
    if (!(now.known & Incarnation::kBirth)) return false;
    return std::make_pair(now.birthSec, int64_t(now.birthNsec)) <=
           std::make_pair(int64_t(jst.st_mtim.tv_sec), int64_t(jst.st_mtim.tv_nsec));
}

void mark_finished(int jfd, uint32_t state) {
    state |= kFinished;
    int e = 0;
    if (pwrite_all(jfd, reinterpret_cast<const char*>(&state), sizeof state, offsetof(JournalHead, state), &e))
        fdatasync(jfd);
}

enum class Outcome { Done, Kept };

// The file `fd` (locked; written to only if `writable`) set against the journal `jfd` found at `journalPath`; the
// journal's name goes when done.
Outcome settle(int fd, bool writable, int jfd, const std::string& journalPath, int* e) {
    struct stat jst, st;
    // Its writer finished and removed it while this process waited for the lock: nothing to do.
    if (fstat(jfd, &jst) != 0 || jst.st_nlink == 0) return Outcome::Done;
    if (fstat(fd, &st) != 0) return *e = errno, Outcome::Kept;
    std::string bytes, file;
    Parsed p;
    if (!read_fd(jfd, &bytes)) return *e = errno, Outcome::Kept;
    // A journal is named only once whole: one that reads wrong is nobody's to replay. A finished one has nothing
    // left to do; the first journals kept no new bytes, so that a stop could not be told from an edit; and a
    // journal of another file that had this inode number before is no journal of this one.
    if (!parse(bytes, &p) || (p.state & kFinished) || p.version == 1 || !names_this_file(p, fd, st, jst)) {
        unlink(journalPath.c_str());
        return Outcome::Done;
    }
    if (!read_fd(fd, &file)) return *e = errno, Outcome::Kept;
    const JournalFit fit = journal_match(file, p.old, p.fresh, page_size());
    const bool forward = p.state & kForward;
    const bool mend = forward ? fit.match == JournalMatch::Old || fit.match == JournalMatch::Mix
                              : fit.match == JournalMatch::Mix || fit.match == JournalMatch::MixAdded;
    if (mend && !writable) return *e = EACCES, Outcome::Kept;
    if (mend && forward) {
        // A mend stopped on its way is finished.
        if (!write_whole(fd, p.fresh, e)) return Outcome::Kept;
        mark_finished(jfd, p.state);
    } else if (mend && fit.addedAt > p.old.size()) {
        // The stopped write ran past the old length and the user added bytes after it: the old bytes and the added
        // ones meet where the old bytes end, so the added ones move; what the file holds now is journaled first.
        std::string target(p.old);
        target.append(file, fit.addedAt, std::string::npos);
        Journal own;
        if (!own.write_forward(fd, p.path, file, target, e) || !write_whole(fd, target, e)) return Outcome::Kept;
        own.finish();
        own.drop();
        return Outcome::Done;
    } else if (mend) {
        if (!journal_restore(fd, p.old, fit.match == JournalMatch::MixAdded, e)) return Outcome::Kept;
        mark_finished(jfd, p.state);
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
        const bool ours = fstat(mfd, &mst) == 0 && S_ISREG(mst.st_mode) && mst.st_uid == own_uid() &&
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
        // A writer of a named hidden file holds it locked while it lives. Root gives the file the owner of the file
        // it replaces before the rename: root's own mark is enough.
        if (fstat(tfd, &tst) == 0 && S_ISREG(tst.st_mode) && (tst.st_uid == own_uid() || own_uid() == 0) &&
            flock(tfd, LOCK_EX | LOCK_NB) == 0) {
            unlink(temp.c_str());
            unlink(markPath.c_str());
        }
        close(tfd);
    }
}

// Whether `file`, as long as the old bytes, is the new bytes up to some offset and the old ones after it.
bool cut_over(std::string_view file, std::string_view old, std::string_view fresh) {
    size_t head = 0;   // how far the file starts as the new bytes
    while (head < file.size() && head < fresh.size() && file[head] == fresh[head]) ++head;
    size_t tail = file.size();   // from where on it ends as the old bytes
    while (tail > 0 && file[tail - 1] == old[tail - 1]) --tail;
    return tail <= head;
}

// Files found held by another program beyond the bound in this process: a later look tries once and does not wait
// again, so that a command that opens a file many times is refused once, not held once per open.
std::mutex& held_lock() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::pair<uint64_t, uint64_t>>& held_files() {
    static auto* s = new std::set<std::pair<uint64_t, uint64_t>>;
    return *s;
}

}  // namespace

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Nothing in this platform changes the process's user or group.
uid_t own_uid() {
    static const uid_t uid = geteuid();
    return uid;
}

gid_t own_gid() {
    static const gid_t gid = getegid();
    return gid;
}

pid_t own_pid() {
    static std::atomic<pid_t> pid = [] {
        pthread_atfork(nullptr, nullptr, [] { pid = getpid(); });
        return getpid();
    }();
    return pid;
}

std::string unique_tag() {
    static std::atomic<unsigned> counter{0};
    uint64_t v = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ (uint64_t(own_pid()) << 32) ^
                 (uint64_t(counter++) * 0x9E3779B97F4A7C15ull);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (int i = 0; i < 8; ++i, v /= 36) s += digits[v % 36];
    return s;
}

bool incarnation_of(int fd, Incarnation* out) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    *out = Incarnation{};
    out->dev = uint64_t(st.st_dev);
    out->ino = uint64_t(st.st_ino);
    struct statx sx;
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        out->birthSec = sx.stx_btime.tv_sec;
        out->birthNsec = sx.stx_btime.tv_nsec;
        out->known |= Incarnation::kBirth;
    }
    // Declared with a long, but the file systems that keep a generation write an int.
    int generation = 0;
    if (ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        out->generation = uint32_t(generation);
        out->known |= Incarnation::kGeneration;
    }
    return true;
}

bool same_incarnation(const Incarnation& a, const Incarnation& b) {
    if (a.dev != b.dev || a.ino != b.ino) return false;
    // What one side knows and the other does not is no sign of the same file.
    if ((a.known & Incarnation::kBirth) != (b.known & Incarnation::kBirth)) return false;
    if ((a.known & Incarnation::kGeneration) != (b.known & Incarnation::kGeneration)) return false;
    if ((a.known & Incarnation::kBirth) && (a.birthSec != b.birthSec || a.birthNsec != b.birthNsec)) return false;
    return !(a.known & Incarnation::kGeneration) || a.generation == b.generation;
}

JournalFit journal_match(std::string_view file, std::string_view old, std::string_view fresh, size_t page) {
    const auto fit = [](JournalMatch m, size_t at = 0) { return JournalFit{m, at}; };
    if (file == fresh) return fit(JournalMatch::New);
    if (file == old) return fit(JournalMatch::Old);
    // Written from the start, the new bytes lengthen the file as they pass its end; it is cut to their length
    // only once they are all there.
    if (file.size() > old.size() && file.size() <= fresh.size() && fresh.compare(0, file.size(), file) == 0)
        return fit(JournalMatch::Mix);
    if (file.size() == old.size()) return fit(cut_over(file, old, fresh) ? JournalMatch::Mix : JournalMatch::Changed);
    if (file.size() < old.size()) return fit(JournalMatch::Changed);
    // Longer, the file may be a stop's mix that somebody then added to: the added bytes are theirs to keep. A file
    // that begins with the whole old text is no write added to; one that begins with the whole new text is a
    // finished write added to, unless the old text's tail follows it, as it does when the new text was written
    // whole but the file not yet cut to its length.
    if (file.compare(0, old.size(), old) == 0) return fit(JournalMatch::Changed);
    if (fresh.size() >= old.size() && file.compare(0, fresh.size(), fresh) == 0) return fit(JournalMatch::Changed);
    // A write stopped past the old length: a stop inside write(2) ends on a page boundary, which is where the
    // added bytes begin. The longest such run of new bytes is the write's: bytes a user adds do not go on as the
    // new text does for a page.
    size_t same = 0;
    while (same < file.size() && same < fresh.size() && file[same] == fresh[same]) ++same;
    const size_t reached = same / page * page;
    if (reached > old.size() && reached < fresh.size()) return fit(JournalMatch::MixAdded, reached);
    if (cut_over(file.substr(0, old.size()), old, fresh)) return fit(JournalMatch::MixAdded, old.size());
    return fit(JournalMatch::Changed);
}

std::string journal_folder(bool make, DWORD* err) {
    struct Found {
        std::string folder;
        DWORD err = ERROR_SUCCESS;
    };
    static auto* lock = new std::mutex;
    static auto* found = new std::map<std::string, Found>;
    const std::string state = state_dir_name();
    {
        std::lock_guard<std::mutex> g(*lock);
        const auto it = found->find(state);
        if (it != found->end()) {
            *err = it->second.err;
            if (*err == ERROR_ACCESS_DENIED && make) warn_shared_folder(state);
            return it->second.folder;
        }
    }
    const auto remember = [&](std::string folder, DWORD e) {
        *err = e;
        // A folder not there yet may be made by another process at any time: only what stands is remembered.
        if (e != ERROR_PATH_NOT_FOUND) {
            std::lock_guard<std::mutex> g(*lock);
            found->emplace(state, Found{folder, e});
        }
        return folder;
    };
    if (make) state_dir();
    struct stat st;
    if (lstat(state.c_str(), &st) != 0) return remember({}, ERROR_PATH_NOT_FOUND);
    // Told when a write is refused for it; a recovery that finds nothing it may replay says nothing.
    if (!own_folder(state, &st)) {
        if (make) warn_shared_folder(state);
        return remember({}, ERROR_ACCESS_DENIED);
    }
    const std::string folder = state + "/" + kFolder;
    if (make && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return remember({}, ERROR_PATH_NOT_FOUND);
    if (lstat(folder.c_str(), &st) != 0) return remember({}, ERROR_PATH_NOT_FOUND);
    if (!own_folder(folder, &st)) {
        if (make) warn_shared_folder(folder);
        return remember({}, ERROR_ACCESS_DENIED);
    }
    return remember(folder, ERROR_SUCCESS);
}

DWORD lock_bounded(int fd, int op) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + kHoldBound;
    auto pause = milliseconds(1);
    while (flock(fd, op | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return error_from_errno(errno);
        if (steady_clock::now() >= until) return ERROR_SHARING_VIOLATION;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, milliseconds(50));
    }
    return ERROR_SUCCESS;
}

Journal::~Journal() {
    if (fd_ >= 0) close(fd_);
}

bool Journal::write(int fd, const std::string& absPath, std::string_view old, std::string_view fresh, DWORD* err) {
    int e = 0;
    if (write_state(fd, absPath, old, fresh, false, &e)) return true;
    *err = e == ENOENT ? DWORD(ERROR_PATH_NOT_FOUND) : e == EACCES ? DWORD(ERROR_ACCESS_DENIED) : error_from_errno(e);
    return false;
}

bool Journal::write_forward(int fd, const std::string& absPath, std::string_view old, std::string_view fresh, int* e) {
    return write_state(fd, absPath, old, fresh, true, e);
}

bool Journal::write_state(int fd, const std::string& absPath, std::string_view old, std::string_view fresh,
                          bool forward, int* e) {
    DWORD err = 0;
    const std::string folder = journal_folder(true, &err);
    if (folder.empty()) return *e = err == ERROR_ACCESS_DENIED ? EACCES : ENOENT, false;
    Incarnation id;
    if (!incarnation_of(fd, &id)) return *e = errno, false;
    JournalHead head{};
    std::memcpy(head.magic, kMagic, sizeof head.magic);
    head.dev = id.dev;
    head.ino = id.ino;
    head.birthSec = id.birthSec;
    head.birthNsec = id.birthNsec;
    head.generation = id.generation;
    head.known = id.known;
    head.state = forward ? kForward : 0;
    head.oldSize = old.size();
    head.newSize = fresh.size();
    head.pathLen = uint32_t(absPath.size());
    const std::string name = folder + "/" + journal_name(head.dev, head.ino);
    const auto fill = [&](int jfd) {
        off_t at = 0;
        for (const std::string_view part : {std::string_view(reinterpret_cast<const char*>(&head), sizeof head),
                                            std::string_view(absPath), old, fresh}) {
            if (!pwrite_all(jfd, part.data(), part.size(), at, e)) return false;
            at += off_t(part.size());
        }
        if (fsync(jfd) != 0) return *e = errno, false;
        return true;
    };
    const std::string target = name + kJournalTail;
    // Unnamed until whole, the journal is found by nobody before it can be replayed; a name already there is a
    // journal that could not be replayed, and it is not written over. A recovery's own journal takes the place of
    // the one it mends by a rename, so that one of the two is there at every moment.
    int jfd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (jfd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return *e = errno, false;
    if (jfd >= 0 && !fill(jfd)) {
        close(jfd);
        return false;
    }
    if (jfd >= 0 && !forward) {
        const std::string self = "/proc/self/fd/" + std::to_string(jfd);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            *e = errno;
            close(jfd);
            return false;
        }
    } else {
        // A named part, which a sweep leaves alone while this lock is held and the part's writer lives.
        MarksLock shared(false, true);
        const std::string part = name + "." + unique_tag() + kPartTail;
        bool ok = false;
        if (jfd >= 0) {
            const std::string self = "/proc/self/fd/" + std::to_string(jfd);
            ok = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, part.c_str(), AT_SYMLINK_FOLLOW) == 0;
        } else {
            jfd = open(part.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
            ok = jfd >= 0 && fill(jfd);
        }
        if (ok) ok = forward ? rename(part.c_str(), target.c_str()) == 0 : link(part.c_str(), target.c_str()) == 0;
        if (!ok && !*e) *e = errno;
        if (jfd >= 0 && (!ok || !forward)) unlink(part.c_str());
        if (!ok) {
            if (jfd >= 0) close(jfd);
            return false;
        }
    }
    name_ = target;
    fd_ = jfd;
    state_ = head.state;
    return true;
}

bool Journal::finish() {
    if (fd_ < 0) return false;
    state_ |= kFinished;
    int e = 0;
    return pwrite_all(fd_, reinterpret_cast<const char*>(&state_), sizeof state_, offsetof(JournalHead, state), &e) &&
           fdatasync(fd_) == 0;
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
    const size_t page = page_size();
    for (size_t end = old.size(); end > 0;) {
        const size_t start = (end - 1) / page * page;
        if (!pwrite_all(fd, old.data() + start, end - start, off_t(start), e)) return false;
        end = start;
    }
    if (fsync(fd) != 0) return *e = errno, false;
    return true;
}

Mend journal_recover_locked(int fd, bool writable, int* e) {
    DWORD err = 0;
    const std::string folder = journal_folder(false, &err);
    if (folder.empty()) return err == ERROR_ACCESS_DENIED ? Mend::Foreign : Mend::Clean;
    struct stat st;
    if (fstat(fd, &st) != 0) return *e = errno, Mend::Kept;
    const std::string path = folder + "/" + journal_name(uint64_t(st.st_dev), uint64_t(st.st_ino)) + kJournalTail;
    int jfd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (jfd < 0 && errno == EACCES) jfd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (jfd < 0) return errno == ENOENT ? Mend::Clean : Mend::Foreign;
    struct stat jst;
    Mend m = Mend::Foreign;
    if (fstat(jfd, &jst) == 0 && S_ISREG(jst.st_mode) && jst.st_uid == own_uid())
        m = settle(fd, writable, jfd, path, e) == Outcome::Done ? Mend::Clean : Mend::Kept;
    close(jfd);
    return m;
}

DWORD journal_recover_file(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return ERROR_SUCCESS;
    // Nearly always there is no journal at all, and this costs a failed look-up.
    const std::string probe = state_dir_name() + "/" + kFolder + "/" +
                              journal_name(uint64_t(st.st_dev), uint64_t(st.st_ino)) + kJournalTail;
    if (access(probe.c_str(), F_OK) != 0) return ERROR_SUCCESS;
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    }
    // What cannot be opened is the caller's to report.
    if (fd < 0) return ERROR_SUCCESS;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat now;
    if (fstat(fd, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) return ERROR_SUCCESS;
    const auto key = std::make_pair(uint64_t(now.st_dev), uint64_t(now.st_ino));
    bool heldBefore;
    {
        std::lock_guard<std::mutex> g(held_lock());
        heldBefore = held_files().count(key) != 0;
    }
    const DWORD held = heldBefore ? (flock(fd, LOCK_EX | LOCK_NB) == 0 ? DWORD(ERROR_SUCCESS)
                                                                        : DWORD(ERROR_SHARING_VIOLATION))
                                  : lock_bounded(fd, LOCK_EX);
    if (held != ERROR_SUCCESS) {
        std::lock_guard<std::mutex> g(held_lock());
        held_files().insert(key);
        return held;
    }
    int e = 0;
    // A stopped write this process cannot mend is not read as if it were the file.
    if (journal_recover_locked(fd, writable, &e) == Mend::Kept) return error_from_errno(e ? e : EIO, path);
    return ERROR_SUCCESS;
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
        int jfd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (jfd < 0 && errno == EACCES) jfd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (jfd < 0) continue;
        struct Closer {
            int fd;
            ~Closer() { close(fd); }
        } closeJournal{jfd};
        struct stat jst;
        if (fstat(jfd, &jst) != 0 || !S_ISREG(jst.st_mode) || jst.st_uid != own_uid()) continue;
        Parsed p;
        // Whatever can be told from the head alone goes without a look at the file: a damaged journal, a finished
        // one, one of the first build's. Each stays no longer than the next command.
        if (!read_head(jfd, &p) || (p.state & kFinished) || p.version == 1) {
            unlink(path.c_str());
            continue;
        }
        // The file as the journal names it. Gone from there, or another file there now, the journal's file is no
        // more to be found: the journal goes.
        struct stat lst;
        if (lstat(p.path.c_str(), &lst) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) unlink(path.c_str());
            continue;
        }
        if (!S_ISREG(lst.st_mode) || uint64_t(lst.st_dev) != p.id.dev || uint64_t(lst.st_ino) != p.id.ino) {
            unlink(path.c_str());
            continue;
        }
        bool writable = true;
        int fd = open(p.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
            writable = false;
            fd = open(p.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        }
        if (fd < 0) continue;
        struct Closer closeFile{fd};
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_dev != lst.st_dev || st.st_ino != lst.st_ino) continue;
        if (!names_this_file(p, fd, st, jst)) {
            unlink(path.c_str());
            continue;
        }
        // A file another program holds (a writer at work on it) is left for its own next reader.
        int e = 0;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) settle(fd, writable, jfd, path, &e);
    }
    if (parts.empty() && marks.empty()) return;
    // Held exclusive, no writer is between naming a part or a hidden file and locking it: those left are orphans.
    MarksLock sweep(true, false);
    if (!sweep.held()) return;
    for (const std::string& name : parts) {
        const std::string path = folder + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == own_uid()) unlink(path.c_str());
    }
    sweep_marks(folder, marks);
}

void journal_recover_all_once() {
    static auto* lock = new std::mutex;
    static auto* done = new std::set<std::pair<pid_t, std::string>>;
    {
        std::lock_guard<std::mutex> g(*lock);
        if (!done->emplace(own_pid(), state_dir_name()).second) return;
    }
    journal_recover_all();
}

MarksLock::MarksLock(bool exclusive, bool wait) {
    DWORD err = 0;
    const std::string folder = journal_folder(true, &err);
    if (folder.empty()) return;
    fd_ = open((folder + "/" + kMarksLock).c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    const DWORD got = wait ? lock_bounded(fd_, exclusive ? LOCK_EX : LOCK_SH)
                           : flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? DWORD(ERROR_SUCCESS)
                           : errno == EWOULDBLOCK                                         ? DWORD(ERROR_SHARING_VIOLATION)
                                                                                          : DWORD(ERROR_GEN_FAILURE);
    if (got != ERROR_SUCCESS) {
        busy_ = got == ERROR_SHARING_VIOLATION;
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
