// Fuzz target: the printer's colour resources from outside. The first byte picks the reader: a
// colour or mono record from VARNEL_D stored into the cache, or either registry copy loaded from
// values the input gives (present or missing, any type, any length). Whatever comes, every count
// stays within its rows and every name is terminated within its field.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "dproc/stores/colours/color_cache.h"

namespace {

// The control byte's low two bits pick a reader, and its bits 4 and 5 set two model switches. For
// the record readers, spread lays the remaining bytes over a whole record; for the registry
// readers, query doles them out through this cursor, value by value. The caches start zeroed for
// each input, are filled, get their heads or choices built, and are then checked in full. A broken
// rule aborts. An exhausted cursor yields zero bytes, which query reports as missing values.
struct Input {
    const uint8_t* p;
    size_t n;
    uint8_t byte() { return n ? (--n, *p++) : 0; }
};

// Each query takes the next value from the input: a presence byte, a 16-bit length, the bytes.
LONG query(void* pv, LPCWSTR, LPCWSTR, DWORD* pType, BYTE* pData, DWORD* pcb)
{
    // The cursor is shared by all queries of one load, so what a value holds depends on the order
    // in which the loader asks.
    Input& in = *static_cast<Input*>(pv);
    const uint8_t present = in.byte();
    if (!(present & 1)) return ERROR_FILE_NOT_FOUND;
    *pType = present >> 4;
    size_t len = in.byte() | size_t(in.byte()) << 8;
    if (len > 20000) len = 20000;
    // Only the three header bytes are consumed here, so the next query starts at what would have
    // been this value's data.
    if (len > *pcb) {
        *pcb = DWORD(len);
        return ERROR_MORE_DATA;
    }
    // When the input ends early the value keeps its claimed length and its tail is zero.
    const size_t have = len < in.n ? len : in.n;
    if (pData) {
        std::memset(pData, 0, len);
        std::memcpy(pData, in.p, have);
    }
    // The bytes are consumed even when pData is null, so a size query followed by a read sees two
    // different values.
    in.p += have, in.n -= have;
    *pcb = DWORD(len);
    return ERROR_SUCCESS;
}
// Removal is ignored, since the values come from the input and there is no store to delete from.
void remove_value(void*, LPCWSTR, LPCWSTR) {}

bool terminated(const WCHAR* field)
{
    for (size_t i = 0; i < COLOR_NAME_CCH; ++i)
        if (field[i] == 0) return true;
    return false;
}

void check_list(const ColorResourceList& l)
{
    // nLast is an index, so it must stay below COLOR_LIST_ROWS, and an empty list may not report
    // -1.
    if (l.nLast < 0 || l.nLast >= COLOR_LIST_ROWS) std::abort();
}

// Callers pass the full capacity, so rows behind the used ones must be terminated too.
void check_entries(const ColorResourceEntry* rows, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        WCHAR name[COLOR_NAME_CCH];
        std::memcpy(name, rows[i].szName, sizeof name);
        if (!terminated(name)) std::abort();
    }
}

void check_colour(const ColorResourceCache& c)
{
    const ColorResourceList* lists[] = {&c.colorConfigs, &c.toneCurves, &c.rgbSrcProfiles, &c.destProfiles,
                                        &c.devLinkImg, &c.devLinkGraph, &c.devLinkText, &c.detailToneCurves};
    for (const ColorResourceList* l : lists) {
        check_list(*l);
        check_entries(l->aRows, COLOR_LIST_ROWS);
    }
    const WCHAR* names[] = {c.szDefaultColorConfig, c.szDefaultToneCurve, c.szDefaultRGBSrcProfile, c.szDefaultDestProfile,
                            c.szDefaultDevLinkImg, c.szDefaultDevLinkGraph, c.szDefaultDevLinkText};
    for (const WCHAR* n : names) {
        WCHAR f[COLOR_NAME_CCH];
        // Copies COLOR_NAME_CCH characters, so each field listed above must be at least that wide.
        std::memcpy(f, n, sizeof f);
        if (!terminated(f)) std::abort();
    }
}

void check_tones(const ToneCurveCache& t)
{
    // These are counts, not indexes, so a full table of TONE_CURVE_ROWS is allowed.
    if (t.nDevCurves < 0 || t.nDevCurves > TONE_CURVE_ROWS) std::abort();
    check_entries(t.aDevCurves, TONE_CURVE_ROWS);
    if (t.imgChoices.nCount < 0 || t.imgChoices.nCount > TONE_CURVE_ROWS) std::abort();
    check_entries(t.imgChoices.aRows, TONE_CURVE_ROWS);
    WCHAR f[COLOR_NAME_CCH];
    std::memcpy(f, t.szDefaultImg, sizeof f);
    if (!terminated(f)) std::abort();
    std::memcpy(f, t.szDefaultTxt, sizeof f);
    if (!terminated(f)) std::abort();
}

// A record longer than an input: the input repeated over it, so its later counts are reached too.
void spread(void* rec, size_t cb, const Input& in)
{
    BYTE* b = static_cast<BYTE*>(rec);
    std::memset(b, 0, cb);
    // Without this return the loop below would never advance on an empty input.
    if (!in.n) return;
    // With 3 input bytes and an 8-byte record, the copies are 3, 3 and 2 bytes; the last is cut at
    // the record's end.
    for (size_t at = 0; at < cb; at += in.n) std::memcpy(b + at, in.p, in.n < cb - at ? in.n : cb - at);
}

PlainOptionItem row(const char* key, LONG value)
{
    PlainOptionItem it{};
    it.head.cb = OPTION_ITEM_PLAIN_CB;
    std::strcpy(it.head.key, key);
    it.head.value = value;
    return it;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static UiDeviceModel model{};
    static PlainOptionItem confs[] = {row("A", 101), row("B", 102), row("C", 103), {}};
    static PlainOptionItem curves[] = {row("N", 1000), row("O", 1001), row("S", 1002), {}};
    model.pColAdj_ColConf = &confs[0].head;
    // 0x32 picks reader 2 with both switches on.
    model.bEntryColorConf = data[0] >> 4 & 1;
    model.bCCD_RGBDevLink = data[0] >> 5 & 1;
    pUiDeviceModel = &model;
    auto colour = std::make_unique<ColorResourceCache>();
    auto tones = std::make_unique<ToneCurveCache>();
    std::memset(colour.get(), 0, sizeof *colour);
    std::memset(tones.get(), 0, sizeof *tones);
    Input in{data + 1, size - 1};
    switch (data[0] & 3) {
    case 0: {
        auto rec = std::make_unique<ColorConfigRecord>();
        spread(rec.get(), sizeof *rec, in);
        StoreColorConfigRecord(rec.get(), colour.get());
        FillColorResourceHeadsOf(colour.get(), &model);
        check_colour(*colour);
        break;
    }
    case 1: {
        auto rec = std::make_unique<MonoConfigRecord>();
        spread(rec.get(), sizeof *rec, in);
        StoreMonoConfigRecord(rec.get(), tones.get());
        // The choices are written into the same cache the device curves are read from, so the
        // record must be stored first.
        BuildToneCurveChoices(&curves[0].head, &tones->imgChoices, tones.get());
        check_tones(*tones);
        break;
    }
    case 2: {
        // The source keeps a pointer to in, which must outlive the load.
        const ColorValueSource src{&in, query, remove_value};
        LoadColorResourceCacheFrom(src, colour.get());
        FillColorResourceHeadsOf(colour.get(), &model);
        check_colour(*colour);
        break;
    }
    default: {
        const ColorValueSource src{&in, query, remove_value};
        LoadToneCurveCacheFrom(src, tones.get());
        BuildToneCurveChoices(&curves[0].head, &tones->imgChoices, tones.get());
        // The result is unused; the lookup only has to stay within the choices just built.
        FindToneCurveIndex(&tones->imgChoices, u"OFF");
        check_tones(*tones);
        break;
    }
    }
    // Leaves no model set between inputs; the next call sets it again before its reader runs.
    pUiDeviceModel = nullptr;
    return 0;
}
