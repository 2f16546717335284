// Initialisation files: lookups in any letter case, name lists and their cut signal, defaults,
// integers, and writes that keep the rest of the file.
#include "plat/profile.h"
#include "plat/error.h"
#include "platform/wide.h"
#include "support/fresh_state.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using testwide::w;

namespace {

// Each test gets its own tool.ini in the state folder, written afresh by SetUp, so a test that
// writes cannot disturb the others. The text mixes CRLF with one bare LF and holds a quoted value
// with blanks around it, a number with letters behind it and an empty value. The counts the tests
// expect are worked out from this text, so a change to it means working them out again.
class Profile : public testsupport::StateTest {
protected:
    void SetUp() override
    {
        path_ = state_.dir() + "/tool.ini";
        wpath_ = w(path_);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // on disk before a test reads it.
        std::ofstream(path_, std::ios::binary) << "; settings\r\n[Main]\r\nName = \"Quoted\" \r\nCount=42xyz\r\n"
                                                  "Neg=-7\nEmpty=\r\n\r\n[Other]\r\nk=v\r\n";
    }
    // Asks with a buffer full of '#', so a zero the call fails to write shows up as '#' and not as
    // a lucky terminator. The result keeps its embedded zeros, since the tests compare them too;
    // the returned count goes out through pn.
    std::u16string Get(const char16_t* app, const char16_t* key, DWORD size, DWORD* pn,
                       const char16_t* def = u"dflt")
    {
        std::u16string buf(size + 4, u'#');
        *pn = GetPrivateProfileStringW(app, key, def, buf.data(), size, wpath_.c_str());
        return buf.substr(0, size);
    }
    std::string ReadAll() const
    {
        std::ifstream f(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string path_;
    std::u16string wpath_;
};

TEST_F(Profile, Lookups)
{
    // A single value is cut to size - 1: size 4 gives "Quo" and 3. A list is cut to size - 2,
    // leaving room for two zeros: size 8 gives "Name", a zero, "C" and the count 6. An uncut list
    // counts each name with its zero but not the closing one: 5 + 6 + 4 + 6 = 21. The strings need
    // explicit lengths, as building them from a bare pointer would stop at the first zero.
    const struct {
        const char16_t* app;
        const char16_t* key;
        DWORD size;
        std::u16string want;  // buffer contents up to and including the result's zero(s)
        DWORD n;
    } cases[] = {
        {u"Main", u"Name", 16, std::u16string(u"Quoted\0", 7), 6},
        {u"MAIN", u"nAmE", 16, std::u16string(u"Quoted\0", 7), 6},
        {u"Main", u"Name", 4, std::u16string(u"Quo\0", 4), 3},
        {u"Main", u"Missing", 16, std::u16string(u"dflt\0", 5), 4},
        {u"Nope", u"Name", 16, std::u16string(u"dflt\0", 5), 4},
        {u"Main", u"Empty", 16, std::u16string(u"\0", 1), 0},
        {u"Main", nullptr, 64, std::u16string(u"Name\0Count\0Neg\0Empty\0\0", 22), 21},
        {u"Main", nullptr, 8, std::u16string(u"Name\0C\0\0", 8), 6},
        {nullptr, nullptr, 64, std::u16string(u"Main\0Other\0\0", 12), 11},
        {nullptr, nullptr, 7, std::u16string(u"Main\0\0\0", 7), 5},
        {u"Nope", nullptr, 8, std::u16string(u"\0\0", 2), 0},
    };
    for (const auto& c : cases) {
        DWORD n = 0;
        const std::u16string got = Get(c.app, c.key, c.size, &n);
        // Only the units up to the expected zeros are compared; what the call leaves behind them
        // is open.
        EXPECT_EQ(got.substr(0, c.want.size()), c.want);
        EXPECT_EQ(n, c.n);
    }
}

TEST_F(Profile, GrowingBufferUntilTheListFits)
{
    // Sizes run 2, 4, 8, 16, 32. At 16 the count is 14, which is size - 2 and means cut; at 32 it
    // is 21, not 30, so the loop ends. The start must not be below 2, because size - 2 is unsigned
    // and would wrap.
    DWORD size = 2, n = 0;
    std::u16string got;
    for (;; size *= 2) {
        got = Get(u"Main", nullptr, size, &n);
        if (n != size - 2) break;
    }
    EXPECT_EQ(got.substr(0, n + 1), std::u16string(u"Name\0Count\0Neg\0Empty\0\0", 22));
}

// A section as its lines: blanks around '=' gone, quotes kept, cut at nSize - 2 like the name lists.
TEST_F(Profile, SectionsAsTheirLines)
{
    // The full count is 14 + 12 + 7 + 7 = 40, each line with its zero. With size 12, ten units of
    // the first line fit, and two zeros close the list.
    const struct {
        const char16_t* app;
        DWORD size;
        std::u16string want;
        DWORD n;
    } cases[] = {
        {u"main", 64, std::u16string(u"Name=\"Quoted\"\0Count=42xyz\0Neg=-7\0Empty=\0\0", 41), 40},
        {u"Main", 12, std::u16string(u"Name=\"Quot\0\0", 12), 10},
        {u"Nope", 8, std::u16string(u"\0\0", 2), 0},
    };
    for (const auto& c : cases) {
        std::u16string buf(c.size + 4, u'#');
        const DWORD n = GetPrivateProfileSectionW(c.app, buf.data(), c.size, wpath_.c_str());
        EXPECT_EQ(buf.substr(0, c.want.size()), c.want) << int(c.size);
        EXPECT_EQ(n, c.n) << int(c.size);
    }
    char buf[32];
    // Three characters and the line's zero make 4; the closing zero of the list is the fifth byte
    // compared below.
    EXPECT_EQ(GetPrivateProfileSectionA("Other", buf, 32, path_.c_str()), 4u);
    EXPECT_EQ(std::string(buf, 5), std::string("k=v\0", 5));
    EXPECT_EQ(GetPrivateProfileSectionA("Other", buf, 32, "/nonexistent/dir/x.ini"), 0u);
}

TEST_F(Profile, Integers)
{
    // Reading stops at the first character that is no digit, so "42xyz" gives 42.
    EXPECT_EQ(GetPrivateProfileIntW(u"main", u"count", 5, wpath_.c_str()), 42u);
    // The call returns an unsigned value, so a negative number has to be cast back before it is
    // compared.
    EXPECT_EQ(INT(GetPrivateProfileIntW(u"Main", u"Neg", 5, wpath_.c_str())), -7);
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Missing", 5, wpath_.c_str()), 5u);
    // The default stands in for a missing key or file only. This key exists but does not start
    // with a number, so the answer is 0 and not 5.
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Name", 5, wpath_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW(u"Main", u"Count", 5, u"/nonexistent/dir/x.ini"), 5u);
}

TEST_F(Profile, Writes)
{
    // Each call works on the file the one before it left. A key found in another letter case has
    // its line rewritten in the caller's spelling, a null value removes the key, and a null key
    // removes the whole section.
    ASSERT_TRUE(WritePrivateProfileStringW(u"main", u"COUNT", u"7", wpath_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Added", u"x y", wpath_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"Neg", nullptr, wpath_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"New", u"a", u"1", wpath_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(u"Other", nullptr, nullptr, wpath_.c_str()));
    // The comment line and the Name line come back byte for byte, blanks and quotes included.
    // Added lands behind the section's last key and before the blank line, which stays when
    // [Other] goes.
    EXPECT_EQ(ReadAll(), "; settings\r\n[Main]\r\nName = \"Quoted\" \r\nCOUNT=7\r\nEmpty=\r\nAdded=x y\r\n\r\n"
                         "[New]\r\na=1\r\n");
    const std::u16string fresh = w(state_.dir() + "/fresh.ini");
    ASSERT_TRUE(WritePrivateProfileStringW(u"S", u"k", u"v", fresh.c_str()));
    WCHAR buf[8];
    EXPECT_EQ(GetPrivateProfileStringW(u"s", u"K", u"", buf, 8, fresh.c_str()), 1u);
    EXPECT_EQ(std::u16string(buf), u"v");
}

// The file is the caller's: a write goes through a link and keeps the file's mode and other names, touches no
// other file (one named like the file with ".tmp" behind it included), and a name that takes no file is refused
// at once and left as it was.
TEST_F(Profile, WritesGoWhereTheFileStands)
{
    namespace fs = std::filesystem;
    const std::string target = state_.dir() + "/real.ini", link = state_.dir() + "/link.ini";
    std::ofstream(target, std::ios::binary) << "[Main]\r\nk=1\r\n";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // The second hard link tells writing in place from replacing the file: a replacement would
    // leave this name with the old text and drop the link count to 1.
    ASSERT_EQ(::link(target.c_str(), (target + ".second").c_str()), 0);
    fs::create_symlink(target, link);
    std::ofstream(link + ".tmp") << "the user's own";
    ASSERT_TRUE(WritePrivateProfileStringW(u"Main", u"k", u"2", w(link).c_str()));
    EXPECT_TRUE(fs::is_symlink(link));
    struct stat st{};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_nlink, 2u);
    for (const std::string& name : {target, target + ".second"}) {
        std::ifstream f(name, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "[Main]\r\nk=2\r\n") << name;
    }
    std::ifstream own(link + ".tmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(own), {}), "the user's own");

    const std::string fifo = state_.dir() + "/fifo.ini", dangling = state_.dir() + "/dangling.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(state_.dir() + "/nowhere.ini", dangling);
    // A pipe without a reader can block whoever opens it for writing, so a refusal must come
    // without waiting for one. The other two are a link to nothing and a folder.
    for (const std::string& name : {fifo, dangling, state_.dir()}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(WritePrivateProfileStringW(u"Main", u"k", u"3", w(name).c_str()));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_FALSE(fs::exists(state_.dir() + "/nowhere.ini"));
}

TEST_F(Profile, AnsiCalls)
{
    char buf[16];
    EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "", buf, 16, path_.c_str()), 6u);
    EXPECT_STREQ(buf, "Quoted");
    EXPECT_EQ(GetPrivateProfileStringA("Main", "Name", "", buf, 4, path_.c_str()), 3u);
    EXPECT_STREQ(buf, "Quo");
    // "Main" and "Other" with a zero each make 5 + 6 = 11; the twelfth byte compared below is the
    // zero that closes the list.
    EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", buf, 16, path_.c_str()), 11u);
    EXPECT_EQ(std::string(buf, 12), std::string("Main\0Other\0", 12));
}

}  // namespace
