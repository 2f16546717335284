// Acquisition from the Configure page. Address and acquisition failures end it (with the user's
// messages in the interactive form); what the web service cannot do never changes the result 1.
#include <cstring>

#include "common/cipher_wipe.h"
#include "common/device_options.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/webservice/configure_acquire.h"
#include "dproc/services/webservice/device_api_version.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/webservice/sheet_start.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"
#include "plat/win.h"

namespace {

constexpr int kCaptionWarn = 7, kCaptionAuth = 8, kMsgNoBidi = 152, kMsgNotDone = 153, kMsgNoAnswer = 154,
              kMsgOtherMachine = 438, kMsgLoginFailed = 441, kMsgPasswordMismatch = 447;

// Returns a pointer into the matching row, so it lives as long as pRows and need not be
// terminated; callers wrap it in Answer. A null table or an absent key gives null, and with
// duplicate keys the first row wins.
const char* answer_of(DWORD cRows, const OptionAnswer* pRows, const char* pszKey)
{
    for (DWORD i = 0; pRows && i < cRows; ++i) {
        // Lengths are compared before the text, so "OpMachine" with 9 characters does not match a
        // row named "OpMachinePhase" with 14. strnlen keeps the read inside a name that fills its
        // field.
        const size_t n = strnlen(pRows[i].szOption, sizeof pRows[i].szOption);
        if (n == std::strlen(pszKey) && _strnicmp(pRows[i].szOption, pszKey, n) == 0)
            return pRows[i].szAnswer;
    }
    return nullptr;
}

// An answer as a terminated text (answers may fill their field).
struct Answer {
    char text[33] = {};
    // Copies 32 bytes whatever the text's length, so p must point at a full answer field and not
    // at a shorter string. The last byte stays zero and ends the text; a null p leaves it empty.
    explicit Answer(const char* p) { if (p) std::memcpy(text, p, 32); }
    bool empty() const { return text[0] == 0; }
};

int address_message(DWORD rc)
{
    switch (rc) {
    case ADDR_USB_NO_BIDI: return 290;
    case ADDR_USB_OFFLINE: return 291;
    case ADDR_USB_PAUSED: return 292;
    case ADDR_USB_BUSY: return 293;
    default: return kMsgNoAnswer;
    }
}

// The installed-option part, the key fields, the field after them and the option indexes back to
// the built-in block; the acquisition settings (auto acquisition, destination, address) stay.
void reset_to_default(DevOption* pDev)
{
    const DevOption& d = BuiltInDefaultDevOption;
    // The copy goes by position: whatever DevOption declares ahead of reserved_14839 is
    // overwritten, so moving a member across that point changes what a reset keeps.
    std::memcpy(pDev, &d, offsetof(DevOption, reserved_14839));
    std::memcpy(pDev->dwDeviceOptionIndex, d.dwDeviceOptionIndex, sizeof pDev->dwDeviceOptionIndex);
}

typedef BOOL (*PFN_Usb)(HANDLE, UsbStatusList, DWORD, void*);

// Shared body of both entry points. Until bAcquired is set, a problem ends it with FALSE; after
// that every return gives TRUE, and the outputs and the flags in pReq tell how far the later steps
// came.
BOOL run(bool bInteractive, HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk,
         SheetWorkArea* pWork, DevOptionRequest* pReq, BOOL* pbDeclined, BOOL* pbReset, BOOL* pbAuthChanged)
{
    if (pbDeclined) *pbDeclined = FALSE;
    if (pbReset) *pbReset = FALSE;
    if (pbAuthChanged) *pbAuthChanged = FALSE;
    if (!pDev || !pWork || !pReq)
        return FALSE;
    const auto fail = [&](int nText) {
        if (bInteractive && nText)
            MyMessageBox(hOwner, kCaptionWarn, nText, 0, MB_OK | MB_ICONWARNING, 0, 0);
        return FALSE;
    };
    WaitScope wait(hPrinter);
    // Cleared first so that a failed run leaves no flag from the one before: with
    // bAcquisitionStarted 1 and bAcquired 0, the address was resolved but the device data did not
    // arrive.
    pWork->bAcquisitionStarted = pWork->bAcquired = 0;
    pReq->bKeyFetched = 0;
    WCHAR szName[260];
    PrinterNameOfHandle(hPrinter, szName);

    BOOL bUsb = FALSE;
    const DWORD rcAddr = ResolveDeviceAddress(TRUE, hPrinter, szName, pDev, &bUsb, pWork->szDeviceAddress);
    if (rcAddr != 0)
        return fail(address_message(rcAddr));
    pWork->bOnUsb = bUsb;
    const HMODULE hD = DDProcModule();
    // A missing module or export comes back as null. Each use decides what that means: the status
    // list and the MIB call are required, while the option and tray queries over USB are skipped.
    const auto proc = [&](const char* name) { return hD ? GetProcAddress(hD, name) : nullptr; };
    if (!bUsb) {
        auto bdc = reinterpret_cast<PFN_DDProc_IsEnableBdcLib>(proc("DDProc_IsEnableBdcLib"));
        if (!bdc || !bdc())
            return fail(kMsgNoBidi);
    }
    pWork->bAcquisitionStarted = 1;
    FreeDevOptionRequest(pReq);
    if (!BuildDevOptionRequest(pReq, pDev))
        return fail(kMsgNoAnswer);
    wait.Start(hOwner);

    if (bUsb) {
        auto del = reinterpret_cast<PFN_DDProc_DeletePrinterStatus_USB>(proc("DDProc_DeletePrinterStatus_USB"));
        auto get = reinterpret_cast<PFN_DDProc_GetPrinterStatus_USB>(proc("DDProc_GetPrinterStatus_USB"));
        auto model = reinterpret_cast<PFN_DDProc_IsSupportModel_USB>(proc("DDProc_IsSupportModel_USB"));
        auto opts = reinterpret_cast<PFN_DDProc_OptionRequest_USB>(proc("DDProc_OptionRequest_USB"));
        auto trays = reinterpret_cast<PFN_DDProc_InputTrayStatus_USB>(proc("DDProc_InputTrayStatus_USB"));
        // The list stays in pWork after the return, so the one left by an earlier USB run is
        // released here before its pointer is replaced.
        if (pWork->pUsbStatusList && del)
            del(pWork->pUsbStatusList);
        pWork->pUsbStatusList = get ? get(hPrinter) : nullptr;
        if (!pWork->pUsbStatusList)
            return fail(kMsgNoAnswer);
        if (!model || !model(hPrinter, pWork->pUsbStatusList))
            return fail(kMsgNotDone);
        if (pReq->cOptions && opts)
            opts(hPrinter, pWork->pUsbStatusList, pReq->cOptions, pReq->pOptions);
        if (pReq->cTrays && trays)
            trays(hPrinter, pWork->pUsbStatusList, pReq->cTrays, pReq->pTrays);
    } else {
        char community[65];
        GetSnmpReadCommunity(hPrinter, community, sizeof community);
        auto mib = reinterpret_cast<PFN_DDProc_GetPrinterInfo_MIB2>(proc("DDProc_GetPrinterInfo_MIB2"));
        if (!mib)
            return fail(kMsgNoAnswer);
        const UiDeviceModel* m = pUiDeviceModel;
        int done = 0;
        // Models with a resend time first get an extra pass tied to the wait dialog. Its failure
        // ends the acquisition; after its success the plain pass below still follows.
        if (m && m->nSNMP_MIBResendTime != 0) {
            DeviceWaitParams params = MakeDeviceWaitParams(wait.Dialog());
            if (!mib(kAcquireAllGroups, FALSE, pWork->szDeviceAddress, &done, pReq->cOptions, pReq->pOptions,
                     pReq->cTrays, pReq->pTrays, community, &params))
                return fail(kMsgNoAnswer);
        }
        TRLS_AccessWarmUp();
        // Only the second pass may report completion, so what the first one wrote to done is
        // dropped. A call that succeeds with done still 0 gives message 153, a failed call 154.
        done = 0;
        if (!mib(kAcquireAllGroups, FALSE, pWork->szDeviceAddress, &done, pReq->cOptions, pReq->pOptions, pReq->cTrays,
                 pReq->pTrays, community, nullptr))
            return fail(kMsgNoAnswer);
        if (!done)
            return fail(kMsgNotDone);
    }
    pWork->bAcquired = 1;

    // IsSameOpMachine answers TRUE when either name is unknown, so the question comes up only for
    // two known, different machines. Declining still returns TRUE with bAcquired set, but skips
    // the reset and the web service.
    if (bInteractive && pDev->nAutoAcquisition == 0 && !IsSameOpMachine(pDev, pReq)) {
        wait.Stop();
        if (MyMessageBox(hOwner, kCaptionAuth, kMsgOtherMachine, 0, MB_YESNO | MB_ICONQUESTION, 0, 0) != IDYES) {
            if (pbDeclined) *pbDeclined = TRUE;
            return TRUE;
        }
        reset_to_default(pDev);
        if (pbReset) *pbReset = TRUE;
        wait.Start(hOwner);
    }
    if (bUsb)
        return TRUE;

    if (pCom)
        pCom->bConfigCached = pCom->bCapabilityCached = 0;
    const double version = GetAcquiredDeviceApiVersion(pReq->cOptions, pReq->pOptions);
    // Zero means that no interface version is known for the machine, so no session is tried and
    // the acquired options stand.
    if (version == 0)
        return TRUE;
    int authMsg = 0;
    BOOL authChanged = FALSE;
    {
        Session s(version, pCom, pWork->szDeviceAddress);
        if (!s)
            return TRUE;
        // The mapping is given the same option indexes that a reset has just refilled, so it has
        // to come after the reset.
        if (RunTRLSUpdateCheck(s.ctx, pCom, hPrinter))
            pReq->bAuthMapped = MapDevAuthToDevOption(s.ctx, pDev->dwDeviceOptionIndex, &authChanged);
        const UiDeviceModel* m = pUiDeviceModel;
        if (m && m->bEncryptionKey) {
            CopyUserSettingsOnce(hPrinter, pWork, pBlk, pDev);
            CopyInterimOnce(hPrinter, pWork);
            // There are two ways to the key: with the driver path open the sheet's password is
            // used; otherwise a login with the job credentials must succeed before the key is
            // asked for.
            if (IsForDriverPathOpen(s.ctx)) {
                char pw[73];
                SheetDriverPassword(pWork, pw);
                if (GetPrinterEncryptionKeyForDriver(s.ctx, pw, pReq->abKeyRecord))
                    pReq->bKeyFetched = 1;
                else if (_stricmp(s.ctx->szLastError, "GeneralPasswordMismatch") == 0)
                    authMsg = kMsgPasswordMismatch;
                // Reached on success and failure alike. A return added after SheetDriverPassword
                // would have to wipe pw too.
                CipherWipe(pw, sizeof pw);
            } else if (!LoginWithJobCredentials(FALSE, s.ctx, hPrinter, pBlk, pDev,
                                                IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr))) {
                authMsg = kMsgLoginFailed;
            } else {
                pReq->bKeyFetched = GetPrinterEncryptionKey(s.ctx, pReq->abKeyRecord) ? 1 : 0;
            }
        }
        wait.Stop();
        if (authMsg)
            MyMessageBox(hOwner, kCaptionAuth, authMsg, 0, MB_OK | MB_ICONINFORMATION, 0, 0);
    }
    if (bInteractive && pbAuthChanged)
        *pbAuthChanged = authChanged;
    return TRUE;
}

}  // namespace

// Looks up the version from what the device answered, not from the configured options. Without a
// phase answer null is passed on, which selects the first version in the machine's list.
double GetAcquiredDeviceApiVersion(DWORD cRows, const OptionAnswer* pRows)
{
    const char* machine = answer_of(cRows, pRows, "OpMachine");
    if (!machine)
        return 0;
    const Answer m(machine);
    const char* phase = answer_of(cRows, pRows, "OpMachinePhase");
    const Answer p(phase);
    return GetMachineDeviceApiVersion(pUiDeviceModel, g_pDeviceOptionDef, m.text, phase ? p.text : nullptr);
}

// Doubt counts as the same machine: a null argument, an absent or empty answer or no configured
// keyword gives TRUE, so that no reset is offered without two names to compare.
BOOL IsSameOpMachine(const DevOption* pDevOption, const DevOptionRequest* pReq)
{
    if (!pDevOption || !pReq)
        return TRUE;
    const char* acquired = answer_of(pReq->cOptions, pReq->pOptions, "OpMachine");
    const char* configured = GetOpMachineKeyword(pDevOption->dwDeviceOptionIndex, g_pDeviceOptionDef);
    if (!acquired || !configured)
        return TRUE;
    const Answer a(acquired);
    if (a.empty())
        return TRUE;
    return _strnicmp(a.text, configured, 31) == 0;
}

// The form without the machine question: pDevOption is never reset here, though its option indexes
// are still handed to the authentication mapping.
BOOL AcquireDevOptions(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                       SheetWorkArea* pWork, DevOptionRequest* pReq)
{
    return run(false, hOwner, hPrinter, pCom, pDevOption, pBlk, pWork, pReq, nullptr, nullptr, nullptr);
}

BOOL AcquireDevInformation(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDevOption, OEMDEV* pBlk,
                           SheetWorkArea* pWork, DevOptionRequest* pReq, BOOL* pbDeclined, BOOL* pbReset,
                           BOOL* pbAuthChanged)
{
    return run(true, hOwner, hPrinter, pCom, pDevOption, pBlk, pWork, pReq, pbDeclined, pbReset, pbAuthChanged);
}
