// The device list over the Enum tree of the registry.
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "plat/error.h"
#include "plat/files.h"
#include "plat/setupapi.h"

namespace {

// Builds a device list by walking three levels of subkeys under the Enum key and hands it to
// callers as an opaque handle. A handle counts as valid only while its pointer is in a
// mutex-guarded registry of live sets, which creation fills and destruction empties. Callers
// enumerate first: that stores an index in their SP_DEVINFO_DATA, and the property and key calls
// use the index to find the instance path again. The list is a snapshot, so later registry changes
// do not show in it.
const char16_t kEnumRoot[] = u"SYSTEM\\CurrentControlSet\\Enum";

struct DevInfoSet {
    std::vector<std::u16string> instances;   // "ENUMERATOR\\device\\instance"
};

std::mutex& sets_lock()
{
    // Allocated once and never freed, so calls made during static destruction at exit still find a
    // working mutex.
    static auto* m = new std::mutex;
    return *m;
}
std::set<DevInfoSet*>& live_sets()
{
    static auto* s = new std::set<DevInfoSet*>;
    return *s;
}

// Looks the pointer up by value without dereferencing it, so a null or unknown handle yields
// nullptr.
DevInfoSet* as_set(HDEVINFO h)
{
    std::lock_guard<std::mutex> g(sets_lock());
    auto* p = static_cast<DevInfoSet*>(h);
    return live_sets().count(p) ? p : nullptr;
}

std::vector<std::u16string> subkeys(HKEY hKey)
{
    std::vector<std::u16string> out;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD cch = 256;
        // The call overwrites cch with the name's length without its terminator, so it is set back
        // to 256 on each pass. Any failure, not just the end of the list, ends the loop with the
        // names found so far.
        if (RegEnumKeyExW(hKey, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out.emplace_back(name, cch);
    }
    return out;
}

std::vector<std::u16string> children(const std::u16string& path)
{
    HKEY h;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return {};
    auto out = subkeys(h);
    RegCloseKey(h);
    return out;
}

// Folds only ASCII letters: "usb" matches "USB". The final length test rejects a mere prefix, so
// "USBSTOR" against "USB" stops at n = 3 and fails.
bool same_text_nocase(const std::u16string& a, LPCWSTR b)
{
    size_t n = 0;
    for (; b[n]; ++n) {
        if (n >= a.size())
            return false;
        char16_t x = a[n], y = b[n];
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return n == a.size();
}

// The returned pointer points into the set and is good only until the set is destroyed.
const std::u16string* member(DevInfoSet* set, PSP_DEVINFO_DATA data)
{
    if (!set || !data || data->cbSize != sizeof(SP_DEVINFO_DATA) || data->DevInst >= set->instances.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return &set->instances[data->DevInst];
}

}  // namespace

PLAT_EXPORT HDEVINFO SetupDiGetClassDevsW(const GUID* /*ClassGuid*/, LPCWSTR Enumerator, HWND, DWORD Flags)
{
    if (!(Flags & DIGCF_ALLCLASSES)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto* set = new DevInfoSet;
    const std::u16string root = kEnumRoot;
    for (const auto& e : children(root)) {
        // A null or empty Enumerator selects every enumerator.
        if (Enumerator && *Enumerator && !same_text_nocase(e, Enumerator))
            continue;
        for (const auto& d : children(root + u"\\" + e))
            for (const auto& i : children(root + u"\\" + e + u"\\" + d))
                set->instances.push_back(e + u"\\" + d + u"\\" + i);
    }
    // The set is published only once filled, so the lock is not held during the registry walk.
    std::lock_guard<std::mutex> g(sets_lock());
    live_sets().insert(set);
    return set;
}

PLAT_EXPORT BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex, PSP_DEVINFO_DATA DeviceInfoData)
{
    DevInfoSet* set = as_set(DeviceInfoSet);
    if (!set || !DeviceInfoData || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
        SetLastError(set ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (MemberIndex >= set->instances.size()) {
        // Tells a caller counting up from 0 that the list has ended; an empty list gives this at
        // once.
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    std::memset(&DeviceInfoData->ClassGuid, 0, sizeof DeviceInfoData->ClassGuid);
    DeviceInfoData->DevInst = MemberIndex;
    DeviceInfoData->Reserved = 0;
    return TRUE;
}

PLAT_EXPORT BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                                   DWORD Property, LPDWORD PropertyRegDataType, LPBYTE PropertyBuffer,
                                                   DWORD PropertyBufferSize, LPDWORD RequiredSize)
{
    const std::u16string* inst = member(as_set(DeviceInfoSet), DeviceInfoData);
    if (!inst)
        return FALSE;
    if (Property != SPDRP_ENUMERATOR_NAME) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    const std::u16string name = inst->substr(0, inst->find(u'\\'));
    const DWORD cb = DWORD((name.size() + 1) * sizeof(WCHAR));
    // Size and type are written before the buffer check, so a call with no buffer learns what to
    // allocate: "USB" needs (3 + 1) * 2 = 8 bytes.
    if (RequiredSize)
        *RequiredSize = cb;
    if (PropertyRegDataType)
        *PropertyRegDataType = REG_SZ;
    if (!PropertyBuffer || PropertyBufferSize < cb) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(PropertyBuffer, name.c_str(), cb);
    return TRUE;
}

// Failure is INVALID_HANDLE_VALUE, not null. On success the caller owns the key and must close it.
PLAT_EXPORT HKEY SetupDiOpenDevRegKey(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData, DWORD Scope, DWORD,
                                      DWORD KeyType, REGSAM samDesired)
{
    const std::u16string* inst = member(as_set(DeviceInfoSet), DeviceInfoData);
    if (!inst)
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    if (Scope != DICS_FLAG_GLOBAL || KeyType != DIREG_DEV) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    }
    const std::u16string path = std::u16string(kEnumRoot) + u"\\" + *inst + u"\\Device Parameters";
    HKEY h;
    const LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, samDesired, &h);
    if (rc != ERROR_SUCCESS) {
        SetLastError(DWORD(rc));
        return static_cast<HKEY>(INVALID_HANDLE_VALUE);
    }
    return h;
}

PLAT_EXPORT BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    std::lock_guard<std::mutex> g(sets_lock());
    auto* p = static_cast<DevInfoSet*>(DeviceInfoSet);
    // Erasing first means that only a registered pointer reaches delete.
    if (!live_sets().erase(p)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete p;
    return TRUE;
}
