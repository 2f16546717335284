// The older family enumeration: without a family name one face a family, with one the faces of that
// family; built on the enumeration by character set.
#include <cstring>
#include <set>
#include <string>

#include "plat/font_families.h"

namespace {

struct Relay {
    FONTENUMPROCW proc;
    LPARAM lParam;
    bool onePerFamily;
    std::set<std::u16string> seen;
};

int CALLBACK relay(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM lParam)
{
    auto* r = reinterpret_cast<Relay*>(lParam);
    if (r->onePerFamily && lf && !r->seen.insert(std::u16string(lf->lfFaceName)).second) return 1;
    return r->proc(lf, tm, type, r->lParam);
}

}  // namespace

PLAT_EXPORT int EnumFontFamiliesW(HDC hdc, LPCWSTR lpLogfont, FONTENUMPROCW lpProc, LPARAM lParam)
{
    if (!lpProc) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    if (lpLogfont) {
        size_t n = 0;
        for (; lpLogfont[n] && n + 1 < LF_FACESIZE; ++n) lf.lfFaceName[n] = lpLogfont[n];
    }
    Relay r{lpProc, lParam, !lpLogfont || !lpLogfont[0], {}};
    return EnumFontFamiliesExW(hdc, &lf, relay, reinterpret_cast<LPARAM>(&r), 0);
}
