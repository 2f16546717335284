// Factory watermarks read at attach from the description's 80-byte watermark records.
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/watermarks/factory_watermarks.h"

FactoryWatermarks g_FactoryWatermarks;

namespace {

constexpr DWORD kRecordSize = 80;

DWORD u32_at(const BYTE* p) { DWORD v; std::memcpy(&v, p, 4); return v; }
WORD u16_at(const BYTE* p) { WORD v; std::memcpy(&v, p, 2); return v; }

void set_label(const char16_t* text)
{
    std::memset(g_FactoryWatermarks.szNoneLabel, 0, sizeof g_FactoryWatermarks.szNoneLabel);
    for (int i = 0; i < 31 && text[i]; ++i)
        g_FactoryWatermarks.szNoneLabel[i] = text[i];
}

struct Init {
    Init() { ResetFactoryWatermarks(); }
} g_init;

void set_text(WCHAR* field, size_t cch, const char16_t* text)
{
    WCHAR buf[129] = {};
    for (size_t i = 0; i + 1 < cch && text[i]; ++i)
        buf[i] = text[i];
    std::memcpy(field, buf, cch * sizeof(WCHAR));
}

// What a model without its own watermarks offers.
struct CompiledWatermark {
    const char* key;
    const char16_t* title;
    const char16_t* text;
    SHORT style;
    WORD size;
    SHORT angle;
    LONG x, y;
    WORD frame;
};
constexpr CompiledWatermark kCompiled[] = {
    {"WM_001", u"CONFIDENTIAL", u"Confidential", 1, 200, 0, 0, 0, 2},
    {"WM_002", u"TOP SECRET", u"Top Secret", 3, 48, 0, 28, -36, 3},
    {"WM_003", u"COPY", u"Copy", 3, 48, 0, 28, -36, 3},
    {"WM_004", u"DO NOT COPY", u"Do Not Copy", 3, 48, -45, 50, -50, 3},
    {"WM_005", u"DRAFT", u"Draft", 1, 114, 45, 0, 0, 1},
    {"WM_006", u"FINAL", u"Final", 1, 88, 45, 0, 0, 1},
};

}  // namespace

void ResetFactoryWatermarks()
{
    std::memset(&g_FactoryWatermarks, 0, sizeof g_FactoryWatermarks);
    set_label(u"<None>");
    for (const CompiledWatermark& c : kCompiled) {
        WMInfo& m = g_FactoryWatermarks.aInfo[g_FactoryWatermarks.nInfo++];
        std::memcpy(m.szKey, c.key, std::strlen(c.key));
        set_text(m.szWmkTitle, 32, c.title);
        set_text(m.szWmkStr, 129, c.text);
        set_text(m.szFontName, 32, u"Arial");
        m.nStyle = c.style;
        m.wSize = c.size;
        m.crColor = 0x000000FF;
        m.nAngle = c.angle;
        m.ptWmkPos.x = c.x;
        m.ptWmkPos.y = c.y;
        m.wFrame = c.frame;
        m.bBkGrnd = 1;
    }
    // Every new watermark starts from these; the description may change the face and the colour later.
    WMInfo& d = g_FactoryWatermarks.DefaultSettings;
    set_text(d.szFontName, 32, u"Arial");
    d.nStyle = 1;
    d.wSize = 72;
    d.crColor = 0x000000FF;
    d.wFrame = 1;
    d.bBkGrnd = 1;
}

BOOL LoadFactoryWatermarks(WrxFile* f, LONG crDefault)
{
    const DWORD s = f ? FindWrxSection(f, "Watermark") : 0;
    WrxList list = {};
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list))
        return FALSE;
    // The model's own watermarks replace the compiled ones whole.
    FactoryWatermarks& w = g_FactoryWatermarks;
    std::memset(w.aInfo, 0, sizeof w.aInfo);
    w.nInfo = 0;
    // Only rows count against the cap: the no-watermark entry gives a text wherever it stands.
    for (DWORD i = 0; i < list.dwCount; ++i) {
        DWORD off = 0;
        BYTE rec[kRecordSize] = {};
        // A missing index slot ends the list; bytes past the end of the file read as zero.
        if (!ReadWrxDword(f, list.dwTable + 4 * i, &off) || !off || !ReadWrxBlock(f, off, kRecordSize, rec))
            break;
        char key[WRX_MAX_STRINGA + 1] = {};
        ReadWrxStringA(f, u32_at(rec), key, sizeof key);
        if (WrxTextEqual(key, "WM_None")) {
            WCHAR title[32] = {};
            ReadWrxStringW(f, u32_at(rec + 20), title, 32);
            set_label(title);
            continue;
        }
        if (w.nInfo >= FACTORY_WM_MAX)
            continue;
        WMInfo& m = w.aInfo[w.nInfo++];
        std::memset(&m, 0, sizeof m);
        std::memcpy(m.szKey, key, sizeof m.szKey - 1);
        // The packed record's texts may sit at odd addresses: read into aligned buffers, then copy.
        WCHAR title[32] = {}, text[129] = {}, font[32] = {};
        ReadWrxStringW(f, u32_at(rec + 20), title, 32);
        ReadWrxStringW(f, u32_at(rec + 32), text, 129);
        ReadWrxStringW(f, u32_at(rec + 44), font, 32);
        std::memcpy(m.szWmkTitle, title, sizeof title);
        std::memcpy(m.szWmkStr, text, sizeof text);
        std::memcpy(m.szFontName, font, sizeof font);
        m.nStyle = SHORT(u16_at(rec + 48));
        m.wSize = u16_at(rec + 52);
        m.crColor = crDefault;
        m.nAngle = SHORT(u16_at(rec + 60));
        m.ptWmkPos.x = LONG(u32_at(rec + 64));
        m.ptWmkPos.y = LONG(u32_at(rec + 68));
        m.wFrame = u16_at(rec + 72);
        m.bBkGrnd = rec[76];
        m.bFstPg = rec[77];
        m.bMultiStamp = rec[78];
    }
    return TRUE;
}

void SetDefaultWatermarkSettings(LONG crDefault, const WCHAR* pszFont)
{
    WMInfo& d = g_FactoryWatermarks.DefaultSettings;
    d.crColor = crDefault;
    WCHAR font[32] = {};
    for (int i = 0; pszFont && i < 31 && pszFont[i]; ++i)
        font[i] = pszFont[i];
    std::memcpy(d.szFontName, font, sizeof font);
}
