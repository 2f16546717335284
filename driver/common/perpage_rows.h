// The process-wide store of the ten per-page settings lists, made at attach.
#pragma once
#include "plat/types.h"

#define PERPAGE_LISTS 10
#define PERPAGE_SLOTS 256
#define PERPAGE_ROW_BYTES 1940   // one ISPageListData row

struct PerPageRowSlot {
    DWORD   dwState;
    HGLOBAL hRow;       // PERPAGE_ROW_BYTES, moveable, zero-filled
    LONG*   pRules;     // one value per constraint rule
    DWORD   cCount;
};

struct PerPageRowStore {
    PerPageRowSlot aSlot[PERPAGE_LISTS][PERPAGE_SLOTS];
    DWORD cSlots;       // slots made per list: the model's row limit when attached
};
extern PerPageRowStore g_PerPageRows;

// Row limit of the model: the per-page list's editable lines, never above the store's slots;
// 0 without a model, so that a process without a description allocates nothing.
DWORD PerPageRowLimit();
void AllocPerPageListRows(LONG nRules);
void FreePerPageListRows();
