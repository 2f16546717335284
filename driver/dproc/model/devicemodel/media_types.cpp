// Media-type lists of the device's tray report, weight-unit texts and "DD-FixSetting".
#include "dproc/model/devicemodel/media_types.h"
#include "common/entry_walk.h"

#include <cstring>

#include "plat/win.h"

// Connects the model's lists and the weight-unit texts with the dialogs, and reads the fixed
// settings stored with a printer queue. Weight texts exist in two places: WeightUnitTable holds a
// meaning text per unit, and each media weight row holds its own name per unit. Both are filled
// from a WrxFile section and then read by SetWeightUnitLabel and GetMediaWeightName, which also
// consult pUiDeviceModel. For fixed settings, GetFixSettingData fills a block that
// IsInFixSettingList then searches by name.
MediaTypeLists* g_pMediaTypeLists;

MediaTypeLists* BuildMediaTypeLists(WrxFile* f, const UiDeviceModel* m)
{
    if (!m)
        return nullptr;
    auto head = [](const OptionItem* list) { return reinterpret_cast<const devmodel::OptionHead*>(list); };
    // The position in this array decides the meaning of a list. Slots 1 and 5 get null to keep the
    // later ones in place.
    const MediaTypeSources sources = {{head(m->pOutPaperSize), nullptr, head(m->pMediaType), head(m->pMediaWeight),
                                       head(m->pMediaColor), nullptr, head(m->pMediaPrePunched)}};
    return BuildMediaTypeLists(f, sources);
}

BOOL IsMediaColorNameAvail()
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->nDlg_MediaType == 4 && m->bMediaColor == 1 && m->bPaperColorName == 1 && m->nDlg_DefaultMediaType == 2;
}

WeightUnitRow WeightUnitTable[12];

void ResetWeightUnitTexts() { ResetWeightUnitTable(WeightUnitTable); }

namespace {
// Constructing this static object resets the table before main or during library load. Static
// objects in other source files may be constructed earlier and must not rely on it.
struct WeightInit {
    WeightInit() { ResetWeightUnitTexts(); }
} g_weightInit;

}  // namespace

BOOL LoadWeightUnitTexts(WrxFile* f, LPCSTR section) { return LoadWeightUnitTable(f, section, WeightUnitTable); }

BOOL LoadMediaWeightUnitTexts(WrxFile* f, LPCSTR section, OptionItem* pWeights)
{
    auto* rows = reinterpret_cast<MediaWeightEntry*>(pWeights);
    const bool found = WalkSectionEntries(f, section, [&](const char* key, DWORD text) {
        // One key may occur in several rows, so the break leaves only the unit loop and the search
        // goes on with the next row.
        for (MediaWeightEntry* r = rows; r && r->key[0]; ++r)
            for (int u = 0; u < 11; ++u)
                if (!std::strcmp(r->units[u].key, key)) {
                    ReadWrxStringW(f, text, r->units[u].name, 48);
                    break;
                }
        return true;
    });
    if (!found)
        return FALSE;
    // Units still without a text take the row's own name, at most 31 characters. This has to
    // follow the walk so that loaded texts win. The copy writes no end zero and relies on the
    // field being zero already.
    for (MediaWeightEntry* r = rows; r && r->key[0]; ++r)
        for (int u = 0; u < 11; ++u)
            if (!r->units[u].name[0])
                for (int i = 0; i < 31 && r->name[i]; ++i)
                    r->units[u].name[i] = r->name[i];
    return TRUE;
}

const WCHAR* GetMediaWeightName(const OptionItem* row, int nUnit)
{
    if (!row)
        return nullptr;
    const auto* w = reinterpret_cast<const MediaWeightEntry*>(row);
    const UiDeviceModel* m = pUiDeviceModel;
    // Valid units are 0 to 10. Other values, or a model without weight units, give the row's
    // general name.
    if (!m || !m->bMediaType_WeightUnit || nUnit < 0 || nUnit > 10)
        return w->name;
    return w->units[nUnit].name;
}

void SetWeightUnitLabel(HWND hDlg, int nUnit, const OptionItem* pUnitList)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bMediaType_WeightUnit || !pUnitList)
        return;
    // The unit number leads to a list row, its key to a table row, and that row to the label text.
    // The size test ends the walk at a row too small to hold the common head.
    for (const OptionItem* it = pUnitList; it->cb >= sizeof(OptionItem) && it->key[0]; it = NextOptionItem(it)) {
        if (it->value != nUnit)
            continue;
        for (const WeightUnitRow& r : WeightUnitTable) {
            if (!r.unitKey[0])
                break;
            if (std::strncmp(r.unitKey, it->key, sizeof r.unitKey) != 0)
                continue;
            // The extra element keeps a text that fills all 48 characters terminated.
            WCHAR text[49] = {};
            for (int i = 0; i < 48 && r.text[i]; ++i)
                text[i] = r.text[i];
            SetDlgItemTextW(hDlg, IDC_WEIGHT_UNIT_MEANING, text);
        }
    }
}

BOOL GetFixSettingData(HANDLE hPrinter, BYTE block[FIX_SETTING_SIZE])
{
    std::memset(block, 0, FIX_SETTING_SIZE);
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(hPrinter, u"DD-FixSetting", &type, block, FIX_SETTING_SIZE, &needed) != ERROR_SUCCESS) {
        // A failed call may have written part of the block, so it is cleared again.
        std::memset(block, 0, FIX_SETTING_SIZE);
        return FALSE;
    }
    if (needed != FIX_SETTING_SIZE) {
        // With another size only the count is zeroed. That is enough for IsInFixSettingList to see
        // an empty list.
        std::memset(block, 0, 4);
        return FALSE;
    }
    return TRUE;
}

BOOL IsInFixSettingList(const BYTE block[FIX_SETTING_SIZE], LPCSTR name)
{
    if (!block || !name)
        return FALSE;
    DWORD count = 0;
    std::memcpy(&count, block, 4);
    // A stored count above seven names entries the block does not have.
    if (count > FIX_SETTING_ENTRIES)
        count = FIX_SETTING_ENTRIES;
    for (DWORD i = 0; i < count; ++i) {
        // Entries lie 64 bytes apart after the 4-byte count: entry 0 at 4, entry 6 at 388, and 4 +
        // 7 * 64 gives the 452 bytes of the block. The name takes the first 32 bytes, and the 33rd
        // byte here ends a name that fills them.
        char entry[33] = {};
        std::memcpy(entry, block + 4 + 64 * i, 32);
        if (WrxTextEqual(entry, name))
            return TRUE;
    }
    return FALSE;
}
