// Installable device options, the printer's fixed settings, secure-print forcing, custom size limits, feature flags.
#include "drender/devmodel/device_options.h"

#include <strings.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "common/feature_switches.h"
#include "common/machine_info.h"
#include "common/wrx_reader.h"
#include "drender/devmodel/model_state.h"

namespace devmodel {

// Stores the position of the value in the option's list, not its nValue, as a 4-byte LONG.
// Choosing the third value of an option with nIndex 5 writes 2 at kDevOptionChoiceAt + 20. Keys
// compare exactly, case included. On FALSE devOption is unchanged.
BOOL SelectDeviceOption(BYTE* devOption, const char* option, const char* value) {
    const DeviceOptionTable* table = DeviceOptions();
    if (!devOption || !table || !table->pRows || !option || !value) return FALSE;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0]; ++r) {
        if (std::strcmp(r->szKey, option) != 0) continue;
        // The index places the write in devOption, so a row out of range is passed over. The
        // search goes on, because a later row may carry the same key.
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

BOOL IsSecurePrintForcedWith(const BYTE* devOption, const BYTE* fixList) {
    return MustForceSecurePrint(DeviceModel(), devOption, DeviceOptions(), fixList);
}

// Joins the main range with the long-length range when the model uses one, then narrows the result
// to the custom bounds. Widths of 900..2970 and 1000..3200 join to 900..3200, and bounds of
// 1000..3110 leave 1000..3110. Without a model both sizes are zero.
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
    // The custom bounds come first: a size within one of the ranges still gives 0 when it lies
    // outside them.
    if (width < m->nCustomMinWidth || width > m->nCustomMaxWidth || length < m->nCustomMinLength ||
        length > m->nCustomMaxLength)
        return 0;
    const bool a = inside(m->UserPaperWidth, m->UserPaperLength);
    const bool b = m->UseLongLengthPaper && inside(m->LongPaperWidth, m->LongPaperLength);
    const bool c = m->UseLargeCustomPaper && inside(m->LargePaperWidth, m->LargePaperLength);
    // In effect the long-length range wins over the main one, and the large-paper range counts
    // just when neither of the others holds the size. A size in both the main and the large range
    // gives 1.
    if (c && !a) return b ? 2 : 3;
    return b ? 2 : a ? 1 : 0;
}

// Turns the stored position back into the machine's key, the reverse of SelectDeviceOption, and
// looks up its width. PrintableWidth keeps its old value whenever a step finds nothing.
void ApplyOpMachineWidth(const BYTE* devOption, const DeviceOptionTable* table, UiDeviceModel* m) {
    if (!devOption || !table || !table->pRows || !m || !m->pMachineInfo) return;
    const DeviceOptionDef* option = nullptr;
    for (const DeviceOptionDef* r = table->pRows; r->szKey[0] && !option; ++r)
        if (EqualNoCase(r->szKey, "OpMachine")) option = r;
    LONG pos;
    if (!option || !DeviceOptionChoice(devOption, option->nIndex, &pos) || pos < 0) return;
    const char* installed = nullptr;
    LONG i = 0;
    for (const OptionItemA* v = option->pValues; v && v->szKey[0]; ++v, ++i)
        if (i == pos) installed = v->szKey;
    if (!installed) return;
    char text[kMachineTextChars + 1];
    if (MachineItemText(m, installed, "PrintableWidth", 14, text)) m->PrintableWidth = ParseDecimalA(text);
}

bool MachineItemText(const UiDeviceModel* m, const char* machine, const char* keyPrefix, size_t keyPrefixChars,
                     char (&text)[129]) {
    static_assert(sizeof(MachineInfoEntry) == kMachineItemBytes && offsetof(MachineInfoEntry, szText) == kMachineKeyChars);
    static_assert(sizeof text == kMachineTextChars + 1);
    std::memset(text, 0, sizeof text);
    if (!m || !m->pMachineInfo || m->cMachineInfo < 1) return false;
    std::vector<MachineRowRef> rows;
    // cMachineInfo counts a closing row, which is left out: a count of 4 gives rows 0 to 2. The
    // test for less than 1 above keeps this unsigned subtraction from wrapping.
    rows.reserve(m->cMachineInfo - 1);
    for (DWORD r = 0; r + 1 < m->cMachineInfo; ++r) {
        const MachineInfoRow& row = m->pMachineInfo[r];
        // The entries are handed on as raw bytes, which is why the asserts above tie the layout of
        // MachineInfoEntry to the item constants.
        rows.push_back({row.szName, reinterpret_cast<const BYTE*>(row.pEntries), row.pEntries ? row.cEntries : 0});
    }
    return FindMachineItem(rows.data(), rows.size(), machine, keyPrefix, keyPrefixChars, text);
}

// An index outside 0..8 gives 1 with or without a model; a known index gives 0 while no model is
// loaded.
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
    // With bNup set, an nNup of 6 or 10 counts as imposition, while 0 and 7 to 9 do not.
    const bool nup = dm.bNup && dm.nNup != 0 && (dm.nNup < 7 || dm.nNup > 9);
    return nup || IsDriverBooklet(dm) ? TRUE : FALSE;
}

BOOL IsFrontCoverOn(const JobPaper& dm) { return dm.bFrontCover && GetModelFeatureFlag(2) ? TRUE : FALSE; }
BOOL IsBackCoverOn(const JobPaper& dm) { return dm.bBackCover && GetModelFeatureFlag(3) ? TRUE : FALSE; }

}  // namespace devmodel
