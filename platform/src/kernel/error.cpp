// The per-thread last error.
#include "plat/error.h"

namespace {
// A thread starts at ERROR_SUCCESS and sees only codes it set itself.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

PLAT_EXPORT DWORD GetLastError() { return t_lastError; }
PLAT_EXPORT void SetLastError(DWORD dwErrCode) { t_lastError = dwErrCode; }
