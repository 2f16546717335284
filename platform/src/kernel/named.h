// Named kernel objects that other processes of the same user see: where
// their files live under the state directory, and the byte locks that tell
// whether another process holds the object.
#pragma once
#include "plat/types.h"
#include <string>

namespace plat {

// The name as the object's key: the "Global\" or "Local\" prefix dropped (one
// user has one namespace here). False, with the last error set, for a name
// the system refuses.
bool object_key(const WCHAR* name, std::u16string* key);
// The file of a named object of a kind ("mutex", "mapping"): one folder per
// kind, the name encoded so that it can never leave that folder.
std::string object_file(const char* kind, const std::u16string& key);

// Open-file-description byte locks (one byte each), so that every handle of
// every process counts separately and the kernel drops them when a process dies.
bool byte_lock(int fd, off_t byte, bool exclusive, bool wait);
void byte_unlock(int fd, off_t byte);

// Byte 1 of an object's file is held shared by every process that has the
// object open. Opens the file (creating it when `create`) and takes that hold;
// *fresh tells whether no other process held it, i.e. whether the object is
// new. Returns the descriptor, or -1 with the last error set (ERROR_FILE_NOT_FOUND
// when !create and no process has the object).
int object_attach(const std::string& file, bool create, bool* fresh);
// Drops the hold; removes the file when no other process holds it.
void object_detach(int fd, const std::string& file);

}  // namespace plat
