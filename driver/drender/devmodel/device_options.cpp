// Installable device options, the printer's fixed settings, secure-print forcing, custom size limits, feature flags.
#include "drender/devmodel/device_options.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>

#include "common/feature_switches.h"
#include "common/machine_info.h"
#include "drender/devmodel/model_state.h"

namespace devmodel {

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
        if (!f.RecordOffset(s, i, &off)) break;
        EntryRec e;
        f.Read(off, &e, sizeof e);
        char key[32];
        f.ReadKey(e.dwKey, key, sizeof key);
        if (isAuth && EqualNoCase(key, "DevUserAuthentic_InterSV") && !(model && model->InterimAuthenticSetting))
            continue;
        if (isFixSecure && !(model && model->FixSecurePrint == 2)) continue;
        OptionItemA& r = rows[kept];
        r.cbRow = sizeof r;
        std::memcpy(r.szKey, key, sizeof key);
        r.nValue = LONG(kept);
        r.wIcon = kOptionIcon;
        f.ReadText(e.dwText, r.szName, 48);
        if (defaultSlot && defKey[0] && EqualNoCase(key, defKey)) *defaultSlot = LONG(kept);
        ++kept;
    }
    rows[kept].cbRow = sizeof(OptionItemA);
    return rows;
}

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
        r.pValues = ReadDeviceOptionValues(f, model, r.szKey, n < kMaxDeviceOptions ? &table->anDefault[n] : nullptr);
        // An option without its value list, or one the end row would hide, makes the table unusable.
        if (!r.pValues || !r.szKey[0]) {
            ModelFree(r.pValues);
            r = DeviceOptionDef{};
            FreeDeviceOptionTable(table);
            return nullptr;
        }
    }
    table->pRows[n].cbRow = sizeof(DeviceOptionDef);
    table->cOptions = std::min<DWORD>(n, kMaxDeviceOptions);
    return table;
}

namespace {

// The slot of device option i holds the position of its chosen value; only 64 slots exist.
bool ChoiceOf(const BYTE* devOption, LONG index, LONG* pos) {
    if (!devOption || index < 0 || DWORD(index) >= kMaxDeviceOptions) return false;
    std::memcpy(pos, devOption + kDevOptionChoiceAt + 4 * index, 4);
    return true;
}

}  // namespace

BOOL IsDeviceOptionSelected(const BYTE* devOption, const DeviceOptionTable* table, const char* option,
                            const char* value) {
    if (!table || !table->pRows || !option || !value) return FALSE;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) {
        if (std::strcmp(r->szKey, option) != 0) continue;
        LONG pos;
        if (!ChoiceOf(devOption, r->nIndex, &pos) || pos < 0) return FALSE;
        // The stored position comes from the device settings: it is checked against the list's length.
        LONG i = 0;
        for (const OptionItemA* v = r->pValues; v && v->szKey[0]; ++v, ++i)
            if (i == pos) return std::strcmp(v->szKey, value) == 0 ? TRUE : FALSE;
        return FALSE;
    }
    return FALSE;
}

BOOL SelectDeviceOption(BYTE* devOption, const char* option, const char* value) {
    const DeviceOptionTable* table = DeviceOptions();
    if (!devOption || !table || !table->pRows || !option || !value) return FALSE;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) {
        if (std::strcmp(r->szKey, option) != 0) continue;
        if (r->nIndex < 0 || DWORD(r->nIndex) >= kMaxDeviceOptions) continue;
        LONG found = -1, i = 0;
        for (const OptionItemA* v = r->pValues; v && v->szKey[0]; ++v, ++i)
            if (std::strcmp(v->szKey, value) == 0) found = i;      // the last match counts
        if (found < 0) continue;
        std::memcpy(devOption + kDevOptionChoiceAt + 4 * r->nIndex, &found, 4);
        return TRUE;
    }
    return FALSE;
}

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
    count = std::min<DWORD>(count, 7);
    for (DWORD i = 0; i < count; ++i) {
        char entry[65] = {};
        std::memcpy(entry, list + 4 + 64 * i, 64);      // a name that fills its slot is cut there
        if (EqualNoCase(entry, name)) return TRUE;
    }
    return FALSE;
}

BOOL IsSecurePrintFixed(const UiDeviceModel* model, const BYTE* devOption, const DeviceOptionTable* table) {
    if (!model || (model->FixSecurePrint != 1 && model->FixSecurePrint != 2)) return FALSE;
    if (IsDeviceOptionSelected(devOption, table, "OpFixSecurePrint", "EnaOpFixSecurePrint")) return TRUE;
    SHORT flag = 0;
    if (devOption) std::memcpy(&flag, devOption + kDevOptionFixSecurePrintAt, 2);
    return flag != 0 ? TRUE : FALSE;
}

BOOL IsSecurePrintForcedWith(const BYTE* devOption, const BYTE* fixList) {
    if (!IsSecurePrintFixed(DeviceModel(), devOption, DeviceOptions())) return FALSE;
    return fixList && HasFixSetting(fixList, "OutputMethod") ? FALSE : TRUE;
}

void GetModelCustomPaperLimits(const UiDeviceModel* m, Size32* minimum, Size32* maximum) {
    *minimum = {0, 0};
    *maximum = {0, 0};
    if (!m) return;
    // Fields of the packed record are taken by value: the comparisons must not bind references to them.
    WORD minW = m->UserPaperWidth.nMin, maxW = m->UserPaperWidth.nMax;
    WORD minL = m->UserPaperLength.nMin, maxL = m->UserPaperLength.nMax;
    if (m->UseLongLengthPaper) {
        minW = std::min<WORD>(minW, WORD(m->LongPaperWidth.nMin));
        maxW = std::max<WORD>(maxW, WORD(m->LongPaperWidth.nMax));
        minL = std::min<WORD>(minL, WORD(m->LongPaperLength.nMin));
        maxL = std::max<WORD>(maxL, WORD(m->LongPaperLength.nMax));
    }
    const LONG boundMinW = m->nCustomMinWidth, boundMinL = m->nCustomMinLength;
    const LONG boundMaxW = m->nCustomMaxWidth, boundMaxL = m->nCustomMaxLength;
    *minimum = {std::max<LONG>(boundMinW, minW), std::max<LONG>(boundMinL, minL)};
    *maximum = {std::min<LONG>(boundMaxW, maxW), std::min<LONG>(boundMaxL, maxL)};
}

int ClassifyCustomPaperSize(const UiDeviceModel* m, LONG width, LONG length) {
    if (!m) return 0;
    auto inside = [&](const URange16 w, const URange16 l) {
        return width >= w.nMin && width <= w.nMax && length >= l.nMin && length <= l.nMax;
    };
    if (width < m->nCustomMinWidth || width > m->nCustomMaxWidth || length < m->nCustomMinLength ||
        length > m->nCustomMaxLength)
        return 0;
    const bool a = inside(m->UserPaperWidth, m->UserPaperLength);
    const bool b = m->UseLongLengthPaper && inside(m->LongPaperWidth, m->LongPaperLength);
    const bool c = m->UseLargeCustomPaper && inside(m->LargePaperWidth, m->LargePaperLength);
    if (c && !a) return b ? 2 : 3;
    return b ? 2 : a ? 1 : 0;
}

void ApplyOpMachineWidth(const BYTE* devOption, const DeviceOptionTable* table, UiDeviceModel* m) {
    if (!devOption || !table || !table->pRows || !m || !m->pMachineInfo) return;
    const DeviceOptionDef* option = nullptr;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0] && !option; ++r)
        if (EqualNoCase(r->szKey, "OpMachine")) option = r;
    LONG pos;
    if (!option || !ChoiceOf(devOption, option->nIndex, &pos) || pos < 0) return;
    const char* installed = nullptr;
    LONG i = 0;
    for (const OptionItemA* v = option->pValues; v && v->szKey[0]; ++v, ++i)
        if (i == pos) installed = v->szKey;
    if (!installed) return;
    static_assert(sizeof(MachineInfoEntry) == kMachineItemBytes && offsetof(MachineInfoEntry, szText) == kMachineKeyChars);
    // Rows in order: the first that answers sets the width.
    for (DWORD r = 0; r + 1 < m->cMachineInfo; ++r) {
        const MachineInfoRow& row = m->pMachineInfo[r];
        const MachineRowRef ref{row.szName, reinterpret_cast<const BYTE*>(row.pEntries), row.cEntries};
        LONG width = 0;
        if (FindMachinePrintableWidth(&ref, 1, installed, &width)) {
            m->PrintableWidth = width;
            return;
        }
    }
}

LONG GetModelFeatureFlag(LONG index) {
    const UiDeviceModel* m = DeviceModel();
    if (!m) return index >= 0 && index <= 8 ? 0 : 1;
    switch (index) {
    case 0: return m->BookletPrint;
    case 1: return m->ImageShiftPrint;
    case 2: return m->FCoverPrint;
    case 3: return m->BCoverPrint;
    case 4: return m->OHPPrint;
    case 5: return m->SeparatePagePrintDriver;
    case 6: return m->AccountTrackSetting;
    case 7: return m->MultiDepartmentMng;
    case 8: return m->SeparatePagePrint;
    default: return 1;
    }
}

BOOL IsDriverBooklet(const JobPaper& dm) {
    return (dm.nDuplex == 3 || dm.nDuplex == 4) && GetModelFeatureFlag(0) ? TRUE : FALSE;
}

BOOL IsDriverImposition(const JobPaper& dm) {
    const bool nup = dm.bNup && dm.nNup != 0 && (dm.nNup < 7 || dm.nNup > 9);
    return nup || IsDriverBooklet(dm) ? TRUE : FALSE;
}

BOOL IsFrontCoverOn(const JobPaper& dm) { return dm.bFrontCover && GetModelFeatureFlag(2) ? TRUE : FALSE; }
BOOL IsBackCoverOn(const JobPaper& dm) { return dm.bBackCover && GetModelFeatureFlag(3) ? TRUE : FALSE; }

}  // namespace devmodel
