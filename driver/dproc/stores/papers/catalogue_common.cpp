// Shared pieces of the paper catalogue.
#include "dproc/stores/papers/catalogue_common.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "dproc/stores/papers/catalogue_convert.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/services/sheet/setting_tests.h"

namespace paperdlg {

namespace {

// Moves a cached catalogue list between memory and the per-user printer key, and asks the device
// through VARNEL_D whether it is ready and what its trays hold. A read takes the count, then the
// blob, and hands out the slots only once size, count and check value agree; a write builds the
// same layout. On the device side the caller resolves the address first and passes it to one of
// two queries, which share a helper that runs the model's resend wait before the query that
// counts.
constexpr DWORD kAllGroups = 1023, kPollMs = 500, kResendMessage = 550;

// Holds the key for one call and closes it on every way out; h is null when opening failed, so
// users test it first. Copying is off because two owners would close the same handle.
struct Key {
    HKEY h = nullptr;
    explicit Key(HANDLE hPrinter) { if (!OpenUserPrinterKey(hPrinter, &h)) h = nullptr; }
    ~Key() { if (h) RegCloseKey(h); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
};

PFN_DDProc_GetPrinterInfo_MIB2 mib2()
{
    return reinterpret_cast<PFN_DDProc_GetPrinterInfo_MIB2>(g_DDProc.apfn[DDP_DDProc_GetPrinterInfo_MIB2]);
}

}  // namespace

const OptionItem* FindStaticOptionRows(const char* pszSection) { return FindStaticOptionTable(pszSection); }

// The output is emptied before the lookup, so an unknown section or key leaves an empty text.
// pszKey must not be null, as its length is taken here.
void StaticOptionText(const char* pszSection, const char* pszKey, LPWSTR pszOut, size_t cchOut)
{
    if (!pszOut || cchOut == 0) return;
    pszOut[0] = 0;
    const OptionItem* pTable = FindStaticOptionTable(pszSection);
    if (const OptionItem* it = FindOptionByKeyword(pTable, pszKey, std::strlen(pszKey)))
        CopyBoundedW(pszOut, cchOut, it->name, sizeof it->name / sizeof(WCHAR));
}

BOOL ReadCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, void* pSlots, DWORD* pCount)
{
    if (!pSlots || !pCount) return FALSE;
    *pCount = 0;
    Key key(hPrinter);
    if (!key.h) return FALSE;
    DWORD count = 0, type = 0, cb = sizeof count;
    if (RegQueryValueExW(key.h, blob.pszNum, nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb) != ERROR_SUCCESS ||
        cb != sizeof count)
        return FALSE;
    // Not zero-filled: the query writes it, and nothing of it is used unless it was written whole.
    std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[blob.cbSlots + 4]);
    if (!buf) return FALSE;
    // The room is exactly the intact size, so a longer value fails with ERROR_MORE_DATA and a
    // shorter one shows in cb.
    cb = blob.cbSlots + 4;
    const LONG rc = RegQueryValueExW(key.h, blob.pszList, nullptr, &type, buf.get(), &cb);
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return FALSE;
    // After ERROR_MORE_DATA the buffer's contents are undefined, so the check is skipped then.
    // Count and list are deleted together, as neither is of use alone.
    if (rc == ERROR_MORE_DATA || !IsCatalogueBlobIntact(buf.get(), cb, count, blob)) {
        std::memset(pSlots, 0, blob.cbSlots);
        RegDeleteValueW(key.h, blob.pszNum);
        RegDeleteValueW(key.h, blob.pszList);
        return FALSE;
    }
    std::memcpy(pSlots, buf.get(), blob.cbSlots);
    *pCount = count;
    return TRUE;
}

BOOL WriteCatalogueBlob(HANDLE hPrinter, const CatalogueBlob& blob, const void* pSlots, DWORD nCount)
{
    if (!pSlots) return FALSE;
    Key key(hPrinter);
    if (!key.h) return FALSE;
    if (RegSetValueExW(key.h, blob.pszNum, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&nCount), 4) != ERROR_SUCCESS)
        return FALSE;
    std::vector<BYTE> buf;
    try {
        buf.resize(blob.cbSlots + 4);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    std::memcpy(buf.data(), pSlots, blob.cbSlots);
    // The check value covers the slots alone and sits right behind them, where
    // IsCatalogueBlobIntact looks for it.
    const DWORD check = CalcRegListChecksum(pSlots, blob.cbSlots);
    std::memcpy(buf.data() + blob.cbSlots, &check, 4);
    return RegSetValueExW(key.h, blob.pszList, 0, REG_BINARY, buf.data(), DWORD(buf.size())) == ERROR_SUCCESS;
}

DWORD ResolveSheetDeviceAddress(PageContext ctx, char szAddress[DEV_ADDRESS_CB])
{
    std::memset(szAddress, 0, DEV_ADDRESS_CB);
    WCHAR szName[kUserKeyNameCch] = {};
    if (!GetPrinterNameByHandle(GetSheetPrinter(ctx), szName, kUserKeyNameCch)) szName[0] = 0;
    // Has to run before the address query, which is handed the sheet's DevOption.
    UpdateSheetDevAddress(ctx);
    BOOL bUsb = FALSE;
    const DWORD rc = GetPrinterIPAddressDProc(FALSE, g_DDProc.hLib, szName, GetSheetDevOption(ctx), &bUsb, szAddress);
    szAddress[DEV_ADDRESS_CB - 1] = 0;
    return rc;
}

DeviceWaitParams CatalogueWaitParams(WaitDialog* pDialog)
{
    const UiDeviceModel* m = pUiDeviceModel;
    DeviceWaitParams p{};
    p.dwSeconds = m ? DWORD(m->nSNMP_MIBResendTime) : 0;
    p.bEnabled = m ? DWORD(m->bSNMP_MIBResend) : 0;
    p.pWaitDialog = pDialog;
    p.dwPollMs = kPollMs;
    p.dwMessage = kResendMessage;
    return p;
}

namespace {

// The resend wait (when the model has a resend time), then the query itself; ready from the latter.
BOOL query(const char* pszAddress, const char* pszCommunity, DWORD cTrays, DevTrayPaperRec* pTrays,
           WaitDialog* pDialog, int* pReady)
{
    *pReady = 0;
    const PFN_DDProc_GetPrinterInfo_MIB2 f = mib2();
    if (!f) return FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    int ready = 0;
    // This call is made for its wait: its ready value is dropped, but a failure ends the query.
    // With a resend time of 0 only the call below runs.
    if (m && m->nSNMP_MIBResendTime != 0) {
        DeviceWaitParams wait = CatalogueWaitParams(pDialog);
        if (!f(kAllGroups, FALSE, pszAddress, &ready, 0, nullptr, cTrays, cTrays ? pTrays : nullptr, pszCommunity,
               &wait))
            return FALSE;
    }
    ready = 0;
    if (!f(kAllGroups, FALSE, pszAddress, &ready, 0, nullptr, cTrays, cTrays ? pTrays : nullptr, pszCommunity, nullptr))
        return FALSE;
    *pReady = ready;
    return TRUE;
}

}  // namespace

// Asks for no trays, so the helper passes a null record pointer.
int QueryDeviceReady(const char* pszAddress, const char* pszCommunity, WaitDialog* pDialog)
{
    int ready = 0;
    if (!query(pszAddress, pszCommunity, 0, nullptr, pDialog, &ready)) return kMsgNoAnswerEntry;
    return ready ? 0 : kMsgNotReadyEntry;
}

// A failed call and a printer that is not ready both give FALSE; the caller cannot tell them
// apart.
BOOL QueryTrayPapers(const char* pszAddress, const char* pszCommunity, DWORD cTrays, DevTrayPaperRec* pTrays,
                     WaitDialog* pDialog)
{
    int ready = 0;
    return query(pszAddress, pszCommunity, cTrays, pTrays, pDialog, &ready) && ready;
}

}  // namespace paperdlg
