// Process attach and detach of VARNEL_U: what the library makes once and gives back at unload.
#pragma once
#include "plat/types.h"
#include "plat/sync.h"

struct FrameworkState {
    HINSTANCE hInstance;
    HMODULE   hImgRes;        // VARNEL_R
    HMODULE   hDlgRes;        // VARNEL_S; kept until the process ends
    CRITICAL_SECTION csTrls;  // every call into the device web-service library
    BOOL      bLockReady;
};
extern FrameworkState g_Framework;

// Composite version part of the constraint rules: "5" unless the rule file carries its own.
extern WCHAR VersionCst[32];

void FrameworkAttach(HINSTANCE hInstance);
void FrameworkDetach();
