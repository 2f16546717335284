// The public, private and ordered watermark lists of a PDEV, read from the printer data and the job owner's
// hive, and the job's watermark refreshed from them.
#include "drender/core/user_watermarks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "drender/core/user_values.h"
#include "drender/devmodel/model_state.h"

namespace {

std::u16string Widen(const char* s) { return std::u16string(s, s + std::strlen(s)); }

std::u16string Numbered(const char* format, DWORD n) {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return Widen(name);
}

// The records are collected first and allocated once all were read, so that a damaged count costs nothing.
WMInfo* ToArray(const std::vector<WMInfo>& records) {
    auto* array = static_cast<WMInfo*>(GlobalAlloc(GPTR, (records.size() + 1) * sizeof(WMInfo)));
    if (array && !records.empty()) std::memcpy(array, records.data(), records.size() * sizeof(WMInfo));
    return array;
}

// "Software\<vendor>\<driver>\<printer>" with the printer name as the user's watermark keys use it.
std::u16string WatermarkKey(LPCWSTR printerName, LPCWSTR driverName) {
    while (*printerName == u'\\') ++printerName;
    WCHAR resolved[kUserNameCch];
    const WCHAR* name = printerName;
    if (GetPrinterKeyName(printerName, nullptr, resolved, kUserNameCch) == ERROR_SUCCESS) name = resolved;
    return std::u16string(u"Software\\") + devmodel::VendorWord() + u"\\" + driverName + u"\\" + name;
}

bool SameKey(const CHAR (&a)[32], const CHAR (&b)[32]) { return std::strncmp(a, b, 32) == 0; }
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

WMOrder OrderFor(const WMInfo& watermark, DWORD isPublic) {
    WMOrder o{};
    std::memcpy(o.szKey, watermark.szKey, sizeof o.szKey);
    o.bPublic = isPublic;
    std::memcpy(o.szName, reinterpret_cast<const BYTE*>(&watermark) + offsetof(WMInfo, szWmkTitle), sizeof o.szName);
    return o;
}

}  // namespace

XlWatermarkLists LoadWatermarkListsOf(const XlPDEV* pdev) {
    XlWatermarkLists v;
    std::memcpy(&v, pdev->watermarkLists, sizeof v);
    return v;
}

void StoreWatermarkListsOf(XlPDEV* pdev, const XlWatermarkLists& lists) {
    std::memcpy(pdev->watermarkLists, &lists, sizeof lists);
}

int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark) {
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
        if (GetPrinterDataW(printer, Numbered("WaterMark%u", i).c_str(), &type, reinterpret_cast<BYTE*>(&w), sizeof w,
                            &cb) != ERROR_SUCCESS ||
            cb != sizeof w)
            return 0;
        records.push_back(w);
    }
    *out = ToArray(records);
    return *out ? count : 0;
}

DWORD LoadUserWatermarks(LPCWSTR printerName, LPCWSTR driverName, WMInfo** out) {
    if (!out) return 0;
    *out = nullptr;
    if (!printerName || !driverName) return 0;
    UserKey k;
    if (OpenExistingUserRegistryKey(WatermarkKey(printerName, driverName).c_str(), &k.h) != ERROR_SUCCESS) return 0;
    DWORD count = 0, type = 0, cb = sizeof count;
    if (RegQueryValueExW(k.h, u"WMInfoCnt", nullptr, &type, reinterpret_cast<BYTE*>(&count), &cb) != ERROR_SUCCESS ||
        cb != sizeof count)
        return 0;
    std::vector<WMInfo> records;
    for (DWORD i = 1; i <= count; ++i) {
        WMInfo w{};
        cb = sizeof w;
        if (RegQueryValueExW(k.h, Numbered("WaterMark%u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&w),
                             &cb) != ERROR_SUCCESS)
            return 0;
        records.push_back(w);
    }
    *out = ToArray(records);
    return *out ? count : 0;
}

DWORD LoadUserWatermarkOrder(LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic, const WMInfo* pub,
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
    if (printerName && driverName &&
        OpenExistingUserRegistryKey((WatermarkKey(printerName, driverName) + u"\\WMOrder").c_str(), &k.h) ==
            ERROR_SUCCESS) {
        for (DWORD i = 0; taken < total; ++i) {
            WMOrder o{};
            DWORD cb = sizeof o, type = 0;
            if (RegQueryValueExW(k.h, Numbered("WMOrder%02u", i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&o),
                                 &cb) != ERROR_SUCCESS)
                break;
            o.szName[31] = 0;
            if (o.bPublic ? MatchesAny(o, pub, nPublic) : MatchesAny(o, priv, nPrivate)) order[taken++] = o;
        }
    }
    // The watermarks the stored order does not name follow it; entries naming one watermark twice must not
    // push the list past its room.
    for (DWORD i = 0; i < nPublic && taken < total; ++i)
        if (!NamedByAny(pub[i], order, taken, true)) order[taken++] = OrderFor(pub[i], 1);
    for (DWORD i = 0; i < nPrivate && taken < total; ++i)
        if (!NamedByAny(priv[i], order, taken, false)) order[taken++] = OrderFor(priv[i], 0);
    if (taken == 0) {
        GlobalFree(order);
        return 0;
    }
    *out = order;
    return taken;
}

void LoadWatermarkLists(XlPDEV* pdev) {
    XlWatermarkLists lists = LoadWatermarkListsOf(pdev);
    WCHAR driver[kUserNameCch] = {};
    GetDriverNameByHandle(pdev->hPrinter, driver);
    // The packed record's pointers sit off their alignment: each list is read into locals first.
    WMInfo* pub = lists.pPublic;
    WMInfo* priv = lists.pPrivate;
    WMOrder* order = lists.pOrder;
    DWORD nPub = lists.nPublic, nPriv = lists.nPrivate, nOrder = lists.nOrder;
    if (!pub) nPub = std::min(LoadPublicWatermarks(pdev->hPrinter, &pub), kMaxPublicWatermarks);
    if (!priv) nPriv = std::min(LoadUserWatermarks(pdev->szPrinterName, driver, &priv), kMaxPrivateWatermarks);
    if (!order)
        nOrder = std::min(LoadUserWatermarkOrder(pdev->szPrinterName, driver, nPub, pub, nPriv, priv, &order),
                          kMaxWatermarkOrder);
    lists.pPublic = pub, lists.nPublic = nPub;
    lists.pPrivate = priv, lists.nPrivate = nPriv;
    lists.pOrder = order, lists.nOrder = nOrder;
    StoreWatermarkListsOf(pdev, lists);
}

void SelectJobWatermark(XlPDEV* pdev, OEMDEV* job) {
    LoadWatermarkLists(pdev);
    const XlWatermarkLists lists = LoadWatermarkListsOf(pdev);
    if (!lists.pOrder || !job) return;
    WORD pos = job->wWmkListPos;
    if (pos >= lists.nOrder) pos = 0;
    job->wWmkListPos = pos;
    if (lists.nOrder == 0) return;
    const WMOrder& entry = lists.pOrder[pos];
    const WMInfo* list = entry.bPublic ? lists.pPublic : lists.pPrivate;
    const DWORD n = entry.bPublic ? lists.nPublic : lists.nPrivate;
    for (DWORD i = 0; list && i < n; ++i) {
        if (!WatermarkOrderMatches(entry, list[i])) continue;
        WCHAR mineTitle[32], mineText[129], theirTitle[32], theirText[129];
        const BYTE* mine = reinterpret_cast<const BYTE*>(&job->WmkInfo);
        const BYTE* theirs = reinterpret_cast<const BYTE*>(&list[i]);
        CopyWide(mineTitle, mine + offsetof(WMInfo, szWmkTitle));
        CopyWide(mineText, mine + offsetof(WMInfo, szWmkStr));
        CopyWide(theirTitle, theirs + offsetof(WMInfo, szWmkTitle));
        CopyWide(theirText, theirs + offsetof(WMInfo, szWmkStr));
        const bool same = SameWide(mineTitle, theirTitle, 32) && SameWide(mineText, theirText, 129);
        if (!same) std::memcpy(&job->WmkInfo, &list[i], sizeof(WMInfo));
        return;
    }
}

void FreeWatermarkLists(XlPDEV* pdev) {
    XlWatermarkLists lists = LoadWatermarkListsOf(pdev);
    if (lists.pPublic) GlobalFree(lists.pPublic);
    if (lists.pPrivate) GlobalFree(lists.pPrivate);
    if (lists.pOrder) GlobalFree(lists.pOrder);
    lists = XlWatermarkLists{};
    StoreWatermarkListsOf(pdev, lists);
}
