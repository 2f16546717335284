// Fuzz target: page texts of up to four per-page rows with random tags, limits and model types
// through parsing, merging, the conflict search and writing back. Nothing may crash or read past an
// array, and a row's ranges written back must parse to the same ranges again.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/ui_device_model.h"
#include "dproc/model/units/page_ranges.h"
#include "plat/win.h"

namespace {

struct Freer {
    void operator()(void* p) const
    {
        if (p) GlobalFree(p);
    }
};
using Ranges = std::unique_ptr<PageRange, Freer>;

struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
    LONG word() { return LONG(byte()) | LONG(byte()) << 8; }
};

void check_same(const PageRange* a, DWORD na, const PageRange* b, DWORD nb)
{
    if (na != nb) std::abort();
    for (DWORD i = 0; i < na; ++i)
        if (a[i].dwFirst != b[i].dwFirst || a[i].dwLast != b[i].dwLast) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    UiDeviceModel model{};
    model.nPPS_TabPaperSetting = in.byte() % 4;
    model.bPPSInsertOverrap = in.byte() & 1;
    pUiDeviceModel = &model;
    const DWORD maxPage = in.byte() & 1 ? DWORD(in.word()) * 7 + 1 : kDefaultMaxPageNumber;
    SetPageRangeLimits(maxPage, DWORD(in.word()) * 3);

    const int rows = in.byte() % 4 + 1;
    std::vector<Ranges> holds;
    std::vector<const PageRange*> lists;
    std::vector<DWORD> counts;
    for (int r = 0; r < rows; ++r) {
        const LONG kind = in.byte() % 6;
        const LONG source = 998 + in.byte() % 10;
        const LONG single = in.byte() & 1;
        // The text: characters of the page alphabet mostly, anything now and then.
        std::u16string text;
        for (size_t len = in.byte(); len && in.n; --len) {
            const uint8_t c = in.byte();
            static const char16_t kAlphabet[] = u"0123456789,-1-,9";
            text += c & 0x80 ? char16_t(c << 8 | in.byte()) : kAlphabet[c % 16];
            if (text.back() == 0) text.back() = u'x';
        }
        PageRange* got = nullptr;
        DWORD n = 0;
        if (ParsePageRangeText(text.c_str(), kind, source, single, &got, &n) != PR_OK || !got) continue;
        Ranges parsed(got);
        for (DWORD i = 0; i < n; ++i)
            if (parsed.get()[i].dwFirst == 0 || parsed.get()[i].dwFirst > parsed.get()[i].dwLast ||
                parsed.get()[i].dwLast > maxPage)
                std::abort();

        // Sorted and merged, written back and read again: the same ranges.
        std::vector<PageRange> v(parsed.get(), parsed.get() + n);
        std::qsort(v.data(), v.size(), sizeof(PageRange), ComparePageRange);
        DWORD m = n;
        if (MergePageRanges(v.data(), &m) != PR_OK) std::abort();
        LPWSTR out = nullptr;
        if (FormatPageRangeText(v.data(), m, &out) == PR_OK) {
            std::unique_ptr<WCHAR, Freer> hold(out);
            PageRange* again = nullptr;
            DWORD k = 0;
            if (ParsePageRangeText(out, 0, 0, 0, &again, &k) != PR_OK) std::abort();
            Ranges back(again);
            check_same(v.data(), m, again, k);
        }
        lists.push_back(parsed.get());
        counts.push_back(n);
        holds.push_back(std::move(parsed));
    }
    if (!lists.empty()) {
        PageRange* out = nullptr;
        DWORD n = 0;
        const LONG e = MergePageRangeLists(lists.data(), counts.data(), DWORD(lists.size()), &out, &n);
        Ranges hold(out);
        if (e == PR_CONFLICT) {
            if (!out || !n) std::abort();
            LPWSTR text = nullptr;
            if (FormatPageRangeText(out, n, &text) == PR_OK) GlobalFree(text);
        } else if (out) {
            std::abort();
        }
    }
    pUiDeviceModel = nullptr;
    SetPageRangeLimits(kDefaultMaxPageNumber, kDefaultMaxPageTotal);
    return 0;
}
