// Device-option acquisition. Every answer lands in a working copy of the device block; the
// caller's block changes only when the whole query went through.
#include <cstring>
#include <vector>

#include "dproc/services/device/device_acquire.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/media_types.h"
#include "dproc/model/environment/env_tests.h"

namespace {

// Finds out how a printer is reached and asks it for its installed options, tray contents and
// custom papers. GetPrinterIPAddressDProc yields a network address, or recognises a USB port and
// reports why its queue cannot be queried now. AcquireDevOptionsDProc binds the library's exports,
// builds one row per option and tray, has them filled over USB or the network, and maps the
// answers onto the block. Custom papers come last because they need the tray rows already
// answered. Both paths read the model tables from globals, which must be loaded first.
DWORD count_options(const DeviceOptionDef* p)
{
    DWORD n = 0;
    for (; p && p->key[0] && n < DEVDMODE_DEVICE_OPTIONS; ++p)
        ++n;
    return n;
}

// Entry points looked up afresh for each acquisition. They hold no reference to the module, so the
// caller must keep it loaded until the acquisition returns.
struct Exports {
    PFN_DDProc_GetPrinterStatus_USB pfnGetStatusUsb;
    PFN_DDProc_DeletePrinterStatus_USB pfnDeleteStatusUsb;
    PFN_DDProc_IsSupportModel_USB pfnIsSupportModelUsb;
    PFN_DDProc_IsEnableBdcLib pfnIsEnableBdcLib;
    PFN_DDProc_OptionRequest_USB pfnOptionRequestUsb;
    PFN_DDProc_InputTrayStatus_USB pfnInputTrayStatusUsb;
    PFN_DDProc_GetPrinterInfo_MIB2 pfnGetPrinterInfoMib2;
    PFN_MIB_IsAccessOK pfnIsAccessOk;
    FARPROC pfnEntryPaperNameStatus;
    PFN_DDProc_InfinitePaperStatus pfnInfinitePaperStatus;
    FARPROC pfnFBPostCardStatus;
};

// F is deduced from the field, so the untyped export address gets that field's signature; the name
// and the field must therefore match.
template <typename F>
bool bind(HMODULE h, const char* name, F* pfn)
{
    *pfn = reinterpret_cast<F>(GetProcAddress(h, name));
    return *pfn != nullptr;
}

// One missing export fails the whole set, even one the chosen connection would not call. The &=
// does not short-circuit, so the remaining fields are still filled.
bool bind_all(HMODULE h, Exports* e)
{
    bool ok = true;
    ok &= bind(h, "DDProc_GetPrinterStatus_USB", &e->pfnGetStatusUsb);
    ok &= bind(h, "DDProc_DeletePrinterStatus_USB", &e->pfnDeleteStatusUsb);
    ok &= bind(h, "DDProc_IsSupportModel_USB", &e->pfnIsSupportModelUsb);
    ok &= bind(h, "DDProc_IsEnableBdcLib", &e->pfnIsEnableBdcLib);
    ok &= bind(h, "DDProc_OptionRequest_USB", &e->pfnOptionRequestUsb);
    ok &= bind(h, "DDProc_InputTrayStatus_USB", &e->pfnInputTrayStatusUsb);
    ok &= bind(h, "DDProc_GetPrinterInfo_MIB2", &e->pfnGetPrinterInfoMib2);
    ok &= bind(h, "MIB_IsAccessOK", &e->pfnIsAccessOk);
    ok &= bind(h, "DDProc_EntryPaperNameStatus", &e->pfnEntryPaperNameStatus);
    ok &= bind(h, "DDProc_InfinitePaperStatus", &e->pfnInfinitePaperStatus);
    ok &= bind(h, "DDProc_FBPostCardStatus", &e->pfnFBPostCardStatus);
    return ok;
}

// The device's own custom papers, with the trays that hold them; a failure changes nothing.
void acquire_custom_papers(const Exports& e, const AcquireRequest& req, HANDLE hPrinter, const TrayAnswer* pTrays,
                           DWORD cTrays)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m->bAutoAcquireCustomPaper || !m->bSetCustomPaper_Device)
        return;
    std::vector<DevCustomPaperItem> items(DEV_CUSTOM_ITEMS);
    int count = DEV_CUSTOM_ITEMS;
    // The buffer must hold the full DEV_CUSTOM_ITEMS, since that count is offered to the library
    // and BuildDevCustomPaperList expects that many. Items the library leaves alone stay zeroed
    // from the vector.
    if (!e.pfnInfinitePaperStatus(req.pszAddress, &count, items.data(), req.pszCommunity))
        return;
    BuildDevCustomPaperList(items.data());
    // Without tray rows there is nothing to assign, and the new list stays in memory without being
    // saved.
    if (cTrays == 0)
        return;
    for (DWORD i = 0; i < cTrays; ++i) {
        char name[129];
        // The field may fill all 128 bytes without a terminator, so the copy has one byte more.
        std::memcpy(name, pTrays[i].szCustomPaper, 128);
        name[128] = 0;
        // Trays are numbered from 1 here: row 0 is assigned as tray 1.
        AssignDevCustomPaperTray(int(i + 1), name);
    }
    // Saving follows the loop so that the stored list includes the tray assignments.
    SaveDevCustomPaperList(hPrinter);
}

}  // namespace

// Walks the installed devices, keeps those enumerated by USBPRINT, and compares the PortName value
// in each one's device registry key with the port, ignoring case. A device that cannot be read is
// passed over.
BOOL IsUsbPrinterPort(LPCWSTR pszPort)
{
    if (!pszPort || GetWinVersionKind() < 1)
        return FALSE;
    // DIGCF_PRESENT is not given, so devices that are unplugged at the moment are listed too. A
    // match says the port belongs to a USB printer, not that it is connected.
    HDEVINFO hSet = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    if (hSet == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL bFound = FALSE;
    std::vector<BYTE> buf(64);
    for (DWORD i = 0; !bFound; ++i) {
        SP_DEVINFO_DATA dev{};
        dev.cbSize = sizeof dev;
        if (!SetupDiEnumDeviceInfo(hSet, i, &dev))
            break;
        DWORD type = 0, cbNeeded = 0;
        BOOL bRead = SetupDiGetDeviceRegistryPropertyW(hSet, &dev, SPDRP_ENUMERATOR_NAME, &type, buf.data(),
                                                       DWORD(buf.size()), &cbNeeded);
        // The buffer grows only when the property did not fit and keeps its size for later
        // devices, so the retry is rarely needed.
        if (!bRead && GetLastError() == ERROR_INSUFFICIENT_BUFFER && cbNeeded > buf.size()) {
            buf.resize(cbNeeded);
            bRead = SetupDiGetDeviceRegistryPropertyW(hSet, &dev, SPDRP_ENUMERATOR_NAME, &type, buf.data(),
                                                      DWORD(buf.size()), &cbNeeded);
        }
        if (!bRead)
            continue;
        WCHAR szEnum[64] = {};
        // The copy stops one character short of szEnum, which keeps its last zero as terminator
        // however long the property is.
        std::memcpy(szEnum, buf.data(), std::min<size_t>(buf.size(), sizeof szEnum - sizeof(WCHAR)));
        if (lstrcmpiW(szEnum, u"USBPRINT") != 0)
            continue;
        HKEY hKey = SetupDiOpenDevRegKey(hSet, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        // This call reports failure as INVALID_HANDLE_VALUE, not as null.
        if (hKey == static_cast<HKEY>(INVALID_HANDLE_VALUE))
            continue;
        for (DWORD v = 0;; ++v) {
            WCHAR szName[256];
            DWORD cchName = 256, dwType = 0;
            WCHAR szData[261] = {};
            // 520 of the array's 522 bytes are offered, so text stored without a terminator still
            // ends at the last zero.
            DWORD cbData = 520;
            if (RegEnumValueW(hKey, v, szName, &cchName, nullptr, &dwType, reinterpret_cast<LPBYTE>(szData),
                              &cbData) != ERROR_SUCCESS)
                break;
            if (dwType == REG_SZ && lstrcmpiW(szName, u"PortName") == 0 && lstrcmpiW(szData, pszPort) == 0) {
                bFound = TRUE;
                break;
            }
        }
        RegCloseKey(hKey);
    }
    SetupDiDestroyDeviceInfoList(hSet);
    return bFound;
}

BOOL IsUsbAttachedPrinter(HANDLE hPrinter)
{
    DWORD cb = 0;
    // The first call is meant to fail and only delivers the size needed. The strings of the
    // structure lie in the same buffer, so pPortName is valid only while buf lives.
    GetPrinterW(hPrinter, 5, nullptr, 0, &cb);
    if (cb == 0)
        return FALSE;
    std::vector<BYTE> buf(cb);
    if (!GetPrinterW(hPrinter, 5, buf.data(), cb, &cb))
        return FALSE;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_5W*>(buf.data());
    return pi->pPortName ? IsUsbPrinterPort(pi->pPortName) : FALSE;
}

// Each output pointer may be null, and then that item is skipped. On FALSE none of them has been
// written.
BOOL GetPrinterQueueState(HANDLE hPrinter, DWORD* pdwStatus, DWORD* pdwAttributes, BOOL* pbJobsQueued)
{
    DWORD cb = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &cb);
    if (cb == 0)
        return FALSE;
    std::vector<BYTE> buf(cb);
    if (!GetPrinterW(hPrinter, 2, buf.data(), cb, &cb))
        return FALSE;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    if (pdwStatus)
        *pdwStatus = pi->Status;
    if (pdwAttributes)
        *pdwAttributes = pi->Attributes;
    if (pbJobsQueued) {
        DWORD cbNeeded = 0, cReturned = 0;
        // Asks for one job with no buffer. An empty queue succeeds with nothing to return, while a
        // waiting job fails for lack of space, so that error means jobs are queued without reading
        // one.
        const BOOL ok = EnumJobsW(hPrinter, 0, 1, 1, nullptr, 0, &cbNeeded, &cReturned);
        *pbJobsQueued = !ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER;
    }
    return TRUE;
}

// Returns an AddressResult. pbUsb and szAddress are written only for ADDR_OK; for a USB printer
// the address is then empty and *pbUsb is TRUE.
DWORD GetPrinterIPAddressDProc(BOOL bCheckUsb, HMODULE hDDProc, LPCWSTR pszPrinter, const DevOption* pDevOption,
                               BOOL* pbUsb, char szAddress[DEV_ADDRESS_CB])
{
    char buf[DEV_ADDRESS_CB] = {};
    if (!hDDProc || !pszPrinter || !pDevOption)
        return ADDR_BAD_ARGUMENT;
    auto pfn = reinterpret_cast<PFN_DDProc_GetPrinterIPAddress>(GetProcAddress(hDDProc, "DDProc_GetPrinterIPAddress"));
    if (!pfn)
        return ADDR_NO_EXPORT;
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(pszPrinter, &hPrinter, nullptr))
        return ADDR_NO_PRINTER;
    DWORD result = ADDR_OK;
    BOOL bUsb = FALSE;
    DWORD cbNeeded = 0;
    if (!pfn(pszPrinter, pDevOption, buf, DEV_ADDRESS_CB, &cbNeeded)) {
        // Clears whatever the failed call left behind, so a USB result cannot carry a partial
        // address.
        std::memset(buf, 0, sizeof buf);
        result = ADDR_NONE;
        if (bCheckUsb && IsVistaOrLater() && IsUsbAttachedPrinter(hPrinter)) {
            DWORD status = 0, attributes = 0;
            BOOL busy = FALSE;
            result = ADDR_OK;
            bUsb = TRUE;
            // The first matching condition wins: a printer both offline and paused gives
            // ADDR_USB_OFFLINE. If the queue state cannot be read, the result stays ADDR_OK.
            if (GetPrinterQueueState(hPrinter, &status, &attributes, &busy)) {
                if (!(attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI))
                    result = ADDR_USB_NO_BIDI;
                else if ((attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) || (status & PRINTER_STATUS_OFFLINE))
                    result = ADDR_USB_OFFLINE;
                else if (status & PRINTER_STATUS_PAUSED)
                    result = ADDR_USB_PAUSED;
                else if (busy)
                    result = ADDR_USB_BUSY;
            }
        }
    }
    if (result == ADDR_OK) {
        if (pbUsb)
            *pbUsb = bUsb;
        if (szAddress) {
            std::memset(szAddress, 0, DEV_ADDRESS_CB);
            // 63 bytes are copied over a cleared buffer, so the 64th is always the terminator.
            std::memcpy(szAddress, buf, DEV_ADDRESS_CB - 1);
        }
    }
    ClosePrinter(hPrinter);
    return result;
}

// Returns an AcquireResult. On any code but ACQ_OK the block and both change flags are left
// untouched. ACQ_OK may also mean that the printer was only woken; the flags are then FALSE and
// the block is unchanged.
DWORD AcquireDevOptionsDProc(const AcquireRequest& req, DevOption* pDevOption, BOOL* pbOptionsChanged,
                             BOOL* pbTraysChanged)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!req.hDDProc || !req.pszPrinter || !m || (req.bAskOptions && !g_pDeviceOptionDef) ||
        (req.bAskTrays && !g_pMediaTypeLists) || !pDevOption)
        return ACQ_BAD_ARGUMENT;
    Exports e{};
    if (!bind_all(req.hDDProc, &e))
        return ACQ_NO_EXPORT;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hPrinter = nullptr;
    if (!OpenPrinterW(req.pszPrinter, &hPrinter, &defaults))
        return ACQ_NO_PRINTER;

    auto* pWork = static_cast<DevOption*>(HeapAlloc(GetProcessHeap(), 0, sizeof(DevOption)));
    std::vector<OptionAnswer> options;
    std::vector<TrayAnswer> trays;
    UsbStatusList pUsb = nullptr;
    BOOL bOptionsChanged = FALSE, bTraysChanged = FALSE;
    DWORD result = ACQ_OK;
    // Every return after the printer is opened must go through here, since it releases the handle,
    // the USB status list and the working block. It captures by reference, so it sees pUsb once
    // that is set.
    auto finish = [&](DWORD code) {
        ClosePrinter(hPrinter);
        if (pUsb)
            e.pfnDeleteStatusUsb(pUsb);
        if (pWork)
            HeapFree(GetProcessHeap(), 0, pWork);
        return code;
    };
    if (!pWork)
        return finish(ACQ_NO_MEMORY);
    std::memcpy(pWork, pDevOption, sizeof(DevOption));

    // The quick reachability test is for network printers only and is skipped with the resend
    // switch on, where the query itself deals with a printer that does not answer yet.
    if (!m->bSNMP_MIBResend && !req.bUsb && !e.pfnIsAccessOk(req.pszAddress, req.pszCommunity))
        return finish(ACQ_NO_ANSWER);

    // The vectors can throw when memory runs out; catching it here turns that into a return code
    // and still runs the cleanup.
    try {
        if (req.bAskOptions) {
            options.resize(count_options(g_pDeviceOptionDef));
            for (size_t i = 0; i < options.size(); ++i)
                lstrcpynA(options[i].szOption, g_pDeviceOptionDef[i].key, 32);
        }
        if (req.bAskTrays && m->pInTray) {
            DWORD nRecord = 0;
            for (const OptionItem* it = m->pInTray; it->key[0] && it->cb >= sizeof(OptionItem);
                 it = reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(it) + it->cb)) {
                if (it->value == DMBIN_AUTO_SOURCE)
                    continue;
                TrayAnswer row{};
                lstrcpynA(row.szTray, it->key, 32);
                trays.push_back(row);
                // The block has 18 tray records: a model with more trays asks for all, keeps 18.
                if (nRecord < DEVDMODE_TRAYS) {
                    // This addressing relies on the tray records lying at the very start of the
                    // block: record 2 begins at twice sizeof(TraySetting). Key and source are set
                    // now so that each record already names its tray when the answers are applied.
                    BYTE* rec = reinterpret_cast<BYTE*>(pWork) + nRecord * sizeof(TraySetting);
                    std::memset(rec + TRAYREC_KEY, 0, 32);
                    std::memcpy(rec + TRAYREC_KEY, row.szTray, 32);
                    const LONG source = it->value;
                    std::memcpy(rec + TRAYREC_SOURCE, &source, 4);
                    ++nRecord;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return finish(ACQ_NO_MEMORY);
    }

    // The row pointers are taken only from here on, because push_back may have moved the tray rows
    // while they were being collected.
    const DWORD cOptions = DWORD(options.size()), cTrays = DWORD(trays.size());
    if (req.bUsb) {
        pUsb = e.pfnGetStatusUsb(hPrinter);
        if (!pUsb)
            return finish(ACQ_NO_ANSWER);
        // The status list must be fetched first, as the model check and both USB requests work
        // from it.
        if (!e.pfnIsSupportModelUsb(hPrinter, pUsb))
            return finish(ACQ_NOT_DONE);
        if (cOptions && !e.pfnOptionRequestUsb(hPrinter, pUsb, cOptions, options.data()))
            return finish(ACQ_USB_OPTIONS);
        if (cTrays && !e.pfnInputTrayStatusUsb(hPrinter, pUsb, cTrays, trays.data()))
            return finish(ACQ_USB_TRAYS);
    } else {
        if (!e.pfnIsEnableBdcLib())
            return finish(ACQ_NO_BIDI_LIB);
        int done = 0;
        if (!e.pfnGetPrinterInfoMib2(req.dwGroups, req.bQuery, req.pszAddress, &done, cOptions,
                                     cOptions ? options.data() : nullptr, cTrays, cTrays ? trays.data() : nullptr,
                                     req.pszCommunity, req.pWait))
            return finish(ACQ_NO_ANSWER);
        if (!done) {
            // With the resend switch on, VARNEL_D only wakes the printer and asks for nothing, so done is
            // always 0: the printer answered, and there are no answers to apply (empty tray rows would
            // store unknown sizes). The caller's next call, without the wait record, brings them.
            if (req.pWait && req.pWait->bEnabled) {
                if (pbOptionsChanged)
                    *pbOptionsChanged = FALSE;
                if (pbTraysChanged)
                    *pbTraysChanged = FALSE;
                return finish(ACQ_OK);
            }
            return finish(ACQ_NOT_DONE);
        }
    }

    // Both functions write to the working block, so a change flag describes the difference from
    // the caller's settings.
    ApplyOptionAnswers(options.data(), cOptions, pWork, &bOptionsChanged);
    ApplyTrayAnswers(trays.data(), cTrays, pWork, &bTraysChanged);
    acquire_custom_papers(e, req, hPrinter, trays.data(), cTrays);

    if (pbOptionsChanged)
        *pbOptionsChanged = bOptionsChanged;
    if (pbTraysChanged)
        *pbTraysChanged = bTraysChanged;
    // The commit comes after the last step that can return an error, so the caller never sees a
    // half-updated block.
    std::memcpy(pDevOption, pWork, sizeof(DevOption));
    return finish(result);
}
