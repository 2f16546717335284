// Files a user names to drvhost for it to write (exports, saved settings, pictures, forms) are written through
// to a regular file that is there, or made new. A folder, a device, a FIFO, a socket or a link to any of them is
// refused and left as it is: drvhost often runs as root, and a rename over such a name would replace a device or
// a link with a plain file. A file that a failed command made is removed again.
#pragma once
#include <cstddef>
#include <string>

namespace drvhost {

// False with `err` ("PATH: why") when `path` could not take a file: it is no regular file (or a link to none),
// or it is not there and its folder is not either.
bool check_user_destination(const std::string& path, std::string* err);

// A file being written. Until commit() succeeds a file that open() made is removed when this ends; an existing
// file is written in place (its owner, mode and links stay) and ends where the new bytes end, and a write that
// fails part of the way (a full disk) leaves it as far as it got, as any program writing in place does.
class UserFileOut {
public:
    UserFileOut() = default;
    UserFileOut(const UserFileOut&) = delete;
    UserFileOut& operator=(const UserFileOut&) = delete;
    ~UserFileOut();
    // False with `err` as check_user_destination gives it, or when the file cannot be opened or made.
    bool open(const std::string& path, std::string* err);
    bool write(const void* data, size_t n, std::string* err);
    // Ends the file after the bytes written and closes it; false with `err` when that fails (a made file is
    // then removed).
    bool commit(std::string* err);
    // Removes a file that open() made, at once (a caller that hands the file to someone else first closes
    // its own copy); an existing file stays as it is now.
    void discard();
    bool made() const { return made_; }

private:
    bool fail(const std::string& why, std::string* err);
    std::string path_;
    int fd_ = -1;
    bool made_ = false;
    bool committed_ = false;
    size_t at_ = 0;
};

// The whole file at once, through UserFileOut.
bool write_user_file(const std::string& path, const void* data, size_t n, std::string* err);

// A folder of drvhost's own, for code that writes or reads only by a path of its own choosing (the platform's
// window pictures, the settings library's exports and imports): the file it leaves there reaches the user's
// file through write_user_file, and the user's file reaches it through read_user_file. Removed with
// everything in it when this ends.
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();
    // Makes the folder (under TMPDIR, else /tmp, readable by this user alone); false with `err`. Folders of this
    // user that a drvhost killed on the way left there are removed first.
    bool make(std::string* err);
    // A path inside the folder.
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
    int lock_ = -1;   // held while the folder is in use: its release tells a later drvhost the folder is left over
};

// Copies a file of a private folder to the user's `dest` (read_user_file, then write_user_file).
bool copy_to_user_file(const std::string& staged, const std::string& dest, std::string* err);

}  // namespace drvhost
