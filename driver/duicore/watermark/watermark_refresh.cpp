/*
 * Looks up the watermark that a job's list position selects in the merged public and private
 * lists, and sends it to the renderer if its title or text differs from the copy in the job's
 * OEMDEV. The lookup may reset that position in the job block itself, so it has to run before the
 * position is packed for the escape.
 */
#include "duicore/watermark/watermark_refresh.h"

#include <algorithm>
#include <cstring>

#include "common/user_keys.h"
#include "common/watermark_store.h"
#include "duicore/docevent/private_escape.h"
#include "duicore/ui_library.h"

namespace {

using GetCompanyNameFn = BOOL (*)(LPWSTR, DWORD);

// Owns the three loaded lists and releases them with GlobalFree on every return path, so the
// loaders must hand out GlobalAlloc memory.
struct Lists {
    WMInfo* pub = nullptr;
    WMInfo* priv = nullptr;
    WMOrder* order = nullptr;
    ~Lists() {
        if (pub) GlobalFree(pub);
        if (priv) GlobalFree(priv);
        if (order) GlobalFree(order);
    }
};

// Units are copied out bytewise, so neither pointer needs to be aligned. Whatever follows a shared
// terminator is ignored, and texts without one are equal once cch units match.
bool SameText(const BYTE* a, const BYTE* b, size_t cch) {
    for (size_t i = 0; i < cch; ++i) {
        WCHAR x, y;
        std::memcpy(&x, a + 2 * i, 2);
        std::memcpy(&y, b + 2 * i, 2);
        if (x != y) return false;
        if (!x) return true;
    }
    return true;
}

}  // namespace

bool FindSelectedWatermark(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, HANDLE hPrinter, OEMDEV* pOem,
                           WMInfo* pOut) {
    if (!pOem || !pOut) return false;
    std::memset(pOut, 0, sizeof(WMInfo));
    Lists l;
    const DWORD nPub = std::min(LoadPublicWatermarks(hPrinter, &l.pub), kMaxPublicWatermarks);
    const DWORD nPriv = std::min(LoadPrivateWatermarks(pszVendor, pszPrinter, pszDriver, &l.priv), kMaxPrivateWatermarks);
    const DWORD nOrder = std::min(
        LoadWatermarkOrder(pszVendor, pszPrinter, pszDriver, nPub, l.pub, nPriv, l.priv, &l.order),
        kMaxWatermarkOrder);
    WORD pos = pOem->wWmkListPos;
    // With 3 public and 2 private entries, position 5 becomes 0, in the job too; position 4 stays,
    // and yields the zeroed output if the order has just 4 entries.
    if (pos >= nPub + nPriv) {
        pos = 0;
        pOem->wWmkListPos = 0;
    }
    if (!l.order || pos >= nOrder) return true;
    const WMOrder& entry = l.order[pos];
    const WMInfo* list = entry.bPublic ? l.pub : l.priv;
    const DWORD n = entry.bPublic ? nPub : nPriv;
    for (DWORD i = 0; list && i < n; ++i)
        if (WatermarkOrderMatches(entry, list[i])) {
            std::memcpy(pOut, &list[i], sizeof(WMInfo));
            break;
        }
    return true;
}

int RefreshWatermarkNT4(HANDLE hPrinter, HDC hdc) {
    HMODULE ui = GetUiProcLibrary();
    auto company = ui ? reinterpret_cast<GetCompanyNameFn>(GetProcAddress(ui, "GetCompanyName")) : nullptr;
    WCHAR vendor[kUserKeyNameCch] = {}, printer[kUserKeyNameCch] = {}, driver[kUserKeyNameCch] = {};
    if (!company || !company(vendor, kUserKeyNameCch)) return 1;
    vendor[kUserKeyNameCch - 1] = 0;
    GetPrinterNameByHandle(hPrinter, printer, kUserKeyNameCch);
    GetDriverNameByHandle(hPrinter, driver);
    JobRecord rec;
    if (!rec.Read(hdc)) return 1;
    OEMDEV* oem = rec.oem();
    if (!oem->bWmk) return 1;
    WMInfo found;
    if (!FindSelectedWatermark(vendor, printer, driver, hPrinter, oem, &found)) return 1;
    const BYTE* mine = reinterpret_cast<const BYTE*>(oem) + offsetof(OEMDEV, WmkInfo);
    const BYTE* theirs = reinterpret_cast<const BYTE*>(&found);
    // A difference in any other field alone sends nothing. A zeroed result compares as empty
    // texts, so it is sent when the job's are not empty.
    if (SameText(mine + offsetof(WMInfo, szWmkTitle), theirs + offsetof(WMInfo, szWmkTitle), 32) &&
        SameText(mine + offsetof(WMInfo, szWmkStr), theirs + offsetof(WMInfo, szWmkStr), 129))
        return 1;
    // Two bytes of position, then the record, which may take up to 449 bytes.
    BYTE block[451];
    const WORD pos = oem->wWmkListPos;
    std::memcpy(block, &pos, 2);
    std::memcpy(block + 2, &found, sizeof found);
    PrivateEscape(hdc, ESC_WATERMARK, block, sizeof block, nullptr, 0);
    return 1;
}
