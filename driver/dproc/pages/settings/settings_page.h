// The printer sheet's Settings page (template 208): its procedure is exported for VARNEL_C's sheet.
#pragma once
#include <cstddef>

#include "common/dev_option.h"
#include "plat/win.h"

#define SETTINGS_PAGE_ID 157        // hints, constraints and VARNEL_D's hook know the page by it
#define SETTINGS_HELP_CONTEXT 8000

PLAT_EXPORT INT_PTR Prc_PrnSettingsProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);

// After the check of a switch whose check may change other fields of the block: a refusal (100) puts
// the whole block kept before the change back, a declined warning (101) only the switch (16 bits at
// offSwitch); any other result keeps everything.
void UndoRefusedSwitch(DevOption* pDev, const DevOption& before, size_t offSwitch, LONG nResult);
