/*
 * Sets and clears option marks and reads state of the sheet under check. The sheet readers go
 * through g_pPageCheck and its work area, and answer null or FALSE without them.
 */
#include "dproc/rules/conflicts/option_marks.h"

#include "dproc/rules/constraint/check_driver.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "plat/win.h"

namespace {

const InterSheetList* sheet_list(LONG number)
{
    // Numbers count from 1, so list 1 is slot 0; a number out of range gives null.
    const SheetWorkArea* w = g_pPageCheck ? g_pPageCheck->pWork : nullptr;
    if (!w || number < 1 || number > SHEET_INTER_LISTS) return nullptr;
    return static_cast<const InterSheetList*>(w->apInterSheetList[number - 1]);
}

}  // namespace

BOOL MarkFeatureOption(LPCSTR feature, LPCSTR option, BOOL bMark)
{
    if (!feature || !option || !g_pFeatureTable) return FALSE;
    // Converting at most 32 characters into 33 zeroed ones keeps a terminator even for an overlong
    // name.
    WCHAR w[33] = {};
    MultiByteToWideChar(CP_ACP, 0, feature, -1, w, 32);
    OptionItem* o = FindFeatureOption(w, option);
    if (!o) return FALSE;
    if (bMark) {
        o->mark = 1;
        return TRUE;
    }
    if (!IsOptionMarked(o)) o->mark = 0;
    return FALSE;
}

BOOL IsCoverPerPageTabPaper(const OEMDEV& d)
{
    const InterSheetList* l = sheet_list(d.CoverMFP.nPerPageList);
    return l && InterSheetListUsesTabPaper(l);
}

const ColorResourceCache* CheckColorCache()
{
    return g_pPageCheck && g_pPageCheck->pWork ? &g_pPageCheck->pWork->colorCache : nullptr;
}

BOOL IsEngineScreenUnavailable(const ColorResourceCache* c, LONG family, LONG k)
{
    if (!c || family < 0 || family > 1 || k < 1 || k > 4) return FALSE;
    const ColorResourceCache cache = *c;
    if (cache.bFilled == 0) return TRUE;
    // Four slots per family: family 1, k 2 reads slot 5.
    return cache.bFilled == 1 && cache.anScreenAvail[family * 4 + (k - 1)] == -2;
}
