// Files a user names to drvhost (documents, pictures, data values) are read only when they are
// regular files within a size bound, so a folder or a device such as /dev/zero is refused
// instead of aborting, hanging or exhausting memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drvhost {

// Scripts of steps and answers are a few lines of text.
constexpr size_t kMaxScriptFile = size_t(1) << 20;

// False with `err` ("PATH: why") when the name is in the device namespace ("\\.\NAME", or "//./NAME", separators
// in any mix): the libraries open a pipe or a port for such a name, which may wait for ever or never end. A name a
// user gives for a file never is one; every reader and writer of such a file asks this first.
bool check_not_device_name(const std::string& path, std::string* err);

// Reads the whole file; false with `err` ("PATH: why") when its name is in the device namespace, it is not a
// regular file, is larger than `limit` bytes, or cannot be read.
bool read_user_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* err);
// The same, as text.
bool read_user_text(const std::string& path, size_t limit, std::string& out, std::string* err);
// The same checks alone, for a file that a library reads by its name right after: a file put in its place in
// between is not seen.
bool check_user_file(const std::string& path, size_t limit, std::string* err);

// The same checks for a file read in parts (large pictures go straight to where their bytes are kept).
class UserFile {
public:
    UserFile() = default;
    UserFile(const UserFile&) = delete;
    UserFile& operator=(const UserFile&) = delete;
    ~UserFile();
    // False with `err` as read_user_file gives it.
    bool open(const std::string& path, size_t limit, std::string* err);
    uint64_t size() const { return size_; }
    // Reads up to `n` bytes into `dst`; `got` is less than `n` only at the file's end (a file cut while it is
    // read holds what is there). False with `err` on a read error.
    bool read(uint8_t* dst, size_t n, size_t& got, std::string* err);

private:
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace drvhost
