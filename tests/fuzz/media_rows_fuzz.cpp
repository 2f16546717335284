// Fuzz target: any bytes as the printer's 18 tray records, the device's custom-paper list and a
// per-tray settings record, through the row-text builders of the media dialogs (weights named in
// any unit, colour names of any length) and the copy of the report into the settings, over a small
// model of three trays. Every cell and copied colour name must end inside its field, and the copy
// may touch only rows of trays the model lists.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "dproc/dialogs/paper/media_rows.h"

namespace {

PlainOptionItem row(const char* key, LONG value, const char16_t* name)
{
    PlainOptionItem it{};
    it.head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(it.head.key, key);
    it.head.value = value;
    for (int i = 0; name[i] && i < 47; ++i) it.head.name[i] = name[i];
    return it;
}

struct Model {
    PlainOptionItem trays[5] = {row("InTrayAuto", 7, u"Auto"), row("InTray1", 257, u"Tray 1"),
                                row("InTray2", 258, u"Tray 2"), row("InTrayManual", 4, u"Bypass"), {}};
    PlainOptionItem types[3] = {row("Plain", 1, u"Plain"), row("Coated", 5, u"Coated"), {}};
    PlainOptionItem colors[3] = {row("White", 1, u"White"), row("UserDefineColor", 9, u"Own"), {}};
    PlainOptionItem punches[3] = {row("Punch_OFF", 0, u"Off"), row("Punch_ON", 1, u"On"), {}};
    MediaWeightEntry weights[3] = {};
    UiDeviceModel m{};
    Model()
    {
        // Names that fill their fields: the plain one and every unit's.
        for (int w = 0; w < 2; ++w) {
            weights[w].cb = sizeof(MediaWeightEntry);
            std::snprintf(weights[w].key, sizeof weights[w].key, "Weight%d", w);
            weights[w].value = w + 1;
            for (WCHAR& c : weights[w].name) c = u'w';
            for (WeightUnitColumn& u : weights[w].units)
                for (WCHAR& c : u.name) c = u'u';
        }
        m.pMediaWeight = reinterpret_cast<OptionItem*>(&weights[0]);
        m.bMediaWeight = m.bMediaType_WeightUnit = m.bPaperColorName = 1;
        m.pInTray = &trays[0].head;
        m.pMediaType = &types[0].head;
        m.pMediaColor = &colors[0].head;
        m.pMediaPrePunched = &punches[0].head;
        m.bMediaColor = m.bMediaPrePunched = m.bMediaPaperProfile = 1;
    }
};

bool ends_inside(const WCHAR* p, size_t cch)
{
    for (size_t i = 0; i < cch; ++i)
        if (!p[i]) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Model model;
    pUiDeviceModel = &model.m;
    if (size < 2) return 0;
    const uint8_t flags = data[0];
    model.m.nDlg_MediaType = flags % 6;
    model.m.bMediaType_WeightUnit = flags & 0x80 ? 1 : 0;
    model.m.nDlg_DefaultMediaType = 1 + (data[1] & 1);
    data += 2;
    size -= 2;
    auto dev = std::make_unique<DevOption>();
    auto custom = std::make_unique<dmode::DevCustomPaperList>();
    auto doc = std::make_unique<OEMDEV>();
    auto take = [&](void* p, size_t cb) {
        const size_t n = size < cb ? size : cb;
        std::memcpy(p, data, n);
        data += n;
        size -= n;
    };
    // The settings records and the paper list first, so that inputs within the run's length limit
    // reach all three; the tray records take what is left.
    take(reinterpret_cast<BYTE*>(doc.get()) + offsetof(OEMDEV, PTInfoAuto), sizeof(PTInfo) * 18);
    take(custom.get(), sizeof *custom);
    take(dev->TraySetting, sizeof dev->TraySetting);
    auto texts = std::make_unique<mediadlg::MediaRowTexts>();
    for (int k = -1; k <= 18; ++k) {
        mediadlg::BuildDeviceRowTexts(*dev, k, u"Tray", k & 3, custom.get(), texts.get());
        for (int c = 0; c < texts->nCells; ++c)
            if (!ends_inside(texts->cells[c], MEDIA_CELL_CCH)) __builtin_trap();
    }
    for (int n = 0; n < 17; ++n) {
        mediadlg::BuildTrayRowTexts(doc->PTInfoEach[n], u"Tray", texts.get());
        for (int c = 0; c < texts->nCells; ++c)
            if (!ends_inside(texts->cells[c], MEDIA_CELL_CCH)) __builtin_trap();
        // The Default Paper Setting page's form: the record's own unit (any value) and colour name.
        const int unit = mediadlg::TrayWeightUnit(doc->PTInfoEach[n], doc->nWeightUnitDoc);
        mediadlg::BuildTrayRowTexts(doc->PTInfoEach[n], u"Tray", texts.get(), unit, TRUE);
        for (int c = 0; c < texts->nCells; ++c)
            if (!ends_inside(texts->cells[c], MEDIA_CELL_CCH)) __builtin_trap();
    }
    auto before = std::make_unique<OEMDEV>(*doc);
    const DWORD rows = mediadlg::CopyDevStatusToTrays(doc.get(), *dev, flags & 0x40 ? TRUE : FALSE);
    if (rows & ~DWORD(0x7)) __builtin_trap();   // three trays besides Auto
    for (int n = 0; n < 17; ++n) {
        WCHAR name[128], old[128];
        std::memcpy(name, doc->PTInfoEach[n].tcPaperColorName, sizeof name);
        std::memcpy(old, before->PTInfoEach[n].tcPaperColorName, sizeof old);
        if (std::memcmp(name, old, sizeof name) != 0 && !ends_inside(name, 128))
            __builtin_trap();   // a copied name ends inside the record
    }
    return 0;
}
