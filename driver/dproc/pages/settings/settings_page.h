// The printer sheet's Settings page (template 208): its procedure is exported for VARNEL_C's sheet.
#pragma once
#include <cstddef>

#include "common/dev_option.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define SETTINGS_PAGE_ID 157        // hints, constraints and VARNEL_D's hook know the page by it
#define SETTINGS_HELP_CONTEXT 8000

PLAT_EXPORT INT_PTR Prc_PrnSettingsProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// After the check of a switch whose check may change other fields of the block: a refusal (100) puts
// the whole block kept before the change back, a declined warning (101) only the switch (16 bits at
// offSwitch); any other result keeps everything.
void UndoRefusedSwitch(DevOption* pDev, const DevOption& before, size_t offSwitch, LONG nResult);

// The shared-forms switch (3287) turned on opens the folder dialog with the switch on already, for the
// folder check reads it; a dialog not closed with OK puts the switch off again. The page's handler and
// the host's opener both run the two around the dialog.
void BeginSharedFolderSwitch(PageContext ctx);
void EndSharedFolderSwitch(PageContext ctx, INT_PTR nResult);

// What the page reads as it starts (the My Tab management values, the preserved output method's state)
// and what its apply stores (the user's output method when the preservation changed, the My Tab
// management values and the shared arrangement): the dialogs of the page leave their stores to it.
void LoadSettingsPageStores(PageContext ctx);
void StoreSettingsPageStores(PageContext ctx);
