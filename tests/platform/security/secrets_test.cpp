// The secret settings: built-in defaults, an owner-only file that overrides them, and the
// refusal of files that others could read or that are damaged.
#include "plat/secrets.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/fresh_state.h"

namespace {

// The tests put their settings file at path(), the place in state_.dir() where
// PlatReadSecretSetting is expected to look, and compare what read() returns with either the
// value's bytes or err(N). Failure and success come back as one string type, so one EXPECT_EQ
// covers both.
class SecretSettings : public testsupport::StateTest {
protected:
    std::string path() const { return state_.dir() + "/" PLAT_SECRET_SETTINGS_FILE; }
    // The stream is a temporary, so it is flushed and closed before chmod runs. The mode is set
    // explicitly because creation is subject to the umask and truncating an existing file keeps
    // its old mode.
    void write(const std::string& text, mode_t mode = 0600) {
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(chmod(path().c_str(), mode), 0);
    }
    // The value as a string, or "error N".
    std::string read(const char* name) {
        char buf[4096];
        DWORD cb = 0;
        if (!PlatReadSecretSetting(name, buf, sizeof buf, &cb)) return "error " + std::to_string(GetLastError());
        // Built with a length, since values may hold zero bytes, as the key order 00 01 02 does at
        // its start.
        return std::string(buf, cb);
    }
};

std::string err(DWORD e) { return "error " + std::to_string(e); }

}  // namespace

TEST_F(SecretSettings, WithoutAFileEveryValueIsBuiltIn) {
    EXPECT_EQ(read(PLAT_SECRET_FALLBACK_KEY), "58203917466028135947");
    EXPECT_EQ(read(PLAT_SECRET_SNMP_COMMUNITY), "wexnor");
    EXPECT_EQ(read(PLAT_SECRET_DES_KEY_ORDER).size(), 8u);
    EXPECT_EQ(read(PLAT_SECRET_AES_SEED_ORDER).size(), 20u);
    // Only the step is fixed here, 16 and 28 bytes, so a table may change length by whole steps
    // without touching this test.
    EXPECT_EQ(read(PLAT_SECRET_DES_KEY_TABLE).size() % 16, 0u);
    EXPECT_EQ(read(PLAT_SECRET_AES_SEED_TABLE).size() % 28, 0u);
    EXPECT_EQ(read("NoSuchValue"), err(ERROR_NOT_FOUND));
}

TEST_F(SecretSettings, SizeProtocol) {
    DWORD cb = 0;
    EXPECT_FALSE(PlatReadSecretSetting(PLAT_SECRET_FALLBACK_KEY, nullptr, 0, &cb));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(cb, 20u);
    // 19 bytes is one short of the 20 digits, and the text put in beforehand shows that a refused
    // read leaves the buffer alone.
    char small[19] = "untouched";
    EXPECT_FALSE(PlatReadSecretSetting(PLAT_SECRET_FALLBACK_KEY, small, sizeof small, &cb));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_STREQ(small, "untouched");
    EXPECT_FALSE(PlatReadSecretSetting(nullptr, small, sizeof small, &cb));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The buffer is too small here as well, so the missing size pointer must be reported ahead of
    // the size.
    EXPECT_FALSE(PlatReadSecretSetting(PLAT_SECRET_FALLBACK_KEY, small, sizeof small, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(SecretSettings, TheFileOverridesWhatItNames) {
    // One text covers the accepted syntax: a comment, an empty line, a CRLF ending, spaces around
    // a line, = with and without spaces, and hex digits in either case, spaced or run together.
    write("# installation keys\n"
          "\n"
          "FallbackKeyText = \"11112222333344445555\"\r\n"
          "  DesKeyOrder=00 01 02 03 04 05 06 07  \n"
          "Extra = 0a0B\n");
    EXPECT_EQ(read(PLAT_SECRET_FALLBACK_KEY), "11112222333344445555");
    // The explicit 8 is needed because the literal begins with a zero byte and would otherwise
    // give an empty string.
    EXPECT_EQ(read(PLAT_SECRET_DES_KEY_ORDER), std::string("\0\1\2\3\4\5\6\7", 8));
    EXPECT_EQ(read("Extra"), "\x0a\x0b");
    EXPECT_EQ(read(PLAT_SECRET_AES_SEED_ORDER).size(), 20u);   // not named: built in
}

TEST_F(SecretSettings, RefusesAFileOthersCanRead) {
    // 0640 and 0604 open the file to the group alone and to others alone. 0620 gives the group
    // writing without reading, and that is refused too.
    for (mode_t mode : {0644, 0640, 0604, 0620}) {
        SCOPED_TRACE(mode);
        write("FallbackKeyText = \"11112222333344445555\"\n", mode);
        EXPECT_EQ(read(PLAT_SECRET_FALLBACK_KEY), err(ERROR_ACCESS_DENIED));
    }
}

TEST_F(SecretSettings, RefusesAFileOfAnotherUser) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the file away";
    write("FallbackKeyText = \"11112222333344445555\"\n");
    // The mode stays 0600, so only the owner can be the reason for the refusal.
    ASSERT_EQ(chown(path().c_str(), 65534, 65534), 0);
    EXPECT_EQ(read(PLAT_SECRET_FALLBACK_KEY), err(ERROR_ACCESS_DENIED));
}

TEST_F(SecretSettings, RefusesALinkInPlaceOfTheFile) {
    std::string target = state_.dir() + "/elsewhere";
    std::ofstream(target) << "FallbackKeyText = \"11112222333344445555\"\n";
    // The target has the right owner and mode, which leaves the link itself as the only ground for
    // refusing.
    chmod(target.c_str(), 0600);
    ASSERT_EQ(symlink(target.c_str(), path().c_str()), 0);
    EXPECT_EQ(read(PLAT_SECRET_FALLBACK_KEY), err(ERROR_ACCESS_DENIED));
}

// A damaged file fails every read, also of values it does not name, rather than mixing
// built-in keys with half of the installation's.
TEST_F(SecretSettings, RefusesADamagedFile) {
    struct Case { const char* what; const char* text; };
    const Case kDamaged[] = {
        {"line without =", "FallbackKeyText \"11112222333344445555\"\n"},
        {"empty name", " = 00\n"},
        {"name with a space", "Des Key = 00\n"},
        {"odd hex digits", "DesKeyOrder = 0 01 02 03 04 05 06 07\n"},
        {"not hex", "DesKeyOrder = 0g\n"},
        {"empty value", "DesKeyOrder =\n"},
        {"unterminated text", "FallbackKeyText = \"1111\n"},
        {"quote inside text", "FallbackKeyText = \"11\"11\"\n"},
        {"control byte in text", "FallbackKeyText = \"11\t11\"\n"},
        {"value named twice", "Extra = 00\nExtra = 01\n"},
        {"value too long", nullptr},
    };
    for (const Case& c : kDamaged) {
        SCOPED_TRACE(c.what);
        // This text is built here because of its length: 8194 hex digits make 4097 bytes, one more
        // than read() has room for.
        write(c.text ? c.text : "Extra = " + std::string(2 * 4097, 'a') + "\n");
        // None of the texts names this value, so the error shows that the file is judged as a
        // whole.
        EXPECT_EQ(read(PLAT_SECRET_AES_SEED_ORDER), err(ERROR_INVALID_DATA));
    }
}
