/*
 * Asks the spooler for a printer's level 0 record and takes the queue name and change number from
 * it. Both outputs are written together, and only on success.
 */
#include "common/printer_change.h"

#include <cstring>
#include <vector>

BOOL GetPrinterChangeStamp(HANDLE printer, std::u16string* name, DWORD* changeId) {
    if (!name || !changeId) return FALSE;
    std::vector<BYTE> b(1024);
    DWORD need = 0;
    if (!GetPrinterW(printer, 0, b.data(), DWORD(b.size()), &need)) {
        // One retry is made, and only when the spooler asks for more than the 1024 bytes already
        // offered.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= b.size()) return FALSE;
        b.assign(need, 0);
        if (!GetPrinterW(printer, 0, b.data(), DWORD(b.size()), &need)) return FALSE;
    }
    PRINTER_INFO_STRESS info;
    std::memcpy(&info, b.data(), sizeof info);
    // The name must end inside the answer; a name the spooler did not give is no key.
    const BYTE* begin = b.data();
    const BYTE* end = begin + b.size();
    const BYTE* p = reinterpret_cast<const BYTE*>(info.pPrinterName);
    if (!p || p < begin || p >= end) return FALSE;
    std::u16string text;
    // Each step needs a whole character left, so an unterminated name ends in FALSE.
    for (; p + sizeof(WCHAR) <= end; p += sizeof(WCHAR)) {
        WCHAR c;
        std::memcpy(&c, p, sizeof c);
        if (!c) {
            *name = std::move(text);
            *changeId = info.cChangeID;
            return TRUE;
        }
        text.push_back(c);
    }
    return FALSE;
}
