// The pages whose control groups My Tab can show, and the groups themselves.
#pragma once
#include "plat/win.h"

// One page that My Tab takes groups from; its procedure runs the page's handlers for the clones.
struct MyTabPageRow {
    LONG        nTemplateId;     // the tall template of VARNEL_S
    const char* pszProcName;
    DLGPROC     pfnProc;
    const char* pszDispSection;  // the page's display strings
};
// Seven rows and a zero row; a row's index is the page's slot.
extern const MyTabPageRow MyTabPageTable[];
#define MYTAB_PAGE_ROWS 7

// For each page its template id, its groups (control ids, the first the group's head, each group
// ended by -1), then -2; 0 ends the table. Process-wide: My Tab adapts it to the model.
#define MYTAB_GROUP_VALUES 411
extern LONG MyTabGroupTable[MYTAB_GROUP_VALUES];

// The slot of a page's tall template, or -1.
int FindMyTabPageSlot(LONG nTemplateId);

// The values behind a page's template id in the group table, up to its -2 (exclusive); null when the
// page has no groups there.
const LONG* FindMyTabPageGroups(LONG nTemplateId);
