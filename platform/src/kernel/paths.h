// Paths as the driver writes them (UTF-16, backslashes) turned into the file
// system's, and the errno-to-last-error mapping every file service shares.
#pragma once
#include "plat/types.h"
#include <string>

namespace plat {

// UTF-8 with every backslash turned into '/'. Null gives "".
std::string native_path(const WCHAR* path);
std::string native_path_a(const char* path);
// A name in the device namespace: two separators, a dot and a separator, backslashes and slashes in any mix
// ("\\.\NAME", "//./NAME"). Only the names of pipes and ports that a program builds itself belong there; a
// name a user gives for a file is refused when it is one.
bool device_namespace(const WCHAR* name);
bool device_namespace(const char* name);
// Absolute and without "." or ".." parts or repeated separators.
std::string absolute_path(const std::string& path);
// Final component of a path ('/' or '\' separated).
std::string base_name(const std::string& path);
std::string dir_name(const std::string& path);
bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
// The process's file mode creation mask, read without changing it.
unsigned process_umask();

// ENOENT on a path whose folder is missing is ERROR_PATH_NOT_FOUND, as the
// system reports it; on a path whose folder exists it is ERROR_FILE_NOT_FOUND.
DWORD error_from_errno(int err, const std::string& path = {});
// Sets the last error from errno (and the path's folder) and returns FALSE.
BOOL fail_errno(const std::string& path = {});

// Copies a UTF-16 result into a caller's buffer of nSize characters the way
// the system's path getters do: the length without the terminator when it
// fits, else the size needed including the terminator (buffer untouched).
DWORD copy_out_w(const std::u16string& s, LPWSTR buf, DWORD nSize);

// Case-insensitive comparison of names in the system's sense (ASCII letters fold).
bool iequal(const std::string& a, const std::string& b);
std::string upper_ascii(std::string s);

}  // namespace plat
