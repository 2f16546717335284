// The language tag of the driver's localisation, recorded by settings files and presets.
#include <cstdio>

#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "plat/win.h"

namespace {

// Turns the device model's country number into a language tag kept in one shared wide buffer.
// GetLanguageTag looks the number up in the table, falls back to its hexadecimal text, upper-cases
// the result and widens it. The returned pointer is that buffer, so the next call overwrites the
// text an earlier caller still holds.
struct LanguageTagRow {
    DWORD langId;
    const char* tag;
};

constexpr LanguageTagRow kLanguageTags[] = {
    {0x9, "EN"}, {0x409, "EN-US"}, {0x809, "EN-GB"}, {0xc, "FR"}, {0x7, "DE"}, {0x10, "IT"}, {0xa, "ES"},
    {0x11, "JA"}, {0x804, "ZH-CN"}, {0x404, "ZH-TW"}, {0x12, "KO"}, {0x5, "CS"}, {0xd, "HE"}, {0xe, "HU"},
    {0x15, "PL"}, {0x16, "PT"}, {0x416, "PT-BR"}, {0x816, "PT-PT"}, {0x19, "RU"}, {0x1b, "SK"}, {0x1, "AR"},
    {0x6, "DA"}, {0x1d, "SV"}, {0xb, "FI"}, {0x14, "NO"}, {0x13, "NL"}, {0x18, "RO"}, {0x1f, "TR"},
    {0x8, "EL"}, {0x27, "LT"}, {0x25, "ET"}, {0x26, "LV"}, {0x24, "SL"}, {0x22, "UK"}, {0x1a, "HR"},
    {0x3e, "MS"}, {0x21, "ID"}, {0x1e, "TH"}, {0x2a, "VI"}, {0x20, "UR"}, {0x39, "HI"}, {0x50, "MN"},
    {0x36, "AF"}, {0x3, "CA"}, {0x29, "FA"}, {0x23, "BE"}, {0x2, "BG"}, {0x3a, "MT"}, {0xf, "IS"},
};
static_assert(sizeof kLanguageTags / sizeof kLanguageTags[0] == 49);

constexpr bool ids_unique()
{
    // The lookup stops at its first match, so a repeated id would hide the later row; comparing
    // addresses keeps a row from matching itself.
    for (const LanguageTagRow& a : kLanguageTags)
        for (const LanguageTagRow& b : kLanguageTags)
            if (&a != &b && a.langId == b.langId)
                return false;
    return true;
}
static_assert(ids_unique());

WCHAR g_szLanguageTag[64];

}  // namespace

LPCWSTR GetLanguageTag()
{
    // Without a device model the id is 0, which no row has, so the tag becomes "0000".
    const DWORD id = pUiDeviceModel ? DWORD(pUiDeviceModel->nCountry) : 0;
    char sz[64] = {};
    const char* tag = nullptr;
    for (const LanguageTagRow& r : kLanguageTags)
        if (r.langId == id) {
            tag = r.tag;
            break;
        }
    // Only exact ids match: 0x40c does not fall back to the 0xc row but gives "040c", upper-cased
    // below to "040C".
    if (tag)
        std::snprintf(sz, sizeof sz, "%s", tag);
    else
        std::snprintf(sz, sizeof sz, "%04x", unsigned(id));
    for (char* p = sz; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 32);
    // Emptied first, so a failed conversion does not return the previous call's tag.
    g_szLanguageTag[0] = 0;
    MultiByteToWideChar(CP_ACP, 0, sz, -1, g_szLanguageTag, 64);
    g_szLanguageTag[63] = 0;
    return g_szLanguageTag;
}
