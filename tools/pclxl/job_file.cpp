// Job files for the tools: checked to be regular files before a byte is read, read with a limit.
#include "job_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pclxl {

bool read_job_file(const std::string& path, std::vector<uint8_t>& out, std::string* err, uint64_t limit) {
    auto bad = [&](const std::string& why) { if (err) *err = path + ": " + why; return false; };
    // Opened without blocking, so that a FIFO with no writer cannot hang the tool before fstat.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return bad(std::strerror(errno));
    struct Closer { int fd; ~Closer() { ::close(fd); } } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0) return bad(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return bad("is a folder, not a job file");
    if (!S_ISREG(st.st_mode)) return bad("is not a regular file");
    if (st.st_size == 0) return bad("is empty");
    if (uint64_t(st.st_size) > limit)
        return bad("is " + std::to_string(st.st_size) + " bytes, beyond the limit of " + std::to_string(limit));
    out.assign(size_t(st.st_size), 0);
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return bad(std::strerror(errno));
        if (n == 0) break;
        got += size_t(n);
    }
    // A file that shrank while being read is taken as it now stands.
    out.resize(got);
    if (out.empty()) return bad("is empty");
    return true;
}

}  // namespace pclxl
