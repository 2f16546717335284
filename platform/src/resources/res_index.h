// The index of a compiled resource stream (type, name, language -> bytes) and the per-file
// cache of module images that carry one; shared by the engine's module loading and the
// resource calls of loaded libraries, so that a library is read and indexed once.
#pragma once
#include "plat/types.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::res {

// A type or a name: a 16-bit id, or an upper-case string (id -1).
struct ResName {
    long id = -1;
    std::u16string text;
};
// Compares ids before names; ids in order, names by code unit.
int compare(const ResName& a, const ResName& b);
// A caller's name argument: an ordinal, "#123", or a string matched without regard to case.
ResName name_of(LPCWSTR name);

struct ResEntry {
    ResName type, name;
    WORD lang = 0;
    size_t data = 0;     // offset of the bytes in the image
    DWORD size = 0;
    size_t order = 0;    // place in the stream
};

struct ResIndex {
    std::vector<ResEntry> entries;   // sorted by type, name, then stream order
    bool damaged = false;            // an entry that could not be read ended the stream
    size_t damageAt = 0;             // offset of that entry in the image
    // First entry and one past the last of a type (and name when given).
    std::pair<size_t, size_t> range(const ResName& type) const;
    std::pair<size_t, size_t> range(const ResName& type, const ResName& name) const;
};

// Reads the entries of the stream that starts at `start` (its leading empty entry) up to `end`.
// A damaged entry ends the index; the entries before it stay.
void build_index(const BYTE* image, size_t start, size_t end, ResIndex& out);

struct ResImage {
    std::unique_ptr<BYTE[]> data;   // the resource section of a library, or the whole of another file
    size_t size = 0;
    size_t resStart = SIZE_MAX;   // offset of the resource stream, SIZE_MAX when none
    ResIndex index;
    const BYTE* bytes(const ResEntry& e) const { return data.get() + e.data; }
};

// The file's resource bytes and index, read once per process and again when the file changes.
std::shared_ptr<const ResImage> image_of_file(const std::string& path, DWORD& err);

}  // namespace plat::res
