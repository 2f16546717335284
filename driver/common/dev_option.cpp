// The description's defaults in the device-option array.
#include "common/dev_option.h"

#include <cstring>

#include "common/default_dmode_tables.h"
#include "common/wrx_reader.h"

namespace {

// Value field (offset 12) of the section's default record; false when there is none.
bool default_value(WrxFile* f, LPCSTR section, LONG* pv)
{
    WrxList list;
    DWORD count = 0;
    if (!OpenWrxRecordList(f, section, &list, &count) || !list.dwDefault)
        return false;
    // Reading into a local keeps *pv unchanged on failure, so callers can preset a fallback.
    DWORD v = 0;
    if (!ReadWrxDword(f, list.dwDefault + 12, &v))
        return false;
    *pv = LONG(v);
    return true;
}

}  // namespace

// Overlays the description's defaults on a block the caller has already filled; a setting without
// a default mostly keeps its value. The paper is looked up by key, then paper and media go to all
// trays, and only afterwards are the colours of particular trays replaced. The single settings
// follow and do not depend on the trays.
void FillDefaultDevOption(WrxFile* f, LPCSTR pszPaperKey, const DevOptionModelView& m, DevOption* pdo)
{
    if (!f || !pdo)
        return;
    DevOption& d = *pdo;
    // Zero stands for "no default" in the tray loop below, so these must start at 0 for sections
    // that are missing.
    LONG paper = 0, type = 0, weight = 0, color = 0, punched = 0, v = 0;
    bool paperFound = false;
    WrxList list;
    DWORD count = 0;
    if (pszPaperKey && OpenWrxRecordList(f, "PaperSize", &list, &count))
        for (DWORD i = 0; i < count && !paperFound; ++i) {
            const DWORD rec = WrxRecordAt(f, list, i);
            DWORD keyAt = 0, id = 0;
            char key[292] = {};
            ReadWrxDword(f, rec, &keyAt);
            ReadWrxStringA(f, keyAt, key, sizeof key);
            if (devmodel::EqualNoCase(key, pszPaperKey) && ReadWrxDword(f, rec + 16, &id))
                paper = LONG(id), paperFound = true;
        }
    // Falls back to the section's default record when no key was given or none matched. The list
    // is opened again because the search above is skipped for a null key.
    if (!paperFound && OpenWrxRecordList(f, "PaperSize", &list, &count) && list.dwDefault) {
        DWORD id = 0;
        ReadWrxDword(f, list.dwDefault + 16, &id);
        paper = LONG(id);
    }
    default_value(f, "MediaType", &type);
    default_value(f, "MediaWeight", &weight);
    default_value(f, "MediaColor", &color);
    default_value(f, "MediaPrePunched", &punched);
    for (TraySetting& t : d.TraySetting) {
        // The test is made after narrowing, on the value that would be stored: 65536 becomes 0 as
        // a SHORT and leaves the tray's paper size alone.
        if (SHORT(paper)) t.nPaperSize = SHORT(paper);
        if (SHORT(type)) t.nPaperType = SHORT(type);
        if (SHORT(weight)) t.nPaperWeight = SHORT(weight);
        if (SHORT(color)) t.nPaperColor = SHORT(color);
        if (BYTE(punched)) t.nPaperPrePunched = BYTE(punched);
        std::memset(t.szMediaColorName, 0, sizeof t.szMediaColorName);
    }
    if (m.bUsePITrayDeviceInfo && m.pInTray) {
        UINT cRows = 0;
        const SHORT autoTray = dmode::InTrayRows(&cRows)[0].code;
        DWORD n = 0;
        // Rows are stepped by their own cbRow; the size check stops the walk at a row too short to
        // hold a head, including a zero size that would loop forever. The limit on n keeps the
        // index within the tray settings.
        for (const devmodel::OptionHead* it = m.pInTray; it->szKey[0] && it->cbRow >= sizeof *it && n < DEVDMODE_TRAYS;
             it = reinterpret_cast<const devmodel::OptionHead*>(reinterpret_cast<const BYTE*>(it) + it->cbRow)) {
            // The automatic tray has no entry in TraySetting, so it must not advance n. With rows
            // InTrayAuto, InTray1, PITray1, the last one is entry 1.
            if (it->nValue == autoTray)
                continue;
            // Compares the first six characters, so PITray1 to PITray5 all match. The -1 replaces
            // a MediaColor default written above, which is why this runs after that loop.
            if (!std::strncmp(it->szKey, "PITray", 6) || !std::strncmp(it->szKey, "PBTray", 6))
                d.TraySetting[n].nPaperColor = -1;
            ++n;
        }
    }
    char unitKey[292] = {};
    BYTE unit = 0;
    if (GetWrxDefaultKey(f, "MediaType_WeightUnitDev", unitKey, sizeof unitKey) && dmode::FindWeightUnit(unitKey, &unit))
        d.nDevWeightUnit = unit;
    // Pairs each section with its field through a member pointer, so a further SHORT setting needs
    // just one more row.
    const struct {
        const char* section;
        SHORT DevOption::*field;
    } kSettings[] = {
        {"AutoAcquisition", &DevOption::nAutoAcquisition}, {"EMFSpool", &DevOption::nEMFSpool},
        {"EncryptionKey", &DevOption::nEncryptionKey}, {"ConfirmFaxNumber", &DevOption::nConfirmFaxNumber},
        {"PopupUserSettingDlg", &DevOption::nPopupUserSettingDlg},
        {"SecurePrintModeChoice", &DevOption::nSecurePrintModeChoice}, {"Overlay_Shared", &DevOption::nOverlayShared},
        {"OutputMethodPreserve", &DevOption::nOutputMethodPreserve}, {"ChkFixUserName", &DevOption::nChkFixUserName},
        {"ChkFixPassword", &DevOption::nChkFixPassword},
    };
    for (const auto& s : kSettings)
        if (default_value(f, s.section, &v))
            d.*s.field = SHORT(v);
    // The model outranks the description: 2 forces the field to 0, 1 takes the section's default
    // if there is one, and other values leave the field as the caller set it.
    if (m.nFixSecurePrint == 2)
        d.nFixSecurePrint = 0;
    else if (m.nFixSecurePrint == 1 && default_value(f, "FixSecurePrint", &v))
        d.nFixSecurePrint = SHORT(v);
}
