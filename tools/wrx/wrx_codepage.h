// Texts of the description files that are kept in code page 932, converted with glibc's iconv.
#pragma once
#include <iconv.h>
#include <string>

namespace wrxcp {

// `in` from one encoding to another; false when a character does not convert or the converter
// is missing.
inline bool convert(const char* to, const char* from, const std::string& in, std::string* out)
{
    const iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    std::string src = in, dst(in.size() * 3 + 4, '\0');
    char* pin = src.data();
    char* pout = dst.data();
    size_t cbIn = src.size(), cbOut = dst.size();
    const size_t r = iconv(cd, &pin, &cbIn, &pout, &cbOut);
    iconv_close(cd);
    if (r == size_t(-1) || cbIn != 0)
        return false;
    dst.resize(dst.size() - cbOut);
    *out = dst;
    return true;
}

}  // namespace wrxcp
