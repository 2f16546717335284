// Opening the sample VARNEL_D.WRX and finding every section in it, as a load does.
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/wrx_reader.h"

namespace {

// Each byte of the narrow path becomes one UTF-16 unit, so the result is correct only while
// VARNEL_DRIVER_DIR is plain ASCII.
std::u16string model_path()
{
    const std::string path = std::string(VARNEL_DRIVER_DIR) + "/VARNEL_D.WRX";
    return std::u16string(path.begin(), path.end());
}

// The names of every section, in chain order, read once outside the timed loop.
std::vector<std::string> section_names(WrxFile* f)
{
    std::vector<std::string> names;
    WrxFileHeader header = {};
    ReadWrxBlock(f, 0, sizeof header, &header);
    // The walk stops at the chain limit, at a header that cannot be read, or at a next offset that
    // does not lie further on, so a chain that points back to itself cannot loop for ever.
    for (DWORD at = sizeof header; at != 0 && at < header.dwChainLimit;) {
        WrxSection s = {};
        if (!ReadWrxSectionHeader(f, at, &s))
            break;
        // strnlen bounds the read because a name that fills szName may have no terminator.
        names.emplace_back(s.szName, strnlen(s.szName, sizeof s.szName));
        at = s.dwNext > at ? s.dwNext : 0;
    }
    return names;
}

void BM_OpenAndFindEverySection(benchmark::State& state)
{
    const std::u16string path = model_path();
    WrxFile* probe = OpenWrxFile(path.c_str());
    if (!probe) {
        state.SkipWithError("VARNEL_D.WRX is not built");
        return;
    }
    const std::vector<std::string> names = section_names(probe);
    CloseWrxFile(probe);

    for (auto _ : state) {
        WrxFile* f = OpenWrxFile(path.c_str());
        DWORD sum = 0;
        for (const std::string& name : names)
            sum += FindWrxSection(f, name.c_str());
        // The sum exists only to keep the compiler from dropping the lookups.
        benchmark::DoNotOptimize(sum);
        CloseWrxFile(f);
    }
    state.counters["sections"] = double(names.size());
}
BENCHMARK(BM_OpenAndFindEverySection)->Unit(benchmark::kMicrosecond);

}  // namespace
