// VARNEL_X as the graphics library sees it: the pairs QueryFunctionTblPtr hands out, and the device model
// that the library's attach loads, holds and, after the last release, loads again.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "core_fixture.h"

namespace {

namespace fs = std::filesystem;
using QueryFn = ULONG (*)(DRVFN*, ULONG);

constexpr ULONG kOrder[32] = {8,  0,  7,  1,  2,  3,  4,  18, 20, 19, 68, 69, 23, 37, 12, 17,
                              15, 16, 31, 14, 35, 33, 32, 34, 57, 58, 26, 27, 28, 43, 49, 24};

// The renderer and its description file copied into a folder of their own.
struct RendererCopy {
    std::string dir;
    explicit RendererCopy(const std::string& name) {
        dir = ::testing::TempDir() + "core_module_" + name + "_" + std::to_string(getpid()) + "/";
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* f : {"VARNEL_X.DLL", "VARNEL_D.WRX"})
            fs::copy_file(std::string(VARNEL_DRIVER_DIR) + "/" + f, dir + f);
    }
    ~RendererCopy() { fs::remove_all(dir); }
    HMODULE Load() const { return LoadLibraryW(core_test::Widen(dir + "VARNEL_X.DLL").c_str()); }
};

}  // namespace

TEST(RendererModule, QueryFunctionTblPtrHandsOutItsThirtyTwoPairs) {
    RendererCopy copy("table");
    HMODULE h = copy.Load();
    ASSERT_NE(h, nullptr) << GetLastError();
    auto query = reinterpret_cast<QueryFn>(GetProcAddress(h, "QueryFunctionTblPtr"));
    ASSERT_NE(query, nullptr);
    for (ULONG count : {0u, 31u, 1000u}) EXPECT_EQ(query(nullptr, count), 32u) << count;

    DRVFN buf[40];
    std::memset(buf, 0xA5, sizeof buf);
    SetLastError(0);
    EXPECT_EQ(query(buf, 31), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_DRIVER_LEVEL));
    for (size_t i = 0; i < sizeof buf; ++i) ASSERT_EQ(reinterpret_cast<BYTE*>(buf)[i], 0xA5) << "byte " << i;

    for (ULONG count : {32u, 40u}) {
        SCOPED_TRACE(count);
        std::memset(buf, 0xA5, sizeof buf);
        ASSERT_EQ(query(buf, count), 32u);
        // Exactly 512 bytes: the pair after the last is untouched.
        for (size_t i = 512; i < sizeof buf; ++i) ASSERT_EQ(reinterpret_cast<BYTE*>(buf)[i], 0xA5) << "byte " << i;
        std::set<ULONG> seen;
        for (ULONG i = 0; i < 32; ++i) {
            EXPECT_EQ(buf[i].iFunc, kOrder[i]) << "pair " << i;
            ULONG reserved;
            std::memcpy(&reserved, reinterpret_cast<BYTE*>(&buf[i]) + 4, 4);
            EXPECT_EQ(reserved, 0u) << "pair " << i;
            EXPECT_NE(buf[i].pfn, nullptr) << "pair " << i;
            EXPECT_TRUE(seen.insert(buf[i].iFunc).second) << "index " << buf[i].iFunc << " twice";
        }
    }
    using Nothing = INT_PTR (*)();
    EXPECT_EQ(reinterpret_cast<Nothing>(GetProcAddress(h, "SetChildInfo"))(), 0);
    FreeLibrary(h);
}

TEST(RendererModule, TheModelIsLoadedAgainOnceTheLastHolderLetGo) {
    RendererCopy copy("reload");
    HMODULE first = copy.Load();
    ASSERT_NE(first, nullptr) << GetLastError();
    HMODULE second = copy.Load();   // a second load only counts
    ASSERT_EQ(second, first);
    FreeLibrary(second);
    fs::rename(copy.dir + "VARNEL_D.WRX", copy.dir + "VARNEL_D.bak");
    // Still attached: the model stays, whatever became of its file.
    ASSERT_NE(GetProcAddress(first, "QueryFunctionTblPtr"), nullptr);
    FreeLibrary(first);
    // Detached: the model went with the library, and a new attach must read the file again.
    EXPECT_EQ(copy.Load(), nullptr);
    fs::rename(copy.dir + "VARNEL_D.bak", copy.dir + "VARNEL_D.WRX");
    HMODULE again = copy.Load();
    EXPECT_NE(again, nullptr);
    if (again) FreeLibrary(again);
}
