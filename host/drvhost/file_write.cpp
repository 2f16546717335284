// The one way drvhost writes a file a user named: through to a regular file, or a new one; nothing else.
#include "file_write.h"
#include "file_read.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace drvhost {
namespace {

// A file a window picture or an export leaves in a private folder; far more than either makes.
constexpr size_t kMaxStagedFile = size_t(1) << 30;

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

enum class Target { Missing, File, Refused };

// What is at `path` now, following links; `why` says what refuses it.
Target look(const std::string& path, std::string* why) {
    struct stat lst, st;
    const bool link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return Target::File;
        *why = link ? std::string("is a link to ") + kind_of(st.st_mode) + ", not to a file; it is left as it is"
                    : std::string("is ") + kind_of(st.st_mode) + ", not a file; it is left as it is";
        return Target::Refused;
    }
    const int e = errno;
    // Writing through a link to nothing would make a file wherever the link points.
    if (e == ENOENT && link) return *why = "is a link to a file that does not exist; it is left as it is", Target::Refused;
    if (e == ENOENT) return Target::Missing;
    *why = std::strerror(e);
    return Target::Refused;
}

}  // namespace

bool check_user_destination(const std::string& path, std::string* err) {
    std::string why;
    switch (look(path, &why)) {
    case Target::File: return true;
    case Target::Refused: break;
    case Target::Missing: {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        why = std::strerror(stat(folder.c_str(), &st) == 0 ? ENOTDIR : errno);
        break;
    }
    }
    if (err) *err = path + ": " + why;
    return false;
}

UserFileOut::~UserFileOut() { discard(); }

bool UserFileOut::fail(const std::string& why, std::string* err) {
    if (err) *err = path_ + ": " + why;
    discard();
    return false;
}

bool UserFileOut::open(const std::string& path, std::string* err) {
    path_ = path;
    std::string why;
    const Target t = look(path, &why);
    if (t == Target::Refused) return fail(why, err);
    // O_EXCL makes a new file only where nothing is, not even a link; a device is never opened at all.
    fd_ = t == Target::File ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)
                            : ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_CREAT | O_EXCL, 0666);
    if (fd_ < 0) return fail(std::strerror(errno), err);
    made_ = t == Target::Missing;
    // Whatever came to stand at the name between the look and the open is checked once more on what was opened.
    struct stat st;
    if (fstat(fd_, &st) != 0) return fail(std::strerror(errno), err);
    if (!S_ISREG(st.st_mode)) return fail(std::string("is ") + kind_of(st.st_mode) + ", not a file", err);
    return true;
}

bool UserFileOut::write(const void* data, size_t n, std::string* err) {
    const char* p = static_cast<const char*>(data);
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(fd_, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail(w < 0 ? std::strerror(errno) : "nothing more could be written", err);
        done += size_t(w);
        at_ += size_t(w);
    }
    return true;
}

bool UserFileOut::commit(std::string* err) {
    // An existing file that was longer keeps none of its old tail.
    if (ftruncate(fd_, off_t(at_)) != 0) return fail(std::strerror(errno), err);
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        const int e = errno;
        return fail(std::strerror(e), err);
    }
    committed_ = true;
    return true;
}

void UserFileOut::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (made_ && !committed_) unlink(path_.c_str());
    made_ = false;
}

bool write_user_file(const std::string& path, const void* data, size_t n, std::string* err) {
    UserFileOut out;
    return out.open(path, err) && out.write(data, n, err) && out.commit(err);
}

PrivateFolder::~PrivateFolder() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    if (lock_ >= 0) close(lock_);
}

namespace {

constexpr char kLockName[] = ".lock";
// A folder changed more recently than this may be one another drvhost has just made and not yet locked.
constexpr auto kLockGrace = std::chrono::minutes(1);

// Removes this user's private folders that no running drvhost holds: a drvhost killed before its folder's end
// leaves the folder and what it held (a copy of the user's settings, say) behind. A folder is in use while the
// lock file in it is locked; the kernel drops the lock with the process however it ends.
void sweep_left_folders(const std::string& tmp) {
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& e : std::filesystem::directory_iterator(tmp, ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != 14 || name.compare(0, 8, "drvhost-") != 0) continue;
        struct stat st;
        const std::string dir = e.path().string();
        if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
        std::error_code tec;
        const auto changed = std::filesystem::last_write_time(dir, tec);
        if (tec || now - changed < kLockGrace) continue;
        const int fd = ::open((dir + "/" + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        const bool left = fd < 0 || flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) close(fd);
        if (left) std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace

bool PrivateFolder::make(std::string* err) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    sweep_left_folders(folder);
    std::string pattern = folder + "/drvhost-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        if (err) *err = folder + ": no private folder can be made there: " + std::strerror(errno);
        return false;
    }
    dir_ = pattern;
    lock_ = ::open(file(kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) {
        if (err) *err = dir_ + ": the private folder cannot be locked: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool copy_to_user_file(const std::string& staged, const std::string& dest, std::string* err) {
    std::vector<uint8_t> bytes;
    return read_user_file(staged, kMaxStagedFile, bytes, err) && write_user_file(dest, bytes.data(), bytes.size(), err);
}

}  // namespace drvhost
