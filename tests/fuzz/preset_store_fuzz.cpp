// Bytes as a preset store: walked into presets, and read as order values; every preset that loads is
// then tested for being in force and applied to a sheet with empty lists and no printer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "dproc/frame/presets/apply_preset.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/frame/presets/sheet_lists.h"

namespace {

// Cuts the bytes into UTF-16 strings at each NUL and parses them one by one; an odd last byte is
// dropped by the halving. An accepted entry must have its name terminated within 32 characters.
void ReadOrderValues(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    size_t at = 0;
    // The <= lets an empty value through at the end: for "A" plus NUL, at goes 0, 2, 3, giving "A"
    // and then "". Since at moves to end + 1, the loop always finishes.
    while (at <= text.size()) {
        size_t end = text.find(u'\0', at);
        if (end == std::u16string::npos) end = text.size();
        // Values longer than 96 characters never reach the parser.
        const std::u16string value = text.substr(at, std::min<size_t>(end - at, 96));
        PresetOrderEntry e;
        if (ParsePresetOrderValue(value.c_str(), &e) && e.szName[31] != 0) std::abort();
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte holds switches and is not part of the store. 0x13, for example, loads
    // personal presets (1), sets nOverlay_DlgType to 0 (2) and marks the presets built in (16).
    const uint8_t mode = data[0];
    ++data;
    --size;
    if (mode & 4) {
        ReadOrderValues(data, size);
        return 0;
    }
    // The global will point at a model owned by this call, so the old pointer has to go back
    // before returning.
    UiDeviceModel* saved = pUiDeviceModel;
    auto model = std::make_unique<UiDeviceModel>();
    model->nOverlay_DlgType = mode & 2 ? 0 : 1;
    model->nFixSecurePrint = mode & 8 ? 1 : 0;
    pUiDeviceModel = model.get();

    auto* list = static_cast<EasySetList*>(LocalAlloc(LPTR, sizeof(EasySetList)));
    if (!list) std::abort();
    // The returned count must match the chain, which starts empty because LPTR zeroes the list.
    const DWORD n = AppendStoredPresets(data, size, mode & 1 ? PRESET_USER : PRESET_SHARED, list);
    DWORD seen = 0;
    for (EasySetPreset* p = list->pFirst; p; p = p->pNext) ++seen;
    if (seen != n) std::abort();

    auto sheet = std::make_unique<SheetState>();
    std::memset(sheet.get(), 0, sizeof(SheetState));
    sheet->pWorkState = sheet->abWorkState;
    PROPSHEETPAGEW page{};
    page.lParam = reinterpret_cast<LPARAM>(sheet.get());
    SheetWorkArea& w = sheet->work;
    // Each list gets its full capacity, zeroed, while its count stays 0; the counts are later
    // checked against these same limits.
    w.pPublicWM = GlobalAlloc(GPTR, kMaxPublicWatermarks * sizeof(WMInfo));
    w.pPrivateWM = GlobalAlloc(GPTR, kMaxPrivateWatermarks * sizeof(WMInfo));
    w.pWMOrder = GlobalAlloc(GPTR, kMaxWatermarkOrder * sizeof(WMOrder));
    // One sheet serves all presets, so each is applied on top of what the previous ones left, and
    // the counts are checked after every step.
    for (EasySetPreset* p = list->pFirst; p; p = p->pNext) {
        p->bBuiltIn = mode & 16 ? 1 : 0;
        p->header.restore[PRESET_RESTORE_PUBLIC_WM] = 0;   // the admin test would look for a printer
        IsPresetInForce(&page, p);
        ApplyPreset(p, &page);
        if (w.nPublicWM > kMaxPublicWatermarks || w.nPrivateWM > kMaxPrivateWatermarks ||
            w.nWMOrder > kMaxWatermarkOrder)
            std::abort();
    }
    // This needs the sheet alive, as page.lParam points at it; the unique_ptr frees it only on
    // return.
    ReleaseSheetListsOf(&page);
    FreeEasySetList(list);
    pUiDeviceModel = saved;
    return 0;
}
