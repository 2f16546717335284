// Hex helpers shared by the cipher tests.
#pragma once
#include <string>
#include <vector>

#include "plat/types.h"

namespace ciphertest {

// Turns hex text into bytes and bytes into lower-case hex, so that tests can compare digests as
// strings.
inline std::vector<BYTE> unhex(const std::string& s) {
    std::vector<BYTE> v;
    auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        // Stepping back one before the loop adds two makes a space advance by one character, so
        // pairs stay aligned.
        if (s[i] == ' ') { --i; continue; }
        v.push_back(BYTE(nib(s[i]) << 4 | nib(s[i + 1])));
    }
    return v;
}

inline std::string hex(const BYTE* p, size_t n) {
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) { s += d[p[i] >> 4]; s += d[p[i] & 15]; }
    return s;
}
inline std::string hex(const std::vector<BYTE>& v) { return hex(v.data(), v.size()); }

}  // namespace ciphertest
