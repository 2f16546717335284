// The one way drvhost reads a file a user named: regular files only, bounded before reading.
#include "file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drvhost {

UserFile::~UserFile() {
    if (fd_ >= 0) close(fd_);
}

bool UserFile::open(const std::string& path, size_t limit, std::string* err) {
    path_ = path;
    auto fail = [&](const std::string& why) {
        if (err) *err = path + ": " + why;
        return false;
    };
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes; it is refused next.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return fail(std::strerror(errno));
    struct stat st;
    if (fstat(fd_, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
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

}  // namespace drvhost
