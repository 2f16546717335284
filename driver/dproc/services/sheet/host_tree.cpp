// The host option-tree bridge. A SheetState has no host tree, and host records are never made in
// this package (the accessors answer them as no context), so each operation has nothing to keep
// in step and returns at once.
#include "dproc/services/sheet/host_tree.h"

void SetTreeItemSel(PageContext, DWORD, LONG) {}
void SetTreeItemSelByName(PageContext, DWORD, LPCWSTR) {}
void SetTreeItem464Sel(PageContext, DWORD, LONG) {}
void SelectTreeLastForm(PageContext) {}
void SetTreeCollateCheck(PageContext, DWORD, BOOL) {}
void NotifySheetHostApply(PageContext) {}
void PushDevOptionsToTree(PageContext, const DevOption*) {}
void SaveTreeFreeMem(PageContext) {}
void UpdateCmnPageItems(HWND, PageContext) {}

// No item 419 in a tree: layouts stay available.
int IsTreeItem419On(const void*) { return 1; }
int FixNupForRawSpool(void*) { return 0; }
int FixBookletForRawSpool(void*) { return 0; }
