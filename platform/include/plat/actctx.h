// Activation contexts. This platform has one version of the common controls, so a context
// changes nothing: contexts are made, counted, activated and deactivated in order, and checked,
// so that code that runs its calls inside its module's context works unchanged.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#define ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID 0x00000001
#define ACTCTX_FLAG_LANGID_VALID 0x00000002
#define ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID 0x00000004
#define ACTCTX_FLAG_RESOURCE_NAME_VALID 0x00000008
#define ACTCTX_FLAG_SET_PROCESS_DEFAULT 0x00000010
#define ACTCTX_FLAG_APPLICATION_NAME_VALID 0x00000020
#define ACTCTX_FLAG_HMODULE_VALID 0x00000080

#define DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION 0x00000001

struct ACTCTXW {
    ULONG cbSize;
    DWORD dwFlags;
    LPCWSTR lpSource;
    USHORT wProcessorArchitecture;
    WORD wLangId;
    LPCWSTR lpAssemblyDirectory;
    LPCWSTR lpResourceName;
    LPCWSTR lpApplicationName;
    HMODULE hModule;
};
typedef ACTCTXW* PACTCTXW;
typedef const ACTCTXW* PCACTCTXW;
static_assert(sizeof(ACTCTXW) == 56 && offsetof(ACTCTXW, lpAssemblyDirectory) == 24 && offsetof(ACTCTXW, hModule) == 48);

// INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER for a record of another size or one that names
// neither a source file nor a module.
PLAT_EXPORT HANDLE CreateActCtxW(PCACTCTXW pActCtx);
PLAT_EXPORT void AddRefActCtx(HANDLE hActCtx);
PLAT_EXPORT void ReleaseActCtx(HANDLE hActCtx);
// Contexts are activated per thread, one over the other; the cookie names the activation.
PLAT_EXPORT BOOL ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie);
// The cookie must be the thread's latest activation, unless the flag deactivates it and those
// over it together.
PLAT_EXPORT BOOL DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie);
// The thread's active context, counted for the caller (null when none).
PLAT_EXPORT BOOL GetCurrentActCtx(HANDLE* lphActCtx);
