// The authentication tests on the device options and the setting-origin words; the texts of the
// device-authentication results are common/auth_messages.h.
#pragma once
#include "common/auth_messages.h"
#include "common/wrx_reader.h"
#include "plat/types.h"

BOOL IsDevUserAuthOn(const DWORD* pDevOptionIndex, const void* pUnused);
BOOL IsDevAccountTrackOn(const DWORD* pDevOptionIndex, const void* pUnused);
BOOL IsDevAuthInterServer(const DWORD* pDevOptionIndex, const void* pUnused);
WORD GetSettingOriginCode(LPCSTR psz);
