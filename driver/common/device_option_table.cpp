/*
 * Turns the description's DeviceOption section into a table of options, each with its own value
 * list, and answers questions about the device settings against it. A setting stores a position in
 * a value list, not a key, so the table must be built with the same model filtering that was in
 * force when the position was stored. The secure-print tests combine the model, those settings and
 * the printer's fixed-settings list, in that order. Tables and lists end at a row with an empty
 * key and are released through FreeDeviceOptionTable.
 */
#include "common/device_option_table.h"

#include <algorithm>
#include <cstring>

#include "plat/win.h"

namespace devmodel {

// Returns a list the caller owns, or null when the section cannot be opened or memory runs out. A
// section whose rows are all filtered out still gives a list, holding just the end row.
OptionItemA* ReadDeviceOptionValues(const DescFile& f, const UiDeviceModel* model, const char* section,
                                    LONG* defaultSlot) {
    Section s;
    if (!f.OpenSection(section, &s)) return nullptr;
    auto* rows = static_cast<OptionItemA*>(ModelAlloc(size_t(s.cRecords) + 1, sizeof(OptionItemA)));
    if (!rows) return nullptr;
    char defKey[32];
    f.DefaultKey(s, defKey, sizeof defKey);
    const bool isAuth = EqualNoCase(section, "DevUserAuthentication");
    const bool isFixSecure = EqualNoCase(section, "OpFixSecurePrint");
    DWORD kept = 0;
    for (DWORD i = 0; i < s.cRecords; ++i) {
        DWORD off;
        // A record that cannot be located ends the list early; the rows already kept stay valid.
        if (!f.RecordOffset(s, i, &off)) break;
        EntryRec e;
        f.Read(off, &e, sizeof e);
        char key[32];
        f.ReadKey(e.dwKey, key, sizeof key);
        // Dropped records take no position: if the second of three is skipped, the third gets
        // value 1. This is why the row index and the record index are counted apart.
        if (isAuth && EqualNoCase(key, "DevUserAuthentic_InterSV") && !(model && model->InterimAuthenticSetting))
            continue;
        if (isFixSecure && !(model && model->FixSecurePrint == 2)) continue;
        OptionItemA& r = rows[kept];
        r.cbRow = sizeof r;
        std::memcpy(r.szKey, key, sizeof key);
        r.nValue = LONG(kept);
        r.wIcon = kOptionIcon;
        f.ReadText(e.dwText, r.szName, 48);
        // The default is matched among kept rows, so a default that was filtered out, or an empty
        // default key, leaves the slot as it was.
        if (defaultSlot && defKey[0] && EqualNoCase(key, defKey)) *defaultSlot = LONG(kept);
        ++kept;
    }
    // Just the size is set here. Walkers stop at the empty key, so the end row relies on
    // ModelAlloc handing out zeroed memory.
    rows[kept].cbRow = sizeof(OptionItemA);
    return rows;
}

// Value lists are freed up to the first empty key, which lets this also release a table that is
// only partly built.
void FreeDeviceOptionTable(DeviceOptionTable* table) {
    if (!table) return;
    if (table->pRows)
        for (DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) ModelFree(r->pValues);
    ModelFree(table->pRows);
    ModelFree(table);
}

DeviceOptionTable* BuildDeviceOptionTable(const DescFile& f, const UiDeviceModel* model) {
    Section s;
    if (!f.OpenSection("DeviceOption", &s)) return nullptr;
    auto* table = static_cast<DeviceOptionTable*>(ModelAlloc(1, sizeof(DeviceOptionTable)));
    if (!table) return nullptr;
    table->pRows = static_cast<DeviceOptionDef*>(ModelAlloc(size_t(s.cRecords) + 1, sizeof(DeviceOptionDef)));
    if (!table->pRows) {
        ModelFree(table);
        return nullptr;
    }
    DWORD n = 0;
    for (; n < s.cRecords; ++n) {
        DWORD off;
        if (!f.RecordOffset(s, n, &off)) break;
        BYTE rec[28];
        f.Read(off, rec, sizeof rec);
        DWORD keyOff, nameOff;
        std::memcpy(&keyOff, rec, 4);
        std::memcpy(&nameOff, rec + 8, 4);
        DeviceOptionDef& r = table->pRows[n];
        r.cbRow = sizeof r;
        f.ReadKey(keyOff, r.szKey, sizeof r.szKey);
        r.nIndex = LONG(n);
        f.ReadText(nameOff, r.szName, 48);
        // An option past the 64th still gets its value list, but has no default slot to write to,
        // hence the null pointer.
        r.pValues = ReadDeviceOptionValues(f, model, r.szKey, n < kMaxDeviceOptions ? &table->anDefault[n] : nullptr);
        // An option without its value list, or one the end row would hide, makes the table unusable.
        if (!r.pValues || !r.szKey[0]) {
            ModelFree(r.pValues);
            // The row is cleared after its list is freed, so the walk in FreeDeviceOptionTable
            // stops here and does not free that list twice.
            r = DeviceOptionDef{};
            FreeDeviceOptionTable(table);
            return nullptr;
        }
    }
    table->pRows[n].cbRow = sizeof(DeviceOptionDef);
    // Rows may outnumber this count, since the rows themselves are not cut at 64.
    table->cOptions = std::min<DWORD>(n, kMaxDeviceOptions);
    return table;
}

// Only 64 slots exist.
bool DeviceOptionChoice(const BYTE* devOption, LONG index, LONG* pos) {
    // The sign is tested before the cast. Index 3, for example, reads the four bytes at 14976 + 12
    // = 14988.
    if (!devOption || index < 0 || DWORD(index) >= kMaxDeviceOptions) return false;
    std::memcpy(pos, devOption + kDevOptionChoiceAt + 4 * index, 4);
    return true;
}

// Both names are compared with case, so callers must spell them as the description does. A missing
// table, an unknown option and an option without a slot all answer FALSE.
BOOL IsDeviceOptionSelected(const BYTE* devOption, const DeviceOptionTable* table, const char* option,
                            const char* value) {
    if (!table || !table->pRows || !option || !value) return FALSE;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) {
        if (std::strcmp(r->szKey, option) != 0) continue;
        LONG pos;
        // A negative position means that no value is chosen.
        if (!DeviceOptionChoice(devOption, r->nIndex, &pos) || pos < 0) return FALSE;
        // The stored position comes from the device settings: it is checked against the list's length.
        LONG i = 0;
        for (const OptionItemA* v = r->pValues; v && v->szKey[0]; ++v, ++i)
            if (i == pos) return std::strcmp(v->szKey, value) == 0 ? TRUE : FALSE;
        // The position lies past the end of the list, so it names no value.
        return FALSE;
    }
    return FALSE;
}

BOOL ReadFixSettingList(HANDLE printer, BYTE list[kFixSettingSize]) {
    std::memset(list, 0, kFixSettingSize);
    BYTE data[kFixSettingSize];
    DWORD type = 0, needed = 0;
    // The buffer has the exact size of a valid list; a longer value makes the call fail and counts
    // as no list.
    if (GetPrinterDataW(printer, u"DD-FixSetting", &type, data, sizeof data, &needed) != ERROR_SUCCESS) return FALSE;
    return ParseFixSettingList(data, needed, list);
}

// The list is cleared before the copy, so data must not point into it. On refusal it stays zeroed,
// which reads as a count of 0.
BOOL ParseFixSettingList(const BYTE* data, DWORD cb, BYTE list[kFixSettingSize]) {
    std::memset(list, 0, kFixSettingSize);
    if (!data || cb != kFixSettingSize) return FALSE;
    std::memcpy(list, data, kFixSettingSize);
    return TRUE;
}

BOOL HasFixSetting(const BYTE list[kFixSettingSize], const char* name) {
    if (!list || !name) return FALSE;
    DWORD count;
    std::memcpy(&count, list, 4);
    // The stored count is capped so that the loop stays inside the block: 4 + 7 * 64 = 452 bytes.
    count = std::min<DWORD>(count, 7);
    for (DWORD i = 0; i < count; ++i) {
        char entry[65] = {};
        std::memcpy(entry, list + 4 + 64 * i, 64);      // a name that fills its slot is cut there
        if (EqualNoCase(entry, name)) return TRUE;
    }
    return FALSE;
}

BOOL FixedOutputMethod(const UiDeviceModel* model, const BYTE list[kFixSettingSize], BYTE* pValue) {
    if (!model || !list || !pValue) return FALSE;
    DWORD count;
    std::memcpy(&count, list, 4);
    count = std::min<DWORD>(count, 7);
    for (DWORD i = 0; i < count; ++i) {
        char key[33] = {}, value[33] = {};
        // Each 64-byte entry is read here as two halves, a 32-byte key and a 32-byte value; entry
        // 1 has its key at 68 and its value at 100. The extra byte in each buffer keeps a full
        // half terminated.
        std::memcpy(key, list + 4 + 64 * i, 32);
        std::memcpy(value, list + 36 + 64 * i, 32);
        if (!EqualNoCase(key, "OutputMethod")) continue;
        BOOL found = FALSE;
        ForEachRow(model->pOutputMethod, [&](const OptionItemC& r) {
            char k[33] = {};
            std::memcpy(k, r.szKey, sizeof r.szKey);
            if (!EqualNoCase(k, value)) return true;
            *pValue = BYTE(r.nValue);
            found = TRUE;
            return false;
        });
        // The first "OutputMethod" entry decides. When its value matches no method, *pValue stays
        // untouched and later entries are not tried.
        return found;
    }
    return FALSE;
}

// Either source is enough: the chosen option value or the 16-bit flag. With FixSecurePrint at 1, a
// table built for that model has no values under OpFixSecurePrint, so the flag alone decides.
BOOL IsSecurePrintFixed(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table) {
    if (!model || (model->FixSecurePrint != 1 && model->FixSecurePrint != 2)) return FALSE;
    if (IsDeviceOptionSelected(devOption, table, "OpFixSecurePrint", "EnaOpFixSecurePrint")) return TRUE;
    SHORT flag = 0;
    if (devOption) std::memcpy(&flag, devOption + kDevOptionFixSecurePrintAt, 2);
    return flag != 0 ? TRUE : FALSE;
}

BOOL MustForceSecurePrint(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table,
                          const BYTE* fixList) {
    if (!IsSecurePrintFixed(model, devOption, table)) return FALSE;
    // With no list, a fixed secure print is forced.
    return fixList && HasFixSetting(fixList, "OutputMethod") ? FALSE : TRUE;
}

BOOL MustForceSecurePrintFor(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table,
                             HANDLE printer) {
    BYTE list[kFixSettingSize];
    const bool hasList = ReadFixSettingList(printer, list) != FALSE;
    // A failed read is passed on as null, so an unreadable list does not lift the forcing.
    return MustForceSecurePrint(model, devOption, table, hasList ? list : nullptr);
}

}  // namespace devmodel
