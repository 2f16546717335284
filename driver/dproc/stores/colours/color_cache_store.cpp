// The per-user registry copy of the printer's colour resources, below the printer's user key.
#include <cstring>
#include <string>

#include "common/user_printer_key.h"
#include "dproc/stores/colours/color_cache.h"

namespace {

// A row takes 146 bytes, so 7,446 bytes are 51 rows and 14,746 bytes are 101. The rows are stored
// as they lie in memory, and the assertion below stops the build when a changed row or row count
// would no longer match values already saved.
constexpr DWORD kListBytes = sizeof(ColorResourceEntry) * COLOR_LIST_ROWS;     // 7,446
constexpr DWORD kCurveBytes = sizeof(ColorResourceEntry) * TONE_CURVE_ROWS;    // 14,746
constexpr DWORD kNameBytes = COLOR_NAME_CCH * sizeof(WCHAR);
static_assert(kListBytes == 7446 && kCurveBytes == 14746);

// Sub-key and value names of one list. Loading and saving both take them from here, so a changed
// name loses what is stored under the old one.
struct ListValues {
    LPCWSTR pszSubKey, pszNum, pszList;
};
const ListValues kConfigs{u"Color Configurations", u"ColorConfigNum", u"ColorConfigList"};
const ListValues kRGBSrc{u"RGB Source Profiles", u"RGBSrcProfileNum", u"RGBSrcProfileList"};
const ListValues kDest{u"Destination Profiles", u"CMProfileNum", u"CMProfileList"};
const ListValues kDevLink{u"RGB DeviceLink Profiles", u"CMYKProfileNum", u"CMYKProfileList"};
// Both caches keep their tone curves under these two values, the colour cache with 51 rows and the
// tone curve cache with 101; the later save replaces the earlier. Loading 51 rows into the larger
// cache leaves the rest zero. The other way round 14,746 bytes exceed the colour cache's 7,446,
// and read_rows deletes the pair.
const ListValues kToneCurves{u"ToneCurves", u"ToneCurvesNum", u"ToneCurvesList"};
constexpr LPCWSTR kEngineScreen = u"Engine Screen";
// The position is the index into anScreenAvail, so reordering these names would swap the stored
// settings without any error.
const LPCWSTR kScreenNames[COLOR_ENGINE_SCREENS] = {
    u"ESAvlImgDot2",      u"ESAvlImgLine1",      u"ESAvlImgLine2",      u"ESAvlImgStochastic",
    u"ESAvlTxtGraphDot2", u"ESAvlTxtGraphLine1", u"ESAvlTxtGraphLine2", u"ESAvlTxtGraphStochastic",
};

// A default of the key itself: a name field or a 16-bit value of the cache.
struct DefaultValue {
    LPCWSTR pszName;
    // True means a 96-byte field kept as REG_SZ, false a 2-byte field kept as REG_DWORD. Marking a
    // 16-bit field as text would make the load write over its neighbours.
    bool bText;
    size_t offset;
};
// The load fails at the first of these values that is missing. A row added here therefore makes
// keys saved without it unloadable until the next save.
const DefaultValue kDefaults[] = {
    {u"ColorConfigDefaultFileName", true, offsetof(ColorResourceCache, szDefaultColorConfig)},
    {u"CPRGBDefaultProfileColorConv", false, offsetof(ColorResourceCache, nDefaultRGBConv)},
    {u"CPRGBDefaultProfileName", true, offsetof(ColorResourceCache, szDefaultRGBSrcProfile)},
    {u"CPRGBDefaultProfileImage", false, offsetof(ColorResourceCache, nDefaultRenderImg)},
    {u"CPRGBDefaultProfileGraphics", false, offsetof(ColorResourceCache, nDefaultRenderGraph)},
    {u"CPRGBDefaultProfileText", false, offsetof(ColorResourceCache, nDefaultRenderText)},
    {u"CPDefaultDestProfileMethod", false, offsetof(ColorResourceCache, nDefaultDestProfMethod)},
    {u"CPDefaultDestProfileFileName", true, offsetof(ColorResourceCache, szDefaultDestProfile)},
    {u"CPDefaultDevLinkNameImage", true, offsetof(ColorResourceCache, szDefaultDevLinkImg)},
    {u"CPDefaultDevLinkNameGraphics", true, offsetof(ColorResourceCache, szDefaultDevLinkGraph)},
    {u"CPDefaultDevLinkNameText", true, offsetof(ColorResourceCache, szDefaultDevLinkText)},
    {u"ToneCurvesDefaultFileName", true, offsetof(ColorResourceCache, szDefaultToneCurve)},
    {u"CCDefaultReplaceColorMode", false, offsetof(ColorResourceCache, nDefaultAltColor)},
};
// These two stay out of kDefaults because its offsets count from ColorResourceCache, while these
// names belong to ToneCurveCache.
constexpr LPCWSTR kToneImgDefault = u"ToneCurvesImgDefaultFileName", kToneTxtDefault = u"ToneCurvesTxtDefaultFileName";

// ---- reading -------------------------------------------------------------------------------------

bool read_dword(const ColorValueSource& src, LPCWSTR sub, LPCWSTR name, DWORD* pValue)
{
    DWORD type = 0, v = 0, cb = sizeof v;
    // A value of another size counts as missing: a shorter one leaves cb below 4, a longer one
    // fails the query. *pValue then keeps what the caller put there.
    if (src.query(src.pCtx, sub, name, &type, reinterpret_cast<BYTE*>(&v), &cb) != ERROR_SUCCESS || cb != sizeof v)
        return false;
    *pValue = v;
    return true;
}

// A name into its 48-character field, terminated there whatever the value held.
bool read_name(const ColorValueSource& src, LPCWSTR sub, LPCWSTR name, WCHAR* pField)
{
    // The whole zeroed buffer is copied, so a short name also clears the remains of a longer one.
    // The field changes on success only, and a value above 96 bytes fails the query instead of
    // being cut.
    WCHAR buf[COLOR_NAME_CCH] = {};
    DWORD type = 0, cb = kNameBytes;
    if (src.query(src.pCtx, sub, name, &type, reinterpret_cast<BYTE*>(buf), &cb) != ERROR_SUCCESS) return false;
    buf[COLOR_NAME_CCH - 1] = 0;
    std::memcpy(pField, buf, kNameBytes);
    return true;
}

// A count as it was stored: its low 16 bits, a negative one as none, no more than the rows.
SHORT stored_count(DWORD v, LONG cap)
{
    // 0x10005 gives 5, 0xFFFF reads as -1 and gives 0, and 200 with a cap of 50 gives 50.
    const LONG n = SHORT(v & 0xFFFF);
    return SHORT(n < 0 ? 0 : n > cap ? cap : n);
}

// Rows as stored: the bytes that are there (the rest zero), each row's texts terminated in their fields.
void take_rows(ColorResourceEntry* pRows, size_t nRows, const BYTE* data, DWORD cb)
{
    // cb must not exceed the size of the rows; read_rows turns larger values away before it gets
    // here.
    std::memset(pRows, 0, nRows * sizeof *pRows);
    std::memcpy(pRows, data, cb);
    for (size_t i = 0; i < nRows; ++i) {
        pRows[i].key[sizeof pRows[i].key - 1] = 0;
        pRows[i].szName[COLOR_NAME_CCH - 1] = 0;
    }
}

// One list: its count, then its rows; a List value larger than the rows deletes both values.
bool read_rows(const ColorValueSource& src, const ListValues& v, SHORT* pCount, LONG cap, ColorResourceEntry* pRows,
               DWORD cbRows)
{
    *pCount = 0;
    DWORD num = 0;
    if (!read_dword(src, v.pszSubKey, v.pszNum, &num)) return false;
    *pCount = stored_count(num, cap);
    // The value goes into a buffer first, so pRows stays untouched until the result of the query
    // is known.
    std::basic_string<BYTE> buf(cbRows, 0);
    DWORD type = 0, cb = cbRows;
    const LONG rc = src.query(src.pCtx, v.pszSubKey, v.pszList, &type, buf.data(), &cb);
    // A source may report an oversized value by the error or by a size above cbRows. With both
    // values gone, the next load already stops at the missing count, until a save writes the pair
    // again.
    if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && cb > cbRows)) {
        std::memset(pRows, 0, cbRows);
        *pCount = 0;
        src.remove(src.pCtx, v.pszSubKey, v.pszNum);
        src.remove(src.pCtx, v.pszSubKey, v.pszList);
        return false;
    }
    if (rc != ERROR_SUCCESS) {
        *pCount = 0;
        return false;
    }
    take_rows(pRows, cbRows / sizeof(ColorResourceEntry), buf.data(), cb);
    return true;
}

// Counts go through a local: the packed lists' fields are not read through pointers.
bool read_list(const ColorValueSource& src, const ListValues& v, ColorResourceList* pList)
{
    SHORT last = 0;
    // The cap is one below the number of rows, 50 for 51, so nLast also stays in range as an index
    // into aRows. The tone curve cache passes its full row count instead.
    const bool ok = read_rows(src, v, &last, COLOR_LIST_ROWS - 1, pList->aRows, kListBytes);
    pList->nLast = last;
    return ok;
}

// ---- the registry ----------------------------------------------------------------------------------

struct RegSource {
    HKEY hResident = nullptr;
};

// pv is the RegSource that with_source puts into pCtx, and a null sub means the resident key
// itself. The registry's status goes back unchanged, which is how read_rows gets to see
// ERROR_MORE_DATA.
LONG reg_query(void* pv, LPCWSTR sub, LPCWSTR name, DWORD* pType, BYTE* pData, DWORD* pcb)
{
    HKEY root = static_cast<RegSource*>(pv)->hResident;
    // This has to come before the comparison below, since a string view cannot be made from a null
    // pointer.
    if (!sub) return RegQueryValueExW(root, name, nullptr, pType, pData, pcb);
    HKEY h = nullptr;
    // The list keys are opened for deleting too; the screens' only for reading.
    const REGSAM sam = std::u16string_view(sub) == kEngineScreen ? KEY_READ : KEY_ALL_ACCESS;
    LONG rc = RegOpenKeyExW(root, sub, 0, sam, &h);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegQueryValueExW(h, name, nullptr, pType, pData, pcb);
    RegCloseKey(h);
    return rc;
}

// The sub-key is opened anew with full access, because the resident key was opened for reading
// only. A failure is not reported; read_rows returns false either way.
void reg_remove(void* pv, LPCWSTR sub, LPCWSTR name)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(static_cast<RegSource*>(pv)->hResident, sub, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
    RegDeleteValueW(h, name);
    RegCloseKey(h);
}

// "Printer Resident" below the sheet printer's user key: opened to read, or created to write.
HKEY open_resident(PageContext ctx, bool create)
{
    HKEY user = nullptr, h = nullptr;
    if (!ctx || !OpenUserPrinterKey(GetSheetPrinter(ctx), &user)) return nullptr;
    const LONG rc = create ? RegCreateKeyExW(user, COLOR_RESIDENT_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                            nullptr, &h, nullptr)
                           : RegOpenKeyExW(user, COLOR_RESIDENT_KEY, 0, KEY_READ, &h);
    // The resident key's handle stays valid after its parent is closed. The caller has to close
    // it.
    RegCloseKey(user);
    return rc == ERROR_SUCCESS ? h : nullptr;
}

// src points into this stack frame and the key is closed on return, so f must finish reading
// before it returns and keep neither.
template <class F>
BOOL with_source(PageContext ctx, F&& f)
{
    RegSource s;
    s.hResident = open_resident(ctx, false);
    if (!s.hResident) return FALSE;
    const ColorValueSource src{&s, reg_query, reg_remove};
    const BOOL ok = f(src);
    RegCloseKey(s.hResident);
    return ok;
}

// Writes into a sub-key (created), or into the key itself for a null sub-key.
struct Writer {
    HKEY hResident;
    bool set(LPCWSTR sub, LPCWSTR name, DWORD type, const void* data, DWORD cb) const
    {
        HKEY h = hResident;
        if (sub && RegCreateKeyExW(hResident, sub, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h,
                                   nullptr) != ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), cb) == ERROR_SUCCESS;
        // For a null sub h is the caller's own key, which later writes and the final close in the
        // save functions still need.
        if (sub) RegCloseKey(h);
        return ok;
    }
    // A negative SHORT survives the round trip: -1 is stored as 0xFFFFFFFF, and its low 16 bits
    // read back as -1.
    bool dword(LPCWSTR sub, LPCWSTR name, LONG v) const { return set(sub, name, REG_DWORD, &v, 4); }
    bool name(LPCWSTR sub, LPCWSTR value, const WCHAR* field) const
    {
        WCHAR buf[COLOR_NAME_CCH] = {};
        std::memcpy(buf, field, kNameBytes);
        buf[COLOR_NAME_CCH - 1] = 0;
        // The size counts the terminator: 3 characters take 8 bytes, and the longest name, 47
        // characters, takes the 96 bytes that read_name accepts.
        return set(sub, value, REG_SZ, buf, DWORD((std::char_traits<char16_t>::length(buf) + 1) * sizeof(WCHAR)));
    }
    bool rows(const ListValues& v, SHORT count, const ColorResourceEntry* pRows, DWORD cb) const
    {
        return dword(v.pszSubKey, v.pszNum, count) && set(v.pszSubKey, v.pszList, REG_BINARY, pRows, cb);
    }
};

}  // namespace

// Lists, defaults and screens are read in that order up to the first failure. What was read until
// then stays in the cache and bFilled keeps its earlier value, so after FALSE the contents may be
// a mixture.
BOOL LoadColorResourceCacheFrom(const ColorValueSource& src, ColorResourceCache* pCache)
{
    if (!pCache || !src.query || !src.remove) return FALSE;
    ColorResourceCache& c = *pCache;
    if (!read_list(src, kConfigs, &c.colorConfigs) || !read_list(src, kRGBSrc, &c.rgbSrcProfiles) ||
        !read_list(src, kDest, &c.destProfiles) || !read_list(src, kDevLink, &c.devLinkImg) ||
        !read_list(src, kToneCurves, &c.toneCurves))
        return FALSE;
    BYTE* base = reinterpret_cast<BYTE*>(&c);
    for (const DefaultValue& d : kDefaults) {
        if (d.bText) {
            if (!read_name(src, nullptr, d.pszName, reinterpret_cast<WCHAR*>(base + d.offset))) return FALSE;
            continue;
        }
        DWORD v = 0;
        if (!read_dword(src, nullptr, d.pszName, &v)) return FALSE;
        const SHORT s = SHORT(v & 0xFFFF);
        std::memcpy(base + d.offset, &s, 2);
    }
    for (int i = 0; i < COLOR_ENGINE_SCREENS; ++i) {
        DWORD v = 0;
        if (!read_dword(src, kEngineScreen, kScreenNames[i], &v)) return FALSE;
        c.anScreenAvail[i] = SHORT(v & 0xFFFF);
    }
    c.bFilled = 1;
    return TRUE;
}

BOOL LoadToneCurveCacheFrom(const ColorValueSource& src, ToneCurveCache* pCache)
{
    if (!pCache || !src.query || !src.remove) return FALSE;
    SHORT count = 0;
    const bool rows = read_rows(src, kToneCurves, &count, TONE_CURVE_ROWS, pCache->aDevCurves, kCurveBytes);
    // Taken over before the result is tested, so that after a failure the count is 0 and does not
    // outlive rows that read_rows has cleared.
    pCache->nDevCurves = count;
    if (!rows) return FALSE;
    if (!read_name(src, nullptr, kToneImgDefault, pCache->szDefaultImg) ||
        !read_name(src, nullptr, kToneTxtDefault, pCache->szDefaultTxt))
        return FALSE;
    pCache->bFilled = 1;
    return TRUE;
}

BOOL LoadColorResourceCache(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    return with_source(ctx, [&](const ColorValueSource& src) { return LoadColorResourceCacheFrom(src, &w->colorCache); });
}

BOOL LoadToneCurveCache(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    return with_source(ctx, [&](const ColorValueSource& src) { return LoadToneCurveCacheFrom(src, &w->toneCache); });
}

// The cache is written as it stands, without a look at bFilled, so it has to be filled beforehand.
// After FALSE the values that could be written remain in the registry.
BOOL SaveColorResourceCache(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    HKEY h = open_resident(ctx, true);
    if (!h) return FALSE;
    const Writer out{h};
    const ColorResourceCache& c = w->colorCache;
    bool ok = true;
    // &= still makes each call, so a list that fails does not keep the others from being written.
    ok &= out.rows(kConfigs, c.colorConfigs.nLast, c.colorConfigs.aRows, kListBytes);
    ok &= out.rows(kRGBSrc, c.rgbSrcProfiles.nLast, c.rgbSrcProfiles.aRows, kListBytes);
    ok &= out.rows(kDest, c.destProfiles.nLast, c.destProfiles.aRows, kListBytes);
    ok &= out.rows(kDevLink, c.devLinkImg.nLast, c.devLinkImg.aRows, kListBytes);
    ok &= out.rows(kToneCurves, c.toneCurves.nLast, c.toneCurves.aRows, kListBytes);
    const BYTE* base = reinterpret_cast<const BYTE*>(&c);
    // The defaults stop at their first failure, and so do the screens, but failed defaults do not
    // keep the screens from being tried.
    bool group = true;
    for (const DefaultValue& d : kDefaults) {
        SHORT s = 0;
        if (!d.bText) std::memcpy(&s, base + d.offset, 2);
        group = d.bText ? out.name(nullptr, d.pszName, reinterpret_cast<const WCHAR*>(base + d.offset))
                        : out.dword(nullptr, d.pszName, s);
        if (!group) break;
    }
    ok &= group;
    group = true;
    for (int i = 0; i < COLOR_ENGINE_SCREENS && group; ++i) group = out.dword(kEngineScreen, kScreenNames[i], c.anScreenAvail[i]);
    ok &= group;
    RegCloseKey(h);
    return ok;
}

BOOL SaveToneCurveCache(PageContext ctx)
{
    SheetWorkArea* w = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!w) return FALSE;
    HKEY h = open_resident(ctx, true);
    if (!h) return FALSE;
    const Writer out{h};
    const ToneCurveCache& t = w->toneCache;
    // Here the chain ends at the first failure: the default names are not written unless the
    // curves were.
    const bool ok = out.rows(kToneCurves, t.nDevCurves, t.aDevCurves, kCurveBytes) &&
                    out.name(nullptr, kToneImgDefault, t.szDefaultImg) && out.name(nullptr, kToneTxtDefault, t.szDefaultTxt);
    RegCloseKey(h);
    return ok;
}
