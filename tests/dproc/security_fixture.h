// Small device-option lists and registry looks for the device web-service tests.
#pragma once
#include <cstring>
#include <initializer_list>
#include <vector>

#include "common/user_store.h"
#include "common/device_options.h"
#include "plat/win.h"

namespace securitytest {

// A plain option list of the given keys, valued by position, ended by an empty row.
inline void AddOptionRows(std::vector<PlainOptionItem>& list, std::initializer_list<const char*> keys)
{
    LONG v = 0;
    for (const char* k : keys) {
        PlainOptionItem it{};
        it.head.cb = OPTION_ITEM_PLAIN_CB;
        std::strcpy(it.head.key, k);
        it.head.value = v++;
        list.push_back(it);
    }
    list.push_back(PlainOptionItem{});
}

inline void SetOptionDef(DeviceOptionDef& d, const char* key, PlainOptionItem* values)
{
    d.cb = sizeof d;
    std::strcpy(d.key, key);
    d.pValues = values ? &values->head : nullptr;
}

inline bool HasMiddleServerValue(HANDLE hPrinter, LPCWSTR name)
{
    HKEY k;
    if (!OpenMiddleServerKey(hPrinter, &k))
        return false;
    const bool found = RegQueryValueExW(k, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(k);
    return found;
}

}  // namespace securitytest
