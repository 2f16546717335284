// The one way drvhost reads a file a user named: regular files only, bounded before reading.
#include "file_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drvhost {

bool read_user_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* err) {
    auto fail = [&](const std::string& why) {
        if (err) *err = path + ": " + why;
        return false;
    };
    // O_NONBLOCK keeps a FIFO from holding the open until a writer comes; it is refused next.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct Closer { int fd; ~Closer() { close(fd); } } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
    if (uint64_t(st.st_size) > limit)
        return fail(std::to_string(st.st_size) + " bytes, more than the " + std::to_string(limit) + " read here");
    out.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;   // cut while it was read: what is there is what it holds
        done += size_t(n);
    }
    out.resize(done);
    return true;
}

}  // namespace drvhost
