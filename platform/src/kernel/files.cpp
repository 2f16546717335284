// Files and folders: handles over file descriptors, the share modes between
// this process's handles, and the folder services around them.
#include "plat/files.h"
#include "file_journal.h"
#include "file_replace.h"
#include "handles.h"
#include "identity.h"
#include "paths.h"
#include "text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

enum : DWORD { kRead = 1, kWrite = 2, kDelete = 4 };

DWORD access_bits(DWORD access, bool deleteOnClose) {
    DWORD b = 0;
    if (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) b |= kRead;
    if (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) b |= kWrite;
    if ((access & (DELETE | GENERIC_ALL)) || deleteOnClose) b |= kDelete;
    return b;
}

// FILE_SHARE_READ, _WRITE and _DELETE are the same bits as kRead, kWrite, kDelete.
bool conflicts(DWORD accA, DWORD shareA, DWORD accB, DWORD shareB) {
    return (accA & ~shareB & 7) || (accB & ~shareA & 7);
}

struct Key {
    dev_t dev;
    ino_t ino;
    bool operator<(const Key& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

struct Opening {
    DWORD access;
    DWORD share;
};

struct Inode {
    std::vector<const Opening*> open;
    bool deletePending = false;
    std::string path;
};

// Every handle's access and share mode by file, so that opens in this process
// refuse each other as the system's share modes say.
struct ShareTable {
    std::mutex lock;
    std::map<Key, Inode> files;
};

ShareTable& shares() {
    static ShareTable* t = new ShareTable;
    return *t;
}

struct FileObj : KObject {
    FileObj() : KObject(Kind::File) {}
    ~FileObj() override {
        if (fd < 0) return;
        ShareTable& t = shares();
        std::lock_guard<std::mutex> g(t.lock);
        auto it = t.files.find(key);
        if (it != t.files.end()) {
            auto& v = it->second.open;
            v.erase(std::remove(v.begin(), v.end(), &opening), v.end());
            if (deleteOnClose) {
                it->second.deletePending = true;
                it->second.path = path;
            }
            if (v.empty()) {
                // The file goes when its last handle closes, and only if the
                // name still refers to it.
                struct stat st;
                if (it->second.deletePending && stat(it->second.path.c_str(), &st) == 0 &&
                    st.st_dev == key.dev && st.st_ino == key.ino)
                    unlink(it->second.path.c_str());
                t.files.erase(it);
            }
        }
        // A replacement owns its descriptor and drops what it gathered unless it was committed.
        if (!replacing) close(fd);
    }
    int fd = -1;
    std::string path;
    Key key{};
    Opening opening{};
    bool deleteOnClose = false;
    std::unique_ptr<Replacement> replacing;
};

struct FindObj : KObject {
    FindObj() : KObject(Kind::FindFile) {}
    std::vector<WIN32_FIND_DATAW> entries;
    size_t next = 0;
};

std::shared_ptr<FileObj> file_of(HANDLE h) {
    auto f = handle_as<FileObj>(h, Kind::File);
    if (!f) SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

// Whether the open handles of this process on `path` all let it be deleted
// or renamed. Caller holds the share table's lock.
bool shared_for_delete(const struct stat& st) {
    auto it = shares().files.find(Key{st.st_dev, st.st_ino});
    if (it == shares().files.end()) return true;
    for (const Opening* o : it->second.open)
        if (!(o->share & FILE_SHARE_DELETE)) return false;
    return true;
}

bool open_elsewhere(const struct stat& st) {
    auto it = shares().files.find(Key{st.st_dev, st.st_ino});
    return it != shares().files.end() && !it->second.open.empty();
}

FILETIME to_filetime(const struct timespec& ts) {
    // 100-nanosecond intervals since 1 January 1601.
    ULONGLONG v = (ULONGLONG(ts.tv_sec) + 11644473600ULL) * 10000000ULL + ULONGLONG(ts.tv_nsec) / 100;
    return FILETIME{DWORD(v), DWORD(v >> 32)};
}

// The system has no owner-only write bit; a file nobody may write is its read-only file.
bool read_only(const struct stat& st) { return S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR); }

DWORD attributes_of(const struct stat& st) {
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (read_only(st)) a |= FILE_ATTRIBUTE_READONLY;
    return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// What a name that must be a file (or, with backup semantics, a folder) turns out to be instead.
const char* not_a_file(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return nullptr;
}

// A FIFO, a socket or a device at a name the caller takes for a file is refused without being opened: opening
// it would wait for a writer, or touch the device. A caller that wants a pipe or a port names it in the device
// namespace (\\.\NAME).
HANDLE refuse_kind(const std::string& path, const char* kind) {
    if (std::getenv("PLAT_TRACE")) std::fprintf(stderr, "CreateFile: %s is %s, not a file\n", path.c_str(), kind);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
}

HANDLE create_file(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags,
                   bool device = false) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool deleteOnClose = flags & FILE_FLAG_DELETE_ON_CLOSE;
    const DWORD acc = access_bits(access, deleteOnClose);
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !(acc & kWrite))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The first open of a process mends what writers killed on the way left and removes the hidden files killed
    // replacements left anywhere.
    if (!device) journal_recover_all_once();

    // Not following links: a link at the name is what exists there, and opening it fails below.
    const int nofollow = (flags & FILE_FLAG_OPEN_REPARSE_POINT) ? O_NOFOLLOW : 0;
    struct stat st;
    bool existed = (nofollow ? lstat(path.c_str(), &st) : stat(path.c_str(), &st)) == 0;
    // A file a killed writer left a journal for is mended before anybody reads or writes it; one that cannot be
    // mended, or that another program holds all the while, is refused rather than read as it stands.
    if (!device && existed) {
        if (const DWORD e = journal_recover_file(path, st)) {
            SetLastError(e);
            return INVALID_HANDLE_VALUE;
        }
    }
    ShareTable& t = shares();
    std::unique_lock<std::mutex> g(t.lock);
    // Whatever stands at the name, a new file cannot be made there: that is the answer a caller probing for a
    // free name relies on, a FIFO or a socket included.
    if (existed && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (existed && !device && not_a_file(st.st_mode)) return refuse_kind(path, not_a_file(st.st_mode));
    if (existed && S_ISDIR(st.st_mode) && (disposition != OPEN_EXISTING || !(flags & FILE_FLAG_BACKUP_SEMANTICS))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    if (existed && read_only(st) && (acc & (kWrite | kDelete))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Never blocking in open: whatever came to stand at the name since the look above is refused below instead.
    int oflags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | nofollow;
    if ((acc & kRead) && (acc & kWrite)) oflags |= O_RDWR;
    else if (acc & kWrite) oflags |= O_WRONLY;
    else oflags |= O_RDONLY;
    // A temporary file is the creating user's own: nobody else may read what it holds.
    const mode_t mode = (flags & FILE_ATTRIBUTE_READONLY)    ? 0444
                        : (flags & FILE_ATTRIBUTE_TEMPORARY) ? 0600
                                                             : 0666;

    int fd = -1;
    bool created = false;
    // A pipe asked for by name and opened for reading alone waits for its writer, as the write direction waits
    // for its reader (below): opened without waiting, its first read would find the end at once when the writer
    // comes a moment later, and a reader opened and closed again to wait would leave a writer that came in
    // between writing into a pipe nobody reads. The table is let go meanwhile.
    const auto open_waiting = [&] {
        g.unlock();
        do fd = open(path.c_str(), oflags & ~O_NONBLOCK);
        while (fd < 0 && errno == EINTR);
        const int why = errno;
        g.lock();
        errno = why;
    };
    const bool readPipe = device && existed && S_ISFIFO(st.st_mode) && (acc & kRead) && !(acc & kWrite);
    if (readPipe) {
        open_waiting();
    } else if (disposition == CREATE_NEW || ((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && !existed)) {
        fd = open(path.c_str(), oflags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) created = true;
        else if (errno == EEXIST && disposition != CREATE_NEW) fd = open(path.c_str(), oflags);
    } else {
        fd = open(path.c_str(), oflags);
        // Access 0 asks only for attributes, which a file we may not read still gives.
        if (fd < 0 && errno == EACCES && !(acc & (kRead | kWrite))) fd = open(path.c_str(), O_PATH | O_CLOEXEC | nofollow);
    }
    // A pipe asked for by name and opened for writing with no reader yet waits for one, as on the system. The
    // table is let go meanwhile: the reader may be another thread of this process opening the other end.
    if (fd < 0 && errno == ENXIO && device) open_waiting();
    if (fd < 0) {
        SetLastError(error_from_errno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    if (fstat(fd, &st) != 0) {
        fail_errno();
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    if (const char* kind = not_a_file(st.st_mode)) {
        if (!device) {
            close(fd);
            return refuse_kind(path, kind);
        }
        // A pipe or a port asked for by name reads and writes as the system's do: each call waits.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    Key key{st.st_dev, st.st_ino};
    // A handle for attributes only takes no part in sharing, as on the system.
    if (!acc) share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    auto it = t.files.find(key);
    if (acc && it != t.files.end()) {
        for (const Opening* o : it->second.open) {
            if (conflicts(acc, share, o->access, o->share)) {
                close(fd);
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
        }
    }
    // Truncation waits for the share check, so a refused open leaves the file as it was.
    if (!created && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
        fail_errno();
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FileObj>();
    f->fd = fd;
    f->path = path;
    f->key = key;
    f->opening = Opening{acc, share & 7};
    f->deleteOnClose = deleteOnClose;
    t.files[key].open.push_back(&f->opening);
    HANDLE h = handle_insert(f);
    SetLastError(!created && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                           : ERROR_SUCCESS);
    return h;
}

// Names without a dot match as if they ended in one, so "*.*" finds every file as on the system.
bool wild_match(const std::u16string& pat, size_t p, const std::u16string& s, size_t i) {
    auto fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    while (p < pat.size()) {
        if (pat[p] == u'*') {
            while (p < pat.size() && pat[p] == u'*') ++p;
            if (p == pat.size()) return true;
            for (size_t k = i; k <= s.size(); ++k)
                if (wild_match(pat, p, s, k)) return true;
            return false;
        }
        if (i == s.size()) return false;
        if (pat[p] != u'?' && fold(pat[p]) != fold(s[i])) return false;
        ++p;
        ++i;
    }
    return i == s.size();
}

bool name_matches(const std::u16string& pat, const std::u16string& name) {
    if (wild_match(pat, 0, name, 0)) return true;
    return name.find(u'.') == std::u16string::npos && wild_match(pat, 0, name + u".", 0);
}

// Renames without replacing: the kernel's no-replace rename, or a check
// before the rename where the file system lacks it.
int rename_noreplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat st;
    if (lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

// Copies into a temporary file beside the target and renames it into place,
// so that the target is either untouched or complete.
BOOL copy_file(const std::string& src, const std::string& dst, bool failIfExists, bool* dstExists = nullptr) {
    struct stat sst, dst_st;
    if (stat(src.c_str(), &sst) != 0) return fail_errno(src);
    if (S_ISDIR(sst.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    bool have_dst = stat(dst.c_str(), &dst_st) == 0;
    if (dstExists) *dstExists = have_dst;
    if (have_dst) {
        if (failIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (sst.st_dev == dst_st.st_dev && sst.st_ino == dst_st.st_ino) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        if (S_ISDIR(dst_st.st_mode) || read_only(dst_st)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        std::lock_guard<std::mutex> g(shares().lock);
        if (open_elsewhere(dst_st) && !shared_for_delete(dst_st)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    {
        std::lock_guard<std::mutex> g(shares().lock);
        auto it = shares().files.find(Key{sst.st_dev, sst.st_ino});
        if (it != shares().files.end()) {
            for (const Opening* o : it->second.open) {
                if (!(o->share & FILE_SHARE_READ)) {
                    SetLastError(ERROR_SHARING_VIOLATION);
                    return FALSE;
                }
            }
        }
    }
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail_errno(src);
    std::string tmp = dir_name(dst) + "/." + base_name(dst) + ".copyXXXXXX";
    int out = mkostemp(tmp.data(), O_CLOEXEC);
    if (out < 0) {
        int e = errno;
        close(in);
        SetLastError(error_from_errno(e, dst));
        return FALSE;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    int e = errno;
    if (ok) {
        fchmod(out, sst.st_mode & 0777);
        struct timespec times[2] = {sst.st_atim, sst.st_mtim};
        futimens(out, times);
    }
    close(in);
    if (close(out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok) {
        int r = failIfExists ? rename_noreplace(tmp.c_str(), dst.c_str()) : rename(tmp.c_str(), dst.c_str());
        if (r != 0) {
            ok = false;
            e = errno;
        }
    }
    if (!ok) {
        unlink(tmp.c_str());
        SetLastError(error_from_errno(e, dst));
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int file_descriptor(HANDLE h) {
    auto f = handle_as<FileObj>(h, Kind::File);
    return f ? f->fd : -1;
}

HANDLE insert_replacement(std::unique_ptr<Replacement> r) {
    struct stat st;
    if (fstat(r->fd(), &st) != 0) {
        fail_errno();
        return INVALID_HANDLE_VALUE;
    }
    auto f = std::make_shared<FileObj>();
    f->fd = r->fd();
    f->path = r->target();
    f->key = Key{st.st_dev, st.st_ino};
    // The gathered bytes are this handle's alone until they become the file's.
    f->opening = Opening{kRead | kWrite, 0};
    f->replacing = std::move(r);
    {
        std::lock_guard<std::mutex> g(shares().lock);
        shares().files[f->key].open.push_back(&f->opening);
    }
    return handle_insert(f);
}

std::unique_ptr<Replacement> take_replacement(HANDLE h) {
    auto f = handle_as<FileObj>(h, Kind::File);
    if (!f || !f->replacing) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::unique_ptr<Replacement> r = std::move(f->replacing);
    // The descriptor is the replacement's now: the handle closes without it.
    {
        std::lock_guard<std::mutex> g(shares().lock);
        auto it = shares().files.find(f->key);
        if (it != shares().files.end()) {
            auto& v = it->second.open;
            v.erase(std::remove(v.begin(), v.end(), &f->opening), v.end());
            if (v.empty()) shares().files.erase(it);
        }
    }
    f->fd = -1;
    handle_remove(h);
    return r;
}

}  // namespace plat

using namespace plat;

namespace {

// "\\.\" in front of a name asks for the device namespace; the rest is the name as usual.
template <typename C>
bool device_name(const C* name, const C** rest) {
    if (!device_namespace(name)) return false;
    *rest = name + 4;
    return true;
}

}  // namespace

PLAT_EXPORT HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                               LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                               HANDLE) {
    if (!lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool device = device_name(lpFileName, &lpFileName);
    return create_file(native_path(lpFileName), dwDesiredAccess, dwShareMode, dwCreationDisposition,
                       dwFlagsAndAttributes, device);
}

// File names in the narrow form are taken byte for byte, which is what the
// file system stores; the driver's narrow names are plain ASCII.
PLAT_EXPORT HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                               LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                               HANDLE) {
    if (!lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const bool device = device_name(lpFileName, &lpFileName);
    return create_file(native_path_a(lpFileName), dwDesiredAccess, dwShareMode, dwCreationDisposition,
                       dwFlagsAndAttributes, device);
}

PLAT_EXPORT BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                          LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->opening.access & kRead)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        ssize_t n = read(f->fd, static_cast<BYTE*>(lpBuffer) + done, nNumberOfBytesToRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail_errno();
        if (n == 0) break;  // end of file: success with fewer bytes
        done += DWORD(n);
    }
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return TRUE;
}

PLAT_EXPORT BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                           LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(f->opening.access & kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        ssize_t n = write(f->fd, static_cast<const BYTE*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
            return fail_errno();
        }
        done += DWORD(n);
    }
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return TRUE;
}

PLAT_EXPORT BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, LARGE_INTEGER* lpNewFilePointer,
                                  DWORD dwMoveMethod) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
               : dwMoveMethod == FILE_END   ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    off_t base = 0;
    if (whence == SEEK_CUR) base = lseek(f->fd, 0, SEEK_CUR);
    if (whence == SEEK_END) {
        struct stat st;
        base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) return fail_errno();
    if (liDistanceToMove.QuadPart < 0 && -liDistanceToMove.QuadPart > base) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return FALSE;
    }
    off_t pos = lseek(f->fd, off_t(base + liDistanceToMove.QuadPart), SEEK_SET);
    if (pos < 0) return fail_errno();
    if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
    return TRUE;
}

PLAT_EXPORT DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    LARGE_INTEGER dist;
    dist.QuadPart = lpDistanceToMoveHigh ? LONGLONG((ULONGLONG(DWORD(*lpDistanceToMoveHigh)) << 32) | DWORD(lDistanceToMove))
                                         : LONGLONG(lDistanceToMove);
    auto f = file_of(hFile);
    if (!f) return INVALID_SET_FILE_POINTER;
    if (!lpDistanceToMoveHigh) {
        // Without the high half the result must fit in 32 bits; check before moving.
        off_t cur = lseek(f->fd, 0, SEEK_CUR);
        struct stat st;
        LONGLONG base = dwMoveMethod == FILE_CURRENT ? cur : dwMoveMethod == FILE_END && fstat(f->fd, &st) == 0 ? st.st_size : 0;
        LONGLONG target = base + dist.QuadPart;
        if (dwMoveMethod <= FILE_END && target >= 0 && target > LONGLONG(0xFFFFFFFEu)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
        }
    }
    LARGE_INTEGER pos;
    if (!SetFilePointerEx(hFile, dist, &pos, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = pos.u.HighPart;
    // The low half may equal INVALID_SET_FILE_POINTER; callers tell by a cleared last error.
    SetLastError(NO_ERROR);
    return pos.u.LowPart;
}

PLAT_EXPORT BOOL SetEndOfFile(HANDLE hFile) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (!(f->opening.access & kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    off_t pos = lseek(f->fd, 0, SEEK_CUR);
    struct stat st;
    if (pos < 0 || fstat(f->fd, &st) != 0) return fail_errno();
    // A file grows by space taken on the disk, as on the system: a full disk fails here, before a caller
    // that makes room for its bytes writes any of them. File systems that cannot reserve just grow.
    if (S_ISREG(st.st_mode) && pos > st.st_size) {
        const int e = posix_fallocate(f->fd, st.st_size, pos - st.st_size);
        if (e == ENOSPC || e == EDQUOT || e == EFBIG) {
            SetLastError(ERROR_DISK_FULL);
            return FALSE;
        }
    }
    if (ftruncate(f->fd, pos) != 0) return fail_errno();
    return TRUE;
}

PLAT_EXPORT BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (!lpFileSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct stat st;
    if (fstat(f->fd, &st) != 0) return fail_errno();
    lpFileSize->QuadPart = st.st_size;
    return TRUE;
}

PLAT_EXPORT DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
    if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(size.u.HighPart);
    if (size.u.LowPart == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
    return size.u.LowPart;
}

PLAT_EXPORT BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                             LPFILETIME lpLastWriteTime) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    struct statx sx;
    if (statx(f->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return fail_errno();
    auto ts = [](const struct statx_timestamp& t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; };
    // File systems without a birth time give the older of change and modification.
    struct statx_timestamp birth = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime
                                 : (sx.stx_ctime.tv_sec < sx.stx_mtime.tv_sec ? sx.stx_ctime : sx.stx_mtime);
    if (lpCreationTime) *lpCreationTime = to_filetime(ts(birth));
    if (lpLastAccessTime) *lpLastAccessTime = to_filetime(ts(sx.stx_atime));
    if (lpLastWriteTime) *lpLastWriteTime = to_filetime(ts(sx.stx_mtime));
    return TRUE;
}

PLAT_EXPORT BOOL FlushFileBuffers(HANDLE hFile) {
    auto f = file_of(hFile);
    if (!f) return FALSE;
    if (!(f->opening.access & kWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (fsync(f->fd) != 0 && errno != EINVAL) return fail_errno();
    return TRUE;
}

namespace {
// A byte range as the kernel's open-file-description locks take it: held by the handle, shared by nobody else,
// and let go with the last handle or the process, however that ends.
bool lock_range(HANDLE hFile, short type, bool wait, DWORD low, DWORD high, LPOVERLAPPED ov) {
    auto f = file_of(hFile);
    if (!f) return false;
    if (!ov) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const uint64_t start = (uint64_t(ov->OffsetHigh) << 32) | ov->Offset;
    const uint64_t length = (uint64_t(high) << 32) | low;
    const uint64_t room = uint64_t(INT64_MAX) - std::min<uint64_t>(start, uint64_t(INT64_MAX));
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(std::min<uint64_t>(start, uint64_t(INT64_MAX)));
    fl.l_len = length >= room ? 0 : off_t(length);   // 0: to the end of any file
    int r;
    do r = fcntl(f->fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        SetLastError(errno == EAGAIN || errno == EACCES ? DWORD(ERROR_LOCK_VIOLATION) : error_from_errno(errno));
        return false;
    }
    return true;
}
}  // namespace

PLAT_EXPORT BOOL LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved, DWORD nNumberOfBytesToLockLow,
                            DWORD nNumberOfBytesToLockHigh, LPOVERLAPPED lpOverlapped) {
    if (dwReserved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return lock_range(hFile, (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) ? F_WRLCK : F_RDLCK,
                      !(dwFlags & LOCKFILE_FAIL_IMMEDIATELY), nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh,
                      lpOverlapped);
}

PLAT_EXPORT BOOL UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
                              DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped) {
    if (dwReserved) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return lock_range(hFile, F_UNLCK, false, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, lpOverlapped);
}

namespace {
BOOL delete_file(const std::string& path) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(shares().lock);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return fail_errno(path);
    if (S_ISDIR(st.st_mode) || read_only(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!shared_for_delete(st)) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0) return fail_errno(path);
    return TRUE;
}
}  // namespace

PLAT_EXPORT BOOL DeleteFileW(LPCWSTR lpFileName) { return delete_file(native_path(lpFileName)); }
PLAT_EXPORT BOOL DeleteFileA(LPCSTR lpFileName) {
    return delete_file(lpFileName ? native_path_a(lpFileName) : std::string());
}

PLAT_EXPORT BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    std::string src = native_path(lpExistingFileName), dst = native_path(lpNewFileName);
    if (src.empty() || dst.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return copy_file(src, dst, bFailIfExists);
}

PLAT_EXPORT BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    std::string src = native_path(lpExistingFileName), dst = native_path(lpNewFileName);
    if (src.empty() || dst.empty() || (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) ||
        (dwFlags & ~DWORD(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))) {
        SetLastError(src.empty() || dst.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool replace = dwFlags & MOVEFILE_REPLACE_EXISTING;
    {
        std::lock_guard<std::mutex> g(shares().lock);
        struct stat sst, dst_st;
        if (lstat(src.c_str(), &sst) != 0) return fail_errno(src);
        if (!shared_for_delete(sst)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        bool have_dst = lstat(dst.c_str(), &dst_st) == 0;
        if (have_dst && !(sst.st_dev == dst_st.st_dev && sst.st_ino == dst_st.st_ino)) {
            if (!replace) {
                SetLastError(ERROR_ALREADY_EXISTS);
                return FALSE;
            }
            if (S_ISDIR(dst_st.st_mode) || S_ISDIR(sst.st_mode) || read_only(dst_st)) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
            if (!shared_for_delete(dst_st)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
        }
        int r = replace ? rename(src.c_str(), dst.c_str()) : rename_noreplace(src.c_str(), dst.c_str());
        if (r == 0) return TRUE;
        if (errno == EEXIST) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (errno != EXDEV || !(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(sst.st_mode))
            return fail_errno(errno == EXDEV ? std::string() : dst);
    }
    // Another file system: a copy, then the original goes.
    if (!copy_file(src, dst, !replace)) return FALSE;
    if (unlink(src.c_str()) != 0) return fail_errno(src);
    return TRUE;
}

PLAT_EXPORT BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

PLAT_EXPORT DWORD GetFileAttributesW(LPCWSTR lpFileName) {
    std::string path = native_path(lpFileName);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        if (path.empty()) SetLastError(ERROR_PATH_NOT_FOUND);
        else fail_errno(path);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributes_of(st);
}

namespace {
BOOL create_directory(std::string path, LPSECURITY_ATTRIBUTES sa) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const bool ownerOnly = sa && plat::ident::is_owner_only_descriptor(sa->lpSecurityDescriptor);
    if (mkdir(path.c_str(), ownerOnly ? 0700 : 0777) != 0) {
        DWORD e = error_from_errno(errno, path);
        SetLastError(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
        return FALSE;
    }
    return TRUE;
}
}  // namespace

PLAT_EXPORT BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    return create_directory(native_path(lpPathName), lpSecurityAttributes);
}

PLAT_EXPORT BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
    return create_directory(lpPathName ? native_path_a(lpPathName) : std::string(), lpSecurityAttributes);
}

PLAT_EXPORT BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
    std::string path = native_path(lpPathName);
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return fail_errno(path);
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if (rmdir(path.c_str()) != 0) {
        if (errno == EEXIST) errno = ENOTEMPTY;
        return fail_errno(path);
    }
    return TRUE;
}

PLAT_EXPORT HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
    std::string spec = native_path(lpFileName);
    if (spec.empty() || !lpFindFileData) {
        SetLastError(spec.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string dir = dir_name(spec);
    std::u16string pat = from_utf8(base_name(spec));
    if (pat.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    DIR* d = opendir(dir.c_str());
    if (!d) {
        SetLastError(errno == ENOTDIR || errno == ENOENT ? ERROR_PATH_NOT_FOUND : error_from_errno(errno, dir));
        return INVALID_HANDLE_VALUE;
    }
    auto obj = std::make_shared<FindObj>();
    std::vector<std::pair<std::string, std::u16string>> names;
    while (struct dirent* e = readdir(d)) {
        std::u16string w = from_utf8(e->d_name);
        // Names the record cannot hold are left out rather than cut.
        if (w.size() >= MAX_PATH || !name_matches(pat, w)) continue;
        names.emplace_back(e->d_name, w);
    }
    closedir(d);
    // The system's folders list in name order; so do ours, whatever the file system's order.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        std::string ua = upper_ascii(a.first), ub = upper_ascii(b.first);
        return ua != ub ? ua < ub : a.first < b.first;
    });
    for (const auto& [n, w] : names) {
        struct stat st;
        if (stat((dir + "/" + n).c_str(), &st) != 0 && lstat((dir + "/" + n).c_str(), &st) != 0) continue;
        WIN32_FIND_DATAW fd{};
        fd.dwFileAttributes = attributes_of(st);
        fd.ftCreationTime = to_filetime(st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim);
        fd.ftLastAccessTime = to_filetime(st.st_atim);
        fd.ftLastWriteTime = to_filetime(st.st_mtim);
        ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : ULONGLONG(st.st_size);
        fd.nFileSizeHigh = DWORD(size >> 32);
        fd.nFileSizeLow = DWORD(size);
        w.copy(fd.cFileName, w.size());
        obj->entries.push_back(fd);
    }
    if (obj->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = obj->entries[0];
    obj->next = 1;
    return handle_insert(obj);
}

PLAT_EXPORT BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
    auto obj = handle_as<FindObj>(hFindFile, Kind::FindFile);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (obj->next >= obj->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = obj->entries[obj->next++];
    return TRUE;
}

PLAT_EXPORT BOOL FindClose(HANDLE hFindFile) {
    if (!handle_as<FindObj>(hFindFile, Kind::FindFile) || !handle_remove(hFindFile)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

PLAT_EXPORT DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
    std::string dir;
    for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
        if (const char* v = std::getenv(var); v && *v) {
            dir = v;
            break;
        }
    }
    if (dir.empty()) dir = "/tmp";
    dir = absolute_path(dir);
    if (dir.back() != '/') dir += '/';
    return copy_out_w(from_utf8(dir), lpBuffer, nBufferLength);
}

PLAT_EXPORT UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique, LPWSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string dir = wstr(lpPathName);
    for (char16_t& c : dir)
        if (c == u'\\') c = u'/';
    if (!dir.empty() && dir.back() != u'/') dir += u'/';
    std::u16string prefix = wstr(lpPrefixString).substr(0, 3);
    // Room for the prefix, four hex digits, ".TMP" and the terminator, as the system reserves.
    if (dir.size() > MAX_PATH - 14) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    auto name_for = [&](UINT n) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%.4X", n & 0xFFFFu);
        return dir + prefix + from_utf8(hex) + u".TMP";
    };
    auto put = [&](const std::u16string& s) {
        s.copy(lpTempFileName, s.size());
        lpTempFileName[s.size()] = 0;
    };
    if (uUnique != 0) {
        // A caller-chosen number names the file and nothing is created or checked.
        put(name_for(uUnique));
        return uUnique;
    }
    if (!is_directory(to_utf8(dir))) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    UINT start = UINT(std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()) & 0xFFFFu;
    if (start == 0) start = 1;
    UINT n = start;
    do {
        std::u16string name = name_for(n);
        int fd = open(to_utf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            put(name);
            return n;
        }
        if (errno != EEXIST) {
            fail_errno(to_utf8(name));
            return 0;
        }
        n = n == 0xFFFFu ? 1 : n + 1;
    } while (n != start);
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

PLAT_EXPORT DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return fail_errno();
        buf.resize(buf.size() * 2);
    }
    return copy_out_w(from_utf8(buf.data()), lpBuffer, nBufferLength);
}

PLAT_EXPORT DWORD GetFullPathNameW(LPCWSTR lpFileName, DWORD nBufferLength, LPWSTR lpBuffer, LPWSTR* lpFilePart) {
    if (lpFilePart) *lpFilePart = nullptr;
    std::string path = native_path(lpFileName);
    if (path.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::u16string full = from_utf8(absolute_path(path));
    DWORD n = copy_out_w(full, lpBuffer, nBufferLength);
    if (n < nBufferLength && lpFilePart && full.back() != u'/') *lpFilePart = lpBuffer + full.rfind(u'/') + 1;
    return n;
}

// Narrow names pass byte for byte through the wide forms' UTF-8 paths.
PLAT_EXPORT DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
    WCHAR wide[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, wide);
    if (n == 0 || n > MAX_PATH) return 0;
    const std::string dir = to_utf8(std::u16string(wide, n));
    if (!lpBuffer || nBufferLength <= dir.size()) return DWORD(dir.size() + 1);
    std::memcpy(lpBuffer, dir.c_str(), dir.size() + 1);
    return DWORD(dir.size());
}

PLAT_EXPORT UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string dir = from_utf8(lpPathName), prefix = from_utf8(lpPrefixString ? lpPrefixString : "");
    WCHAR wide[MAX_PATH + 1] = {};
    const UINT n = GetTempFileNameW(dir.c_str(), prefix.c_str(), uUnique, wide);
    if (n == 0) return 0;
    const std::string name = to_utf8(wide);
    if (name.size() >= MAX_PATH) {
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return n;
}

namespace {

// What replaces a file is a file: a name in the device namespace is refused, never opened.
template <typename C>
bool refuse_device_name(const C* name) {
    if (!device_namespace(name)) return false;
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

HANDLE begin_replace(const std::string& path) {
    DWORD err = 0;
    std::unique_ptr<Replacement> r = Replacement::begin(path, &err);
    if (!r) {
        SetLastError(err);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = insert_replacement(std::move(r));
    if (h != INVALID_HANDLE_VALUE) SetLastError(ERROR_SUCCESS);
    return h;
}

BOOL replace_whole(const std::string& path, LPCVOID data, SIZE_T cb) {
    if (!data && cb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD err = 0;
    if (!replace_file(path, data, cb, &err)) {
        SetLastError(err);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

}  // namespace

PLAT_EXPORT HANDLE PlatBeginReplaceFileW(LPCWSTR lpFileName) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (refuse_device_name(lpFileName)) return INVALID_HANDLE_VALUE;
    return begin_replace(native_path(lpFileName));
}

PLAT_EXPORT HANDLE PlatBeginReplaceFileNative(LPCSTR lpPath) {
    if (!lpPath || !*lpPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return begin_replace(lpPath);
}

PLAT_EXPORT BOOL PlatCommitReplaceFile(HANDLE hFile) {
    std::unique_ptr<Replacement> r = take_replacement(hFile);
    if (!r) return FALSE;
    DWORD err = 0;
    if (!r->commit(&err)) {
        SetLastError(err);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

PLAT_EXPORT BOOL PlatReplaceFileW(LPCWSTR lpFileName, LPCVOID lpData, SIZE_T cbData) {
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (refuse_device_name(lpFileName)) return FALSE;
    return replace_whole(native_path(lpFileName), lpData, cbData);
}

PLAT_EXPORT BOOL PlatReplaceFileNative(LPCSTR lpPath, LPCVOID lpData, SIZE_T cbData) {
    if (!lpPath || !*lpPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return replace_whole(lpPath, lpData, cbData);
}
