// Fuzz target: the overlay form lists and the watermark stores read back from any stored count and any
// numbered values. The first byte picks the store, the next four are its count, then come values as
// (two bytes: number, one byte: length, the bytes). Every loader must come back with no more than the
// store's room, and every saver that follows it must finish: a loop over a count may neither wrap nor run
// past the room (libFuzzer's timeout reports one that does).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/stored_count.h"
#include "common/user_keys.h"
#include "common/watermark_store.h"
#include "dproc/stores/forms/form_lists.h"
#include "plat/win.h"

namespace {

constexpr const char16_t* kPrinter = u"Count Printer";
constexpr const char16_t* kDriver = u"D";
constexpr const char16_t* kUserKey = u"Software\\Halvane\\D\\Count Printer";
HANDLE g_printer = nullptr;

bool setup()
{
    // Every store write is synced to disk; a folder in memory keeps the inputs coming.
    char shm[] = "/dev/shm/stored_count_fuzz_XXXXXX", tmp[] = "/tmp/stored_count_fuzz_XXXXXX";
    const char* dir = mkdtemp(shm);
    if (!dir) dir = mkdtemp(tmp);
    if (!dir) return false;
    setenv("PLAT_STATE_DIR", dir, 1);
    const std::string port8 = std::string("file:") + dir + "/out.prn";
    const std::u16string port(port8.begin(), port8.end());
    PLAT_PRINTER_SETUP s{};
    s.cbSize = sizeof s;
    s.pPrinterName = kPrinter;
    s.pDriverName = kDriver;
    s.pDriverDir = u"/nonexistent";
    s.pDriverFile = u"VARNEL_G.DLL";
    s.pConfigFile = u"VARNEL_C.DLL";
    s.pDataFile = u"VARNEL_D.WRX";
    s.pPortName = port.c_str();
    if (!PlatInstallPrinter(&s)) return false;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    return OpenPrinterW(const_cast<LPWSTR>(kPrinter), &g_printer, &all) != FALSE;
}

std::u16string Numbered(const char* stem, DWORD n)
{
    const std::string s = stem + std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The printer data names an input wrote; the savers and the registration write no others than the
// first numbers of the public room.
std::vector<std::u16string> g_printerNames;

// The user key goes whole and every watermark value of the printer data with it, so that each input starts
// from empty stores.
void Clear()
{
    HKEY parent = nullptr;
    if (OpenUserRegistryKey(u"Software\\Halvane\\D", &parent) != ERROR_SUCCESS) std::abort();
    const LSTATUS gone = RegDeleteKeyW(parent, u"Count Printer");
    if (gone != ERROR_SUCCESS && gone != ERROR_FILE_NOT_FOUND) std::abort();
    RegCloseKey(parent);
    for (const std::u16string& n : g_printerNames) DeletePrinterDataW(g_printer, n.c_str());
    g_printerNames.clear();
}

// A loaded form list holds no more than the room, and saves and frees without trouble.
template <class List, class Entry>
void RoundTrip(List* list, Entry* first, BOOL (*save)(List*), void (*release)(List*))
{
    if (!list) std::abort();
    DWORD n = 0;
    for (Entry* e = first; e; e = e->pNext) ++n;
    if (n > kFormListCapacity) std::abort();
    save(list);
    release(list);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!setup()) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    const uint8_t store = data[0] & 3;
    DWORD count;
    std::memcpy(&count, data + 1, 4);
    Clear();
    HKEY key = nullptr;
    if (OpenUserRegistryKey(kUserKey, &key) != ERROR_SUCCESS) std::abort();
    const bool wm = store >= 2, pub = store == 2;
    const char16_t* countName = wm ? u"WMInfoCnt" : u"FormCount";
    if (pub) g_printerNames.push_back(countName);
    if (pub) SetPrinterDataW(g_printer, countName, REG_DWORD, reinterpret_cast<BYTE*>(&count), 4);
    else RegSetValueExW(key, countName, 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), 4);
    // At most 64 values, at numbers up to 65535: around every room and past it.
    size_t at = 5;
    for (int v = 0; v < 64 && at + 3 <= size; ++v) {
        WORD number;
        std::memcpy(&number, data + at, 2);
        const size_t len = std::min<size_t>(data[at + 2], size - at - 3);
        std::vector<BYTE> bytes(data + at + 3, data + at + 3 + len);
        at += 3 + len;
        const std::u16string name = Numbered(wm ? "WaterMark" : "Form", number);
        if (pub) g_printerNames.push_back(name);
        if (pub) SetPrinterDataW(g_printer, name.c_str(), REG_BINARY, bytes.data(), DWORD(bytes.size()));
        else RegSetValueExW(key, name.c_str(), 0, wm ? REG_BINARY : REG_SZ, bytes.data(), DWORD(bytes.size()));
    }

    if (store == 0) {
        FormList* list = LoadFormList(nullptr, kPrinter, kDriver);
        RoundTrip(list, list ? list->pOwnHead : nullptr, SaveFormList, FreeFormList);
    } else if (store == 1) {
        DevFormList* list = LoadDevFormList(nullptr, kPrinter, kDriver);
        RoundTrip(list, list ? list->pHead : nullptr, SaveDevFormList, FreeDevFormList);
    } else {
        WMInfo* list = nullptr;
        const DWORD room = pub ? kMaxPublicWatermarks : kMaxPrivateWatermarks;
        const DWORD n = pub ? LoadPublicWatermarks(g_printer, &list) : LoadPrivateWatermarks(nullptr, kPrinter, kDriver, &list);
        if (n > room || (n && !list)) std::abort();
        if (pub) SavePublicWatermarks(kPrinter, list, n);
        else SavePrivateWatermarks(nullptr, kPrinter, kDriver, list, n);
        if (pub) {
            std::vector<WMInfo> builtins(3);
            RegisterWatermarks(g_printer, builtins.data(), DWORD(builtins.size()));
            // What the save and the registration may have written, for the next input's start.
            for (DWORD k = 1; k <= kMaxPublicWatermarks + 1; ++k) g_printerNames.push_back(Numbered("WaterMark", k));
            g_printerNames.push_back(u"WMInfoCnt");
        }
        GlobalFree(list);
    }
    RegCloseKey(key);
    return 0;
}
