// The entry points of VARNEL_D that VARNEL_U binds at attach; each stays null when missing.
#pragma once
#include "plat/types.h"

// Each value is an index into both kDDProcNames and g_DDProc.apfn. Numbering starts at 0, so
// DDP_COUNT, kept last, is the size of both arrays.
enum DDProcEntry {
    DDP_DrawPrinterView, DDP_MIB_IsAccessOK, DDP_MIB_IsModelOK, DDP_MIB_OptionRequest, DDP_MIB_MrkSupRequest,
    DDP_MIB_OverlayRequest, DDP_MIB_FreeOverlayInfo, DDP_MIB_ProfileRequest, DDP_MIB_FreeProfileInfo,
    DDP_GET_MrkSupItemList, DDP_DrawLogoImage, DDP_DrawLogoVersionTab, DDP_DDProc_DeviceCapabilities,
    DDP_DDProc_DlgProc, DDP_DDProc_FeatureNameItemTable, DDP_DDProc_FeatureNameValuePtr,
    DDP_DDProc_GetPrinterIPAddress, DDP_DDProc_InfinitePaperStatus, DDP_DDProc_EntryPaperNameStatus,
    DDP_DDProc_CheckStopEntryPaper, DDP_DDProc_CheckPPSSettingChangeCBTray, DDP_DDProc_PaperProFileStatus,
    DDP_DDProc_IsEnableBdcLib, DDP_DDProc_GetPrinterInfo_MIB2, DDP_DDProc_GetPrinterStatus_USB,
    DDP_DDProc_DeletePrinterStatus_USB, DDP_DDProc_IsSupportModel_USB, DDP_DDProc_OptionRequest_USB,
    DDP_DDProc_InputTrayStatus_USB, DDP_DDProc_Chk_ChangeMessage_Staple, DDP_DDProc_Chk_ChangeMessage_Punch,
    DDP_DDProc_Chk_AvailablePunch, DDP_DDProc_Chk_AvailableStaple, DDP_DDProc_CheckStopPBCoverTray,
    DDP_DDProc_lGetMaxCheckValue, DDP_DDProc_FBPostCardStatus, DDP_DDProc_ColorConfigStatus,
    DDP_DDProc_MonoConfigStatus, DDP_DDProc_GetDevNetGeneralInfo, DDP_DDProc_SendWOL,
    DDP_COUNT
};
// Stops the build when an entry is added or removed here, but does not notice a changed order.
static_assert(DDP_COUNT == 40);

// Export names in lookup order.
extern const char* const kDDProcNames[DDP_COUNT];

struct DDProcBinding {
    // Non-null once the library is loaded, even if some exports were missing, so it does not vouch
    // for any single slot.
    HMODULE hLib;
    // Untyped: a caller tests the slot for null, then casts it to the export's real signature.
    FARPROC apfn[DDP_COUNT];
};
extern DDProcBinding g_DDProc;

void BindDDProcLib(HINSTANCE hInstance);
// Pointers copied out of apfn must not be called after this.
void UnbindDDProcLib();
