// Version kinds, raw-only printers, the user's country code, joined paths and folder tests.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "dproc/model/environment/env_tests.h"
#include "plat/win.h"
#include "support/fresh_state.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Each byte becomes one UTF-16 unit, which is right for ASCII text; a multi-byte UTF-8 character
// in a path would come out as several wrong units.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The facts are process-wide: each case puts them back for the tests that follow.
class EnvTests : public testsupport::StateTest {
protected:
    void TearDown() override { PlatResetSystemFacts(); }
};

TEST_F(EnvTests, VersionKinds)
{
    // The two answers split the versions differently: 5.3.1 already gets kind 4, as 6.0 and 10.0
    // do, yet is not Vista, while 3.51 lies below the known kinds and gives -1. The 10.0 row also
    // guards against comparing versions as text, where "10" sorts before "6".
    struct { const char16_t* version; int kind; BOOL vista; } kCases[] = {
        {u"4.0.1381", 0, FALSE}, {u"5.0.2195", 1, FALSE}, {u"5.1.2600", 2, FALSE}, {u"5.2.3790", 3, FALSE},
        {u"5.3.1", 4, FALSE}, {u"6.0.6000", 4, TRUE}, {u"10.0.19045", 4, TRUE}, {u"3.51.1057", -1, FALSE},
    };
    for (auto& c : kCases) {
        ASSERT_TRUE(PlatSetSystemFact(PLATFACT_VERSION, c.version));
        EXPECT_EQ(GetWinVersionKind(), c.kind) << std::string(c.version, c.version + 3);
        EXPECT_EQ(IsVistaOrLater(), c.vista);
    }
}

TEST_F(EnvTests, UserCountryCode)
{
    ASSERT_TRUE(PlatSetSystemFact(PLATFACT_COUNTRY, u"81"));
    EXPECT_EQ(GetUserCountryCode(), 81);
}

TEST(EnvPaths, JoinPath)
{
    struct { const char16_t* folder; const char16_t* name; const char16_t* want; } kCases[] = {
        {u"C:", u"a.txt", u"C:\\a.txt"},          // drive letter and colon
        {u"\\", u"a.txt", u"\\a.txt"},            // one character: no separator
        {u"C:\\dir\\", u"a.txt", u"C:\\dir\\a.txt"},
        {u"C:\\dir", u"a.txt", u"C:\\dir\\a.txt"},
        {u"", u"a.txt", u"a.txt"},
    };
    for (auto& c : kCases) {
        // The buffer starts with other text so that the row with the empty folder shows it being
        // overwritten; appending would give "stalea.txt".
        WCHAR out[64] = u"stale";
        JoinPath(out, c.folder, c.name);
        EXPECT_EQ(std::u16string(out), c.want);
        // Here one buffer is both output and folder, so JoinPath must not clear the output before
        // it has used the folder.
        WCHAR inplace[64] = {};
        lstrcpynW(inplace, c.folder, 64);
        JoinPath(inplace, inplace, c.name);
        EXPECT_EQ(std::u16string(inplace), c.want);
    }
    // A null folder or a null name leaves the output as it was.
    WCHAR out[8] = u"same";
    JoinPath(out, nullptr, u"x");
    JoinPath(out, u"C:", nullptr);
    EXPECT_EQ(std::u16string(out), u"same");
}

TEST_F(EnvTests, Folders)
{
    const std::string dir = state_.dir() + "/folder";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    EXPECT_TRUE(FolderExists(wide(dir).c_str()));
    EXPECT_TRUE(IsFolderWritable(wide(dir).c_str()));
    EXPECT_NE(access((dir + "/~wr@tst~.tmp").c_str(), F_OK), 0) << "the probe file is removed at close";
    EXPECT_FALSE(FolderExists(wide(dir + "/missing").c_str()));
    EXPECT_FALSE(IsFolderWritable(wide(dir + "/missing").c_str()));
    EXPECT_FALSE(FolderExists(u""));
    EXPECT_FALSE(FolderExists(nullptr));
}

TEST_F(EnvTests, FolderWhoseListingIsDeniedExists)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions are not enforced for root";
    const std::string dir = state_.dir() + "/denied";
    // With mode 0 the directory can still be found through its parent but not listed or written
    // to, so existence must not hang on a successful listing.
    ASSERT_EQ(mkdir(dir.c_str(), 0), 0);
    EXPECT_TRUE(FolderExists(wide(dir).c_str()));
    EXPECT_FALSE(IsFolderWritable(wide(dir).c_str()));
    // Gives the mode back so that a later cleanup can open the directory.
    chmod(dir.c_str(), 0755);
}

class EnvPrinter : public UserPrinterTest {};

TEST_F(EnvPrinter, RawOnlyAttribute)
{
    EXPECT_FALSE(IsPrinterRawOnly(h_));
    // The first call passes no buffer and is made for the size it puts in cb; the second fills a
    // buffer of that size.
    DWORD cb = 0;
    GetPrinterW(h_, 2, nullptr, 0, &cb);
    std::vector<BYTE> buf(cb);
    ASSERT_TRUE(GetPrinterW(h_, 2, buf.data(), cb, &cb));
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    pi->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
    // A null descriptor makes SetPrinterW leave the printer's security as it is, so the attribute
    // is what changes.
    pi->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(h_, 2, buf.data(), 0)) << GetLastError();
    EXPECT_TRUE(IsPrinterRawOnly(h_));
    EXPECT_FALSE(IsPrinterRawOnly(nullptr));
}

}  // namespace
