// Fuzz target: any bytes as the description file that the font library reads its user-font list
// from. The rows read must lie in the file, their count within what the file can hold, and
// matching family names against them must stay inside each row's name field.
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/wrx_reader.h"
#include "fuzz_input_file.h"
#include "rindfnt/user_fonts.h"

namespace {

const char* const kFamilies[] = {"Arial", "ITC Zapf Dingbats", "HGPMincho-Light", "", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string wide = fuzzsupport::write_input_file("user_font_fuzz", data, size);
    if (wide.empty())
        return 0;
    const std::string path(wide.begin(), wide.end());
    for (int fileMode = 0; fileMode < 2; ++fileMode) {
        WrxFile* f = OpenWrxFileA(path.c_str());
        if (!f)
            break;
        if (fileMode) {
            std::free(f->pbImage);   // every read now goes to the file
            f->pbImage = nullptr;
        }
        XlUserDeviceFontRow* rows = nullptr;
        DWORD count = 0;
        const UserFontRead r = ReadUserDeviceFontRows(f, &rows, &count);
        if (r != UserFontRead::Loaded && (rows || count))
            std::abort();
        if (r == UserFontRead::Loaded && (!rows || count > size / 4))
            std::abort();
        for (const char* name : kFamilies)
            UserDeviceFontPasses(rows, count, name);
        std::free(rows);
        CloseWrxFile(f);
    }
    return 0;
}
