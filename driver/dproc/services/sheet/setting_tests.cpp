// Setting tests of the pages: option selection, shared folder, custom paper, per-page list, the
// device address and the SNMP read community.
#include "dproc/services/sheet/setting_tests.h"

#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/net_address.h"
#include "common/user_keys.h"
#include "common/device_options.h"
#include "common/ui_device_model.h"
#include "dproc/services/device/dev_custom_paper.h"
#include "common/registry_lists.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/model/environment/env_tests.h"
#include "plat/secrets.h"

LONG CustomPaperSelIndex = -1;

namespace {

// The key of a device-option row, which fills its field without a terminator when it is 32 long.
bool option_key_is(const DeviceOptionDef& row, LPCSTR pszKey)
{
    char sz[sizeof row.key + 1] = {};
    std::memcpy(sz, row.key, sizeof row.key);
    return lstrcmpiA(sz, pszKey) == 0;
}

constexpr DWORD kAddressCb = sizeof(SheetWorkArea::szDeviceAddress);

}  // namespace

BOOL IsAuthOptionSelected(HWND hDlg)
{
    HWND hList = GetDlgItem(hDlg, IDC_INSTALLED_OPTIONS);
    if (!hList)
        return FALSE;
    const LRESULT nSel = SendMessageW(hList, LB_GETCURSEL, 0, 0);
    if (nSel == LB_ERR)
        return FALSE;
    const LRESULT nData = SendMessageW(hList, LB_GETITEMDATA, WPARAM(nSel), 0);
    for (const DeviceOptionDef* o = g_pDeviceOptionDef; o && o->key[0]; ++o)
        if ((option_key_is(*o, "DevUserAuthentication") || option_key_is(*o, "DevAccountTrack")) && nData == o->value)
            return TRUE;
    return FALSE;
}

void CheckOverlaySharedFolder(DevOption* pDevOption)
{
    if (!pDevOption)
        return;
    pDevOption->dwSharedOverlayState = 0;
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || m->bOverlay_Shared != 1 || !pDevOption->nOverlayShared || !pDevOption->szSharedOverlayFolder[0])
        return;
    // A stored path fills its field without a terminator when it is that long.
    WCHAR szPath[MAX_PATH + 1] = {};
    std::memcpy(szPath, pDevOption->szSharedOverlayFolder, sizeof pDevOption->szSharedOverlayFolder);
    // A folder on a server that does not answer takes a while.
    const HCURSOR hOld = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    DWORD dwState = 0;
    if (IsFolderWritable(szPath))
        dwState = 17;
    else if (FolderExists(szPath))
        dwState = 1;
    pDevOption->dwSharedOverlayState = dwState;
    SetCursor(hOld);
}

LRESULT GetSelCustomPaperItem(HWND hDlg)
{
    HWND hList = GetDlgItem(hDlg, IDC_CUSTOM_PAPER_LIST);
    if (!hList || CustomPaperSelIndex < 0)
        return 0;
    const LRESULT nData = SendMessageW(hList, LB_GETITEMDATA, WPARAM(CustomPaperSelIndex), 0);
    return nData == LB_ERR ? 0 : nData;
}

BOOL IsFormCreationDocument(const UiDeviceModel* m, const OEMDEV& d)
{
    return m && ((m->nOverlay_DlgType == 1 && d.bCreateForm) ||
                 (m->nOverlay_DlgType == 2 && (d.nOverlay_Switch_op == 1 || d.nOverlay_Switch_op == 4)));
}

BOOL IsCoverPerPageTabPaper(PageContext ctx)
{
    const OEMDEV* pDev = ctx ? GetSheetDocDMode(ctx) : nullptr;
    const SheetWorkArea* pWork = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!pDev || !pWork || !pDev->CoverMFP.bUsePerPageSet)
        return FALSE;
    const SHORT nList = pDev->CoverMFP.nPerPageList;
    if (nList < 1 || nList > SHEET_INTER_LISTS)
        return FALSE;
    const auto* pList = static_cast<const InterSheetList*>(pWork->apInterSheetList[nList - 1]);
    return pList && InterSheetListUsesTabPaper(pList);
}

void UpdateSheetDevAddress(PageContext ctx)
{
    const DevOption* pDevOption = ctx ? GetSheetDevOption(ctx) : nullptr;
    SheetWorkArea* pWork = ctx ? GetSheetWorkArea(ctx) : nullptr;
    if (!pDevOption || !pWork)
        return;
    char szAddress[kAddressCb] = {};
    if (pDevOption->nDestCustomize == 2) {
        WCHAR szTyped[kAddressCb] = {};
        std::memcpy(szTyped, pDevOption->szIPAddress, (kAddressCb - 1) * sizeof(WCHAR));
        // Room for a multi-byte code page; the field takes 63 bytes of it.
        char szWide[kAddressCb * 4] = {};
        WideCharToMultiByte(CP_ACP, 0, szTyped, -1, szWide, sizeof szWide - 1, nullptr, nullptr);
        std::memcpy(szAddress, szWide, kAddressCb - 1);
    } else if (pDevOption->nDestCustomize == 0) {
        WCHAR szName[kUserKeyNameCch] = {};
        HANDLE hPrinter = nullptr;
        if (GetPrinterNameByHandle(GetSheetPrinter(ctx), szName, kUserKeyNameCch) &&
            OpenPrinterW(szName, &hPrinter, nullptr)) {
            // An address too long for the buffer is reported but not written: the field stays empty.
            char szFound[NET_ADDRESS_UI_CB] = {};
            DWORD cb = 0;
            if (GetPrinterNetAddress(szFound, &cb, hPrinter))
                std::memcpy(szAddress, szFound, kAddressCb - 1);
        }
    } else {
        return;
    }
    std::memcpy(pWork->szDeviceAddress, szAddress, kAddressCb);
}

void GetSnmpReadCommunity(HANDLE hPrinter, char* pszOut, DWORD cbOut)
{
    if (!pszOut || cbOut == 0)
        return;
    std::memset(pszOut, 0, cbOut);
    const DWORD cchMax = cbOut - 1 < SNMP_COMMUNITY_CB - 1 ? cbOut - 1 : SNMP_COMMUNITY_CB - 1;
    if (hPrinter) {
        BYTE abCipher[kSnmpCommunityBytes];
        DWORD cb = 0;
        if (ReadSnmpCommunityName(hPrinter, abCipher, &cb)) {
            const DWORD cbPlain = DecryptUIString(hPrinter, abCipher, cb, kSnmpCommunityBytes - 1);
            if (cbPlain > 0) {
                const size_t n = strnlen(reinterpret_cast<const char*>(abCipher), cbPlain < cchMax ? cbPlain : cchMax);
                std::memcpy(pszOut, abCipher, n);
            }
        }
        CipherWipe(abCipher, sizeof abCipher);
    }
    if (pszOut[0])
        return;
    // A default that does not fit is left out rather than cut: a cut community is another community.
    char szDefault[SNMP_COMMUNITY_CB] = {};
    DWORD cb = 0;
    if (PlatReadSecretSetting(PLAT_SECRET_SNMP_COMMUNITY, szDefault, SNMP_COMMUNITY_CB - 1, &cb) && cb <= cchMax)
        std::memcpy(pszOut, szDefault, cb);
    CipherWipe(szDefault, sizeof szDefault);
}
