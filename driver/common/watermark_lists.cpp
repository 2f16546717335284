/*
 * Reads the watermark stores back into arrays: the printer's public records through its handle,
 * the user's private records from a registry key built out of vendor, driver and printer name.
 * Both loaders read a count, then that many numbered records, and give up the whole list when one
 * fails. The two arrays then go into the order loader, which keeps the stored entries that match a
 * watermark and appends the rest. Arrays come from GlobalAlloc and pass to the caller.
 */
#include "common/watermark_lists.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/printer_key_name.h"
#include "common/user_keys.h"

namespace {

// Closes the key on every return path; h stays null when nothing was opened.
struct UserKey {
    HKEY h = nullptr;
    ~UserKey() {
        if (h) RegCloseKey(h);
    }
};

std::u16string Widen(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// The longest name, "WaterMark" with a ten-digit number, takes 19 characters, so 32 leave room.
std::u16string Numbered(const char* format, DWORD n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return Widen(name);
}

// The records are collected first and allocated once all were read, so that a damaged count costs nothing.
WMInfo* ToArray(const std::vector<WMInfo>& records) {
    // The extra record, zeroed by GPTR, makes an empty list still give a non-null array, so null
    // means failure.
    auto* array = static_cast<WMInfo*>(GlobalAlloc(GPTR, (records.size() + 1) * sizeof(WMInfo)));
    if (array && !records.empty()) std::memcpy(array, records.data(), records.size() * sizeof(WMInfo));
    return array;
}

// "Software\<vendor>\<driver>\<printer>" with the printer name as the user's watermark keys use it.
std::u16string WatermarkKey(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    while (*printerName == u'\\') ++printerName;
    WCHAR resolved[kUserKeyNameCch];
    const WCHAR* name = printerName;
    // When the lookup fails, the name without its leading backslashes goes into the path as it is.
    if (GetPrinterKeyName(printerName, nullptr, resolved, kUserKeyNameCch) == ERROR_SUCCESS) name = resolved;
    return std::u16string(u"Software\\") + vendor + u"\\" + driverName + u"\\" + name;
}

bool SameKey(const CHAR (&a)[32], const CHAR (&b)[32]) { return std::strncmp(a, b, 32) == 0; }
// Stops at a common terminator, so leftovers behind it do not count; text that fills all cch
// characters needs no terminator.
bool SameWide(const WCHAR* a, const WCHAR* b, size_t cch) {
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// The list's own copy of a title, read bytewise out of the packed record.
template <size_t N> void CopyWide(WCHAR (&to)[N], const void* from) { std::memcpy(to, from, sizeof to); }

bool MatchesAny(const WMOrder& order, const WMInfo* list, DWORD n) {
    for (DWORD i = 0; i < n; ++i)
        if (WatermarkOrderMatches(order, list[i])) return true;
    return false;
}

// Any non-zero flag marks a public entry, as when the stored entries were taken.
bool NamedByAny(const WMInfo& watermark, const WMOrder* order, DWORD n, bool isPublic) {
    for (DWORD i = 0; i < n; ++i)
        if ((order[i].bPublic != 0) == isPublic && WatermarkOrderMatches(order[i], watermark)) return true;
    return false;
}

// Makes the entry for a watermark the stored order lacks, with both key and title, so it can be
// matched by either.
WMOrder OrderFor(const WMInfo& watermark, DWORD isPublic) {
    WMOrder o{};
    std::memcpy(o.szKey, watermark.szKey, sizeof o.szKey);
    o.bPublic = isPublic;
    std::memcpy(o.szName, reinterpret_cast<const BYTE*>(&watermark) + offsetof(WMInfo, szWmkTitle), sizeof o.szName);
    return o;
}

}  // namespace

int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark) {
    // Two keys settle it alone: keys "A1" and "B2" do not match even if both titles read "Draft".
    // If either key is empty, the equal titles do match.
    if (order.szKey[0] && watermark.szKey[0]) return SameKey(order.szKey, watermark.szKey) ? 1 : 0;
    WCHAR title[32], name[32];
    CopyWide(title, reinterpret_cast<const BYTE*>(&watermark) + offsetof(WMInfo, szWmkTitle));
    CopyWide(name, reinterpret_cast<const BYTE*>(&order) + offsetof(WMOrder, szName));
    return SameWide(name, title, 32) ? 1 : 0;
}

DWORD LoadPublicWatermarks(HANDLE printer, WMInfo** out) {
    if (!out) return 0;
    *out = nullptr;
    DWORD count = 0, type = 0, cb = 0;
    if (GetPrinterDataW(printer, u"WMInfoCnt", &type, reinterpret_cast<BYTE*>(&count), sizeof count, &cb) !=
            ERROR_SUCCESS ||
        cb != sizeof count)
        return 0;
    std::vector<WMInfo> records;
    for (DWORD i = 1; i <= count; ++i) {
        WMInfo w;
        // A record of another size than WMInfo fails the whole list, as a missing one does.
        if (GetPrinterDataW(printer, Numbered("WaterMark%u", i).c_str(), &type, reinterpret_cast<BYTE*>(&w), sizeof w,
                            &cb) != ERROR_SUCCESS ||
            cb != sizeof w)
            return 0;
        records.push_back(w);
    }
    *out = ToArray(records);
    // A stored count of 0 returns 0 but still sets *out, so the caller frees by the pointer, not
    // by the count.
    return *out ? count : 0;
}

DWORD LoadUserWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!vendor || !printerName || !driverName) return 0;
    UserKey k;
    if (OpenExistingUserRegistryKey(WatermarkKey(vendor, printerName, driverName).c_str(), &k.h) != ERROR_SUCCESS) return 0;
    DWORD count = 0, type = 0, cb = sizeof count;
    if (RegQueryValueExW(k.h, u"WMInfoCnt", nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb) != ERROR_SUCCESS ||
        cb != sizeof count)
        return 0;
    std::vector<WMInfo> records;
    for (DWORD i = 1; i <= count; ++i) {
        WMInfo w{};
        // The query overwrites cb with the stored size, so it is set anew for each record. A
        // shorter record is accepted here and its tail stays zero; a longer one fails the list.
        cb = sizeof w;
        if (RegQueryValueExW(k.h, Numbered("WaterMark%u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&w),
                             &cb) != ERROR_SUCCESS)
            return 0;
        records.push_back(w);
    }
    *out = ToArray(records);
    return *out ? count : 0;
}

DWORD LoadUserWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic, const WMInfo* pub,
                             DWORD nPrivate, const WMInfo* priv, WMOrder** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!pub) nPublic = 0;
    if (!priv) nPrivate = 0;
    const DWORD total = nPublic + nPrivate;
    if (total == 0) return 0;
    auto* order = static_cast<WMOrder*>(GlobalAlloc(GPTR, size_t(total) * sizeof(WMOrder)));
    if (!order) return 0;
    DWORD taken = 0;
    UserKey k;
    if (vendor && printerName && driverName &&
        OpenExistingUserRegistryKey((WatermarkKey(vendor, printerName, driverName) + u"\\WMOrder").c_str(), &k.h) ==
            ERROR_SUCCESS) {
        // Entries are numbered from 0, unlike the records, and end at the first missing number.
        for (DWORD i = 0; taken < total; ++i) {
            WMOrder o{};
            DWORD cb = sizeof o, type = 0;
            if (RegQueryValueExW(k.h, Numbered("WMOrder%02u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&o),
                                 &cb) != ERROR_SUCCESS)
                break;
            o.szName[31] = 0;
            // The flag picks the list to search; an entry whose watermark is gone is dropped
            // without ending the loop.
            if (o.bPublic ? MatchesAny(o, pub, nPublic) : MatchesAny(o, priv, nPrivate)) order[taken++] = o;
        }
    }
    // The watermarks the stored order does not name follow it; entries naming one watermark twice must not
    // push the list past its room.
    for (DWORD i = 0; i < nPublic && taken < total; ++i)
        if (!NamedByAny(pub[i], order, taken, true)) order[taken++] = OrderFor(pub[i], 1);
    // With public P1 and P2, private U1 and a stored order of U1, P2, the result is U1, P2, P1.
    for (DWORD i = 0; i < nPrivate && taken < total; ++i)
        if (!NamedByAny(priv[i], order, taken, false)) order[taken++] = OrderFor(priv[i], 0);
    if (taken == 0) {
        GlobalFree(order);
        return 0;
    }
    *out = order;
    return taken;
}

