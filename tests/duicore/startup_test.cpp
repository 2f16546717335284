// VARNEL_C's start-up: the library with and without VARNEL_U beside it, its load, unload and reload, and
// the bindings that the start-up code compiled into this program makes from a copy's folder.
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "duicore/os_version.h"
#include "duicore/ui_library.h"
#include "plat/win.h"

namespace {

namespace fs = std::filesystem;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

const std::string kDriverDir = VARNEL_DRIVER_DIR;

// A folder holding copies of some of the driver's files.
class DriverCopy {
public:
    DriverCopy() {
        std::string tmpl = (fs::temp_directory_path() / "varnel-c-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            dir_ = tmpl;
    }
    ~DriverCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void add(const std::string& name, const std::string& as = "") {
        fs::copy_file(kDriverDir + "/" + name, dir_ + "/" + (as.empty() ? name : as));
    }
    std::u16string path(const std::string& name) const { return wide(dir_ + "/" + name); }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

bool all_null(const UiExports& e) {
    const FARPROC* p = reinterpret_cast<const FARPROC*>(&e);
    for (size_t i = 0; i < sizeof e / sizeof(FARPROC); ++i)
        if (p[i]) return false;
    return true;
}

// Loads the copy's VARNEL_C and runs this program's binding from its folder.
HMODULE attach_copy(const DriverCopy& copy) {
    const HMODULE h = LoadLibraryW(copy.path("VARNEL_C.DLL").c_str());
    if (h) {
        SetCoreModule(h);
        BindUiExports();
    }
    return h;
}

void detach_copy(HMODULE h) {
    FreeUiProcLibrary();
    SetCoreModule(nullptr);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST(CoreStartup, LoadsAloneUnloadsAndLoadsAgain) {
    DriverCopy copy;
    copy.add("VARNEL_C.DLL");
    for (int round = 0; round < 2; ++round) {
        const HMODULE h = LoadLibraryW(copy.path("VARNEL_C.DLL").c_str());
        ASSERT_TRUE(h) << "round " << round << " error " << GetLastError();
        auto setChildInfo = reinterpret_cast<INT_PTR (*)()>(GetProcAddress(h, "SetChildInfo"));
        auto readRegDMode = reinterpret_cast<void (*)()>(GetProcAddress(h, "ReadRegDMode"));
        ASSERT_TRUE(setChildInfo && readRegDMode);
        EXPECT_EQ(setChildInfo(), 0);
        readRegDMode();
        EXPECT_TRUE(FreeLibrary(h));
    }
}

TEST(CoreStartup, LoadsBesideTheSampleModelAndTheUiLibrary) {
    for (int round = 0; round < 2; ++round) {
        const HMODULE h = LoadLibraryW(wide(kDriverDir + "/VARNEL_C.DLL").c_str());
        ASSERT_TRUE(h) << "error " << GetLastError();
        EXPECT_TRUE(FreeLibrary(h));
    }
}

// Without VARNEL_U every binding is null; a later GetUiProcLibrary finds it once it is there, but the
// bindings made at attach stay null.
TEST(CoreStartup, UiLibraryAbsentThenArriving) {
    DriverCopy copy;
    copy.add("VARNEL_C.DLL");
    const HMODULE h = attach_copy(copy);
    ASSERT_TRUE(h);
    EXPECT_EQ(GetUiProcLibrary(), nullptr);
    EXPECT_TRUE(all_null(g_UiExports));

    copy.add("VARNEL_U.DLL");
    const HMODULE ui = GetUiProcLibrary();
    EXPECT_NE(ui, nullptr);
    EXPECT_EQ(GetUiProcLibrary(), ui) << "kept once loaded";
    EXPECT_TRUE(all_null(g_UiExports));
    detach_copy(h);
}

// A library in VARNEL_U's place that has none of the exports binds nothing, and nothing breaks.
TEST(CoreStartup, UiLibraryWithoutTheExports) {
    DriverCopy copy;
    copy.add("VARNEL_C.DLL");
    copy.add("VARNEL_J.DLL", "VARNEL_U.DLL");
    const HMODULE h = attach_copy(copy);
    ASSERT_TRUE(h);
    EXPECT_NE(GetUiProcLibrary(), nullptr);
    EXPECT_TRUE(all_null(g_UiExports));
    detach_copy(h);
}

// A bare system library name is asked for by the system folder's path: a file of that name in the
// current folder is never the one loaded.
TEST(CoreStartup, SystemLibraryNeverTakenFromTheCurrentFolder) {
    DriverCopy copy;
    copy.add("VARNEL_J.DLL", "UxTheme.dll");
    const fs::path old = fs::current_path();
    fs::current_path(copy.dir());
    const HMODULE h = LoadSystemLibrary(u"UxTheme.dll");
    fs::current_path(old);
    if (h) {
        EXPECT_EQ(GetProcAddress(h, "Jpeg_EncodeStart"), nullptr) << "the current folder's file was loaded";
        FreeLibrary(h);
    }
}

TEST(OsVersionCode, EveryRowOfTheTable) {
    const DWORD nt = VER_PLATFORM_WIN32_NT, old = OS_PLATFORM_WIN32_WINDOWS;
    struct Case { DWORD major, minor, platform; int code; } cases[] = {
        {4, 0, nt, 102}, {4, 0, old, 2}, {4, 10, old, 3}, {4, 90, old, 3}, {4, 0, 0, -1},
        {5, 0, nt, 103}, {5, 1, nt, 104}, {5, 2, nt, 105}, {5, 3, nt, 104},
        {6, 0, nt, -1}, {6, 1, nt, -1}, {10, 0, nt, -1}, {3, 51, nt, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OsVersionCodeOf(c.major, c.minor, c.platform), c.code) << c.major << "." << c.minor << " id " << c.platform;
}

TEST(OsVersionCode, FromTheSystemVersion) {
    struct Case { const WCHAR* version; int code; } cases[] = {
        {u"10.0.19045", -1}, {u"6.0.6002", -1}, {u"5.1.2600", 104}, {u"5.2.3790", 105}, {u"5.0.2195", 103},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        EXPECT_EQ(GetOsVersionCode(), c.code);
    }
    PlatResetSystemFacts();
}

}  // namespace
