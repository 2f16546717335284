// Files and presence locks of named objects shared between processes.
#include "named.h"
#include "paths.h"
#include "state.h"
#include "text.h"
#include "plat/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool object_key(const WCHAR* name, std::u16string* key) {
    std::u16string n = wstr(name);
    static const char* const kPrefixes[] = {"Global\\", "Local\\"};
    for (const char* prefix : kPrefixes) {
        size_t len = std::strlen(prefix);
        if (n.size() < len) continue;
        bool match = true;
        for (size_t i = 0; i < len && match; ++i) {
            char16_t c = n[i];
            if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
            char p = prefix[i];
            if (p >= 'a' && p <= 'z') p = char(p - 32);
            match = c == char16_t(p);
        }
        if (!match) continue;
        n.erase(0, len);
        if (n.empty()) {
            SetLastError(ERROR_INVALID_NAME);
            return false;
        }
        break;
    }
    if (n.size() > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    *key = std::move(n);
    return true;
}

std::string object_file(const char* kind, const std::u16string& key) {
    // Only letters, digits, '-' and '_' stand for themselves; every other byte
    // (dots and separators included) is escaped, so no name is "..", contains
    // a '/', or starts with a dot.
    std::string utf8 = to_utf8(key), enc;
    for (unsigned char c : utf8) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            enc += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            enc += hex;
        }
    }
    if (enc.empty()) enc.push_back('%');  // never an empty file name
    if (enc.size() > 200) {
        // Long names keep a readable head and a hash of the whole name.
        unsigned long long h = 14695981039346656037ull;
        for (unsigned char c : utf8) h = (h ^ c) * 1099511628211ull;
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", h);
        enc = enc.substr(0, 180) + tail;
    }
    return state_path(std::string("objects/") + kind + "/" + enc);
}

bool byte_lock(int fd, off_t byte, bool exclusive, bool wait) {
    struct flock fl{};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void byte_unlock(int fd, off_t byte) {
    struct flock fl{};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fcntl(fd, F_OFD_SETLK, &fl);
}

int object_attach(const std::string& file, bool create, bool* fresh) {
    // Creators and openers take turns, so that "nobody holds it" and taking
    // the first hold happen as one step.
    StoreLock turn(file, true);
    int fd = open(file.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0) {
        SetLastError(errno == ENOENT && !create ? ERROR_FILE_NOT_FOUND : error_from_errno(errno, file));
        return -1;
    }
    // A file left by a process of another user must not be trusted.
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid() || !S_ISREG(st.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    fchmod(fd, 0600);
    bool alone = byte_lock(fd, 1, true, false);
    if (alone && !create) {
        // A file no process holds is a leftover, not an object.
        byte_unlock(fd, 1);
        close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return -1;
    }
    if (!byte_lock(fd, 1, false, true)) {
        close(fd);
        SetLastError(ERROR_GEN_FAILURE);
        return -1;
    }
    *fresh = alone;
    return fd;
}

void object_detach(int fd, const std::string& file) {
    StoreLock turn(file, true);
    if (byte_lock(fd, 1, true, false)) unlink(file.c_str());
    close(fd);
}

}  // namespace plat
