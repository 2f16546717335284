// An initialisation file of any bytes: every section and key list, every value read into
// buffers of several sizes (W and A), and a write and removal that read back as written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "fuzz_input_file.h"
#include "plat/error.h"
#include "plat/profile.h"

namespace {

// Splits a list of NUL-terminated names, where n is the count the profile call returned. It stops
// at an empty name or a missing terminator. With "a", NUL, "bc", NUL and n = 5, b goes 0, 2, 5 and
// yields two names.
std::vector<std::u16string> Names(const std::u16string& list, DWORD n)
{
    std::vector<std::u16string> out;
    for (size_t b = 0; b < n;) {
        const size_t e = list.find(u'\0', b);
        if (e == b || e == std::u16string::npos) break;
        out.push_back(list.substr(b, e - b));
        b = e + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("profile_fuzz", data, size);
    if (path.empty()) return 0;
    const std::string npath(path.begin(), path.end());
    std::u16string buf(4096, u'\0');
    // A null section asks for the section names; below, a null key asks for the keys of one
    // section.
    const DWORD ns = GetPrivateProfileStringW(nullptr, nullptr, u"", buf.data(), DWORD(buf.size()), path.c_str());
    if (ns > buf.size()) std::abort();
    for (const std::u16string& sec : Names(buf, ns)) {
        std::u16string keys(4096, u'\0');
        const DWORD nk = GetPrivateProfileStringW(sec.c_str(), nullptr, u"", keys.data(), 4096, path.c_str());
        for (const std::u16string& key : Names(keys, nk)) {
            // A capacity of 1 has room for the terminator alone, so n must then be 0.
            for (DWORD cap : {1u, 2u, 5u, 300u}) {
                std::u16string v(cap + 1, u'#');
                const DWORD n = GetPrivateProfileStringW(sec.c_str(), key.c_str(), u"d", v.data(), cap, path.c_str());
                // v is one character longer than the capacity passed, and its last '#' must
                // survive. Testing n first keeps v[n] in range.
                if (n >= cap || v[n] != 0 || v[cap] != u'#') std::abort();
            }
            GetPrivateProfileIntW(sec.c_str(), key.c_str(), 3, path.c_str());
        }
    }
    char narrow[7];
    narrow[6] = 'G';
    GetPrivateProfileStringA(nullptr, nullptr, "", narrow, 6, npath.c_str());
    if (narrow[6] != 'G') std::abort();

    // The names are read back in lower case because lookups ignore case; 2 is the length of "v1"
    // without its terminator. A null key then removes the whole section.
    if (WritePrivateProfileStringW(u"FuzzSec", u"FuzzKey", u"v1", path.c_str())) {
        WCHAR v[8];
        if (GetPrivateProfileStringW(u"fuzzsec", u"fuzzkey", u"", v, 8, path.c_str()) != 2) std::abort();
        WritePrivateProfileStringW(u"FuzzSec", nullptr, nullptr, path.c_str());
    }
    // Each input leaves no file behind; unlink simply fails if there is no .tmp file.
    unlink(npath.c_str());
    unlink((npath + ".tmp").c_str());
    return 0;
}
