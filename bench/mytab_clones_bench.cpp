// My Tab's clones of every group the sample model offers, built and destroyed, against creating and
// destroying the seven page dialogs from their templates, in the same run. The goal: the clones take
// at most twice as long as the pages.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/wrx_reader.h"
#include "common/ui_device_model.h"
#include "dproc/model/module/framework_state.h"
#include "dproc/pages/mytab/mytab_clones.h"
#include "dproc/stores/mytab/mytab_store.h"
#include "plat/win.h"

namespace {

// Keeps the creation parameter in DWLP_USER: for the My Tab page and its child that is the address
// of the shared PROPSHEETPAGEW, for the seven pages 0. TRUE comes back for WM_INITDIALOG alone;
// FALSE leaves the other messages to the dialog manager.
INT_PTR plain_proc(HWND h, UINT m, WPARAM, LPARAM l)
{
    if (m == WM_INITDIALOG) SetWindowLongPtrW(h, DWLP_USER, l);
    return m == WM_INITDIALOG;
}

struct Setup {
    Setup()
    {
        const std::string dir = VARNEL_DRIVER_DIR;
        const std::u16string udir(dir.begin(), dir.end());
        g_Framework.hDlgRes = LoadLibraryW((udir + u"/VARNEL_S.DLL").c_str());
        wrx = OpenWrxFile((udir + u"/VARNEL_D.WRX").c_str());
        if (wrx) pUiDeviceModel = LoadDeviceModel(wrx);
        sheet = std::make_unique<SheetState>();
        // The zeroing comes before pWorkState is set, or it would wipe that pointer, which leads
        // into this same SheetState and so ties the structure to its address.
        std::memset(sheet.get(), 0, sizeof(SheetState));
        sheet->pWorkState = sheet->abWorkState;
        psp.lParam = reinterpret_cast<LPARAM>(sheet.get());
    }
    bool ok() const { return g_Framework.hDlgRes && pUiDeviceModel; }
    WrxFile* wrx = nullptr;
    std::unique_ptr<SheetState> sheet;
    PROPSHEETPAGEW psp{};
};

// Built at the first call and kept for the process, so both benchmarks share one library, model
// and sheet, and neither times the loading.
Setup& setup()
{
    static Setup s;
    return s;
}

void BM_SevenPageDialogs(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok()) {
        state.SkipWithError("VARNEL_S or the model is missing (is the driver built?)");
        return;
    }
    for (auto _ : state)
        for (int id = 200; id <= 206; ++id)
            if (HWND h = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(id), nullptr, plain_proc, 0))
                DestroyWindow(h);
}

void BM_MyTabClonesOfEveryGroup(benchmark::State& state)
{
    Setup& s = setup();
    if (!s.ok()) {
        state.SkipWithError("VARNEL_S or the model is missing (is the driver built?)");
        return;
    }
    auto* mt = static_cast<MyTabContext*>(GlobalAlloc(GPTR, sizeof(MyTabContext)));
    GetSheetWorkArea(&s.psp)->pMyTabContext = mt;
    BYTE rights[3] = {2, 2, 0};
    mt->pRights = rights;
    HWND page = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(800), nullptr, plain_proc,
                                   reinterpret_cast<LPARAM>(&s.psp));
    HWND child = CreateDialogParamW(g_Framework.hDlgRes, MAKEINTRESOURCEW(802), page, plain_proc,
                                    reinterpret_cast<LPARAM>(&s.psp));
    BuildMyTabGroups(&s.psp, mt);
    // Every offered group, the first half left.
    std::vector<LONG> heads;
    bool pageStart = true, atHead = false;
    // Reads the table up to its 0: the entry that opens a page is passed over, -2 leads to the
    // next page, -1 to the next group, and the first value of a group is its head. So 50, 7, 8,
    // -1, 9, -2, 51, 12, 0 gives the heads 7, 9 and 12.
    for (const LONG* t = mt->pGroupTable; *t; ++t) {
        if (pageStart) {
            pageStart = false, atHead = true;
        } else if (*t == -2) {
            pageStart = true;
        } else if (*t == -1) {
            atHead = true;
        } else {
            if (atHead) heads.push_back(*t);
            atHead = false;
        }
    }
    DWORD o = 0;
    for (size_t i = 0; i < heads.size(); ++i) {
        // The -1 parts the two halves: heads 7, 9 and 12 become 7, -1, 9, 12, 0.
        if (i == heads.size() / 2) mt->pLayout[o++] = -1;
        mt->pLayout[o++] = heads[i];
    }
    mt->pLayout[o] = 0;
    mt->dwFlags |= MYTAB_FLAG_REBUILD;   // keeps the lists between rounds
    for (auto _ : state) {
        LoadMyTabTemplates(child, &s.psp);
        FreeMyTabClones(mt);
    }
    state.counters["clones"] = double(mt->nClones);
    // Cleared before the last call, since FreeMyTabClones keeps the lists while the rebuild flag
    // stands.
    mt->dwFlags = 0;
    FreeMyTabClones(mt);
    ClearMyTabSheetFields(&s.psp);
    DestroyWindow(page);
    // The sheet outlives this run, so its pointer is cleared before the context is freed.
    GetSheetWorkArea(&s.psp)->pMyTabContext = nullptr;
    GlobalFree(mt);
}

BENCHMARK(BM_SevenPageDialogs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MyTabClonesOfEveryGroup)->Unit(benchmark::kMillisecond);

}  // namespace
