#include "dproc/model/devmode/setting_ranges.h"

#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/devmode/default_dmode_attach.h"
#include "dproc/model/devmode/device_caps.h"
#include "dproc/model/devicemodel/edit_item_rules.h"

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
};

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

}  // namespace

bool FindOutOfRange(const OEMDEV& blk, const PaperSources& papers, RangeFault* pFault)
{
    for (const BlockRow& r : kBlockRows) {
        LONG lo = 0, hi = 0;
        if (!r.within(blk, papers, &lo, &hi)) return Fault(pFault, r.key, r.get(blk), lo, hi);
    }
    const WMInfo w = blk.WmkInfo;
    for (const WatermarkRow& r : kWatermarkRows) {
        const LONG v = r.get(w);
        if (v < r.min || v > r.max) return Fault(pFault, r.docKey, v, r.min, r.max);
    }
    return false;
}

int KeepInRange(OEMDEV* pBlk, const OEMDEV& fallback, const PaperSources& papers)
{
    if (!pBlk) return 0;
    int taken = 0;
    for (const BlockRow& r : kBlockRows) {
        LONG lo = 0, hi = 0;
        if (r.within(*pBlk, papers, &lo, &hi)) continue;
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

bool FindWatermarkOutOfRange(const WMInfo& w, RangeFault* pFault)
{
    for (const WatermarkRow& r : kWatermarkRows) {
        const LONG v = r.get(w);
        if (v < r.min || v > r.max) return Fault(pFault, r.key, v, r.min, r.max);
    }
    return false;
}

}  // namespace settingsfile
