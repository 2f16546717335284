// Tables of an sfnt file image, found through its directory (and a collection's header).
#include "font_internal.h"

#include <cstring>

namespace fnt {

namespace {
DWORD be32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }
WORD be16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }
constexpr DWORD kTtcf = 0x66637474;   // "ttcf" as GetFontData is given it
}  // namespace

DWORD font_data(const std::vector<BYTE>& file, LONG index, DWORD table, DWORD offset, void* buf, DWORD cb) {
    const size_t n = file.size();
    const BYTE* p = file.data();
    if (n < 12) return GDI_ERROR;
    const bool collection = be32(p) == 0x74746366;   // "ttcf" as stored
    size_t dir = 0;
    if (collection) {
        const DWORD count = be32(p + 8);
        if (index < 0 || DWORD(index) >= count || 12 + size_t(index) * 4 + 4 > n) return GDI_ERROR;
        dir = be32(p + 12 + size_t(index) * 4);
        if (dir > n - 12) return GDI_ERROR;
    }
    size_t start = 0, size = 0;
    if (table == kTtcf) {
        if (!collection) return GDI_ERROR;
        start = 0;
        size = n;
    } else if (table == 0) {
        // A collection's member: its data from its own directory to the end of the file.
        start = dir;
        size = n - dir;
    } else {
        const WORD numTables = be16(p + dir + 4);
        if (size_t(numTables) * 16 > n - dir - 12) return GDI_ERROR;
        size_t i = 0;
        for (; i < numTables; ++i) {
            const BYTE* rec = p + dir + 12 + i * 16;
            DWORD tag;
            std::memcpy(&tag, rec, 4);   // the tag's bytes in file order, as the caller packs them
            if (tag != table) continue;
            start = be32(rec + 8);
            size = be32(rec + 12);
            if (start > n || size > n - start) return GDI_ERROR;
            break;
        }
        if (i == numTables) return GDI_ERROR;
    }
    if (offset > size) return GDI_ERROR;
    const size_t avail = size - offset;
    if (!buf || !cb) return DWORD(avail);
    const size_t take = cb < avail ? cb : avail;
    std::memcpy(buf, p + start + offset, take);
    return DWORD(take);
}

}  // namespace fnt
