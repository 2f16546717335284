// The resource stream's index and the readers of what it finds: any bytes give an index whose
// entries lie inside the bytes, and every string block, icon or cursor group, picture, template,
// menu and clip either fails cleanly or hands back pieces that lie inside its own resource.
#include "resources/res_index.h"
#include "resources/res_parse.h"
#include "user/user_dlgtemplate.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void inside(const BYTE* p, size_t n, const BYTE* lo, size_t size) {
    if (n && (p < lo || p + n > lo + size || p + n < p)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace plat::res;
    ResIndex x;
    build_index(data, 0, size, x);
    for (const ResEntry& e : x.entries) {
        const BYTE* p = data + e.data;
        inside(p, e.size, data, size);
        auto [lo, hi] = x.range(e.type, e.name);
        if (lo >= hi || hi > x.entries.size()) std::abort();
        switch (e.type.id) {
        case 6:
            for (UINT i = 0; i < 16; ++i) {
                const BYTE* text = nullptr;
                int len = 0;
                if (!string_in_block(p, e.size, i, &text, &len)) inside(text, size_t(len) * 2, p, e.size);
            }
            break;
        case 12:
        case 14: {
            std::vector<GroupRow> rows;
            read_group(p, e.size, e.type.id == 12, rows);
            break;
        }
        case 1:
        case 2:
        case 3: {
            Dib d;
            const size_t skip = e.type.id == 1 ? 4 : 0;
            if (e.size >= skip && read_dib(p + skip, e.size - skip, e.type.id != 2, d)) {
                inside(d.bits, d.stride * size_t(d.cy), p, e.size);
                inside(d.colors, d.nColors * 4, p, e.size);
                // Corners, to have the pixel reader run over the extreme rows.
                dib_pixel(d, 0, 0);
                dib_pixel(d, d.cx - 1, d.cy - 1);
            }
            break;
        }
        case 4: {
            std::vector<MenuItem> items;
            read_menu(p, e.size, items);
            break;
        }
        case 5: {
            user::DlgTemplate t;
            if (user::parse_dialog_template(p, e.size, t))
                for (const user::DlgItem& it : t.items) inside(it.data, it.cbData, p, e.size);
            break;
        }
        default:
            if (e.type.text == u"AVI") {
                Clip c;
                if (read_clip(p, e.size, c))
                    for (const auto& f : c.frames) inside(f.first, f.second, p, e.size);
            }
            break;
        }
    }
    return 0;
}
