// The static descriptions of the printer queries: which object answers which option, where each
// consumable's level lives, and the columns of the overlay and colour-profile tables.
#include "ddproc/device/mib_queries.h"
#include "ddproc/device/mib_tables.h"

namespace {

// Columns of the standard host resources storage table. The row index comes from the suffix field
// of each candidate.
#define HR_STORAGE_TYPE ".1.3.6.1.2.1.25.2.3.1.2"
#define HR_STORAGE_SIZE ".1.3.6.1.2.1.25.2.3.1.5"
#define HR_STORAGE_REMOVABLE "1.3.6.1.2.1.25.2.1.5"
#define HR_STORAGE_FIXED "1.3.6.1.2.1.25.2.1.4"
#define PRT_INPUT_TYPE ".1.3.6.1.2.1.43.8.2.1.2"
#define PRIVATE_ARC ".1.3.6.1.4.1.40729"
// The column number is turned into text and joined to its neighbours at compile time: column 3
// ends in ".12.1.1.3.1". The walks then append the row, such as ".7".
#define OVERLAY_COLUMN(k) PRIVATE_ARC ".1.1.1.1.6.12.1.1." #k ".1"
#define PROFILE_COLUMN(k) PRIVATE_ARC ".1.1.1.1.6.13.1.1." #k ".1"

// There is no default row, so a device with any other identifier leaves the answer empty.
const MibAnswerRow kMachine[] = {
    {"OpMachine1", ".1.3.6.1.2.1.1.2", ".0", kMatchOid, PRIVATE_ARC ".1.1.1.1.1.10.1.1"},
    {"OpMachine2", ".1.3.6.1.2.1.1.2", ".0", kMatchOid, PRIVATE_ARC ".1.1.1.1.1.11.1.1"},
};
// Each row is an exact match against the same object, so 1024 is found only on the eighth request,
// and a size between the steps, such as 300, gets no answer.
const MibAnswerRow kMemory[] = {
    {"128MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "128"},  {"256MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "256"},
    {"384MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "384"},  {"512MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "512"},
    {"640MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "640"},  {"768MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "768"},
    {"896MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "896"},  {"1024MB", HR_STORAGE_SIZE, ".1", kMatchInteger, "1024"},
};
// Order decides when several rows fit: removable storage at both .3 and .2 answers
// EnaOpMemoryCard1COK, because .3 is asked first.
const MibAnswerRow kMemoryCard[] = {
    {"EnaOpMemoryCard1COK", HR_STORAGE_TYPE, ".3", kMatchOid, HR_STORAGE_REMOVABLE},
    {"EnaOpMemoryCard1COK", HR_STORAGE_TYPE, ".5", kMatchOid, HR_STORAGE_REMOVABLE},
    {"EnaOpMemoryCard1CNG", HR_STORAGE_TYPE, ".2", kMatchOid, HR_STORAGE_REMOVABLE},
    {"EnaOpMemoryCard1CNG", HR_STORAGE_TYPE, ".4", kMatchOid, HR_STORAGE_REMOVABLE},
    {"EnaOpMemoryCard1", HR_STORAGE_TYPE, ".2", kMatchOid, HR_STORAGE_REMOVABLE},
    {"EnaOpMemoryCard1", HR_STORAGE_TYPE, ".3", kMatchOid, HR_STORAGE_REMOVABLE},
    {"DisOpMemoryCard1", "", "", kMatchPresent, ""},
};
const MibAnswerRow kHdd[] = {
    {"EnaOpHDD", HR_STORAGE_TYPE, ".2", kMatchOid, HR_STORAGE_FIXED},
    {"DisOpHDD", "", "", kMatchPresent, ""},
};
// The number serves three times: TRAY_ROWS(3) defines kInTray3, asks for instance ".1.3" and
// answers EnaOpInTray3 or DisOpInTray3.
#define TRAY_ROWS(n)                                                  \
    const MibAnswerRow kInTray##n[] = {                               \
        {"EnaOpInTray" #n, PRT_INPUT_TYPE, ".1." #n, kMatchPresent, ""}, \
        {"DisOpInTray" #n, "", "", kMatchPresent, ""},                \
    };
TRAY_ROWS(2)
TRAY_ROWS(3)
TRAY_ROWS(4)
TRAY_ROWS(5)
const MibAnswerRow kDuplex[] = {
    {"EnaOpDuplex", ".1.3.6.1.2.1.43.13.4.1.2", ".1.2", kMatchPresent, ""},
    {"DisOpDuplex", "", "", kMatchPresent, ""},
};
const MibAnswerRow kOutTray1[] = {
    {"EnaOpOutTray1", PRIVATE_ARC ".1.1.1.5.6.3.1.5", ".1", kMatchInteger, "11"},
    {"DisOpOutTray1", "", "", kMatchPresent, ""},
};
// With the default as its only row, the option is answered without any request.
const MibAnswerRow kOutTray2[] = {{"DisOpOutTray2", "", "", kMatchPresent, ""}};
const MibAnswerRow kOutTray3[] = {{"DisOpOutTray3", "", "", kMatchPresent, ""}};
const MibAnswerRow kOutTray4[] = {{"DisOpOutTray4", "", "", kMatchPresent, ""}};

// Needs the array itself, since sizeof on a pointer would give a wrong row count.
#define ROW(name, rows) {name, sizeof(rows) / sizeof(rows[0]), rows}
const MibOptionRow kOptions[] = {
    ROW("OpMachine", kMachine),   ROW("OpMemory", kMemory),     ROW("OpMemoryCard1", kMemoryCard),
    ROW("OpHDD", kHdd),           ROW("OpInTray2", kInTray2),   ROW("OpInTray3", kInTray3),
    ROW("OpInTray4", kInTray4),   ROW("OpInTray5", kInTray5),   ROW("OpDuplex", kDuplex),
    ROW("OpOutTray1", kOutTray1), ROW("OpOutTray2", kOutTray2), ROW("OpOutTray3", kOutTray3),
    ROW("OpOutTray4", kOutTray4),
};
// Guards the literal 13 in kOptionInfo below: adding an option without raising both numbers breaks
// the build or hides the new row.
static_assert(sizeof(kOptions) / sizeof(kOptions[0]) == 13);

// The count is 0 and rows is null, so readers must check the count before touching a row.
const MibReqInfo kModelCheckInfo = {0, nullptr};
const MibReqInfo kOptionInfo = {13, kOptions};

// Columns are name, kind, prefix, inverted flag, suffix and colour. A COLORREF keeps red in its
// low byte, so 0xFFFF00 is cyan, 0xFF00FF magenta and 0x00FFFF yellow. Only kinds 1 and 2 need a
// suffix, as the others send no request.
const MibSupplyRow kSupplies[] = {
    {"Consumable1", 0, 0, 0, "", 0},
    {"Consumable2", 1, 1, 0, ".1.1", 0xFFFF00},
    {"Consumable3", 1, 1, 0, ".1.2", 0xFF00FF},
    {"Consumable4", 1, 1, 0, ".1.3", 0x00FFFF},
    {"Consumable5", 1, 1, 0, ".1.4", 0},
    {"Consumable6", 3, 0, 0, "", 0},
    {"Consumable7", 3, 1, 0, "", 0},
    {"Consumable8", 3, 1, 0, "", 0},
    {"Consumable9", 3, 1, 0, "", 0},
    {"Consumable10", 3, 1, 0, "", 0},
    {"Consumable11", 2, 0, 1, ".1.8", 0},
    {"Consumable12", 3, 0, 0, "", 0},
    {"", kSupplyEndKind, 0, 0, "", 0},
};
// Capacity comes first and level second; swapping them would turn the percentage upside down. The
// 13 rows include the end row, whose kind 999 is the stop mark for users of GET_MrkSupItemList,
// which returns no count.
const MibSupplyReqInfo kSupplyInfo = {".1.3.6.1.2.1.43.11.1.1.8", ".1.3.6.1.2.1.43.11.1.1.9", 13, kSupplies};

const MibKeywordCode kStorage[] = {{"OvlForm_Memory", 3}, {"OvlForm_HDD", 4}, {"OvlForm_Flash", 5}};
// Here column 3 is the name and column 4 the description; the profile table below has them the
// other way round.
const MibOverlayReqInfo kOverlayInfo = {OVERLAY_COLUMN(3), OVERLAY_COLUMN(4), OVERLAY_COLUMN(5), 3, kStorage};

const LONG kOverlayType1[] = {1};
const LONG kOverlayType2[] = {2};
// Indexed by the caller's kind: 0 accepts type 1, and 1 accepts type 2.
const MibValueList kOverlayKinds[2] = {{OVERLAY_COLUMN(2), 1, kOverlayType1}, {OVERLAY_COLUMN(2), 1, kOverlayType2}};

const MibKeywordCode kLocations[] = {
    {"Prof_Memory", 3}, {"Prof_HDD", 4}, {"Prof_MemoryCard1", 5}, {"internalROM", 1}, {"internalHD", 2}};
const MibKeywordCode kColourSpaces[] = {{"Prof_RGB", 6}, {"Prof_CMYK", 10}};
// The groups overlap on purpose of the lookup: type 4 is in the first two and type 3 in the last
// two, while 1 and 2 belong to the first alone.
const LONG kGroup1[] = {1, 2, 4};
const LONG kGroup2[] = {3, 4};
const LONG kGroup3[] = {3};
// The initialisers follow the field order of MibProfileReqInfo, not the column numbers, so the
// location (column 2) comes after the type (column 5).
const MibProfileReqInfo kProfileInfo = {
    PROFILE_COLUMN(3), PROFILE_COLUMN(4), PROFILE_COLUMN(5), PROFILE_COLUMN(2), 5, kLocations, PROFILE_COLUMN(6),
    2, kColourSpaces,
    {{PROFILE_COLUMN(5), 3, kGroup1}, {PROFILE_COLUMN(5), 2, kGroup2}, {PROFILE_COLUMN(5), 1, kGroup3}}};

}  // namespace

// No range check: a kind above 1 would read past the array, so MIB_OverlayRequest rejects it
// beforehand.
const MibValueList& OverlayKindValues(DWORD kind) { return kOverlayKinds[kind]; }

// This and the getters below return static tables, which callers must neither change nor free.
PLAT_EXPORT const MibSupplyRow* GET_MrkSupItemList() { return kSupplies; }
PLAT_EXPORT const MibReqInfo* MIB_ModelCheckInfo() { return &kModelCheckInfo; }
PLAT_EXPORT const MibReqInfo* MIB_OptionReqInfo() { return &kOptionInfo; }
PLAT_EXPORT const MibSupplyReqInfo* MIB_MrkSupReqInfo() { return &kSupplyInfo; }
PLAT_EXPORT const MibOverlayReqInfo* MIB_OvlReqInfo() { return &kOverlayInfo; }
PLAT_EXPORT const MibProfileReqInfo* MIB_CMProfReqInfo() { return &kProfileInfo; }
