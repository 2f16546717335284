// A printer's installation, cache refresh and driver upgrade. The set-up runs once per printer and never
// fails its caller: each step whose library, export or printer handle is missing is skipped.
#include "duicore/printer_events.h"

#include <cstring>
#include <string>

#include "common/device_option_table.h"
#include "duicore/core_model.h"
#include "duicore/dmode_state.h"
#include "common/net_address.h"
#include "duicore/ui_proc.h"
#include "duicore/user_settings.h"
#include "plat/winddiui.h"

namespace {

constexpr WCHAR kInitializeData[] = u"InitializeData";
constexpr WCHAR kDdaProcValue[] = u"DriverAPI_DDAProc";
constexpr WCHAR kDdaProc[] = u"@*Sub*(DAPIIFNM).DLL";
constexpr size_t kPathCch = 260;

HANDLE OpenFull(LPCWSTR pszPrinter) {
    PRINTER_DEFAULTSW def{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    return pszPrinter && OpenPrinterW(const_cast<LPWSTR>(pszPrinter), &h, &def) ? h : nullptr;
}

bool ModelSupportsDriverApi() { return g_pCoreDeviceModel && g_pCoreDeviceModel->DAPI_PrintSupport == 1; }

// The companion copies when the model wants them, then the name the device procedures look the API up by.
void InstallDriverApi(HANDLE hPrinter) {
    if (!ModelSupportsDriverApi()) return;
    CopyCompanionFiles();
    SetPrinterDataW(hPrinter, kDdaProcValue, REG_SZ, reinterpret_cast<BYTE*>(const_cast<WCHAR*>(kDdaProc)),
                    sizeof kDdaProc);
}

ULONGLONG Ticks(const FILETIME& t) { return ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

bool LastWriteTime(HANDLE h, FILETIME* t) { return GetFileTime(h, nullptr, nullptr, t) != FALSE; }

// A file itself, never a link at its name, opened with no sharing so that nobody changes it meanwhile.
HANDLE OpenForTime(LPCWSTR path) {
    return CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

struct File {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~File() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// A name of the driver folder itself: no folder part and no way up out of it.
bool PlainFileName(LPCWSTR name) {
    if (!name || !*name) return false;
    const std::u16string n(name);
    return n.find_first_of(u"\\/:") == std::u16string::npos && n != u"." && n != u"..";
}

// A folder of the system with a separator at its end; empty when the folder is unknown or too long.
std::u16string SystemFolder(CompanionFolder kind) {
    WCHAR buf[kPathCch] = {};
    UINT n = 0;
    switch (kind) {
    case CF_SYSTEM: n = GetSystemDirectoryW(buf, kPathCch); break;
    case CF_WINDOWS: n = GetWindowsDirectoryW(buf, kPathCch); break;
    case CF_SYSTEM32: n = GetSystemWow64DirectoryW(buf, kPathCch); break;
    }
    if (n == 0 || n >= kPathCch) return {};
    std::u16string s(buf, n);
    if (s.back() != u'\\' && s.back() != u'/') s += u'\\';
    return s;
}

}  // namespace

int CopyFileIfNewer(LPCWSTR pszSource, LPCWSTR pszDest) {
    {
        File src;
        src.h = OpenForTime(pszSource);
        if (src.h == INVALID_HANDLE_VALUE) return 0;
        FILETIME srcTime{}, dstTime{};
        if (!LastWriteTime(src.h, &srcTime)) return 0;
        File dst;
        dst.h = OpenForTime(pszDest);
        if (dst.h != INVALID_HANDLE_VALUE) {
            if (!LastWriteTime(dst.h, &dstTime)) return 0;
            // Only a destination newer than the source is taken for a later driver's file and left; one of the
            // same time is copied again, as a time alone does not tell that it holds the driver's bytes.
            if (Ticks(srcTime) < Ticks(dstTime)) return 1;
        }
    }
    // The copy keeps the source's time, so that the next upgrade's newer file is newer than it, and its mode. It
    // goes through a new file beside the destination that then takes its name: a reader of the system folder
    // sees the old file or the new one, never a part, and a link standing there is replaced, not followed.
    return CopyFileW(pszSource, pszDest, FALSE) ? 1 : 0;
}

int CopyCompanionFile(HMODULE hModule, LPCWSTR pszSource, CompanionFolder folder, LPCWSTR pszDest) {
    // Only the driver folder's own files go into the system's folders, under their own names there.
    if (!PlainFileName(pszSource) || !PlainFileName(pszDest)) return 0;
    WCHAR self[kPathCch] = {};
    const DWORD n = GetModuleFileNameW(hModule, self, kPathCch - 1);
    if (n == 0 || n >= kPathCch - 1) return 0;
    WCHAR drive[kPathCch] = {}, dir[kPathCch] = {};
    _wsplitpath(self, drive, dir, nullptr, nullptr);
    std::u16string source = std::u16string(drive) + dir + pszSource;
    const std::u16string base = SystemFolder(folder);
    if (base.empty()) return 0;
    std::u16string dest = base + pszDest;
    // A path that does not fit is not cut down to some other file's name.
    if (source.size() > kPathCch - 1 || dest.size() > kPathCch - 1) return 0;
    return CopyFileIfNewer(source.c_str(), dest.c_str());
}

void CopyCompanionFiles() {
    const HMODULE self = GetCoreModule();
    CopyCompanionFile(self, u"VRNDrvAPIIF.DLL", CF_SYSTEM, u"VRNDrvAPIIF.DLL");
    CopyCompanionFile(self, u"VRNDrvAPIW64.EXE", CF_WINDOWS, u"VRNDrvAPIW64.EXE");
    CopyCompanionFile(self, u"VRNDrvAPIIF32.DLL", CF_SYSTEM32, u"VRNDrvAPIIF.DLL");
}

int IsPrinterInitialized(LPCWSTR pszPrinter) {
    HANDLE h = OpenFull(pszPrinter);
    if (!h) return 1;
    DWORD type = 0, value = 0, needed = 0;
    int result = 1;
    const DWORD e = GetPrinterDataW(h, kInitializeData, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
    if (e == ERROR_SUCCESS) {
        result = value != 0;
    } else if (e == ERROR_FILE_NOT_FOUND) {
        DWORD zero = 0;
        if (SetPrinterDataW(h, kInitializeData, REG_DWORD, reinterpret_cast<BYTE*>(&zero), sizeof zero) == ERROR_SUCCESS &&
            GetPrinterDataW(h, kInitializeData, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed) ==
                ERROR_SUCCESS)
            result = 0;
    }
    ClosePrinter(h);
    return result;
}

int SetPrinterInitialized(LPCWSTR pszPrinter) {
    HANDLE h = OpenFull(pszPrinter);
    if (!h) return 0;
    DWORD one = 1;
    const DWORD e = SetPrinterDataW(h, kInitializeData, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
    ClosePrinter(h);
    return e == ERROR_SUCCESS;
}

void InitPrinterDeviceInfo(HANDLE hPrinter, LPCWSTR pszPrinter, DModeState* st) {
    using InitFn = LONG (*)(HANDLE, LPCWSTR, TRLSCom*, OEMDEV*, DevOption*);
    const auto init = reinterpret_cast<InitFn>(g_UiExports.Bidi_PrnterEvent_Initialize);
    if (!st->dev.Option.nAutoAcquisition || !g_UiExports.TRLSCom_Create || !g_UiExports.TRLSCom_Delete || !init)
        return;
    TRLSCom* com = g_UiExports.TRLSCom_Create();
    if (!com) return;
    if (init(hPrinter, pszPrinter, com, &st->dm.oem, &st->dev.Option) == 0) {
        if (HANDLE h = OpenFull(pszPrinter)) {
            SaveDevDModeToPrinter(st, h, pszPrinter);
            ClosePrinter(h);
        }
    }
    g_UiExports.TRLSCom_Delete(com);
}

PLAT_EXPORT int _UduPrinterEventInitialize(LPCWSTR pszPrinter) {
    const HMODULE ui = GetUiProcLibrary();
    StorePrinterIPAddress(pszPrinter);
    if (ui) {
        if (const auto wmark = UiProc<BOOL (*)(LPCWSTR)>("Prc_RegDefWMarkW")) wmark(pszPrinter);
        if (const auto preset = UiProc<BOOL (*)(LPCWSTR)>("SetEasySetPreset")) preset(pszPrinter);
        if (const auto keys = UiProc<void (*)(HANDLE)>("SetUIAesKeyInfo")) {
            if (HANDLE h = OpenFull(pszPrinter)) {
                keys(h);
                ClosePrinter(h);
            }
        }
    }
    HANDLE h = OpenFull(pszPrinter);
    if (!h) return 1;
    if (auto* st = static_cast<DModeState*>(GlobalAlloc(GPTR, sizeof(DModeState)))) {
        _UdcResetSelfDMode(st, h, pszPrinter);
        st->dm.dwTrailer = DRIVER_DMODE_TRAILER;
        LoadCoreUserAuthSetting(h, &st->dm.oem, &st->dev.Option);
        InitPrinterDeviceInfo(h, pszPrinter, st);
        SaveDevDModeToPrinter(st, h, pszPrinter);
        GlobalFree(st);
    }
    InstallDriverApi(h);
    ClosePrinter(h);
    return 1;
}

PLAT_EXPORT BOOL DrvPrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD, LPARAM) {
    switch (iDriverEvent) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_ATTRIBUTES_CHANGED:
        return TRUE;
    case PRINTER_EVENT_INITIALIZE: {
        const int r = _UduPrinterEventInitialize(pPrinterName);
        SetPrinterInitialized(pPrinterName);
        return r ? TRUE : FALSE;
    }
    case PRINTER_EVENT_CACHE_REFRESH: {
        // The copies go into the system's folders, which the spooler's own identity may write and the
        // client may not. The platform's spooler interface is linked, not looked up.
        HANDLE token = RevertToPrinterSelf();
        if (ModelSupportsDriverApi()) CopyCompanionFiles();
        if (token) ImpersonatePrinterClient(token);
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

PLAT_EXPORT BOOL DrvUpgradePrinter(DWORD dwLevel, LPBYTE pDriverUpgradeInfo) {
    if (ModelSupportsDriverApi()) CopyCompanionFiles();
    if (dwLevel == 1 && pDriverUpgradeInfo) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
