// The check of a whole per-page list as the dialog runs it before OK: NormalizePerPageRanges over 256
// entries of 20 ranges each, against the bare page-range calls it is made of (parse, sort, the joint
// check, merge and format) on the same texts, in the same run. The goal: within 1.2 times the bare calls.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/ui_device_model.h"
#include "dproc/dialogs/perpage/page_text_normal.h"

namespace {

constexpr int kEntries = 256, kRanges = 20;

// Entry i holds pages 1000 i + 10 k + 1 .. + 5 for k < 20: no overlaps, nothing to merge.
std::vector<ISPageListData> MakeEntries()
{
    std::vector<ISPageListData> v(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        std::string t;
        for (int k = kRanges - 1; k >= 0; --k) {
            const int a = 1000 * i + 10 * k + 1;
            t += (t.empty() ? "" : ",") + std::to_string(a) + "-" + std::to_string(a + 4);
        }
        for (size_t c = 0; c < t.size() && c < 256; ++c) v[size_t(i)].szPageNumber[c] = WCHAR(t[c]);
        v[size_t(i)].nPaperSource = 32767;
    }
    return v;
}

struct Setup {
    UiDeviceModel model{};
    Setup()
    {
        pUiDeviceModel = &model;
        SetPageRangeLimits(999999, 999999);
    }
};

void BM_NormalizePerPageRanges(benchmark::State& state)
{
    Setup s;
    const std::vector<ISPageListData> base = MakeEntries();
    for (auto _ : state) {
        std::vector<ISPageListData> v = base;
        LPWSTR overlap = nullptr;
        benchmark::DoNotOptimize(NormalizePerPageRanges(v.data(), DWORD(v.size()), &overlap));
        if (overlap) GlobalFree(overlap);
    }
}
BENCHMARK(BM_NormalizePerPageRanges);

void BM_BarePageRangeCalls(benchmark::State& state)
{
    Setup s;
    const std::vector<ISPageListData> base = MakeEntries();
    for (auto _ : state) {
        std::vector<ISPageListData> v = base;
        std::vector<PageRange*> lists(kEntries, nullptr);
        std::vector<DWORD> counts(kEntries, 0);
        for (int i = 0; i < kEntries; ++i) {
            ParsePageRangeText(v[size_t(i)].szPageNumber, 0, 32767, 0, &lists[size_t(i)], &counts[size_t(i)]);
            std::qsort(lists[size_t(i)], counts[size_t(i)], sizeof(PageRange), ComparePageRange);
        }
        PageRange* out = nullptr;
        DWORD nOut = 0;
        benchmark::DoNotOptimize(MergePageRangeLists(lists.data(), counts.data(), kEntries, &out, &nOut));
        if (out) GlobalFree(out);
        for (int i = 0; i < kEntries; ++i) {
            MergePageRanges(lists[size_t(i)], &counts[size_t(i)]);
            LPWSTR text = nullptr;
            FormatPageRangeText(lists[size_t(i)], counts[size_t(i)], &text);
            for (int c = 0; c < 256 && text && (v[size_t(i)].szPageNumber[c] = text[c]); ++c) {
            }
            if (text) GlobalFree(text);
            GlobalFree(lists[size_t(i)]);
        }
    }
}
BENCHMARK(BM_BarePageRangeCalls);

}  // namespace
