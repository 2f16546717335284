// Version blocks read from a module file's resource stream: present, absent, and asked for the fixed part.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plat/version.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "support/version_block.h"

namespace {

using VersionInfo = testsupport::StateTest;

// Widens one char to one char16_t without decoding, so it is right for ASCII paths; a multibyte
// character would be split up.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST_F(VersionInfo, FixedPartOfAModulesBlock) {
    const std::string with = state_.dir() + "/with.dll", without = state_.dir() + "/without.dll";
    // A hundred filler bytes come first, so the resource stream has to be found and not merely
    // read from offset 0. The temporary stream closes the file at the end of the statement, before
    // it is queried.
    std::ofstream(with, std::ios::binary) << std::string(100, 'x') << testsupport::VersionResourceStream(0x00070003);
    std::ofstream(without, std::ios::binary) << std::string(100, 'x');

    // Starts at a nonzero value so that the check for 0 proves the call wrote it.
    DWORD handle = 9;
    const DWORD cb = GetFileVersionInfoSizeW(Wide(with).c_str(), &handle);
    // VS_FIXEDFILEINFO is 52 bytes and the block also holds a header, so it must be larger.
    ASSERT_GT(cb, 52u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(cb);
    ASSERT_TRUE(GetFileVersionInfoW(Wide(with).c_str(), 0, cb, block.data()));
    void* p = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), u"\\", &p, &len));
    EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(HIWORD(static_cast<const VS_FIXEDFILEINFO*>(p)->dwProductVersionMS), 7);
    EXPECT_FALSE(VerQueryValueW(block.data(), u"\\StringFileInfo\\040904b0\\ProductName", &p, &len));

    // Cleared so that the error read below comes from the next call.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(Wide(without).c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_FALSE(GetFileVersionInfoW(Wide(without).c_str(), 0, cb, block.data()));
    EXPECT_EQ(GetFileVersionInfoSizeW(Wide(state_.dir() + "/none.dll").c_str(), &handle), 0u);

    // A block whose fixed part lacks its signature is no version.
    std::vector<BYTE> damaged(block);
    // The header takes 6 bytes and the key "VS_VERSION_INFO" 32 with its terminator; padded to a
    // multiple of four, the fixed part and its signature start at 40.
    damaged[40] ^= 0xFF;
    EXPECT_FALSE(VerQueryValueW(damaged.data(), u"\\", &p, &len));
}

}  // namespace
