// The paper profile cache read at a page's activation: ReadPaperProfileReg of a full cache (500
// profiles) against a bare RegQueryValueExW of the same 228,460 bytes, in the same run. The goal:
// the catalogue's read stays within 1.5 times the bare query.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/user_printer_key.h"
#include "dproc/stores/papers/paper_profiles.h"
#include "plat/win.h"

namespace {

// Builds, once, everything a read needs: a scratch state folder, an installed printer opened with
// full access, and a sheet whose full profile list has been written out. Each failing step returns
// early and leaves ok false, which both benchmarks turn into a skip; the destructor therefore
// tests what was really made.
struct Fixture {
    std::string dir;
    HANDLE hPrinter = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW page{};
    bool ok = false;
    Fixture()
    {
        std::string tmpl = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/catbench.XXXXXX");
        if (!mkdtemp(tmpl.data())) return;
        dir = tmpl;
        // Must be set before the printer is installed, so that its state goes into the scratch
        // folder.
        setenv("PLAT_STATE_DIR", dir.c_str(), 1);
        const std::u16string port = u"file:" + std::u16string(dir.begin(), dir.end()) + u"/out.prn";
        PLAT_PRINTER_SETUP setup = {};
        setup.cbSize = sizeof setup;
        setup.pPrinterName = u"Catalogue Bench";
        setup.pDriverName = u"D";
        setup.pDriverDir = u"/nonexistent";
        setup.pDriverFile = u"VARNEL_G.DLL";
        setup.pConfigFile = u"VARNEL_C.DLL";
        setup.pDataFile = u"VARNEL_D.WRX";
        setup.pPortName = port.c_str();
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
        if (!PlatInstallPrinter(&setup) || !OpenPrinterW(u"Catalogue Bench", &hPrinter, &defaults)) return;
        sheet = std::make_unique<SheetState>();
        std::memset(sheet.get(), 0, sizeof(SheetState));
        // The sheet is zeroed first, then pointed at its own buffer; page.lParam then carries it
        // to GetSheetWorkArea and to the paperdlg calls.
        sheet->pWorkState = sheet->abWorkState;
        sheet->hPrinter = hPrinter;
        page.lParam = reinterpret_cast<LPARAM>(sheet.get());
        SheetWorkArea* w = GetSheetWorkArea(&page);
        w->nPaperProfiles = PAPER_PROFILE_MAX;
        // Slot 0 is skipped and stays zero from the memset.
        for (DWORD i = 1; i < PAPER_PROFILE_SLOTS; ++i) {
            PaperProfile& p = w->aPaperProfiles[i];
            p.wIconId = CATALOGUE_WARN_ICON;
            p.ppf.nPPFIndex = SHORT(i);
            // Forty letters that rotate with the slot: slot 1 starts at B and reaches A again at c
            // = 25. Slot 27 repeats slot 1's name, but its index and width differ.
            for (int c = 0; c < 40; ++c) p.ppf.szPPFName[c] = WCHAR(u'A' + (i + c) % 26);
            p.ppf.szPPFPaperSize = {210000 + LONG(i), 297000};
        }
        ok = paperdlg::WritePaperProfileReg(&page);
    }
    ~Fixture()
    {
        if (hPrinter) ClosePrinter(hPrinter);
        if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
    }
};

// The framework may call a benchmark function several times while it settles the iteration count;
// the static keeps the installation and the write to the first call, outside the timed loops.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ReadPaperProfileReg(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no cache was written");
        return;
    }
    for (auto _ : state) {
        const BOOL read = paperdlg::ReadPaperProfileReg(&f.page);
        benchmark::DoNotOptimize(read);
        if (!read) state.SkipWithError("the cache did not read back");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kProfileBlobBytes);
}

void BM_BareRegQueryValue(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no cache was written");
        return;
    }
    std::vector<BYTE> buf(kProfileBlobBytes);
    for (auto _ : state) {
        // Opening and closing the key happen inside the loop, so they are timed along with the
        // query.
        HKEY k = nullptr;
        if (!OpenUserPrinterKey(f.hPrinter, &k)) {
            state.SkipWithError("no key");
            break;
        }
        // Set anew on each pass, because the query overwrites cb with the size of the data.
        DWORD cb = DWORD(buf.size()), type = 0;
        const LONG rc = RegQueryValueExW(k, u"PaperProfileList", nullptr, &type, buf.data(), &cb);
        RegCloseKey(k);
        benchmark::DoNotOptimize(rc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kProfileBlobBytes);
}

}  // namespace

BENCHMARK(BM_BareRegQueryValue);
BENCHMARK(BM_ReadPaperProfileReg);
