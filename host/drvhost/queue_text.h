// Text helpers the queue commands share: UTF-8 on the command line, UTF-16 for the spooler.
#pragma once
#include "plat/types.h"
#include "error_text.h"
#include "state_folder.h"

#include <string>

namespace drvhost {

// Converts text between UTF-8 and UTF-16 and words spooler error codes for the user. The two
// converters work by hand, one code point at a time, and pass malformed input on instead of
// reporting it. For access and disk errors the message also depends on the state folder's
// condition when it is asked for.
inline std::u16string to_u16(const std::string& s) {
    std::u16string w;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        char32_t cp = c;
        if (n > 1 && i + n <= s.size()) {
            // Keeps the lead byte's payload bits: E2 82 AC has n = 3, so the mask is 0x0F and the
            // bytes build 0x2, 0x82, then 0x20AC.
            cp = c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        } else {
            // A sequence cut off by the end of the string yields its lead byte as one character,
            // and reading resumes at the next byte.
            n = 1;
        }
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, giving the pair D83D DE00.
            cp -= 0x10000;
            w += char16_t(0xD800 + (cp >> 10));
            w += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            w += char16_t(cp);
        }
    }
    return w;
}

// Stops at the first zero or after n units, whichever comes first, so text without a terminator
// needs n.
inline std::string to_u8(const char16_t* w, size_t n = std::u16string::npos) {
    std::string s;
    for (size_t i = 0; i < n && w[i]; ++i) {
        char32_t cp = w[i];
        // A surrogate without its partner is not joined and takes the three-byte form below.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            s += char(cp);
        } else if (cp < 0x800) {
            s += char(0xC0 | (cp >> 6));
            s += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            s += char(0xE0 | (cp >> 12));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        } else {
            s += char(0xF0 | (cp >> 18));
            s += char(0x80 | ((cp >> 12) & 0x3F));
            s += char(0x80 | ((cp >> 6) & 0x3F));
            s += char(0x80 | (cp & 0x3F));
        }
    }
    return s;
}

// The system's message for the spooler errors a user meets here.
inline std::string spool_error(DWORD e) {
    switch (e) {
    case 5: {
        // A folder nobody may write is not a question of ownership; say which folder it is.
        const std::string why = state_folder_problem();
        return why.empty() ? "access denied (only the owner of the state directory administers printers)"
                           : "access denied: " + why;
    }
    case 112: {
        const std::string why = state_folder_problem();
        // The folder's own problem, such as a read-only file system, replaces the disk-full text
        // when one is found.
        return why.empty() ? "the disk is full (state folder " + state_folder() + ")" : why;
    }
    case 1801: return "no such printer";
    case 1802: return "a printer of that name already exists";
    case 1796: return "the port is not valid (use file:PATH or tcp:HOST:PORT)";
    case 2: return "no such value";
    case 1015: case 1009: return "the state store is damaged; it has been left as it is";
    default: return error_text(e);
    }
}

}  // namespace drvhost
