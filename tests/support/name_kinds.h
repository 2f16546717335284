// Names that take no file, made as a user makes them by mistake: every writer of a file a user names refuses
// each of them and leaves it as it was. A link's target sits beside it, as the name with ".target" behind it.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace testsupport {

struct NameKind {
    const char* what;
    bool (*make)(const std::string& at);   // false when the kind could not be made here
};

inline bool make_folder(const std::string& at) { return std::filesystem::create_directory(at); }
inline bool make_fifo(const std::string& at) { return mkfifo(at.c_str(), 0600) == 0; }
inline bool make_link(const std::string& at, bool fifo) {
    std::error_code ec;
    if (fifo && !make_fifo(at + ".target")) return false;
    std::filesystem::create_symlink(at + ".target", at, ec);
    return !ec;
}

inline constexpr NameKind kNamesThatTakeNoFile[] = {
    {"a folder", make_folder},
    {"a FIFO", make_fifo},
    {"a link to a FIFO", [](const std::string& at) { return make_link(at, true); }},
    {"a link to nothing", [](const std::string& at) { return make_link(at, false); }},
};

}  // namespace testsupport
