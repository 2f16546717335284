// Path conversion and error mapping shared by the module and file services.
#include "paths.h"
#include "state.h"
#include "text.h"
#include "plat/error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

// A network path \\SERVER\SHARE\rest names SERVER/SHARE/rest below the shares folder:
// PLAT_SHARES_DIR, else "shares" in the state directory. Without a server it stays as it is.
std::string map_share(std::string s) {
    // The slashes are already turned when this runs: with a root of /mnt/s, "//SRV/Data/x.txt"
    // becomes "/mnt/s/SRV/Data/x.txt". A third slash means there is no server name, and the string
    // goes back as it came.
    if (s.size() < 3 || s[0] != '/' || s[1] != '/' || s[2] == '/') return s;
    std::string root;
    // An empty variable counts as unset; taken as a root it would put the shares directly under
    // "/".
    if (const char* env = std::getenv("PLAT_SHARES_DIR"); env && *env) root = env;
    else root = state_dir() + "/shares";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root + "/" + s.substr(2);
}

// Shared by the two overloads below, so the wide and the narrow test cannot drift apart. Null
// gives false.
template <typename C>
bool device_prefix(const C* name) {
    auto sep = [](C c) { return c == C('\\') || c == C('/'); };
    // Each test stops at the terminator, so a short name is never read past its end.
    return name && sep(name[0]) && sep(name[1]) && name[2] == C('.') && sep(name[3]);
}

}  // namespace

bool device_namespace(const WCHAR* name) { return device_prefix(name); }
bool device_namespace(const char* name) { return device_prefix(name); }

std::string native_path(const WCHAR* path) {
    std::string s = to_utf8(path);
    // Has to happen before map_share, which looks for '/' and would not see a server name written
    // with backslashes.
    for (char& c : s)
        if (c == '\\') c = '/';
    return map_share(std::move(s));
}

// The bytes go through without a code page conversion, unlike the wide form, which converts to
// UTF-8.
std::string native_path_a(const char* path) {
    std::string s = path ? path : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return map_share(std::move(s));
}

// Works on the text alone: the path need not exist and links are not resolved, so "/a/link/.."
// gives "/a" wherever link points.
std::string absolute_path(const std::string& path) {
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::string cwd;
        // getcwd reports ERANGE when the buffer is too small; doubling it handles working
        // directories deeper than 4096 bytes.
        std::vector<char> buf(4096);
        while (!getcwd(buf.data(), buf.size()) && errno == ERANGE) buf.resize(buf.size() * 2);
        cwd = buf.data();
        full = cwd + "/" + full;
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= full.size()) {
        size_t next = full.find('/', pos);
        if (next == std::string::npos) next = full.size();
        std::string part = full.substr(pos, next - pos);
        // A ".." at the root has nothing to remove and is dropped, so "/../x" gives "/x".
        // "/a/./b//../c/" collects a and b, drops b, adds c and ends as "/a/c/".
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    if (out.empty()) out = "/";
    // A trailing separator names a folder; keep it so callers can tell.
    if (out.size() > 1 && !path.empty() && path.back() == '/') out += "/";
    return out;
}

std::string base_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string dir_name(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    // Cutting "/x" at position 0 would leave an empty string instead of the root.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// stat follows links, so a link whose target is gone counts as missing, here and in is_directory.
bool path_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

unsigned process_umask() {
    // The umask cannot be read without setting it, which would race with other threads; the kernel tells it.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return mask & 0777;
    }
    // Reached when /proc cannot be read or has no Umask line: assume the common mask that takes
    // write permission from group and others.
    return 022;
}

// err is passed by value because the stat inside is_directory can overwrite errno while the
// mapping is still being decided.
DWORD error_from_errno(int err, const std::string& path) {
    switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT:
        // The folder is looked up after the failure. Without a path there is nothing to look up,
        // and ENOENT stays ERROR_FILE_NOT_FOUND.
        if (!path.empty() && !is_directory(dir_name(path))) return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    default: return ERROR_GEN_FAILURE;
    }
}

BOOL fail_errno(const std::string& path) {
    // errno must still be the one left by the failed call, so do nothing that can change it before
    // this.
    SetLastError(error_from_errno(errno, path));
    return FALSE;
}

DWORD copy_out_w(const std::u16string& s, LPWSTR buf, DWORD nSize) {
    // For a result of 4 characters, nSize 4 returns 5 and writes nothing, while nSize 5 writes it
    // and returns 4. A return value below nSize therefore means success.
    if (!buf || s.size() + 1 > nSize) return DWORD(s.size() + 1);
    s.copy(buf, s.size());
    buf[s.size()] = 0;
    return DWORD(s.size());
}

// Folds ASCII only and leaves bytes of 0x80 and above alone, so multi-byte UTF-8 sequences stay
// intact.
static char up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool iequal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

std::string upper_ascii(std::string s) {
    for (char& c : s) c = up(c);
    return s;
}

}  // namespace plat
