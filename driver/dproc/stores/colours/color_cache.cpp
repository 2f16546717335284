/*
 * Turns the records read from the printer into lists of rows that dialogs can show, and checks the
 * document's selections against them. For colour, the Store function fills the rows behind the
 * model's fixed choices, the head filling then writes those choices and derives further lists by
 * copying, and only then can selections be checked. For monochrome, the printer's curves are
 * stored on their own and merged with the model's options into two choice lists, which the check
 * then uses. Counts are limited before they are used as row numbers, and names are cut to their
 * field.
 */
#include "dproc/stores/colours/color_cache.h"

#include <cstring>
#include <string_view>

#include "common/section_readers.h"
#include "dproc/model/options/static_option_names.h"

namespace {

// A record's count as rows to take: negative counts (a damaged 32-bit value) are none.
LONG bounded(LONG n, LONG cap) { return n < 0 ? 0 : n > cap ? cap : n; }

// A name of at most cchMax characters from a source field of cchSrc, terminated in the row's field.
void copy_name(WCHAR (&dst)[COLOR_NAME_CCH], const WCHAR* src, size_t cchSrc, size_t cchMax)
{
    // Clearing the whole field first supplies the terminator for whatever length is copied.
    std::memset(dst, 0, sizeof dst);
    if (cchMax > COLOR_NAME_CCH - 1) cchMax = COLOR_NAME_CCH - 1;
    for (size_t i = 0; i < cchMax && i < cchSrc && src[i]; ++i) dst[i] = src[i];
}

void set_row(ColorResourceEntry& row, SHORT index, const WCHAR* name, size_t cchSrc, size_t cchMax)
{
    row = ColorResourceEntry{};
    row.iconId = COLOR_ROW_ICON;
    row.nIndex = index;
    copy_name(row.szName, name, cchSrc, cchMax);
}

// Profile names go to rows 1.. with their position as index; the list's last index is the count.
void store_profiles(ColorResourceList& l, DWORD count, const WCHAR (*names)[64], bool rows = true)
{
    // A count of 0xFFFFFFFF becomes -1 here and so 0 rows. With 3 profiles, rows 1 to 3 get the
    // indexes 0 to 2 and nLast is 3; row 0 is left for the fixed choice.
    const LONG n = bounded(LONG(count), CCR_PROFILES);
    l.nLast = SHORT(n);
    if (!rows) return;
    for (LONG i = 0; i < n; ++i) set_row(l.aRows[1 + i], SHORT(i), names[i], 64, 31);
}

// Counts with the same stop conditions as the loop in FillColorResourceHeadsOf, so the printer's
// configurations begin right behind the model's rows. Changing one without the other would leave a
// gap or overwrite rows.
size_t model_rows(const OptionItem* p)
{
    size_t n = 0;
    for (; p && p->key[0] && p->cb >= sizeof(OptionItem); p = NextOptionItem(p)) ++n;
    return n;
}

// The comparison is exact, including case, and stays inside the field even if neither name is
// terminated.
bool same_name(const WCHAR* a, const WCHAR* b)
{
    for (size_t i = 0; i < COLOR_NAME_CCH; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

bool listed(const ColorResourceList& l, const ColorInfoName& sel)
{
    // nLast is the index of the last row, not a count, so the loop includes it; a cleared list
    // still has its row 0 looked at.
    const LONG last = bounded(l.nLast, COLOR_LIST_ROWS - 1);
    for (LONG i = 0; i <= last; ++i)
        if (l.aRows[i].nIndex == sel.nIndex && same_name(l.aRows[i].szName, sel.szName)) return true;
    return false;
}

// Row 0 of a list from the compiled-in table of its section.
void fixed_head(ColorResourceList& l, const char* section)
{
    const OptionItem* t = FindStaticOptionTable(section);
    // Without a table for the section, row 0 keeps what it had, which for a copied list is the
    // head of the list it came from.
    if (!t || !t->key[0]) return;
    set_row(l.aRows[0], SHORT(t->value), t->name, 48, 47);
}

}  // namespace

BOOL StoreColorConfigRecord(const ColorConfigRecord* pRec, ColorResourceCache* pCache)
{
    if (!pRec || !pCache) return FALSE;
    const ColorConfigRecord& r = *pRec;
    ColorResourceCache& c = *pCache;
    const UiDeviceModel* m = pUiDeviceModel;
    c.bFilled = 1;
    for (int i = 0; i < COLOR_ENGINE_SCREENS; ++i) c.anScreenAvail[i] = SHORT(r.anScreenAvail[i]);

    // The configurations follow the model's choices; together they are held to the list.
    const LONG k = bounded(LONG(model_rows(m ? m->pColAdj_ColConf : nullptr)), COLOR_LIST_ROWS);
    // The model's k rows come first and the printer's configurations get the room that is left.
    // With k = 2 and 5 configurations, rows 2 to 6 are filled and nLast is 2 + 5 - 1 = 6; with
    // neither, the -1 is held to 0.
    const LONG configs = bounded(LONG(r.nConfigs), (COLOR_LIST_ROWS - k) < CCR_CONFIGS ? COLOR_LIST_ROWS - k : CCR_CONFIGS);
    c.colorConfigs.nLast = SHORT(bounded(configs + k - 1, COLOR_LIST_ROWS - 1));
    // nLast above counts the configurations whether or not their rows are filled here.
    if (m && m->bEntryColorConf)
        for (LONG i = 0; i < configs; ++i)
            set_row(c.colorConfigs.aRows[k + i], SHORT(r.aConfigs[i].nNumber), r.aConfigs[i].szName, 128, 30);
    copy_name(c.szDefaultColorConfig, r.szDefaultColorConfig, 128, 30);

    const LONG curves = bounded(LONG(r.nToneCurves), CCR_TONE_CURVES);
    c.toneCurves.nLast = SHORT(curves);
    // Tone curves keep the number the printer gave them as index, unlike profiles, whose index is
    // their position.
    for (LONG i = 0; i < curves; ++i)
        set_row(c.toneCurves.aRows[1 + i], SHORT(r.aToneCurves[i].nNumber), r.aToneCurves[i].szName, 512, 31);
    copy_name(c.szDefaultToneCurve, r.szDefaultToneCurve, 512, 31);

    c.nDefaultRGBConv = SHORT(r.nDefaultRGBConv);
    store_profiles(c.rgbSrcProfiles, r.nRGBSrcProfiles, r.aszRGBSrcProfiles);
    copy_name(c.szDefaultRGBSrcProfile, r.szDefaultRGBSrcProfile, 128, 31);
    c.nDefaultRenderImg = SHORT(r.nDefaultRenderImg);
    c.nDefaultRenderGraph = SHORT(r.nDefaultRenderGraph);
    c.nDefaultRenderText = SHORT(r.nDefaultRenderText);
    c.nDefaultDestProfMethod = SHORT(r.nDefaultDestProfMethod);
    store_profiles(c.destProfiles, r.nDestProfiles, r.aszDestProfiles);
    copy_name(c.szDefaultDestProfile, r.szDefaultDestProfile, 128, 31);
    // Without the model's device links the count still stands; the rows stay empty.
    store_profiles(c.devLinkImg, r.nDevLinkProfiles, r.aszDevLinkProfiles, m && m->bCCD_RGBDevLink);
    copy_name(c.szDefaultDevLinkImg, r.szDefaultDevLinkImg, 128, 31);
    copy_name(c.szDefaultDevLinkGraph, r.szDefaultDevLinkGraph, 128, 31);
    copy_name(c.szDefaultDevLinkText, r.szDefaultDevLinkText, 128, 31);
    c.nDefaultAltColor = SHORT(r.nDefaultAltColor);
    return TRUE;
}

BOOL StoreMonoConfigRecord(const MonoConfigRecord* pRec, ToneCurveCache* pCache)
{
    if (!pRec || !pCache) return FALSE;
    pCache->bFilled = 1;
    const LONG n = bounded(LONG(pRec->nToneCurves), MCR_TONE_CURVES);
    // Here the field is a count and the rows start at 0, because no fixed choice is placed in
    // front of them.
    pCache->nDevCurves = SHORT(n);
    for (LONG i = 0; i < n; ++i)
        set_row(pCache->aDevCurves[i], SHORT(pRec->aToneCurves[i].nNumber), pRec->aToneCurves[i].szName, 512, 31);
    copy_name(pCache->szDefaultImg, pRec->szDefaultImg, 512, 31);
    copy_name(pCache->szDefaultTxt, pRec->szDefaultTxt, 512, 31);
    return TRUE;
}

BOOL FillColorResourceHeadsOf(ColorResourceCache* pCache, const UiDeviceModel* pModel)
{
    if (!pCache) return FALSE;
    ColorResourceCache& c = *pCache;
    LONG k = 0;
    for (const OptionItem* p = pModel ? pModel->pColAdj_ColConf : nullptr;
         p && p->key[0] && p->cb >= sizeof(OptionItem) && k < COLOR_LIST_ROWS; p = NextOptionItem(p), ++k)
        set_row(c.colorConfigs.aRows[k], SHORT(p->value), p->name, 48, 47);
    // A stored record has already counted the model's rows in nLast, so only an untouched 0 is
    // replaced: three model rows give 2.
    if (c.colorConfigs.nLast == 0) c.colorConfigs.nLast = SHORT(k > 0 ? k - 1 : 0);
    fixed_head(c.toneCurves, "ColAdj_ToneCrv");
    fixed_head(c.rgbSrcProfiles, "CCD_RGBSrcProf");
    fixed_head(c.destProfiles, "CCD_SelectDestProf");
    fixed_head(c.devLinkImg, "CCD_RGBDevLink_Img");
    // The graphics and text lists share the image list's profiles and differ only in row 0. The
    // copy therefore has to come after the image list is complete and before the list's own head
    // is written, which it would otherwise overwrite.
    c.devLinkGraph = c.devLinkImg;
    fixed_head(c.devLinkGraph, "CCD_RGBDevLink_Graph");
    c.devLinkText = c.devLinkImg;
    fixed_head(c.devLinkText, "CCD_RGBDevLink_Text");
    // Same pattern: the curves of the main list, under a head of their own.
    c.detailToneCurves = c.toneCurves;
    fixed_head(c.detailToneCurves, "CCD_ToneCrv");
    return TRUE;
}

BOOL FillColorResourceHeads(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    return w && FillColorResourceHeadsOf(&w->colorCache, pUiDeviceModel);
}

// Needs the lists and their heads filled beforehand; against empty lists, selections of printer
// resources would fall back to the default block's.
BOOL ValidateColorResourceSelections(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    const OEMDEV* def = ctx ? GetSheetDefaultDMode(ctx) : nullptr;
    if (!w || !d || !def) return FALSE;
    const ColorResourceCache& c = w->colorCache;
    struct Pair {
        ColorInfoName OEMDEV::*field;
        const ColorResourceList* list;
    } const pairs[] = {
        {&OEMDEV::ColAdj_ColConfInfo, &c.colorConfigs},     {&OEMDEV::ColAdj_ToneCrvInfo, &c.toneCurves},
        {&OEMDEV::CCD_RGBSrcProfInfo, &c.rgbSrcProfiles},   {&OEMDEV::CCD_SelectDestProfInfo, &c.destProfiles},
        {&OEMDEV::CCD_RGBDevLink_Img, &c.devLinkImg},       {&OEMDEV::CCD_RGBDevLink_Graph, &c.devLinkGraph},
        {&OEMDEV::CCD_RGBDevLink_Text, &c.devLinkText},     {&OEMDEV::CCD_ToneCrvInfo, &c.detailToneCurves},
    };
    for (const Pair& p : pairs) {
        ColorInfoName sel;
        std::memcpy(&sel, &(d->*p.field), sizeof sel);
        // Fixed choices, from 101 up, are left alone. Below that, index and name must both match
        // one row: a selection of index 1 named "A" is replaced when row index 1 is now called
        // "B". The default's value is copied without being checked itself.
        if (sel.nIndex < COLOR_FIXED_INDEX && !listed(*p.list, sel)) std::memcpy(&(d->*p.field), &(def->*p.field), sizeof sel);
    }
    return TRUE;
}

BOOL BuildToneCurveChoices(const OptionItem* pModelList, ToneCurveChoiceList* pChoices, const ToneCurveCache* pDev)
{
    if (!pChoices) return FALSE;
    std::memset(pChoices, 0, sizeof *pChoices);
    LONG n = 0;
    for (const OptionItem* p = pModelList; p && p->key[0] && p->cb >= sizeof(OptionItem) && n < TONE_CURVE_ROWS;
         p = NextOptionItem(p)) {
        // Model rows 1000, 1001, 1002 and two printer curves give four rows: 1000, the two curves,
        // 1002. Without curves the 1001 row simply drops out.
        if (p->value != TONE_CURVE_OTHER) {
            set_row(pChoices->aRows[n++], SHORT(p->value), p->name, 48, 47);
            continue;
        }
        const LONG dev = pDev ? bounded(pDev->nDevCurves, TONE_CURVE_ROWS) : 0;
        // Both limits are needed, since the model's rows before this one have already used part of
        // the list.
        for (LONG i = 0; i < dev && n < TONE_CURVE_ROWS; ++i) {
            const ColorResourceEntry& e = pDev->aDevCurves[i];
            set_row(pChoices->aRows[n++], e.nIndex, e.szName, COLOR_NAME_CCH, 47);
        }
    }
    pChoices->nCount = SHORT(n);
    return TRUE;
}

// A null name, "OFF" and a name not in the list all give TONE_CURVE_NONE, so a caller cannot tell
// an unknown name from a chosen "OFF". The two keywords are tested first and win over a curve of
// the same name; among equal names the first row counts.
SHORT FindToneCurveIndex(const ToneCurveChoiceList* pList, LPCWSTR pszName)
{
    if (!pszName) return TONE_CURVE_NONE;
    if (std::u16string_view(pszName) == u"OFF") return TONE_CURVE_NONE;
    if (std::u16string_view(pszName) == u"_SAMEASIMAGE") return TONE_CURVE_SAME;
    const LONG n = pList ? bounded(pList->nCount, TONE_CURVE_ROWS) : 0;
    for (LONG i = 0; i < n; ++i)
        if (std::u16string_view(pList->aRows[i].szName, std::char_traits<char16_t>::length(pList->aRows[i].szName)) ==
            pszName)
            return pList->aRows[i].nIndex;
    return TONE_CURVE_NONE;
}

// The choice lists must be built before this runs: with an empty list, a selected printer curve is
// replaced by the default.
BOOL ValidateToneCurveSelections(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    OEMDEV* d = ctx ? GetSheetDocDMode(ctx) : nullptr;
    const OEMDEV* def = ctx ? GetSheetDefaultDMode(ctx) : nullptr;
    if (!w || !d || !def) return FALSE;
    auto check = [&](ColorInfoName OEMDEV::*field, const ToneCurveChoiceList& l) {
        ColorInfoName sel;
        std::memcpy(&sel, &(d->*field), sizeof sel);
        // Fixed choices start at 1000 here, not at 101 as in the colour lists, so printer curves
        // may have any index below 1000.
        if (sel.nIndex >= TONE_CURVE_NONE) return;
        const LONG n = bounded(l.nCount, TONE_CURVE_ROWS);
        for (LONG i = 0; i < n; ++i)
            if (l.aRows[i].nIndex == sel.nIndex && same_name(l.aRows[i].szName, sel.szName)) return;
        std::memcpy(&(d->*field), &(def->*field), sizeof sel);
    };
    check(&OEMDEV::MonoToneCrvImg, w->toneCache.imgChoices);
    check(&OEMDEV::MonoToneCrvTxt, w->toneCache.txtChoices);
    return TRUE;
}

void BuildSheetToneCurveChoices(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return;
    const UiDeviceModel* m = pUiDeviceModel;
    // The cache is both source and destination, which works because building clears and writes
    // only the given choice list and reads only the device curves. Without a model both lists come
    // out empty.
    BuildToneCurveChoices(m ? m->pMonoToneCrvImg : nullptr, &w->toneCache.imgChoices, &w->toneCache);
    BuildToneCurveChoices(m ? m->pMonoToneCrvTxt : nullptr, &w->toneCache.txtChoices, &w->toneCache);
}
