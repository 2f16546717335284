// Why a choice is restricted: one node per control and value, holding the constraint messages that
// the rule evaluation gathered for it. The combo hover tool-tip only reads the list.
#pragma once
#include "plat/types.h"

#define ITEM_REASON_CCH 4096

struct ItemReasonNode {
    DWORD dwCtrlId;
    LONG  nValue;
    LPWSTR pszText;               // ITEM_REASON_CCH units, held by the node
    ItemReasonNode* pNext;
};

extern ItemReasonNode* g_pItemReasons;

// Appends the text to the node of that control and value (made on first use); a text that would
// pass ITEM_REASON_CCH - 1 units is cut there. FALSE when memory fails.
BOOL AddItemReason(DWORD dwCtrlId, LONG nValue, LPCWSTR pszText);
void ClearItemReasons();
// The first node with that control and value, or null.
const ItemReasonNode* FindItemReason(DWORD dwCtrlId, LONG nValue);
