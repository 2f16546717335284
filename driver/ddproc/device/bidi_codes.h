// Device codes of the bidirectional answers and the model keywords they become; nothing else lives here.
#pragma once
#include "plat/types.h"

#include <cstddef>

// A row without a keyword (nullptr) is a known code that names nothing.
struct BdcCodeRow {
    // Signed, because several tables use -1 as a regular code; callers cast the unsigned answer
    // field to LONG before the lookup.
    LONG code;
    const char* keyword;
};
// A view of a table with its length. It owns nothing, so it must point to an array that outlives
// it, as the constant tables here do.
struct BdcCodeTable {
    const BdcCodeRow* rows;
    size_t count;
};

// Checks a table at compile time. FindBdcCode stops at the first hit, so a second row with the
// same code could never be reached and its keyword would be lost without a sign.
template <size_t N>
constexpr bool codes_unique(const BdcCodeRow (&rows)[N])
{
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].code == rows[j].code) return false;
    return true;
}
// The argument must be the array itself. For a pointer, sizeof would give the pointer's size and
// the count would be wrong.
#define BDC_TABLE(name) BdcCodeTable{name, sizeof name / sizeof name[0]}

// Tray answers.
inline constexpr BdcCodeRow kPaperSizeCodes[] = {
    {2, "OutUserPaper"},     {259, "OutA3"},           {260, "OutA4"},          {261, "OutA5"},
    {516, "OutB4_JIS"},      {517, "OutB5_JIS"},       {772, "OutB4_ISO"},      {2323, "OutSRA3"},
    {2324, "OutSRA4"},       {3137, "Out9x11inch"},    {16644, "OutA4Tab"},     {33028, "OutA4Tab15MM"},
    {17935, "Out8half11Tab"}, {24836, "OutA4STab"},    {26127, "Out8half11STab"}, {37124, "OutA4STab15MM"},
    {1540, "Out12x18inch"},  {1541, "Out11x17inch"},   {1547, "Out8half14"},    {1551, "Out8half11"},
    {1560, "Out5half8half"}, {2051, "Out8K"},          {2052, "Out16K"},        {773, "OutB5_ISO"},
    {3587, "OutJpnPostcard"}, {1556, "Out8x13"},       {1, nullptr},
};
static_assert(sizeof kPaperSizeCodes / sizeof kPaperSizeCodes[0] == 27 && codes_unique(kPaperSizeCodes));

inline constexpr BdcCodeRow kFeedCodes[] = {
    {1, "MediaTypeList_Orient_Unknown"}, {2, "MediaTypeList_Portrait"}, {3, "MediaTypeList_Landscape"},
};

// Code 0 is a real weight class in this table, so a zero must not be treated as no answer; -1 is
// the code without a keyword.
inline constexpr BdcCodeRow kWeightCodes[] = {
    {-1, nullptr},          {17, "Weight40_49"},    {18, "Weight50_54"},    {19, "Weight50_61"},
    {0, "Weight62_71"},     {33, "Weight72_91"},    {34, "Weight72_80"},    {35, "Weight81_91"},
    {36, "Weight92_130"},   {37, "Weight131_161"},  {38, "Weight162_209"},  {65, "Weight210_244"},
    {66, "Weight245_300"},  {67, "Weight301_350"},
};
static_assert(sizeof kWeightCodes / sizeof kWeightCodes[0] == 14 && codes_unique(kWeightCodes));

// Here 0 names nothing, unlike in the weight table. The numbers need not be in sequence, because
// lookups go by code and not by position.
inline constexpr BdcCodeRow kColorCodes[] = {
    {0, nullptr}, {1, "White"}, {2, "Clear"}, {3, "Yellow"}, {4, "Pink"}, {5, "Blue"}, {6, "Green"},
    {7, "Goldenrod"}, {8, "Gray"}, {9, "Ivory"}, {10, "Orange"}, {13, "Red"}, {11, "Cream"},
    {12, "UserDefineColor"}, {15, "Other"},
};
static_assert(sizeof kColorCodes / sizeof kColorCodes[0] == 15 && codes_unique(kColorCodes));

// Three outcomes: -1 gives no keyword, while 0 and 1 both give one.
inline constexpr BdcCodeRow kHoleCodes[] = {{-1, nullptr}, {0, "Punch_OFF"}, {1, "Punch_ON"}};

// The -1 row has an empty keyword instead of a null one. Through set_code both end as an empty
// field, but code that tests the pointer sees a difference.
inline constexpr BdcCodeRow kWeightUnitCodes[] = {
    {0, "WeightUnit_g_m2"},          {1, "WeightUnit_kg_46x1000"},   {2, "WeightUnit_kg_kikux1000"},
    {3, "WeightUnit_Lb_Bondx500"},   {4, "WeightUnit_Lb_Indexx500"}, {5, "WeightUnit_Lb_Cvrxl500"},
    {6, "WeightUnit_kg_Ax1000"},     {7, "WeightUnit_kg_Bx1000"},    {8, "WeightUnit_Lb_Bookx500"},
    {9, "WeightUnit_Lb_Brstlx500"},  {10, "WeightUnit_Lb_Tagx500"},  {-1, ""},
};
static_assert(sizeof kWeightUnitCodes / sizeof kWeightUnitCodes[0] == 12 && codes_unique(kWeightUnitCodes));

// Media type of a tray: flag 1 needs the type code, flag 2 the colour code as well.
struct BdcMediaRule {
    DWORD flags;
    LONG type;
    LONG color;
    const char* keyword;
};
// The first matching row wins. Type 1 with colour 3 is Plain, because that row ignores the colour;
// type 0 with colour 3 is Yellow. Type 0 with colour 7 matches no row.
inline constexpr BdcMediaRule kTrayMediaRules[] = {
    {1, 1, 0, "Plain"},    {1, 25, 0, "Fine"},   {1, 97, 0, "BookNews"}, {1, 98, 0, "Embossed"},
    {1, 99, 0, "BlankInsert"},
    {3, 0, 1, "White"},    {3, 0, 2, "Clear"},   {3, 0, 3, "Yellow"},    {3, 0, 4, "Pink"},
    {3, 0, 5, "Blue"},     {3, 0, 6, "Green"},
};
static_assert(sizeof kTrayMediaRules / sizeof kTrayMediaRules[0] == 11);

// Entry papers and paper profiles.
inline constexpr BdcCodeRow kEntryMediaCodes[] = {
    {1, "Plain"}, {25, "Fine"}, {65, "OHP"}, {88, "CoatedA"}, {89, "CoatedB"}, {97, "BookNews"},
    {98, "Embossed"}, {99, "BlankInsert"}, {-1, ""},
};
static_assert(sizeof kEntryMediaCodes / sizeof kEntryMediaCodes[0] == 9 && codes_unique(kEntryMediaCodes));

// Has the same codes and keywords as kWeightCodes, except that -1 carries an empty text instead of
// a null pointer. A weight class added to one table usually has to be added to the other too.
inline constexpr BdcCodeRow kEntryWeightCodes[] = {
    {17, "Weight40_49"},   {18, "Weight50_54"},   {19, "Weight50_61"},   {0, "Weight62_71"},
    {33, "Weight72_91"},   {34, "Weight72_80"},   {35, "Weight81_91"},   {36, "Weight92_130"},
    {37, "Weight131_161"}, {38, "Weight162_209"}, {65, "Weight210_244"}, {66, "Weight245_300"},
    {67, "Weight301_350"}, {-1, ""},
};
static_assert(sizeof kEntryWeightCodes / sizeof kEntryWeightCodes[0] == 14 && codes_unique(kEntryWeightCodes));

// Has no row for 0, so that code is unknown here and FindBdcCode returns null, whereas kColorCodes
// has a row for it.
inline constexpr BdcCodeRow kEntryColorCodes[] = {
    {1, "White"}, {2, "Clear"}, {3, "Yellow"}, {4, "Pink"}, {5, "Blue"}, {6, "Green"}, {7, "Goldenrod"},
    {8, "Gray"}, {9, "Ivory"}, {10, "Orange"}, {11, "Cream"}, {12, "UserDefineColor"}, {13, "Red"},
    {15, "Other"}, {-1, ""},
};
static_assert(sizeof kEntryColorCodes / sizeof kEntryColorCodes[0] == 15 && codes_unique(kEntryColorCodes));

inline constexpr BdcCodeRow kEntryPunchCodes[] = {{0, "Punch_OFF"}, {1, "Punch_ON"}, {-1, ""}};

// Smaller than kEntryMediaCodes: 65, 88 and 89 have no row, so a lookup of these codes returns
// null here.
inline constexpr BdcCodeRow kProfileMediaCodes[] = {
    {1, "Plain"}, {25, "Fine"}, {97, "BookNews"}, {98, "Embossed"}, {99, "BlankInsert"}, {-1, ""},
};
static_assert(codes_unique(kProfileMediaCodes));

// The row of a code, or null when the table has none.
inline const BdcCodeRow* FindBdcCode(BdcCodeTable t, LONG code)
{
    // A plain linear search, so the order of the rows does not matter. Callers must handle two
    // cases: no row at all, and a row whose keyword is null.
    for (size_t i = 0; i < t.count; ++i)
        if (t.rows[i].code == code) return &t.rows[i];
    return nullptr;
}
