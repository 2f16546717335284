// What VARNEL_U holds for the whole process from attach to detach: its module, its two resource
// libraries, the web-service lock and the rules' version part. Everything in the library reads it, so
// it stands apart from the start-up that fills it.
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
