// The one way drvhost writes a file a user named: through to a regular file, or a new one; nothing else.
#include "file_write.h"
#include "file_read.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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
}

bool PrivateFolder::make(std::string* err) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/drvhost-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        if (err) *err = pattern.substr(0, pattern.size() - 15) + ": no private folder can be made there: " + std::strerror(errno);
        return false;
    }
    dir_ = pattern;
    return true;
}

bool copy_to_user_file(const std::string& staged, const std::string& dest, std::string* err) {
    std::vector<uint8_t> bytes;
    return read_user_file(staged, kMaxStagedFile, bytes, err) && write_user_file(dest, bytes.data(), bytes.size(), err);
}

}  // namespace drvhost
