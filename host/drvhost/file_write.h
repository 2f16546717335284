// Files a user names to drvhost for it to write (exports, saved settings, pictures, forms) are replaced whole
// through the platform's one writer of named files: the new bytes are gathered beside the file and take its
// place only once whole, so a full disk, a failure or a kill leaves the old file or the new one. A link is
// followed and stays a link; the file keeps its mode and owner. A folder, a device, a FIFO, a socket or a link
// to any of them or to nothing is refused and left as it is.
#pragma once
#include <cstddef>
#include <string>

#include "plat/types.h"

namespace drvhost {

// False with `err` ("PATH: why") when `path` could not take a file: it is no regular file (or a link to none),
// or it is not there and its folder is not either.
bool check_user_destination(const std::string& path, std::string* err);

// New contents for a file being written. Until commit() succeeds the file is as it was (or not there).
class UserFileOut {
public:
    UserFileOut() = default;
    UserFileOut(const UserFileOut&) = delete;
    UserFileOut& operator=(const UserFileOut&) = delete;
    ~UserFileOut();
    // False with `err` as check_user_destination gives it, or when the new contents cannot be gathered.
    bool open(const std::string& path, std::string* err);
    bool write(const void* data, size_t n, std::string* err);
    // Makes the bytes written the file's contents; false with `err`, the file then as it was.
    bool commit(std::string* err);
    // Drops the bytes written; the file stays as it was.
    void discard();

private:
    bool fail(const std::string& why, std::string* err);
    std::string path_;
    HANDLE h_ = nullptr;
};

// The whole file at once; room for it is taken before the first byte is written.
bool write_user_file(const std::string& path, const void* data, size_t n, std::string* err);

}  // namespace drvhost
