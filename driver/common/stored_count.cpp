// Counts read back from a store, bounded by the store's room.
#include "common/stored_count.h"

namespace {

DWORD Bounded(DWORD status, DWORD cb, DWORD stored, DWORD capacity, DWORD* count) {
    // A longer value answers ERROR_MORE_DATA, a shorter one fewer bytes: either is there but is no count.
    if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && cb != sizeof stored)) status = ERROR_INVALID_DATA;
    *count = status == ERROR_SUCCESS ? (stored < capacity ? stored : capacity) : 0;
    return status;
}

}  // namespace

LSTATUS ReadStoredCount(HKEY key, LPCWSTR name, DWORD capacity, DWORD* count) {
    DWORD stored = 0, type = 0, cb = sizeof stored;
    const LSTATUS got = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&stored), &cb);
    return LSTATUS(Bounded(DWORD(got), cb, stored, capacity, count));
}

DWORD ReadPrinterStoredCount(HANDLE printer, LPCWSTR name, DWORD capacity, DWORD* count) {
    DWORD stored = 0, type = 0, cb = 0;
    const DWORD got = GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(&stored), sizeof stored, &cb);
    return Bounded(got, cb, stored, capacity, count);
}
