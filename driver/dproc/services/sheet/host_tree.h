// Keeping a plug-in host's option tree in step with the private settings. The pages call these at
// their usual points; only a host record owns such a tree, and nothing in this package makes one,
// so for every context VARNEL_C passes they return at once.
#pragma once
#include "common/devdmode.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/types.h"

void SetTreeItemSel(PageContext ctx, DWORD dwDmPubId, LONG lSel);
void SetTreeItemSelByName(PageContext ctx, DWORD dwDmPubId, LPCWSTR pszNameOrId);
void SetTreeItem464Sel(PageContext ctx, DWORD dwStringId, LONG lSel);
void SelectTreeLastForm(PageContext ctx);
void SetTreeCollateCheck(PageContext ctx, DWORD dwDmPubId, BOOL bOn);
void NotifySheetHostApply(PageContext ctx);
void PushDevOptionsToTree(PageContext ctx, const DevOption* pdo);
void SaveTreeFreeMem(PageContext ctx);
void UpdateCmnPageItems(HWND hPage, PageContext ctx);

// These take the host record itself; with no item tree they give the answers of an absent item.
int IsTreeItem419On(const void* pHostRecord);
int FixNupForRawSpool(void* pHostRecord);
int FixBookletForRawSpool(void* pHostRecord);
