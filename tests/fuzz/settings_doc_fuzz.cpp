// A settings file of any bytes: it loads or fails cleanly; what loads renders to a text that
// parses back to the same rendering; every typed read stays inside its buffer; the OEMDEV and
// DriverInfo readers fill a block from it and the block writes out again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "dproc/stores/settingsfiles/oemdev_section.h"
#include "fuzz_input_file.h"

namespace {

std::u16string Render(const SettingDoc* d)
{
    DWORD cb = 0;
    WCHAR* t = SettingDocToText(d, &cb);
    if (!t) std::abort();
    std::u16string s(t, cb / 2);
    GlobalFree(t);
    return s;
}

void ReadEveryKey(const SettingDoc* d)
{
    for (const SettingSection* sec = d->first; sec; sec = sec->next) {
        if (!sec->name[0]) continue;
        for (const SettingLine* l = sec->first; l; l = l->next) {
            if (l->kind != SETTING_LINE_KEY) continue;
            LONG v;
            HasSettingValue(d, sec->name, l->key);
            if (!GetSettingInt(d, sec->name, l->key, &v)) std::abort();
            WCHAR small[3] = {};  // an absent value leaves the buffer as it was
            WCHAR big[1100];
            char narrow[5];
            if (!GetSettingString(d, sec->name, l->key, small, 3) || small[2]) std::abort();
            if (!GetSettingString(d, sec->name, l->key, big, 1100)) std::abort();
            GetSettingAnsiString(d, sec->name, l->key, narrow, sizeof narrow);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("settings_doc_fuzz", data, size);
    if (path.empty()) return 0;
    SettingDoc* doc = LoadSettingDoc(path.c_str());
    unlink(std::string(path.begin(), path.end()).c_str());
    if (!doc) return 0;

    const std::u16string once = Render(doc);
    SettingDoc* again = ParseSettingDoc(once.data(), DWORD(once.size()));
    if (!once.empty() && (!again || Render(again) != once)) std::abort();
    FreeSettingDoc(again);

    ReadEveryKey(doc);
    auto blk = std::make_unique<OEMDEV>();
    const BYTE restore[8] = {BYTE(size & 1), BYTE(size & 2), BYTE(size & 4)};
    SerializeOEMDev(FALSE, doc, size & 8, blk.get(), restore, nullptr);
    SettingHeader header{};
    BOOL filled;
    SerializeDriverInfo(FALSE, doc, nullptr, &header, &filled);

    SettingDoc* out = CreateSettingDoc();
    if (!out || !SerializeOEMDev(TRUE, out, 1, blk.get(), nullptr, nullptr) ||
        !SerializeDriverInfo(TRUE, out, nullptr, &header, nullptr))
        std::abort();
    FreeSettingDoc(out);
    FreeSettingDoc(doc);
    return 0;
}
