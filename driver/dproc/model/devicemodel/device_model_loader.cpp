// LoadDeviceModel: the switches, ranges, device facts and choice lists of the model, in the fixed order.
#include <cstring>

#include "common/section_readers.h"
#include "common/ui_device_model.h"
#include "plat/win.h"

// Turns an open section file into one heap record, UiDeviceModel, and releases that record again.
// LoadDeviceModel starts from zeroed memory, runs the feature readers first, then copies ranges,
// device facts and choice lists into it. The order matters, because a later step tests fields set
// earlier, and the built-in choices are added once the file's own lists have been tried. Each
// choice list is a separate block whose pointer sits in the record at a known offset, which lets
// one table-driven reader fill the lists and one loop free them. FreeDeviceModelRecord works on
// the global pUiDeviceModel, not on a parameter.
UiDeviceModel* pUiDeviceModel = nullptr;

// The byte offset stands in for the member, so shared code can reach a list pointer through
// GetModelList and SetModelList without naming the field.
#define LIST(section, field) {section, offsetof(UiDeviceModel, field)}
// FreeDeviceModelRecord finds the lists through this table. A list field added to the model needs
// a row here, or its block outlives the record.
const ModelListField kModelListFields[] = {
    LIST("PaperSize", pPaperSize), LIST("OutPaperSize", pOutPaperSize), LIST("MediaType", pMediaType),
    LIST("InTray", pInTray), LIST("OutputTray", pOutputTray), LIST("MediaType_WeightUnitDev", pWeightUnitDev),
    LIST("MediaType_WeightUnitDoc", pWeightUnitDoc), LIST("MediaWeight", pMediaWeight),
    LIST("MediaColor", pMediaColor), LIST("Resolution", pResolution), LIST("StapleWidth", pStapleWidth),
    LIST("PerPageListStapleWidth", pPerPageListStapleWidth), LIST("Combination", pCombination),
    LIST("Folding", pFolding), LIST("HolePunch", pHolePunch), LIST("OutputOrder", pOutputOrder),
    LIST("PerPageListPrintType", pPerPageListPrintType), LIST("PerPageListOutPaperSize", pPerPageListOutPaperSize),
    LIST("MediaPrePunched", pMediaPrePunched), LIST("Staple", pStaple), LIST("PerPageListStaple", pPerPageListStaple),
    LIST("PBCoverSize", pPBCoverSize), LIST("OutputMethod", pOutputMethod), LIST("JobRetention", pJobRetention),
    LIST("OvlForm_Location", pOvlForm_Location), LIST("Prof_Location", pProf_Location),
    LIST("FCoverTray", pFCoverTray), LIST("BCoverTray", pBCoverTray), LIST("SeparatePageTray", pSeparatePageTray),
    LIST("OHPIntTray", pOHPIntTray), LIST("PIFrontCover", pPIFrontCover), LIST("PIBackCover", pPIBackCover),
    LIST("PerPageListPaperSrc", pPerPageListPaperSrc), LIST("BannerPageTray", pBannerPageTray),
    LIST("TabPaperPaperSize", pTabPaperPaperSize), LIST("Collate", pCollate), LIST("OHP_Interleave", pOHP_Interleave),
    LIST("PaperArrangement", pPaperArrangement), LIST("MediaTypeList_Tray", pMediaTypeList_Tray),
    LIST("NME_Density", pNME_Density), LIST("Smoothing_op", pSmoothing_op), LIST("Thinning_op", pThinning_op),
    LIST("BindingEdge_MFP", pBindingEdge_MFP), LIST("DoubleSides", pDoubleSides), LIST("SelectColor", pSelectColor),
    LIST("ThinningArea", pThinningArea), LIST("PBCoverTray", pPBCoverTray), LIST("FeedDirection", pFeedDirection),
    LIST("PerPageListFeedDirection", pPerPageListFeedDirection), LIST("OutlineArea", pOutlineArea),
    LIST("PrintPosition", pPrintPosition), LIST("PerPageListGlossyMode", pPerPageListGlossyMode),
    LIST("FCover", pFCover), LIST("BCover", pBCover), LIST("HDDSave", pHDDSave),
    LIST("RGBConversion", pRGBConversion), LIST("RGBRender_Image", pRGBRender_Image),
    LIST("RGBRender_Graph", pRGBRender_Graph), LIST("RGBRender_Text", pRGBRender_Text),
    LIST("ColAdj_ScrImage", pColAdj_ScrImage), LIST("ColAdj_ScrTextGraph", pColAdj_ScrTextGraph),
    LIST("MonoScrImg", pMonoScrImg), LIST("MonoScrTxt", pMonoScrTxt), LIST("UseICCU", pUseICCU),
    LIST("MonoToneCrvImg", pMonoToneCrvImg), LIST("MonoToneCrvTxt", pMonoToneCrvTxt),
    LIST("MonoKeepTxtDensity", pMonoKeepTxtDensity), LIST("ZoomAuto", pZoomAuto),
    LIST("ColAdj_ColConf", pColAdj_ColConf), LIST("ImageShiftPOD_PageSet", pImageShiftPOD_PageSet),
    LIST("TabIndexInfo", pTabIndexInfo), LIST("CM_CornerType", pCM_CornerType),
    LIST("CM_WithImposition", pCM_WithImposition),
};
const size_t cModelListFields = sizeof kModelListFields / sizeof kModelListFields[0];

namespace {

// {maximum, minimum, default} of a range section; all zero when the section or its record is missing.
void read_range(WrxFile* f, LPCSTR section, LONG t[3])
{
    // Callers rely on these zeros: a missing section then reads as 0 to 0, which some of them
    // replace with a default of their own.
    t[0] = t[1] = t[2] = 0;
    // A section offset of 0 means not found. The record is taken from directly behind the section
    // header and the list header, so the list's offset table is not consulted.
    if (const DWORD s = FindWrxSection(f, section))
        ReadWrxRange(f, s + sizeof(WrxSection) + sizeof(WrxList), t);
}

// The {minimum, maximum} record of the pair sections; false when the section is missing.
bool read_minmax(WrxFile* f, LPCSTR section, LONG mm[2])
{
    // The minimum comes first here, whereas read_range puts the maximum first. Mixing up the two
    // orders would swap the limits.
    mm[0] = mm[1] = 0;
    const DWORD s = FindWrxSection(f, section);
    if (!s)
        return false;
    // The result lets the caller leave its fields alone when the section is absent, where
    // read_range would hand back zeros to store.
    ReadWrxBlock(f, s + sizeof(WrxSection) + sizeof(WrxList), 2 * sizeof(LONG), mm);
    return true;
}

// --- plain lists -------------------------------------------------------------------------------

struct Fixed {
    // One row of a key-to-number mapping. A row with a null key ends the table, so a mapping has
    // to carry that row.
    const char* key;
    LONG value;
};

// Where a row's number comes from. read_plain_list switches on this once per record.
enum class Value : BYTE {
    File,        // the record's own value
    Position,    // 0-based position in the section
    None,        // stays 0
    Fixed,       // mapping; others get `other`
    // For example, an unmapped key in the third record gets 3, while a mapped key gets its table
    // value wherever it stands.
    FixedPos1,   // mapping; others their 1-based position
    Digit,       // the last digit run of the key
};

// Describes one list completely: where it is in the file, where its pointer goes and how its rows
// are filled. A new list of this kind needs a constant and a call, not new code.
struct PlainList {
    const char* section;
    size_t field;
    // Value::File needs true here, since the WrxEntry path supplies no number and would leave 0.
    bool optionRecord;     // WrxOptionRecord, else WrxEntry
    Value value;
    // Must not be null for Value::Fixed and Value::FixedPos1, because the lookup reads its first
    // row without a test.
    const Fixed* fixed;
    bool exact;            // the mapping compares byte for byte
    LONG other;
    // The row itself stays in the list with its key and the value of `other`; just the name is
    // left empty.
    bool unmatchedNoName;  // a key outside the mapping keeps no display name
    bool icon;
    bool endCb;            // the end row states the row size (and the icon)
};

bool key_equal(LPCSTR a, LPCSTR b, bool exact)
{
    return exact ? std::strcmp(a, b) == 0 : WrxTextEqual(a, b) != FALSE;
}

// Parses again at each digit it meets and keeps the last result. A key ending in 12 yields 12,
// then 2, and returns 2. A key without digits returns 0.
LONG digit_rule(LPCSTR key)
{
    LONG v = 0;
    for (const char* p = key; *p; ++p)
        if (*p >= '0' && *p <= '9')
            v = ParseDecimalA(p);
    return v % 10;   // the last number parsed starts at the key's last digit
}

void read_plain_list(WrxFile* f, UiDeviceModel* m, const PlainList& plain)
{
    WrxList list;
    DWORD count = 0;
    // Leaves the model field untouched when the section cannot be opened. That is why some callers
    // clear the field first and why builtin_list can test it afterwards.
    if (!OpenWrxRecordList(f, plain.section, &list, &count))
        return;
    // One row more than the records. GPTR zeroes the block, so the extra row has an empty key and
    // ends the list, and fields not set below are 0.
    auto* rows = static_cast<PlainOptionItem*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(PlainOptionItem)));
    // The list is attached before it is filled, so from here on the record owns it. A failed
    // allocation stores null.
    SetModelList(m, plain.field, rows ? &rows->head : nullptr);
    if (!rows)
        return;
    for (DWORD i = 0; i < count; ++i) {
        OptionItem& it = rows[i].head;
        DWORD dwRecord = 0;
        // The table holds one 4-byte offset per record, so record 2 is found through the entry at
        // dwTable + 8.
        ReadWrxDword(f, list.dwTable + 4 * i, &dwRecord);
        DWORD dwKey = 0, dwName = 0;
        LONG lValue = 0;
        // The two record types keep the name offset in different members, and just the option
        // record brings a value along.
        if (plain.optionRecord) {
            WrxOptionRecord r = {};
            ReadWrxOptionRecord(f, dwRecord, &r);
            dwKey = r.dwKey, dwName = r.dwName, lValue = r.lValue;
        } else {
            WrxEntry e = {};
            ReadWrxEntry(f, dwRecord, &e);
            dwKey = e.dwKey, dwName = e.dwTextW;
        }
        // cb is the distance to the next row, and code that walks the list steps by it. It must
        // match the real row size, PlainOptionItem.
        it.cb = OPTION_ITEM_PLAIN_CB;
        // An empty key also marks the end of a list, so a record whose key reads as empty would
        // hide the rows behind it from such a walk.
        ReadWrxStringA(f, dwKey, it.key, sizeof it.key);
        bool named = true;
        switch (plain.value) {
        case Value::File: it.value = lValue; break;
        case Value::Position: it.value = LONG(i); break;
        case Value::None: break;
        case Value::Digit: it.value = digit_rule(it.key); break;
        case Value::Fixed:
        case Value::FixedPos1: {
            const Fixed* x = plain.fixed;
            // Stops at the first matching row or at the null key, so of two equal keys in a
            // mapping the earlier one counts.
            while (x->key && !key_equal(it.key, x->key, plain.exact))
                ++x;
            if (x->key) it.value = x->value;
            else {
                // The position is counted from 1 here, unlike Value::Position, so these rows do
                // not get 0 from their place.
                it.value = plain.value == Value::FixedPos1 ? LONG(i + 1) : plain.other;
                named = !plain.unmatchedNoName;
            }
            break;
        }
        }
        if (named)
            ReadWrxStringW(f, dwName, it.name, sizeof it.name / sizeof it.name[0]);
        if (plain.icon)
            it.iconId = OPTION_ICON_WARNING;
    }
    // The end row keeps its empty key, so it still ends the list; what it gains is a size and an
    // icon.
    if (plain.endCb) {
        rows[count].head.cb = OPTION_ITEM_PLAIN_CB;
        rows[count].head.iconId = OPTION_ICON_WARNING;
    }
}

// The numbers do not follow the row order: light is 1, normal 2 and dark 3.
constexpr Fixed kNmeDensity[] = {{"NME_Density_Normal", 2}, {"NME_Density_Dark", 3}, {"NME_Density_Light", 1}, {nullptr, 0}};
// Shared by the device and the document unit lists, so the same key has the same number in both.
constexpr Fixed kWeightUnits[] = {
    {"WeightUnit_g_m2", 0}, {"WeightUnit_kg_46x1000", 1}, {"WeightUnit_kg_Ax1000", 2}, {"WeightUnit_kg_Bx1000", 3},
    {"WeightUnit_kg_kikux1000", 4}, {"WeightUnit_Lb_Bondx500", 5}, {"WeightUnit_Lb_Bookx500", 6},
    {"WeightUnit_Lb_Brstlx500", 7}, {"WeightUnit_Lb_Cvrxl500", 8}, {"WeightUnit_Lb_Indexx500", 9},
    {"WeightUnit_Lb_Tagx500", 10}, {nullptr, 0}};
constexpr Fixed kOutlineArea[] = {{"OutlineArea_TextAndGraphics", 0}, {"OutlineArea_All", 1}, {nullptr, 0}};
// The numbers start at 101, so the 0 given to an unmapped key cannot be mistaken for one of these
// choices.
constexpr Fixed kColConf[] = {{"ColAdj_ColConf_NoSet", 101}, {"ColAdj_ColConf_Device", 102}, {"ColAdj_ColConf_Manual", 103}, {nullptr, 0}};
constexpr Fixed kZoomAuto[] = {{"ZoomAuto", 1}, {"ZoomManual", 0}, {nullptr, 0}};
// builtin_list also copies the first three rows of this table as ready-made choices, so they must
// stay usable without a file.
constexpr Fixed kCornerType[] = {{"CM_CornerType_1", 1}, {"CM_CornerType_2", 2}, {"CM_CornerType_3", 3}, {nullptr, 0}};
constexpr Fixed kWithImposition[] = {{"CM_WithImposition_Auto", 1}, {"CM_WithImposition_Page", 2}, {"CM_WithImposition_Sheet", 3}, {nullptr, 0}};

#define AT(field) offsetof(UiDeviceModel, field)
// An unmapped key falls back to 2, the same number as NME_Density_Normal.
constexpr PlainList kNmeDensityList{"NME_Density", AT(pNME_Density), false, Value::Fixed, kNmeDensity, false, 2, false, true, false};
// An unmapped unit gets 0, which is also the number of WeightUnit_g_m2. Its empty name is what
// tells the two apart.
constexpr PlainList kWeightUnitDev{"MediaType_WeightUnitDev", AT(pWeightUnitDev), true, Value::Fixed, kWeightUnits, true, 0, true, true, false};
constexpr PlainList kWeightUnitDoc{"MediaType_WeightUnitDoc", AT(pWeightUnitDoc), true, Value::Fixed, kWeightUnits, true, 0, true, true, false};
// The one list here that asks for a filled end row.
constexpr PlainList kJobRetention{"JobRetention", AT(pJobRetention), true, Value::File, nullptr, false, 0, false, true, true};
constexpr PlainList kSmoothingOp{"Smoothing_op", AT(pSmoothing_op), false, Value::Digit, nullptr, false, 0, false, true, false};
constexpr PlainList kThinningOp{"Thinning_op", AT(pThinning_op), false, Value::Digit, nullptr, false, 0, false, true, false};
constexpr PlainList kDoubleSides{"DoubleSides", AT(pDoubleSides), true, Value::File, nullptr, false, 0, false, true, false};
constexpr PlainList kSelectColor{"SelectColor", AT(pSelectColor), true, Value::File, nullptr, false, 0, false, true, false};
// The value is the row's place in the section, so reordering the section changes the number that
// belongs to a key.
constexpr PlainList kThinningArea{"ThinningArea", AT(pThinningArea), false, Value::Position, nullptr, false, 0, false, true, false};
constexpr PlainList kOutlineAreaList{"OutlineArea", AT(pOutlineArea), true, Value::Fixed, kOutlineArea, true, 0, true, true, false};
constexpr PlainList kPrintPosition{"PrintPosition", AT(pPrintPosition), true, Value::Position, nullptr, false, 0, false, false, false};
// An unmapped key gets 0, the number of ZoomManual, but keeps its own display name.
constexpr PlainList kZoomAutoList{"ZoomAuto", AT(pZoomAuto), true, Value::Fixed, kZoomAuto, true, 0, false, false, false};
constexpr PlainList kColConfList{"ColAdj_ColConf", AT(pColAdj_ColConf), false, Value::Fixed, kColConf, true, 0, false, true, false};
// Rows carry just key and name; the value stays 0 throughout.
constexpr PlainList kTabIndexInfo{"TabIndexInfo", AT(pTabIndexInfo), true, Value::None, nullptr, false, 0, false, false, false};
constexpr PlainList kCornerTypeList{"CM_CornerType", AT(pCM_CornerType), false, Value::FixedPos1, kCornerType, false, 0, false, true, false};
constexpr PlainList kWithImpositionList{"CM_WithImposition", AT(pCM_WithImposition), false, Value::FixedPos1, kWithImposition, false, 0, false, true, false};

// A model without the crop-mark sections still offers the three standard choices.
void builtin_list(UiDeviceModel* m, size_t field, const Fixed* choices)
{
    // A list that is already attached wins, so this has to run after read_plain_list has tried the
    // file.
    if (GetModelList(m, field))
        return;
    // Three choices and a zeroed end row.
    auto* rows = static_cast<PlainOptionItem*>(GlobalAlloc(GPTR, 4 * sizeof(PlainOptionItem)));
    if (!rows)
        return;
    for (int i = 0; i < 3; ++i) {
        OptionItem& it = rows[i].head;
        it.cb = OPTION_ITEM_PLAIN_CB;
        // Copying one byte less than the buffer leaves its last byte at the allocation's 0, so the
        // key is terminated whatever its length. The display name stays empty.
        std::strncpy(it.key, choices[i].key, sizeof it.key - 1);
        it.value = choices[i].value;
        it.iconId = OPTION_ICON_WARNING;
    }
    SetModelList(m, field, &rows->head);
}

// --- device facts ------------------------------------------------------------------------------

void dev_info_pair(void* ctx, const WrxPair& p)
{
    // WalkWrxPairs passes the model back through ctx and calls this once per pair.
    UiDeviceModel* m = static_cast<UiDeviceModel*>(ctx);
    const char* k = p.szKey;
    const char* v = p.szText;
    // Keys not listed are ignored, and a repeated key overwrites the earlier value. An unknown
    // PrintRateUnit counts as 1. MachineEncryption and dmColor store 1 or 2, never 0.
    if (WrxTextEqual(k, "PrintRatePPM")) m->nPrintRatePPM = ParseDecimalA(v);
    else if (WrxTextEqual(k, "PrintRate")) m->nPrintRate = ParseDecimalA(v);
    else if (WrxTextEqual(k, "PrintRateUnit"))
        m->nPrintRateUnit = WrxTextEqual(v, "CPS") ? 2 : WrxTextEqual(v, "LPM") ? 3 : WrxTextEqual(v, "IPM") ? 4 : 1;
    else if (WrxTextEqual(k, "PrintableWidth")) m->nPrintableWidth = ParseDecimalA(v);
    else if (WrxTextEqual(k, "Staple")) m->bDevStaple = WrxTextEqual(v, "TRUE") ? 1 : 0;
    else if (WrxTextEqual(k, "ColorDevice")) m->bColorDevice = WrxTextEqual(v, "TRUE") ? 1 : 0;
    else if (WrxTextEqual(k, "PDLType")) {
        m->nPDLVersionMajor = m->nPDLVersionMinor = 0;
        // Skips the leading letters of the type. A text ending in 3.1 gives major 3 and minor 1;
        // one with the single digit 6 gives 6 and 0; one without digits leaves both at 0.
        const char* q = v;
        while (*q && !(*q >= '0' && *q <= '9')) ++q;
        if (*q) {
            m->nPDLVersionMajor = SHORT(ParseDecimalA(q));
            // The minor number starts at the next digit after the major's first one.
            const char* r = q + 1;
            while (*r && !(*r >= '0' && *r <= '9')) ++r;
            if (*r) m->nPDLVersionMinor = SHORT(ParseDecimalA(r));
        }
    } else if (WrxTextEqual(k, "MachineEncryption")) m->nMachineEncryption = WrxTextEqual(v, "AES") ? 1 : 2;
    else if (WrxTextEqual(k, "dmColor")) m->nDevColorMode = WrxTextEqual(v, "DMCOLOR_COLOR") ? 1 : 2;
}

void paper_figure_pair(void* ctx, const WrxPair& p)
{
    // Can set the flag but not clear it, so the caller has to reset it before the walk.
    if (WrxTextEqual(p.szKey, "FigureType") && WrxTextEqual(p.szText, "MFP"))
        static_cast<UiDeviceModel*>(ctx)->bPaperFigureMFP = 1;
}

#pragma pack(push, 1)
// Image of a record in the file, hence the packing: 32 name bytes, the item count and the file
// offset of the items. Changing a member breaks the reading.
struct WrxMachineInfoRecord {
    char  szName[32];
    DWORD cItems;
    DWORD dwItems;
};
#pragma pack(pop)
static_assert(sizeof(WrxMachineInfoRecord) == 40);

void read_machine_info(WrxFile* f, UiDeviceModel* m)
{
    WrxList list;
    DWORD count = 0;
    if (!OpenWrxRecordList(f, "MachineInfo", &list, &count))
        return;
    auto* rows = static_cast<MachineInfoRow*>(GlobalAlloc(GPTR, (SIZE_T(count) + 1) * sizeof(MachineInfoRow)));
    if (!rows)
        return;
    m->pMachineInfo = rows;
    // The count includes the zeroed end row, and the release loop relies on that when it stops one
    // row short.
    m->nMachineInfoRows = LONG(count + 1);
    for (DWORD i = 0; i < count; ++i) {
        DWORD dwRecord = 0;
        ReadWrxDword(f, list.dwTable + 4 * i, &dwRecord);
        WrxMachineInfoRecord r = {};
        ReadWrxBlock(f, dwRecord, sizeof r, &r);
        // Copies 31 of the 32 bytes, because the name in the file may lack a terminator; the byte
        // behind it stays 0 from the allocation.
        std::memcpy(rows[i].name, r.szName, 31);
        // Items past the end of the file would read as empty; a damaged count allocates no more than fits.
        DWORD cItems = r.cItems;
        // Each item takes 160 bytes in the file. With an image of 1000 bytes and items at offset
        // 680, 320 bytes remain, so a claimed count of 50 becomes 2. Testing the offset first
        // keeps the unsigned subtraction from wrapping round.
        if (f->pbImage)
            cItems = r.dwItems < f->cbImage ? (cItems < (f->cbImage - r.dwItems) / 160 ? cItems : (f->cbImage - r.dwItems) / 160) : 0;
        else if (cItems > 0x10000)
            cItems = 0x10000;   // read from the file itself: held to the same cap as its record counts
        auto* items = static_cast<MachineInfoItem*>(GlobalAlloc(GPTR, (SIZE_T(cItems) + 1) * sizeof(MachineInfoItem)));
        // pItems stays null and cItems 0 for this row, which the release accepts; the other rows
        // are still read.
        if (!items)
            continue;   // the row keeps no items
        rows[i].pItems = items;
        // Counts the zeroed end item as well.
        rows[i].cItems = cItems + 1;
        for (DWORD j = 0; j < cItems; ++j) {
            // Goes through a local copy so that 31 and 127 characters can be taken and the texts
            // in the list stay terminated.
            MachineInfoItem it = {};
            ReadWrxBlock(f, r.dwItems + 160 * j, sizeof it, &it);
            std::memcpy(items[j].key, it.key, 31);
            std::memcpy(items[j].text, it.text, 127);
        }
    }
}

void read_country(WrxFile* f, UiDeviceModel* m)
{
    const DWORD s = FindWrxSection(f, "Country");
    WrxList list = {};
    DWORD dwRecord = 0;
    // Each test needs the one before it: the header yields the table, and the table's first entry
    // yields the record. Any failure leaves nCountry as it was.
    if (!s || !ReadWrxListHeader(f, s + sizeof(WrxSection), &list) || !ReadWrxDword(f, list.dwTable, &dwRecord) || !dwRecord)
        return;
    DWORD v = 0;
    if (ReadWrxDword(f, dwRecord, &v))
        m->nCountry = LONG(v);
}

void read_select_color(WrxFile* f, UiDeviceModel* m)
{
    read_plain_list(f, m, kSelectColor);
    m->bTwoColorMode = 0;
    // Steps by each row's own cb. The end row of this list has a cb of 0, so the key test has to
    // come first or the walk would stand still. A missing list is null and skips the loop.
    for (const OptionItem* it = m->pSelectColor; it && it->key[0]; it = reinterpret_cast<const OptionItem*>(
                                                                     reinterpret_cast<const BYTE*>(it) + it->cb))
        if (WrxTextEqual(it->key, "2Color"))
            m->bTwoColorMode = 1;
}

// Turns the zeros of a missing section into 1 as well.
LONG at_least_one(LONG v) { return v <= 0 ? 1 : v; }
// Keeps 0 as a valid limit and replaces just negative values: 0 stays 0, -5 becomes 1.
LONG negative_to_one(LONG v) { return v < 0 ? 1 : v; }
// Judges the 16 bits that are stored, not the whole number: 65536 would be stored as 0 and so
// becomes 1, while 65541 becomes 5.
SHORT low16_or_one(LONG v) { return (v & 0xFFFF) == 0 ? 1 : SHORT(v); }

}  // namespace

// Returns null when the record itself cannot be allocated; a missing section or list does not stop
// the load. The new record is returned to the caller and not stored in pUiDeviceModel.
UiDeviceModel* LoadDeviceModel(WrxFile* f)
{
    auto* m = static_cast<UiDeviceModel*>(GlobalAlloc(GPTR, sizeof(UiDeviceModel)));
    if (!m)
        return nullptr;
    LONG t[3];

    // These come first because the choice of start-number section below tests
    // nDateTimePage_DlgType, which would still be 0 in a fresh record.
    ReadFeatureSetting(f, m);
    ReadFeatureSettingEx(f, m);
    ReadMyTabLevels(f, m);

    read_range(f, "Copies", t);
    // read_range delivers the maximum in t[0] and the minimum in t[1]. The default in t[2] is not
    // used in this function.
    m->nCopiesMax = SHORT(t[0]), m->nCopiesMin = SHORT(t[1]);
    read_range(f, "UserPaper_Width", t);
    m->nUserPaperWidthMin = SHORT(t[1]), m->nUserPaperWidthMax = SHORT(t[0]);
    read_range(f, "UserPaper_Length", t);
    m->nUserPaperLengthMin = SHORT(t[1]), m->nUserPaperLengthMax = SHORT(t[0]);
    read_range(f, "PB_UserPaper_Width", t);
    m->nPBUserPaperWidthMin = SHORT(t[1]), m->nPBUserPaperWidthMax = SHORT(t[0]);
    read_range(f, "PB_UserPaper_Length", t);
    m->nPBUserPaperLengthMin = SHORT(t[1]), m->nPBUserPaperLengthMax = SHORT(t[0]);
    LONG mm[2];
    // Without the section the fields keep the values they had, since the assignment is skipped.
    if (read_minmax(f, "UserLongLengthPaper_Width", mm))
        m->nLongPaperWidthMin = SHORT(mm[0]), m->nLongPaperWidthMax = SHORT(mm[1]);
    if (read_minmax(f, "UserLongLengthPaper_Length", mm))
        m->nLongPaperLengthMin = SHORT(mm[0]), m->nLongPaperLengthMax = SHORT(mm[1]);
    if (read_minmax(f, "UserLargePaper_Width", mm))
        m->nLargePaperWidthMin = SHORT(mm[0]), m->nLargePaperWidthMax = SHORT(mm[1]);
    if (read_minmax(f, "UserLargePaper_Length", mm))
        m->nLargePaperLengthMin = SHORT(mm[0]), m->nLargePaperLengthMax = SHORT(mm[1]);
    // Dialog types 3 and 4 take their limits from a section of their own; every other type shares
    // NME_StartNumber.
    read_range(f, m->nDateTimePage_DlgType == 3 || m->nDateTimePage_DlgType == 4 ? "NME2_StartNumber" : "NME_StartNumber", t);
    m->nNMEStartNumberMax = SHORT(t[0]), m->nNMEStartNumberMin = SHORT(t[1]);

    read_plain_list(f, m, kNmeDensityList);
    WalkWrxPairs(f, "DevInfo", dev_info_pair, m);
    read_machine_info(f, m);
    // Cleared here because paper_figure_pair can just switch it on.
    m->bPaperFigureMFP = 0;
    WalkWrxPairs(f, "PaperSizeFigure", paper_figure_pair, m);
    read_plain_list(f, m, kWeightUnitDev);
    read_plain_list(f, m, kWeightUnitDoc);
    read_country(f, m);
    m->pJobRetention = nullptr;
    read_plain_list(f, m, kJobRetention);

    read_plain_list(f, m, kSmoothingOp);
    read_plain_list(f, m, kThinningOp);

    read_range(f, "Dnst_Density", t);
    m->nDnstDensityMax = t[0], m->nDnstDensityMin = t[1];
    read_range(f, "ColAdj_Brightness", t);
    m->nBrightnessMax = t[0], m->nBrightnessMin = t[1];
    read_range(f, "ColAdj_Contrast", t);
    m->nContrastMax = t[0], m->nContrastMin = t[1];
    read_range(f, "DPE_PageNumStartPage", t);
    m->nPageNumStartPageMax = t[0], m->nPageNumStartPageMin = t[1];
    read_range(f, "DPE_PageNumStartNum", t);
    m->nPageNumStartNumMax = t[0], m->nPageNumStartNumMin = t[1];

    read_range(f, "Zoom", t);
    // A missing section reads as 0 and so gives the range 25 to 400, the same fallback that
    // GetBasicsZoomRange uses.
    m->nZoomMax = t[0] <= 0 ? 400 : t[0];
    m->nZoomMin = t[1] <= 0 ? 25 : t[1];
    read_plain_list(f, m, kDoubleSides);
    read_select_color(f, m);
    read_plain_list(f, m, kThinningArea);

    read_range(f, "CPE_StartNumber", t);
    m->nCPEStartNumberMax = t[0], m->nCPEStartNumberMin = t[1];
    read_range(f, "PIFInsertPage", t);
    // A limit of 0 survives here, unlike in the per-page ranges below, which start at 1.
    m->nPIFInsertPageMax = negative_to_one(t[0]), m->nPIFInsertPageMin = negative_to_one(t[1]);
    read_range(f, "PIBInsertPage", t);
    m->nPIBInsertPageMax = negative_to_one(t[0]), m->nPIBInsertPageMin = negative_to_one(t[1]);

    read_range(f, "PerPageNumber", t);
    m->nPerPageNumberMax = t[0], m->nPerPageNumberMin = t[1];
    read_range(f, "PerPageListPIInsert", t);
    m->nPerPageListPIInsertMax = at_least_one(t[0]), m->nPerPageListPIInsertMin = at_least_one(t[1]);
    read_range(f, "PerPageListCaptionSize", t);
    m->nPerPageListCaptionSizeMax = at_least_one(t[0]), m->nPerPageListCaptionSizeMin = at_least_one(t[1]);
    read_range(f, "PPSRepeatIntervalNum", t);
    m->nPPSRepeatIntervalNumMax = at_least_one(t[0]), m->nPPSRepeatIntervalNumMin = at_least_one(t[1]);

    read_range(f, "FCover_InsertPage", t);
    m->nFCoverInsertPageMax = low16_or_one(t[0]), m->nFCoverInsertPageMin = low16_or_one(t[1]);
    read_range(f, "BCover_InsertPage", t);
    m->nBCoverInsertPageMax = low16_or_one(t[0]), m->nBCoverInsertPageMin = low16_or_one(t[1]);

    read_range(f, "CM_CornerLength", t);
    m->nCMCornerLengthMax = t[0], m->nCMCornerLengthMin = t[1];
    read_range(f, "CM_OffsetX", t);
    m->nCMOffsetXMax = t[0], m->nCMOffsetXMin = t[1];
    read_range(f, "CM_OffsetY", t);
    m->nCMOffsetYMax = t[0], m->nCMOffsetYMin = t[1];
    read_plain_list(f, m, kOutlineAreaList);
    // Tested separately so that nChapterMax is not overwritten with 0 when the section is absent.
    // The minimum is not kept.
    if (FindWrxSection(f, "Chapter")) {
        read_range(f, "Chapter", t);
        m->nChapterMax = t[0];
    }
    read_plain_list(f, m, kPrintPosition);
    read_plain_list(f, m, kZoomAutoList);
    read_plain_list(f, m, kColConfList);
    read_plain_list(f, m, kTabIndexInfo);
    m->pCM_CornerType = nullptr;
    read_plain_list(f, m, kCornerTypeList);
    // Has to follow the read of the same field, or it would find the field empty and attach
    // choices that the file's list then replaces without freeing them.
    builtin_list(m, AT(pCM_CornerType), kCornerType);
    m->pCM_WithImposition = nullptr;
    read_plain_list(f, m, kWithImpositionList);
    builtin_list(m, AT(pCM_WithImposition), kWithImposition);
    ReadFeatureSectionLists(f, m);
    return m;
}

// Does nothing while pUiDeviceModel is null.
void FreeDeviceModelRecord()
{
    UiDeviceModel* m = pUiDeviceModel;
    if (!m)
        return;
    // The lists go before the record, because their pointers are stored inside it. A list is one
    // block with its rows in sequence, so a single GlobalFree releases it.
    for (size_t i = 0; i < cModelListFields; ++i)
        if (OptionItem* p = GetModelList(m, kModelListFields[i].offset)) {
            GlobalFree(p);
            SetModelList(m, kModelListFields[i].offset, nullptr);
        }
    if (m->pMachineInfo) {
        // Runs to the row before the last, which is the end row without items. Rows whose item
        // allocation failed hold null and are skipped.
        for (LONG i = 0; i + 1 < m->nMachineInfoRows; ++i)
            if (m->pMachineInfo[i].pItems)
                GlobalFree(m->pMachineInfo[i].pItems);
        GlobalFree(m->pMachineInfo);
    }
    GlobalFree(m);
}
