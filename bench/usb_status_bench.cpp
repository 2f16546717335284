// The answer of a USB printer's status job, read into its list: a "PrinterStatus" section of 2,004 keys,
// as a printer with many trays and options reports it. The goal: the read takes a few milliseconds, not
// the seconds that a whole-file read per key takes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "ddproc/device/usb_status.h"

namespace {

std::string write_status_file(int keys)
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/usb_status_bench.ini";
    std::ofstream o(path);
    o << "[PrinterStatus]\r\nMODEL=7700\r\n";
    for (int i = 1; i < keys; ++i) o << "STATUSKEY" << i << "=value of key " << i << "\r\n";
    return path;
}

void BM_ReadUsbStatusFile(benchmark::State& state)
{
    const std::string path = write_status_file(int(state.range(0)));
    for (auto _ : state) {
        UsbStatusList* list = ReadUsbStatusFile(path.c_str());
        if (!list || list->cEntries != ULONGLONG(state.range(0))) state.SkipWithError("the list lacks keys");
        FreeUsbStatusList(list);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadUsbStatusFile)->Arg(2004)->Unit(benchmark::kMillisecond);

}  // namespace
