// The four exports of the device-font library: the families of its font resources, less those
// the description's "XLUserDeviceFont" section hides.
//
// The resources are read through the engine's module reader on the library's own file; the
// process-wide state is unguarded, as its callers run one Init-query-Term sequence at a time.
#include <cstdlib>
#include <cstring>

#include "plat/win.h"
#include "rindfnt/font_records.h"
#include "rindfnt/module_self.h"
#include "rindfnt/user_fonts.h"

namespace {

struct State {
    XlFontFamily* pFamilies = nullptr;
    WORD cFamilies = 0;
    XlUserDeviceFontRow* pUserRows = nullptr;   // null: no list loaded
    DWORD cUserRows = 0;
};
State g;

DWORD load32(const BYTE* p) { DWORD v; std::memcpy(&v, p, sizeof v); return v; }
WORD load16(const BYTE* p) { WORD v; std::memcpy(&v, p, sizeof v); return v; }

// Path of VARNEL_D.WRX beside this library, as an 8-bit path. False when the own path does not
// fit the buffer (it would then name another folder).
bool description_path(char (&szPath)[MAX_PATH]) {
    const DWORD cch = GetModuleFileNameA(FontLibraryInstance(), szPath, MAX_PATH);
    if (cch == 0 || cch >= MAX_PATH) return false;
    DWORD cut = cch;
    while (cut > 0 && szPath[cut - 1] != '\\' && szPath[cut - 1] != '/') --cut;
    static const char kName[] = "VARNEL_D.WRX";
    if (cut + sizeof kName > MAX_PATH) return false;
    std::memcpy(szPath + cut, kName, sizeof kName);
    return true;
}

bool load_user_font_list() {
    char szPath[MAX_PATH] = {};
    if (!description_path(szPath)) return false;
    WrxFile* pFile = OpenWrxFileA(szPath);
    if (!pFile) return false;
    XlUserDeviceFontRow* pRows = nullptr;
    DWORD cRows = 0;
    const UserFontRead r = ReadUserDeviceFontRows(pFile, &pRows, &cRows);
    CloseWrxFile(pFile);
    if (r == UserFontRead::Failed) return false;
    g.pUserRows = pRows;
    g.cUserRows = cRows;
    return true;
}

bool family_passes(LPCSTR pszName) {
    return !g.pUserRows || UserDeviceFontPasses(g.pUserRows, g.cUserRows, pszName);
}

// The library's own resources, open for the length of one start-up.
class OwnResources {
public:
    OwnResources() {
        WCHAR szSelf[MAX_PATH + 1] = {};
        const DWORD cch = GetModuleFileNameW(FontLibraryInstance(), szSelf, MAX_PATH);
        if (cch && cch < MAX_PATH) h_ = EngLoadModule(szSelf);
    }
    ~OwnResources() { if (h_) EngFreeModule(h_); }
    OwnResources(const OwnResources&) = delete;
    OwnResources& operator=(const OwnResources&) = delete;
    bool ok() const { return h_ != nullptr; }
    const BYTE* find(int iType, DWORD id, ULONG* pcb) const {
        *pcb = 0;
        return static_cast<const BYTE*>(EngFindResource(h_, int(id), iType, pcb));
    }
private:
    HANDLE h_ = nullptr;
};

// Type 258: the 8-bit face name at the offset in bytes 39-42, and the character set at byte 19.
bool read_pfm_family(const BYTE* pRes, ULONG cb, XlFontFamily& f, char (&szAnsi)[32]) {
    if (cb < PFM_FACE_AT + 4) return false;
    const DWORD dwFace = load32(pRes + PFM_FACE_AT);
    if (dwFace >= cb) return false;
    DWORD n = 0;
    while (n < 32 && dwFace + n < cb && pRes[dwFace + n]) ++n;
    std::memcpy(f.abName, pRes + dwFace, n);
    f.wCharSet = pRes[PFM_CHARSET_AT];
    const DWORD cchAnsi = n < sizeof szAnsi - 1 ? n : sizeof szAnsi - 1;   // cut to 31 characters
    std::memcpy(szAnsi, pRes + dwFace, cchAnsi);
    szAnsi[cchAnsi] = 0;
    return true;
}

// Type 259: the IFIMETRICS at the offset in bytes 8-11, copied whole; its family name and
// jWinCharSet. Symbol fonts keep their names in the 0xF0xx area; only the low 12 bits count.
bool read_ifi_family(const BYTE* pRes, ULONG cb, XlFontFamily& f, char (&szAnsi)[32], bool& bNoMemory) {
    if (cb < sizeof(XlFontIfiHeader)) return false;
    const DWORD dwIfi = load32(pRes + offsetof(XlFontIfiHeader, dwIfiMetrics));
    if (dwIfi > cb || cb - dwIfi < sizeof(IFIMETRICS)) return false;
    const DWORD cj = load32(pRes + dwIfi);
    if (cj < sizeof(IFIMETRICS) || cj > cb - dwIfi) return false;
    BYTE* pWork = static_cast<BYTE*>(std::malloc(cj));
    if (!pWork) { bNoMemory = true; return false; }
    std::memcpy(pWork, pRes + dwIfi, cj);
    IFIMETRICS ifi;
    std::memcpy(&ifi, pWork, sizeof ifi);
    const bool bSymbol = ifi.jWinCharSet == SYMBOL_CHARSET;
    WCHAR name[33] = {};
    if (ifi.dpwszFamilyName > 0 && DWORD(ifi.dpwszFamilyName) < cj) {
        const DWORD at = DWORD(ifi.dpwszFamilyName);
        for (DWORD i = 0; i < 32 && at + 2 * i + 2 <= cj; ++i) {
            WCHAR c = load16(pWork + at + 2 * i);
            if (bSymbol) c &= 0x0FFF;
            if (!c) break;
            name[i] = c;
        }
    }
    std::free(pWork);
    std::memcpy(f.abName, name, sizeof f.abName);
    f.wCharSet = ifi.jWinCharSet;
    char szWide[64] = {};
    WideCharToMultiByte(CP_ACP, 0, name, -1, szWide, int(sizeof szWide), nullptr, nullptr);
    std::memcpy(szAnsi, szWide, sizeof szAnsi - 1);
    szAnsi[sizeof szAnsi - 1] = 0;
    return true;
}

}  // namespace

// kind: non-zero lists 8-bit names from the type 258 resources, 0 UTF-16 names from type 259.
PLAT_EXPORT INT InitXLFontData(INT kind) {
    if (!g.pUserRows && !load_user_font_list()) return 0;
    OwnResources res;
    if (!res.ok()) return 0;
    const int iType = kind ? XLFONT_RES_PFM : XLFONT_RES_IFI;
    DWORD cResources = 0;
    ULONG cb = 0;
    // Ids are counted up to the first one missing (resource ids end at 0xFFFF, so the walk ends).
    while (res.find(iType, cResources + 1, &cb)) ++cResources;
    const DWORD cSlots = (cResources + 1) / XLFONT_STYLES;
    auto* pTable = static_cast<XlFontFamily*>(std::calloc(cSlots ? cSlots : 1, sizeof(XlFontFamily)));
    if (!pTable) return 0;
    DWORD cFilled = 0;
    // Families are counted over the regular fonts; the walk stays within the table even when a
    // style font is missing and the count of resources undercounts the families.
    for (DWORD b = 1; b <= cSlots; ++b) {
        const BYTE* p = res.find(iType, XLFONT_STYLES * (b - 1) + 1, &cb);
        if (!p) break;
        XlFontFamily f = {};
        char szAnsi[32] = {};
        bool bNoMemory = false;
        const bool ok = kind ? read_pfm_family(p, cb, f, szAnsi) : read_ifi_family(p, cb, f, szAnsi, bNoMemory);
        if (!ok) {
            std::free(pTable);
            return 0;
        }
        if (!family_passes(szAnsi)) continue;
        f.wNumber = WORD(b);
        pTable[cFilled++] = f;
    }
    std::free(g.pFamilies);
    g.pFamilies = pTable;
    g.cFamilies = WORD(cFilled);
    return 1;
}

PLAT_EXPORT WORD GetXLFontCount() { return g.cFamilies; }

// index and cbName are used as 16-bit values, as every caller passes them.
PLAT_EXPORT INT GetXLFontData(DWORD index, WORD* pwNumber, void* pName, DWORD cbName, WORD* pwCharSet) {
    const WORD i = WORD(index);
    if (i >= g.cFamilies || !g.pFamilies) return 0;
    const XlFontFamily& f = g.pFamilies[i];
    if (pwNumber) *pwNumber = f.wNumber;
    if (pName) {
        const WORD cb = WORD(cbName);
        std::memcpy(pName, f.abName, cb < sizeof f.abName ? cb : sizeof f.abName);
    }
    if (pwCharSet) *pwCharSet = f.wCharSet;
    return 1;
}

PLAT_EXPORT void TermXLFontData() {
    std::free(g.pFamilies);
    std::free(g.pUserRows);
    g = State{};
}
