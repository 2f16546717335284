// The module loader: attach and detach, reference counts, refused attaches,
// loads from inside a DllMain, handles by name and address, file names.
#include "plat/files.h"
#include "plat/modules.h"
#include "platform/wide.h"
#include "support/fresh_state.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

using testwide::n;
using testwide::w;

namespace {

// The paths below are built from this string during static initialisation, which runs from top to
// bottom within a file, so it must stay first.
const std::string kDir = MODULE_FIXTURE_DIR;
const std::string kCount = kDir + "/FIXTURE_COUNT.DLL";
const std::string kRefuse = kDir + "/FIXTURE_REFUSE.DLL";
const std::string kParent = kDir + "/FIXTURE_PARENT.DLL";

// Each case gets an empty attach/detach log.
class Modules : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so it needs a writable string, and tmpl
        // holds the real folder name afterwards.
        std::string tmpl = (std::filesystem::temp_directory_path() / "modules-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
        log_ = dir_ + "/log";
        // This must be set before a case loads anything, so that the fixtures' attach and detach
        // lines land in this case's own file.
        setenv("FIXTURE_LOG", log_.c_str(), 1);
        // Clears a value left in the environment, so the refusing fixture attaches normally unless
        // a case asks otherwise.
        unsetenv("FIXTURE_REFUSE");
    }
    void TearDown() override {
        unsetenv("FIXTURE_LOG");
        unsetenv("FIXTURE_REFUSE");
        std::filesystem::remove_all(dir_);
    }
    // The file is read afresh on each call, so a test can compare the log after every step. A file
    // that does not exist reads as an empty string.
    std::string log() {
        std::ifstream f(log_);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    std::string dir_, log_;
};

// RTLD_NOLOAD returns a handle only if the library is already in the process. That handle counts
// as a reference, so it is closed at once to keep the check from holding the library in memory.
bool mapped(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

TEST_F(Modules, AttachesOnceAndDetachesOnLastRelease) {
    HMODULE a = LoadLibraryW(w(kCount).c_str());
    ASSERT_NE(a, nullptr) << GetLastError();
    // The second load adds a reference to the same module, so two releases are needed before the
    // detach.
    HMODULE b = LoadLibraryW(w(kCount).c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(log(), "COUNT attach\n");
    auto instance = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(a, "FixtureInstance"));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), a) << "DllMain gets the handle LoadLibraryW returns";

    // One of two references goes, so the module stays attached and can still be found by name.
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(log(), "COUNT attach\n");
    EXPECT_EQ(GetModuleHandleW(u"FIXTURE_COUNT.DLL"), a);
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(log(), "COUNT attach\nCOUNT detach\n");
    EXPECT_EQ(GetModuleHandleW(u"FIXTURE_COUNT.DLL"), nullptr);
    // This asks the system's own loader, so a library that was dropped from the module list but
    // left in memory would be noticed.
    EXPECT_FALSE(mapped(kCount));
    EXPECT_FALSE(FreeLibrary(a)) << "a released module's handle is no longer valid";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, RefusedAttachLeavesNothingBehindAndLaterLoadTriesAgain) {
    // While this variable is set the fixture's DllMain refuses to attach. The environment is used
    // because no function in the library can be called before it is loaded.
    setenv("FIXTURE_REFUSE", "1", 1);
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(w(kRefuse).c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    // A refused attach is followed by a detach call, so each failed load leaves a pair of lines in
    // the log.
    EXPECT_EQ(log(), "REFUSE attach\nREFUSE detach\n");
    EXPECT_EQ(GetModuleHandleW(u"FIXTURE_REFUSE.DLL"), nullptr);
    EXPECT_FALSE(mapped(kRefuse)) << "the library was left mapped";

    EXPECT_EQ(LoadLibraryW(w(kRefuse).c_str()), nullptr) << "a second try attaches again";
    EXPECT_EQ(log(), "REFUSE attach\nREFUSE detach\nREFUSE attach\nREFUSE detach\n");

    unsetenv("FIXTURE_REFUSE");
    HMODULE h = LoadLibraryW(w(kRefuse).c_str());
    ASSERT_NE(h, nullptr);
    auto attaches = reinterpret_cast<int (*)()>(GetProcAddress(h, "FixtureAttaches"));
    ASSERT_NE(attaches, nullptr);
    // The counter lives in the library's own data. If the image had stayed mapped after the
    // refusals, this load would have counted on from the earlier value.
    EXPECT_EQ(attaches(), 1) << "a fresh copy, not the half-attached one";
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Modules, DllMainMayLoadItsSiblings) {
    HMODULE parent = LoadLibraryW(w(kParent).c_str());
    ASSERT_NE(parent, nullptr) << GetLastError();
    // The parent's line comes first because its DllMain is already running when it loads the
    // sibling, so the loader must accept a load from inside an attach.
    EXPECT_EQ(log(), "PARENT attach\nCOUNT attach\n");
    HMODULE child = GetModuleHandleW(u"FIXTURE_COUNT");
    ASSERT_NE(child, nullptr);
    // The caller's own reference to the sibling outlives the parent's.
    ASSERT_EQ(LoadLibraryW(u"FIXTURE_COUNT.DLL"), child);
    // Releasing the parent also drops the reference it held on its sibling. The test's own
    // reference remains, so there is no COUNT detach yet.
    EXPECT_TRUE(FreeLibrary(parent));
    EXPECT_EQ(log(), "PARENT attach\nCOUNT attach\nPARENT detach\n");
    EXPECT_TRUE(FreeLibrary(child));
    EXPECT_EQ(log(), "PARENT attach\nCOUNT attach\nPARENT detach\nCOUNT detach\n");
}

TEST_F(Modules, GetModuleHandleFindsByNameWithoutAddingAReference) {
    HMODULE h = LoadLibraryW(w(kCount).c_str());
    ASSERT_NE(h, nullptr);
    // A copy of the full path with backslashes, which must lead to the same module as the one with
    // slashes.
    std::string back = kCount;
    for (char& c : back)
        if (c == '/') c = '\\';
    struct Case { std::string name; bool found; };
    const Case cases[] = {
        {"FIXTURE_COUNT.DLL", true},
        {"fixture_count.dll", true},
        {"FIXTURE_COUNT", true},          // the default extension is added
        {kCount, true},
        {back, true},                     // a path written with backslashes
        {"FIXTURE_COUNT.", false},        // a trailing dot means "no extension"
        {"FIXTURE_COUNT.DL", false},
        {kDir + "/other/FIXTURE_COUNT.DLL", false},
        {"FIXTURE_REFUSE.DLL", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last error is cleared for each case, so the check below cannot pass on an error left
        // by an earlier one.
        SetLastError(0);
        HMODULE got = GetModuleHandleW(w(c.name).c_str());
        EXPECT_EQ(got, c.found ? h : nullptr);
        if (!c.found) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
        }
    }
    // There was one load, so one release must detach. Had any of the five successful lookups added
    // a reference, the detach line would be absent.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(log(), "COUNT attach\nCOUNT detach\n") << "GetModuleHandleW added a reference";
}

TEST_F(Modules, LoadFailuresReportTheSystemsErrors) {
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(dir_ + "/JUNK.DLL") << "not a library";
    std::filesystem::create_directory(dir_ + "/FOLDER.DLL");
    struct Case { std::string what; std::string name; DWORD error; };
    // A folder with a library's name counts as not found, while a file with the wrong contents is
    // a bad format. An empty name is a bad parameter here, although GetModuleHandleW reports it as
    // not found.
    const Case cases[] = {
        {"missing file", kDir + "/NOPE.DLL", ERROR_MOD_NOT_FOUND},
        {"missing folder", dir_ + "/no/where/X.DLL", ERROR_MOD_NOT_FOUND},
        {"bare name nowhere", "NO_SUCH_LIBRARY.DLL", ERROR_MOD_NOT_FOUND},
        {"not a library", dir_ + "/JUNK.DLL", ERROR_BAD_EXE_FORMAT},
        {"a folder", dir_ + "/FOLDER.DLL", ERROR_MOD_NOT_FOUND},
        {"empty name", "", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(w(c.name).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A library cut short or with damaged headers is refused before it is mapped, never a crash.
TEST_F(Modules, DamagedImagesAreRefusedBeforeTheyAreMapped) {
    std::ifstream in(kCount, std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cuts and patches below need an image long enough to contain their offsets.
    ASSERT_GT(image.size(), 4096u);
    // Replaces as many bytes as it is given, so the length stays the same and the damaged field is
    // the sole difference from the good image.
    auto patched = [&](size_t off, const std::string& bytes) {
        std::string s = image;
        s.replace(off, bytes.size(), bytes);
        return s;
    };
    Elf64_Ehdr eh;
    // Copying into a real structure avoids reading the header through a pointer that may not be
    // suitably aligned.
    std::memcpy(&eh, image.data(), sizeof eh);
    struct Case { const char* what; std::string bytes; };
    // An ELF64 header is 64 bytes, so 40 cuts inside it. The next cut keeps one whole program
    // header and 8 bytes of the second. Patches that contain zero bytes are given an explicit
    // length, because a plain C string would end at the first zero. The last one sets the offset
    // to 2 to the power of 62.
    const Case cases[] = {
        {"signature only", image.substr(0, 4)},
        {"cut in the ELF header", image.substr(0, 40)},
        {"cut in the program headers", image.substr(0, eh.e_phoff + sizeof(Elf64_Phdr) + 8)},
        {"cut to half", image.substr(0, image.size() / 2)},
        {"cut by one byte", image.substr(0, image.size() - 1)},
        {"32-bit class", patched(EI_CLASS, std::string(1, char(ELFCLASS32)))},
        {"another machine", patched(offsetof(Elf64_Ehdr, e_machine), std::string("\x28\x00", 2))},
        {"program headers far past the end", patched(offsetof(Elf64_Ehdr, e_phoff), std::string("\0\0\0\0\0\0\0\x40", 8))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_ + "/CUT.DLL";
        // Each case writes over the same path, and the stream is closed before the load, so the
        // loader sees exactly these bytes.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(w(path).c_str()), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
        // Loading as a data file skips DllMain but not the checks on the image, so the same error
        // is expected.
        EXPECT_EQ(LoadLibraryExW(w(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT));
    }
    HMODULE whole = LoadLibraryW(w(kCount).c_str());   // the undamaged image still loads
    EXPECT_NE(whole, nullptr);
    if (whole) FreeLibrary(whole);
}

TEST_F(Modules, NamesAreFoundWhateverTheirCaseAndSeparators) {
    // The file on disk has an upper-case name. On a case-sensitive file system the loader has to
    // search for a match itself.
    std::string lower = kDir + "/fixture_count.dll";
    std::string back = kCount;
    for (char& c : back)
        if (c == '/') c = '\\';
    for (const std::string& name : {lower, back}) {
        SCOPED_TRACE(name);
        HMODULE h = LoadLibraryW(w(name).c_str());
        ASSERT_NE(h, nullptr) << GetLastError();
        char16_t buf[1024];
        DWORD len = GetModuleFileNameW(h, buf, 1024);
        char real[PATH_MAX];
        ASSERT_TRUE(realpath(kCount.c_str(), real));
        // The reported name is that of the real file, not the spelling the caller used. realpath
        // resolves links in the fixture folder, so both sides have the same form.
        EXPECT_EQ(n(std::u16string(buf, len)), real);
        EXPECT_TRUE(FreeLibrary(h));
    }
    HMODULE a = LoadLibraryA(kCount.c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(FreeLibrary(a));
}

TEST_F(Modules, BareNamesSearchTheCurrentFolder) {
    char old[PATH_MAX];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(kDir.c_str()), 0);
    HMODULE h = LoadLibraryW(u"FIXTURE_COUNT");
    // The folder is restored before the handle is asserted, because a failed assertion leaves the
    // test and would keep later cases in the wrong folder.
    EXPECT_EQ(chdir(old), 0);
    ASSERT_NE(h, nullptr) << GetLastError();
    // The current folder has changed back by now, so this name is answered from the modules
    // already loaded. It still adds a reference, hence the two releases below.
    EXPECT_EQ(LoadLibraryW(u"fixture_count.dll"), h) << "a loaded module answers to its bare name";
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(log(), "COUNT attach\nCOUNT detach\n");
}

TEST_F(Modules, GetProcAddressOnlyFindsTheModulesOwnExports) {
    HMODULE h = LoadLibraryW(w(kCount).c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_NE(GetProcAddress(h, "FixtureAttaches"), nullptr);
    EXPECT_NE(GetProcAddress(h, "DllMain"), nullptr);
    struct Case { const char* what; LPCSTR name; };
    // A plain dlsym on a library handle also searches its dependencies, so GetLastError and malloc
    // would be found without a check on which module owns the address. An ordinal is a small
    // number in a pointer and must not be read as a string.
    const Case cases[] = {
        {"unknown name", "NoSuchExport"},
        {"a dependency's export", "GetLastError"},
        {"a C library function", "malloc"},
        {"an ordinal", MAKEINTRESOURCEA(1)},
        {"null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(h, c.name), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_TRUE(FreeLibrary(h));
    SetLastError(0);
    // After the release the handle itself is refused, with a different error from the one for an
    // unknown name.
    EXPECT_EQ(GetProcAddress(h, "FixtureAttaches"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(Modules, ModuleFileNameTruncatesAsTheSystemDoes) {
    HMODULE h = LoadLibraryW(w(kCount).c_str());
    ASSERT_NE(h, nullptr);
    char real[PATH_MAX];
    ASSERT_TRUE(realpath(kCount.c_str(), real));
    const std::u16string full = w(real);
    const DWORD len = DWORD(full.size());
    // size is the nSize passed in, ret the returned count, and copied the number of characters
    // before the terminator.
    struct Case { DWORD size; DWORD ret; DWORD copied; bool error; };
    // When the name is cut, the return value is nSize although one character fewer is stored: size
    // 5 returns 5 with four characters and a terminator, and size 1 returns 1 with an empty
    // string.
    const Case cases[] = {
        {len + 10, len, len, false},
        {len + 1, len, len, false},
        {len, len, len - 1, true},       // no room for the terminator: cut, terminated, nSize back
        {5, 5, 4, true},
        {1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Four extra units keep buf[c.size] inside the vector, so the guard check reads valid
        // memory.
        std::vector<char16_t> buf(c.size + 4, u'#');
        SetLastError(0);
        EXPECT_EQ(GetModuleFileNameW(h, buf.data(), c.size), c.ret);
        EXPECT_EQ(std::u16string(buf.data()), full.substr(0, c.copied));
        EXPECT_EQ(buf[c.size], u'#') << "wrote past nSize";
        if (c.error) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        }
        // The narrow form must cut in the same places. The expected lengths were counted in 16-bit
        // units, so this relies on a fixture path of plain ASCII.
        std::vector<char> abuf(c.size + 4, '#');
        EXPECT_EQ(GetModuleFileNameA(h, abuf.data(), c.size), c.ret);
        EXPECT_EQ(std::string(abuf.data()), std::string(real).substr(0, c.copied));
    }
    EXPECT_TRUE(FreeLibrary(h));
    // The handle was released just above, so the call returns 0 and the null buffer does not
    // matter.
    EXPECT_EQ(GetModuleFileNameW(h, nullptr, 0), 0u);

    char self[PATH_MAX];
    // readlink does not add a terminator, so one byte is held back for the zero written below.
    ssize_t sn = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(sn, 0);
    self[sn] = 0;
    char16_t buf[PATH_MAX];
    DWORD got = GetModuleFileNameW(nullptr, buf, PATH_MAX);
    EXPECT_EQ(n(std::u16string(buf, got)), self);
    // The program's own handle and a null handle must name the same file.
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buf, PATH_MAX), got);
}

TEST_F(Modules, ModuleHandleFromAnAddress) {
    HMODULE h = LoadLibraryW(w(kCount).c_str());
    ASSERT_NE(h, nullptr);
    // With the FROM_ADDRESS flag the name parameter carries an address instead of text, so the
    // function pointer is cast to the string type.
    auto fn = reinterpret_cast<LPCWSTR>(GetProcAddress(h, "FixtureAttaches"));
    HMODULE found = nullptr;
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   fn, &found));
    EXPECT_EQ(found, h);
    // Without UNCHANGED_REFCOUNT the caller holds a reference of its own.
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, fn, &found));
    // h and found are equal handles but hold separate references. The first release must not
    // detach; the second one must.
    EXPECT_TRUE(FreeLibrary(h));
    EXPECT_EQ(log(), "COUNT attach\n");
    EXPECT_TRUE(FreeLibrary(found));
    EXPECT_EQ(log(), "COUNT attach\nCOUNT detach\n");

    // A static variable lies in the program's own image, so its address leads to the main module.
    // The stack variable further down belongs to no module.
    static int inThisProgram;
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&inThisProgram), &found));
    EXPECT_EQ(found, GetModuleHandleW(nullptr));
    // The platform library itself is a module too, though nobody loaded it by name.
    EXPECT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&GetLastError), &found));
    char16_t buf[PATH_MAX];
    DWORD len = GetModuleFileNameW(found, buf, PATH_MAX);
    EXPECT_NE(n(std::u16string(buf, len)).find("libplatform"), std::string::npos);

    int onStack = 0;
    // found still holds the platform library's handle from the call above, so the null check shows
    // that a failed call clears the output.
    EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&onStack), &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
    // With no place to store the result the call is refused as a bad parameter.
    EXPECT_FALSE(GetModuleHandleExW(0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(Modules, DataFileLoadsSkipDllMainAndStayOutOfSight) {
    for (DWORD flags : {DWORD(LOAD_LIBRARY_AS_DATAFILE), DWORD(LOAD_LIBRARY_AS_IMAGE_RESOURCE)}) {
        SCOPED_TRACE(flags);
        HMODULE h = LoadLibraryExW(w(kRefuse).c_str(), nullptr, flags);
        ASSERT_NE(h, nullptr) << GetLastError();
        // A data file load must not make the module visible by name, and its exports cannot be
        // looked up either. It still has a file name and needs its own release.
        EXPECT_EQ(GetModuleHandleW(u"FIXTURE_REFUSE.DLL"), nullptr);
        EXPECT_EQ(GetProcAddress(h, "FixtureAttaches"), nullptr);
        char16_t buf[PATH_MAX];
        EXPECT_GT(GetModuleFileNameW(h, buf, PATH_MAX), 0u);
        EXPECT_TRUE(FreeLibrary(h));
    }
    // An empty log means DllMain did not run for either flag, neither at the load nor at the
    // release.
    EXPECT_EQ(log(), "");
}

TEST_F(Modules, ConcurrentLoadsAttachOnce) {
    // The threads add to a shared atomic counter, and the test checks it once they have finished.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                HMODULE h = LoadLibraryW(w(kParent).c_str());
                // A failed load is counted without calling FreeLibrary on null, since the second
                // test is skipped then.
                if (!h || !FreeLibrary(h)) ++failures;
            }
        });
    }
    // This load competes with the threads. Once it succeeds its reference keeps the parent
    // attached until the release below.
    HMODULE keep = LoadLibraryW(w(kParent).c_str());
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    // This is asserted after the joins, because leaving the test while threads are still joinable
    // would end the whole program.
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(FreeLibrary(keep));
    std::string text = log();
    size_t attaches = 0, detaches = 0;
    // Moving one position past each match lets the search go on to the next, so the loop counts
    // every occurrence.
    for (size_t p = 0; (p = text.find("PARENT attach", p)) != std::string::npos; ++p) ++attaches;
    for (size_t p = 0; (p = text.find("PARENT detach", p)) != std::string::npos; ++p) ++detaches;
    // Between the loads the count may fall to zero and rise again, so the number of attaches
    // depends on timing. What must hold is that there is at least one and that each has its
    // detach.
    EXPECT_GE(attaches, 1u);
    EXPECT_EQ(attaches, detaches);
    EXPECT_EQ(GetModuleHandleW(u"FIXTURE_PARENT.DLL"), nullptr);
}

}  // namespace
