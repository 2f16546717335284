// The watermark font list read at attach.
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/model/watermarks/wm_fonts.h"

// Holds the watermark fonts in use, starting with no names and Arial as the default. LoadWMFonts
// collects names and default in a local list and assigns it here in one step, so a missing section
// leaves the old contents alone. It must stay defined above g_wmFontInit, whose constructor fills
// it during static initialisation.
WMFontList g_WMFonts;

namespace {

void set_default(const char16_t* name)
{
    std::memset(g_WMFonts.szDefault, 0, sizeof g_WMFonts.szDefault);
    for (int i = 0; i < WM_FONT_CCH - 1 && name[i]; ++i)
        g_WMFonts.szDefault[i] = name[i];
}

struct WMFontInit {
    WMFontInit() { ResetWMFonts(); }
} g_wmFontInit;

}  // namespace

void ResetWMFonts()
{
    std::memset(&g_WMFonts, 0, sizeof g_WMFonts);
    set_default(u"Arial");
}

BOOL LoadWMFonts(WrxFile* f)
{
    const DWORD s = f ? FindWrxSection(f, "WM_Font") : 0;
    WrxList list = {};
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list))
        return FALSE;
    char szDefaultKey[WRX_MAX_STRINGA + 1] = {};
    GetWrxDefaultKey(f, "WM_Font", szDefaultKey, sizeof szDefaultKey);
    WMFontList fonts = {};
    // The current default is carried over, so it survives when no entry matches the section's
    // default key.
    std::memcpy(fonts.szDefault, g_WMFonts.szDefault, sizeof fonts.szDefault);
    for (DWORD i = 0; i < list.dwCount && fonts.nNames < WM_FONT_MAX; ++i) {
        DWORD dwEntry = 0;
        WrxEntry e = {};
        if (!ReadWrxDword(f, list.dwTable + 4 * i, &dwEntry) || !dwEntry || !ReadWrxEntry(f, dwEntry, &e))
            break;   // the index ends early in a damaged file: keep what was read
        char key[WRX_MAX_STRINGA + 1] = {};
        ReadWrxStringA(f, e.dwKey, key, sizeof key);
        WCHAR* name = fonts.aszName[fonts.nNames++];
        ReadWrxStringW(f, e.dwTextW, name, WM_FONT_CCH);
        // An empty default key selects nothing. If several entries match, the last one read wins;
        // copying 31 characters leaves the cleared last one as terminator.
        if (szDefaultKey[0] && WrxTextEqual(key, szDefaultKey)) {
            std::memset(fonts.szDefault, 0, sizeof fonts.szDefault);
            std::memcpy(fonts.szDefault, name, (WM_FONT_CCH - 1) * sizeof(WCHAR));
        }
    }
    g_WMFonts = fonts;
    return TRUE;
}
