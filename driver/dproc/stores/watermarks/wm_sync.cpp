/*
 * Matches the watermark stored in a document with the sheet's public and private lists, which are
 * walked in the sequence the order list gives. An enabled watermark is first looked for by
 * content; failing that, the document's list position picks the record to copy in. Font faces go
 * through ValidateWatermarkFace on both sides of the comparison and on the copied record, so the
 * result names a face found on the display or the fallback.
 */
#include "dproc/stores/watermarks/wm_sync.h"

#include <cstring>

#include "common/font_face.h"
#include "common/wm_order.h"
#include "dproc/services/sheet/page_services.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "plat/printdc.h"
#include "plat/win.h"

namespace {

// Strings up to their terminator; the fields are read through copies, as packed records need.
bool SameText(const void* a, const void* b, size_t cch)
{
    // Characters behind the terminator are not compared, so leftovers in a field make no
    // difference; a field without a terminator is compared over all cch characters.
    for (size_t i = 0; i < cch; ++i) {
        WCHAR x, y;
        std::memcpy(&x, static_cast<const BYTE*>(a) + 2 * i, 2);
        std::memcpy(&y, static_cast<const BYTE*>(b) + 2 * i, 2);
        if (x != y) return false;
        if (!x) return true;
    }
    return true;
}

bool SameKey(const CHAR* a, const CHAR* b) { return std::strncmp(a, b, 32) == 0; }

// Equal as a watermark: the three switches are the document's own business.
bool SameWatermark(const WMInfo& a, const WMInfo& b)
{
    return SameKey(a.szKey, b.szKey) && SameText(a.szWmkTitle, b.szWmkTitle, 32) && SameText(a.szWmkStr, b.szWmkStr, 129) &&
           SameText(a.szFontName, b.szFontName, 32) && a.nStyle == b.nStyle && a.wSize == b.wSize &&
           a.crColor == b.crColor && a.nAngle == b.nAngle && a.ptWmkPos.x == b.ptWmkPos.x &&
           a.ptWmkPos.y == b.ptWmkPos.y && a.ptStrPOS.x == b.ptStrPOS.x && a.ptStrPOS.y == b.ptStrPOS.y &&
           a.wFrame == b.wFrame;
}

// Borrowed pointers into the sheet's work area; SyncDModeWatermark sets a count to 0 when its list
// is null.
struct Lists {
    const WMInfo* pub = nullptr;
    DWORD nPub = 0;
    const WMInfo* priv = nullptr;
    DWORD nPriv = 0;
    const WMOrder* order = nullptr;
    DWORD nOrder = 0;
};

const WMInfo* FirstMatch(const Lists& l, const WMOrder& entry)
{
    const WMInfo* list = entry.bPublic ? l.pub : l.priv;
    const DWORD n = entry.bPublic ? l.nPub : l.nPriv;
    for (DWORD i = 0; list && i < n; ++i)
        if (IsSameWMarkEntry(&entry, &list[i])) return &list[i];
    return nullptr;
}

}  // namespace

void ValidateWatermarkFace(WMInfo* pInfo)
{
    if (!pInfo) return;
    if (HDC dc = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr)) {
        // One element more than the 32-character field, so a name that fills the field is still
        // terminated.
        WCHAR face[33] = {};
        std::memcpy(face, pInfo->szFontName, sizeof pInfo->szFontName);
        LOGFONTW lf{};
        const BOOL found = FindFontByFaceName(dc, face, FALSE, &lf);
        DeleteDC(dc);
        if (found) return;
    }
    // The new-watermark face; "Arial" as compiled while no description has set one.
    WCHAR fallback[33] = {};
    std::memcpy(fallback, g_FactoryWatermarks.DefaultSettings.szFontName, 64);
    // Records lie at any address in their 449-byte arrays: the field is written through a copy.
    WCHAR face[32] = {};
    lstrcpynW(face, fallback[0] ? fallback : u"Arial", 32);
    std::memcpy(pInfo->szFontName, face, sizeof face);
}

void SyncDModeWatermark(PageContext ctx, OEMDEV* pBlk)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w || !pBlk) return;
    Lists l;
    l.pub = static_cast<const WMInfo*>(w->pPublicWM);
    l.nPub = l.pub ? w->nPublicWM : 0;
    l.priv = static_cast<const WMInfo*>(w->pPrivateWM);
    l.nPriv = l.priv ? w->nPrivateWM : 0;
    l.order = static_cast<const WMOrder*>(w->pWMOrder);
    l.nOrder = l.order ? w->nWMOrder : 0;

    if (pBlk->bWmk && l.nOrder) {
        WMInfo a = pBlk->WmkInfo;
        // The listed record gets the same treatment below: a face missing from the display turns
        // into the same fallback on both sides and does not spoil the match.
        ValidateWatermarkFace(&a);
        for (DWORD i = 0; i < l.nOrder; ++i) {
            const WMOrder& entry = l.order[i];
            const WMInfo* list = entry.bPublic ? l.pub : l.priv;
            const DWORD n = entry.bPublic ? l.nPub : l.nPriv;
            for (DWORD k = 0; list && k < n; ++k) {
                if (!IsSameWMarkEntry(&entry, &list[k])) continue;
                WMInfo b = list[k];
                ValidateWatermarkFace(&b);
                if (SameWatermark(a, b)) {
                    pBlk->wWmkListPos = WORD(i);
                    // Writes back the document's own copy, not the listed record, so its three
                    // switches survive.
                    pBlk->WmkInfo = a;
                    return;
                }
            }
        }
    }
    if (!l.nOrder) return;
    // With 3 entries, position 2 stays and position 5 becomes 0.
    const DWORD p = pBlk->wWmkListPos < l.nOrder ? pBlk->wWmkListPos : 0;
    // An order entry without a record in its list leaves the document untouched.
    if (const WMInfo* rec = FirstMatch(l, l.order[p])) {
        pBlk->wWmkListPos = WORD(p);
        pBlk->WmkInfo = *rec;
        ValidateWatermarkFace(&pBlk->WmkInfo);
    }
}
