// The device password of the device block: stored as cipher text, read back, refused whole.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/cipher_setting.h"
#include "common/devdmode.h"
#include "plat/error.h"
#include "support/fresh_state.h"

namespace {

// Stores a device password in a zeroed device block under each cipher, decrypts it back, and
// checks that a refused password changes no byte of the block. The encryption setting is
// process-wide, so it is reset before and after each test, and a test picks its cipher through
// UI_Encryption.nMode before it stores.
class DevPassword : public testsupport::StateTest {   // built-in key material only
protected:
    void SetUp() override {
        ResetUIEncryptionSetting();
        dev_ = std::make_unique<DevOption>();
        std::memset(dev_.get(), 0, sizeof *dev_);
    }
    void TearDown() override { ResetUIEncryptionSetting(); }
    std::string read_back() {
        // Decryption overwrites its buffer, so it works on a copy and the block keeps its cipher
        // text.
        BYTE buf[UI_CIPHER_FIELD];
        std::memcpy(buf, dev_->szDevPassword, sizeof buf);
        DWORD cb = DecryptUIString(nullptr, buf, DWORD(dev_->nDevPasswordLen));
        return std::string(reinterpret_cast<char*>(buf), cb);
    }
    std::unique_ptr<DevOption> dev_;
};

}  // namespace

TEST_F(DevPassword, StoredAsCipherTextOfEitherCipher) {
    struct Case { INT mode; SHORT len; };
    for (const Case& c : {Case{UI_CIPHER_DES, 72}, Case{UI_CIPHER_AES, 16}}) {
        SCOPED_TRACE(c.mode);
        UI_Encryption.nMode = c.mode;
        ASSERT_EQ(StoreEncryptedDevPassword(nullptr, "box 0042", 8, 2, dev_.get()), DWORD(ERROR_SUCCESS));
        EXPECT_EQ(dev_->nDevPasswordLen, c.len);
        EXPECT_EQ(dev_->nEncryptionKey, 1);
        // The search spans the whole field, so clear text left behind the cipher text would be
        // found too.
        EXPECT_EQ(memmem(dev_->szDevPassword, sizeof dev_->szDevPassword, "box 0042", 8), nullptr);
        EXPECT_EQ(read_back(), "box 0042");
    }
}

TEST_F(DevPassword, ARefusedPasswordLeavesTheBlockAsItWas) {
    UI_Encryption.nMode = UI_CIPHER_DES;
    ASSERT_EQ(StoreEncryptedDevPassword(nullptr, "kept", 4, 2, dev_.get()), DWORD(ERROR_SUCCESS));
    auto before = std::make_unique<DevOption>(*dev_);
    const std::string tooLong(65, 'x');
    EXPECT_EQ(StoreEncryptedDevPassword(nullptr, tooLong.data(), DWORD(tooLong.size()), 2, dev_.get()),
              DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(StoreEncryptedDevPassword(nullptr, "a+b", 3, 1, dev_.get()), DWORD(ERROR_INVALID_PARAMETER));
    // Comparing the whole block also catches a length or key number written before the refusal.
    EXPECT_EQ(std::memcmp(before.get(), dev_.get(), sizeof *dev_), 0);
    EXPECT_EQ(read_back(), "kept");
}
