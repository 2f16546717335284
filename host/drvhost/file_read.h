// Files a user names to drvhost (documents, pictures, data values) are read only when they are
// regular files within a size bound, so a folder or a device such as /dev/zero is refused
// instead of aborting, hanging or exhausting memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drvhost {

// Reads the whole file; false with `err` ("PATH: why") when it is not a regular file, is larger
// than `limit` bytes, or cannot be read.
bool read_user_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string* err);

}  // namespace drvhost
