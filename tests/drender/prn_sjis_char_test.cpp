// The Japanese repertoire test against two independent tables of code page 932 (glibc's iconv
// and Python's codec) and against the glyph set that the font library carries.
#include <array>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drender/fonts/prn_sjis_char.h"
#include "plat/win.h"

namespace {

// Byte sequences of code page 932 whose characters the printer fonts are not asked for.
bool excluded_code(unsigned code) {
    if (code < 0x20 || code == 0x7F || code == 0x80 || code == 0xA0 || (code >= 0xFD && code <= 0xFF)) return true;
    const unsigned lead = code >> 8;
    return lead >= 0xF0 && lead <= 0xF9;   // user-defined rows
}

// Every single byte and every lead/trail pair of code page 932.
std::vector<unsigned> all_codes() {
    std::vector<unsigned> v;
    for (unsigned b = 0; b < 0x100; ++b) v.push_back(b);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F) v.push_back(lead << 8 | trail);
    return v;
}

// The character one code decodes to by glibc, or 0 when it has none.
class Iconv932 {
public:
    Iconv932() : cd_(iconv_open("UTF-16LE", "CP932")) {}
    ~Iconv932() { if (cd_ != iconv_t(-1)) iconv_close(cd_); }
    bool ok() const { return cd_ != iconv_t(-1); }
    unsigned decode(unsigned code) {
        char in[2];
        size_t cbIn = 0;
        if (code > 0xFF) in[cbIn++] = char(code >> 8);
        in[cbIn++] = char(code);
        char out[8];
        char* pin = in;
        char* pout = out;
        size_t left = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &pin, &cbIn, &pout, &left) == size_t(-1) || cbIn != 0) return 0;
        if (sizeof out - left != 2) return 0;   // a pair of surrogates: not a code unit
        return unsigned(BYTE(out[0])) | unsigned(BYTE(out[1])) << 8;
    }
private:
    iconv_t cd_;
};

std::set<unsigned> iconv_set() {
    Iconv932 cv;
    EXPECT_TRUE(cv.ok()) << "glibc has no CP932 converter";
    std::set<unsigned> s;
    if (!cv.ok()) return s;
    for (unsigned code : all_codes()) {
        if (excluded_code(code)) continue;
        if (const unsigned u = cv.decode(code)) s.insert(u);
    }
    return s;
}

std::set<unsigned> python_set() {
    static const char kScript[] =
        "/usr/bin/python3 -c \""
        "import sys\n"
        "s=set()\n"
        "for b in list(range(0x20,0x7F))+list(range(0x81,0xA0))+list(range(0xA1,0xFD)):\n"
        "  seqs=[bytes([b])] if b<0x80 or 0xA1<=b<=0xDF else [bytes([b,t]) for t in range(0x40,0xFD) if t!=0x7F]\n"
        "  if 0xF0<=b<=0xF9: continue\n"
        "  for q in seqs:\n"
        "    try: s.add(ord(q.decode('cp932')))\n"
        "    except UnicodeDecodeError: pass\n"
        "sys.stdout.write(' '.join('%x'%c for c in sorted(s)))\"";
    std::set<unsigned> s;
    FILE* p = popen(kScript, "r");
    if (!p) { ADD_FAILURE() << "cannot run /usr/bin/python3"; return s; }
    unsigned v;
    while (std::fscanf(p, "%x", &v) == 1) s.insert(v);
    EXPECT_EQ(pclose(p), 0) << "/usr/bin/python3 (Debian's python3) failed";
    return s;
}

std::set<unsigned> covered() {
    std::set<unsigned> s;
    for (unsigned u = 0; u < 0x10000; ++u)
        if (IsPrnSjisChar(WCHAR(u))) s.insert(u);
    return s;
}

TEST(PrnSjisChar, EdgeCases) {
    const struct { WCHAR wc; BOOL in; } kCases[] = {
        {0x0020, 1}, {0x007E, 1}, {0x001F, 0}, {0x007F, 0}, {0x0000, 0},
        {0xFF61, 1}, {0xFF9F, 1}, {0xFF60, 0}, {0xFFA0, 0},
        {0xE000, 0}, {0xE757, 0}, {0x4E00, 1},
        {0x7FFD, 0}, {0x7FFE, 0}, {0x7FFF, 0},
        {0xFFE5, 1}, {0xFFE6, 0}, {0xFFFF, 0},
        // Code page 932's own forms are covered, the forms of other tables are not.
        {0xFF5E, 1}, {0x2225, 1}, {0xFF0D, 1}, {0xFFE0, 1}, {0xFFE1, 1}, {0xFFE2, 1},
        {0x301C, 0}, {0x2016, 0}, {0x2212, 0}, {0x00A2, 0}, {0x00A3, 0}, {0x00AC, 0},
        {0x0080, 0}, {0xF8F0, 0}, {0xF8F3, 0}, {0xD800, 0}, {0xDFFF, 0},
        // Rows from the set's own listing.
        {0x00A7, 1}, {0x00B4, 1}, {0x0391, 1}, {0x03A2, 0}, {0x0451, 1}, {0x2015, 1}, {0xF9DC, 1},
        {0xFA0E, 1}, {0xFA2D, 1}, {0xFA2E, 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(IsPrnSjisChar(c.wc), c.in) << std::hex << unsigned(c.wc);
}

TEST(PrnSjisChar, EqualsBothTablesOfCodePage932) {
    const std::set<unsigned> mine = covered(), glibc = iconv_set(), python = python_set();
    EXPECT_EQ(mine.size(), 7484u);
    EXPECT_EQ(glibc, python);
    EXPECT_EQ(mine, glibc);
    size_t runs = 0;
    for (unsigned u : mine)
        if (!mine.count(u - 1) || u == 0) ++runs;
    EXPECT_EQ(runs, 4247u);
}

// The glyph set of the font library, type 260: the same characters, run for run, each with the
// code page 932 code of its character.
TEST(PrnSjisChar, TheFontLibraryGlyphSetIsTheSameSet) {
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_F.DLL";
    std::u16string w(path.begin(), path.end());
    HANDLE h = EngLoadModule(w.data());
    ASSERT_NE(h, nullptr);
    ULONG cb = 0;
    const BYTE* g = static_cast<const BYTE*>(EngFindResource(h, 1, 260, &cb));
    ASSERT_NE(g, nullptr);
    auto u32 = [&](size_t at) { DWORD v; std::memcpy(&v, g + at, 4); return v; };
    auto u16 = [&](size_t at) { WORD v; std::memcpy(&v, g + at, 2); return v; };
    const DWORD runs = u32(12);
    ASSERT_EQ(cb, u32(0) + 4 * u32(8));

    std::vector<std::array<unsigned, 2>> mine;   // {first, count}
    for (unsigned u = 0; u < 0x10000; ++u) {
        if (!IsPrnSjisChar(WCHAR(u))) continue;
        if (!mine.empty() && mine.back()[0] + mine.back()[1] == u) ++mine.back()[1];
        else mine.push_back({u, 1});
    }
    ASSERT_EQ(runs, mine.size());
    Iconv932 cv;
    ASSERT_TRUE(cv.ok());
    size_t wrong = 0;
    for (DWORD i = 0; i < runs; ++i) {
        ASSERT_EQ(u16(16 + 8 * i), mine[i][0]) << "run " << i;
        ASSERT_EQ(u16(18 + 8 * i), mine[i][1]) << "run " << i;
        const DWORD handles = u32(20 + 8 * i);
        for (unsigned k = 0; k < mine[i][1]; ++k)
            if (cv.decode(u32(handles + 4 * k)) != mine[i][0] + k) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "handles that are not the code of their character";

    // Characters with several codes: the JIS X 0208 code, else the 0x87 row, else 0xFA40-0xFC4B.
    std::map<unsigned, unsigned> handle;
    for (DWORD i = 0; i < runs; ++i)
        for (unsigned k = 0; k < u16(18 + 8 * i); ++k) handle[u16(16 + 8 * i) + k] = u32(u32(20 + 8 * i) + 4 * k);
    const struct { unsigned wc, code; } kPreferred[] = {
        {0x2235, 0x81E6},   // also 0x879A and 0xFA5B
        {0x2160, 0x8754},   // also 0xFA4A
        {0x7E8A, 0xFA5C},   // also 0xED40
        {0xFFE2, 0x81CA},   // also 0xEEF9 and 0xFA54
        {0x0041, 0x41}, {0xFF71, 0xB1},
    };
    for (const auto& p : kPreferred) EXPECT_EQ(handle[p.wc], p.code) << std::hex << p.wc;
    EngFreeModule(h);
}

}  // namespace
