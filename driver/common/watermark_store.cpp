// The public, private and order stores of the watermarks, read and written record by record.
#include "common/watermark_store.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/printer_key_name.h"
#include "common/stored_count.h"
#include "common/user_keys.h"
#include "common/user_printer_key.h"

namespace {

// Watermark records count from 1 and order entries from 0, the latter padded to two digits: 5
// gives "WMOrder05".
std::u16string Numbered(const char* format, DWORD n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return std::u16string(name, name + std::strlen(name));
}

// Owns one open key for the length of a function; copying is barred because two owners would close
// the same handle twice.
struct Key {
    HKEY h = nullptr;
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

// The records are collected first and allocated once all were read, so that a damaged count costs nothing.
WMInfo* ToArray(const std::vector<WMInfo>& records) {
    // One zeroed record more than needed, so an empty store still yields an array.
    // RegisterWatermarks relies on null meaning that the load failed.
    auto* array = static_cast<WMInfo*>(GlobalAlloc(GPTR, (records.size() + 1) * sizeof(WMInfo)));
    if (array && !records.empty()) std::memcpy(array, records.data(), records.size() * sizeof(WMInfo));
    return array;
}

// Equal up to a shared terminator, or over all cch characters when neither text has one.
bool SameWide(const WCHAR* a, const WCHAR* b, size_t cch) {
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// Returns the watermark itself, a pointer into the caller's list, so that LoadWatermarkOrder can
// test it against the entries already placed.
const WMInfo* FirstMatch(const WMOrder& order, const WMInfo* list, DWORD n) {
    for (DWORD i = 0; i < n; ++i)
        if (WatermarkOrderMatches(order, list[i])) return &list[i];
    return nullptr;
}

// Any non-zero flag marks a public entry, as when the stored entries were taken.
bool NamedByAny(const WMInfo& watermark, const WMOrder* order, DWORD n, bool isPublic) {
    // The flag must agree as well as the key or title, so a private watermark with a public one's
    // title keeps its own entry.
    for (DWORD i = 0; i < n; ++i)
        if ((order[i].bPublic != 0) == isPublic && WatermarkOrderMatches(order[i], watermark)) return true;
    return false;
}

// Carries both key and title, so the entry still matches by title when one side has no key.
WMOrder OrderFor(const WMInfo& watermark, DWORD isPublic) {
    WMOrder o{};
    std::memcpy(o.szKey, watermark.szKey, sizeof o.szKey);
    o.bPublic = isPublic;
    std::memcpy(o.szName, reinterpret_cast<const BYTE*>(&watermark) + offsetof(WMInfo, szWmkTitle), sizeof o.szName);
    return o;
}

}  // namespace

// An empty path comes back without a printer or driver name, so callers check both first. Leading
// backslashes go before the lookup: "\\srv\P1" becomes "srv\P1", which is also what the path uses
// if the lookup fails. A null vendor takes the default vendor word.
std::u16string WatermarkUserKeyPath(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName) {
    if (!printerName || !driverName) return {};
    while (*printerName == u'\\') ++printerName;
    WCHAR resolved[kUserKeyNameCch];
    const WCHAR* name = printerName;
    if (GetPrinterKeyName(printerName, nullptr, resolved, kUserKeyNameCch) == ERROR_SUCCESS) name = resolved;
    return std::u16string(u"Software\\") + (vendor ? vendor : GetUserKeyVendorWord()) + u"\\" + driverName + u"\\" + name;
}

int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark) {
    // The title counts only when a key is missing on either side. Two watermarks both titled
    // "Draft" with different keys stay distinct, and a renamed one is still found by its key.
    if (order.szKey[0] && watermark.szKey[0]) return std::strncmp(order.szKey, watermark.szKey, 32) == 0 ? 1 : 0;
    WCHAR title[32], name[32];
    std::memcpy(title, reinterpret_cast<const BYTE*>(&watermark) + offsetof(WMInfo, szWmkTitle), sizeof title);
    std::memcpy(name, reinterpret_cast<const BYTE*>(&order) + offsetof(WMOrder, szName), sizeof name);
    return SameWide(name, title, 32) ? 1 : 0;
}

// Returning 0 has several meanings: an array with 0 is an empty store, no array with the flag
// clear covers a missing count, and no array with the flag set is a store whose count or records
// would not read.
DWORD LoadPublicWatermarks(HANDLE printer, WMInfo** out, BOOL* pbUnreadable) {
    if (pbUnreadable) *pbUnreadable = FALSE;
    if (!out) return 0;
    *out = nullptr;
    DWORD count = 0, type = 0, cb = 0;
    const DWORD got = ReadPrinterStoredCount(printer, u"WMInfoCnt", kMaxPublicWatermarks, &count);
    if (got != ERROR_SUCCESS) {
        if (pbUnreadable) *pbUnreadable = got != ERROR_FILE_NOT_FOUND;
        return 0;
    }
    std::vector<WMInfo> records;
    for (DWORD i = 1; i <= count; ++i) {
        WMInfo w;
        // The size must be exact, which is what makes a record emptied by SavePublicWatermarks
        // fail the list for a reader still using the older count.
        if (GetPrinterDataW(printer, Numbered("WaterMark%u", i).c_str(), &type, reinterpret_cast<BYTE*>(&w), sizeof w,
                            &cb) != ERROR_SUCCESS ||
            cb != sizeof w) {
            if (pbUnreadable) *pbUnreadable = TRUE;
            return 0;
        }
        records.push_back(w);
    }
    *out = ToArray(records);
    return *out ? count : 0;
}

// Replaces the public list: new records, then the count, then the leftovers of a longer old list.
// A null list is accepted with a count of 0, which clears the store.
BOOL SavePublicWatermarks(LPCWSTR printerName, const WMInfo* list, DWORD count) {
    if (!printerName || (count && !list)) return FALSE;
    // Writing printer data needs administer access; without it the open fails and nothing has been
    // touched.
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &defaults)) return FALSE;
    DWORD old = 0;
    // Read before the new count overwrites it, since it tells how many old records there are to
    // empty.
    ReadPrinterStoredCount(printer, u"WMInfoCnt", kMaxPublicWatermarks, &old);
    bool ok = true;
    for (DWORD i = 0; ok && i < count; ++i) {
        WMInfo w;
        // SetPrinterDataW takes a non-const pointer, so each record is passed as a local copy.
        std::memcpy(&w, &list[i], sizeof w);
        ok = SetPrinterDataW(printer, Numbered("WaterMark%u", i + 1).c_str(), REG_BINARY, reinterpret_cast<BYTE*>(&w),
                             sizeof w) == ERROR_SUCCESS;
    }
    if (ok)
        ok = SetPrinterDataW(printer, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&count), sizeof count) ==
             ERROR_SUCCESS;
    // Old records past the count are emptied, not deleted: readers of an older count then fail on them as a whole.
    BYTE none = 0;
    // Going from 5 records to 3 empties WaterMark4 and WaterMark5. This runs only once the new
    // count is in place, and a failure here does not change the result.
    for (DWORD i = count + 1; ok && i <= old; ++i)
        SetPrinterDataW(printer, Numbered("WaterMark%u", i).c_str(), REG_BINARY, &none, 0);
    ClosePrinter(printer);
    return ok ? TRUE : FALSE;
}

// Adds the built-in watermarks a printer does not hold yet, behind the ones it has, which keep
// their numbers and content. Failures are not reported.
void RegisterWatermarks(HANDLE printer, const WMInfo* builtins, DWORD count) {
    if (!printer || (count && !builtins)) return;
    DWORD stored = 0;
    const DWORD got = ReadPrinterStoredCount(printer, u"WMInfoCnt", kMaxPublicWatermarks, &stored);
    // A count that is there but is no count is a store this cannot read, and so cannot add to.
    if (got != ERROR_SUCCESS && got != ERROR_FILE_NOT_FOUND) return;
    const bool counted = got == ERROR_SUCCESS;
    // Only the numbers are compared: a store with at least as many records as there are built-ins
    // is left alone, whichever they are.
    if (counted && stored >= count) return;
    std::vector<WMInfo> list;
    if (counted && stored) {
        // Records that cannot all be read may still hold a user's watermarks: writing the built-ins over
        // them would lose what is readable, so such a store is left as it is.
        WMInfo* held = nullptr;
        const DWORD n = LoadPublicWatermarks(printer, &held);
        if (!held) return;
        list.assign(held, held + n);
        GlobalFree(held);
    }
    // Built-ins are compared with the stored records alone, by key; one without a key never counts
    // as present. With A, X stored and built-ins A, B, C, the list becomes A, X, B, C.
    const size_t kept = list.size();
    for (DWORD i = 0; i < count && list.size() < kMaxPublicWatermarks; ++i) {
        bool present = false;
        for (size_t k = 0; k < kept && !present; ++k)
            present = builtins[i].szKey[0] && std::strncmp(list[k].szKey, builtins[i].szKey, sizeof list[k].szKey) == 0;
        if (!present) list.push_back(builtins[i]);
    }
    // A missing count is still written, even when there was nothing to add.
    if (list.size() == kept && counted) return;
    // The records before the count, so that the store reads whole at every step.
    for (size_t i = kept; i < list.size(); ++i)
        SetPrinterDataW(printer, Numbered("WaterMark%u", DWORD(i + 1)).c_str(), REG_BINARY,
                        reinterpret_cast<BYTE*>(&list[i]), sizeof(WMInfo));
    // In the example above only WaterMark3 and WaterMark4 are written, then a count of 4.
    DWORD n = DWORD(list.size());
    SetPrinterDataW(printer, u"WMInfoCnt", REG_DWORD, reinterpret_cast<BYTE*>(&n), sizeof n);
}

// Reports like LoadPublicWatermarks; a user key that does not open returns 0 with the flag clear.
DWORD LoadPrivateWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** out,
                            BOOL* pbUnreadable) {
    if (pbUnreadable) *pbUnreadable = FALSE;
    if (!out) return 0;
    *out = nullptr;
    if (!printerName || !driverName) return 0;
    Key k;
    if (OpenExistingUserRegistryKey(WatermarkUserKeyPath(vendor, printerName, driverName).c_str(), &k.h) !=
        ERROR_SUCCESS)
        return 0;
    DWORD count = 0, type = 0, cb = 0;
    const LSTATUS got = ReadStoredCount(k.h, u"WMInfoCnt", kMaxPrivateWatermarks, &count);
    if (got != ERROR_SUCCESS) {
        if (pbUnreadable) *pbUnreadable = got != ERROR_FILE_NOT_FOUND;
        return 0;
    }
    std::vector<WMInfo> records;
    for (DWORD i = 1; i <= count; ++i) {
        // Zeroed because a stored record shorter than WMInfo is accepted here, unlike a public
        // one, and its missing tail must read as zero. A longer one fails the whole list.
        WMInfo w{};
        cb = sizeof w;
        if (RegQueryValueExW(k.h, Numbered("WaterMark%u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&w),
                             &cb) != ERROR_SUCCESS) {
            if (pbUnreadable) *pbUnreadable = TRUE;
            return 0;
        }
        records.push_back(w);
    }
    *out = ToArray(records);
    return *out ? count : 0;
}

// Unlike the public save, this deletes the old list before writing the new one, so a failure
// midway does not leave the old list in place.
BOOL SavePrivateWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMInfo* list,
                           DWORD count) {
    if (!printerName || !driverName || (count && !list)) return FALSE;
    Key k;
    if (OpenUserRegistryKey(WatermarkUserKeyPath(vendor, printerName, driverName).c_str(), &k.h) != ERROR_SUCCESS)
        return FALSE;
    DWORD old = 0;
    // Without a readable count the number of old records is unknown, so none are deleted; new ones
    // overwrite those of the same name.
    if (ReadStoredCount(k.h, u"WMInfoCnt", kMaxPrivateWatermarks, &old) == ERROR_SUCCESS) {
        for (DWORD i = 1; i <= old; ++i) RegDeleteValueW(k.h, Numbered("WaterMark%u", i).c_str());
        RegDeleteValueW(k.h, u"WMInfoCnt");
    }
    for (DWORD i = 0; i < count; ++i) {
        WMInfo w;
        std::memcpy(&w, &list[i], sizeof w);
        if (RegSetValueExW(k.h, Numbered("WaterMark%u", i + 1).c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&w),
                           sizeof w) != ERROR_SUCCESS)
            return FALSE;
    }
    // Written last, so a record that failed above leaves no new count vouching for a partial list.
    return RegSetValueExW(k.h, u"WMInfoCnt", 0, REG_DWORD, reinterpret_cast<BYTE*>(&count), sizeof count) ==
           ERROR_SUCCESS;
}

// Merges the stored order with the two loaded lists, so each list must be loaded first. Nothing is
// written back; the caller frees the array.
DWORD LoadWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic,
                         const WMInfo* pub, DWORD nPrivate, const WMInfo* priv, WMOrder** out) {
    if (!out) return 0;
    *out = nullptr;
    // A null list counts as empty, so the total and the loops below never reach into it.
    if (!pub) nPublic = 0;
    if (!priv) nPrivate = 0;
    const DWORD total = nPublic + nPrivate;
    if (total == 0) return 0;
    auto* order = static_cast<WMOrder*>(GlobalAlloc(GPTR, size_t(total) * sizeof(WMOrder)));
    if (!order) return 0;
    DWORD taken = 0;
    Key k;
    if (printerName && driverName &&
        OpenExistingUserRegistryKey((WatermarkUserKeyPath(vendor, printerName, driverName) + u"\\WMOrder").c_str(),
                                    &k.h) == ERROR_SUCCESS) {
        // Stops at the first missing number or when the list is full; an entry that matches
        // nothing is skipped and the next number is tried.
        for (DWORD i = 0; taken < total; ++i) {
            WMOrder o{};
            DWORD cb = sizeof o, type = 0;
            if (RegQueryValueExW(k.h, Numbered("WMOrder%02u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&o),
                                 &cb) != ERROR_SUCCESS)
                break;
            // The stored bytes need not end the name, so a terminator is forced.
            o.szName[31] = 0;
            // Any other flag than 0 or 1 would name a public watermark here and be saved back as private.
            o.bPublic = o.bPublic ? 1 : 0;
            // With public A and B, private X and stored entries X, A, A, the second A is dropped
            // and the result is X, A, B.
            const WMInfo* named = o.bPublic ? FirstMatch(o, pub, nPublic) : FirstMatch(o, priv, nPrivate);
            // An entry naming a watermark that an earlier entry already placed would list it twice.
            if (named && !NamedByAny(*named, order, taken, o.bPublic != 0)) order[taken++] = o;
        }
    }
    // The watermarks the stored order does not name follow it; entries naming one watermark twice must not
    // push the list past its room.
    for (DWORD i = 0; i < nPublic && taken < total; ++i)
        if (!NamedByAny(pub[i], order, taken, true)) order[taken++] = OrderFor(pub[i], 1);
    // The entries just appended are searched too, so two watermarks that match each other get one
    // entry between them.
    for (DWORD i = 0; i < nPrivate && taken < total; ++i)
        if (!NamedByAny(priv[i], order, taken, false)) order[taken++] = OrderFor(priv[i], 0);
    if (taken == 0) {
        GlobalFree(order);
        return 0;
    }
    *out = order;
    return taken;
}

// Replaces the stored order. A count of 0 removes the entries, after which a load lists the public
// watermarks and then the private ones.
BOOL SaveWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, const WMOrder* order,
                        DWORD count) {
    if (!printerName || !driverName || (count && !order)) return FALSE;
    Key k;
    if (OpenUserRegistryKey((WatermarkUserKeyPath(vendor, printerName, driverName) + u"\\WMOrder").c_str(), &k.h) !=
        ERROR_SUCCESS)
        return FALSE;
    // The deleting happens in the loop condition and ends at the first missing number. There is no
    // count for the order, so after 5 entries were cut to 3, a WMOrder03 left behind would be read
    // as part of the new order.
    for (DWORD i = 0; i < 100 && RegDeleteValueW(k.h, Numbered("WMOrder%02u", i).c_str()) == ERROR_SUCCESS; ++i) {
    }
    for (DWORD i = 0; i < count; ++i) {
        WMOrder o;
        std::memcpy(&o, &order[i], sizeof o);
        // Numbered without gaps from 0, because the load ends at the first gap.
        if (RegSetValueExW(k.h, Numbered("WMOrder%02u", i).c_str(), 0, REG_BINARY, reinterpret_cast<BYTE*>(&o),
                           sizeof o) != ERROR_SUCCESS)
            return FALSE;
    }
    return TRUE;
}
