// Engine modules: a file loaded whole as data (once per process), and its resources found by type and id.
// Resource libraries carry their resources as the standard compiled resource stream, so
// the module is searched for that stream's leading empty entry and the entries are read from there.
#include "eng_internal.h"
#include "internal/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A module file's bytes and where its resource stream starts. Every PDEV of a job loads the
// same multi-megabyte library, so a file is read and searched once per process and shared by
// the handles that load it; a changed file is read again.
struct Image {
    std::vector<BYTE> data;
    size_t resStart = SIZE_MAX;     // offset of the resource stream, SIZE_MAX when none
};
struct Module {
    std::shared_ptr<const Image> image;
};

eng::Registry<Module>& modules() { static eng::Registry<Module> r; return r; }

struct FileKey {
    dev_t dev;
    ino_t ino;
    off_t size;
    long long mtimeNs, ctimeNs;
    bool operator==(const FileKey&) const = default;
};
struct CachedImage {
    FileKey key;
    std::shared_ptr<const Image> image;
};
std::mutex& image_lock() { static auto* m = new std::mutex; return *m; }
std::map<std::string, CachedImage>& images() { static auto* c = new std::map<std::string, CachedImage>; return *c; }

// Library files are a few megabytes; anything far larger is not one.
constexpr off_t kMaxModule = off_t(1) << 28;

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

namespace {

std::shared_ptr<const Image> read_image(const std::string& path, DWORD& err) {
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
    auto img = std::make_shared<Image>();
    img->data.resize(size_t(st.st_size));
    for (size_t done = 0; done < img->data.size();) {
        ssize_t n = pread(fd, img->data.data() + done, img->data.size() - done, off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { err = ERROR_READ_FAULT; return nullptr; }   // cut while it was read
        done += size_t(n);
    }
    const auto& d = img->data;
    // The stream may sit at any offset of the library; its entries are aligned from its own start.
    // memmem rather than a plain search: the libraries are megabytes long and the signature starts with zeros.
    const void* at = memmem(d.data(), d.size(), kResSignature, sizeof kResSignature);
    if (at) img->resStart = size_t(static_cast<const BYTE*>(at) - d.data());
    images()[path] = CachedImage{key, img};
    return img;
}

}  // namespace

PLAT_EXPORT HANDLE EngLoadModule(LPWSTR pwsz) {
    if (!pwsz) { SetLastError(ERROR_INVALID_PARAMETER); return nullptr; }
    DWORD err = ERROR_SUCCESS;
    auto image = read_image(plat::to_utf8(pwsz), err);
    if (!image) { SetLastError(err); return nullptr; }
    auto m = std::make_unique<Module>();
    m->image = std::move(image);
    return modules().add(std::move(m));
}

PLAT_EXPORT VOID EngFreeModule(HANDLE h) { modules().remove(h); }

PLAT_EXPORT PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    Module* m = modules().find(h);
    if (!m) { SetLastError(ERROR_INVALID_HANDLE); return nullptr; }
    const Image& img = *m->image;
    if (img.resStart == SIZE_MAX) { SetLastError(ERROR_NOT_FOUND); return nullptr; }
    const BYTE* base = img.data.data();
    const size_t end = img.data.size();
    size_t off = img.resStart;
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
