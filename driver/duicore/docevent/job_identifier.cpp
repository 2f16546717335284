/*
 * Builds a 26-digit text that names a print job, and passes it and the local date to the renderer
 * through PrivateEscape. MakeJobIdentifier joins twelve adapter digits and fourteen clock digits
 * under DeviceQueryLock, then stores the result in CurrentJobId. NotifyPrintStart hands that same
 * buffer to an outside library, so it has to run after MakeJobIdentifier to report the current
 * job. The two text helpers each bind their system calls anew through a NetbiosApi and release
 * them on return.
 */
#include "duicore/docevent/job_identifier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "duicore/docevent/private_escape.h"
#include "duicore/ui_library.h"
#include "common/module_path.h"

char CurrentJobId[27];

namespace {

// What the identifier binds for each use and lets go afterwards.
struct NetbiosApi {
    HMODULE hNetapi = nullptr;
    HMODULE hKernel = nullptr;
    UCHAR (*Netbios)(PNCB) = nullptr;
    void (*GetLocalTime)(LPSYSTEMTIME) = nullptr;
    void (*GetSystemTime)(LPSYSTEMTIME) = nullptr;

    NetbiosApi() {
        hNetapi = LoadLibraryW(u"netapi32.dll");
        hKernel = LoadLibraryW(u"Kernel32.dll");
        if (hNetapi) Netbios = reinterpret_cast<UCHAR (*)(PNCB)>(GetProcAddress(hNetapi, "Netbios"));
        if (hKernel) {
            GetLocalTime = reinterpret_cast<void (*)(LPSYSTEMTIME)>(GetProcAddress(hKernel, "GetLocalTime"));
            GetSystemTime = reinterpret_cast<void (*)(LPSYSTEMTIME)>(GetProcAddress(hKernel, "GetSystemTime"));
        }
    }
    ~NetbiosApi() {
        if (hNetapi) FreeLibrary(hNetapi);
        if (hKernel) FreeLibrary(hKernel);
    }
    // GetSystemTime is not required here because GetTimeStampText can do without it.
    bool usable() const { return Netbios && GetLocalTime; }
};

void to_wide(const char* s, LPWSTR out) {
    // The terminating zero is copied too, so out needs one unit more than the text; the cast keeps
    // bytes above 0x7F from being sign-extended.
    while ((*out++ = WCHAR(static_cast<unsigned char>(*s++)))) {}
}

UCHAR run(const NetbiosApi& api, NCB& ncb) { return api.Netbios(&ncb); }

}  // namespace

BOOL GetAdapterAddressText(LPWSTR pszOut) {
    NetbiosApi api;
    if (!api.usable()) return FALSE;
    LANA_ENUM lanas{};
    NCB ncb{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<UCHAR*>(&lanas);
    ncb.ncb_length = sizeof lanas;
    if (run(api, ncb) != NRC_GOODRET) return FALSE;
    const size_t n = std::min<size_t>(lanas.length, sizeof lanas.lana);
    // Sorting puts the lowest adapter number first, whatever order the enumeration gave.
    std::sort(lanas.lana, lanas.lana + n);
    for (size_t i = 0; i < n; ++i) {
        ncb = NCB{};
        ncb.ncb_command = NCBRESET;
        ncb.ncb_lana_num = lanas.lana[i];
        // A failed reset gives up the whole search, whereas a failed status query below only moves
        // on to the next adapter.
        if (run(api, ncb) != NRC_GOODRET) return FALSE;
        BYTE status[600] = {};
        ncb = NCB{};
        ncb.ncb_command = NCBASTAT;
        ncb.ncb_lana_num = lanas.lana[i];
        std::memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
        ncb.ncb_buffer = status;
        ncb.ncb_length = sizeof status;
        if (run(api, ncb) != NRC_GOODRET) continue;
        char text[13];
        // The adapter status begins with the six address bytes, which give twelve digits and a
        // zero.
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", status[0], status[1], status[2], status[3],
                      status[4], status[5]);
        to_wide(text, pszOut);
        return TRUE;
    }
    return FALSE;
}

BOOL GetTimeStampText(LPWSTR pszOut) {
    NetbiosApi api;
    if (!api.usable()) return FALSE;
    // Without GetSystemTime the time part is all zeros: the identifier keeps its length and its adapter part.
    SYSTEMTIME st{};
    if (api.GetSystemTime) api.GetSystemTime(&st);
    char text[32];
    // Month 12, day 31, 23:59:58.999 gives 0C1F173B3A03E7: ten digits for the first five fields
    // and four for the milliseconds.
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%04X", st.wMonth & 0xFF, st.wDay & 0xFF, st.wHour & 0xFF,
                  st.wMinute & 0xFF, st.wSecond & 0xFF, st.wMilliseconds & 0xFFFF);
    text[14] = 0;
    to_wide(text, pszOut);
    return TRUE;
}

int MakeJobIdentifier(HANDLE /*hPrinter*/, HDC hdc) {
    WCHAR adapter[32] = {}, stamp[32] = {}, joined[64] = {};
    EnterCriticalSection(&DeviceQueryLock);
    // A process that already has netapi32.dll loaded goes straight to the random form without
    // asking an adapter.
    if (GetModuleHandleW(u"netapi32.dll") || !GetAdapterAddressText(adapter)) {
        srand(unsigned(time(nullptr)));
        char text[16];
        // The generator gives at most 0x7FFF, so the part stays twelve characters.
        std::snprintf(text, sizeof text, "ACDE48%06X", unsigned(rand()) & 0x7FFF);
        to_wide(text, adapter);
    }
    // The lock must be released on this exit too; CurrentJobId keeps its earlier value.
    if (!GetTimeStampText(stamp)) {
        LeaveCriticalSection(&DeviceQueryLock);
        return 1;
    }
    size_t n = 0;
    for (const WCHAR* p = adapter; *p && n < 27; ++p) joined[n++] = *p;
    for (const WCHAR* p = stamp; *p && n < 27; ++p) joined[n++] = *p;
    LeaveCriticalSection(&DeviceQueryLock);

    char bytes[27] = {};
    // Twelve adapter digits and fourteen clock digits make 26, which leaves the last byte for the
    // zero.
    if (WideCharToMultiByte(CP_ACP, 0, joined, int(n), bytes, 27, nullptr, nullptr) <= 0) return 1;
    bytes[26] = 0;
    std::memcpy(CurrentJobId, bytes, sizeof CurrentJobId);
    PrivateEscape(hdc, ESC_JOB_ID, CurrentJobId, kJobIdBytes, nullptr, 0);
    return 1;
}

int NotifyPrintStart(HANDLE hPrinter) {
    DWORD cb = 0;
    GetPrinterA(hPrinter, 1, nullptr, 0, &cb);
    if (!cb) return 0;
    std::vector<BYTE> info(cb);
    if (!GetPrinterA(hPrinter, 1, info.data(), cb, &cb)) return 0;
    // pName points into info, so the vector has to outlive the notify call.
    const char* name = reinterpret_cast<const PRINTER_INFO_1A*>(info.data())->pName;
    WCHAR path[MAX_PATH];
    if (!BuildSiblingPath(GetCoreModule(), u"VARNEL_N.DLL", path, MAX_PATH)) return 0;
    const HMODULE h = LoadLibraryW(path);
    if (!h) return 0;
    int result = 0;
    if (auto notify = reinterpret_cast<int (*)(LPCSTR, LPCSTR)>(GetProcAddress(h, "BdcSetNotifyPrint")))
        result = notify(CurrentJobId, name ? name : "");
    FreeLibrary(h);
    return result;
}

int SendJobDate(HANDLE /*hPrinter*/, HDC hdc) {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", st.wYear % 10000, st.wMonth % 100, st.wDay % 100);
    PrivateEscape(hdc, ESC_JOB_DATE, date, 9, nullptr, 0);
    return 1;
}
