// Facts about a printer by query code. The DEVMODE query is the slow one and goes through the
// per-user cache; every answer from the spooler is bounded by the buffer the spooler filled.
#include "dproc/model/devmode/printer_info.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/printer_change.h"
#include "common/driver_dmode.h"
#include "dproc/model/devmode/level9_cache.h"
#include "common/registry_lists.h"

namespace {

template <typename Call>
std::vector<BYTE> grown(Call call) {
    std::vector<BYTE> buf(1024);
    for (int tries = 0; tries < 4; ++tries) {
        DWORD need = 0;
        if (call(buf.data(), DWORD(buf.size()), &need)) return buf;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= buf.size()) break;
        buf.assign(need, 0);
    }
    return {};
}

std::vector<BYTE> printer_level(HANDLE h, DWORD level) {
    return grown([&](BYTE* p, DWORD cb, DWORD* need) { return GetPrinterW(h, level, p, cb, need); });
}

std::vector<BYTE> driver_level(HANDLE h, DWORD level) {
    return grown([&](BYTE* p, DWORD cb, DWORD* need) { return GetPrinterDriverW(h, nullptr, level, p, cb, need); });
}

template <typename Info>
bool info_of(const std::vector<BYTE>& b, Info* out) {
    if (b.size() < sizeof(Info)) return false;
    std::memcpy(out, b.data(), sizeof(Info));
    return true;
}

// Copies a text cut to the buffer; the last character of the buffer stays the terminator.
BOOL put_text(const WCHAR* text, BYTE* pBuf, DWORD cbBuf) {
    const DWORD cch = cbBuf / sizeof(WCHAR);
    if (!text || !cch) return FALSE;
    auto* out = reinterpret_cast<WCHAR*>(pBuf);
    DWORD i = 0;
    for (; i + 1 < cch && text[i]; ++i) out[i] = text[i];
    out[i] = 0;
    return TRUE;
}

BOOL put_dword(DWORD v, BYTE* pBuf, DWORD cbBuf) {
    if (cbBuf < sizeof v) return FALSE;
    std::memcpy(pBuf, &v, sizeof v);
    return TRUE;
}

BOOL driver_folder(BYTE* pBuf, DWORD cbBuf, bool withVersion) {
    std::vector<BYTE> b = grown([](BYTE* p, DWORD cb, DWORD* need) {
        return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, p, cb, need);
    });
    if (b.empty()) return FALSE;
    b.push_back(0);
    b.push_back(0);   // the folder text is terminated whatever the spooler wrote
    std::u16string folder(reinterpret_cast<const WCHAR*>(b.data()));
    if (!put_text(folder.c_str(), pBuf, cbBuf)) return FALSE;
    if (!withVersion) return TRUE;
    if ((folder.size() + 3) * sizeof(WCHAR) > cbBuf) return FALSE;   // "\3" and its terminator
    return put_text((folder + u"\\3").c_str(), pBuf, cbBuf);
}

// The DEVMODE that pDevMode points to inside the spooler's answer, checked to lie wholly in it.
bool devmode_in(const std::vector<BYTE>& answer, const DEVMODEW* pdm, DWORD* pcb) {
    const BYTE* begin = answer.data();
    const BYTE* end = begin + answer.size();
    const BYTE* p = reinterpret_cast<const BYTE*>(pdm);
    if (!pdm || p < begin || p > end || size_t(end - p) < offsetof(DEVMODEW, dmFields)) return false;
    WORD dmSize, dmDriverExtra;
    std::memcpy(&dmSize, p + offsetof(DEVMODEW, dmSize), sizeof dmSize);
    std::memcpy(&dmDriverExtra, p + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
    const DWORD cb = DWORD(dmSize) + dmDriverExtra;
    if (dmSize < offsetof(DEVMODEW, dmFields) || cb > size_t(end - p)) return false;
    *pcb = cb;
    return true;
}

}  // namespace

BOOL GetUserDevMode(HANDLE hPrinter, BYTE* pBuf, DWORD cbBuf, DWORD) {
    // The entry answers only while the queue's change number is the one it was filled under: a DEVMODE
    // stored by any process since then wins. Without that number or the caller's identity the cache is
    // neither read nor filled.
    std::u16string name, owner;
    DWORD changeId = 0;
    const bool cacheable = GetPrinterChangeStamp(hPrinter, &name, &changeId) && !name.empty() &&
                           GetCallerSidText(&owner) == ERROR_SUCCESS && !owner.empty();
    // Every answer leaves without the plain-text key fields, whatever put them there.
    auto hand_out = [&](std::vector<BYTE>& dm) {
        ScrubDevModeSecrets(dm.data(), DWORD(dm.size()));
        if (pBuf && cbBuf) std::memcpy(pBuf, dm.data(), cbBuf < dm.size() ? cbBuf : dm.size());
    };
    std::vector<BYTE> found;
    if (cacheable && Level9CacheLookup(name.c_str(), owner, changeId, &found)) {
        hand_out(found);
        return TRUE;
    }
    const DWORD clearCount = cacheable ? Level9CacheClearCount() : 0;

    std::vector<BYTE> answer(32768);
    DWORD need = 0;
    if (!GetPrinterW(hPrinter, 9, answer.data(), DWORD(answer.size()), &need)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || need <= answer.size()) return FALSE;
        // A per-user DEVMODE above the first guess is still the user's; ask again at its size.
        answer.assign(need, 0);
        if (!GetPrinterW(hPrinter, 9, answer.data(), DWORD(answer.size()), &need)) return FALSE;
    }
    PRINTER_INFO_9W i9 = {};
    info_of(answer, &i9);
    const DEVMODEW* pdm = nullptr;
    if (need > sizeof(PRINTER_INFO_9W) && i9.pDevMode) {
        pdm = i9.pDevMode;
    } else {
        answer = printer_level(hPrinter, 8);
        PRINTER_INFO_8W i8 = {};
        if (!info_of(answer, &i8) || !i8.pDevMode) return FALSE;
        pdm = i8.pDevMode;
    }
    DWORD cb = 0;
    if (!devmode_in(answer, pdm, &cb)) return FALSE;
    found.assign(reinterpret_cast<const BYTE*>(pdm), reinterpret_cast<const BYTE*>(pdm) + cb);
    hand_out(found);
    if (cacheable) Level9CacheStore(name.c_str(), owner, changeId, found.data(), cb, clearCount);
    return TRUE;
}

BOOL GetPrinterInfoByCode(HANDLE hPrinter, BYTE* pBuf, DWORD cbBuf, DWORD dwCode) {
    if (!pBuf) return FALSE;
    std::memset(pBuf, 0, cbBuf);
    switch (dwCode) {
    case PIC_DRIVER_NAME:
    case PIC_DRIVER_NAME_B: {
        DRIVER_INFO_1W i;
        return info_of(driver_level(hPrinter, 1), &i) && put_text(i.pName, pBuf, cbBuf);
    }
    case PIC_DRIVER_DIR_V3:
    case PIC_DRIVER_DIR_V3_B:
    case PIC_DRIVER_DIR_V3_C:
        return driver_folder(pBuf, cbBuf, true);
    case PIC_DRIVER_DIR: {
        DWORD need = 0;
        return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, pBuf, cbBuf, &need);
    }
    case PIC_PRINT_PROCESSOR: {
        PRINTER_INFO_2W i;
        return info_of(printer_level(hPrinter, 2), &i) && put_text(i.pPrintProcessor, pBuf, cbBuf);
    }
    case PIC_USER_DEVMODE:
        return GetUserDevMode(hPrinter, pBuf, cbBuf, dwCode);
    case PIC_PORT_NAME: {
        PRINTER_INFO_5W i;
        return info_of(printer_level(hPrinter, 5), &i) && put_text(i.pPortName, pBuf, cbBuf);
    }
    case PIC_ATTRIBUTES_L2: {
        PRINTER_INFO_2W i;
        return cbBuf >= sizeof(DWORD) && info_of(printer_level(hPrinter, 2), &i) && put_dword(i.Attributes, pBuf, cbBuf);
    }
    case PIC_PRINTER_NAME: {
        PRINTER_INFO_4W i;
        return info_of(printer_level(hPrinter, 4), &i) && put_text(i.pPrinterName, pBuf, cbBuf);
    }
    case PIC_ATTRIBUTES_L4: {
        PRINTER_INFO_4W i;
        return cbBuf >= sizeof(DWORD) && info_of(printer_level(hPrinter, 4), &i) && put_dword(i.Attributes, pBuf, cbBuf);
    }
    case PIC_ATTRIBUTES_L5: {
        PRINTER_INFO_5W i;
        return cbBuf >= sizeof(DWORD) && info_of(printer_level(hPrinter, 5), &i) && put_dword(i.Attributes, pBuf, cbBuf);
    }
    case PIC_HELP_FILE: {
        DRIVER_INFO_3W i;
        return info_of(driver_level(hPrinter, 3), &i) && put_text(i.pHelpFile, pBuf, cbBuf);
    }
    case PIC_DATA_FILE: {
        DRIVER_INFO_3W i;
        return info_of(driver_level(hPrinter, 3), &i) && put_text(i.pDataFile, pBuf, cbBuf);
    }
    default:
        return FALSE;
    }
}

// No exception may leave an export: the caller is another library and knows only results.
PLAT_EXPORT BOOL GetPrinterInfoDProc(HANDLE hPrinter, LPVOID, BYTE* pBuf, DWORD cbBuf, DWORD dwCode) {
    try {
        return GetPrinterInfoByCode(hPrinter, pBuf, cbBuf, dwCode);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

PLAT_EXPORT void ClearLevel9Cache() {
    try {
        Level9CacheClear();
    } catch (...) {
    }
}
