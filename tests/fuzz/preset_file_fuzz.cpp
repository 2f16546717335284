// Any bytes as a preset file: its header as the import dialog reads it, the import checks against a
// colour and a mono driver, and the preset made from it under the file's own and under given names.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/dialogs/presets/preset_files.h"
#include "dproc/stores/presets/preset_store.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("preset_file_fuzz", data, size);
    if (path.empty()) return 0;
    SettingHeader h{};
    if (ReadSettingFileHeader(path.c_str(), &h)) {
        for (LPCWSTR driver : {u"Varnel Sample", u"Varnel Sample Mono", u" Mono", u""}) {
            const int verdict = CheckPresetFileHeader(&h, driver, u"1.2.6", u"en-GB");
            if (verdict != PRESET_FILE_OK && verdict != PRESET_FILE_UNREADABLE && verdict != PRESET_FILE_OTHER_MODEL &&
                verdict != PRESET_FILE_OTHER_SYSTEM && verdict != PRESET_FILE_OTHER_VERSION)
                std::abort();
        }
    }
    WCHAR found[MAX_PATH] = {};
    FindPresetFile(path.c_str(), found);
    for (int named = 0; named < 2; ++named) {
        EasySetPreset* p = named ? LoadPresetFile(path.c_str(), u"Imported", u"From a file") : LoadPresetFile(path.c_str(), nullptr, nullptr);
        if (!p) continue;
        // A preset from a file is personal, restores nothing and shows no icon.
        if (p->nKind != PRESET_USER || p->header.iconShown || p->header.iconNumber || p->header.defaultMarker) std::abort();
        for (BYTE b : p->header.restore)
            if (b) std::abort();
        if (p->header.kind[kPresetNameCch - 1] != 0 && named) std::abort();
        FreePreset(p);
    }
    return 0;
}
