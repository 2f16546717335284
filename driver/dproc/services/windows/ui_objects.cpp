// The face-name list and the wait cursor.
#include <cstring>

#include "dproc/services/windows/ui_objects.h"

namespace {

// Without UIOBJ_DELETE_SELF the block stays allocated. With the flag it must have come from
// LocalAlloc.
void destroy_base(void* self, UINT flags)
{
    if (flags & UIOBJ_DELETE_SELF)
        LocalFree(self);
}

void destroy_font_list(void* self, UINT flags)
{
    // The nodes go first, since they are reached through the block that destroy_base may free.
    TermFontNameList(static_cast<FontNameList*>(self));
    destroy_base(self, flags);
}

void destroy_wait_cursor(void* self, UINT flags)
{
    TermWaitCursor(static_cast<WaitCursor*>(self));
    destroy_base(self, flags);
}

const UiObjectVtbl kBaseVtbl = {destroy_base};
const UiObjectVtbl kFontListVtbl = {destroy_font_list};
const UiObjectVtbl kWaitCursorVtbl = {destroy_wait_cursor};

}  // namespace

void InitFontNameList(FontNameList* pList)
{
    pList->vtbl = &kFontListVtbl;
    pList->pHead = nullptr;
}

// Walks the links rather than the nodes, so ppTail ends at the null link to fill: pHead for an
// empty list, otherwise the last node's pNext. Names thus keep the order of their arrival, and a
// repeated name returns early with the first LOGFONTW kept.
void AddFontName(FontNameList* pList, LPCWSTR pszFaceName, const LOGFONTW* pLogFont)
{
    if (!pList || !pszFaceName || !pLogFont)
        return;
    FontNameNode** ppTail = &pList->pHead;
    for (; *ppTail; ppTail = &(*ppTail)->pNext) {
        // A stored name is cut to 64, so a longer face compares by its cut form.
        WCHAR cut[FONTNAME_CCH];
        lstrcpynW(cut, pszFaceName, FONTNAME_CCH);
        if (lstrcmpW((*ppTail)->szFaceName, cut) == 0)
            return;
    }
    // LPTR zeroes the node, so its pNext already ends the list.
    auto* node = static_cast<FontNameNode*>(LocalAlloc(LPTR, sizeof(FontNameNode)));
    if (!node)
        return;
    lstrcpynW(node->szFaceName, pszFaceName, FONTNAME_CCH);
    node->lf = *pLogFont;
    *ppTail = node;
}

void TermFontNameList(FontNameList* pList)
{
    if (!pList)
        return;
    for (FontNameNode* n = pList->pHead; n;) {
        // Read before the node is freed, because the link lies inside it.
        FontNameNode* next = n->pNext;
        LocalFree(n);
        n = next;
    }
    pList->pHead = nullptr;
    pList->vtbl = &kBaseVtbl;
}

void InitWaitCursor(WaitCursor* pWait)
{
    pWait->vtbl = &kWaitCursorVtbl;
    pWait->nCount = 0;
    pWait->hSaved = nullptr;
    pWait->hWait = LoadCursorW(nullptr, IDC_WAIT);
}

void BeginWaitCursor(WaitCursor* pWait)
{
    if (pWait->nCount < 0) {
        SetCursor(pWait->hSaved);
        pWait->nCount = 0;
        return;
    }
    const HCURSOR hPrev = SetCursor(pWait->hWait);
    // Only the outermost call saves the previous cursor; a nested one would save the wait cursor
    // itself. Two begins and two ends count 1, 2, 1, 0, and the saved cursor returns at the last.
    if (pWait->nCount == 0)
        pWait->hSaved = hPrev;
    ++pWait->nCount;
}

void EndWaitCursor(WaitCursor* pWait)
{
    if (--pWait->nCount <= 0) {
        pWait->nCount = 0;
        SetCursor(pWait->hSaved);
    } else {
        // An outer wait is still running, so the wait cursor is set again in case something
        // changed it meanwhile.
        SetCursor(pWait->hWait);
    }
}

void TermWaitCursor(WaitCursor* pWait)
{
    if (pWait->nCount > 0)
        SetCursor(pWait->hSaved);
}
