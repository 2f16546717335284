// The DES and AES string ciphers: fill rules, key selection, and refusal of bad input.
#include "common/cipher_strings.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_aes.h"
#include "common/cipher_des.h"
#include "common/cipher_fixture.h"
#include "common/cipher_sha256.h"
#include "common/cipher_test_util.h"
#include "plat/error.h"

using namespace ciphertest;

namespace {

// Checks the string ciphers against plain text recovered by a second path: des_plain and aes_plain
// decrypt with the block functions and a key the test names itself, so a wrong row or fill shows
// even where encryption and decryption would agree with each other. The ciphers work in place, so
// the helpers copy the text into a larger buffer and cut it to the returned count. This text goes
// with the nonzero key ids; it must not be null, though they take their key from the table.
const char kNoKeyText[] = "unused-by-table-keys";

// Plain bytes of a DES string cipher text, decrypted block by block with the given key.
std::vector<BYTE> des_plain(std::vector<BYTE> c, const std::string& keyHex) {
    auto key = unhex(keyHex);
    DesSchedule ks;
    DesSetDecryptKey(&ks, key.data());
    for (size_t off = 0; off + 8 <= c.size(); off += 8) DesCryptBlock(&ks, &c[off], &c[off]);
    return c;
}

// Plain bytes of an AES string cipher text under the given 20-byte seed.
std::vector<BYTE> aes_plain(std::vector<BYTE> c, const std::string& seed) {
    BYTE key[32], iv[32];
    // The first ten seed bytes hash to the key and the last ten to the IV, so a change in one half
    // leaves the other value alone.
    Sha256Digest(seed.data(), 10, key);
    Sha256Digest(seed.data() + 10, 10, iv);
    Aes256CbcDecrypt(key, iv, c.data(), c.size());
    return c;
}

// The text must fit in cbBuffer together with up to 8 bytes of fill: 64 bytes become 72, within
// the default 80. A failure is only recorded here, since a gtest ASSERT needs a void function.
std::vector<BYTE> des_encrypt(const std::string& text, LONG id, LONG model, DWORD cbBuffer = 80) {
    std::vector<BYTE> buf(cbBuffer);
    std::memcpy(buf.data(), text.data(), text.size());
    DWORD cb = 0;
    EXPECT_TRUE(DesEncryptString(buf.data(), DWORD(text.size()), cbBuffer, TRUE, &cb, id, model)) << GetLastError();
    buf.resize(cb);
    return buf;
}

// The fill adds 1 to 16 bytes, so 16 spare bytes are enough for any length. The flag has the
// opposite sense to the DES one: FALSE here asks for the fill, as TRUE does there.
std::vector<BYTE> aes_encrypt(const std::string& text, const char* keyText, LONG id, LONG model) {
    std::vector<BYTE> buf(text.size() + 16);
    std::memcpy(buf.data(), text.data(), text.size());
    DWORD cb = 0;
    EXPECT_TRUE(AesEncryptString(buf.data(), DWORD(text.size()), DWORD(buf.size()), FALSE, keyText, &cb, id, model))
        << GetLastError();
    buf.resize(cb);
    return buf;
}

using Strings = InventedKeys;

}  // namespace

TEST_F(Strings, DesFillsTheLastBlockWithItsCount) {
    struct Case { size_t len; size_t out; BYTE fill; };
    // The fill is 8 - len % 8 bytes, each holding that number: length 1 gets seven 7s, and length
    // 8 gets a whole extra block of 8s, so that the last byte is a count in every case.
    const Case kCases[] = {{0, 8, 8}, {1, 8, 7}, {7, 8, 1}, {8, 16, 8}, {64, 72, 8}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.len);
        std::string text(c.len, 'p');
        auto cipher = des_encrypt(text, 1, 0);
        ASSERT_EQ(cipher.size(), c.out);
        auto plain = des_plain(cipher, des_key_for("0123456789abcdef"));
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + c.len), text);
        EXPECT_EQ(std::vector<BYTE>(plain.begin() + c.len, plain.end()), std::vector<BYTE>(c.fill, c.fill));

        std::vector<BYTE> back(cipher);
        DWORD cbPlain = 99;
        ASSERT_TRUE(DesDecryptString(back.data(), DWORD(back.size()), TRUE, 1, 0, &cbPlain));
        EXPECT_EQ(cbPlain, c.len);
        // Reading up to the first zero byte works only if decryption puts one right after the
        // text, where the fill began.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back.data())), text);
    }
}

TEST_F(Strings, DesWithoutTheFinalFlagLeavesAPartialBlockPlain) {
    std::vector<BYTE> buf = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'};
    DWORD cb = 0;
    // A buffer of exactly 10 bytes is enough, as no fill is added. Bytes 0 to 7 form the one whole
    // block; the two left over must keep their values.
    ASSERT_TRUE(DesEncryptString(buf.data(), 10, 10, FALSE, &cb, 1, 0));
    EXPECT_EQ(cb, 10u);
    EXPECT_EQ(buf[8], 'i');
    EXPECT_EQ(buf[9], 'j');
    ASSERT_TRUE(DesDecryptString(buf.data(), 10, FALSE, 1, 0));
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "abcdefghij");
}

TEST_F(Strings, AesFillBytesHoldTheirCountLessOne) {
    struct Case { size_t len; size_t out; BYTE fill; };
    // Each fill byte is out - len - 1: length 1 leaves 15 bytes of 14, length 15 a single 0, and
    // length 16 a new block of sixteen 15s.
    const Case kCases[] = {{0, 16, 15}, {1, 16, 14}, {15, 16, 0}, {16, 32, 15}, {63, 64, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.len);
        std::string text(c.len, 'q');
        auto cipher = aes_encrypt(text, kNoKeyText, 1, 0);
        ASSERT_EQ(cipher.size(), c.out);
        auto plain = aes_plain(cipher, aes_seed_for("first-seed-of-id-one"));
        EXPECT_EQ(std::string(plain.begin(), plain.begin() + c.len), text);
        EXPECT_EQ(std::vector<BYTE>(plain.begin() + c.len, plain.end()),
                  std::vector<BYTE>(c.out - c.len, c.fill));

        DWORD cbPlain = 99;
        ASSERT_TRUE(AesDecryptString(cipher.data(), DWORD(cipher.size()), kNoKeyText, &cbPlain, 1, 0));
        EXPECT_EQ(cbPlain, c.len);
        EXPECT_EQ(std::vector<BYTE>(cipher.begin() + c.len, cipher.end()), std::vector<BYTE>(c.out - c.len, 0));
    }
}

TEST_F(Strings, AesDecryptionRemovesLastByteCountPlusOne) {
    // Twelve text bytes and four fill bytes of 3, made without the cipher's own filling.
    std::string seed = aes_seed_for("first-seed-of-id-one");
    BYTE key[32], iv[32];
    Sha256Digest(seed.data(), 10, key);
    Sha256Digest(seed.data() + 10, 10, iv);
    BYTE buf[16] = {'t', 'w', 'e', 'l', 'v', 'e', ' ', 'b', 'y', 't', 'e', 's', 3, 3, 3, 3};
    Aes256CbcEncrypt(key, iv, buf, 16);
    DWORD cb = 0;
    // The last byte, 3, means that four bytes go, 16 - 4 = 12. The text and fill take up the whole
    // buffer, so the terminator that the string check needs can only come from the cleared fill.
    ASSERT_TRUE(AesDecryptString(buf, 16, kNoKeyText, &cb, 1, 0));
    EXPECT_EQ(cb, 12u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "twelve bytes");
}

// The first row of an EncKeyID serves ModelID 0; another ModelID is looked for among that
// id's rows and else falls to the end row, as does an EncKeyID that no row has.
TEST_F(Strings, KeySelection) {
    struct Case { const char* what; LONG id, model; const char* desRow; const char* aesRow; };
    const Case kCases[] = {
        {"id 1, model 0", 1, 0, "0123456789abcdef", "first-seed-of-id-one"},
        {"id 1, model 3", 1, 3, "fedcba9876543210", "model-three-of-id-1!"},
        {"id 1, unknown model", 1, 5, "0e329232ea6d0d73", "fallback-seed-XYZ-01"},
        {"id 7", 7, 0, "133457799bbcdff1", "seven-seed-abcdefghi"},
        {"unknown id", 42, 0, "0e329232ea6d0d73", "fallback-seed-XYZ-01"},
        {"unknown id and model", 42, 3, "0e329232ea6d0d73", "fallback-seed-XYZ-01"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        auto d = des_plain(des_encrypt("secret", c.id, c.model), des_key_for(c.desRow));
        EXPECT_EQ(std::string(d.begin(), d.begin() + 6), "secret");
        auto a = aes_plain(aes_encrypt("secret", kNoKeyText, c.id, c.model), aes_seed_for(c.aesRow));
        EXPECT_EQ(std::string(a.begin(), a.begin() + 6), "secret");
    }
}

TEST_F(Strings, KeyIdZeroUsesTheCallersKeyTextUnchanged) {
    const char* textA = "0123456789ABCDEF0123";
    // Differs from textA only in the twentieth character, so the key half of the seed is the same
    // and only the IV changes. Under CBC that garbles the first 16 bytes and leaves the fill in
    // the second block intact, so the call succeeds with a different text.
    const char* textB = "0123456789ABCDEF0124";
    auto cipher = aes_encrypt("printer A's password", textA, 0, 0);
    // textA goes in directly, without aes_seed_for, because key id 0 takes the caller's 20
    // characters as the seed.
    auto plain = aes_plain(cipher, textA);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 20), "printer A's password");

    // Under the other printer's text the fill no longer checks out, or the text differs.
    std::vector<BYTE> other(cipher);
    DWORD cb = 0;
    if (AesDecryptString(other.data(), DWORD(other.size()), textB, &cb, 0, 0))
        EXPECT_NE(std::string(reinterpret_cast<char*>(other.data()), cb), "printer A's password");
    else
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
}

TEST_F(Strings, EncryptionRefusesABufferWithoutRoomForTheFill) {
    BYTE buf[32];
    std::memset(buf, 'x', sizeof buf);
    DWORD cb = 7;
    EXPECT_FALSE(DesEncryptString(buf, 8, 15, TRUE, &cb, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(AesEncryptString(buf, 16, 31, FALSE, kNoKeyText, &cb, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // One fill byte would bring this length to 2^32, which is 0 in 32 bits; a size check on the
    // wrapped sum would let it through.
    EXPECT_FALSE(AesEncryptString(buf, 0xFFFFFFFFu, 0xFFFFFFFFu, FALSE, kNoKeyText, &cb, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(AesEncryptString(buf, 10, 32, TRUE, kNoKeyText, &cb, 1, 0));   // no fill needs whole blocks
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    EXPECT_FALSE(AesEncryptString(buf, 8, 32, FALSE, nullptr, &cb, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(cb, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 32), std::string(32, 'x'));
}

// A cipher text that is not whole blocks, or whose fill does not check out, is refused and
// the buffer keeps what it held.
TEST_F(Strings, DecryptionRefusesMalformedCipherText) {
    auto good = aes_encrypt("sixteen byte txt", kNoKeyText, 1, 0);   // 32 bytes
    auto goodDes = des_encrypt("password", 1, 0);                    // 16 bytes

    struct Case { const char* what; bool aes; std::vector<BYTE> data; };
    std::vector<Case> cases = {
        {"aes, empty", true, {}},
        {"aes, 15 bytes", true, std::vector<BYTE>(good.begin(), good.begin() + 15)},
        {"aes, 17 bytes", true, std::vector<BYTE>(good.begin(), good.begin() + 17)},
        {"aes, last block damaged", true, good},
        {"des, empty", false, {}},
        {"des, 7 bytes", false, std::vector<BYTE>(goodDes.begin(), goodDes.begin() + 7)},
        {"des, 12 bytes", false, std::vector<BYTE>(goodDes.begin(), goodDes.begin() + 12)},
        {"des, last block damaged", false, goodDes},
    };
    // Rows 3 and 7 are picked by position, so a row inserted before them would move the damage.
    // One flipped bit in the last cipher byte scrambles the whole last block on decryption, and
    // the fill with it.
    cases[3].data[31] ^= 0x40;
    cases[7].data[15] ^= 0x40;
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> before = c.data;
        c.data.resize(c.data.size() + 1);   // a valid pointer even for the empty case
        DWORD cb = 1234;
        // The length passed leaves out the added byte; otherwise the 15-byte case would become a
        // whole block of 16.
        BOOL ok = c.aes ? AesDecryptString(c.data.data(), DWORD(before.size()), kNoKeyText, &cb, 1, 0)
                        : DesDecryptString(c.data.data(), DWORD(before.size()), TRUE, 1, 0, &cb);
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        EXPECT_EQ(cb, 1234u);
        EXPECT_EQ(std::vector<BYTE>(c.data.begin(), c.data.end() - 1), before);
    }
}

// Fills that end in a valid-looking last byte but differ before it are refused too.
TEST_F(Strings, DecryptionChecksEveryFillByte) {
    std::string seed = aes_seed_for("first-seed-of-id-one");
    BYTE key[32], iv[32];
    Sha256Digest(seed.data(), 10, key);
    Sha256Digest(seed.data() + 10, 10, iv);
    // The first row ends in 3, which claims four fill bytes, but the first of those is 9. The
    // second claims 16 + 1 = 17 bytes, more than the block holds.
    const BYTE kBadAes[][16] = {
        {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 9, 3, 3, 3},
        {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 16},
    };
    for (const auto& plain : kBadAes) {
        BYTE buf[16];
        std::memcpy(buf, plain, 16);
        Aes256CbcEncrypt(key, iv, buf, 16);
        DWORD cb = 0;
        EXPECT_FALSE(AesDecryptString(buf, 16, kNoKeyText, &cb, 1, 0));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
    auto desKey = unhex(des_key_for("0123456789abcdef"));
    DesSchedule ks;
    DesSetEncryptKey(&ks, desKey.data());
    // In turn: a count of 3 whose first fill byte is 9, a count of 0, below the least fill of 1,
    // and a count of 9, more than a block.
    const BYTE kBadDes[][8] = {{'a', 'b', 'c', 'd', 'e', 9, 3, 3}, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0},
                               {'a', 'b', 'c', 'd', 'e', 'f', 'g', 9}};
    for (const auto& plain : kBadDes) {
        BYTE buf[8];
        DesCryptBlock(&ks, plain, buf);
        EXPECT_FALSE(DesDecryptString(buf, 8, TRUE, 1, 0));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    }
}

// A damaged key setting stops the cipher; it never falls back to other key material.
TEST_F(Strings, ADamagedKeySettingFails) {
    struct Case { const char* what; const char* text; };
    // A DES table row is 16 bytes, 4 for the id, 4 for the model and 8 for the key, and the end
    // row has ff ff ff ff as its id. An order names each position once; the 20 seed bytes have
    // positions 0 to 19, so 0x14 = 20 is out of range.
    const Case kCases[] = {
        {"des table without end row", "DesKeyTable = 01 00 00 00 00 00 00 00 01 02 03 04 05 06 07 08\n"},
        {"des table cut inside a row", "DesKeyTable = ff ff ff ff 00 00 00 00 01 02 03 04 05 06 07\n"},
        {"des end row before the last", "DesKeyTable = ff ff ff ff 00 00 00 00 01 02 03 04 05 06 07 08 "
                                        "01 00 00 00 00 00 00 00 01 02 03 04 05 06 07 08\n"},
        {"des order repeats a byte", "DesKeyOrder = 00 01 02 03 04 05 06 06\n"},
        {"des order too short", "DesKeyOrder = 00 01 02 03 04 05 06\n"},
        {"aes order out of range", "AesSeedOrder = 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 14\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        write_secrets(state_.dir(), c.text);
        BYTE buf[32] = "password";
        DWORD cb = 0;
        // The first letter of the label picks the cipher, so a new row for a DES setting must
        // start with d. The buffer has room for either fill, so lack of space cannot be what
        // causes the refusal.
        BOOL ok = c.what[0] == 'd' ? DesEncryptString(buf, 8, 32, TRUE, &cb, 1, 0)
                                   : AesEncryptString(buf, 8, 32, FALSE, kNoKeyText, &cb, 1, 0);
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
        EXPECT_STREQ(reinterpret_cast<char*>(buf), "password");
    }
}
