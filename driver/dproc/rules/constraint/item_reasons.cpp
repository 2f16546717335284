// The module-wide list of item reasons; rebuilt by each rule evaluation.
#include <new>

#include "dproc/rules/constraint/item_reasons.h"
#include "plat/win.h"

// Keeps a singly linked list of texts keyed by control and value: AddItemReason finds or appends a
// node and extends its text, FindItemReason scans the list, ClearItemReasons frees it all.
// Pointers taken from the list die at the next clear.
ItemReasonNode* g_pItemReasons = nullptr;

BOOL AddItemReason(DWORD dwCtrlId, LONG nValue, LPCWSTR pszText)
{
    ItemReasonNode* node = const_cast<ItemReasonNode*>(FindItemReason(dwCtrlId, nValue));
    if (!node) {
        node = new (std::nothrow) ItemReasonNode{dwCtrlId, nValue, nullptr, nullptr};
        if (!node)
            return FALSE;
        // The zeroed buffer lets the later lstrlenW see an empty text, and the node is linked only
        // once it has one, so a failed allocation leaves the list as it was.
        node->pszText = new (std::nothrow) WCHAR[ITEM_REASON_CCH]();
        if (!node->pszText) {
            delete node;
            return FALSE;
        }
        ItemReasonNode** tail = &g_pItemReasons;
        while (*tail)
            tail = &(*tail)->pNext;
        *tail = node;
    }
    if (pszText) {
        int used = lstrlenW(node->pszText);
        for (; *pszText && used < ITEM_REASON_CCH - 1; ++pszText)
            node->pszText[used++] = *pszText;
        node->pszText[used] = 0;
    }
    return TRUE;
}

void ClearItemReasons()
{
    for (ItemReasonNode* p = g_pItemReasons; p;) {
        ItemReasonNode* next = p->pNext;
        delete[] p->pszText;
        delete p;
        p = next;
    }
    g_pItemReasons = nullptr;
}

const ItemReasonNode* FindItemReason(DWORD dwCtrlId, LONG nValue)
{
    for (const ItemReasonNode* p = g_pItemReasons; p; p = p->pNext)
        if (p->dwCtrlId == dwCtrlId && p->nValue == nValue)
            return p;
    return nullptr;
}
