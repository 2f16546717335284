#include "state_folder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/statvfs.h>
#include <unistd.h>

namespace drvhost {

std::string state_folder() {
    if (const char* e = std::getenv("PLAT_STATE_DIR"); e && *e) return e;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/varnel-platform";
}

std::string state_folder_problem() {
    // Jobs and the per-user cache live in the spool folder, which may be a file system of its own.
    const std::string dir = state_folder();
    for (const std::string& folder : {dir, dir + "/spool"}) {
        struct statvfs vfs{};
        if (statvfs(folder.c_str(), &vfs) != 0) continue;
        if (vfs.f_flag & ST_RDONLY) return "the state folder " + folder + " is on a read-only file system";
        if (access(folder.c_str(), W_OK) != 0 && errno != ENOENT)
            return "the state folder " + folder + " cannot be written by this user";
        // With so little left a job or the cache cannot be made, whatever the call that met it says.
        if (double(vfs.f_bavail) * double(vfs.f_frsize) < 64.0 * 1024.0)
            return "the disk holding the state folder " + folder + " is full";
    }
    return "";
}

}  // namespace drvhost
