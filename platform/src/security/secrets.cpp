// The installation's secret settings: built-in key material that an owner-only file may replace.
#include "plat/secrets.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kernel/state.h"

namespace {

// The driver's own key material, in the settings file's syntax so that one parser reads both
// and an installation can copy a line from here to start its own file.
constexpr const char kDefaults[] =
    "DesKeyTable = "
    "01 00 00 00 00 00 00 00  CD EF D8 9D 9E 7C DB 7E "   // EncKeyID 1, ModelID 0
    "01 00 00 00 03 00 00 00  4A 05 13 08 2A 81 B3 D6 "   // 1, 3
    "02 00 00 00 00 00 00 00  1C 2E 68 FB C5 26 6D 98 "   // 2, 0
    "03 00 00 00 00 00 00 00  B1 C8 DA D2 DB A7 9D 2F "   // 3, 0
    "FF FF FF FF 00 00 00 00  15 A2 D4 63 F0 69 8A B5\n"  // -1: fallback key
    "DesKeyOrder = 01 06 07 05 04 03 02 00\n"
    "AesSeedTable = "
    "01 00 00 00 00 00 00 00  77 42 7A 63 6B 5A 39 4E 63 46 42 78 33 73 7A 57 64 61 4B 4B "  // 1, 0
    "01 00 00 00 03 00 00 00  58 58 69 73 4B 32 6D 6E 57 48 48 35 35 48 76 4A 4A 72 4A 77 "  // 1, 3
    "02 00 00 00 00 00 00 00  71 53 59 76 41 54 38 39 69 4C 4C 31 31 71 6F 59 42 77 69 52 "  // 2, 0
    "03 00 00 00 00 00 00 00  42 34 78 69 57 68 6D 63 41 51 56 6D 67 32 39 52 6F 45 43 33 "  // 3, 0
    "FF FF FF FF 00 00 00 00  76 68 47 65 4C 6B 79 67 68 72 58 5A 4B 51 46 38 64 35 38 4A\n" // -1: fallback seed
    "AesSeedOrder = 0C 10 04 06 0B 13 02 07 0E 0A 01 05 0D 03 08 12 11 09 00 0F\n"
    "FallbackKeyText = \"58203917466028135947\"\n"
    "SnmpReadCommunity = \"wexnor\"\n";

constexpr size_t kMaxFile = 64 * 1024;   // far above any key table; a larger file is not ours
constexpr size_t kMaxValue = 4096;

// Wipes a buffer that held key material before its memory goes back to the heap.
struct Wiped {
    std::string s;
    ~Wiped() { if (!s.empty()) explicit_bzero(s.data(), s.size()); }
};
struct WipedBytes {
    std::vector<BYTE> v;
    ~WipedBytes() { if (!v.empty()) explicit_bzero(v.data(), v.size()); }
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool parse_value(std::string_view v, std::vector<BYTE>& out) {
    out.clear();
    if (v.size() >= 2 && v.front() == '"') {
        if (v.back() != '"') return false;
        v = v.substr(1, v.size() - 2);
        for (char c : v) {
            if (c == '"' || static_cast<unsigned char>(c) < 0x20) return false;
            out.push_back(static_cast<BYTE>(c));
        }
        return out.size() <= kMaxValue;
    }
    size_t i = 0;
    while (i < v.size()) {
        if (v[i] == ' ' || v[i] == '\t') { ++i; continue; }
        if (i + 1 >= v.size()) return false;
        int hi = hex_digit(v[i]), lo = hex_digit(v[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<BYTE>(hi << 4 | lo));
        if (out.size() > kMaxValue) return false;
        i += 2;
    }
    return !out.empty();
}

enum class Found { Yes, No, Malformed };

// Looks `name` up in a whole settings text. The whole text is checked, not only up to the
// value asked for, so a damaged file fails every read instead of some.
Found find_value(std::string_view text, std::string_view name, std::vector<BYTE>& out) {
    Found result = Found::No;
    std::vector<std::string_view> seen;
    WipedBytes value;
    value.v.reserve(kMaxValue + 1);   // never reallocated, so no unwiped copy is left behind
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (line.empty() || line.front() == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return Found::Malformed;
        std::string_view key = trim(line.substr(0, eq));
        if (key.empty()) return Found::Malformed;
        for (char c : key)
            if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return Found::Malformed;
        for (std::string_view k : seen)
            if (k == key) return Found::Malformed;   // which copy would be meant is unknowable
        seen.push_back(key);
        if (!parse_value(trim(line.substr(eq + 1)), value.v)) return Found::Malformed;
        if (key == name) {
            out = value.v;
            result = Found::Yes;
        }
    }
    return result;
}

// Reads the settings file, refusing one that others could read or replace.
// ERROR_FILE_NOT_FOUND when there is none.
DWORD read_file(std::string& out) {
    std::string path = plat::state_dir() + "/" PLAT_SECRET_SETTINGS_FILE;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return ERROR_FILE_NOT_FOUND;
        return errno == ELOOP || errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_READ_FAULT;
    }
    struct stat st;
    DWORD err = ERROR_SUCCESS;
    if (fstat(fd, &st) != 0)
        err = ERROR_READ_FAULT;
    else if (!S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        err = ERROR_ACCESS_DENIED;
    else if (size_t(st.st_size) > kMaxFile)
        err = ERROR_INVALID_DATA;
    if (err == ERROR_SUCCESS) {
        out.assign(size_t(st.st_size), '\0');
        size_t done = 0;
        while (done < out.size()) {
            ssize_t n = read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += size_t(n);
        }
        if (done != out.size()) err = ERROR_READ_FAULT;   // changed while we read it
    }
    close(fd);
    return err;
}

}  // namespace

PLAT_EXPORT BOOL PlatReadSecretSetting(LPCSTR pszName, LPVOID pBuffer, DWORD cbBuffer, LPDWORD pcbValue) {
    if (!pszName || !*pszName || !pcbValue) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *pcbValue = 0;
    WipedBytes value;
    value.v.reserve(kMaxValue + 1);
    Wiped file;
    DWORD err = read_file(file.s);
    Found found = Found::No;
    if (err == ERROR_SUCCESS) {
        found = find_value(file.s, pszName, value.v);
        if (found == Found::Malformed) err = ERROR_INVALID_DATA;
    } else if (err == ERROR_FILE_NOT_FOUND) {
        err = ERROR_SUCCESS;
    }
    if (err == ERROR_SUCCESS && found == Found::No && find_value(kDefaults, pszName, value.v) != Found::Yes)
        err = ERROR_NOT_FOUND;
    if (err != ERROR_SUCCESS) {
        SetLastError(err);
        return FALSE;
    }
    *pcbValue = DWORD(value.v.size());
    if (!pBuffer || cbBuffer < value.v.size()) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    std::memcpy(pBuffer, value.v.data(), value.v.size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
