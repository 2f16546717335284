// Fuzz target: typed texts of the job ticket. The first byte chooses between the page ranges and chapter
// pages of a per-page list (random rows, kinds, tab banks, limits) and the cleaning of an outside UTF-16
// text; no text may run past its buffer, and no cleaned text may carry a CR, LF, control byte or quote.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drender/jobticket/job_text.h"
#include "drender/jobticket/page_ranges.h"
#include "plat/win.h"

namespace {

void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "jobticket_text_fuzz: %s\n", what);
    std::abort();
}

struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() { return n ? (--n, *p++) : 0; }
};

// Page texts are mostly digits, dashes and commas, so that ranges form often.
WCHAR PageChar(uint8_t b) {
    static const char kAlphabet[] = "0123456789-,0123456789-, 9";
    return b < 0xF0 ? WCHAR(kAlphabet[b % (sizeof kAlphabet - 1)]) : WCHAR(b);
}

void PageRanges(Input in) {
    const DWORD count = 1 + in.Byte() % 8;
    const LONG tabSetting = in.Byte() % 3;
    std::vector<ISPageListData> rows(count);
    for (ISPageListData& r : rows) {
        std::memset(&r, 0, sizeof r);
        const uint8_t flags = in.Byte();
        r.nPrintType = flags & 1 ? 4 : flags & 2 ? 0 : flags % 5;
        r.fgUseTabPaper = (flags >> 2) % 3;
        if (flags & 0x20) r.TabText_szText[0] = u'T';
        const size_t len = in.Byte() % 40;
        for (size_t k = 0; k < len; ++k) r.szPageNumber[k] = PageChar(in.Byte());
    }
    std::vector<std::vector<char>> buf(count, std::vector<char>(kPageRangeTextBytes, 0));
    std::vector<char*> texts;
    for (auto& b : buf) texts.push_back(b.data());
    std::vector<DWORD> modes(count, 0);
    BuildPerPageRangeTexts(rows.data(), count, texts.data(), modes.data(), tabSetting);
    for (auto& b : buf) Require(memchr(b.data(), 0, b.size()) != nullptr, "a range text runs past its buffer");

    WCHAR chapter[64] = {};
    const size_t len = in.Byte() % 63;
    for (size_t k = 0; k < len; ++k) chapter[k] = PageChar(in.Byte());
    const DWORD limit = 1 + in.Byte() % 64;
    std::vector<char> out(limit + 8, 'X');
    BuildChapterPageList(in.Byte() & 1 ? rows.data() : nullptr, count, chapter, out.data(), limit, tabSetting);
    for (size_t k = limit; k < out.size(); ++k) Require(out[k] == 'X', "the chapter list writes past its limit");
    if (chapter[0]) Require(memchr(out.data(), 0, limit) != nullptr, "the chapter list is not terminated");
}

void Cleaning(Input in) {
    const int utf8 = in.Byte() & 1;
    const DWORD limit = 1 + in.Byte() % 128;
    std::vector<WCHAR> text;
    while (in.n >= 2) text.push_back(WCHAR(in.Byte() | (in.Byte() << 8)));
    text.push_back(0);
    std::vector<char> out(limit + 8, 'X');
    PutOutsideText(text.data(), int(text.size()), utf8, out.data(), limit);
    for (size_t k = limit; k < out.size(); ++k) Require(out[k] == 'X', "the cleaned text writes past its limit");
    for (DWORD k = 0; k < limit && out[k]; ++k) {
        const auto b = uint8_t(out[k]);
        Require(b >= 0x20 && b != 0x7F && b != '"', "a control byte or quote came through");
        if (utf8 && b == 0xC2 && k + 1 < limit) Require(!(uint8_t(out[k + 1]) >= 0x80 && uint8_t(out[k + 1]) <= 0x9F),
                                                        "a C1 control came through");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const uint8_t mode = in.Byte();
    if (mode & 1) {
        PlatSetACP(mode & 2 ? 932 : 1252);
        Cleaning(in);
    } else {
        PageRanges(in);
    }
    return 0;
}
