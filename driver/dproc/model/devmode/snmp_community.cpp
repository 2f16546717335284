/*
 * Fetches one printer-data value into a caller's fixed buffer; past the argument check, buffer and
 * count are cleared before the spooler is asked.
 */
#include "dproc/model/devmode/snmp_community.h"

#include <cstring>

#include "plat/spooler.h"

BOOL ReadSnmpCommunityName(HANDLE hPrinter, BYTE* pBuf, DWORD* pcb)
{
    if (!pBuf || !pcb) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(pBuf, 0, kSnmpCommunityBytes);
    *pcb = 0;
    if (!hPrinter) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD type = 0, need = 0;
    const DWORD err = GetPrinterDataW(hPrinter, u"SNMPReadCommunityName", &type, pBuf,
                                      kSnmpCommunityBytes, &need);
    // On failure the bytes are wiped again, since the query may have written some.
    if (err != ERROR_SUCCESS || need > kSnmpCommunityBytes) {
        std::memset(pBuf, 0, kSnmpCommunityBytes);
        SetLastError(err != ERROR_SUCCESS ? err : ERROR_MORE_DATA);
        return FALSE;
    }
    *pcb = need;
    return TRUE;
}
