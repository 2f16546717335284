// What the driver learns of the device when a printer is initialised or a sheet opens: the
// installed options, the authentication settings, the print key, the lists the sheet shows, the MAC address.
#include <cstring>

#include "common/cipher_wipe.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/services/webservice/middle_server_form.h"
#include "dproc/services/webservice/print_start.h"
#include "dproc/services/webservice/sheet_start.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"
#include "dproc/services/sheet/setting_tests.h"
#include "plat/win.h"

namespace {

// Queries the device when a printer is initialised or a property sheet opens, and refreshes its
// authentication settings on demand. The initialise exports first use run_common, which finds the
// address and acquires the options, and then run a web-service step of their own unless the
// interface version is 0; the sheet exports also skip that step for USB. Each step opens a
// Session, passes the update check and maps the device's authentication before it asks for the key
// or the lists. SheetWorkArea carries the address, the lists and the middle-server copies back to
// the sheet.
typedef BOOL (*PFN_GetDevNetGeneralInfo)(const char*, char*, const char*);

struct Secret73 {
    char text[73] = {};
    ~Secret73() { CipherWipe(text, sizeof text); }
};

// The steps every export begins with; the first acquisition's result, or the address result.
struct CommonSteps {
    char community[65] = {};
    char address[DEV_ADDRESS_CB] = {};
    BOOL bUsb = FALSE;
};

// Returns 0 or the code of the step that failed: the address lookup or the first, waiting
// acquisition. Only a sheet (bSheet) accepts a USB device and has the address stored in pWork,
// where USB leaves it empty.
DWORD run_common(bool bSheet, HANDLE hPrinter, LPCWSTR pszPrinter, DevOption* pDev, SheetWorkArea* pWork,
                 WaitScope* pWait, CommonSteps* c, BOOL* pbOptionsChanged, BOOL* pbTraysChanged)
{
    GetSnmpReadCommunity(hPrinter, c->community, sizeof c->community);
    const DWORD rc = ResolveDeviceAddress(bSheet, hPrinter, pszPrinter, pDev, &c->bUsb, c->address);
    if (rc != 0)
        return rc;
    if (bSheet && pWork) {
        std::memset(pWork->szDeviceAddress, 0, sizeof pWork->szDeviceAddress);
        if (!c->bUsb)
            std::memcpy(pWork->szDeviceAddress, c->address, strnlen(c->address, 63));
    }
    if (pWait)
        pWait->Start(nullptr);
    const UiDeviceModel* m = pUiDeviceModel;
    AcquireRequest req{kAcquireAllGroups, FALSE, c->bUsb, c->address, DDProcModule(), pszPrinter, TRUE, TRUE,
                       c->community, nullptr};
    // With a resend time the options are acquired twice: this first pass waits for the device and
    // can end the whole query, the second runs without wait parameters. With a time of 0 only the
    // second pass runs.
    if (m && m->nSNMP_MIBResendTime != 0) {
        DeviceWaitParams wait = MakeDeviceWaitParams(pWait ? pWait->Dialog() : nullptr);
        req.pWait = &wait;
        const DWORD acq = AcquireDevOptionsDProc(req, pDev, nullptr, nullptr);
        if (acq != 0)
            return acq;
        // wait ends with this block, so the request must not keep pointing at it for the second
        // pass.
        req.pWait = nullptr;
    }
    if (!c->bUsb)
        TRLS_AccessWarmUp();
    AcquireDevOptionsDProc(req, pDev, pbOptionsChanged, pbTraysChanged);
    return 0;
}

bool header_footer_wanted(const OEMDEV* pBlk) { return pBlk && pBlk->bHeadFooter; }
bool overlays_wanted(const OEMDEV* pBlk)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return pBlk && m && m->nOverlay_DlgType == 2 && pBlk->nOverlay_Switch_op == 3;
}

// The driver path sends the password with the request and makes no login; the other path logs in
// first and asks on that session. The first failure skips the remaining steps, and rec is wiped on
// every path, also after a failed store.
BOOL fetch_key(TRLSContext* pCtx, bool bForDriver, const char* pszPassword, HANDLE hPrinter, const OEMDEV* pBlk,
               DevOption* pDev)
{
    BYTE rec[kTrlsEncryptionRecordBytes] = {};
    BOOL ok;
    if (bForDriver) {
        ok = GetPrinterEncryptionKeyForDriver(pCtx, pszPassword, rec);
    } else {
        ok = LoginWithJobCredentials(FALSE, pCtx, hPrinter, pBlk, pDev, IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr)) &&
             GetPrinterEncryptionKey(pCtx, rec);
    }
    ok = ok && StoreDevEncryptionKey(hPrinter, rec, pDev);
    CipherWipe(rec, sizeof rec);
    return ok;
}

// Unlike WakeDevice, this asks the device without looking for a stored address and overwrites what
// is there. A failed query stores twelve zeros, which WakeDevice takes as no address and so sends
// nothing.
void store_mac(HANDLE hPrinter, const char* pszAddress, const char* pszCommunity)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bPODSimpleWOL)
        return;
    const HMODULE hD = DDProcModule();
    auto info = hD ? reinterpret_cast<PFN_GetDevNetGeneralInfo>(GetProcAddress(hD, "DDProc_GetDevNetGeneralInfo")) : nullptr;
    char mac[USER_MAC_TEXT_BYTES + 3] = {};
    if (!info || !info(pszAddress, mac, pszCommunity))
        std::memcpy(mac, "000000000000", 13);
    mac[12] = 0;
    SetUserMacAddress(hPrinter, GetUserKeyVendorWord(), mac, 12);
}

}  // namespace

// Without a device model the time is 7 and resending is off; with one, both come from the model.
// The dialog is only pointed to, so it has to outlive the use of the returned structure.
DeviceWaitParams MakeDeviceWaitParams(WaitDialog* pDialog)
{
    const UiDeviceModel* m = pUiDeviceModel;
    DeviceWaitParams w{};
    w.dwSeconds = m ? DWORD(m->nSNMP_MIBResendTime) : 7;
    w.bEnabled = m ? DWORD(m->bSNMP_MIBResend) : 0;
    w.pWaitDialog = pDialog;
    w.dwPollMs = 500;
    w.dwMessage = 550;
    return w;
}

void SheetDriverPassword(const SheetWorkArea* pWork, char szOut[73])
{
    if (!pWork) {
        std::memset(szOut, 0, 73);
        return;
    }
    DriverPasswordTo1252(pWork->szDevPassword, szOut);
}

BOOL PrinterEventWebServiceStep(double version, TRLSCom* pCom, HANDLE hPrinter, const char* pszAddress, OEMDEV* pBlk,
                                DevOption* pDev)
{
    Session s(version, pCom, pszAddress);
    if (!s || !OpenTRLSAccess(s.ctx) || !RunTRLSUpdateCheck(s.ctx, pCom, hPrinter))
        return FALSE;
    MapDevAuthToDevOption(s.ctx, pDev->dwDeviceOptionIndex, nullptr);
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->bEncryptionKey)
        fetch_key(s.ctx, IsForDriverPathOpen(s.ctx), "", hPrinter, pBlk, pDev);
    return TRUE;
}

BOOL DocSheetWebServiceStep(double version, const char* pszDriverPassword, TRLSCom* pCom, HANDLE hPrinter,
                            const char* pszAddress, DevOption* pDev, SheetWorkArea* pWork, OEMDEV* pBlk)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const bool interim = m && m->bInterimAuthenticSetting && pWork;
    // Read before the update check because RefreshInterimCopy compares against it: a 0 here and a
    // 1 afterwards means the flag was raised in between.
    const DWORD resetBefore = interim ? ReadMiddleServerResetFlag(hPrinter) : 0;
    BOOL result = FALSE;
    {
        Session s(version, pCom, pszAddress);
        if (s && OpenTRLSAccess(s.ctx) && RunTRLSUpdateCheck(s.ctx, pCom, hPrinter)) {
            result = TRUE;
            MapDevAuthToDevOption(s.ctx, pDev->dwDeviceOptionIndex, nullptr);
            const bool hf = header_footer_wanted(pBlk), ov = overlays_wanted(pBlk);
            if (pWork)
                pWork->bHeaderFooterAcquired = pWork->bOverlayListAcquired = 0;
            if (hf || ov) {
                // LoginWithJobCredentials is given pBlk, so the user's stored values have to be in
                // it first. With neither list wanted, no login is made at all.
                CopyUserSettingsOnce(hPrinter, pWork, pBlk, pDev);
                CopyInterimOnce(hPrinter, pWork);
                const bool forDriver = IsForDriverPathOpen(s.ctx);
                bool go = forDriver || LoginWithJobCredentials(FALSE, s.ctx, hPrinter, pBlk, pDev,
                                                               IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr));
                // A list is fetched only into a buffer that the sheet supplied and that is large
                // enough. go carries a failed header and footer request forward, so the overlay
                // request is then skipped; a missing buffer leaves go as it was.
                if (go && hf && pWork && pWork->pHeaderFooterList && pWork->cbHeaderFooterList >= kTrlsSizeofHeaderFooter) {
                    go = forDriver ? GetDevHeaderFooterSettingForDriver(s.ctx, pszDriverPassword, pWork->pHeaderFooterList)
                                   : GetDevHeaderFooterSetting(s.ctx, pWork->pHeaderFooterList);
                    if (go)
                        pWork->bHeaderFooterAcquired = 1;
                }
                if (go && ov && pWork && pWork->pOverlayList && pWork->cbOverlayList >= kTrlsSizeofOverlayList) {
                    if (forDriver ? GetDevOverlayFilesForDriver(s.ctx, pszDriverPassword, pWork->pOverlayList)
                                  : GetDevOverlayFiles(s.ctx, pWork->pOverlayList))
                        pWork->bOverlayListAcquired = 1;
                }
            }
        }
        // Stands outside the success test, so the copy is also brought up to date after a failed
        // check.
        if (interim)
            RefreshInterimCopy(hPrinter, pWork, resetBefore);
    }
    return result;
}

// pbReached and pbKeyStored are set to TRUE or left alone, so the caller has to start them at
// FALSE. A key that cannot be fetched or stored leaves the result TRUE.
BOOL DevSheetWebServiceStep(double version, const char* pszDriverPassword, TRLSCom* pCom, HANDLE hPrinter,
                            const char* pszAddress, DevOption* pDev, SheetWorkArea* pWork, OEMDEV* pBlk,
                            BOOL* pbReached, BOOL* pbKeyStored)
{
    const UiDeviceModel* m = pUiDeviceModel;
    const bool interim = m && m->bInterimAuthenticSetting && pWork;
    const DWORD resetBefore = interim ? ReadMiddleServerResetFlag(hPrinter) : 0;
    BOOL result = FALSE;
    {
        Session s(version, pCom, pszAddress);
        if (s && OpenTRLSAccess(s.ctx) && RunTRLSUpdateCheck(s.ctx, pCom, hPrinter)) {
            result = TRUE;
            MapDevAuthToDevOption(s.ctx, pDev->dwDeviceOptionIndex, nullptr);
            if (pbReached)
                *pbReached = TRUE;
            if (m && m->bEncryptionKey) {
                CopyUserSettingsOnce(hPrinter, pWork, pBlk, pDev);
                CopyInterimOnce(hPrinter, pWork);
                const bool forDriver = m->bTRLSDriverUserPassword && s.ctx->config.dwDriverPassword == 1;
                if (fetch_key(s.ctx, forDriver, pszDriverPassword, hPrinter, pBlk, pDev) && pbKeyStored)
                    *pbKeyStored = TRUE;
            }
        }
        if (interim)
            RefreshInterimCopy(hPrinter, pWork, resetBefore);
    }
    return result;
}

// Returns 0 on success, and also when auto acquisition is off or the interface version is 0.
// Otherwise it returns the code of the failed address lookup or acquisition, or
// kResultWebServiceFailed when the web-service step fails.
PLAT_EXPORT LONG Bidi_PrnterEvent_Initialize(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom, OEMDEV* pBlk,
                                             DevOption* pDevOption)
{
    if (!pDevOption || pDevOption->nAutoAcquisition == 0)
        return 0;
    CommonSteps c;
    const DWORD rc = run_common(false, hPrinter, pszPrinter, pDevOption, nullptr, nullptr, &c, nullptr, nullptr);
    if (rc != 0)
        return LONG(rc);
    const double version = DeviceApiVersionOf(pDevOption);
    if (version == 0)
        return 0;
    return PrinterEventWebServiceStep(version, pCom, hPrinter, c.address, pBlk, pDevOption) ? 0 : kResultWebServiceFailed;
}

PLAT_EXPORT int Bidi_DocumentPropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                                 DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk)
{
    if (!pDevOption)
        return ADDR_BAD_ARGUMENT;
    WaitScope wait(hPrinter);
    CommonSteps c;
    const DWORD rc = run_common(true, hPrinter, pszPrinter, pDevOption, pWork, &wait, &c, nullptr, nullptr);
    if (rc != 0)
        return int(rc);
    if (!c.bUsb) {
        const double version = DeviceApiVersionOf(pDevOption);
        // Without an interface version there is no web service to ask, and the call ends with 0
        // before store_mac.
        if (version == 0)
            return 0;
        Secret73 pw;
        SheetDriverPassword(pWork, pw.text);
        // The step's result is not passed on: the caller gets 0 even when the web service could
        // not be reached, and the marks in pWork tell which lists arrived.
        DocSheetWebServiceStep(version, pw.text, pCom, hPrinter, c.address, pDevOption, pWork, pBlk);
    }
    store_mac(hPrinter, c.address, c.community);
    return 0;
}

// pbTraysChangedOrReached ends up 1 when the web service was reached, and otherwise tells whether
// the trays changed. pbKeyStored is written only after the web-service step; for a USB device, a
// version of 0 or an earlier error the caller's value stays.
PLAT_EXPORT int Bidi_DevicePropertySheets_Init(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                               DevOption* pDevOption, SheetWorkArea* pWork, OEMDEV* pBlk,
                                               int* pbTraysChangedOrReached, int* pbOptionsChanged, int* pbKeyStored)
{
    if (!pDevOption)
        return ADDR_BAD_ARGUMENT;
    WaitScope wait(hPrinter);
    CommonSteps c;
    BOOL optionsChanged = FALSE, traysChanged = FALSE;
    const DWORD rc = run_common(true, hPrinter, pszPrinter, pDevOption, pWork, &wait, &c, &optionsChanged, &traysChanged);
    if (pbOptionsChanged)
        *pbOptionsChanged = optionsChanged;
    if (pbTraysChangedOrReached)
        *pbTraysChangedOrReached = traysChanged;
    if (rc != 0)
        return int(rc);
    if (!c.bUsb) {
        const double version = DeviceApiVersionOf(pDevOption);
        if (version == 0)
            return 0;
        Secret73 pw;
        SheetDriverPassword(pWork, pw.text);
        BOOL reached = FALSE, keyStored = FALSE;
        DevSheetWebServiceStep(version, pw.text, pCom, hPrinter, c.address, pDevOption, pWork, pBlk, &reached, &keyStored);
        if (reached && pbTraysChangedOrReached)
            *pbTraysChangedOrReached = 1;
        if (pbKeyStored)
            *pbKeyStored = keyStored;
    }
    store_mac(hPrinter, c.address, c.community);
    return 0;
}

PLAT_EXPORT BOOL Bidi_DocumentEvent_CreateDC() { return TRUE; }

void RefreshDevAuthSetting(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, SheetWorkArea* pWork,
                           OEMDEV* pBlk)
{
    if (!pDev)
        return;
    WaitScope wait(hPrinter);
    WCHAR szName[260];
    PrinterNameOfHandle(hPrinter, szName);
    if (pWork)
        std::memset(pWork->szDeviceAddress, 0, sizeof pWork->szDeviceAddress);
    char address[DEV_ADDRESS_CB];
    // USB is not accepted here. The work area's address was cleared above and stays empty when
    // this fails, so the sheet does not keep an outdated one.
    if (ResolveDeviceAddress(FALSE, hPrinter, szName, pDev, nullptr, address) != 0)
        return;
    if (pWork)
        std::memcpy(pWork->szDeviceAddress, address, strnlen(address, 63));
    const double version = DeviceApiVersionOf(pDev);
    if (version != 0)
        wait.Start(hOwner);
    const UiDeviceModel* m = pUiDeviceModel;
    if (m && m->bSNMP_MIBResend) {
        char community[65];
        GetSnmpReadCommunity(hPrinter, community, sizeof community);
        DeviceWaitParams params = MakeDeviceWaitParams(wait.Dialog());
        AcquireRequest req{kAcquireNoLists, FALSE, FALSE, address, DDProcModule(), szName, FALSE, FALSE, community, &params};
        // This pass waits for the device, the one after it does not. A failure in either returns
        // before the update flag is touched.
        if (AcquireDevOptionsDProc(req, pDev, nullptr, nullptr) != 0)
            return;
        TRLS_AccessWarmUp();
        req.pWait = nullptr;
        if (AcquireDevOptionsDProc(req, pDev, nullptr, nullptr) != 0)
            return;
    }
    const DWORD resetBefore = pWork ? ReadMiddleServerResetFlag(hPrinter) : 0;
    SetMiddleServerUpdateFlag(hPrinter, nullptr, 2);
    {
        // The flag goes back to 1 on every way out, also without a session or when the check fails:
        // left at 2, the next check would delete the cached form.
        struct FlagBack { HANDLE h; ~FlagBack() { SetMiddleServerUpdateFlag(h, nullptr, 1); } } flagBack{hPrinter};
        if (pCom)
            pCom->bConfigCached = pCom->bCapabilityCached = 0;
        // s is declared after flagBack and is therefore destroyed first: the session is closed
        // before the flag returns to 1.
        Session s(version, pCom, address);
        if (!s)
            return;
        // With auto acquisition off the check still runs, but the options keep their own
        // authentication settings.
        if (RunTRLSUpdateCheck(s.ctx, pCom, hPrinter) && pDev->nAutoAcquisition)
            MapDevAuthToDevOption(s.ctx, pDev->dwDeviceOptionIndex, nullptr);
    }
    if (!pWork)
        return;
    const LPCWSTR vendor = GetUserKeyVendorWord();
    const BOOL middle = IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr);
    BYTE authType = 0;
    GetUserAuthType(hPrinter, vendor, &authType);
    DWORD count = 0;
    GetMiddleServerUpdateCount(hPrinter, nullptr, &count);
    const DWORD reset = ReadMiddleServerResetFlag(hPrinter);
    const bool resetNow = resetBefore == 0 && reset == 1;
    // A changed form takes precedence: with a count of 5 against a noted 4, or the reset flag
    // newly at 1, the copy is reloaded and the mismatch test below is passed over.
    if (count != pWork->dwLastUpdateCount || resetNow) {
        pWork->dwLastUpdateCount = count;
        if (!GetInterimUI(hPrinter, nullptr, pWork->abInterimCopy))
            std::memset(pWork->abInterimCopy, 0, sizeof pWork->abInterimCopy);
    } else if (bool(middle) != (authType == 4)) {
        // Reached when device and stored type disagree: middle server on with a type other than 4,
        // or off with type 4. The user's kind goes back to 0, and the type is rewritten only when
        // the middle server is on.
        if (pBlk)
            pBlk->nUserAuthKind = 0;
        if (middle)
            SetUserAuthType(hPrinter, vendor, 4);
        SetUserType(hPrinter, vendor, 0);
    }
    DWORD last = 0;
    GetMiddleServerLastUpdateCount(hPrinter, nullptr, &last);
    // This count is stored outside the sheet, so a change that was already noted there is not
    // handled again by another sheet. With 4 stored against a count of 5 it is brought up to 5,
    // and on a middle-server device the user kind and type start at 0 again.
    if (last != count || resetNow) {
        SetMiddleServerLastUpdateCount(hPrinter, nullptr, count);
        if (middle) {
            if (pBlk)
                pBlk->nUserAuthKind = 0;
            SetUserType(hPrinter, vendor, 0);
        }
    }
}
