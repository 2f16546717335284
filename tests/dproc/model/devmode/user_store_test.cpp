// The per-user authentication and output store: the private block's entries through the registry
// and back, secrets only as cipher text, and what missing or damaged values give.
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/user_store.h"
#include "dproc/user_printer_fixture.h"

namespace {

// Supplies a zeroed private block, a model description and helpers that go straight to the
// registry. With these a test can plant or inspect raw values without passing through the store
// functions it is checking.
class UserStore : public UserPrinterTest {
protected:
    void SetUp() override {
        UserPrinterTest::SetUp();
        // The encryption setting is reset before and after each test, so that none inherits it
        // from another.
        ResetUIEncryptionSetting();
        blk_ = std::make_unique<OEMDEV>();
        std::memset(blk_.get(), 0, sizeof(OEMDEV));
    }
    void TearDown() override {
        ResetUIEncryptionSetting();
        UserPrinterTest::TearDown();
    }
    // Encrypts plain text into a cipher field; returns the cipher length.
    SHORT cipher(const char* plain, CHAR* field, DWORD cbField) {
        // Encryption works in place: the buffer goes in holding the text and comes back holding
        // the cipher, whose length is returned. The 64 spare bytes keep the buffer from being what
        // limits the cipher.
        std::vector<CHAR> buf(cbField + 64, 0);
        std::strcpy(buf.data(), plain);
        const DWORD n = EncryptUIString(h_, buf.data(), DWORD(buf.size()));
        EXPECT_GT(n, 0u);
        EXPECT_LE(n, cbField);
        std::memcpy(field, buf.data(), n);
        return SHORT(n);
    }
    // Opens a key below the printer's own path and creates it when it is missing, which lets tests
    // plant values in an empty store. The caller closes the handle.
    HKEY sub(const WCHAR* name) {
        std::u16string path;
        EXPECT_TRUE(BuildUserPrinterKeyPath(h_, &path));
        HKEY h = nullptr;
        EXPECT_EQ(OpenUserRegistryKey((path + u"\\" + name).c_str(), &h), 0);
        return h;
    }
    std::vector<BYTE> value(const WCHAR* key, const char* name) {
        HKEY h = sub(key);
        // A value that is missing or longer than 600 bytes gives an empty vector, so callers
        // compare sizes or contents to tell that something was read.
        BYTE buf[600];
        DWORD cb = sizeof buf, type = 0;
        std::vector<BYTE> out;
        if (RegQueryValueExA(h, name, nullptr, &type, buf, &cb) == ERROR_SUCCESS) out.assign(buf, buf + cb);
        RegCloseKey(h);
        return out;
    }
    bool has_value(const WCHAR* key, const WCHAR* name) {
        std::u16string path;
        BuildUserPrinterKeyPath(h_, &path);
        std::u16string sid;
        GetCallerSidText(&sid);
        HKEY h = nullptr;
        // The key is opened by its full path under HKEY_USERS and not through sub(), which would
        // create it. Asking about a value thus leaves the store as it was.
        if (RegOpenKeyExW(HKEY_USERS, (sid + u"\\" + path + u"\\" + key).c_str(), 0, KEY_READ, &h)) return false;
        DWORD cb = 0;
        const bool found = RegQueryValueExW(h, name, nullptr, nullptr, nullptr, &cb) == ERROR_SUCCESS;
        RegCloseKey(h);
        return found;
    }
    // Writes bytes of any length under any name, including sizes that the store's own setters
    // would not produce.
    void set_binary(const WCHAR* key, const char* name, const std::vector<BYTE>& data) {
        HKEY h = sub(key);
        RegSetValueExA(h, name, 0, REG_BINARY, data.data(), DWORD(data.size()));
        RegCloseKey(h);
    }
    std::unique_ptr<OEMDEV> blk_;
    // Box type 2, with the stored output method neither preserved nor forced. Tests that need
    // other rules change this copy or pass their own.
    UserAuthModel model_ = {2, FALSE, FALSE, 1};
};

}  // namespace

TEST_F(UserStore, RoundTripStoresPasswordsOnlyAsCipherText) {
    OEMDEV& b = *blk_;
    std::u16string name = u"alice";
    std::copy(name.begin(), name.end(), b.szAuthUserName);
    // Each password has its own plain text, so a cipher stored under the wrong key would decrypt
    // to the wrong word.
    b.nAuthUserPassLen = cipher("UserPw-1", b.szAuthUserPass, sizeof b.szAuthUserPass);
    b.nAccountPassLen = cipher("AcctPw-2", b.szAccountPass, sizeof b.szAccountPass);
    b.nSecurePrintPassLen = cipher("Secure-3", b.szSecurePrintPass, sizeof b.szSecurePrintPass);
    b.nCopyGuardPassLen = cipher("Guard-4", b.szCopyGuardPass, sizeof b.szCopyGuardPass);
    b.nFolderPassLen = cipher("Folder-5", b.szFolderPass, sizeof b.szFolderPass);
    b.nUserAuthKind = 2;
    b.nServerSetting = 4;
    b.szAccountName[0] = u'7';
    b.szSecurePrintID[0] = u'9';
    b.szBoxName[0] = u'B';
    b.szBoxFolderName[0] = u'F';
    b.nOutputMethod = 5;
    b.bHDDSave = 1;
    b.bPopupDocNameDlg = 1;
    ASSERT_TRUE(SaveUserAuthSetting(h_, nullptr, &b, &model_));

    // Pairs each registry value with the block field it must come from. Two of the values are both
    // called "Pass" and differ only by their key.
    struct Secret {
        const WCHAR* key;
        const char* value;
        const CHAR* field;
        SHORT len;
        const char* plain;
    } secrets[] = {
        {u"Authentication", "UserPass", b.szAuthUserPass, b.nAuthUserPassLen, "UserPw-1"},
        {u"AccountTrack", "DepartmentPass", b.szAccountPass, b.nAccountPassLen, "AcctPw-2"},
        {u"SecurePrint", "Pass", b.szSecurePrintPass, b.nSecurePrintPassLen, "Secure-3"},
        {u"PassCopy", "Pass", b.szCopyGuardPass, b.nCopyGuardPassLen, "Guard-4"},
        {u"BoxFolderPassword", "BoxFolderPasswordValue", b.szFolderPass, b.nFolderPassLen, "Folder-5"},
    };
    for (const Secret& s : secrets) {
        std::vector<BYTE> stored = value(s.key, s.value);
        // The stored size must be the cipher's length and not that of the whole field, because the
        // length is later taken from the value's size.
        ASSERT_EQ(stored.size(), size_t(s.len)) << s.value;
        EXPECT_EQ(std::memcmp(stored.data(), s.field, stored.size()), 0) << s.value;
        const std::string asText(stored.begin(), stored.end());
        EXPECT_EQ(asText.find(s.plain), std::string::npos) << s.value;
        // Decryption is in place too, so the vector first grows to the full field size. The cipher
        // length and the capacity are passed separately, and the plain text is then taken by the
        // returned length without relying on a terminator.
        stored.resize(UI_CIPHER_FIELD);
        const DWORD n = DecryptUIString(h_, stored.data(), DWORD(s.len), DWORD(stored.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(stored.data()), n), s.plain) << s.value;
    }

    auto back = std::make_unique<OEMDEV>();
    std::memset(back.get(), 0, sizeof(OEMDEV));
    // Without this flag the loader ignores the stored output method, and the zeroed block would
    // keep 0 where 5 is expected.
    model_.bOutputMethodPreserve = TRUE;
    EXPECT_TRUE(LoadUserAuthSetting(h_, nullptr, back.get(), &model_));
    EXPECT_EQ(std::u16string(back->szAuthUserName), u"alice");
    EXPECT_EQ(back->nAuthUserPassLen, b.nAuthUserPassLen);
    // Compares the whole field and not just the cipher, so the bytes behind it must come back as
    // zeros.
    EXPECT_EQ(std::memcmp(back->szAuthUserPass, b.szAuthUserPass, sizeof b.szAuthUserPass), 0);
    EXPECT_EQ(std::memcmp(back->szFolderPass, b.szFolderPass, sizeof b.szFolderPass), 0);
    EXPECT_EQ(back->nServerSetting, 4);
    EXPECT_EQ(back->nUserAuthKind, 2);
    EXPECT_EQ(back->szAccountName[0], u'7');
    EXPECT_EQ(back->szBoxName[0], u'B');
    EXPECT_EQ(back->nOutputMethod, 5);
    EXPECT_EQ(back->bHDDSave, 1);
}

TEST_F(UserStore, MissingAndDamagedStoredValues) {
    // No Authentication key at all: failure, empty name and password, server 1.
    blk_->szAuthUserName[0] = u'x';
    // The name and length are filled in beforehand, so the checks below prove that a failing load
    // clears them and does not merely leave a zeroed block alone.
    blk_->nAuthUserPassLen = 5;
    EXPECT_FALSE(LoadUserAuthSetting(h_, nullptr, blk_.get(), &model_));
    EXPECT_EQ(blk_->szAuthUserName[0], 0);
    EXPECT_EQ(blk_->nAuthUserPassLen, 0);
    EXPECT_EQ(blk_->nServerSetting, 1);

    struct Case {
        size_t storedBytes;
        SHORT expectLen;
    } cases[] = {{20, 20}, {81, 81}, {90, 0}};
    for (const Case& c : cases) {
        set_binary(u"Authentication", "UserPass", std::vector<BYTE>(c.storedBytes, 0xA5));
        LoadUserAuthSetting(h_, nullptr, blk_.get(), &model_);
        EXPECT_EQ(blk_->nAuthUserPassLen, c.expectLen) << c.storedBytes;
        // The cast matters where CHAR is signed: 0xA5 would otherwise compare as -91.
        EXPECT_EQ(BYTE(blk_->szAuthUserPass[0]), c.expectLen ? 0xA5 : 0) << c.storedBytes;
        if (c.expectLen) {
            // Saving what was just loaded must write the same number of bytes, so the length has
            // to survive the trip through the block.
            SaveUserAuthSetting(h_, nullptr, blk_.get(), &model_);
            EXPECT_EQ(value(u"Authentication", "UserPass").size(), size_t(c.expectLen));
        }
    }

    // A user name longer than its field is not read at all; what is read is terminated.
    HKEY h = sub(u"Authentication");
    const std::u16string longName(100, u'n');
    RegSetValueExW(h, u"UserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(longName.c_str()), 202);
    RegCloseKey(h);
    const std::u16string exact(13, u'e');   // fills the field with no room for a terminator
    LoadUserAuthSetting(h_, nullptr, blk_.get(), &model_);
    EXPECT_EQ(blk_->szAuthUserName[0], 0);
    h = sub(u"AccountTrack");
    // The size of 26 bytes covers the 13 characters alone, so the stored text has no terminator
    // and the loader must supply one.
    RegSetValueExW(h, u"DepartmentName", 0, REG_SZ, reinterpret_cast<const BYTE*>(exact.c_str()), 26);
    RegCloseKey(h);
    LoadUserAuthSetting(h_, nullptr, blk_.get(), &model_);
    EXPECT_EQ(blk_->szAccountName[0], u'e');
    // The thirteenth character lies in the word after the block's twelve.
    WCHAR last = u'?';
    // The word lies 24 bytes after the start of the name. It is copied out by byte offset because
    // index 12 would be outside the declared array.
    std::memcpy(&last, reinterpret_cast<const BYTE*>(blk_.get()) + offsetof(OEMDEV, szAccountName) + 12 * sizeof(WCHAR),
                sizeof last);
    EXPECT_EQ(last, 0);

    // A cipher length the block cannot hold is a damaged block: that value is not written.
    const std::vector<BYTE> before = value(u"Authentication", "UserPass");
    // One length is too large and the other negative, which covers both ends of the range check.
    // The save returns failure but still goes through the remaining values, as the copy guard
    // password shows.
    blk_->nAuthUserPassLen = 200;
    blk_->nAccountPassLen = -1;
    EXPECT_FALSE(SaveUserAuthSetting(h_, nullptr, blk_.get(), &model_));
    EXPECT_EQ(value(u"Authentication", "UserPass"), before) << "the earlier value stays";
    EXPECT_TRUE(has_value(u"PassCopy", u"Pass")) << "later writes still happen";
}

TEST_F(UserStore, BoxTypeAndOutputMethodRules) {
    // Type 2 neither reads nor writes the type 1 values.
    blk_->szBoxFileName[0] = u'd';
    ASSERT_TRUE(SaveUserAuthSetting(h_, nullptr, blk_.get(), &model_));
    EXPECT_FALSE(has_value(u"BoxFileName", u"BoxFileNameValue"));
    EXPECT_TRUE(has_value(u"BoxName", u"BoxNameValue"));

    // A model without a box mode reads no box or output-method value: even a complete store is not read whole.
    UserAuthModel none = {0, FALSE, FALSE, 1};
    ASSERT_TRUE(SaveUserAuthSetting(h_, nullptr, blk_.get(), &none));
    EXPECT_FALSE(LoadUserAuthSetting(h_, nullptr, blk_.get(), &none));

    struct Case {
        BOOL preserve, force;
        BYTE expect;
    } cases[] = {{FALSE, FALSE, 6}, {FALSE, TRUE, 6}, {TRUE, FALSE, 9}, {TRUE, TRUE, 3}};
    // Three different numbers show where the result came from: 9 is stored, 6 is in the block and
    // 3 is the forced method. Without preserve the block's 6 stays, whatever force says. Preserve
    // alone takes the stored 9, and both together give 3.
    for (const Case& c : cases) {
        // Stored value and block are set anew in each round, since the load may have changed the
        // block.
        ASSERT_TRUE(SetUserOutputMethod(h_, nullptr, 9));
        blk_->nOutputMethod = 6;
        UserAuthModel m = {2, c.preserve, c.force, 1};
        LoadUserAuthSetting(h_, nullptr, blk_.get(), &m);
        EXPECT_EQ(blk_->nOutputMethod, c.expect) << c.preserve << c.force;
    }
}

TEST_F(UserStore, MacAddressTextBothWays) {
    // The address is stored as six raw bytes and read out as twelve lower-case hex digits without
    // separators.
    set_binary(u"MacAddress", "MacAddressValue", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    char text[USER_MAC_TEXT_BYTES];
    ASSERT_TRUE(GetUserMacAddress(h_, nullptr, text));
    EXPECT_STREQ(text, "001a2b3c4d5e");

    struct Case {
        const char* text;
        DWORD len;
        bool ok;
    } cases[] = {
        {"001a2b3c4d5e", 12, true},    // what the getter writes
        {"001A2B3C4D5E", 12, true},    // what the device reports
        {"000000000000", 12, true},
        {"00zz2b3c4d5e", 12, false},
        {"001a2b3c4d", 10, false},
    };
    for (const Case& c : cases) {
        // Each round starts from the address 1 to 6. A refused text must leave it in place, so the
        // getter then returns 010203040506 and not a half-written mixture.
        set_binary(u"MacAddress", "MacAddressValue", {1, 2, 3, 4, 5, 6});
        EXPECT_EQ(bool(SetUserMacAddress(h_, nullptr, c.text, c.len)), c.ok) << c.text;
        ASSERT_TRUE(GetUserMacAddress(h_, nullptr, text));
        std::string expect = c.ok ? c.text : "010203040506";
        // Upper-case input is accepted but comes back in lower case, so the expected text is
        // lowered as well. The cast to unsigned char is needed because tolower is undefined for
        // negative values other than EOF.
        for (char& ch : expect) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(std::string(text), expect) << c.text;
    }
}

TEST_F(UserStore, MiddleServerBlocksOnlyAtTheirExactSize) {
    // The two buffers start with different contents, so their equality further down shows that the
    // getter really filled the second one.
    std::vector<BYTE> block(USER_MIDDLE_SERVER_BYTES, 0x33), out(USER_MIDDLE_SERVER_BYTES, 0);
    EXPECT_FALSE(GetInterimUI(h_, nullptr, out.data()));
    // A stored block of another size is refused outright: 4000 bytes is not the expected length,
    // and the getter reports failure as it did for the missing value.
    set_binary(u"Middle Server Setting", "InterimUI", std::vector<BYTE>(4000, 0x11));
    EXPECT_FALSE(GetInterimUI(h_, nullptr, out.data()));
    ASSERT_TRUE(SetInterimUITmp(h_, nullptr, block.data()));
    ASSERT_TRUE(GetInterimUITmp(h_, nullptr, out.data()));
    EXPECT_EQ(out, block);

    DWORD v = 0;
    ASSERT_TRUE(SetMiddleServerUpdateCount(h_, nullptr, 42));
    ASSERT_TRUE(GetMiddleServerUpdateCount(h_, nullptr, &v));
    EXPECT_EQ(v, 42u);
    // The same strictness holds for the counters: two bytes cannot be a four-byte number, so the
    // read fails and no partial value is built from them.
    set_binary(u"Middle Server Setting", "LastUpdateCount", {1, 2});
    EXPECT_FALSE(GetMiddleServerLastUpdateCount(h_, nullptr, &v));
}
