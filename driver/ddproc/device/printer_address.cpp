/*
 * Finds a printer's network address as narrow text, taken from the device options when their mode
 * byte is set and otherwise looked up through the opened printer's port. Both ways report the
 * required size, and a buffer that is too small fails with ERROR_INSUFFICIENT_BUFFER.
 */
#include "ddproc/device/printer_address.h"

#include <cstring>

#include "common/net_address.h"

namespace {

BOOL too_small(DWORD needed, DWORD* pcbNeeded) {
    if (pcbNeeded) *pcbNeeded = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
}

}  // namespace

BOOL GetPortIPAddress(HANDLE hPrinter, char* pszAddress, DWORD cbAddress, DWORD* pcbNeeded) {
    return GetPrinterNetAddressEx(hPrinter, TRUE, pszAddress, pcbNeeded, cbAddress) ? TRUE : FALSE;
}

PLAT_EXPORT BOOL DDProc_GetPrinterIPAddress(LPCWSTR pszPrinter, const DevOption* pOption, char* pszAddress,
                                            DWORD cbAddress, DWORD* pcbNeeded) {
    if (!pOption) return FALSE;
    // A null buffer counts as size 0, which turns the call into a size query.
    if (!pszAddress) cbAddress = 0;
    BYTE mode = 0;
    std::memcpy(&mode, reinterpret_cast<const BYTE*>(pOption) + offsetof(DevOption, nDestCustomize), 1);
    if (mode != 0) {
        WCHAR typed[64] = {};
        std::memcpy(typed, reinterpret_cast<const BYTE*>(pOption) + offsetof(DevOption, szIPAddress), sizeof typed);
        // The copied field may lack a terminator, so one is forced; at most 63 characters survive.
        typed[63] = 0;
        if (!typed[0]) return FALSE;
        // Length -1 includes the terminator: eight plain characters need 9 bytes.
        const int need = WideCharToMultiByte(CP_ACP, 0, typed, -1, nullptr, 0, nullptr, nullptr);
        if (need <= 0) return FALSE;
        if (DWORD(need) > cbAddress) return too_small(DWORD(need), pcbNeeded);
        WideCharToMultiByte(CP_ACP, 0, typed, -1, pszAddress, int(cbAddress), nullptr, nullptr);
        if (pcbNeeded) *pcbNeeded = DWORD(need);
        return TRUE;
    }
    HANDLE h = nullptr;
    if (!pszPrinter || !OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, nullptr)) return FALSE;
    DWORD needed = 0;
    SetLastError(ERROR_SUCCESS);
    BOOL found = GetPortIPAddress(h, pszAddress, cbAddress, &needed);
    // Closed before the result is examined, so no return path leaks the handle.
    ClosePrinter(h);
    if (!found) return FALSE;
    // The port routes report an address that did not fit as found; the caller's buffer was left unwritten.
    if (needed > cbAddress) return too_small(needed, pcbNeeded);
    if (pcbNeeded) *pcbNeeded = needed;
    return TRUE;
}
