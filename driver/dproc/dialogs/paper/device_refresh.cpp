// The device's custom papers fetched again for the Custom Paper Setting dialog.
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dproc/dialogs/paper/custom_paper_dlg.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/ui_objects.h"

namespace {

// One tray record per input tray of the model, the automatic one left out.
std::vector<DevTrayPaperRec> tray_records()
{
    std::vector<DevTrayPaperRec> trays;
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m) return trays;
    const OptionItem* a = paperdlg::FindOptionByKeyword(m->pInTray, "InTrayAuto", 10);
    // The model's own row for the automatic tray decides its value; the standard driver constant
    // stands in when there is no such row.
    const LONG autoTray = a ? a->value : LONG(DMBIN_AUTO_SOURCE);
    // Rows vary in size, so each step advances by the row's own cb. The walk ends at an empty key,
    // at a row smaller than OptionItem (a cb of 0 would otherwise loop forever) or at
    // CATALOGUE_TRAYS records.
    for (const OptionItem* it = m->pInTray; it && it->key[0] && it->cb >= sizeof(OptionItem) && trays.size() < CATALOGUE_TRAYS;
         it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb)) {
        if (it->value == autoTray) continue;
        DevTrayPaperRec r{};
        std::memcpy(r.szTray, it->key, strnlen(it->key, 31));
        trays.push_back(r);
    }
    return trays;
}

}  // namespace

// Returns 0, or the message id of the failure after showing it. The work sits in a lambda so that
// each early return still reaches the common clean-up below.
int RefreshDeviceCustomPapers(HWND hDlg, PageContext ctx)
{
    WaitCursor hourglass{};
    InitWaitCursor(&hourglass);
    WaitDialog wait{};
    InitWaitDialog(&wait, GetSheetPrinter(ctx));
    bool started = false;
    const int failure = [&]() -> int {
        char address[DEV_ADDRESS_CB] = {};
        // Resolved before the wait dialog starts, so a failure here leaves nothing to stop.
        if (paperdlg::ResolveSheetDeviceAddress(ctx, address) != 0) return CPM_NO_ANSWER;
        StartWaitDialog(&wait, hDlg);
        started = true;
        char community[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
        if (const int rc = paperdlg::QueryDeviceReady(address, community, &wait)) return rc;
        std::vector<DevTrayPaperRec> trays = tray_records();
        std::unique_ptr<DevCustomPaperItem[]> items(new (std::nothrow) DevCustomPaperItem[DEV_CUSTOM_ITEMS]());
        if (!items) return CPM_NO_ANSWER;
        BeginWaitCursor(&hourglass);
        BOOL ok = paperdlg::QueryTrayPapers(address, community, DWORD(trays.size()), trays.empty() ? nullptr : trays.data(),
                                            &wait);
        if (ok) {
            auto f = reinterpret_cast<PFN_DDProc_InfinitePaperStatus>(g_DDProc.apfn[DDP_DDProc_InfinitePaperStatus]);
            int count = DEV_CUSTOM_ITEMS;
            // A missing entry point counts as a failed query.
            ok = f && f(address, &count, items.get(), community);
        }
        EndWaitCursor(&hourglass);
        if (!ok) return CPM_NO_ANSWER;
        // Reached only when both queries succeeded, so a failure leaves the existing list alone.
        BuildDevCustomPaperList(items.get());
        for (size_t j = 0; j < trays.size(); ++j) {
            // The loaded paper's name, cut at its field when the device left no terminator.
            char name[sizeof trays[j].szCustomPaper + 1] = {};
            std::memcpy(name, trays[j].szCustomPaper, sizeof trays[j].szCustomPaper);
            // Tray numbers start at 1 and follow the model's order without the automatic tray: for
            // the rows auto, A, B, tray A is 1 and B is 2.
            AssignDevCustomPaperTray(int(j + 1), name);
        }
        return 0;
    }();
    // The wait dialog is stopped before the message box appears, and only if it was started.
    if (started) StopWaitDialog(&wait);
    if (failure) MyMessageBox(hDlg, CPM_WARN_CAPTION, failure, 0, MB_OK | MB_ICONWARNING, 0, 0);
    TermWaitDialog(&wait);
    TermWaitCursor(&hourglass);
    return failure;
}
