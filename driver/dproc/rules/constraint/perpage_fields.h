// The per-page list columns bound to one entry of a per-page list instead of the DEVMODE.
#pragma once
#include "dproc/rules/constraint/feature_table.h"
#include "dproc/model/devmode/builtin_defaults.h"

// The field of the entry that stores the column's value, with its width code; false when the
// column has none in the entry.
BOOL GetPerPageField(const FeatureRow& row, PerPageRowImage* pEntry, BYTE** ppField, LONG* pWidth);
// Rebinds every per-page column row that has a field in the entry.
void BindPerPageFields(LONG changedControl, PerPageRowImage* pEntry);
