// The model switches, choice lists, tray records and weight names the media type dialogs read.
#include "ddproc/mediatype/media_type_model.h"

#include <cstring>
#include <vector>

#include "common/entry_walk.h"
#include "common/feature_trays.h"
#include "common/wrx_reader.h"
#include "ddproc/model/ddproc_model.h"

namespace ddmedia {
namespace {

using devmodel::OptionHead;

// One weight row's names in the eleven units, in the order of the model's rows.
struct WeightNames {
    // 48 counts the terminator, the same size the loading code uses for its buffer, so a whole
    // cell can be copied at once.
    WCHAR units[devmodel::kWeightUnits][48];
};
// Entry i belongs to the i-th row of the model's weight list. Only the position ties the two
// together, so the names must be loaded from the same model that is later asked for a name.
std::vector<WeightNames> g_weightNames;

// Only the value 1 switches a feature on; 0, -1 or 2 all count as off.
bool on(LONG v) { return v == 1; }

const OptionHead* as_head(const void* p) { return static_cast<const OptionHead*>(p); }

const OptionHead* list_row(MediaTypeListSlot slot)
{
    const MediaListRow* r = MediaListRows(GetDDProcMediaTypeLists(), slot);
    return r ? as_head(r) : nullptr;
}

// Gives both the matching row and its position, because the position is what indexes
// g_weightNames. When no row has the key the result is -1 and *found stays null. The comparison is
// bounded by the key field, so a key that fills the field without a terminator is not read past
// its end.
int weight_row_index(const devmodel::MediaWeightItem* list, const char* key, const devmodel::MediaWeightItem** found)
{
    int i = 0, hit = -1;
    *found = nullptr;
    devmodel::ForEachRow(list, [&](const devmodel::MediaWeightItem& r) {
        if (std::strncmp(r.szKey, key, sizeof r.szKey) == 0) {
            hit = i;
            *found = &r;
            return false;
        }
        ++i;
        return true;
    });
    return hit;
}

}  // namespace

MediaSwitches GetMediaSwitches()
{
    // These values stand when there is no model: both types 1 and all seven switches off.
    MediaSwitches s = {1, 1, false, false, false, false, false, false, false};
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    if (!m)
        return s;
    s.nType = m->Dlg_MediaType;
    s.nDefaultType = m->Dlg_DefaultMediaType;
    s.bWeight = on(m->MediaWeight);
    s.bColor = on(m->MediaColor);
    s.bPrePunched = on(m->MediaPrePunched);
    s.bWeightUnit = on(m->MediaType_WeightUnit);
    s.bPaperProfile = on(m->MediaPaperProfile);
    s.bColorName = on(m->PaperColorName);
    s.bUsePITray = on(m->UsePITrayDeviceInfo);
    return s;
}

bool IsPaperColorNameModel()
{
    const MediaSwitches s = GetMediaSwitches();
    return s.nType == 4 && s.bColor && s.bColorName && s.nDefaultType == 2;
}

const OptionHead* ChoiceList(WORD wCombo)
{
    switch (wCombo) {
    case IDC_MT_SIZE: return list_row(MTL_SIZE);
    case IDC_MT_DIR: return list_row(MTL_ORIENT);
    case IDC_MT_TYPE: return list_row(MTL_TYPE);
    case IDC_MT_WEIGHT: return list_row(MTL_WEIGHT);
    case IDC_MT_COLOR: return list_row(MTL_COLOR);
    case IDC_MT_HOLE: return list_row(MTL_HOLE);
    case IDC_MT_UNIT: {
        const devmodel::UiDeviceModel* m = GetDDProcModel();
        // The unit choices hang directly off the device model, unlike the other six lists, which
        // come from the media type lists.
        return m && m->pWeightUnitDev ? as_head(m->pWeightUnitDev) : nullptr;
    }
    default: return nullptr;
    }
}

const OptionHead* NextChoice(const OptionHead* r)
{
    // A row size smaller than the head cannot be a real row; stepping by it could stand still at 0
    // or land inside the same row, so the walk ends there.
    if (!r || !r->szKey[0] || r->cbRow < sizeof(OptionHead))
        return nullptr;
    // Rows differ in size between lists, so the next one is found by adding this row's own byte
    // count, never by OptionHead pointer arithmetic. The end row is turned into null here, which
    // lets callers loop until null.
    const auto* n = reinterpret_cast<const OptionHead*>(reinterpret_cast<const BYTE*>(r) + r->cbRow);
    return n->szKey[0] && n->cbRow >= sizeof(OptionHead) ? n : nullptr;
}

const WCHAR* ChoiceName(const OptionHead* r)
{
    // Relies on the list layout, where the name starts at the first byte after the head. A null
    // row gives an empty text, so callers need no test of their own.
    return r ? reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(r) + sizeof(OptionHead)) : u"";
}

const OptionHead* FindChoice(WORD wCombo, LONG v)
{
    const OptionHead* r = ChoiceList(wCombo);
    // NextChoice only vets the row it steps to, so the first row has to be checked here; an empty
    // list starts directly with its end row.
    if (r && (!r->szKey[0] || r->cbRow < sizeof(OptionHead)))
        return nullptr;
    for (; r; r = NextChoice(r))
        if (r->nValue == v)
            return r;
    return nullptr;
}

LONG ReadRecordField(const DevOption& dev, int k, WORD wCombo, int nType)
{
    // A dialog without a selected row passes -1, which reads as 0 and, in WriteRecordField, writes
    // nothing.
    if (k < 0 || k >= kTrayRecords)
        return 0;
    const TraySetting& t = dev.TraySetting[k];
    switch (wCombo) {
    case IDC_MT_SIZE: return t.nPaperSize;
    case IDC_MT_DIR: return t.nPaperDir;
    case IDC_MT_TYPE: return t.nPaperType;
    case IDC_MT_WEIGHT: return t.nPaperWeight;
    case IDC_MT_COLOR: return t.nPaperColor;
    case IDC_MT_HOLE: return t.nPaperPrePunched;
    // In type 1 all records share one unit, so k does not matter here beyond having to be a valid
    // record.
    case IDC_MT_UNIT: return nType == 1 ? dev.nDevWeightUnit : t.nWeightUnit;
    default: return 0;
    }
}

void WriteRecordField(DevOption* dev, int k, WORD wCombo, int nType, LONG v)
{
    if (!dev || k < 0 || k >= kTrayRecords)
        return;
    TraySetting& t = dev->TraySetting[k];
    switch (wCombo) {
    // The value is cut to the field's width: 65535 written to a 16-bit field reads back as -1, and
    // FindChoice would then look for -1.
    case IDC_MT_SIZE: t.nPaperSize = SHORT(v); break;
    case IDC_MT_DIR: t.nPaperDir = SHORT(v); break;
    case IDC_MT_TYPE: t.nPaperType = SHORT(v); break;
    case IDC_MT_WEIGHT: t.nPaperWeight = SHORT(v); break;
    case IDC_MT_COLOR: t.nPaperColor = SHORT(v); break;
    // An 8-bit field loses the sign instead: -1 is stored as 255 and ReadRecordField returns 255.
    case IDC_MT_HOLE: t.nPaperPrePunched = BYTE(v); break;
    case IDC_MT_UNIT:
        if (nType == 1)
            dev->nDevWeightUnit = BYTE(v);
        else
            t.nWeightUnit = BYTE(v);
        break;
    default: break;
    }
}

int KeptTrays(KeptTray (&out)[kTrayRecords])
{
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    if (!m)
        return 0;
    // The Auto tray is recognised by its source value, taken from the first row of the in-tray
    // table, not by its key or its place in the model's list.
    const LONG autoValue = devmodel::InTrayTable()[0].wSourceId;
    int n = 0;
    // A model listing more trays than there are records leaves the rest out: nothing may be written
    // past the last record.
    devmodel::ForEachRow(m->pInTray, [&](const devmodel::OptionItemB& r) {
        // Skipping does not advance n, so the remaining trays close up. With the rows Auto, A, B
        // the result is A at 0 and B at 1, and these positions are the record numbers in
        // TraySetting.
        if (r.nValue == autoValue)
            return true;
        if (n >= kTrayRecords)
            return false;
        out[n++].pRow = &r;
        return true;
    });
    return n;
}

int WriteTrayKeys(DevOption* dev)
{
    KeptTray trays[kTrayRecords];
    const int n = KeptTrays(trays);
    // The count is still returned without settings to write to, so a caller can ask for it alone.
    if (!dev)
        return n;
    for (int k = 0; k < n; ++k) {
        TraySetting& t = dev->TraySetting[k];
        // Clearing first and copying one byte less than the field leaves the key terminated and
        // without remains of a longer earlier key. Records from n upward are not touched.
        std::memset(t.szTrayKey, 0, sizeof t.szTrayKey);
        std::memcpy(t.szTrayKey, trays[k].pRow->szKey, sizeof t.szTrayKey - 1);
        t.nTrayValue = trays[k].pRow->nValue;
    }
    return n;
}

BYTE TrayWeightUnit(const DevOption& dev, int k)
{
    // The default type decides here, while ReadRecordField goes by the type its caller passes in.
    if (GetMediaSwitches().nDefaultType == 1)
        return dev.nDevWeightUnit;
    return k >= 0 && k < kTrayRecords ? dev.TraySetting[k].nWeightUnit : 0;
}

// The text returned belongs to the model, the choice list or g_weightNames. A pointer into
// g_weightNames dies when the names are loaded again or freed, so copy the text if it must last
// longer.
const WCHAR* GetMediaWeightUnitName(const OptionHead* row, int nUnit)
{
    if (!row)
        return u"";
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    if (!m || !on(m->MediaType_WeightUnit))
        return ChoiceName(row);
    const devmodel::MediaWeightItem* w = nullptr;
    int i = weight_row_index(m->pMediaWeight, row->szKey, &w);
    if (!w) {
        // The first row is about to be used without a walk, so an absent or empty list must be
        // caught before that; the choice then names itself.
        if (!m->pMediaWeight || !m->pMediaWeight->szKey[0])
            return ChoiceName(row);
        w = m->pMediaWeight;
        i = 0;
    }
    // With eleven units the valid range is 0 to 10; unit 11 or -1 falls back to the plain name.
    if (nUnit < 0 || nUnit >= devmodel::kWeightUnits)
        return w->szName;
    // The size test covers names that were not loaded or are already freed. From here i is at
    // least 0, either a found position or the 0 set above.
    if (size_t(i) < g_weightNames.size() && g_weightNames[size_t(i)].units[nUnit][0])
        return g_weightNames[size_t(i)].units[nUnit];
    return w->szName;
}

const WCHAR* WeightUnitText(const char* key)
{
    if (!key)
        return nullptr;
    // The table may be only partly filled, so the first empty key ends the search before the array
    // does.
    for (const WeightUnitRow& r : GetDDProcTables().weightUnits) {
        if (!r.unitKey[0])
            break;
        if (std::strncmp(r.unitKey, key, sizeof r.unitKey) == 0)
            return r.text;
    }
    return nullptr;
}

void LoadMediaWeightNames(WrxFile* f, const devmodel::UiDeviceModel* m)
{
    // Emptying first keeps a second load from appending its rows behind the old ones, which would
    // break the match by position.
    g_weightNames.clear();
    if (!m)
        return;
    devmodel::ForEachRow(m->pMediaWeight, [&](const devmodel::MediaWeightItem& r) {
        WeightNames n = {};
        // Every unit starts with the plain name, so the file only has to supply the names that
        // differ.
        for (auto& u : n.units)
            devmodel::CopyCutW(u, 48, r.szName);
        g_weightNames.push_back(n);
        return true;
    });
    if (!f)
        return;
    // Each entry is compared with all unit keys of all weight rows. A key found as unit 3 of the
    // second row sets g_weightNames[1].units[3], and a key shared by several cells fills each of
    // them.
    WalkSectionEntries(f, "MediaWeight_by_Unit", [&](const char* key, DWORD text) {
        size_t i = 0;
        devmodel::ForEachRow(m->pMediaWeight, [&](const devmodel::MediaWeightItem& r) {
            for (int u = 0; u < devmodel::kWeightUnits && i < g_weightNames.size(); ++u)
                if (std::strncmp(r.aszUnitKey[u], key, sizeof r.aszUnitKey[u]) == 0) {
                    WCHAR name[48] = {};
                    ReadWrxStringW(f, text, name, 48);
                    // An entry that yields no text must not wipe out the plain name already in the
                    // cell.
                    if (name[0])
                        std::memcpy(g_weightNames[i].units[u], name, sizeof name);
                }
            ++i;
            return true;
        });
        return true;
    });
}

void FreeMediaWeightNames() { g_weightNames.clear(); }

bool IsInserterTray(const char* key)
{
    // Only the first six characters count, with case, so "PITray2" matches and "pitray2" does not.
    return key && (std::strncmp(key, "PITray", 6) == 0 || std::strncmp(key, "PBTray", 6) == 0);
}

BYTE PunchOffValue()
{
    const devmodel::UiDeviceModel* m = GetDDProcModel();
    BYTE v = 0;
    if (m)
        devmodel::ForEachRow(m->pMediaPrePunched, [&](const devmodel::OptionItemB& r) {
            if (std::strncmp(r.szKey, "Punch_OFF", sizeof r.szKey) != 0)
                return true;
            // Returning false ends the walk at the first match, so a later duplicate has no
            // effect.
            v = BYTE(r.nValue);
            return false;
        });
    return v;
}

void NormaliseInserterTray(TraySetting* t)
{
    char key[33] = {};
    // The extra zero byte terminates the key even if all 32 copied bytes are in use.
    std::memcpy(key, t->szTrayKey, 32);
    // The key stored in the record decides, so WriteTrayKeys has to run before this for a record
    // whose key is not yet set.
    if (!IsInserterTray(key))
        return;
    t->nPaperColor = -1;
    t->nPaperPrePunched = PunchOffValue();
    std::memset(t->szMediaColorName, 0, sizeof t->szMediaColorName);
}

void NormaliseInserterTrays(DevOption* dev)
{
    if (!dev)
        return;
    for (TraySetting& t : dev->TraySetting)
        NormaliseInserterTray(&t);
}

}  // namespace ddmedia
