// The one way drvhost writes a file a user named: its contents replaced whole by the platform's writer.
#include "file_write.h"
#include "error_text.h"
#include "file_read.h"
#include "plat/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace drvhost {
namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

enum class Target { Missing, File, Refused };

// What is at `path` now, following links; `why` says what refuses it.
Target look(const std::string& path, std::string* why) {
    // The libraries would open a pipe or a port for such a name.
    if (!check_not_device_name(path, nullptr))
        return *why = "names a pipe or a device (the device namespace), not a file", Target::Refused;
    struct stat lst, st;
    const bool link = lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return Target::File;
        *why = link ? std::string("is a link to ") + kind_of(st.st_mode) + ", not to a file; it is left as it is"
                    : std::string("is ") + kind_of(st.st_mode) + ", not a file; it is left as it is";
        return Target::Refused;
    }
    const int e = errno;
    // Writing through a link to nothing would make a file wherever the link points.
    if (e == ENOENT && link) return *why = "is a link to a file that does not exist; it is left as it is", Target::Refused;
    if (e == ENOENT) return Target::Missing;
    *why = std::strerror(e);
    return Target::Refused;
}

}  // namespace

bool check_user_destination(const std::string& path, std::string* err) {
    std::string why;
    switch (look(path, &why)) {
    case Target::File: return true;
    case Target::Refused: break;
    case Target::Missing: {
        const size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat st;
        if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
        why = std::strerror(stat(folder.c_str(), &st) == 0 ? ENOTDIR : errno);
        break;
    }
    }
    if (err) *err = path + ": " + why;
    return false;
}

UserFileOut::~UserFileOut() { discard(); }

bool UserFileOut::fail(const std::string& why, std::string* err) {
    if (err) *err = path_ + ": " + why;
    discard();
    return false;
}

bool UserFileOut::open(const std::string& path, std::string* err) {
    path_ = path;
    // The platform refuses the same names; asked first, drvhost can say what stands there.
    std::string why;
    if (look(path, &why) == Target::Refused) return fail(why, err);
    HANDLE h = PlatBeginReplaceFileNative(path.c_str());
    if (h == INVALID_HANDLE_VALUE) return fail(error_text(GetLastError()), err);
    h_ = h;
    return true;
}

bool UserFileOut::write(const void* data, size_t n, std::string* err) {
    const BYTE* p = static_cast<const BYTE*>(data);
    for (size_t done = 0; done < n;) {
        const DWORD want = DWORD(std::min<size_t>(n - done, size_t(1) << 30));
        DWORD wrote = 0;
        if (!h_ || !WriteFile(h_, p + done, want, &wrote, nullptr) || wrote == 0)
            return fail(h_ ? error_text(GetLastError()) : std::string("not open"), err);
        done += wrote;
    }
    return true;
}

bool UserFileOut::commit(std::string* err) {
    if (!h_) return fail("not open", err);
    const HANDLE h = h_;
    h_ = nullptr;   // the commit closes it, whatever comes of it
    if (!PlatCommitReplaceFile(h)) return fail(error_text(GetLastError()), err);
    return true;
}

void UserFileOut::discard() {
    if (h_) CloseHandle(h_);
    h_ = nullptr;
}

bool write_user_file(const std::string& path, const void* data, size_t n, std::string* err) {
    std::string why;
    if (look(path, &why) == Target::Refused) {
        if (err) *err = path + ": " + why;
        return false;
    }
    // Room for the whole contents is taken before the first byte is written.
    if (!PlatReplaceFileNative(path.c_str(), data, n)) {
        if (err) *err = path + ": " + error_text(GetLastError());
        return false;
    }
    return true;
}

}  // namespace drvhost
