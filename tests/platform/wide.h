// UTF-16 and UTF-8 for test expectations (paths and names in the tests are ASCII or UTF-8).
#pragma once
#include <string>

namespace testwide {

// The two directions convert a whole string one code point at a time: w decodes UTF-8 bytes into
// UTF-16 units, and n encodes units back to bytes, so ASCII passes through unchanged.
inline std::u16string w(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // The shift leaves the lead byte's payload bits: E2 82 AC has n = 3, mask 0x0F, and builds
        // 0x2, 0x82, 0x20AC.
        char32_t cp = n == 1 ? c : (c & (0x7F >> n));
        for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here, giving the pair D83D DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

inline std::string n(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // The ++i consumes the pair's second unit, which would otherwise be encoded again; a high
        // surrogate ending the string takes the three-byte branch.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) out += char(cp);
        else if (cp < 0x800) out += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        else if (cp < 0x10000) out += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        else out += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    }
    return out;
}
// Needs a non-null, zero-terminated string.
inline std::string n(const char16_t* s) { return n(std::u16string(s)); }

}  // namespace testwide
