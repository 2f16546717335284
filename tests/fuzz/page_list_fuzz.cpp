// Fuzz target: VARNEL_C's per-page list read from any registry values (counts, rows and tab settings of any
// size and type), then the row search for every sheet and the tab geometry of each row's tab setting. Values
// of another size are skipped; nothing may divide by a tab count of 0, read past a row or allocate by a
// damaged count.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duicore/tabpaper/tab_steps.h"
#include "duicore/tabpaper/tab_texts.h"
#include "plat/win.h"

namespace {

bool setup() {
    char tmpl[] = "/tmp/page_list_fuzz.XXXXXX";
    const char* dir = mkdtemp(tmpl);
    if (!dir) return false;
    setenv("PLAT_STATE_DIR", dir, 1);
    return true;
}

// One value: a name byte (which value), a type byte, a 16-bit size and that many bytes (zeros past the input).
struct Reader {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool more() const { return at < n; }
    uint8_t byte() { return at < n ? p[at++] : 0; }
    std::string bytes(size_t cb) {
        std::string s(cb, '\0');
        for (size_t i = 0; i < cb; ++i) s[i] = char(byte());
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return setup() ? 0 : 1; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HKEY h = OpenInterSheetListKey(nullptr, u"Halvane", u"Fuzz", u"Varnel PCL XL", 1);
    if (!h) return 0;
    // A fresh key for every input.
    RegDeleteValueW(h, u"ISPageListNum");
    for (int i = 1; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ISPageListData%d", i);
        const std::u16string w(name, name + std::strlen(name));
        RegDeleteValueW(h, w.c_str());
    }
    RegDeleteValueW(h, u"TabSettingData1");
    RegDeleteValueW(h, u"TabSettingData2");
    Reader r{data, size};
    while (r.more()) {
        const uint8_t which = r.byte() % 11;
        const DWORD type = r.byte() % 4 == 0 ? REG_DWORD : REG_BINARY;
        size_t cb = r.byte() | (size_t(r.byte()) << 8);
        cb %= 2100;
        std::string value = r.bytes(cb);
        std::u16string name;
        if (which == 0) name = u"ISPageListNum";
        else if (which == 1) name = u"TabSettingData1";
        else if (which == 2) name = u"TabSettingData2";
        else {
            // Rows of the right size more often than not, their page texts ending where the input says.
            if (value.size() < sizeof(ISPageListData) && (cb & 1)) value.resize(sizeof(ISPageListData), '\0');
            char n[32];
            std::snprintf(n, sizeof n, "ISPageListData%d", which - 2);
            name.assign(n, n + std::strlen(n));
        }
        RegSetValueExW(h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(value.data()), DWORD(value.size()));
    }
    RegCloseKey(h);

    InterSheetList* list = ReadInterSheetList(nullptr, u"Halvane", u"Fuzz", u"Varnel PCL XL", 1);
    if (!list) return 0;
    if (list->ISPageListNum > INTERSHEET_MAX_ROWS) std::abort();
    for (LONG sheet = -1; sheet <= 12; ++sheet) {
        LONG index = -1;
        FindPageListRow(list, 0, sheet, &index);
        for (LONG kind = -1; kind <= 4; ++kind)
            for (LONG at = 0; NextTabEntry(*list, sheet, &at, kind); ++at) {
                const ISPageListData& row = list->pRows[at];
                const LONG use = row.fgUseTabPaper;
                const TabSettingData t = TabSettingOf(*list, use);
                LONG d = 0, L = 0;
                if (!TabSize(t, &d, &L)) continue;
                const LONG tab = row.TabText_nTabPos;
                for (BOOL y : {FALSE, TRUE})
                    for (BOOL rev : {FALSE, TRUE}) GetTabCorner(t, d, L, tab, y, rev, row.TabText_nOrient == 1);
            }
    }
    FreeJobInterSheetList(list);
    return 0;
}
