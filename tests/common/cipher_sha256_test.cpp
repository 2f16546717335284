// SHA-256 against the examples of FIPS 180-4 and against split updates.
#include "common/cipher_sha256.h"

#include <string>

#include <gtest/gtest.h>

#include "common/cipher_test_util.h"

using ciphertest::hex;

namespace {

// Runs one table of messages through two tests: the first compares the one-call digest with a
// known value, the second feeds a message in pieces through init, update and final and expects the
// one-call digest again. A row with a null digest has no known value and serves only the second
// test. The x rows sit around the 64-byte block: 55 bytes, the 0x80 byte and the 8-byte length
// fill exactly one.
struct Case { const char* what; std::string message; const char* digest; };
const Case kCases[] = {
    {"empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"one block, abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two blocks, 448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"896 bits", "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"55 bytes: padding just fits", std::string(55, 'x'), nullptr},
    {"56 bytes: padding spills into a second block", std::string(56, 'x'), nullptr},
    {"64 bytes: a whole block", std::string(64, 'x'), nullptr},
};

}  // namespace

TEST(Sha256, MatchesPublishedDigests) {
    for (const Case& c : kCases) {
        if (!c.digest) continue;
        SCOPED_TRACE(c.what);
        BYTE d[32];
        Sha256Digest(c.message.data(), c.message.size(), d);
        EXPECT_EQ(hex(d, 32), c.digest);
    }
}

// Feeding the message in pieces must give the one-call digest, whatever the split points.
TEST(Sha256, SplitUpdatesGiveTheSameDigest) {
    for (const Case& c : kCases) {
        // Leaves out the million-byte row, which a step of 1 would turn into a million update
        // calls.
        if (c.message.size() > 1000) continue;
        SCOPED_TRACE(c.what);
        BYTE whole[32];
        Sha256Digest(c.message.data(), c.message.size(), whole);
        // The steps lie on both sides of the 64-byte block: at step 63 a 112-byte message arrives
        // as 63 and 49 bytes, and the second piece must complete the block begun by the first.
        for (size_t step : {1u, 3u, 63u, 64u, 65u}) {
            Sha256Context ctx;
            Sha256Init(&ctx);
            // For the empty message this loop never runs, so final follows init directly.
            for (size_t off = 0; off < c.message.size(); off += step)
                Sha256Update(&ctx, c.message.data() + off, std::min(step, c.message.size() - off));
            BYTE d[32];
            Sha256Final(&ctx, d);
            EXPECT_EQ(hex(d, 32), hex(whole, 32)) << "step " << step;
        }
    }
}
