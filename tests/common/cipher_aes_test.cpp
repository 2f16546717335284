// AES-256 against FIPS 197 C.3 and CBC against SP 800-38A F.2.5/F.2.6.
#include "common/cipher_aes.h"

#include <gtest/gtest.h>

#include "common/cipher_test_util.h"

using ciphertest::hex;
using ciphertest::unhex;

// Checks AES-256 on single blocks and in CBC mode against published vectors, then checks that CBC
// refuses lengths that are not a multiple of 16. One expanded schedule serves both block
// directions, while the CBC calls take the raw key and work in place on the caller's buffer.
TEST(Aes256, BlockMatchesFips197) {
    auto key = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    auto plain = unhex("00112233445566778899aabbccddeeff");
    Aes256Schedule ks;
    Aes256ExpandKey(&ks, key.data());
    BYTE out[16], back[16];
    Aes256EncryptBlock(&ks, plain.data(), out);
    EXPECT_EQ(hex(out, 16), "8ea2b7ca516745bfeafc49904b496089");
    Aes256DecryptBlock(&ks, out, back);
    EXPECT_EQ(hex(back, 16), hex(plain));
    // Last round key of the expansion (FIPS 197 A.3, w[56..59]).
    EXPECT_EQ(hex(ks.roundKey + 224, 16), "24fc79ccbf0979e9371ac23c6d68de36");
}

TEST(Aes256, CbcMatchesSp80038a) {
    auto key = unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    auto iv = unhex("000102030405060708090a0b0c0d0e0f");
    auto plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                       "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const char* cipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
    // A copy is encrypted because the call overwrites its buffer, and plain is needed again for
    // the last comparison.
    auto data = plain;
    ASSERT_TRUE(Aes256CbcEncrypt(key.data(), iv.data(), data.data(), data.size()));
    EXPECT_EQ(hex(data), cipher);
    ASSERT_TRUE(Aes256CbcDecrypt(key.data(), iv.data(), data.data(), data.size()));
    EXPECT_EQ(hex(data), hex(plain));
}

TEST(Aes256, CbcRefusesPartialBlocks) {
    // The array has 20 bytes so that the longest length tried, 17, still lies inside it.
    BYTE key[32] = {}, iv[16] = {}, data[20] = {1, 2, 3};
    for (SIZE_T cb : {SIZE_T(1), SIZE_T(15), SIZE_T(17)}) {
        EXPECT_FALSE(Aes256CbcEncrypt(key, iv, data, cb)) << cb;
        EXPECT_FALSE(Aes256CbcDecrypt(key, iv, data, cb)) << cb;
    }
    // A refusal must come before the first write, since the buffer is also the input.
    EXPECT_EQ(data[0], 1);   // untouched
}
