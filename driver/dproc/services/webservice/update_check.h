// The check every web-service task runs first: the capability, and for a middle server the refresh of
// the cached form; and the device's authentication mapped onto the device options.
#pragma once
#include "common/trls_session.h"

BOOL RunTRLSUpdateCheck(TRLSContext* pCtx, TRLSCom* pCom, HANDLE hPrinter);
BOOL MapDevAuthToDevOption(const TRLSContext* pCtx, DWORD* pDevOptionIndex, BOOL* pbChanged);
