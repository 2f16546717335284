// UTF-16 <-> UTF-8 for paths and store files; unpaired surrogates become U+FFFD.
#include "text.h"

namespace plat {

// Counts 16-bit units, not characters; null counts as empty, which wstr and to_utf8 also keep to.
size_t wlen(const WCHAR* s) {
    size_t n = 0;
    if (s) while (s[n]) ++n;
    return n;
}

std::u16string wstr(const WCHAR* s) { return s ? std::u16string(s, wlen(s)) : std::u16string(); }

// Writes one code point as one to four bytes: 0x20AC becomes E2 82 AC. Nothing is checked here, so
// the caller must have replaced surrogates first.
static void put_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string to_utf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra step of i skips the low half just used.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        put_utf8(out, c);
    }
    return out;
}

std::string to_utf8(const WCHAR* s) { return to_utf8(wstr(s)); }

std::u16string from_utf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c;
        size_t n;
        // The lead byte gives the sequence length n and the top bits of the code point; a stray
        // continuation byte matches no pattern and becomes U+FFFD.
        if (b < 0x80) { c = b; n = 1; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else { out += u'\xFFFD'; ++i; continue; }
        // Keeps the reads of s[i + k] below within the string. A sequence cut off by the end gives
        // a single U+FFFD and ends the conversion.
        if (i + n > s.size()) { out += u'\xFFFD'; break; }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) { ok = false; break; }
            c = (c << 6) | (cb & 0x3F);
        }
        // Only the lead byte is skipped, so decoding resumes at the very next byte: E2 41 42 gives
        // U+FFFD, then "AB".
        if (!ok || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) { out += u'\xFFFD'; ++i; continue; }
        if (c >= 0x10000) {
            // Reverse of the pairing in to_utf8: 0x1F600 leaves 0xF600, which splits into D83D and
            // DE00.
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += n;
    }
    return out;
}

}  // namespace plat
