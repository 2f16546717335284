// The tables that turn a USB printer's status list into option and tray keywords, and the mappings over them.
#include <cstring>

#include "ddproc/device/usb_status.h"

namespace {

// Each name has room for 7 characters and a terminator. A name is compared with the whole value of
// a MODEL key, so case and length count.
constexpr char kSupportedModels[][8] = {"7700"};

// The leading number has to equal the count of pairs given, because holds() tests just that many.
// CAND0 has nothing to test and therefore holds for any list, which makes it the default that ends
// a table.
#define CAND0(answer) {0, {}, answer}
#define CAND1(k, v, answer) {1, {{k, v}}, answer}
#define CAND2(k1, v1, k2, v2, answer) {2, {{k1, v1}, {k2, v2}}, answer}

// There is no default row here: the model check that runs before the mapping has already found a
// MODEL entry with this value.
constexpr UsbOptionCandidate kMachine[] = {CAND1("MODEL", "7700", "OpMachine1")};
// The first candidate that holds wins, so the pairs stand before the single conditions they
// contain. With INTRAY "Large Capacity Tray1" and BYPASSKIT "ENABLE" the answer is OpInTrayUnit4.
// Without the bypass kit the search goes on to PFUNIT, and reaches OpInTrayUnit2 only if that is
// not "PFU".
constexpr UsbOptionCandidate kInTray[] = {
    CAND2("INTRAY", "Large Capacity Tray1", "BYPASSKIT", "ENABLE", "OpInTrayUnit4"),
    CAND2("INTRAY", "Large Capacity Tray2", "BYPASSKIT", "ENABLE", "OpInTrayUnit5"),
    CAND1("PFUNIT", "PFU", "OpInTrayUnit1"),
    CAND1("INTRAY", "Large Capacity Tray1", "OpInTrayUnit2"),
    CAND1("INTRAY", "Large Capacity Tray2", "OpInTrayUnit3"),
    CAND0("DisOpInTrayUnit"),
};
// The number is compared as a whole string, so "2/3" does not satisfy the row for "2". A punch kit
// with a number not listed here falls through to DisOpPunchKit.
constexpr UsbOptionCandidate kPunch[] = {
    CAND2("PUNCHKIT", "Punch Kit", "PUNCHKITNUM", "2", "OpPunchKit1"),
    CAND2("PUNCHKIT", "Punch Kit", "PUNCHKITNUM", "2/3", "OpPunchKit2"),
    CAND2("PUNCHKIT", "Punch Kit", "PUNCHKITNUM", "2/4", "OpPunchKit3"),
    CAND2("PUNCHKIT", "Punch Kit", "PUNCHKITNUM", "4", "OpPunchKit4"),
    CAND0("DisOpPunchKit"),
};
constexpr UsbOptionCandidate kSaddle[] = {CAND1("SADDLEKIT", "Saddle Unit", "SaddleKit1"), CAND0("DisSaddleKit")};
constexpr UsbOptionCandidate kStapler[] = {CAND1("STAPLEKIT", "Stapler", "OpStaplerUnit1"),
                                           CAND0("DisOpStaplerUnit")};
constexpr UsbOptionCandidate kStream[] = {CAND1("SMARTPUNCHUNIT", "ENABLE", "OpStreamPunch1"),
                                          CAND0("DisOpStreamPunch")};
constexpr UsbOptionCandidate kCover[] = {CAND1("PI", "Cover Sheet Feeder", "OpCoverSheetUnit1"),
                                         CAND0("DisOpCoverSheetUnit")};
constexpr UsbOptionCandidate kRing[] = {CAND1("RINGBINDKIT", "ENABLE", "OpRingBinder1"), CAND0("DisOpRingBinder")};
constexpr UsbOptionCandidate kZFold[] = {
    CAND2("ZFOLDUNIT", "Z Folding Unit", "ZFOLDUNITNUM", "2", "OpZFoldUnit1"),
    CAND2("ZFOLDUNIT", "Z Folding Unit", "ZFOLDUNITNUM", "2/3", "OpZFoldUnit2"),
    CAND2("ZFOLDUNIT", "Z Folding Unit", "ZFOLDUNITNUM", "2/4", "OpZFoldUnit3"),
    CAND0("DisOpZFoldUnit"),
};
constexpr UsbOptionCandidate kRelay[] = {CAND1("RELAYUNIT", "Relay Unit", "OpRelayUnit1"), CAND0("DisOpRelayUnit")};
constexpr UsbOptionCandidate kExtFns[] = {CAND1("THIRDPARTYFINISHERUNIT", "ENABLE", "OpExtFNSUnit1"),
                                          CAND0("DisOpExtFNSUnit")};
constexpr UsbOptionCandidate kExtFnsMiddle[] = {CAND1("THIRDPARTYFINISHERUNIT MIDDLE", "ENABLE", "OpExtFNSUnit1_Middle"),
                                                CAND0("DisOpExtFNSUnit_Middle")};
constexpr UsbOptionCandidate kStacker[] = {CAND1("OPENSTACKER", "ENABLE", "OpOpenStacker1"),
                                           CAND0("DisOpOpenStacker")};

// The count comes from sizeof, so cands has to name the array itself; a pointer would give a wrong
// count.
#define ROW(name, cands) {name, DWORD(sizeof cands / sizeof cands[0]), cands}
constexpr UsbOptionRow kOptionRows[] = {
    ROW("OpMachine", kMachine),       ROW("OpInTrayUnit", kInTray),         ROW("OpPunchKit", kPunch),
    ROW("OpSaddleKit", kSaddle),      ROW("OpStaplerUnit", kStapler),       ROW("OpStreamPunch", kStream),
    ROW("OpCoverSheetUnit", kCover),  ROW("OpRingBinder", kRing),           ROW("OpZFoldUnit", kZFold),
    ROW("OpRelayUnit", kRelay),       ROW("OpExtFNSUnit", kExtFns),         ROW("OpExtFNSUnit_Middle", kExtFnsMiddle),
    ROW("OpOpenStacker", kStacker),
};
static_assert(sizeof kOptionRows / sizeof kOptionRows[0] == 13);

// #n turns the number into text and the neighbouring literals join, so TRAY("InTray1", 1) yields
// "TRAY1PAPERSIZE" and so on. The keys are positional and have to keep the member order of
// UsbTrayRow.
#define TRAY(name, n)                                                                                     \
    {name, "TRAY" #n "PAPERSIZE", "TRAY" #n "PAPERDIRECTION", "TRAY" #n "PAPERTYPE", "TRAY" #n "PAPERWEIGHT", \
     "TRAY" #n "PAPERCOLOR", "TRAY" #n "PAPERHOLE", "TRAY" #n "PAPERSECONDSIDE"}
// InTrayLCT reads the same keys as InTray5, and InTrayManual the same as InTray6, so either name
// of a pair gets the same values.
constexpr UsbTrayRow kTrayRows[] = {
    TRAY("InTray1", 1), TRAY("InTray2", 2), TRAY("InTray3", 3),   TRAY("InTray4", 4),
    TRAY("InTray5", 5), TRAY("InTray6", 6), TRAY("InTrayLCT", 5), TRAY("InTrayManual", 6),
};

// No row has an empty value, so a size that is not listed maps to an empty keyword. A plain "B4"
// or "B5" means the ISO size; the JIS sizes have keys of their own.
constexpr UsbValueMap kSizes[] = {
    {"A3", "A3"},           {"A4", "A4"},           {"A5", "A5"},
    {"JISB4", "B4_JIS"},    {"JISB5", "B5_JIS"},    {"B4", "B4_ISO"},
    {"B5", "B5_ISO"},       {"P12X18", "12x18inch"}, {"LEDGER", "11x17inch"},
    {"LEGAL", "8half14"},   {"LETTER", "8half11"},  {"P8X13", "8x13"},
    {"INVOICE", "5half8half"}, {"ROC8K", "8K"},     {"ROC16K", "16K"},
    {"JPOST", "JpnPostcard"}, {"P9X11", "9x11inch"}, {"SRA3", "SRA3"},
    {"SRA4", "SRA4"},       {"LETTERTAB", "8half11TAB"}, {"A4TAB", "A4Tab"},
    {"A4TAB15MM", "A4Tab15MM"}, {"LETTERSTAB", "8half11STab"}, {"A4STAB", "A4STab"},
    {"A4STAB15MM", "A4STab15MM"},
};
constexpr UsbValueMap kDirections[] = {{"LEF", "MediaTypeList_Portrait"}, {"SEF", "MediaTypeList_Landscape"}};
// The default is the only row in this table and the two below it, so map_value() answers with it
// at once and the tray's own key is not looked up.
constexpr UsbValueMap kWeights[] = {{"", "MediaTypeList_Weight_Unknown"}};
constexpr UsbValueMap kColours[] = {{"", "MediaTypeList_Color_Unknown"}};
constexpr UsbValueMap kHoles[] = {{"", "MediaTypeList_Hole_Unknown"}};

// Media type over the type, colour and second-side values; an empty column matches any value.
struct UsbMediaTypeRow {
    const char *type, *colour, *secondSide, *keyword;
};
// The first matching row wins, so rows that test colour or second side stand before the plain row
// of the same type. PAPER with both colour and second side "ON" gives "Color", since that row
// comes first; THICK with second side "ON" gives "Thick1_2nd", and with anything else "Thick1".
constexpr UsbMediaTypeRow kMediaTypes[] = {
    {"PAPER", "ON", "", "Color"},         {"PAPER", "", "ON", "PlainPaper2nd"}, {"PAPER", "", "", "Plain"},
    {"SPECIAL", "", "", "Special"},       {"ENVELOPE", "", "", "Envelope"},     {"LETTERHEAD", "", "", "Letterhead"},
    {"SINGLESIDEDONLY", "", "", "SingleSided"},
    {"THICK", "", "ON", "Thick1_2nd"},    {"THICK", "", "", "Thick1"},
    {"THICK2", "", "ON", "Thick2_2nd"},   {"THICK2", "", "", "Thick2"},
    {"THICK3", "", "ON", "Thick3_2nd"},   {"THICK3", "", "", "Thick3"},
    {"THICK4", "", "ON", "Thick4_2nd"},   {"THICK4", "", "", "Thick4"},
    {"TRANSPARENCY", "", "", "OHP"},
};

// A record's own keyword, which need not end within its 32 bytes.
bool same_keyword_nocase(const char* field, const char* name) {
    // The 33rd byte stays zero and ends the string even when the keyword fills all 32 bytes.
    char own[33] = {};
    std::memcpy(own, field, 32);
    return _stricmp(own, name) == 0;
}

// Tells whether all of a candidate's conditions are met; with none, the answer is true. Each
// condition searches the whole list for an entry with both key and value, so when a key occurs
// twice either entry can meet it, whereas FindUsbStatusValue() sees only the first.
bool holds(const UsbStatusList* list, const UsbOptionCandidate& c) {
    for (DWORD i = 0; i < c.cConditions && i < 4; ++i) {
        const UsbCondition& cond = c.conditions[i];
        if (!cond.key || !*cond.key) continue;
        bool met = false;
        for (ULONGLONG e = 0; e < list->cEntries && !met; ++e)
            met = std::strcmp(list->pEntries[e].szKey, cond.key) == 0 &&
                  std::strcmp(list->pEntries[e].szValue, cond.value) == 0;
        if (!met) return false;
    }
    return true;
}

// Walks the map in order and returns the first keyword that fits. The result is never null:
// without a match or a default it is an empty string.
const char* map_value(const UsbStatusList* list, const char* key, const UsbValueMap* map, size_t n) {
    const char* value = nullptr;
    bool looked = false;
    for (size_t i = 0; i < n; ++i) {
        // A default ends the walk here, so rows placed behind it would not be reached.
        if (!*map[i].value) return map[i].keyword;
        // The flag, not the pointer, records that the search was made, so a key that is absent is
        // not searched for again on each row.
        if (!looked) {
            value = FindUsbStatusValue(list, key);
            looked = true;
        }
        if (value && std::strcmp(value, map[i].value) == 0) return map[i].keyword;
    }
    return "";
}

// A missing status value (null) satisfies only an empty column.
bool column_matches(const char* want, const char* have) { return !*want || (have && std::strcmp(want, have) == 0); }

const char* map_media_type(const UsbStatusList* list, const UsbTrayRow& row) {
    const char* type = FindUsbStatusValue(list, row.type);
    const char* colour = FindUsbStatusValue(list, row.colour);
    const char* second = FindUsbStatusValue(list, row.secondSide);
    for (const UsbMediaTypeRow& m : kMediaTypes)
        if (column_matches(m.type, type) && column_matches(m.colour, colour) && column_matches(m.secondSide, second))
            return m.keyword;
    return "";
}

}  // namespace

// The returned pointer leads into the list's own entries, so it must not be used after the list is
// freed.
const char* FindUsbStatusValue(const UsbStatusList* pList, const char* pszKey) {
    if (!pList || !pszKey) return nullptr;
    for (ULONGLONG i = 0; i < pList->cEntries; ++i)
        if (std::strcmp(pList->pEntries[i].szKey, pszKey) == 0) return pList->pEntries[i].szValue;
    return nullptr;
}

// Looks at every MODEL entry, not just the first, and accepts the list as soon as one names a
// supported model.
BOOL IsUsbSupportedModel(const UsbStatusList* pList) {
    if (!pList) return FALSE;
    for (ULONGLONG i = 0; i < pList->cEntries; ++i) {
        if (std::strcmp(pList->pEntries[i].szKey, "MODEL") != 0) continue;
        for (const char* model : kSupportedModels)
            if (std::strcmp(pList->pEntries[i].szValue, model) == 0) return TRUE;
    }
    return FALSE;
}

BOOL MapUsbOptions(const UsbStatusList* pList, DWORD cRecords, OptionAnswer* pRecords) {
    // This also turns away a null list, which holds() would dereference.
    if (!IsUsbSupportedModel(pList)) return FALSE;
    if (cRecords && !pRecords) return FALSE;
    for (DWORD r = 0; r < cRecords; ++r) {
        OptionAnswer& rec = pRecords[r];
        // Cleared before the search, so an option name that is not in the table ends with an empty
        // answer and not with an old one.
        std::memset(rec.answer, 0, sizeof rec.answer);
        for (const UsbOptionRow& row : kOptionRows) {
            if (!same_keyword_nocase(rec.option, row.option)) continue;
            for (DWORD c = 0; c < row.cCandidates; ++c) {
                if (holds(pList, row.candidates[c])) {
                    BdcSetKeyword(rec.answer, row.candidates[c].answer);
                    // Later candidates may hold too, the default above all, so the search has to
                    // stop at the first.
                    break;
                }
            }
            break;
        }
    }
    return TRUE;
}

BOOL MapUsbTrayStatus(const UsbStatusList* pList, DWORD cRecords, DevTrayStatus* pRecords) {
    if (!IsUsbSupportedModel(pList)) return FALSE;
    if (cRecords && !pRecords) return FALSE;
    for (DWORD r = 0; r < cRecords; ++r) {
        auto* rec = reinterpret_cast<BYTE*>(&pRecords[r]);
        DevTrayStatus& t = pRecords[r];
        // The tray name is read from the record after this reset, so the reset has to leave szTray
        // as it was.
        ResetTrayStatus(t);
        const UsbTrayRow* row = nullptr;
        for (const UsbTrayRow& tr : kTrayRows)
            if (!row && same_keyword_nocase(t.szTray, tr.tray)) row = &tr;
        // A tray name outside the table leaves the record as the reset made it, and the loop goes
        // on to the next one.
        if (!row || pList->cEntries == 0) continue;
        BdcSetKeyword(t.szSize, map_value(pList, row->size, kSizes, sizeof kSizes / sizeof kSizes[0]));
        // The counts 2 here and 1 below are written out by hand and have to follow the lengths of
        // their tables.
        BdcSetKeyword(t.szFeed, map_value(pList, row->direction, kDirections, 2));
        BdcSetKeyword(t.szMediaType, map_media_type(pList, *row));
        BdcSetKeyword(t.szWeight, map_value(pList, row->weight, kWeights, 1));
        BdcSetKeyword(t.szColor, map_value(pList, row->colour, kColours, 1));
        BdcSetKeyword(t.szHole, map_value(pList, row->hole, kHoles, 1));
        const DWORD one = 1;
        // Set for each record whose tray is in the table, even if the list has none of that tray's
        // keys. The copy goes by byte offset and so needs no alignment of the field.
        std::memcpy(rec + offsetof(DevTrayStatus, dwValue), &one, sizeof one);
    }
    return TRUE;
}
