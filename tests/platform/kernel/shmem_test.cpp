// Named shared memory: one object seen by two processes, sizes and existence
// as the system reports them, access rights, owner-only files, safe names.
#include "plat/shmem.h"
#include "plat/files.h"
#include "support/fresh_state.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char16_t kName[] = u"Local\\varnel-test-cache";
constexpr DWORD kSize = 8192;

// argv: text the child expects at the start of the memory ("" for zeroes), then text to write there ("-" for none).
int child_shm(int argc, char** argv) {
    if (argc < 2) return 10;
    std::string expect = argv[0], write = argv[1];
    bool writing = write != "-";
    HANDLE h = OpenFileMappingW(writing ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, FALSE, kName);
    if (!h) return GetLastError() == ERROR_FILE_NOT_FOUND ? 20 : 11;
    char* p = static_cast<char*>(MapViewOfFile(h, writing ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0));
    if (!p) return 12;
    if (std::strncmp(p, expect.c_str(), expect.size() + 1) != 0) return 13;
    if (!writing && MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0) == nullptr && GetLastError() != ERROR_ACCESS_DENIED)
        return 14;
    if (writing) std::strcpy(p, write.c_str());
    UnmapViewOfFile(p);
    CloseHandle(h);
    return 0;
}
const testsupport::ChildRegistrar kShm("shm", child_shm);

// Creates the object as a second process would; exit code tells what it found.
int child_shm_create(int, char**) {
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096 * 3, kName);
    if (!h) return 11;
    bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 0, 0));
    if (!p) return 12;
    // An existing object keeps its creator's size, so a view past it is refused.
    bool big = MapViewOfFile(h, FILE_MAP_READ, 0, 0, kSize + 1) != nullptr;
    int code = existed ? (big ? 13 : (p[0] ? 0 : 14)) : (p[0] ? 15 : 1);
    UnmapViewOfFile(p);
    CloseHandle(h);
    return code;
}
const testsupport::ChildRegistrar kShmCreate("shm-create", child_shm_create);

TEST(SharedMemory, OneObjectForTwoProcesses) {
    testsupport::FreshState state;
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, kName);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<char>(p, p + kSize), std::vector<char>(kSize, 0)) << "a new object starts zeroed";
    std::strcpy(p, "from parent");

    EXPECT_EQ(testsupport::run_child("shm", {"from parent", "-"}), 0);
    EXPECT_EQ(testsupport::run_child("shm", {"from parent", "from child"}), 0);
    EXPECT_STREQ(p, "from child");
    EXPECT_EQ(testsupport::run_child("shm-create"), 0) << "the child finds the object and its size";

    // A view keeps the object alive after the handle closes.
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(testsupport::run_child("shm", {"from child", "-"}), 0);
    EXPECT_TRUE(UnmapViewOfFile(p));
    EXPECT_EQ(testsupport::run_child("shm", {"", "-"}), 20) << "gone with the last handle and view";
    EXPECT_EQ(testsupport::run_child("shm-create"), 1) << "created again, it starts zeroed";
}

TEST(SharedMemory, SecondCreateInOneProcessSharesTheObject) {
    testsupport::FreshState state;
    HANDLE a = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kSize, kName);
    HANDLE b = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, u"varnel-test-cache");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    HANDLE c = OpenFileMappingW(FILE_MAP_READ, FALSE, u"Global\\varnel-test-cache");
    ASSERT_NE(c, nullptr);
    char* pa = static_cast<char*>(MapViewOfFile(a, FILE_MAP_WRITE, 0, 0, 0));
    char* pc = static_cast<char*>(MapViewOfFile(c, FILE_MAP_READ, 0, 0, kSize));
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pc, nullptr);
    std::strcpy(pa, "shared");
    EXPECT_STREQ(pc, "shared");
    EXPECT_TRUE(UnmapViewOfFile(pa));
    EXPECT_TRUE(UnmapViewOfFile(pc));
    for (HANDLE h : {a, b, c}) CloseHandle(h);
}

TEST(SharedMemory, FilesAreOwnerOnlyAndNamesCannotEscape) {
    testsupport::FreshState state;
    const char16_t* names[] = {u"..\\..\\x", u"../../x", u"Global\\a\\b/c", u"..", u"name with spaces"};
    std::vector<HANDLE> hs;
    for (const char16_t* name : names) {
        HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name);
        ASSERT_NE(h, nullptr);
        hs.push_back(h);
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(state.dir()) / "objects" / "mapping";
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    size_t files = 0;
    for (auto& e : fs::recursive_directory_iterator(state.dir())) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(e.path().parent_path(), folder) << e.path();
        EXPECT_EQ(fs::status(e.path()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
            << e.path();
        if (e.path().extension() != ".lock") ++files;
    }
    EXPECT_EQ(files, std::size(names));
    for (HANDLE h : hs) CloseHandle(h);
}

TEST(SharedMemory, Errors) {
    testsupport::FreshState state;
    struct CreateCase { const char* what; HANDLE file; DWORD protect; DWORD size; DWORD error; };
    const CreateCase creates[] = {
        {"size 0", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, ERROR_INVALID_PARAMETER},
        {"no access", INVALID_HANDLE_VALUE, PAGE_NOACCESS, 4096, ERROR_INVALID_PARAMETER},
        {"unknown flag", INVALID_HANDLE_VALUE, PAGE_READWRITE | 0x100000, 4096, ERROR_INVALID_PARAMETER},
        {"a file handle", reinterpret_cast<HANDLE>(0x1000), PAGE_READWRITE, 4096, ERROR_NOT_SUPPORTED},
    };
    for (const CreateCase& c : creates) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CreateFileMappingW(c.file, nullptr, c.protect, 0, c.size, u"x"), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, u"never-made"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    HANDLE rw = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 3 * 65536, u"errors");
    HANDLE ro = OpenFileMappingW(FILE_MAP_READ, FALSE, u"errors");
    HANDLE anon = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4096, nullptr);
    ASSERT_NE(rw, nullptr);
    ASSERT_NE(ro, nullptr);
    ASSERT_NE(anon, nullptr);
    struct ViewCase { const char* what; HANDLE h; DWORD access; DWORD offset; SIZE_T bytes; DWORD error; };
    const ViewCase views[] = {
        {"offset off the granularity", rw, FILE_MAP_READ, 4096, 0, ERROR_MAPPED_ALIGNMENT},
        {"offset at the end", rw, FILE_MAP_READ, 3 * 65536, 0, ERROR_INVALID_PARAMETER},
        {"past the end", rw, FILE_MAP_READ, 65536, 2 * 65536 + 1, ERROR_INVALID_PARAMETER},
        {"write through a read handle", ro, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"write to a read-only object", anon, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"no access asked", rw, 0, 0, 0, ERROR_INVALID_PARAMETER},
        {"not a mapping", reinterpret_cast<HANDLE>(0x4444), FILE_MAP_READ, 0, 0, ERROR_INVALID_HANDLE},
    };
    for (const ViewCase& c : views) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MapViewOfFile(c.h, c.access, 0, c.offset, c.bytes), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A view at an offset sees the same bytes as a whole view.
    char* whole = static_cast<char*>(MapViewOfFile(rw, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    char* tail = static_cast<char*>(MapViewOfFile(ro, FILE_MAP_READ, 0, 65536, 0));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    whole[65536] = 'T';
    EXPECT_EQ(tail[0], 'T');
    // A copy-on-write view keeps its changes to itself.
    char* copy = static_cast<char*>(MapViewOfFile(ro, FILE_MAP_COPY, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    copy[0] = 'C';
    EXPECT_EQ(whole[0], 0);
    EXPECT_FALSE(UnmapViewOfFile(whole + 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
    for (void* v : {static_cast<void*>(whole), static_cast<void*>(tail), static_cast<void*>(copy)})
        EXPECT_TRUE(UnmapViewOfFile(v));
    EXPECT_FALSE(UnmapViewOfFile(whole));
    for (HANDLE h : {rw, ro, anon}) CloseHandle(h);
}

// A mapping made on a full disk: its space is reserved when it is made, so the call fails with "disk
// full" instead of handing out memory that faults when first touched. The child mounts a 64 KB file
// system over the folder of the named objects, in a mount namespace of its own; 77 when it cannot.
int child_shm_full(int, char**) {
    const char* state = std::getenv("PLAT_STATE_DIR");
    if (!state || !testsupport::private_mount(std::string(state) + "/objects/mapping", "64k")) return 77;
    HANDLE h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, kName);
    if (h) return 1;        // never touched: on the old code that is where the process died
    if (GetLastError() != ERROR_DISK_FULL) return 2;
    // A mapping that fits is still made, and the failed one left nothing that stands in its way.
    h = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, kName);
    if (!h) return 3;
    char* p = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
    if (!p) return 4;
    std::memset(p, 1, 8192);
    UnmapViewOfFile(p);
    CloseHandle(h);
    return 0;
}
const testsupport::ChildRegistrar kShmFull("shm_full", child_shm_full);

TEST(SharedMemory, NoSpaceForTheObjectFailsTheCallAsDiskFull) {
    testsupport::FreshState state;
    const int rc = testsupport::run_child("shm_full");
    if (rc == 77) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(rc, 0);
}

}  // namespace
