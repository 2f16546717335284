// The exports VARNEL_C calls at StartDoc: how the device authenticates, whether it answers, the
// verification of the job's credentials, and the print encryption key for the renderer.
#include <cstring>
#include <memory>
#include <new>

#include "common/cipher_setting.h"
#include "common/cipher_wipe.h"
#include "common/user_printer_key.h"
#include "common/user_store.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/services/webservice/print_start.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/sheet/setting_tests.h"
#include "dproc/services/webservice/trls_lock.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"
#include "plat/win.h"

namespace {

// Asks a device at the start of a print job how it authenticates, checks the job's credentials
// against it and fetches the print encryption key into the device options. An export that goes to
// the device opens its own Session and runs the update check before it maps settings, logs in or
// asks for the key. The key comes with the driver password when model and device allow it,
// otherwise on the session that the job's credentials opened. Passwords and key records sit in
// structs that wipe themselves, so early returns clear them too.
constexpr char kNoMac[] = "000000000000";
constexpr int kWakeOnLanRequests = 5;

typedef BOOL (*PFN_GetDevNetGeneralInfo)(const char*, char*, const char*);
typedef BOOL (*PFN_SendWOL)(const char*, const char*, const char*);

// The driver password in a buffer that wipes itself.
struct DriverPassword {
    char text[73] = {};
    ~DriverPassword() { CipherWipe(text, sizeof text); }
};

struct KeyRecord {
    BYTE b[kTrlsEncryptionRecordBytes] = {};
    ~KeyRecord() { CipherWipe(b, sizeof b); }
};

// Holds the flag at 2 for this one check and puts it back to 1 whatever the result. Nothing may
// return between the two writes, or a later check would still see 2.
void check_with_flag(TRLSContext* pCtx, TRLSCom* pCom, HANDLE hPrinter, BOOL* pOk)
{
    SetMiddleServerUpdateFlag(hPrinter, nullptr, 2);
    *pOk = RunTRLSUpdateCheck(pCtx, pCom, hPrinter);
    SetMiddleServerUpdateFlag(hPrinter, nullptr, 1);
}

}  // namespace

BOOL IsEncryptionKeyWanted(const OEMDEV* pBlk, const DevOption* pDevOption)
{
    if (!pBlk || !pDevOption)
        return FALSE;
    const UiDeviceModel* m = pUiDeviceModel;
    // One true test is enough. Without a device model only the copy-protect test drops out, so
    // output method 3 still asks for a key.
    return pBlk->nOutputMethod == 3 || IsDevUserAuthOn(pDevOption->dwDeviceOptionIndex, nullptr) ||
           IsDevAccountTrackOn(pDevOption->dwDeviceOptionIndex, nullptr) ||
           (m && m->nCopyProtect == 2 && pBlk->bCopyProtect == 1 && pBlk->nCSE_CopyProtectOp == 2);
}

void GetDriverUserPassword(HANDLE hPrinter, char szOut[73])
{
    std::memset(szOut, 0, 73);
    const UiDeviceModel* m = pUiDeviceModel;
    if (!m || !m->bTRLSDriverUserPassword || !hPrinter)
        return;
    BYTE rec[76] = {};
    DWORD type = 0, cb = 0;
    if (GetPrinterDataW(hPrinter, u"TrellisDrvUserPass", &type, rec, sizeof rec, &cb) != ERROR_SUCCESS) {
        CipherWipe(rec, sizeof rec);
        return;
    }
    WORD len;
    std::memcpy(&len, rec + 74, 2);
    // A length beyond the cipher field is a damaged value: no password at all.
    if (len == 0 || len > UI_CIPHER_FIELD) {
        CipherWipe(rec, sizeof rec);
        return;
    }
    // Decrypts in place, so rec holds the plain password from here on and has to be wiped after
    // the copy. At most 72 characters are taken, which leaves the 73rd byte of the zeroed output
    // as terminator.
    DWORD cch = DecryptUIString(hPrinter, rec, len, UI_CIPHER_FIELD);
    if (cch > 72)
        cch = 72;
    std::memcpy(szOut, rec, strnlen(reinterpret_cast<const char*>(rec), cch));
    CipherWipe(rec, sizeof rec);
}

void WakeDevice(HANDLE hPrinter, const char* pszAddress, const char* pszCommunity)
{
    const HMODULE hD = DDProcModule();
    const LPCWSTR vendor = GetUserKeyVendorWord();
    char mac[USER_MAC_TEXT_BYTES] = {};
    // A stored address spares the query. Twelve zeros are stored too when the device gives no
    // address; the next call then finds a non-empty text, asks nothing and returns at the
    // comparison with kNoMac.
    if (!GetUserMacAddress(hPrinter, vendor, mac) || !mac[0]) {
        auto info = hD ? reinterpret_cast<PFN_GetDevNetGeneralInfo>(GetProcAddress(hD, "DDProc_GetDevNetGeneralInfo")) : nullptr;
        std::memset(mac, 0, sizeof mac);
        if (!info || !info(pszAddress, mac, pszCommunity))
            std::memcpy(mac, kNoMac, 12);
        mac[12] = 0;
        SetUserMacAddress(hPrinter, vendor, mac, 12);
    }
    if (std::strcmp(mac, kNoMac) == 0)
        return;
    auto wol = hD ? reinterpret_cast<PFN_SendWOL>(GetProcAddress(hD, "DDProc_SendWOL")) : nullptr;
    for (int i = 0; wol && i < kWakeOnLanRequests; ++i)
        wol(pszAddress, mac, pszCommunity);
}

PLAT_EXPORT BOOL Bidi_PrintStart_GetAuthCapability(HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom,
                                                   BYTE* pDevOption, char* pszAddress, DWORD cbAddress)
{
    char community[65];
    GetSnmpReadCommunity(hPrinter, community, sizeof community);
    if (pszAddress && cbAddress)
        std::memset(pszAddress, 0, cbAddress);
    auto* dev = reinterpret_cast<DevOption*>(pDevOption);
    if (!dev)
        return FALSE;
    // Without auto acquisition the job keeps its own authentication options: the device is only asked.
    std::unique_ptr<DevOption> copy;
    // With auto acquisition on, the caller's own options are updated. With it off and nothing to
    // verify, the call returns TRUE without contacting the device. With it off, nVerifyAuthentic
    // set and user authentication or account track on, a copy is used, and what is mapped at the
    // end is dropped with it.
    if (dev->nAutoAcquisition == 0) {
        if (dev->nVerifyAuthentic == 0 || (!IsDevUserAuthOn(dev->dwDeviceOptionIndex, nullptr) &&
                                           !IsDevAccountTrackOn(dev->dwDeviceOptionIndex, nullptr)))
            return TRUE;
        copy.reset(new (std::nothrow) DevOption(*dev));
        if (!copy)
            return TRUE;
        dev = copy.get();
    }
    char address[DEV_ADDRESS_CB];
    if (ResolveDeviceAddress(FALSE, hPrinter, pszPrinter, dev, nullptr, address) != 0)
        return FALSE;
    if (pszAddress && cbAddress > 1)
        std::memcpy(pszAddress, address, strnlen(address, cbAddress - 1));
    TRLS_AccessWarmUp();
    WakeDevice(hPrinter, address, community);
    Session s(DeviceApiVersionOf(dev), pCom, address);
    if (!s)
        return FALSE;
    BOOL ok;
    check_with_flag(s.ctx, pCom, hPrinter, &ok);
    if (!ok)
        return FALSE;
    MapDevAuthToDevOption(s.ctx, dev->dwDeviceOptionIndex, nullptr);
    return TRUE;
}

// Answers TRUE only when a session could be created and the update check passed. pAuthType is
// written on that path alone, so a caller must not rely on it after FALSE.
PLAT_EXPORT BOOL Bidi_PrintStart_IsCommunicate(HANDLE hPrinter, BYTE* pDevOption, TRLSCom* pCom,
                                               const char* pszAddress, int* pAuthType)
{
    Session s(DeviceApiVersionOf(reinterpret_cast<const DevOption*>(pDevOption)), pCom, pszAddress);
    if (!s)
        return FALSE;
    BOOL ok;
    check_with_flag(s.ctx, pCom, hPrinter, &ok);
    if (!ok)
        return FALSE;
    if (pAuthType)
        *pAuthType = TRLS_GetAuthType(s.ctx);
    return TRUE;
}

namespace {

// The key through the driver password, or on the session the job's credentials opened.
BOOL fetch_key(TRLSContext* pCtx, bool bForDriver, const char* pszDriverPassword, KeyRecord* pRec)
{
    return bForDriver ? GetPrinterEncryptionKeyForDriver(pCtx, pszDriverPassword, pRec->b)
                      : GetPrinterEncryptionKey(pCtx, pRec->b);
}

// Both key exports pass through this test: the model has to support the key, the options have to
// be acquired automatically and the job has to want it. A null pDev is refused here, so code
// behind the test may use the pointer.
bool key_step_wanted(const OEMDEV* pBlk, const DevOption* pDev)
{
    const UiDeviceModel* m = pUiDeviceModel;
    return m && m->bEncryptionKey && pDev && pDev->nAutoAcquisition != 0 && IsEncryptionKeyWanted(pBlk, pDev);
}

}  // namespace

PLAT_EXPORT int Bidi_PrintStart_VerifyAndEncryptKey(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom,
                                                    OEMDEV* pBlk, BYTE* pDevOption, char* pszError, DWORD cbError,
                                                    int bMiddleServer)
{
    auto* dev = reinterpret_cast<DevOption*>(pDevOption);
    DriverPassword pw;
    const double version = DeviceApiVersionOf(dev);
    GetDriverUserPassword(hPrinter, pw.text);
    Session s(version, pCom, pszAddress);
    if (!s)
        return 1;
    if (!RunTRLSUpdateCheck(s.ctx, pCom, hPrinter))
        return int(s.ctx->dwLastResult);
    const BOOL loggedIn = LoginWithJobCredentials(TRUE, s.ctx, hPrinter, pBlk, dev, bMiddleServer);
    // The message and the result are taken before the logout and the key request below, so neither
    // can replace what the login reported.
    if (pszError && cbError) {
        std::memset(pszError, 0, cbError);
        std::memcpy(pszError, s.ctx->szLastError, strnlen(s.ctx->szLastError, cbError - 1));
    }
    int result = int(s.ctx->dwLastResult);
    // No login made (a middle-server user without stored answers) has verified nothing.
    if (!loggedIn && result == 0)
        result = 1;
    const bool forDriver = IsForDriverPathOpen(s.ctx);
    // The driver path does not use the job's login, so that login is ended first, under TrlsLock.
    // bLoggedIn is cleared even when no logout function is bound, so the context no longer claims
    // a login.
    if (forDriver && s.ctx->bLoggedIn) {
        if (s.ctx->hAccess && g_TrlsApi.pfnLogout) {
            TrlsLock lock;
            g_TrlsApi.pfnLogout(s.ctx->hAccess);
        }
        s.ctx->bLoggedIn = 0;
    }
    // With the driver path open, the key is fetched even after a refused login. A failed fetch or
    // store does not change the returned result.
    if (key_step_wanted(pBlk, dev) && (forDriver || loggedIn)) {
        KeyRecord rec;
        if (fetch_key(s.ctx, forDriver, pw.text, &rec))
            StoreDevEncryptionKey(hPrinter, rec.b, dev);
    }
    return result;
}

PLAT_EXPORT BOOL Bidi_PrintStart_GetEncryptionKey(HANDLE hPrinter, const char* pszAddress, TRLSCom* pCom,
                                                  OEMDEV* pBlk, BYTE* pDevOption)
{
    auto* dev = reinterpret_cast<DevOption*>(pDevOption);
    if (!key_step_wanted(pBlk, dev))
        return FALSE;
    DriverPassword pw;
    const double version = DeviceApiVersionOf(dev);
    GetDriverUserPassword(hPrinter, pw.text);
    Session s(version, pCom, pszAddress);
    if (!s || !RunTRLSUpdateCheck(s.ctx, pCom, hPrinter))
        return FALSE;
    // A login is needed only when the driver path is closed. Unlike in
    // Bidi_PrintStart_VerifyAndEncryptKey, a refused login ends the call, and the return value
    // says whether the key was stored.
    const bool forDriver = IsForDriverPathOpen(s.ctx);
    if (!forDriver && !LoginWithJobCredentials(FALSE, s.ctx, hPrinter, pBlk, dev, IsDevAuthInterServer(dev->dwDeviceOptionIndex, nullptr)))
        return FALSE;
    KeyRecord rec;
    if (!fetch_key(s.ctx, forDriver, pw.text, &rec))
        return FALSE;
    return StoreDevEncryptionKey(hPrinter, rec.b, dev);
}
