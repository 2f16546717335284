// Option keywords of rules resolved to option indices and values, with the per-check cache.
#pragma once
#include <cstdint>

#include "dproc/rules/constraint/feature_table.h"

// Special option indices.
enum : LONG {
    OPT_NONE = 0xFFFF, OPT_NO_LIST = 0xFFFE, OPT_ANY = 0xFFFD, OPT_NO_VALUE = 0xFFFC,
    OPT_DEFAULT_PAPER = 0xFFEF, OPT_USER_PAPER = 0xFFEE, OPT_USER_LONG_PAPER = 0xFFED, OPT_USER_LARGE_PAPER = 0xFFEC,
};
inline bool IsCustomSizeClass(LONG i) { return i == OPT_USER_PAPER || i == OPT_USER_LONG_PAPER || i == OPT_USER_LARGE_PAPER; }

struct OptionKeyCacheSlot {
    WCHAR    Key[32];    // not terminated at 32 characters
    LONG     Row;
    LONG     Index;
    uint64_t Length;
};
static_assert(sizeof(OptionKeyCacheSlot) == 80);
inline constexpr size_t kOptionKeyCacheSlots = 32173;

// The cache of the check in progress; null when none (lookups then walk the lists).
extern OptionKeyCacheSlot* g_pOptionKeyCache;
// Start and end of a check's cache; a failed allocation leaves the check uncached.
void BeginOptionKeyCache();
void EndOptionKeyCache();

// The number an edit-field option keyword stands for; OPT_NONE when it is not a whole number.
LONG ParseEditOptionValue(const WCHAR* pszKeyword);
LONG FindOptionIndex(const WCHAR* pszKeyword, LONG row);
LONG OptionIndexToValue(LONG row, LONG index);
// Option n of a list, counted in steps of the first record's size; null past the end.
OptionItem* OptionAt(OptionItem* pList, LONG n);
