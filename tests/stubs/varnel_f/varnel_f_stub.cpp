// A font library that offers the families a test scripts in its environment:
//   VARNEL_F_STUB_FAMILIES  "number:name|number:name|..." in list order (names ASCII)
//   VARNEL_F_STUB_INIT      "0" makes the start-up fail
// Names are handed out in UTF-16, as after start-up form 0.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/types.h"

namespace {

struct Family {
    WORD number;
    std::string name;
};
std::vector<Family> g_families;
bool g_ready = false;
int g_terms = 0;

void load_script() {
    g_families.clear();
    const char* s = std::getenv("VARNEL_F_STUB_FAMILIES");
    if (!s) return;
    std::string all(s);
    size_t pos = 0;
    while (pos <= all.size()) {
        size_t bar = all.find('|', pos);
        if (bar == std::string::npos) bar = all.size();
        const std::string item = all.substr(pos, bar - pos);
        const size_t colon = item.find(':');
        if (colon != std::string::npos)
            g_families.push_back({WORD(std::atoi(item.substr(0, colon).c_str())), item.substr(colon + 1)});
        pos = bar + 1;
    }
}

}  // namespace

PLAT_EXPORT INT InitXLFontData(INT nForm) {
    (void)nForm;
    const char* init = std::getenv("VARNEL_F_STUB_INIT");
    if (init && std::strcmp(init, "0") == 0) return 0;
    load_script();
    g_ready = true;
    return 1;
}

PLAT_EXPORT WORD GetXLFontCount() { return g_ready ? WORD(g_families.size()) : 0; }

PLAT_EXPORT INT GetXLFontData(WORD wIndex, WORD* pwNumber, void* pName, WORD cbName, WORD* pwCharSet) {
    if (!g_ready || wIndex >= g_families.size()) return 0;
    const Family& f = g_families[wIndex];
    if (pwNumber) *pwNumber = f.number;
    if (pName) {
        BYTE name[64] = {};
        for (size_t i = 0; i < f.name.size() && i < 32; ++i) name[2 * i] = BYTE(f.name[i]);
        std::memcpy(pName, name, cbName < 64 ? cbName : 64);
    }
    if (pwCharSet) *pwCharSet = 0;
    return 1;
}

PLAT_EXPORT void TermXLFontData() {
    g_families.clear();
    g_ready = false;
    ++g_terms;
}

// For the tests only: how often the library was told to finish.
PLAT_EXPORT INT StubXLFontTermCount() { return g_terms; }
