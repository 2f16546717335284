// Device options: "DeviceOption" names each installed option, whose own section lists its values.
#include "common/device_options.h"

#include <cstring>

#include "common/devdmode.h"
#include "plat/win.h"

// Loads the installed device options with their values, answers whether an option is set to a
// given value, and resets the shared default block. LoadDeviceOptionList reads the options and
// calls LoadDeviceOptionValues for each, which reports the default's position into
// BuiltInDefaultDevOption. An option's place in the list is also its slot in the index array, so
// the two must stay in step. IsDevOptionValue searches g_pDeviceOptionDef and answers FALSE while
// that is null.
DeviceOptionDef* g_pDeviceOptionDef;

namespace {

#pragma pack(push, 1)
// Image of a 28-byte record in the file, used for options and for their values alike.
struct WrxDeviceOptionRecord {
    DWORD dwKey, dwReserved, dwName;
    LONG  lValue;
    BYTE  abReserved[12];
};
#pragma pack(pop)
static_assert(sizeof(WrxDeviceOptionRecord) == 28);

// The rows are handed out as OptionItem, so the members must keep that order and size: 4 + 32 + 4
// + 4 + 2 + 96 + 2 makes 144 bytes.
struct PlainRow {
    DWORD cb; char key[32]; LONG value; DWORD mark; WORD iconId; WCHAR name[48]; BYTE pad[2];
};
static_assert(sizeof(PlainRow) == 144);

// The compiled-in block (constant-initialised, so complete before this copy is taken) that every
// start-up begins from and every release goes back to.
const DevOption g_pristine = BuiltInDefaultDevOption;

}  // namespace

void RestoreBuiltInDevOption()
{
    // Replaces the whole block, so option count and default indices loaded earlier are lost too.
    std::memcpy(&BuiltInDefaultDevOption, &g_pristine, sizeof g_pristine);
}

OptionItem* LoadDeviceOptionValues(WrxFile* f, const UiDeviceModel* m, LPCSTR keyword, DWORD* pdwDefault)
{
    WrxList list;
    DWORD count = 0;
    if (!f || !keyword || !OpenWrxRecordList(f, keyword, &list, &count))
        return nullptr;
    char defKey[292] = {};
    GetWrxDefaultKey(f, keyword, defKey, sizeof defKey);
    auto* rows = static_cast<PlainRow*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(PlainRow)));
    if (!rows)
        return nullptr;
    // Without a model both flags are false, so the restricted entries are dropped.
    const bool interim = m && m->bInterimAuthenticSetting;
    const bool fixSecure = m && m->nFixSecurePrint == 2;
    DWORD kept = 0;
    for (DWORD i = 0; i < count; ++i) {
        WrxDeviceOptionRecord r = {};
        // 16 bytes reach up to lValue; the reserved tail is not needed for a value.
        ReadWrxBlock(f, WrxRecordAt(f, list, i), 16, &r);
        PlainRow& row = rows[kept];
        ReadWrxStringA(f, r.dwKey, row.key, sizeof row.key);
        const bool drop = (!interim && WrxTextEqual(keyword, "DevUserAuthentication") &&
                           WrxTextEqual(row.key, "DevUserAuthentic_InterSV")) ||
                          (WrxTextEqual(keyword, "OpFixSecurePrint") && !fixSecure);
        if (drop) {
            // The row is used again by the next record or becomes the end row, so the key already
            // read into it must go.
            std::memset(&row, 0, sizeof row);
            continue;
        }
        row.cb = sizeof row;
        // Numbered after dropping: of three records with the second dropped, the others get 0 and
        // 1. The default index uses the same count.
        row.value = LONG(kept);
        row.iconId = OPTION_ICON_WARNING;
        ReadWrxStringW(f, r.dwName, row.name, 48);
        // Written on a match alone, so the caller's 0, the first value, stands when no default key
        // fits.
        if (pdwDefault && defKey[0] && WrxTextEqual(row.key, defKey))
            *pdwDefault = kept;
        ++kept;
    }
    rows[kept].cb = sizeof(PlainRow);
    return reinterpret_cast<OptionItem*>(rows);
}

void FreeDeviceOptionList(DeviceOptionDef* p)
{
    if (!p)
        return;
    // An empty key ends the walk, so values behind such a row would not be freed.
    for (DeviceOptionDef* r = p; r->key[0]; ++r)
        if (r->pValues) {
            GlobalFree(r->pValues);
            r->pValues = nullptr;
        }
    GlobalFree(p);
}

DeviceOptionDef* LoadDeviceOptionList(WrxFile* f, const UiDeviceModel* m)
{
    DevOption& d = BuiltInDefaultDevOption;
    // Reset before anything can fail, so a failed load leaves no options rather than old ones.
    d.dwDeviceOptionCount = 0;
    std::memset(d.dwDeviceOptionIndex, 0, sizeof d.dwDeviceOptionIndex);
    WrxList list;
    DWORD count = 0;
    if (!f || !OpenWrxRecordList(f, "DeviceOption", &list, &count))
        return nullptr;
    auto* rows = static_cast<DeviceOptionDef*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(DeviceOptionDef)));
    if (!rows)
        return nullptr;
    for (DWORD i = 0; i < count; ++i) {
        WrxDeviceOptionRecord r = {};
        ReadWrxBlock(f, WrxRecordAt(f, list, i), sizeof r, &r);
        DeviceOptionDef& o = rows[i];
        o.cb = sizeof o;
        ReadWrxStringA(f, r.dwKey, o.key, sizeof o.key);
        o.value = LONG(i);
        ReadWrxStringW(f, r.dwName, o.name, 48);
        // Options past the 64 the block can hold still list their values, without a default.
        o.pValues = LoadDeviceOptionValues(f, m, o.key, i < DEVDMODE_DEVICE_OPTIONS ? &d.dwDeviceOptionIndex[i] : nullptr);
        if (!o.pValues || !o.key[0]) {
            // An option without values (or without a keyword, which would end the list early and
            // hide the rows after it from the release) makes the whole list unusable.
            rows[count].cb = sizeof(DeviceOptionDef);
            FreeDeviceOptionList(rows);
            // Options read before the failing one have already stored their defaults here.
            std::memset(d.dwDeviceOptionIndex, 0, sizeof d.dwDeviceOptionIndex);
            return nullptr;
        }
    }
    rows[count].cb = sizeof(DeviceOptionDef);
    // The count covers the slots in the block, so it can be smaller than the number of rows
    // returned.
    d.dwDeviceOptionCount = count < DEVDMODE_DEVICE_OPTIONS ? count : DEVDMODE_DEVICE_OPTIONS;
    return rows;
}

BOOL IsDevOptionValue(const DWORD* idx, LPCSTR keyword, LPCSTR valueKey)
{
    if (!idx || !keyword || !valueKey)
        return FALSE;
    DWORD i = 0;
    // i follows o, since the option's position selects its slot in idx.
    for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0]; ++o, ++i) {
        if (!WrxTextEqual(o->key, keyword))
            continue;
        if (i >= DEVDMODE_DEVICE_OPTIONS)
            return FALSE;
        for (const OptionItem* v = o->pValues; v && v->key[0]; v = NextOptionItem(v))
            if (WrxTextEqual(v->key, valueKey))
                return DWORD(v->value) == idx[i];
        // The first option with this keyword decides; later ones are not searched.
        return FALSE;
    }
    return FALSE;
}

void InitDefaultDevOption(WrxFile* f, LPCSTR pszPaperKey)
{
    RestoreBuiltInDevOption();
    const UiDeviceModel* m = pUiDeviceModel;
    DevOptionModelView view{};
    // Without a model the view stays zeroed and is still passed on.
    if (m) view = {m->bUsePITrayDeviceInfo, m->nFixSecurePrint, reinterpret_cast<const devmodel::OptionHead*>(m->pInTray)};
    FillDefaultDevOption(f, pszPaperKey, view, &BuiltInDefaultDevOption);
}
