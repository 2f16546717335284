#include "dproc/model/devmode/setting_ranges.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/devicemodel/edit_item_rules.h"
#include "common/builtin_defaults.h"
#include "common/device_options.h"
#include "common/devdmode.h"

namespace settingsfile {

namespace {

constexpr LONG kListed = 1, kNotListed = 0;   // min > max: one of the model's list

// The model's option list holds the value; a model without the list takes any.
bool Listed(const OptionItem* list, LONG v)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(list);
    if (!p) return true;
    // Rows carry their own size; a list ends at a row without a key.
    for (int guard = 0; guard < 4096; ++guard) {
        OptionItem head;
        std::memcpy(&head, p, offsetof(OptionItem, mark));
        if (!head.key[0] || head.cb < offsetof(OptionItem, mark)) return false;
        if (head.value == v) return true;
        p += head.cb;
    }
    return false;
}

// The paper is one the model, the custom papers or the forms offer, as the page's list would show it.
bool OffersPaper(const OEMDEV& b, const PaperSources& src)
{
    const dmode::PaperCatalog& cat = dmode::ProcessPaperCatalog();
    return !cat.pModel ||
           dmode::GetPaperIndexOfId(dmode::ReadPaperEnum(cat, b, src.pDevOption, src.hPrinter, src.pPapers),
                                    b.nPaperSize) >= 0;
}

bool Between(LONG v, LONG lo, LONG hi, LONG* pMin, LONG* pMax)
{
    *pMin = lo, *pMax = hi;
    return v >= lo && v <= hi;
}

// One of the values a page's own choice writes; no model list holds them.
bool OneOf(LONG v, std::initializer_list<LONG> values, LONG* pMin, LONG* pMax)
{
    *pMin = kListed, *pMax = kNotListed;
    for (LONG x : values)
        if (v == x) return true;
    return false;
}

bool ListedByModel(OptionItem* UiDeviceModel::*list, LONG v, LONG* pMin, LONG* pMax)
{
    *pMin = kListed, *pMax = kNotListed;
    return !pUiDeviceModel || Listed(pUiDeviceModel->*list, v);
}

struct BlockRow {
    const char* key;
    LONG (*get)(const OEMDEV&);
    bool (*within)(const OEMDEV&, const PaperSources&, LONG* pMin, LONG* pMax);
    void (*restore)(OEMDEV&, const OEMDEV&);
};

const BlockRow kBlockRows[] = {
    {"nPaperSize", [](const OEMDEV& b) { return LONG(b.nPaperSize); },
     [](const OEMDEV& b, const PaperSources& src, LONG* lo, LONG* hi) {
         *lo = kListed, *hi = kNotListed;
         return OffersPaper(b, src);
     },
     [](OEMDEV& b, const OEMDEV& f) {
         b.nPaperSize = f.nPaperSize;
         b.sizPaper = f.sizPaper;
         b.rcMargin = f.rcMargin;
     }},
    {"nScale", [](const OEMDEV& b) { return LONG(b.nScale); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         GetBasicsZoomRange(lo, hi);
         // A fitting zoom is computed, not taken.
         return b.bScaleAuto || Between(b.nScale, *lo, *hi, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nScale = f.nScale; }},
    {"nCopies", [](const OEMDEV& b) { return LONG(b.nCopies); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         GetBasicsCopiesRange(lo, hi);
         return Between(b.nCopies, *lo, *hi, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nCopies = f.nCopies; }},
    {"nOutputMethod", [](const OEMDEV& b) { return LONG(b.nOutputMethod); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         *lo = kListed, *hi = kNotListed;
         return !pUiDeviceModel || Listed(pUiDeviceModel->pOutputMethod, b.nOutputMethod);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nOutputMethod = f.nOutputMethod; }},
    // The choices below are enumerations: a value no list holds prints as something no page shows (a
    // landscape page under a portrait header, a job header without its tray or media line).
    {"nOrientation", [](const OEMDEV& b) { return LONG(b.nOrientation); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) { return OneOf(b.nOrientation, {1, 2}, lo, hi); },
     [](OEMDEV& b, const OEMDEV& f) { b.nOrientation = f.nOrientation; }},
    {"nDuplex", [](const OEMDEV& b) { return LONG(b.nDuplex); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         return ListedByModel(&UiDeviceModel::pDoubleSides, b.nDuplex, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nDuplex = f.nDuplex; }},
    {"nDefaultSource", [](const OEMDEV& b) { return LONG(b.nDefaultSource); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         return ListedByModel(&UiDeviceModel::pInTray, b.nDefaultSource, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nDefaultSource = f.nDefaultSource; }},
    {"nMediaType", [](const OEMDEV& b) { return LONG(b.nMediaType); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         // Models that take the media from the tray's record still name the job's media by this list.
         return ListedByModel(&UiDeviceModel::pMediaType, b.nMediaType, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nMediaType = f.nMediaType; }},
    // A paper of no size, or of a negative one, cannot be laid out.
    {"sizPaper.cx", [](const OEMDEV& b) { return LONG(b.sizPaper.cx); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) { return Between(b.sizPaper.cx, 1, 0x7FFF, lo, hi); },
     [](OEMDEV& b, const OEMDEV& f) { b.sizPaper.cx = f.sizPaper.cx; }},
    {"sizPaper.cy", [](const OEMDEV& b) { return LONG(b.sizPaper.cy); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) { return Between(b.sizPaper.cy, 1, 0x7FFF, lo, hi); },
     [](OEMDEV& b, const OEMDEV& f) { b.sizPaper.cy = f.sizPaper.cy; }},
    // The layout page writes 1, or 0 for a booklet.
    {"byNupPages", [](const OEMDEV& b) { return LONG(b.byNupPages); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) { return OneOf(b.byNupPages, {0, 1}, lo, hi); },
     [](OEMDEV& b, const OEMDEV& f) { b.byNupPages = f.byNupPages; }},
    {"bRotate180", [](const OEMDEV& b) { return LONG(b.bRotate180); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) { return OneOf(b.bRotate180, {0, 1}, lo, hi); },
     [](OEMDEV& b, const OEMDEV& f) { b.bRotate180 = f.bRotate180; }},
    // The pages-per-sheet codes: 0 none, 1 to 5 the driver's own layouts, 7 to 9 the printer's posters. 6 and
    // above 9 would have the driver lay out pages by a layout it has no table for. The switch that turns them on
    // (set when it is not 0) and the staple switch take any value of their byte.
    {"nNup", [](const OEMDEV& b) { return LONG(b.nNup); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         return OneOf(b.nNup, {0, 1, 2, 3, 4, 5, 7, 8, 9}, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nNup = f.nNup; }},
    // The job header names the staple by the model's list: a position it lacks goes out as no staple.
    {"nStapleMode", [](const OEMDEV& b) { return LONG(b.nStapleMode); },
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {
         return ListedByModel(&UiDeviceModel::pStaple, b.nStapleMode, lo, hi);
     },
     [](OEMDEV& b, const OEMDEV& f) { b.nStapleMode = f.nStapleMode; }},
    // The other choices a page takes from one of the model's lists. A value no row holds shows as a blank
    // combo, and the job header either leaves its line out or, where the codes of a list were renumbered,
    // names another choice (an older file's "4 holes" goes out as three holes).
#define LISTED(field, list)                                                                   \
    {#field, [](const OEMDEV& b) { return LONG(b.field); },                                   \
     [](const OEMDEV& b, const PaperSources&, LONG* lo, LONG* hi) {                           \
         return ListedByModel(&UiDeviceModel::list, LONG(b.field), lo, hi);                   \
     },                                                                                       \
     [](OEMDEV& b, const OEMDEV& f) { b.field = f.field; }}
    LISTED(nStapleWidth, pStapleWidth),
    LISTED(nPunchNum, pHolePunch),
    LISTED(nFoldingMode, pFolding),
    LISTED(nOutBin, pOutputTray),
    LISTED(nOutputMode, pOutputOrder),
    LISTED(bPaperArrangement, pPaperArrangement),
    LISTED(nLayoutMode, pCombination),
    LISTED(nFeedDirection, pFeedDirection),
    LISTED(nOHPMode, pOHP_Interleave),
    LISTED(nNumberingDensity, pNME_Density),
    LISTED(nColorMode, pSelectColor),
    LISTED(nSmoothing, pSmoothing_op),
    LISTED(nThinning, pThinning_op),
    LISTED(nThinningArea, pThinningArea),
#undef LISTED
};

// A value the driver puts in a block itself, its default for the model (built from the description, or as
// compiled where the description names none), is taken back whether or not a list names it.
bool WithinOrDefault(const BlockRow& r, const OEMDEV& b, const PaperSources& src, LONG* lo, LONG* hi)
{
    return r.within(b, src, lo, hi) || r.get(b) == r.get(BuiltInDefaultOEMDev);
}

struct WatermarkRow {
    const char* key;      // after a list record's prefix
    const char* docKey;   // of the document's own copy
    LONG (*get)(const WMInfo&);
    void (*restore)(WMInfo&, const WMInfo&);
    LONG min, max;
};

// The size and the position, outside of which a watermark prints nothing; an angle past the dialog's range
// still turns the text (device descriptions give factory watermarks such angles).
const WatermarkRow kWatermarkRows[] = {
    {".wSize", "WmkInfo.wSize", [](const WMInfo& w) { return LONG(w.wSize); },
     [](WMInfo& w, const WMInfo& f) { w.wSize = f.wSize; }, 7, 600},
    {".ptWmkPos.x", "WmkInfo.ptWmkPos.x", [](const WMInfo& w) { return LONG(w.ptWmkPos.x); },
     [](WMInfo& w, const WMInfo& f) { w.ptWmkPos.x = f.ptWmkPos.x; }, -100, 100},
    {".ptWmkPos.y", "WmkInfo.ptWmkPos.y", [](const WMInfo& w) { return LONG(w.ptWmkPos.y); },
     [](WMInfo& w, const WMInfo& f) { w.ptWmkPos.y = f.ptWmkPos.y; }, -100, 100},
};

bool Fault(RangeFault* pFault, const char* key, LONG value, LONG lo, LONG hi)
{
    if (pFault) *pFault = {key, value, lo, hi};
    return true;
}

// The first row out of its range; with `only`, the row of that key alone.
bool find_out_of_range(const OEMDEV& blk, const char* only, const PaperSources& papers, RangeFault* pFault)
{
    for (const BlockRow& r : kBlockRows) {
        if (only && std::strcmp(r.key, only) != 0) continue;
        LONG lo = 0, hi = 0;
        if (!WithinOrDefault(r, blk, papers, &lo, &hi)) return Fault(pFault, r.key, r.get(blk), lo, hi);
    }
    const WMInfo w = blk.WmkInfo;
    for (const WatermarkRow& r : kWatermarkRows) {
        if (only && std::strcmp(r.docKey, only) != 0) continue;
        const LONG v = r.get(w);
        if (v < r.min || v > r.max) return Fault(pFault, r.docKey, v, r.min, r.max);
    }
    return false;
}

}  // namespace

bool FindOutOfRange(const OEMDEV& blk, const PaperSources& papers, RangeFault* pFault)
{
    return find_out_of_range(blk, nullptr, papers, pFault);
}

int KeepInRange(OEMDEV* pBlk, const OEMDEV& fallback, const PaperSources& papers)
{
    if (!pBlk) return 0;
    int taken = 0;
    for (const BlockRow& r : kBlockRows) {
        LONG lo = 0, hi = 0;
        if (WithinOrDefault(r, *pBlk, papers, &lo, &hi)) continue;
        r.restore(*pBlk, fallback);
        ++taken;
    }
    WMInfo w = pBlk->WmkInfo;
    const WMInfo f = fallback.WmkInfo;
    for (const WatermarkRow& r : kWatermarkRows) {
        const LONG v = r.get(w);
        if (v >= r.min && v <= r.max) continue;
        r.restore(w, f);
        ++taken;
    }
    pBlk->WmkInfo = w;
    return taken;
}

bool FindFieldOutOfRange(const OEMDEV& blk, const char* key, const PaperSources& papers, RangeFault* pFault)
{
    return key && find_out_of_range(blk, key, papers, pFault);
}

bool FindDevOptionOutOfRange(const DevOption& dev, const DeviceOptionDef* pDefs, RangeFault* pFault)
{
    // The slots' settings-file keys, "Option1" on, for the fault to name.
    static const auto keys = [] {
        std::array<std::array<char, 12>, DEVDMODE_DEVICE_OPTIONS> k{};
        for (UINT i = 0; i < k.size(); ++i) std::snprintf(k[i].data(), k[i].size(), "Option%u", i + 1);
        return k;
    }();
    const DWORD n = std::min<DWORD>(dev.dwDeviceOptionCount, DEVDMODE_DEVICE_OPTIONS);
    for (DWORD i = 0; pDefs && i < n && pDefs[i].key[0]; ++i) {
        const LONG v = LONG(dev.dwDeviceOptionIndex[i]);
        if (!Listed(pDefs[i].pValues, v) && DWORD(v) != BuiltInDefaultDevOption.dwDeviceOptionIndex[i])
            return Fault(pFault, keys[i].data(), v, kListed, kNotListed);
    }
    // The initial settings are switches: the renderer refuses a device block that holds any other value in one,
    // and prints with another block.
    const struct {
        const char* key;
        size_t at;
    } kSwitches[] = {
        {"EMFSpool", offsetof(DevOption, nEMFSpool)},
        {"DisplayConstMsg", offsetof(DevOption, nDisplayConstMsg)},
        {"UseServerForm", offsetof(DevOption, nUseServerForm)},
        {"FirstSheetAll", offsetof(DevOption, nFirstSheetAll)},
        {"HardSecurityMode", offsetof(DevOption, nHardSecurityMode)},
    };
    for (const auto& sw : kSwitches) {
        SHORT v;
        std::memcpy(&v, reinterpret_cast<const BYTE*>(&dev) + sw.at, sizeof v);
        if (v != 0 && v != 1) return Fault(pFault, sw.key, v, kListed, kNotListed);
    }
    return false;
}

bool FindWatermarkOutOfRange(const WMInfo& w, RangeFault* pFault)
{
    for (const WatermarkRow& r : kWatermarkRows) {
        const LONG v = r.get(w);
        if (v < r.min || v > r.max) return Fault(pFault, r.key, v, r.min, r.max);
    }
    return false;
}

void TraceRangeFault(const RangeFault& f)
{
    char line[160];
    if (f.min > f.max)
        std::snprintf(line, sizeof line, "settings file: %s=%d: not one of the values the printer takes", f.key,
                      int(f.value));
    else
        std::snprintf(line, sizeof line, "settings file: %s=%d: outside %d to %d", f.key, int(f.value), int(f.min),
                      int(f.max));
    OutputDebugStringA(line);
}

namespace {

template <typename Char>
bool IsBlank(Char c)
{
    return c == Char(' ') || c == Char('\t');
}

template <typename Char>
WholeNumber ParseWhole(const Char* text, LONGLONG lo, LONGLONG hi, LONG* pValue)
{
    if (!text) return WholeNumber::NotANumber;
    // Blanks around the number are the line's layout, as around a key: an editor may leave them.
    const Char* p = text;
    while (IsBlank(*p)) ++p;
    const bool neg = *p == Char('-');
    if (neg || *p == Char('+')) ++p;
    if (*p < Char('0') || *p > Char('9')) return WholeNumber::NotANumber;
    // Past any field's bounds the value is only followed to see that the text stays a number.
    LONGLONG v = 0;
    bool beyond = false;
    for (; *p >= Char('0') && *p <= Char('9'); ++p)
        if (!beyond && (v = v * 10 + (*p - Char('0'))) > 0xFFFFFFFFll) beyond = true;
    while (IsBlank(*p)) ++p;
    if (*p) return WholeNumber::NotANumber;
    if (neg) v = -v;
    if (beyond || v < lo || v > hi) return WholeNumber::OutOfBounds;
    *pValue = LONG(DWORD(ULONGLONG(v)));
    return WholeNumber::Ok;
}

}  // namespace

WholeNumber ParseWholeNumber(const char16_t* text, LONGLONG lo, LONGLONG hi, LONG* pValue)
{
    return ParseWhole(text, lo, hi, pValue);
}

WholeNumber ParseWholeNumber(const char* text, LONGLONG lo, LONGLONG hi, LONG* pValue)
{
    return ParseWhole(text, lo, hi, pValue);
}

}  // namespace settingsfile
