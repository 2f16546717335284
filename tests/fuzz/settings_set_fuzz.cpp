// A settings text of any bytes read through every section of a settings file into a set; the set
// written out again reads back without failure. Or a stored preset record of any bytes: it parses
// or fails cleanly.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/ui_device_model.h"
#include "dproc/stores/settingsfiles/setting_set.h"

namespace {

SettingSet* NewSet(OEMDEV* blk)
{
    auto* s = static_cast<SettingSet*>(GlobalAlloc(GPTR, sizeof(SettingSet)));
    if (!s) std::abort();
    s->pPrivate = blk;
    return s;
}

void ReadText(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    SettingDoc* doc = ParseSettingDoc(text.data(), DWORD(text.size()));
    if (!doc) return;
    auto blk = std::make_unique<OEMDEV>();
    SettingSet* set = NewSet(blk.get());
    SerializeSettingFile(FALSE, doc, nullptr, set);
    FreeSettingDoc(doc);

    // Whatever was read stays inside the bounds a reader accepts.
    SettingDoc* out = CreateSettingDoc();
    if (!out || !SerializeSettingFile(TRUE, out, nullptr, set)) std::abort();
    auto blk2 = std::make_unique<OEMDEV>();
    SettingSet* again = NewSet(blk2.get());
    if (!SerializeSettingFile(FALSE, out, nullptr, again)) std::abort();
    if (again->nPublicWM != set->nPublicWM || again->nOrder != set->nOrder || again->nForms != set->nForms)
        std::abort();
    FreeSettingDoc(out);
    FreeSettingSet(again);
    FreeSettingSet(set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    UiDeviceModel* saved = pUiDeviceModel;
    auto model = std::make_unique<UiDeviceModel>();
    model->nOverlay_DlgType = mode & 2 ? 0 : 1;
    pUiDeviceModel = model.get();
    if (mode & 1) {
        auto blk = std::make_unique<OEMDEV>();
        FreeSettingSet(ParsePresetBody(nullptr, data, DWORD(size), blk.get()));
    } else {
        ReadText(data, size);
    }
    pUiDeviceModel = saved;
    return 0;
}
