// Binding of VARNEL_D by name: a missing library or export leaves its pointer null, and callers skip it.
#include <cstring>

#include "dproc/model/devicemodel/ddproc_binding.h"
#include "common/module_path.h"
#include "plat/win.h"

// Paired with DDProcEntry by position alone: slot 13, "DDProc_DlgProc", is looked up for
// DDP_DDProc_DlgProc, whose value is 13. Add, remove or move an entry in both lists together, or
// callers get the wrong function.
const char* const kDDProcNames[DDP_COUNT] = {
    "DrawPrinterView", "MIB_IsAccessOK", "MIB_IsModelOK", "MIB_OptionRequest", "MIB_MrkSupRequest",
    "MIB_OverlayRequest", "MIB_FreeOverlayInfo", "MIB_ProfileRequest", "MIB_FreeProfileInfo",
    "GET_MrkSupItemList", "DrawLogoImage", "DrawLogoVersionTab", "DDProc_DeviceCapabilities",
    "DDProc_DlgProc", "DDProc_FeatureNameItemTable", "DDProc_FeatureNameValuePtr",
    "DDProc_GetPrinterIPAddress", "DDProc_InfinitePaperStatus", "DDProc_EntryPaperNameStatus",
    "DDProc_CheckStopEntryPaper", "DDProc_CheckPPSSettingChangeCBTray", "DDProc_PaperProFileStatus",
    "DDProc_IsEnableBdcLib", "DDProc_GetPrinterInfo_MIB2", "DDProc_GetPrinterStatus_USB",
    "DDProc_DeletePrinterStatus_USB", "DDProc_IsSupportModel_USB", "DDProc_OptionRequest_USB",
    "DDProc_InputTrayStatus_USB", "DDProc_Chk_ChangeMessage_Staple", "DDProc_Chk_ChangeMessage_Punch",
    "DDProc_Chk_AvailablePunch", "DDProc_Chk_AvailableStaple", "DDProc_CheckStopPBCoverTray",
    "DDProc_lGetMaxCheckValue", "DDProc_FBPostCardStatus", "DDProc_ColorConfigStatus",
    "DDProc_MonoConfigStatus", "DDProc_GetDevNetGeneralInfo", "DDProc_SendWOL",
};

DDProcBinding g_DDProc;

void BindDDProcLib(HINSTANCE hInstance)
{
    // A repeated bind does nothing, so the one LoadLibraryW reference stays matched by the one
    // FreeLibrary in UnbindDDProcLib.
    if (g_DDProc.hLib)
        return;
    WCHAR szPath[MAX_PATH];
    if (!BuildSiblingPath(hInstance, u"VARNEL_D.DLL", szPath, MAX_PATH))
        return;
    const HMODULE h = LoadLibraryW(szPath);
    if (!h)
        return;
    // An export that is not found leaves null in its own slot only; the loop goes on to the rest.
    for (int i = 0; i < DDP_COUNT; ++i)
        g_DDProc.apfn[i] = GetProcAddress(h, kDDProcNames[i]);
    g_DDProc.hLib = h;
}

void UnbindDDProcLib()
{
    if (!g_DDProc.hLib)
        return;
    FreeLibrary(g_DDProc.hLib);
    // The pointers go along with hLib because they lead into the released library; the null hLib
    // also lets a later BindDDProcLib load again.
    std::memset(&g_DDProc, 0, sizeof g_DDProc);
}
