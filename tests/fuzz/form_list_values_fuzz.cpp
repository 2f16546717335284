// Fuzz target: what the overlay form lists read from outside. The first byte picks the reader: a form file's
// header with the display name the dialogs show of it, or a device list value "name,overlay name,number"
// as the registry may hold it. Neither may read past anything, and what they give must stay in its fields.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dproc/stores/forms/form_lists.h"
#include "fuzz_input_file.h"

namespace {

void header(const uint8_t* data, size_t size) {
    const std::u16string path = fuzzsupport::write_input_file("form_list_values_fuzz", data, size);
    if (path.empty()) return;
    FormFileHeader h;
    if (ReadFormFileHeader(path.c_str(), &h)) {
        if (size < 96) std::abort();
        if (strnlen(h.szFormName, sizeof h.szFormName) >= sizeof h.szFormName) std::abort();
        WCHAR wide[64];
        std::memcpy(wide, h.szWideFormName, sizeof wide);
        if (std::char_traits<char16_t>::length(wide) >= 64) std::abort();
        WCHAR name[64] = {};
        if (h.szFormName[0]) MultiByteToWideChar(CP_ACP, 0, h.szFormName, -1, name, 63);
        else std::memcpy(name, wide, sizeof name);
        if (name[63]) std::abort();
    }
    std::remove(std::string(path.begin(), path.end()).c_str());
}

void device_value(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    std::u16string name, overlay;
    LONG number = 0;
    if (!SplitDevFormValue(text, &name, &overlay, &number)) return;
    if (name.size() > 259 || overlay.size() > 259 || name.find(u',') != std::u16string::npos) std::abort();
    if (number < -999999 || number > 9999999) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1) device_value(data + 1, size - 1);
    else header(data + 1, size - 1);
    return 0;
}
