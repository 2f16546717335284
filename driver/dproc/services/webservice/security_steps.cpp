// The shared steps of the device queries.
#include <cstring>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_keys.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/model/devmode/snmp_community.h"
#include "dproc/model/devicemodel/ddproc_binding.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/webservice/security_steps.h"
#include "plat/secrets.h"
#include "plat/win.h"

// Supplies the small steps from which the print-start and sheet exports build a device query: the
// address, the interface version, the driver password, the storing of the key, and the sheet's
// copies of user settings and middle-server answers. What has to last between calls lives in the
// SheetWorkArea: its marks let CopyUserSettingsOnce and CopyInterimOnce act once per sheet, and
// its count tells RefreshInterimCopy whether the answers are out of date.
HMODULE DDProcModule() { return g_DDProc.hLib; }

void PrinterNameOfHandle(HANDLE hPrinter, WCHAR szName[260])
{
    std::memset(szName, 0, 260 * sizeof(WCHAR));
    if (hPrinter && !GetPrinterNameByHandle(hPrinter, szName, 260))
        std::memset(szName, 0, 260 * sizeof(WCHAR));
}

DWORD ResolveDeviceAddress(BOOL bAcceptUsb, HANDLE hPrinter, LPCWSTR pszPrinter, const DevOption* pDevOption,
                           BOOL* pbUsb, char szAddress[DEV_ADDRESS_CB])
{
    std::memset(szAddress, 0, DEV_ADDRESS_CB);
    WCHAR szName[260];
    if (!pszPrinter) {
        PrinterNameOfHandle(hPrinter, szName);
        pszPrinter = szName;
    }
    BOOL bUsb = FALSE;
    const DWORD rc = GetPrinterIPAddressDProc(bAcceptUsb, DDProcModule(), pszPrinter, pDevOption, &bUsb, szAddress);
    if (pbUsb)
        *pbUsb = bUsb;
    szAddress[DEV_ADDRESS_CB - 1] = 0;
    return rc;
}

double DeviceApiVersionOf(const DevOption* pDevOption)
{
    if (!pDevOption)
        return 0;
    return GetDeviceApiVersion(pUiDeviceModel, pDevOption->dwDeviceOptionIndex, g_pDeviceOptionDef);
}

// Ask only after RunTRLSUpdateCheck has succeeded on pCtx, as the print-start and sheet exports
// do.
BOOL IsForDriverPathOpen(const TRLSContext* pCtx)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return pCtx && m && m->bTRLSDriverUserPassword && pCtx->config.dwDriverPassword != 0;
}

void DriverPasswordTo1252(LPCWSTR pszPassword, char szOut[73])
{
    std::memset(szOut, 0, 73);
    if (!pszPassword || !pszPassword[0])
        return;
    WCHAR w[73] = {};
    // Copies 72 characters whatever the password's length, so the source has to be a buffer of at
    // least that size. The 73rd element of w stays zero and ends the text for the conversion.
    std::memcpy(w, pszPassword, 72 * sizeof(WCHAR));
    if (WideCharToMultiByte(1252, 0, w, -1, szOut, 72, nullptr, nullptr) <= 0)
        std::memset(szOut, 0, 73);
    szOut[72] = 0;
    CipherWipe(w, sizeof w);
}

BOOL StoreDevEncryptionKey(HANDLE hPrinter, const BYTE* pRecord, DevOption* pDevOption)
{
    if (!pRecord || !pDevOption)
        return FALSE;
    char origin[33] = {}, key[21] = {};
    // The record starts with 32 bytes of origin text, followed by 20 bytes of key. Both locals are
    // one byte longer and zeroed, so even full fields end in a zero; a key of 8 characters gives
    // cb 8.
    std::memcpy(origin, pRecord, 32);
    std::memcpy(key, pRecord + 32, 20);
    const DWORD cb = DWORD(strnlen(key, 20));
    const DWORD err = StoreEncryptedDevPassword(hPrinter, key, cb, INT(GetSettingOriginCode(origin)), pDevOption);
    CipherWipe(key, sizeof key);
    return err == 0;
}

#include "common/sheet_state.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/services/webservice/middle_server_form.h"

DWORD ReadMiddleServerResetFlag(HANDLE hPrinter)
{
    DWORD v = 0;
    return GetMiddleServerResetFlag(hPrinter, &v) ? v : 0;
}

void CopyUserSettingsOnce(HANDLE hPrinter, SheetWorkArea* pWork, OEMDEV* pBlk, const DevOption* pDevOption)
{
    if (!pWork || pWork->bUserSettingsLoaded || !pBlk)
        return;
    const UiDeviceModel* m = pUiDeviceModel;
    UserAuthModel model = {};
    model.nBoxSave = m ? m->nBoxSave : 0;
    model.bOutputMethodPreserve = pDevOption && pDevOption->nOutputMethodPreserve != 0;
    model.nDefaultOutputMethod = pBlk->nOutputMethod;
    LoadUserAuthSetting(hPrinter, GetUserKeyVendorWord(), pBlk, &model);
    // Set without looking at what was loaded, so a sheet makes one attempt, and later changes in
    // pBlk are not overwritten by another load.
    pWork->bUserSettingsLoaded = 1;
}

void CopyInterimOnce(HANDLE hPrinter, SheetWorkArea* pWork)
{
    if (!pWork || pWork->bInterimCopyMade)
        return;
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->bInterimAuthenticSetting && GetInterimUI(hPrinter, nullptr, pWork->abInterimCopy))
        SetInterimUITmp(hPrinter, nullptr, pWork->abInterimCopy);
    pWork->bInterimCopyMade = 1;
}

void RefreshInterimCopy(HANDLE hPrinter, SheetWorkArea* pWork, DWORD dwResetBefore)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!pWork || !m || !m->bInterimAuthenticSetting)
        return;
    DWORD count = 0;
    GetMiddleServerUpdateCount(hPrinter, nullptr, &count);
    const DWORD reset = ReadMiddleServerResetFlag(hPrinter);
    // dwResetBefore has to be read before the update check. With the count still at 7, a flag
    // going from 0 to 1 reloads the copy, while a flag that was already 1 does not; a count of 8
    // reloads it whatever the flag says.
    if (count == pWork->dwLastUpdateCount && !(dwResetBefore == 0 && reset == 1))
        return;
    pWork->dwLastUpdateCount = count;
    // When InterimUI cannot be read the copy is zeroed, so answers to an earlier form do not stay
    // in the sheet.
    if (!GetInterimUI(hPrinter, nullptr, pWork->abInterimCopy))
        std::memset(pWork->abInterimCopy, 0, sizeof pWork->abInterimCopy);
}
