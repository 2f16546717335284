// DES against published known answers: the standard's worked example, the classic
// "Now is the time" ECB vector, and entries of the variable-plaintext and variable-key sets.
#include "common/cipher_des.h"

#include <gtest/gtest.h>

#include "common/cipher_test_util.h"

using ciphertest::hex;
using ciphertest::unhex;

namespace {
// Runs a table of known answers through DES in both directions. Each row gives key, plain and
// cipher text as hex, and the test builds two schedules from the one key. DesCryptBlock is the
// same call both ways; the schedule passed to it decides the direction.
struct Case { const char* what; const char* key; const char* plain; const char* cipher; };
// Results are compared as text, so a new row needs 16 lower-case hex digits per value. The last
// two keys differ only in the low bit of each byte, which DES ignores, hence their equal cipher
// texts.
const Case kKnownAnswers[] = {
    {"worked example", "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"now is the time, block 1", "0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"now is the time, block 2", "0123456789abcdef", "68652074696d6520", "6a271787ab8883f9"},
    {"now is the time, block 3", "0123456789abcdef", "666f7220616c6c20", "893d51ec4b563b53"},
    {"variable plaintext, bit 1", "0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
    {"variable plaintext, bit 64", "0101010101010101", "0000000000000001", "166b40b44aba4bd6"},
    {"variable key, bit 1", "8001010101010101", "0000000000000000", "95a8d72813daa94d"},
    {"parity bits ignored", "0000000000000000", "0000000000000000", "8ca64de9c1b123a7"},
    {"parity bits ignored, twin", "0101010101010101", "0000000000000000", "8ca64de9c1b123a7"},
};
}  // namespace

TEST(Des, MatchesKnownAnswers) {
    for (const Case& c : kKnownAnswers) {
        SCOPED_TRACE(c.what);
        auto key = unhex(c.key), plain = unhex(c.plain);
        DesSchedule enc, dec;
        DesSetEncryptKey(&enc, key.data());
        DesSetDecryptKey(&dec, key.data());
        BYTE out[8], back[8];
        DesCryptBlock(&enc, plain.data(), out);
        EXPECT_EQ(hex(out, 8), c.cipher);
        DesCryptBlock(&dec, out, back);
        EXPECT_EQ(hex(back, 8), c.plain);
    }
}
