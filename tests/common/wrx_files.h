// Small WRX files for the tests: compiled from source text, written to a temporary file, opened.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "common/wrx_reader.h"
#include "wrx_compile.h"

namespace wrxtest {

using Bytes = std::vector<uint8_t>;

inline Bytes compile(const std::string& source, bool allowDuplicates = false)
{
    wrxc::Options options;
    options.allowDuplicateSections = allowDuplicates;
    Bytes image;
    std::string error;
    EXPECT_TRUE(wrxc::Compile({{"test.wrxs", source}}, options, &image, &error)) << error;
    return image;
}

inline DWORD u32(const Bytes& b, size_t at)
{
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

inline void put32(Bytes& b, size_t at, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

inline std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A file that lives as long as the object.
class TempFile {
public:
    explicit TempFile(const Bytes& bytes)
    {
        char name[] = "/tmp/wrx_test_XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                ADD_FAILURE() << "cannot write " << path_;
            close(fd);
        }
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct CloseWrx {
    void operator()(WrxFile* f) const { CloseWrxFile(f); }
};
using WrxPtr = std::unique_ptr<WrxFile, CloseWrx>;

inline WrxPtr open(const std::string& path)
{
    return WrxPtr(OpenWrxFile(widen(path).c_str()));
}

// Drops the image so that every read goes to the file, as after a failed allocation.
inline void to_file_mode(WrxFile* f)
{
    std::free(f->pbImage);
    f->pbImage = nullptr;
}

}  // namespace wrxtest
