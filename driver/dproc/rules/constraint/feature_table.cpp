// Building the feature table at attach, and the lookups every constraint step goes through.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/model/options/static_option_names.h"
#include "dproc/model/sheet/nup_tables.h"
#include "dproc/model/units/sheet_geometry.h"
#include "dproc/services/sheet/perpage_state.h"
#include "dproc/model/watermarks/factory_watermarks.h"
#include "plat/win.h"

// Builds the feature table from the binding rows and answers the lookups by keyword, control and
// page. AttachFeatureTable names the binding-edge row, builds the table, in which each row gets
// its option list from the model, a static table or a list made here, and then renames the edge
// row in the finished table. Tables and option lists have no stored length: a walk ends at the
// first empty feature or key. Row numbers noted during the build in g_FeatureRowIdx are valid only
// for that table, and FreeFeatureTable clears them together with the made lists.
FeatureRowIndices g_FeatureRowIdx;
LONG g_bPaperSizeTwice = 0;
FeatureRow* g_pFeatureTable = nullptr;
// Goes up with each table built, so a row pointer or number kept from an earlier table can be
// recognised by comparing counts.
ULONG g_nFeatureTableBuild = 0;
// The value of the picked device option, -1 when none is picked; it changes which row
// FindFeatureRowForControl returns.
LONG g_nSelectedDevOption = -1;

// The empty last row ends the list for code that walks it until an empty key.
DoubleSidesItem g_DoubleSidesTable[5] = {
    {53, "Simplex", 1, 0, OPTION_ICON_WARNING, {}},
    {53, "Duplex", 2, 0, OPTION_ICON_WARNING, {}},
    {53, "Booklet", 3, 0, OPTION_ICON_WARNING, {}},
    {53, "Booklet_Noreduction", 4, 0, OPTION_ICON_WARNING, {}},
    {},
};

namespace {

// Option lists made for the table from what the description gave at load, freed with the table.
std::vector<std::unique_ptr<PlainOptionItem[]>> g_MadeLists;

// Maps the per-page action to the keyword of its row. The first entry also serves for a column not
// listed: 7 has no entry and leads to PerPageListPrintType.
struct PerPageColumn { const char* key; LONG column; };
const PerPageColumn kPerPageColumns[] = {
    {"PerPageListPrintType", 1}, {"PerPageListTabPaper", 6}, {"PerPageListPaperSrc", 2},
    {"PPSListEntryPaperName", 10}, {"PerPageListOutPaperSize", 11}, {"PerPageListPaperProfile", 12},
    {"PerPageListFeedDirection", 14}, {"PerPageListStaple", 3}, {"PerPageListStapleWidth", 15},
    {"PerPageListStapleEnd", 4}, {"PerPageListHolePunch", 5}, {"PerPageListGlossyMode", 13},
    {"PerPageListCaption", 8}, {"PPSListInsertPage", 9},
};

// A keyword may have up to 31 characters. With 32 the terminator no longer fits, the conversion
// fails and the result is empty, which in the Feature field would read as the end of the table.
void widen(const char* psz, WCHAR out[32])
{
    std::memset(out, 0, 32 * sizeof(WCHAR));
    char sz[33] = {};
    std::strncpy(sz, psz, 32);
    if (MultiByteToWideChar(CP_ACP, 0, sz, -1, out, 32) <= 0)
        std::memset(out, 0, 32 * sizeof(WCHAR));
    out[31] = 0;
}

// Finds the section's offset in the field list and returns the model's list there; null without a
// model or for an unknown section.
OptionItem* model_list(const char* section)
{
    if (!pUiDeviceModel) return nullptr;
    for (size_t i = 0; i < cModelListFields; ++i)
        if (WrxTextEqual(kModelListFields[i].section, section))
            return GetModelList(pUiDeviceModel, kModelListFields[i].offset);
    return nullptr;
}

// A compiled-in option table as the pages show it, named from the description at load; null without one.
OptionItem* vocab_list(const char* table, int nth = 0)
{
    return FindStaticOptionTable(table, nth);
}

// A list of n plain rows owned by the table, each row filled by the caller; null when none can be had.
OptionItem* made_list(size_t n, void (*fill)(size_t i, OptionItem& row))
{
    // One row more than asked for, all zeroed, so the last one has an empty key and ends the list;
    // n = 0 gives a valid empty list.
    std::unique_ptr<PlainOptionItem[]> list(new (std::nothrow) PlainOptionItem[n + 1]());
    if (!list) return nullptr;
    for (size_t i = 0; i <= n; ++i) {
        // NextOption advances by this size, so it has to equal the distance between two rows of
        // the array.
        list[i].head.cb = OPTION_ITEM_PLAIN_CB;
        if (i < n) {
            list[i].head.iconId = OPTION_ICON_WARNING;
            fill(i, list[i].head);
        }
    }
    // Moving the owner does not move the rows, so the pointer stays valid until FreeFeatureTable
    // clears the made lists.
    OptionItem* p = &list[0].head;
    g_MadeLists.push_back(std::move(list));
    return p;
}

// The watermark list starts with the factory watermarks in the order the printer registered them, so
// their keys name the places a rule means.
OptionItem* watermark_positions()
{
    return made_list(size_t(g_FactoryWatermarks.nInfo), [](size_t i, OptionItem& o) {
        // The last byte of the key is not copied and stays 0, so the key is always terminated.
        std::memcpy(o.key, g_FactoryWatermarks.aInfo[i].szKey, sizeof o.key - 1);
        o.value = LONG(i);
        std::memcpy(o.name, g_FactoryWatermarks.aInfo[i].szWmkTitle, sizeof g_FactoryWatermarks.aInfo[i].szWmkTitle);
        o.name[47] = 0;
    });
}

// No form chosen: the form list's place -1, under the label the description gives the empty choice.
OptionItem* no_overlay_form()
{
    return made_list(1, [](size_t, OptionItem& o) {
        std::strcpy(o.key, "Ovl_None");
        o.value = -1;
        std::memcpy(o.name, g_szOverlayNoneLabel, std::min(sizeof o.name, sizeof g_szOverlayNoneLabel));
        o.name[47] = 0;
    });
}

// Turns an entry of the option table index into the list it refers to; a null result leaves the
// feature without options.
OptionItem* index_list(const OptionTableRef& ref)
{
    switch (ref.source) {
    case OptionSource::Vocabulary: return vocab_list(ref.table, ref.nth);
    case OptionSource::ModelList: return model_list(ref.table);
    case OptionSource::NupTable: return &g_NupNameTable[0].head;
    // Its rows are shorter than a list row with a display name: the engine reads their heads only.
    case OptionSource::DoubleSidesTable: return reinterpret_cast<OptionItem*>(g_DoubleSidesTable);
    case OptionSource::WatermarkPositions: return watermark_positions();
    case OptionSource::NoOverlayForm: return no_overlay_form();
    case OptionSource::None: break;
    }
    return nullptr;
}

BOOL is_one_of(const char* f, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (WrxTextEqual(f, n)) return TRUE;
    return FALSE;
}

BOOL list_has(const OptionItem* p, const char* key)
{
    for (; p && p->key[0]; p = NextOption(p))
        if (WrxTextEqual(p->key, key)) return TRUE;
    return FALSE;
}

// The tests run from the most specific to the general, and the first match decides: external
// lists, paper and resolution rows, features that share a name with a model section, those that
// borrow another section's list, static tables, and last the option table index. Along the way it
// notes the numbers of some rows, so it has to be given the number the row really gets in the
// table.
OptionItem* choose_options(const UiBindingRow& b, LONG row)
{
    const char* f = b.Feature;
    if (b.ExternalOptions) {
        using Fn = OptionItem* (*)(LPCSTR);
        // The list comes from the function registered for it; without that function the feature
        // has no options.
        FARPROC pfn = g_DDProc.apfn[DDP_DDProc_FeatureNameItemTable];
        return pfn ? reinterpret_cast<Fn>(pfn)(f) : nullptr;
    }
    if (WrxTextEqual(f, "PaperSize")) {
        g_FeatureRowIdx.nPaperSize = row;
        // Decided from the output sizes while the input size row is being built, so it does not
        // depend on an output size row being present.
        if (list_has(model_list("OutPaperSize"), "PaperSizeTwice")) g_bPaperSizeTwice = 1;
        return model_list("PaperSize");
    }
    if (WrxTextEqual(f, "OutPaperSize")) { g_FeatureRowIdx.nOutPaperSize = row; return model_list(f); }
    if (WrxTextEqual(f, "Resolution")) { g_FeatureRowIdx.nResolution = row; return model_list(f); }
    if (is_one_of(f, {"InTray", "MediaType_WeightUnitDev", "MediaType_WeightUnitDoc", "MediaColor", "OutputTray",
                      "OutputOrder", "Collate", "PaperArrangement", "OutputMethod", "PerPageListPrintType",
                      "PerPageListStaple", "PerPageListOutPaperSize", "PerPageListStapleWidth", "MediaTypeList_Tray",
                      "NME_Density", "Smoothing_op", "Thinning_op", "SelectColor", "PBCoverTray", "FeedDirection",
                      "StapleWidth", "PerPageListGlossyMode", "ColAdj_ScrImage", "ColAdj_ScrTextGraph",
                      "ColAdj_ColConf", "PerPageListFeedDirection"}))
        return model_list(f);
    struct Shared { const char* feature; const char* list; };
    static const Shared kShared[] = {
        {"MediaType", "MediaType"}, {"MediaType_Tray1", "MediaType"}, {"MediaType_Tray2", "MediaType"},
        {"MediaType_Tray3", "MediaType"}, {"MediaType_Tray4", "MediaType"}, {"MediaType_LCT", "MediaType"},
        {"MediaType_Manual", "MediaType"}, {"PerPageListMediaType", "MediaType"},
        {"MediaWeight", "MediaWeight"}, {"PerPageListMediaWeight", "MediaWeight"},
        {"MediaPrePunched", "MediaPrePunched"}, {"PerPageListMediaPrePunched", "MediaPrePunched"},
        {"Combination_op", "Combination"}, {"Staple_op", "Staple"}, {"PerPageStaple", "Staple"},
        {"HolePunch_op", "HolePunch"}, {"PerPagePunch", "HolePunch"}, {"Folding_op", "Folding"},
        {"OHP_Interleave_op", "OHP_Interleave"}, {"Zoom", "ZoomAuto"}, {"CCD_RGBConv", "RGBConversion"},
        {"CCD_RGBRender_Img", "RGBRender_Image"}, {"CCD_RGBRender_Graph", "RGBRender_Graph"},
        {"CCD_RGBRender_Text", "RGBRender_Text"},
    };
    // Features that offer the same choices under other names take one section: MediaType_Tray1 and
    // PerPageListMediaType both get the MediaType list.
    for (const Shared& s : kShared)
        if (WrxTextEqual(f, s.feature)) {
            if (WrxTextEqual(f, "Staple_op")) g_FeatureRowIdx.nStaple_op = row;
            if (WrxTextEqual(f, "HolePunch_op")) g_FeatureRowIdx.nHolePunch_op = row;
            return model_list(s.list);
        }
    if (is_one_of(f, {"FCoverTray", "BCoverTray", "SeparatePageTray", "OHPIntTray", "PerPageListPaperSrc",
                      "BannerPageTray"}))
        return model_list(f);
    if (WrxTextEqual(f, "PIFrontCover_op")) return model_list("PIFrontCover");
    if (WrxTextEqual(f, "PIBackCover_op")) return model_list("PIBackCover");
    // Each of these has a table of its own; "MonoToneCrvTxt" is not a tail of the image table,
    // whose first records are curves the text setting does not offer.
    if (is_one_of(f, {"PerPageListPaperProfile", "PPSListEntryPaperName", "ColAdj_ToneCrv", "CCD_RGBSrcProf",
                      "CCD_DestProfMethod", "CCD_SelectDestProf", "CCD_RGBDevLink_Img", "CCD_RGBDevLink_Graph",
                      "CCD_RGBDevLink_Text", "CCD_ToneCrv", "MonoScrImg", "MonoScrTxt", "UseICCU", "MonoToneCrvImg",
                      "MonoToneCrvTxt", "MonoKeepTxtDensity", "CM_Position", "Crease_cb"})) {
        // A static table takes precedence; the model's section of the same name is used only when
        // there is none.
        if (OptionItem* p = vocab_list(f)) return p;
        return model_list(f);
    }
    const OptionTableIndexEntry* e = FindOptionTableIndexEntry(f);
    return e ? index_list(e->list) : nullptr;
}

// Notes the row under the matching member of the index; a feature that is not listed is ignored.
void remember(const char* f, LONG row)
{
    struct R { const char* name; LONG FeatureRowIndices::*idx; };
    static const R kRemembered[] = {
        {"UserPaper_Width", &FeatureRowIndices::nUserPaper_Width},
        {"UserPaper_Length", &FeatureRowIndices::nUserPaper_Length},
        {"OutUserPaper_Width", &FeatureRowIndices::nOutUserPaper_Width},
        {"OutUserPaper_Length", &FeatureRowIndices::nOutUserPaper_Length},
        {"PerPageListStaple", &FeatureRowIndices::nPerPageListStaple},
        {"PerPageListHolePunch", &FeatureRowIndices::nPerPageListHolePunch},
        {"ColAdj_Smoothing", &FeatureRowIndices::nColAdj_Smoothing},
        {"HeaderFooter", &FeatureRowIndices::nHeaderFooter},
    };
    for (const R& r : kRemembered)
        if (WrxTextEqual(f, r.name)) g_FeatureRowIdx.*r.idx = row;
}

// Copies up to ten ids and writes no end mark, so the target has to be zeroed beforehand, as the
// rows from calloc are.
size_t copy_ids(LONG* dst, const LONG* src)
{
    size_t n = 0;
    while (n < 10 && src[n]) { dst[n] = src[n]; ++n; }
    return n;
}

// Page id 0 is never found, because 0 ends the list; a caller that means any page has to test for
// it separately.
BOOL has_page(const LONG* pages, LONG id)
{
    for (int i = 0; i < 10 && pages[i]; ++i)
        if (pages[i] == id) return TRUE;
    return FALSE;
}

WORD row_by_keyword(const char* key)
{
    WCHAR w[32];
    widen(key, w);
    return FindFeatureRowByKeyword(w);
}

}  // namespace

// The entry is returned for writing, because PointCoverOptionTables redirects its list in place.
OptionTableIndexEntry* FindOptionTableIndexEntry(const char* f)
{
    for (OptionTableIndexEntry* e = g_OptionTableIndex; f && e->name[0]; ++e)
        if (WrxTextEqual(e->name, f)) return e;
    return nullptr;
}

// The index is read while the table is being built, so this takes effect only when called before
// BuildFeatureTable; rows already built keep their lists.
void PointCoverOptionTables(BOOL bFrontByDriver, BOOL bBackByDriver)
{
    if (OptionTableIndexEntry* e = FindOptionTableIndexEntry("FrontCover_op"))
        e->list = bFrontByDriver ? OptionTableRef{OptionSource::Vocabulary, "FrontCover", 0}
                                 : OptionTableRef{OptionSource::ModelList, "FCover", 0};
    if (OptionTableIndexEntry* e = FindOptionTableIndexEntry("BackCover_op"))
        e->list = bBackByDriver ? OptionTableRef{OptionSource::Vocabulary, "BackCover", 0}
                                : OptionTableRef{OptionSource::ModelList, "BCover", 0};
}

// Rows differ in length, so the step is the size each row states. A size smaller than the head
// ends the walk, which keeps a zero size from looping forever. The result may be the end row, so
// callers still test its key.
const OptionItem* NextOption(const OptionItem* p)
{
    if (!p || !p->key[0] || p->cb < kOptionHeadCb) return nullptr;
    return reinterpret_cast<const OptionItem*>(reinterpret_cast<const BYTE*>(p) + p->cb);
}

void CopyOptionName(const OptionItem* o, WCHAR* out, size_t cch)
{
    if (!out || !cch) return;
    std::memset(out, 0, cch * sizeof(WCHAR));
    // A row no longer than its head has no display name, and the output stays empty.
    if (!o || o->cb <= kOptionHeadCb) return;
    // The name's characters stand behind the head as far as the row reaches; they may be unaligned.
    const size_t held = std::min<size_t>((o->cb - kOptionHeadCb) / sizeof(WCHAR), sizeof o->name / sizeof(WCHAR));
    const BYTE* p = reinterpret_cast<const BYTE*>(o) + kOptionHeadCb;
    // Stops one short of the buffer, so the cleared last character remains as terminator. A row
    // reaching 20 bytes past its head gives at most 10 characters.
    for (size_t i = 0; i < held && i + 1 < cch; ++i) {
        std::memcpy(&out[i], p + i * sizeof(WCHAR), sizeof(WCHAR));
        if (!out[i]) break;
    }
}

// The keyword may fill all 32 characters without a terminator, so it is copied into a longer
// zeroed buffer before conversion. If the conversion fails, the result is an empty string.
void NarrowKeyword(const WCHAR* w, char out[33])
{
    WCHAR z[33] = {};
    for (int i = 0; i < 32 && w[i]; ++i) z[i] = w[i];
    std::memset(out, 0, 33);
    if (WideCharToMultiByte(CP_ACP, 0, z, -1, out, 33, nullptr, nullptr) <= 0) out[0] = 0;
}

// Folds only A to Z. Two keywords that agree in all 32 characters are equal even without a
// terminator.
BOOL KeywordsEqualNoCase(const WCHAR* a, const WCHAR* b)
{
    for (int i = 0; i < 32; ++i) {
        WCHAR x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = WCHAR(x + 32);
        if (y >= 'A' && y <= 'Z') y = WCHAR(y + 32);
        if (x != y) return FALSE;
        if (!x) return TRUE;
    }
    return TRUE;
}

// Compares without regard to ASCII case and stops at the first difference or common end, so a
// short name is not read past its terminator.
BOOL FeatureIs(const WCHAR* w, LPCSTR name)
{
    for (int i = 0; i < 32; ++i) {
        WCHAR a = w[i];
        // Going through unsigned char keeps a byte of 0x80 or more from turning into a large
        // sign-extended value.
        char16_t b = static_cast<unsigned char>(name[i]);
        if (a >= 'A' && a <= 'Z') a = WCHAR(a + 32);
        if (b >= 'A' && b <= 'Z') b = char16_t(b + 32);
        if (a != b) return FALSE;
        if (!a) return TRUE;
    }
    return TRUE;
}

// Returns 0, meaning no icon, when the loaded model lacks the function; without a model the
// binding row's own id is used.
LONG GetFeatureIconId(const UiBindingRow* b)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const char* f = b->Feature;
    if (m) {
        if ((WrxTextEqual(f, "PaperOption1") && !m->bPaperOption1) || (WrxTextEqual(f, "PaperOption2") && !m->bPaperOption2) ||
            (is_one_of(f, {"OHP_Interleave", "OHP_Interleave_op", "OHPIntTray"}) && !m->bOHP_Interleave) ||
            (WrxTextEqual(f, "TonerSave") && !m->bTonerSave) || (WrxTextEqual(f, "ColorSeparation") && !m->bColorSeparation))
            return 0;
    }
    return b->IconId;
}

// Without a model only NME_Color is hidden, since there is nothing to judge the others by.
BOOL IsFeatureHiddenByModel(const UiBindingRow* b)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const char* f = b->Feature;
    if (WrxTextEqual(f, "NME_Color")) return TRUE;
    if (!m) return FALSE;
    // Either condition is enough to keep the type: with no number setting but dialog type 4 it is
    // still shown.
    if (WrxTextEqual(f, "NME_Type")) return !m->bHeaderFooterNumberNum && m->nDateTimePage_DlgType != 4;
    if (is_one_of(f, {"NME_PagetoPrint", "NME_StartNumber", "NME_Density"})) return !m->bHeaderFooterNumberNum;
    if (is_one_of(f, {"DPE_DateTimeColor", "DPE_PageNumColor"})) return !m->nDateTimePageColor;
    return FALSE;
}

// Only the feature name is filled in, because that is all IsFeatureHiddenByModel reads from the
// row.
BOOL IsFeatureKeywordHidden(const WCHAR* w)
{
    UiBindingRow b{};
    char sz[33];
    NarrowKeyword(w, sz);
    std::memcpy(b.Feature, sz, 32);
    b.Feature[31] = 0;
    return IsFeatureHiddenByModel(&b);
}

// Counts first, then fills. The one OptionSetting row is replaced by a row for each device option,
// so a row's number in the result differs from its place among the binding rows. Returns null when
// memory runs out; the caller owns the table.
FeatureRow* BuildFeatureTable(UiBindingRow* pRows, const DeviceOptionDef* pDev)
{
    size_t nDev = 0;
    for (const DeviceOptionDef* d = pDev; d && d->key[0]; ++d) ++nDev;
    size_t n = 0;
    // Hidden rows are counted too, so the size is an upper limit: 3 binding rows, one of them
    // OptionSetting, with 4 device options give 2 + 4 = 6 rows plus the end row.
    for (const UiBindingRow* b = pRows; b->Feature[0]; ++b)
        n += WrxTextEqual(b->Feature, "OptionSetting") ? nDev : 1;
    // The zeroed memory matters: unused rows have an empty feature and end the table, and the
    // copied id lists get their closing 0 from it.
    FeatureRow* t = static_cast<FeatureRow*>(std::calloc(n + 1, sizeof(FeatureRow)));
    if (!t) return nullptr;
    ++g_nFeatureTableBuild;
    LONG r = 0;
    for (const UiBindingRow* b = pRows; b->Feature[0]; ++b) {
        // A hidden row does not advance r, so the table has no gap that a lookup would take for
        // its end.
        if (IsFeatureHiddenByModel(b)) continue;
        if (WrxTextEqual(b->Feature, "OptionSetting")) {
            for (size_t i = 0; i < nDev; ++i, ++r) {
                FeatureRow& o = t[r];
                o.ControlId = b->ControlId;
                copy_ids(o.CompanionIds, b->CompanionIds);
                copy_ids(o.PageIds, b->PageIds);
                o.Kind = b->Kind;
                o.ExternalOptions = b->ExternalOptions;
                o.IconId = GetFeatureIconId(b);
                widen(pDev[i].key, o.Feature);
                o.IsDeviceOption = 1;
                // -1 stands for no pending value, as 0 can be a real option value.
                o.PendingValue = -1;
                // The list belongs to the device option definition, which therefore has to outlive
                // the table.
                o.Options = pDev[i].pValues;
            }
            continue;
        }
        FeatureRow& o = t[r];
        o.ControlId = b->ControlId;
        copy_ids(o.CompanionIds, b->CompanionIds);
        o.IconId = GetFeatureIconId(b);
        copy_ids(o.PageIds, b->PageIds);
        o.PerPage = has_page(o.PageIds, 137) || has_page(o.PageIds, 2297);
        o.Kind = b->Kind;
        widen(b->Feature, o.Feature);
        widen(b->Option, o.Option);
        o.PendingValue = -1;
        o.ExternalOptions = b->ExternalOptions;
        // Uses r before it is advanced, so the row numbers noted here and by remember() are those
        // of this row.
        o.Options = choose_options(*b, r);
        remember(b->Feature, r);
        ++r;
    }
    return t;
}

// The made lists go with the table because its rows point into them; an option pointer taken from
// such a row is no longer valid afterwards.
void FreeFeatureTable()
{
    std::free(g_pFeatureTable);
    g_pFeatureTable = nullptr;
    g_MadeLists.clear();
    g_FeatureRowIdx = {};
}

// A table from an earlier attach has to be freed first, since its pointer is overwritten here.
void AttachFeatureTable()
{
    g_FeatureRowIdx = {};
    g_nSelectedDevOption = -1;
    // With no table yet, this only renames the binding row, so that the build picks the options
    // for the right edge feature.
    SelectBindingEdgeFeature(pUiDeviceModel, &BuiltInDefaultOEMDev);
    g_pFeatureTable = BuildFeatureTable(g_UiBindingRows, g_pDeviceOptionDef);
    // The second call finds the finished table and sets the keyword and option list of its edge
    // row.
    SelectBindingEdgeFeature(pUiDeviceModel, &BuiltInDefaultOEMDev);
}

// Models with the four-edge setting take the portrait or landscape name according to the sheet's
// orientation; others, and a missing model, take the MFP name. Without a document nothing changes
// and 0 is returned.
LONG SelectBindingEdgeFeature(const UiDeviceModel* m, const OEMDEV* pDoc)
{
    if (!pDoc) return 0;
    const char* k = "BindingEdge_MFP";
    if (m && m->bBindingEdge4Bind)
        k = pages::GetNupSheetLandscape(*pDoc) == 1 ? "BindingEdge_PRN_Landscape" : "BindingEdge_PRN_Portrait";
    SetBindingEdgeFeature(k);
    return 1;
}

// Accepts only the three known names and returns FALSE for another one or null, before anything is
// written.
BOOL SetBindingEdgeFeature(LPCSTR psz)
{
    static const char* const kEdges[] = {"BindingEdge_PRN_Portrait", "BindingEdge_PRN_Landscape", "BindingEdge_MFP"};
    const char* match = nullptr;
    for (const char* e : kEdges)
        if (psz && WrxTextEqual(psz, e)) { match = e; break; }
    if (!match) return FALSE;
    UiBindingRow* b = g_UiBindingRows;
    for (UiBindingRow* p = g_UiBindingRows; p->Feature[0]; ++p)
        if (p->ControlId == kBindingEdgeControl) { b = p; break; }
    std::memset(b->Feature, 0, sizeof b->Feature);
    std::strncpy(b->Feature, match, sizeof b->Feature - 1);
    if (FeatureRow* t = g_pFeatureTable) {
        // 0 means the row has not been looked up yet, so the search runs once per table and the
        // number is kept for later calls.
        if (!g_FeatureRowIdx.nBindingEdgeRow) {
            LONG i = 0;
            while (t[i].Feature[0] && t[i].ControlId != kBindingEdgeControl) ++i;
            g_FeatureRowIdx.nBindingEdgeRow = t[i].Feature[0] ? i : 0;
        }
        FeatureRow& row = t[g_FeatureRowIdx.nBindingEdgeRow];
        // Checked again because 0 is also what a search without a match leaves; row 0 must not be
        // renamed unless it is the edge control.
        if (row.ControlId == kBindingEdgeControl) {
            // Comparing pointers is enough here, because match was taken from this same array.
            row.Options = match == kEdges[2] ? model_list("BindingEdge_MFP") : vocab_list(match);
            widen(match, row.Feature);
        }
    }
    return TRUE;
}

// Replaces the lists of every row with these names, not just the first; a null argument goes back
// to the model's list. The lists passed in are not copied, so they have to live as long as the
// rows use them.
void SetPaperFeatureOptions(OptionItem* pInPapers, OptionItem* pOutPapers)
{
    FeatureRow* t = g_pFeatureTable;
    for (int i = 0; t && t[i].Feature[0]; ++i) {
        if (t[i].ExternalOptions || t[i].IsDeviceOption)
            continue;
        if (FeatureIs(t[i].Feature, "PaperSize"))
            t[i].Options = pInPapers ? pInPapers : model_list("PaperSize");
        else if (FeatureIs(t[i].Feature, "OutPaperSize"))
            t[i].Options = pOutPapers ? pOutPapers : model_list("OutPaperSize");
    }
}

// Compares the low 16 bits only and ignores the page, so for a control that has several rows the
// first one is returned; -1 when there is none.
int GetFeatureIndexById(LONG id)
{
    const FeatureRow* t = g_pFeatureTable;
    for (int i = 0; t && t[i].Feature[0]; ++i)
        if (WORD(t[i].ControlId) == WORD(id)) return i;
    return -1;
}

// Exact match, case included, unlike FeatureIs; 0xFFFF when no row has the keyword.
WORD FindFeatureRowByKeyword(const WCHAR* w)
{
    const FeatureRow* t = g_pFeatureTable;
    for (WORD i = 0; t && t[i].Feature[0]; ++i) {
        int k = 0;
        while (k < 32 && t[i].Feature[k] == w[k] && w[k]) ++k;
        // Equal when all 32 characters agree or when both end at the same place; a keyword that is
        // just the beginning of another does not match.
        if (k == 32 || t[i].Feature[k] == w[k]) return i;
    }
    return 0xFFFF;
}

// Looks in the first row of that feature only: if the option is not in its list, the result is
// null even when a later row has the same name.
OptionItem* FindFeatureOption(const WCHAR* w, LPCSTR key)
{
    const FeatureRow* t = g_pFeatureTable;
    char f[33];
    NarrowKeyword(w, f);
    if (!t || !f[0]) return nullptr;
    for (int i = 0; t[i].Feature[0]; ++i) {
        if (!FeatureIs(t[i].Feature, f)) continue;
        for (const OptionItem* o = t[i].Options; o && o->key[0]; o = NextOption(o))
            if (WrxTextEqual(o->key, key)) return const_cast<OptionItem*>(o);
        return nullptr;
    }
    return nullptr;
}

// The per-page action and the picked device option redirect the lookup. With just one of them set,
// the row comes from its keyword and the control and page ids are ignored; with neither or both
// set, the row must match the control and contain the page. 0xFFFF means not found.
WORD FindFeatureRowForControl(LONG pageId, LONG controlId)
{
    const FeatureRow* t = g_pFeatureTable;
    if (!t) return 0xFFFF;
    const LONG col = paperdlg::PerPageAction;
    if (g_nSelectedDevOption == -1 && col != paperdlg::kNoPerPageAction) {
        const char* key = kPerPageColumns[0].key;
        for (const PerPageColumn& c : kPerPageColumns)
            if (c.column == col) { key = c.key; break; }
        return row_by_keyword(key);
    }
    if (g_nSelectedDevOption != -1 && col == paperdlg::kNoPerPageAction) {
        const DeviceOptionDef* d = g_pDeviceOptionDef;
        if (!d || !d->key[0]) return 0xFFFF;
        // Starts from the first device option, which is used when the picked value belongs to
        // none.
        const char* key = d->key;
        for (; d->key[0]; ++d)
            if (d->value == g_nSelectedDevOption) { key = d->key; break; }
        return row_by_keyword(key);
    }
    for (WORD i = 0; t[i].Feature[0]; ++i)
        if (t[i].ControlId == controlId && has_page(t[i].PageIds, pageId)) return i;
    return 0xFFFF;
}

// Returns the flag that UpdateStopInfoMarks left in the first matching row, 0 when no row matches.
// Page 0 accepts a row of any page, provided it has at least one.
LONG GetFeatureDisableFlag(LONG pageId, LONG controlId, const FeatureRow* t)
{
    for (int i = 0; t && t[i].Feature[0]; ++i)
        if (WORD(t[i].ControlId) == WORD(controlId) && t[i].PageIds[0] && (pageId == 0 || has_page(t[i].PageIds, pageId)))
            return t[i].Disabled;
    return 0;
}
