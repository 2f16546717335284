// The dialog procedures VARNEL_C gives the sheet's pages: each forwards to VARNEL_U's page procedure of
// its name, refreshes the public DEVMODE when its page is left and reports the result at apply.
#pragma once
#include "plat/win.h"

// The thunk of a page's dialog template; null for a template that is no page of the driver.
DLGPROC PageThunkFor(DWORD templateId);
// The name of VARNEL_U's procedure behind that template; null for an unknown one.
const char* PageProcName(DWORD templateId);
INT_PTR ForwardPageMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, const char* name);
