// The one way drvhost reads a file a user named: regular files only, bounded before reading.
#include "file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drvhost {

bool check_not_device_name(const std::string& path, std::string* err) {
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    if (!(path.size() >= 4 && sep(path[0]) && sep(path[1]) && path[2] == '.' && sep(path[3]))) return true;
    if (err) *err = path + ": names a pipe or a device (the device namespace), not a file";
    return false;
}

UserFile::~UserFile() {
    if (fd_ >= 0) close(fd_);
}

bool UserFile::open(const std::string& path, size_t limit, std::string* err) {
    path_ = path;
    if (!check_not_device_name(path, err)) return false;
    auto fail = [&](const std::string& why) {
        if (err) *err = path + ": " + why;
        return false;
    };
    auto not_a_file = [&](const struct stat& st) {
        return fail(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    };
    // A device is refused before it is opened: opening some (a tape, a serial line) already does something.
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return not_a_file(st);
    // O_NONBLOCK keeps a FIFO that took the name meanwhile from holding the open until a writer comes; it is
    // refused next.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) return fail(std::strerror(errno));
    if (fstat(fd_, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return not_a_file(st);
    if (uint64_t(st.st_size) > limit)
        return fail(std::to_string(st.st_size) + " bytes, more than the " + std::to_string(limit) + " read here");
    size_ = uint64_t(st.st_size);
    return true;
}

bool UserFile::read(uint8_t* dst, size_t n, size_t& got, std::string* err) {
    got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd_, dst + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            if (err) *err = path_ + ": " + std::strerror(errno);
            return false;
        }
        if (r == 0) break;   // cut while it was read: what is there is what it holds
        got += size_t(r);
    }
    return true;
}

bool read_user_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* err) {
    UserFile f;
    if (!f.open(path, limit, err)) return false;
    out.resize(size_t(f.size()));
    size_t got = 0;
    if (!f.read(out.data(), out.size(), got, err)) return false;
    out.resize(got);
    return true;
}

bool read_user_text(const std::string& path, size_t limit, std::string& out, std::string* err) {
    std::vector<uint8_t> bytes;
    if (!read_user_file(path, limit, bytes, err)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool check_user_file(const std::string& path, size_t limit, std::string* err) {
    UserFile f;
    return f.open(path, limit, err);
}

}  // namespace drvhost
