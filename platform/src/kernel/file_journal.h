// The journal of a file written where it stands, and the marks of hidden files a replacement names on its way:
// what lets a later process tell what a killed writer left, and mend only that.
#pragma once
#include "plat/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace plat {

// Eight characters for a hidden or journal name, different for each call of each process.
std::string unique_tag();
bool ends_with(const std::string& s, const char* tail);
// This process's effective user and group, asked of the kernel once, and its id, kept current across fork(): what
// is done once in a process is done again in a child it forks.
uid_t own_uid();
gid_t own_gid();
pid_t own_pid();

// One file, not just its inode number: a number freed by a deleted file is given to the next file made, which has
// another birth time and generation. Where the file system keeps neither, the number is all there is.
struct Incarnation {
    static constexpr uint32_t kBirth = 1, kGeneration = 2;
    uint64_t dev = 0, ino = 0;
    int64_t birthSec = 0;
    uint32_t birthNsec = 0;
    uint32_t generation = 0;
    uint32_t known = 0;   // kBirth, kGeneration
};
bool incarnation_of(int fd, Incarnation* out);
// The same file: same device and inode, and the same birth and generation wherever both sides know them.
bool same_incarnation(const Incarnation& a, const Incarnation& b);

// What a file is, set against the old and the new contents a journal keeps.
enum class JournalMatch {
    Old,       // the old bytes: the write never began
    New,       // the whole new bytes: the write finished
    Mix,       // the new bytes up to some offset, the old ones after it (nothing after it past the old length):
               // what a stop half way leaves
    MixAdded,  // such a mix, with bytes somebody added after it
    Changed,   // anything else: somebody changed the file since
};
struct JournalFit {
    JournalMatch match = JournalMatch::Changed;
    size_t addedAt = 0;   // MixAdded: where the added bytes begin (the end of the bytes the stopped write reached)
};
// `page`: the size of the steps a write stopped inside write(2) ends at, which tells a stopped write that ran past
// the old length from bytes added after it.
JournalFit journal_match(std::string_view file, std::string_view old, std::string_view fresh, size_t page);

// The journal folder of the state folder, if this user alone can write it and the state folder; made when
// `make` is set. Empty with *err otherwise; a folder others may write, refused to a writer, is named on the error
// stream, once. Looked at once for each state folder in a process: only this user can change what it found.
std::string journal_folder(bool make, DWORD* err);

// A journal that holds a file's old and new bytes while the file is written in place. The caller holds the file's
// lock (flock on the file itself) from before write() until after drop(), so no recovery acts on it meanwhile.
class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Keeps old and new bytes of the file open as `fd`, whose absolute path is `absPath`, under its own name,
    // flushed; false with *err.
    bool write(int fd, const std::string& absPath, std::string_view old, std::string_view fresh, DWORD* err);
    // The same in place of the journal the file has now, for a recovery that writes new bytes of its own: a stop
    // on the way is carried forward to them, never back to what the recovery found.
    bool write_forward(int fd, const std::string& absPath, std::string_view old, std::string_view fresh, int* e);
    // The new bytes are whole and flushed in the file: so marked, flushed, before the journal goes, so that no
    // recovery ever puts the old ones back over a finished write, whatever the user does to the file afterwards.
    bool finish();
    // The write is over (finished or put back): the journal goes.
    void drop();

private:
    bool write_state(int fd, const std::string& absPath, std::string_view old, std::string_view fresh, bool forward,
                     int* e);
    std::string name_;
    int fd_ = -1;
    uint32_t state_ = 0;
};

// Puts the old bytes back over a mix, from the end backwards, so that a stop on the way leaves a mix still; with
// `keepAdded`, what follows the old length stays as it is.
bool journal_restore(int fd, std::string_view old, bool keepAdded, int* e);

// What the look for the journal of a file found.
enum class Mend {
    Clean,     // no journal, or one that was settled and went
    Foreign,   // a journal this process may not act on (another user's, or a state folder others may write)
    Kept,      // a journal that applies and could not be settled: the file may hold a stopped write
};
// Settles the journal a killed writer left for the file open as `fd` (locked by the caller; written to only if
// `writable`), if any; *e is why a journal was kept.
Mend journal_recover_locked(int fd, bool writable, int* e);

// Settles the journal of the file at `path` before it is read or written, waiting a bounded time for the program
// that holds the file. ERROR_SUCCESS, or why the file is refused: held by another program all that time, or a
// stopped write that cannot be mended.
DWORD journal_recover_file(const std::string& path, const struct stat& st);

// Settles every journal of this user, drops those whose file is gone or is another file now, and removes the hidden
// files killed replacements left, skipping those a live writer holds. Cheap where nothing is left.
void journal_recover_all();
// The same, once for each state folder in this process (a forked child is a process of its own): a command's first
// file does it for the command.
void journal_recover_all_once();

// Takes the lock of the file open as `fd` (flock `op`), waiting for another program that holds it a few seconds
// at most: ERROR_SUCCESS, or ERROR_SHARING_VIOLATION (the file is in use by another program).
DWORD lock_bounded(int fd, int op);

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
