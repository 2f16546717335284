// The Japanese repertoire test over every UTF-16 code unit, beside glibc's code page 932
// converter asked about the same units in the same run: per character, the test must cost at
// most a tenth of a conversion.
#include <iconv.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "drender/fonts/prn_sjis_char.h"

namespace {

iconv_t open_cp932(benchmark::State& state) {
    const iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == iconv_t(-1)) state.SkipWithError("glibc has no CP932 converter");
    return cd;
}

void BM_IsPrnSjisChar_AllUnits(benchmark::State& state) {
    for (auto _ : state) {
        unsigned covered = 0;
        for (unsigned u = 0; u < 0x10000; ++u) covered += IsPrnSjisChar(WCHAR(u));
        benchmark::DoNotOptimize(covered);
    }
    state.SetItemsProcessed(state.iterations() * 0x10000);
}
BENCHMARK(BM_IsPrnSjisChar_AllUnits);

// One conversion a unit: whether code page 932 has the character, as a caller without the table
// would ask.
void BM_IconvCp932_AllUnits(benchmark::State& state) {
    const iconv_t cd = open_cp932(state);
    if (cd == iconv_t(-1)) return;
    for (auto _ : state) {
        unsigned converted = 0;
        for (unsigned u = 0; u < 0x10000; ++u) {
            char in[2] = {char(u & 0xFF), char(u >> 8)}, out[4];
            char* pin = in;
            char* pout = out;
            size_t cbIn = 2, cbOut = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            converted += iconv(cd, &pin, &cbIn, &pout, &cbOut) != size_t(-1);
        }
        benchmark::DoNotOptimize(converted);
    }
    state.SetItemsProcessed(state.iterations() * 0x10000);
    iconv_close(cd);
}
BENCHMARK(BM_IconvCp932_AllUnits);

// The converter at its best: the covered characters as one text in one call.
void BM_IconvCp932_CoveredText(benchmark::State& state) {
    const iconv_t cd = open_cp932(state);
    if (cd == iconv_t(-1)) return;
    std::vector<char> text;
    for (unsigned u = 0; u < 0x10000; ++u)
        if (IsPrnSjisChar(WCHAR(u))) {
            text.push_back(char(u & 0xFF));
            text.push_back(char(u >> 8));
        }
    std::vector<char> out(text.size() * 2);
    for (auto _ : state) {
        char* pin = text.data();
        char* pout = out.data();
        size_t cbIn = text.size(), cbOut = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &pin, &cbIn, &pout, &cbOut));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(text.size() / 2));
    iconv_close(cd);
}
BENCHMARK(BM_IconvCp932_CoveredText);

}  // namespace
