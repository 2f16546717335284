// The device-font library as its callers use it: a copy in a folder of its own, beside a
// description file compiled for the case, loaded and bound by name.
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/wrx_files.h"
#include "plat/win.h"

namespace fontlib {

using InitFn = INT (*)(INT);
using CountFn = WORD (*)();
using DataFn = INT (*)(DWORD, WORD*, void*, DWORD, WORD*);
using TermFn = void (*)();

// Each byte becomes one UTF-16 unit with no decoding, so only ASCII paths survive; every path
// built here is ASCII if VARNEL_DRIVER_DIR is not copied into it, as in the constructor.
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class Library {
public:
    // wrxSource empty: no VARNEL_D.WRX beside the library.
    explicit Library(const std::string& wrxSource) {
        // mkdtemp writes the chosen name over the X's, so the template must be a writable array,
        // not a pointer to a literal.
        char tmpl[] = "/tmp/varnel_f_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::copy_file(std::string(VARNEL_DRIVER_DIR) + "/VARNEL_F.DLL", dir_ / "VARNEL_F.DLL");
        if (!wrxSource.empty()) write_wrx(wrxtest::compile(wrxSource));
        h_ = LoadLibraryW(wide((dir_ / "VARNEL_F.DLL").string()).c_str());
        EXPECT_NE(h_, nullptr);
        // After a failed load the four pointers keep their null initialisers, so ok() answers
        // false and the destructor skips FreeLibrary but still removes the folder.
        if (!h_) return;
        init = reinterpret_cast<InitFn>(GetProcAddress(h_, "InitXLFontData"));
        count = reinterpret_cast<CountFn>(GetProcAddress(h_, "GetXLFontCount"));
        data = reinterpret_cast<DataFn>(GetProcAddress(h_, "GetXLFontData"));
        term = reinterpret_cast<TermFn>(GetProcAddress(h_, "TermXLFontData"));
        EXPECT_TRUE(init && count && data && term);
    }
    ~Library() {
        if (h_) FreeLibrary(h_);
        std::filesystem::remove_all(dir_);
    }
    // A copy would free the same module and delete the same folder a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // ASSERT_NE returns from the enclosing function on failure, which compiles only in a function
    // returning void; the caller carries on, so a failed open shows up as a test failure and not
    // as a return value.
    void write_wrx(const wrxtest::Bytes& image) {
        FILE* f = std::fopen((dir_ / "VARNEL_D.WRX").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    void remove_wrx() { std::filesystem::remove(dir_ / "VARNEL_D.WRX"); }
    bool ok() const { return h_ && init && count && data && term; }

    InitFn init = nullptr;
    CountFn count = nullptr;
    DataFn data = nullptr;
    TermFn term = nullptr;

private:
    std::filesystem::path dir_;
    HMODULE h_ = nullptr;
};

}  // namespace fontlib
