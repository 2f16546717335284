// Fetching the printer's colour resources: the printer is woken (with the cancellable wait), asked
// whether it answers, then asked for its record through VARNEL_D.
#include <cstring>
#include <memory>
#include <new>

#include "dproc/stores/colours/color_cache.h"
#include "dproc/services/device/device_acquire.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/stores/papers/catalogue_common.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/windows/ui_objects.h"
#include "dproc/services/wait/wait_dialog.h"

namespace {

// The common frame; fetch asks for the record once the printer answered and stores it on success.
template <class Fetch>
BOOL acquire(HWND hDlg, PageContext ctx, BOOL byUser, Fetch&& fetch)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    WaitCursor hourglass{};
    InitWaitCursor(&hourglass);
    WaitDialog wait{};
    InitWaitDialog(&wait, GetSheetPrinter(ctx));
    bool started = false;
    // Each early return in this lambda leads to the shared clean-up below. The value is 0 for
    // success, otherwise the number of the message to show.
    const int failure = [&]() -> int {
        char address[DEV_ADDRESS_CB] = {};
        if (paperdlg::ResolveSheetDeviceAddress(ctx, address) != 0) return COLOR_MSG_NO_ANSWER;
        // The address is kept in the work area even when the printer then fails to answer.
        std::memcpy(w->szDeviceAddress, address, sizeof w->szDeviceAddress);
        // A silent fetch keeps the wait in front of its dialog; the user's own stands alone.
        StartWaitDialog(&wait, byUser ? nullptr : hDlg);
        started = true;
        char community[SNMP_COMMUNITY_CB] = {};
        GetSnmpReadCommunity(GetSheetPrinter(ctx), community, sizeof community);
        // A nonzero result ends the attempt before the record is requested and is used as the
        // message number.
        if (const int rc = paperdlg::QueryDeviceReady(address, community, &wait)) return rc;
        BeginWaitCursor(&hourglass);
        const bool ok = fetch(address, community);
        EndWaitCursor(&hourglass);
        return ok ? 0 : COLOR_MSG_NO_ANSWER;
    }();
    // The wait is stopped before the message box opens, and only if it was started; an unresolved
    // address gets here without one.
    if (started) StopWaitDialog(&wait);
    if (byUser && failure) MyMessageBox(hDlg, COLOR_MSG_CAPTION, failure, 0, MB_OK | MB_ICONWARNING, 0, 0);
    TermWaitDialog(&wait);
    TermWaitCursor(&hourglass);
    return failure == 0;
}

}  // namespace

BOOL AcquireColorResources(HWND hDlg, PageContext ctx, BOOL byUser)
{
    return acquire(hDlg, ctx, byUser, [&](const char* address, const char* community) {
        auto f = reinterpret_cast<PFN_DDProc_ColorConfigStatus>(g_DDProc.apfn[DDP_DDProc_ColorConfigStatus]);
        std::unique_ptr<ColorConfigRecord> rec(new (std::nothrow) ColorConfigRecord());
        // A missing entry point, lack of memory and a refused request all count as a failed fetch.
        // The cache is cleared only after this test, which is how it keeps its old content on
        // failure.
        if (!f || !rec || !f(address, rec.get(), community)) return false;
        ColorResourceCache& c = GetSheetWorkArea(ctx)->colorCache;
        std::memset(&c, 0, sizeof c);
        return StoreColorConfigRecord(rec.get(), &c) != FALSE;
    });
}

BOOL AcquireToneCurves(HWND hDlg, PageContext ctx, BOOL byUser)
{
    return acquire(hDlg, ctx, byUser, [&](const char* address, const char* community) {
        auto f = reinterpret_cast<PFN_DDProc_MonoConfigStatus>(g_DDProc.apfn[DDP_DDProc_MonoConfigStatus]);
        std::unique_ptr<MonoConfigRecord> rec(new (std::nothrow) MonoConfigRecord());
        if (!f || !rec || !f(address, rec.get(), community)) return false;
        ToneCurveCache& t = GetSheetWorkArea(ctx)->toneCache;
        // The choice lists for images and text live in this cache too, so the clearing empties
        // them; BuildSheetToneCurveChoices has to run again before they are used.
        std::memset(&t, 0, sizeof t);
        return StoreMonoConfigRecord(rec.get(), &t) != FALSE;
    });
}

void OpenColorResourceCache(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    std::memset(&w->colorCache, 0, sizeof w->colorCache);
    const DevOption* dev = GetSheetDevOption(ctx);
    // The printer is asked only when automatic acquisition is set. A failed fetch ends in the
    // stored copy, just as when the setting is off.
    if (dev && dev->nAutoAcquisition && AcquireColorResources(hDlg, ctx, FALSE))
        SaveColorResourceCache(ctx);
    else
        LoadColorResourceCache(ctx);
    // The heads come after the fetch or load because the derived lists are copied from the lists
    // just filled. The check comes last, since it compares selections with those derived lists as
    // well.
    FillColorResourceHeads(ctx);
    ValidateColorResourceSelections(ctx);
}

void OpenToneCurveCache(HWND hDlg, PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    // This clears the choice lists along with the curves, so they are to be built after this call,
    // not before it.
    std::memset(&w->toneCache, 0, sizeof w->toneCache);
    const DevOption* dev = GetSheetDevOption(ctx);
    if (dev && dev->nAutoAcquisition && AcquireToneCurves(hDlg, ctx, FALSE))
        SaveToneCurveCache(ctx);
    else
        LoadToneCurveCache(ctx);
}
