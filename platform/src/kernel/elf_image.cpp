// Checks a library file's ELF header, program and section header tables and the
// file extent of each segment against the file's size, so that a truncated or
// damaged library is refused rather than mapped.
#include "elf_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

#if defined(__x86_64__)
// Opens the library read-only and works through its headers in order, stopping at the first fault
// and describing it in words. Each check leans on the ones before it: the class and machine are
// settled before sizes are compared, and the program header table is known to fit in the file
// before memory is set aside for it. The machine to expect is fixed when this is compiled.
constexpr unsigned kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kMachine = EM_AARCH64;
#else
#error "no ELF machine for this target"
#endif

// At 56 bytes an entry, this holds the table read into memory to 229,376 bytes, whatever count the
// header claims.
constexpr size_t kMaxProgramHeaders = 4096;

// pread may return less than was asked, so the loop goes on from `done`. An interrupted call is
// repeated; reaching the end of the file early is a failure, since callers use the whole buffer.
bool read_at(int fd, void* buf, size_t n, unsigned long long off) {
    size_t done = 0;
    while (done < n) {
        ssize_t r = pread(fd, static_cast<char*>(buf) + done, n - done, off_t(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += size_t(r);
    }
    return true;
}

// The arguments arrive widened to unsigned long long, so a format must use %llu or %llx whatever
// the field's own type. Text past 159 characters is cut.
std::string fault(const char* fmt, unsigned long long a = 0, unsigned long long b = 0, unsigned long long c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// Whether [off, off + len) lies within a file of `size` bytes, without overflow.
bool within(unsigned long long off, unsigned long long len, unsigned long long size) {
    // The first test keeps the subtraction from wrapping. With size 100, off 90 and len 20, the
    // room left is 10, so the range is refused.
    return off <= size && len <= size - off;
}

}  // namespace

std::string elf_image_fault(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "cannot be opened";
    struct Closer { int fd; ~Closer() { close(fd); } } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return "not a regular file";
    const unsigned long long size = (unsigned long long)st.st_size;

    Elf64_Ehdr eh;
    if (size < sizeof eh || !read_at(fd, &eh, sizeof eh, 0)) return fault("%llu bytes: shorter than an ELF header", size);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) return "no ELF signature";
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) return "not a 64-bit little-endian image";
    if (eh.e_machine != kMachine) return fault("built for machine %llu, not %llu", eh.e_machine, kMachine);
    if (eh.e_type != ET_DYN) return fault("object type %llu is not a shared library", eh.e_type);
    if (eh.e_ehsize != sizeof eh || eh.e_phentsize != sizeof(Elf64_Phdr)) return "header sizes do not match";
    if (eh.e_phnum == 0 || eh.e_phnum > kMaxProgramHeaders) return fault("%llu program headers", eh.e_phnum);
    if (!within(eh.e_phoff, 1ull * eh.e_phnum * sizeof(Elf64_Phdr), size))
        return fault("program headers at %#llx run past the end of the file (%llu bytes)", eh.e_phoff, size);
    // A count of zero skips this check, because mapping a library needs its program headers and
    // not its sections.
    if (eh.e_shnum && (eh.e_shentsize != sizeof(Elf64_Shdr) ||
                       !within(eh.e_shoff, 1ull * eh.e_shnum * eh.e_shentsize, size)))
        return fault("section headers at %#llx run past the end of the file (%llu bytes)", eh.e_shoff, size);

    std::vector<Elf64_Phdr> ph(eh.e_phnum);
    if (!read_at(fd, ph.data(), ph.size() * sizeof(Elf64_Phdr), eh.e_phoff)) return "program headers cannot be read";
    int loads = 0;
    for (size_t i = 0; i < ph.size(); ++i) {
        const Elf64_Phdr& p = ph[i];
        if (p.p_type == PT_LOAD) {
            ++loads;
            // The opposite is normal: memory beyond the file's bytes is zero-filled, as for .bss.
            if (p.p_filesz > p.p_memsz) return fault("segment %llu holds more in the file than in memory", i);
        }
        if ((p.p_type == PT_LOAD || p.p_type == PT_DYNAMIC || p.p_type == PT_INTERP || p.p_type == PT_NOTE) &&
            !within(p.p_offset, p.p_filesz, size))
            return fault("segment %llu at %#llx runs past the end of the file (%llu bytes)", i, p.p_offset, size);
    }
    if (!loads) return "no loadable segment";
    return std::string();
}

}  // namespace plat
