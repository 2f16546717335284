// The one way a named file is given new contents: the new bytes are gathered apart from the file and take its
// place only once they are whole, so that a full disk, a failed write or a process killed on the way leaves the
// old file or the new one, never a mix and never an empty file.
#pragma once
#include "file_journal.h"
#include "plat/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace plat {

class Replacement {
public:
    struct Options {
        // Mode of a file that does not exist yet; -1 gives 0666 less the process's umask.
        int newMode = -1;
        // A file of the platform's own state, which nearly every command writes: a hidden name a kill leaves beside
        // it goes at the next command that writes there, and is not marked for any command.
        bool stateFile = false;
    };
    // Prepares new contents for the file at the native path `path`. A link is followed to the file it names
    // (the link stays a link); a name that takes no regular file (a folder, a device, a FIFO, a socket, a link
    // to nothing) is refused. Null with *err, a system error code, when refused or when no room for the new
    // bytes can be made.
    static std::unique_ptr<Replacement> begin(const std::string& path, DWORD* err, const Options& options);
    static std::unique_ptr<Replacement> begin(const std::string& path, DWORD* err) { return begin(path, err, {}); }
    // Drops the new bytes when commit() has not succeeded; the file stays as it was.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Where the new bytes are written (and may be read back and sought in).
    int fd() const { return fd_; }
    // Takes room on the disk for `size` bytes before any is written: a full disk fails here.
    bool reserve(uint64_t size, DWORD* err);
    // Makes the new bytes the file's contents; false with *err, the file then as it was.
    bool commit(DWORD* err);
    const std::string& target() const { return target_; }

private:
    Replacement() = default;
    bool commit_by_rename(DWORD* err);
    bool commit_in_place(DWORD* err);
    bool fault(const char* step, DWORD* err) const;
    // The hidden name, if the new file has one, goes, and its mark.
    void drop_temp();

    std::string target_;       // the file itself, links resolved
    std::string folder_;       // its folder
    std::string absFolder_;    // the same from the root; empty where it cannot be told
    bool stateFile_ = false;   // a file of the platform's own state
    std::string name_;         // its name in the folder
    int dirFd_ = -1;
    int fd_ = -1;
    bool exists_ = false;
    struct stat old_ {};
    bool inPlace_ = false;     // the new bytes are gathered in memory and written over the file itself
    bool unnamed_ = false;     // fd_ is a file of the folder without a name yet
    std::string tempName_;     // the name the new file has in the folder while it is not yet the file
    TempMark mark_;            // that name, marked for the next command while a kill could leave it
    mode_t newMode_ = 0;
    bool roomTaken_ = false;
    bool committed_ = false;
};

// Replaces the contents of `path` with `n` bytes at once; false with *err.
bool replace_file(const std::string& path, const void* data, size_t n, DWORD* err,
                  const Replacement::Options& options = {});

// A replacement as a file handle: WriteFile, ReadFile and the file pointer work on the new bytes; closing the
// handle without committing drops them. Both defined with the file handles.
HANDLE insert_replacement(std::unique_ptr<Replacement> r);
// The replacement behind a handle, the handle closed; null with ERROR_INVALID_HANDLE when it holds none.
std::unique_ptr<Replacement> take_replacement(HANDLE h);

}  // namespace plat
