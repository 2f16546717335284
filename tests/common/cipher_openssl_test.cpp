// The ciphers against OpenSSL's command line as an independent peer: the same key material
// must give the same bytes, and each side must read what the other wrote.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/cipher_fixture.h"
#include "common/cipher_sha256.h"
#include "common/cipher_strings.h"
#include "common/cipher_test_util.h"

using namespace ciphertest;

namespace {

// Compares SHA-256 and the two string ciphers with the openssl command, which reads and writes
// files in the test's own state directory. For the ciphers the test works out the expected key by
// itself from the fixture's invented rows, encrypts the same sample on both sides and compares the
// bytes. It then lets our decryption read what openssl wrote. A missing openssl command fails the
// tests instead of skipping them.
const char kMissing[] = "the openssl command is missing: install the Debian package 'openssl' (listed in .ci/packages)";

bool have_openssl() { return testsupport::run_command("command -v openssl >/dev/null 2>&1") == 0; }

class OpensslPeer : public InventedKeys {
protected:
    std::string file(const char* name) const { return state_.dir() + "/" + name; }
    void put(const char* name, const std::vector<BYTE>& data) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before openssl opens it.
        std::ofstream(file(name), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    std::vector<BYTE> get(const char* name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    // Runs openssl with `args` on a file holding `input`; the bytes it writes. The digest
    // command takes its input file as an operand, the cipher command through -in.
    std::vector<BYTE> openssl(const std::string& args, const std::vector<BYTE>& input, bool operand = false) const {
        put("in", input);
        // Without this, a command that wrote nothing would leave the previous result in place, and
        // get would return it as if it were new. A missing file reads as empty.
        std::remove(file("out").c_str());
        std::string cmd = "openssl " + args + " -out '" + file("out") + "' " + (operand ? "'" : "-in '") + file("in") + "' 2>&1";
        std::string out;
        int rc = testsupport::run_command(cmd, &out);
        EXPECT_EQ(rc, 0) << cmd << "\n" << out;
        return get("out");
    }
    std::string sha256_hex(const std::vector<BYTE>& data) const {
        auto text = openssl("dgst -sha256 -r", data, true);
        // With -r the line starts with the 64 hex digits, followed by the file name. The min keeps
        // the range inside the text when a failed command gave less.
        return std::string(text.begin(), text.begin() + std::min<size_t>(64, text.size()));
    }
};

std::vector<BYTE> bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

std::vector<BYTE> sample(size_t n, unsigned seed) {
    std::vector<BYTE> v(n);
    // The bytes depend only on index and seed, so a failure repeats exactly. With seed 3, byte 0
    // is 21, byte 1 is 152 and byte 8 is 1048 + 21 + 1 = 1070, kept as 46.
    for (size_t i = 0; i < n; ++i) v[i] = BYTE((i * 131 + seed * 7 + (i >> 3)) & 0xff);
    return v;
}

}  // namespace

TEST_F(OpensslPeer, Sha256) {
    if (!have_openssl()) FAIL() << kMissing;
    // SHA-256 appends at least 9 bytes, so 55 is the longest message that fits one 64-byte block
    // and 56 needs a second. In the same way 119 just fills two blocks.
    for (size_t n : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 1000u}) {
        SCOPED_TRACE(n);
        auto msg = sample(n, unsigned(n));
        BYTE d[32];
        Sha256Digest(msg.data(), msg.size(), d);
        EXPECT_EQ(hex(d, 32), sha256_hex(msg));
    }
}

TEST_F(OpensslPeer, AesStringCipher) {
    if (!have_openssl()) FAIL() << kMissing;
    const char* keyText = "C0FFEE0123456789ABCD";
    struct Case { LONG id, model; std::string seed; };
    // No row has id 99, so the end row's seed is expected there. Id 0 takes the caller's key text
    // as the seed, in its given order and not reversed.
    const Case kKeys[] = {
        {1, 0, aes_seed_for("first-seed-of-id-one")},
        {1, 3, aes_seed_for("model-three-of-id-1!")},
        {99, 0, aes_seed_for("fallback-seed-XYZ-01")},
        {0, 0, keyText},
    };
    for (const Case& k : kKeys) {
        // The peer derives key and IV from the seed halves with its own SHA-256.
        std::string key = sha256_hex(bytes(k.seed.substr(0, 10)));
        // The key is the whole 32-byte digest of the first ten seed bytes; the IV is only the
        // first 16 bytes, or 32 hex digits, of the digest of the other ten.
        std::string iv = sha256_hex(bytes(k.seed.substr(10, 10))).substr(0, 32);
        const std::string enc = "enc -aes-256-cbc -nopad -K " + key + " -iv " + iv;
        for (size_t n : {0u, 1u, 15u, 16u, 17u, 63u}) {
            SCOPED_TRACE("id " + std::to_string(k.id) + " model " + std::to_string(k.model) + " length " + std::to_string(n));
            auto text = sample(n, 3);
            std::vector<BYTE> filled = text;
            // The fill is 1 to 16 bytes, each holding the count less one: length 15 gains a single
            // 00, length 16 gains sixteen 0f. Standard padding stores the count itself, so the
            // peer runs with -nopad on text filled here.
            const size_t cbFill = 16 - n % 16;
            filled.insert(filled.end(), cbFill, BYTE(cbFill - 1));

            std::vector<BYTE> ours(filled.size());
            // An empty vector's data() may be null, which memcpy must not be given even for zero
            // bytes.
            if (n) std::memcpy(ours.data(), text.data(), n);
            DWORD cb = 0;
            ASSERT_TRUE(AesEncryptString(ours.data(), DWORD(n), DWORD(ours.size()), FALSE, keyText, &cb, k.id, k.model));
            ASSERT_EQ(cb, filled.size());
            auto theirs = openssl(enc, filled);
            EXPECT_EQ(hex(ours), hex(theirs));

            ASSERT_TRUE(AesDecryptString(theirs.data(), DWORD(theirs.size()), keyText, &cb, k.id, k.model));
            EXPECT_EQ(cb, n);
            EXPECT_EQ(hex(theirs.data(), n), hex(text));
        }
    }
}

// The DES fill (1-8 bytes of their count) is the peer's standard padding, so the peer pads too.
TEST_F(OpensslPeer, DesStringCipher) {
    if (!have_openssl()) FAIL() << kMissing;
    struct Case { LONG id, model; std::string key; };
    const Case kKeys[] = {
        {1, 0, des_key_for("0123456789abcdef")},
        {1, 3, des_key_for("fedcba9876543210")},
        {7, 0, des_key_for("133457799bbcdff1")},
        {99, 0, des_key_for("0e482108d18d9200")},
    };
    for (const Case& k : kKeys) {
        // OpenSSL 3 keeps single DES in its legacy provider. Naming one provider stops the
        // automatic loading of the default one, so both are named.
        const std::string enc = "enc -des-ecb -provider legacy -provider default -K " + k.key;
        for (size_t n : {0u, 1u, 7u, 8u, 9u, 64u}) {
            SCOPED_TRACE("id " + std::to_string(k.id) + " model " + std::to_string(k.model) + " length " + std::to_string(n));
            auto text = sample(n, 5);
            // The fill adds at most 8 bytes, as when 8 grows to 16, while 7 grows only to 8. The
            // buffer is therefore cut back to cb before the comparison.
            std::vector<BYTE> ours(n + 8);
            if (n) std::memcpy(ours.data(), text.data(), n);
            DWORD cb = 0;
            ASSERT_TRUE(DesEncryptString(ours.data(), DWORD(n), DWORD(ours.size()), TRUE, &cb, k.id, k.model));
            ours.resize(cb);
            auto theirs = openssl(enc, text);
            EXPECT_EQ(hex(ours), hex(theirs));

            DWORD cbPlain = 0;
            ASSERT_TRUE(DesDecryptString(theirs.data(), DWORD(theirs.size()), TRUE, k.id, k.model, &cbPlain));
            EXPECT_EQ(cbPlain, n);
            EXPECT_EQ(hex(theirs.data(), n), hex(text));
        }
    }
}
