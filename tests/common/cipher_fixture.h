// Invented key material for the cipher tests, so that no test leans on the built-in values.
#pragma once
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "plat/secrets.h"
#include "support/fresh_state.h"

namespace ciphertest {

// Both orders reverse their bytes, so a test can form the expected key on its own.
inline const char kInventedKeys[] =
    "DesKeyTable = "
    "01 00 00 00 00 00 00 00  01 23 45 67 89 ab cd ef "   // EncKeyID 1, ModelID 0
    "01 00 00 00 03 00 00 00  fe dc ba 98 76 54 32 10 "   // 1, 3
    "07 00 00 00 00 00 00 00  13 34 57 79 9b bc df f1 "   // 7, 0
    "ff ff ff ff 00 00 00 00  0e 32 92 32 ea 6d 0d 73\n"  // end row
    "DesKeyOrder = 07 06 05 04 03 02 01 00\n"
    "AesSeedTable = "
    "01 00 00 00 00 00 00 00  66 69 72 73 74 2d 73 65 65 64 2d 6f 66 2d 69 64 2d 6f 6e 65 "  // "first-seed-of-id-one"
    "01 00 00 00 03 00 00 00  6d 6f 64 65 6c 2d 74 68 72 65 65 2d 6f 66 2d 69 64 2d 31 21 "  // "model-three-of-id-1!"
    "07 00 00 00 00 00 00 00  73 65 76 65 6e 2d 73 65 65 64 2d 61 62 63 64 65 66 67 68 69 "  // "seven-seed-abcdefghi"
    "ff ff ff ff 00 00 00 00  66 61 6c 6c 62 61 63 6b 2d 73 65 65 64 2d 58 59 5a 2d 30 31\n" // "fallback-seed-XYZ-01"
    "AesSeedOrder = 13 12 11 10 0f 0e 0d 0c 0b 0a 09 08 07 06 05 04 03 02 01 00\n"
    "FallbackKeyText = \"90817263544536271809\"\n";

// The selected row's key bytes as the ciphers must use them (reversed), in hex.
inline std::string des_key_for(const std::string& rowHex) {
    std::string out;
    for (size_t i = rowHex.size(); i >= 2; i -= 2) out += rowHex.substr(i - 2, 2);
    return out;
}
inline std::string aes_seed_for(const std::string& rowSeed) { return std::string(rowSeed.rbegin(), rowSeed.rend()); }

inline void write_secrets(const std::string& dir, const std::string& text) {
    std::string path = dir + "/" PLAT_SECRET_SETTINGS_FILE;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    chmod(path.c_str(), 0600);
}

class InventedKeys : public testsupport::StateTest {
protected:
    void SetUp() override { write_secrets(state_.dir(), kInventedKeys); }
};

}  // namespace ciphertest
