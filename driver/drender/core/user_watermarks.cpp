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

// The list's own copy of a title, read bytewise out of the packed record.
template <size_t N> void CopyWide(WCHAR (&to)[N], const void* from) { std::memcpy(to, from, sizeof to); }

// Equal up to the first shared terminator; whatever follows it is ignored. Fields without a
// terminator are compared over all cch characters.
bool SameWide(const WCHAR* a, const WCHAR* b, size_t cch) {
    for (size_t i = 0; i < cch; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

}  // namespace

// The copy shares the list pointers with the PDEV, so a changed pointer or count must go back
// through StoreWatermarkListsOf.
XlWatermarkLists LoadWatermarkListsOf(const XlPDEV* pdev) {
    XlWatermarkLists v;
    std::memcpy(&v, pdev->watermarkLists, sizeof v);
    return v;
}

void StoreWatermarkListsOf(XlPDEV* pdev, const XlWatermarkLists& lists) {
    std::memcpy(pdev->watermarkLists, &lists, sizeof lists);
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
    // Only the count is capped; the block stays as the loader allocated it. A list already present
    // keeps both its pointer and its count.
    if (!pub) nPub = std::min(LoadPublicWatermarks(pdev->hPrinter, &pub), kMaxPublicWatermarks);
    if (!priv) nPriv = std::min(LoadUserWatermarks(devmodel::VendorWord(), pdev->szPrinterName, driver, &priv), kMaxPrivateWatermarks);
    // The order comes last because its loader is given both watermark lists and their counts.
    if (!order)
        nOrder = std::min(LoadUserWatermarkOrder(devmodel::VendorWord(), pdev->szPrinterName, driver, nPub, pub, nPriv, priv, &order),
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
    // A position past the end falls back to the first entry and is written back to the job: with
    // three entries, 5 becomes 0. An empty order also stores 0, then returns before any entry is
    // read.
    if (pos >= lists.nOrder) pos = 0;
    job->wWmkListPos = pos;
    if (lists.nOrder == 0) return;
    const WMOrder& entry = lists.pOrder[pos];
    const WMInfo* list = entry.bPublic ? lists.pPublic : lists.pPrivate;
    const DWORD n = entry.bPublic ? lists.nPublic : lists.nPrivate;
    // The first match ends the search; without one the job keeps its own watermark.
    for (DWORD i = 0; list && i < n; ++i) {
        if (!WatermarkOrderMatches(entry, list[i])) continue;
        // The texts are copied out of the packed records into aligned arrays, so SameWide never
        // reads through a misaligned pointer.
        WCHAR mineTitle[32], mineText[129], theirTitle[32], theirText[129];
        const BYTE* mine = reinterpret_cast<const BYTE*>(&job->WmkInfo);
        const BYTE* theirs = reinterpret_cast<const BYTE*>(&list[i]);
        CopyWide(mineTitle, mine + offsetof(WMInfo, szWmkTitle));
        CopyWide(mineText, mine + offsetof(WMInfo, szWmkStr));
        CopyWide(theirTitle, theirs + offsetof(WMInfo, szWmkTitle));
        CopyWide(theirText, theirs + offsetof(WMInfo, szWmkStr));
        const bool same = SameWide(mineTitle, theirTitle, 32) && SameWide(mineText, theirText, 129);
        // Only title and text decide. When both agree, the job keeps its whole record, including
        // other fields that differ from the stored one; otherwise the entire record is replaced.
        if (!same) std::memcpy(&job->WmkInfo, &list[i], sizeof(WMInfo));
        return;
    }
}

void FreeWatermarkLists(XlPDEV* pdev) {
    XlWatermarkLists lists = LoadWatermarkListsOf(pdev);
    if (lists.pPublic) GlobalFree(lists.pPublic);
    if (lists.pPrivate) GlobalFree(lists.pPrivate);
    if (lists.pOrder) GlobalFree(lists.pOrder);
    // Clearing the pointers prevents a second free and lets LoadWatermarkLists read the lists
    // afresh.
    lists = XlWatermarkLists{};
    StoreWatermarkListsOf(pdev, lists);
}
