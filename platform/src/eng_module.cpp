// Engine modules: a file loaded whole as data, and its resources found by type and id.
// Resource libraries carry their resources as the standard compiled resource stream, so
// the module is searched for that stream's leading empty entry and the entries are read from there.
#include "eng_internal.h"
#include "internal/text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <string>

namespace {

struct Module {
    std::vector<BYTE> data;
    size_t resStart = SIZE_MAX;     // offset of the resource stream, SIZE_MAX when none
};

eng::Registry<Module>& modules() { static eng::Registry<Module> r; return r; }

const BYTE kResSignature[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

DWORD load32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
WORD load16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

// Reads one name-or-id field of an entry header; false when it runs past `end`.
// Named entries get id -1 so that a numeric look-up never matches them.
bool read_id(const BYTE* base, size_t& off, size_t end, long& id) {
    if (end - off < 2) return false;
    if (load16(base + off) == 0xFFFF) {
        if (end - off < 4) return false;
        id = load16(base + off + 2);
        off += 4;
        return true;
    }
    id = -1;
    while (true) {
        if (end - off < 2) return false;
        const WORD c = load16(base + off);
        off += 2;
        if (!c) return true;
    }
}

}  // namespace

PLAT_EXPORT HANDLE EngLoadModule(LPWSTR pwsz) {
    if (!pwsz) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    const std::string path = plat::to_utf8(pwsz);
    std::ifstream f(path, std::ios::binary);
    if (!f) { SetLastError(ERROR_FILE_NOT_FOUND); return nullptr; }
    auto m = std::make_unique<Module>();
    m->data.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) { SetLastError(ERROR_READ_FAULT); return nullptr; }
    const auto& d = m->data;
    // The stream may sit at any offset of the library; its entries are aligned from its own start.
    const auto it = std::search(d.begin(), d.end(), std::begin(kResSignature), std::end(kResSignature));
    if (it != d.end()) m->resStart = size_t(it - d.begin());
    return modules().add(std::move(m));
}

PLAT_EXPORT VOID EngFreeModule(HANDLE h) { modules().remove(h); }

PLAT_EXPORT PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    Module* m = modules().find(h);
    if (!m) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    if (m->resStart == SIZE_MAX) { SetLastError(ERROR_NOT_FOUND); return nullptr; }
    const BYTE* base = m->data.data();
    const size_t end = m->data.size();
    size_t off = m->resStart;
    while (end - off >= 8) {
        const DWORD cbData = load32(base + off), cbHeader = load32(base + off + 4);
        if (cbHeader < 16 || cbHeader > end - off || cbData > end - off - cbHeader) {
            // A damaged entry ends the stream: what follows cannot be located.
            std::fprintf(stderr, "EngFindResource: entry at %#zx: header %u, data %u, module %#zx\n", off, cbHeader,
                         cbData, end);
            break;
        }
        size_t p = off + 8;
        const size_t hend = off + cbHeader;
        long type = 0, name = 0;
        if (!read_id(base, p, hend, type) || !read_id(base, p, hend, name)) {
            std::fprintf(stderr, "EngFindResource: entry at %#zx: names run past the header\n", off);
            break;
        }
        if (type == iType && name == iName && cbData) {
            if (pulSize) *pulSize = cbData;
            return const_cast<BYTE*>(base + off + cbHeader);
        }
        off += cbHeader + ((size_t(cbData) + 3) & ~size_t(3));
        if (off > end) break;
    }
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
}
