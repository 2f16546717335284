// What a per-page list that was never used starts from.
#pragma once
#include "common/registry_lists.h"

// A list without a name takes the display name of its list option (feature "PerPageSetting") and the default tab paper in
// both tab blocks: 1. A list that has a name is left alone: 0.
BOOL InitPerPageListDefault(InterSheetList* pList, int nList);
