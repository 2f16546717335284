// Small objects that dialogs build on their stack: the face names their font enumeration finds,
// and the wait cursor around long queries. Each starts with a table whose one entry destroys it.
#pragma once
#include "plat/win.h"

#define UIOBJ_DELETE_SELF 0x1   // Destroy also frees the object (never for one on the stack)

struct UiObjectVtbl {
    void (*destroy)(void* self, UINT flags);
};

#define FONTNAME_CCH 65
struct FontNameNode {
    WCHAR szFaceName[FONTNAME_CCH];
    LOGFONTW lf;
    FontNameNode* pNext;
};

struct FontNameList {
    const UiObjectVtbl* vtbl;
    FontNameNode* pHead;
};

void InitFontNameList(FontNameList* pList);
// A face already in the list (compared with case) is not added again; a longer name is cut to 64.
void AddFontName(FontNameList* pList, LPCWSTR pszFaceName, const LOGFONTW* pLogFont);
void TermFontNameList(FontNameList* pList);

struct WaitCursor {
    const UiObjectVtbl* vtbl;
    INT     nCount;
    HCURSOR hSaved;   // shown before the first Begin
    HCURSOR hWait;
};

void InitWaitCursor(WaitCursor* pWait);
void BeginWaitCursor(WaitCursor* pWait);
void EndWaitCursor(WaitCursor* pWait);
void TermWaitCursor(WaitCursor* pWait);

// The object's own destroying operation, through its table.
inline void DestroyUiObject(void* pObject, UINT flags)
{
    (*static_cast<const UiObjectVtbl* const*>(pObject))->destroy(pObject, flags);
}
