// The state directory that processes share (registry, queues, printer data,
// named objects), and atomic, locked access to the files under it.
#pragma once
#include <string>

namespace plat {

// PLAT_STATE_DIR, else ~/.local/state/varnel-platform; created (mode 0700) on first use.
// Read anew each call so that a test may point a case at a fresh directory.
std::string state_dir();
// The same name, the folder not made.
std::string state_dir_name();
// A path below the state directory; parent folders are created.
std::string state_path(const std::string& relative);
// Remembers the folders it has made, so it reaches the file system once per folder and process.
bool make_dirs(const std::string& path, unsigned mode = 0700);
// The same without the memory, for a folder that may have been removed since.
bool make_dirs_now(const std::string& path, unsigned mode = 0700);

// An advisory lock across processes and threads on `path` + ".lock"; not reentrant.
class StoreLock {
public:
    StoreLock(const std::string& path, bool exclusive);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0 || free_; }
    // errno of the failure when not held.
    int error() const { return error_; }
private:
    int fd_ = -1;
    int error_ = 0;
    bool free_ = false;     // a read in a folder nobody can write: no lock to take
    bool exclusive_ = false;
    void* lf_ = nullptr;   // the process's record of the lock file
};

// Whole-file read; false (errno kept) when the file cannot be read.
bool store_read(const std::string& path, std::string& out);
// Temporary file in the same folder, flushed, then renamed over `path`, so a
// reader sees the old or the new contents and never a torn file. Mode 0600.
bool store_write_atomic(const std::string& path, const std::string& data, unsigned mode = 0600);
// Removes the temporary copies that writers killed before their rename left beside `path`. Called with
// the store's lock held, so no writer of this store is at work; once per store and process.
void sweep_stale_temps(const std::string& path);

}  // namespace plat
