// Authentication result texts and tests, and the setting-origin words.
#include "dproc/model/devicemodel/model_lookups.h"

#include <cstring>

#include "common/device_options.h"
#include "plat/win.h"

// Answers whether authentication and account tracking are on by combining a capability flag of the
// model with the chosen device option, and turns setting-origin words into codes. Without a model
// the three tests give FALSE.
BOOL IsDevUserAuthOn(const DWORD* idx, const void*)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bUserAuthenticationSetting)
        return FALSE;
    // Only two values are singled out. Any value other than these two counts as on.
    if (IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_Dis"))
        return FALSE;
    // This choice counts only if the model also has bInterimAuthenticSetting.
    if (IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_InterSV"))
        return m->bInterimAuthenticSetting ? TRUE : FALSE;
    return TRUE;
}

BOOL IsDevAccountTrackOn(const DWORD* idx, const void*)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->bAccountTrackSetting && !IsDevOptionValue(idx, "DevAccountTrack", "DevAccountTrack_Dis");
}

BOOL IsDevAuthInterServer(const DWORD* idx, const void*)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->bInterimAuthenticSetting && IsDevOptionValue(idx, "DevUserAuthentication", "DevUserAuthentic_InterSV");
}

// Null and unknown words both give 0, so 0 never stands for a known origin.
WORD GetSettingOriginCode(LPCSTR psz)
{
    if (!psz)
        return 0;
    if (WrxTextEqual(psz, "FactoryDefault")) return 1;
    if (WrxTextEqual(psz, "UserDefined")) return 2;
    if (WrxTextEqual(psz, "Unidentified")) return 3;
    return 0;
}
