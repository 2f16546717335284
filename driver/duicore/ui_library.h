// VARNEL_C's hold on its own module and on VARNEL_U: the UI procedure library loaded beside it, and
// the exports of it that are bound once for the whole process.
#pragma once
#include "common/system_library.h"
#include "plat/win.h"

struct TRLSCom;

// The exports bound at attach; each null when VARNEL_U or the export is missing, and the caller
// then skips the call.
struct UiExports {
    TRLSCom* (*TRLSCom_Create)();
    void (*TRLSCom_Delete)(TRLSCom*);
    FARPROC Bidi_PrnterEvent_Initialize;
    FARPROC Bidi_DocumentPropertySheets_Init;
    FARPROC Bidi_DevicePropertySheets_Init;
    FARPROC Bidi_PrintStart_GetAuthCapability;
    FARPROC Bidi_PrintStart_VerifyAndEncryptKey;
    FARPROC Bidi_PrintStart_GetEncryptionKey;
    FARPROC Bidi_PrintStart_IsCommunicate;
    FARPROC CheckEnvelopeFusingUnitDepend;
};
extern UiExports g_UiExports;

// Held while the job identifier is made and while the document sheet's start-up device query runs; made at
// attach and deleted at detach.
extern CRITICAL_SECTION DeviceQueryLock;

// VARNEL_C's own module: the folder of its sibling files.
void SetCoreModule(HMODULE hModule);
HMODULE GetCoreModule();

// VARNEL_U, loaded from VARNEL_C's folder on first use; null when it cannot be loaded, and the next
// call tries again.
HMODULE GetUiProcLibrary();
// Fills g_UiExports from GetUiProcLibrary, in the order of the table; a later load of VARNEL_U does
// not refill it.
void BindUiExports();
// Frees VARNEL_U when it was loaded and clears the handle and the bindings.
void FreeUiProcLibrary();

