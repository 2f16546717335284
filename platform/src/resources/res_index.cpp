// The index of a compiled resource stream and the per-process cache of the module files that
// carry one. Resource libraries carry their resources as the standard compiled stream, so a
// module is searched for that stream's leading empty entry and the entries are read from there.
#include "res_index.h"
#include "plat/error.h"
#include "plat/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::res {

namespace {

// Library files are a few megabytes; anything far larger is not one.
constexpr off_t kMaxModule = off_t(1) << 28;

// The section the build puts a library's compiled resource stream in.
constexpr char kResourceSection[] = ".varnel_res";

const BYTE kResSignature[16] = {0, 0, 0, 0, 0x20, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0};

DWORD load32(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
WORD load16(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

// Reads one name-or-id field of an entry header; false when it runs past `end`.
bool read_name(const BYTE* base, size_t& off, size_t end, ResName& out) {
    if (end - off < 2) return false;
    if (load16(base + off) == 0xFFFF) {
        if (end - off < 4) return false;
        out.id = load16(base + off + 2);
        off += 4;
        return true;
    }
    out.id = -1;
    while (true) {
        if (end - off < 2) return false;
        const WORD c = load16(base + off);
        off += 2;
        if (!c) break;
        out.text.push_back(char16_t(c));
    }
    // Compilers store names upper-cased; a stream from elsewhere is matched the same way.
    if (!out.text.empty()) CharUpperBuffW(out.text.data(), DWORD(out.text.size()));
    return true;
}

bool entry_less(const ResEntry& a, const ResEntry& b) {
    if (int c = compare(a.type, b.type)) return c < 0;
    if (int c = compare(a.name, b.name)) return c < 0;
    return a.order < b.order;
}

struct FileKey {
    dev_t dev;
    ino_t ino;
    off_t size;
    long long mtimeNs, ctimeNs;
    bool operator==(const FileKey&) const = default;
};
struct CachedImage {
    FileKey key;
    std::shared_ptr<const ResImage> image;
};
std::mutex& image_lock() { static auto* m = new std::mutex; return *m; }
std::map<std::string, CachedImage>& images() { static auto* c = new std::map<std::string, CachedImage>; return *c; }

}  // namespace

int compare(const ResName& a, const ResName& b) {
    const bool an = a.id < 0, bn = b.id < 0;
    if (an != bn) return an ? 1 : -1;
    if (!an) return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    return a.text.compare(b.text) < 0 ? -1 : a.text == b.text ? 0 : 1;
}

ResName name_of(LPCWSTR name) {
    ResName r;
    if (IS_INTRESOURCE(name)) {
        r.id = long(ULONG_PTR(name));
        return r;
    }
    std::u16string s(name);
    if (s.size() > 1 && s[0] == u'#') {
        long v = 0;
        bool digits = s.size() <= 6;
        for (size_t i = 1; i < s.size() && digits; ++i) {
            if (s[i] < u'0' || s[i] > u'9') digits = false;
            else v = v * 10 + (s[i] - u'0');
        }
        if (digits && v <= 0xFFFF) {
            r.id = v;
            return r;
        }
    }
    if (!s.empty()) CharUpperBuffW(s.data(), DWORD(s.size()));
    r.text = std::move(s);
    return r;
}

std::pair<size_t, size_t> ResIndex::range(const ResName& type) const {
    auto lo = std::partition_point(entries.begin(), entries.end(),
                                   [&](const ResEntry& e) { return compare(e.type, type) < 0; });
    auto hi = std::partition_point(lo, entries.end(), [&](const ResEntry& e) { return compare(e.type, type) == 0; });
    return {size_t(lo - entries.begin()), size_t(hi - entries.begin())};
}

std::pair<size_t, size_t> ResIndex::range(const ResName& type, const ResName& name) const {
    auto [a, b] = range(type);
    auto first = entries.begin() + ptrdiff_t(a), last = entries.begin() + ptrdiff_t(b);
    auto lo = std::partition_point(first, last, [&](const ResEntry& e) { return compare(e.name, name) < 0; });
    auto hi = std::partition_point(lo, last, [&](const ResEntry& e) { return compare(e.name, name) == 0; });
    return {size_t(lo - entries.begin()), size_t(hi - entries.begin())};
}

void build_index(const BYTE* base, size_t off, size_t end, ResIndex& out) {
    out = ResIndex{};
    size_t order = 0;
    while (end - off >= 8) {
        const DWORD cbData = load32(base + off), cbHeader = load32(base + off + 4);
        // Eight zero bytes close a stream embedded in a library, before whatever data follows it.
        if (!cbData && !cbHeader) break;
        ResEntry e;
        size_t p = off + 8;
        bool ok = cbHeader >= 16 && cbHeader <= end - off && cbData <= end - off - cbHeader;
        if (ok) {
            const size_t hend = off + cbHeader;
            ok = read_name(base, p, hend, e.type) && read_name(base, p, hend, e.name);
            p = off + ((p - off + 3) & ~size_t(3));   // the tail is aligned within the entry
            // DataVersion, MemoryFlags, LanguageId, Version, Characteristics follow the names.
            ok = ok && p <= hend && hend - p >= 16;
            if (ok) e.lang = load16(base + p + 6);
        }
        if (!ok) {
            // A damaged entry ends the stream: what follows cannot be located.
            out.damaged = true;
            out.damageAt = off;
            break;
        }
        // The leading empty entry (type 0) is the stream's signature, not a resource.
        if (!(e.type.id == 0 && e.name.id == 0 && cbData == 0)) {
            e.data = off + cbHeader;
            e.size = cbData;
            e.order = order++;
            out.entries.push_back(std::move(e));
        }
        const size_t next = size_t(cbHeader) + ((size_t(cbData) + 3) & ~size_t(3));
        if (next > end - off) break;
        off += next;
    }
    std::sort(out.entries.begin(), out.entries.end(), entry_less);
}

namespace {

bool read_at(int fd, BYTE* buf, size_t n, off_t at) {
    for (size_t done = 0; done < n;) {
        ssize_t r = pread(fd, buf + done, n - done, at + off_t(done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;   // cut while it was read
        done += size_t(r);
    }
    return true;
}

// Whether [off, off + len) lies within `size` bytes, without overflow.
bool within(uint64_t off, uint64_t len, uint64_t size) { return off <= size && len <= size - off; }

enum class Place { NotElf, Damaged, None, Found, Appended };

// Where an ELF library keeps its resource stream: the build gives the stream a section of its own,
// so the few kilobytes of section headers tell where it lies and the rest of the library (its code
// and debug information, tens of megabytes) is never read.
Place find_resource_section(int fd, uint64_t fileSize, uint64_t& off, uint64_t& len) {
    Elf64_Ehdr eh;
    if (fileSize < sizeof eh || !read_at(fd, reinterpret_cast<BYTE*>(&eh), sizeof eh, 0) ||
        std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
        return Place::NotElf;
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) return Place::Damaged;
    if (!eh.e_shnum) return Place::None;
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shstrndx >= eh.e_shnum ||
        !within(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), fileSize))
        return Place::Damaged;
    std::vector<Elf64_Shdr> sh(eh.e_shnum);
    if (!read_at(fd, reinterpret_cast<BYTE*>(sh.data()), sh.size() * sizeof(Elf64_Shdr), off_t(eh.e_shoff)))
        return Place::Damaged;
    const Elf64_Shdr& names = sh[eh.e_shstrndx];
    // Section names of a library are a few hundred bytes; a table far larger is not one.
    if (names.sh_type != SHT_STRTAB || names.sh_size > (1u << 20) ||
        !within(names.sh_offset, names.sh_size, fileSize))
        return Place::Damaged;
    std::vector<char> text(size_t(names.sh_size) + 1, '\0');
    if (!read_at(fd, reinterpret_cast<BYTE*>(text.data()), size_t(names.sh_size), off_t(names.sh_offset)))
        return Place::Damaged;
    for (const Elf64_Shdr& s : sh) {
        if (s.sh_name >= names.sh_size || std::strcmp(text.data() + s.sh_name, kResourceSection) != 0) continue;
        if (s.sh_type == SHT_NOBITS || !within(s.sh_offset, s.sh_size, fileSize)) return Place::Damaged;
        off = s.sh_offset;
        len = s.sh_size;
        return Place::Found;
    }
    // A program without the section may carry a stream appended after its image, as a tool that
    // stamps a version block on a built program leaves it.
    uint64_t end = eh.e_shoff + uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr);
    for (const Elf64_Shdr& s : sh)
        if (s.sh_type != SHT_NOBITS && within(s.sh_offset, s.sh_size, fileSize)) end = std::max(end, s.sh_offset + s.sh_size);
    if (end >= fileSize) return Place::None;
    off = end;
    len = fileSize - end;
    return Place::Appended;
}

// Whether a stream's leading empty entry starts at `start`: the signature, then a zero data version,
// version and characteristics.
bool stream_starts_at(const BYTE* d, size_t size, size_t start) {
    static const BYTE kZeros[8] = {};
    return size - start >= 32 && !std::memcmp(d + start, kResSignature, sizeof kResSignature) &&
           !std::memcmp(d + start + 16, kZeros, 4) && !std::memcmp(d + start + 24, kZeros, 8);
}

// Indexes the stream at `start`; false when its very first entry is unreadable, which means the bytes
// only looked like a stream.
bool index_at(const std::string& path, ResImage& img, size_t start) {
    ResIndex x;
    build_index(img.data.get(), start, img.size, x);
    if (x.damaged && x.entries.empty()) return false;
    if (x.damaged)
        std::fprintf(stderr, "resources: %s: entry at %#zx cannot be read; the %zu entries before it can\n",
                     path.c_str(), x.damageAt, x.entries.size());
    img.resStart = start;
    img.index = std::move(x);
    return true;
}

// A file that is not an ELF library (a resource stream written by hand, a file of some other
// program) may carry the stream at any offset; its entries are aligned from the stream's own start.
// memmem rather than a plain search: the signature starts with zeros. The same bytes may also stand
// in code or data, so a start whose first entry is unreadable is passed over.
void index_by_search(const std::string& path, ResImage& img) {
    const BYTE* d = img.data.get();
    for (size_t from = 0; from < img.size;) {
        const void* at = memmem(d + from, img.size - from, kResSignature, sizeof kResSignature);
        if (!at) return;
        const size_t start = size_t(static_cast<const BYTE*>(at) - d);
        if (stream_starts_at(d, img.size, start) && index_at(path, img, start)) return;
        from = start + 1;
    }
}

}  // namespace

std::shared_ptr<const ResImage> image_of_file(const std::string& path, DWORD& err) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { err = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND; return nullptr; }
    struct Closer { int fd; ~Closer() { close(fd); } } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) { err = ERROR_READ_FAULT; return nullptr; }
    if (!S_ISREG(st.st_mode)) { err = ERROR_ACCESS_DENIED; return nullptr; }
    if (st.st_size > kMaxModule) { err = ERROR_BAD_FORMAT; return nullptr; }
    const FileKey key{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                      st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
    std::lock_guard<std::mutex> g(image_lock());
    auto it = images().find(path);
    if (it != images().end() && it->second.key == key) return it->second.image;

    auto img = std::make_shared<ResImage>();
    uint64_t off = 0, len = uint64_t(st.st_size);
    const Place place = find_resource_section(fd, uint64_t(st.st_size), off, len);
    switch (place) {
    case Place::Damaged:   // as the loader refuses a library whose headers run past its end
        err = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    case Place::None:   // a library without resources
        len = 0;
        break;
    case Place::NotElf:
    case Place::Found:
    case Place::Appended:
        break;
    }
    // Not zero-filled: the read fills every byte or the image is refused.
    img->data.reset(new BYTE[size_t(len) + 1]);
    img->size = size_t(len);
    if (!read_at(fd, img->data.get(), img->size, off_t(off))) { err = ERROR_READ_FAULT; return nullptr; }
    if (place == Place::NotElf || place == Place::Appended)
        index_by_search(path, *img);
    else if (place == Place::Found && !(stream_starts_at(img->data.get(), img->size, 0) && index_at(path, *img, 0)))
        std::fprintf(stderr, "resources: %s: its resource section holds no readable resource stream\n", path.c_str());
    images()[path] = CachedImage{key, img};
    return img;
}

}  // namespace plat::res
