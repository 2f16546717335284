// The printer sheet's Settings page (template 208): its procedure is exported for VARNEL_C's sheet.
#pragma once
#include "plat/win.h"

#define SETTINGS_PAGE_ID 157        // hints, constraints and VARNEL_D's hook know the page by it
#define SETTINGS_HELP_CONTEXT 8000

PLAT_EXPORT INT_PTR Prc_PrnSettingsProc(HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
