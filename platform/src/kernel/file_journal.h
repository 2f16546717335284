// The journal of a file written where it stands, and the marks of hidden files a replacement names on its way:
// what lets a later process tell what a killed writer left, and mend only that.
#pragma once
#include "plat/types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace plat {

// Eight characters for a hidden or journal name, different for each call of each process.
std::string unique_tag();
bool ends_with(const std::string& s, const char* tail);

// What a file is, set against the old and the new contents a journal keeps.
enum class JournalMatch {
    Old,       // the old bytes: the write never began
    New,       // the whole new bytes: the write finished
    Mix,       // the new bytes up to some offset, the old ones after it: what a stop half way leaves
    MixAdded,  // such a mix, as long as the old bytes, with more bytes somebody added after it
    Changed,   // anything else: somebody changed the file since
};
JournalMatch journal_match(std::string_view file, std::string_view old, std::string_view fresh);

// The journal folder of the state folder, if this user alone can write it and the state folder; made when
// `make` is set. Empty with *err otherwise; a folder others may write, refused to a writer, is named on the error
// stream, once.
std::string journal_folder(bool make, DWORD* err);

// A journal that holds a file's old and new bytes while the file is written in place. The caller holds the file's
// lock (flock on the file itself) from before write() until after drop(), so no recovery acts on it meanwhile.
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Keeps old and new bytes of the file `absPath` (identity `st`) under its own name, flushed; false with *err.
    bool write(const struct stat& st, const std::string& absPath, std::string_view old, std::string_view fresh,
               DWORD* err);
    // The write is over (finished or put back): the journal goes.
    void drop();

private:
    std::string name_;
    int fd_ = -1;
};

// Puts the old bytes back over a mix, from the end backwards, so that a stop on the way leaves a mix still; with
// `keepAdded`, what follows the mix stays as it is.
bool journal_restore(int fd, std::string_view old, bool keepAdded, int* e);

// Mends the file open as `fd` (locked by the caller, identity `st`) from the journal a killed writer left for it, if
// any. False when a journal stays.
bool journal_recover_locked(int fd, const struct stat& st);

// Mends the file at `path` before it is read or written, waiting a while for a writer at work on it.
void journal_recover_file(const std::string& path);

// Mends every file the journals of this user name and removes the hidden files killed replacements left,
// skipping those a live writer holds. Cheap where nothing is left.
void journal_recover_all();
// The same, once for each state folder in this process.
void journal_recover_all_once();

// A hidden file in a user's folder that is about to get (or has) a name: marked in the state folder while it has
// one, so that whatever command runs next removes it if its writer was killed on the way.
class TempMark {
public:
    TempMark() = default;
    ~TempMark() { done(); }
    TempMark(const TempMark&) = delete;
    TempMark& operator=(const TempMark&) = delete;
    // Holds the marks' lock shared (a sweep waits for it) and writes the mark; without a state folder of this
    // user's own, no mark is made and the folder's own sweep is left to find the file.
    void begin(const std::string& absFolder, const std::string& tempName);
    // Lets the lock go: the hidden file is locked by its writer from now on.
    void unlock();
    // The hidden file has its final name or is gone: the mark goes.
    void done();

private:
    std::string mark_;
    int lockFd_ = -1;
};

// Held shared while a hidden name is made and locked, exclusive by a sweep: a sweep never sees a hidden file or a
// journal part whose writer is alive but has not locked it yet.
class MarksLock {
public:
    MarksLock(bool exclusive, bool wait);
    ~MarksLock();
    MarksLock(const MarksLock&) = delete;
    MarksLock& operator=(const MarksLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another process holds it the other way (not: there is no folder to hold it in).
    bool busy() const { return busy_; }
    void release();
    // The lock's descriptor, which the caller now closes to let it go.
    int take();

private:
    int fd_ = -1;
    bool busy_ = false;
};

}  // namespace plat
