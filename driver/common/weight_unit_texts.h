// The texts of the eleven paper-weight units, which both VARNEL_U and VARNEL_D keep in a table of
// their own and fill from the description's weight-unit section.
#pragma once
#include "common/wrx_reader.h"
#include "plat/types.h"

#define WEIGHT_UNIT_COUNT 11

struct WeightUnitRow {
    char  unitKey[32];   // WeightUnit_<unit>, the key of the device's unit choice
    char  textKey[32];   // WeightUnitTxt_<unit>, the key of its text
    WCHAR text[48];      // empty until loaded
};
static_assert(sizeof(WeightUnitRow) == 160);

// The eleven units in their code order (0-10) with empty texts, and the empty end row.
void ResetWeightUnitTable(WeightUnitRow (&table)[WEIGHT_UNIT_COUNT + 1]);
// Each entry whose key is a unit's text key (compared exactly) gives that unit its text; 1 when the
// section exists.
BOOL LoadWeightUnitTable(WrxFile* pFile, LPCSTR pszSection, WeightUnitRow (&table)[WEIGHT_UNIT_COUNT + 1]);
