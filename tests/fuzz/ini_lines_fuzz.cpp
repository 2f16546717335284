// The personal-information file's line reader over any bytes: lines, section headers, key splits and the
// user-key search must stay inside their buffers whatever the file holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dproc/exports/settingstool/ini_lines.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string path = fuzzsupport::write_input_file("ini_lines", data, size);
    if (path.empty()) return 0;
    IniLineList* list = CreateIniLineList();
    if (!list) return 0;
    if (ReadIniLineFile(list, path.c_str(), 1252)) {
        WCHAR key[kIniFieldCch], value[kIniFieldCch];
        for (IniLine* l = list->first; l; l = l->next) {
            IsIniSectionLine(l, nullptr);
            IsIniSectionLine(l, u"PersonalInfo");
            if (!SplitIniKeyValue(l, key, value)) continue;
            // Both texts end inside their 260-character fields.
            size_t nk = 0, nv = 0;
            while (nk < kIniFieldCch && key[nk]) ++nk;
            while (nv < kIniFieldCch && value[nv]) ++nv;
            if (nk == kIniFieldCch || nv == kIniFieldCch) std::abort();
        }
        // Small buffers as well as the full one: the value is cut, never written past.
        for (DWORD cch : {1u, 2u, 8u, 260u}) {
            WCHAR buf[260];
            const DWORD n = GetPersonalInfoUserKey(list, buf, cch);
            if (n >= cch) std::abort();
        }
    }
    FreeIniLineList(list);
    std::remove(std::string(path.begin(), path.end()).c_str());
    return 0;
}
