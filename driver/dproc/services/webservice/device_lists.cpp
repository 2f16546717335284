// One acquisition of a device list: address, session, login or driver password, the list call,
// and the message the user is owed. The quiet forms report only authentication failures.
#include <algorithm>
#include <cstring>

#include "common/cipher_wipe.h"
#include "dproc/model/devicemodel/model_lookups.h"
#include "common/ui_device_model.h"
#include "dproc/model/texts/msg_tables.h"
#include "dproc/services/webservice/device_lists.h"
#include "dproc/services/webservice/security_steps.h"
#include "dproc/services/webservice/sheet_start.h"
#include "dproc/services/webservice/trls_login.h"
#include "dproc/services/webservice/update_check.h"
#include "dproc/model/options/header_footer_presets.h"
#include "plat/win.h"

namespace {

// Picks the web-service call in read_list, the work-area buffer in sheet_buffer and the acquired
// flag in acquire. CopyProtect has neither buffer nor flag in the work area, so its callers pass
// their own buffer.
enum class List { HeaderFooter, Overlay, CopyProtect };
// Decides what show may say after a failure. AuthOnly drops the no-answer message; the other two
// give it, and CopyProtect also turns a password mismatch into a warning icon.
enum class Report { AuthOnly, Overlay, CopyProtect };

constexpr int kMsgCaptionWarn = 7, kMsgCaptionAuth = 8, kMsgNoAnswer = 154, kMsgPasswordMismatch = 447,
              kMsgLoginFailed = 441;

// Holds the driver password in a zero-filled buffer and wipes it in the destructor, so an early
// return cannot leave it on the stack.
struct Secret73 {
    char text[73] = {};
    ~Secret73() { CipherWipe(text, sizeof text); }
};

// True only when the session's last error is exactly this word, ignoring case. The length is
// compared first (23 characters), so a longer error text that merely begins with it does not
// match.
bool password_mismatch(const TRLSContext* pCtx)
{
    constexpr char kText[] = "GeneralPasswordMismatch";
    return strnlen(pCtx->szLastError, sizeof pCtx->szLastError) == sizeof kText - 1 &&
           _strnicmp(pCtx->szLastError, kText, sizeof kText - 1) == 0;
}

// The ForDriver calls carry the password themselves; the plain calls rely on a login made earlier
// in the same session and ignore pszPassword, which may then be null.
BOOL read_list(List list, TRLSContext* pCtx, bool bForDriver, const char* pszPassword, void* pBuffer)
{
    switch (list) {
    case List::HeaderFooter:
        return bForDriver ? GetDevHeaderFooterSettingForDriver(pCtx, pszPassword, pBuffer) : GetDevHeaderFooterSetting(pCtx, pBuffer);
    case List::Overlay:
        return bForDriver ? GetDevOverlayFilesForDriver(pCtx, pszPassword, pBuffer) : GetDevOverlayFiles(pCtx, pBuffer);
    case List::CopyProtect:
        return bForDriver ? GetDevCopyProtectFilesForDriver(pCtx, pszPassword, pBuffer) : GetDevCopyProtectFiles(pCtx, pBuffer);
    }
    return FALSE;
}

// An authentication message takes precedence over the no-answer message, so at most one box
// appears, and none after a successful read.
void show(HWND hOwner, Report report, int authMsg, BOOL ok)
{
    if (ok)
        return;
    if (authMsg) {
        const UINT icon = report == Report::CopyProtect && authMsg == kMsgPasswordMismatch ? MB_ICONWARNING : MB_ICONINFORMATION;
        MyMessageBox(hOwner, kMsgCaptionAuth, authMsg, 0, MB_OK | icon, 0, 0);
    } else if (report != Report::AuthOnly) {
        MyMessageBox(hOwner, kMsgCaptionWarn, kMsgNoAnswer, 0, MB_OK | MB_ICONWARNING, 0, 0);
    }
}

// Runs one complete acquisition for a single list. pWork may be null, which skips the address copy
// and the acquired flags. An unresolved address or a session that does not open returns FALSE
// directly, without reaching show.
BOOL acquire(List list, Report report, bool bClear, HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev,
             OEMDEV* pBlk, SheetWorkArea* pWork, BYTE* pBuffer, DWORD cbBuffer)
{
    if (!pDev || !pBuffer)
        return FALSE;
    int authMsg = 0;
    BOOL ok = FALSE;
    {
        // This block ends before show is called, so the session and the wait scope are already
        // destroyed when a message box opens.
        WaitScope wait(hPrinter);
        const BOOL middle = IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr);
        // Cleared before the address is resolved, so a failure leaves an empty address instead of
        // the previous one.
        if (pWork)
            std::memset(pWork->szDeviceAddress, 0, sizeof pWork->szDeviceAddress);
        char address[DEV_ADDRESS_CB];
        if (ResolveDeviceAddress(FALSE, hPrinter, nullptr, pDev, nullptr, address) != 0)
            return FALSE;
        // At most 63 characters are copied; the terminator comes from the zero fill above.
        if (pWork)
            std::memcpy(pWork->szDeviceAddress, address, strnlen(address, 63));
        const double version = DeviceApiVersionOf(pDev);
        if (version != 0)
            wait.Start(hOwner);
        const UiDeviceModel* m = pUiDeviceModel;
        // A copy-protect read takes part in the interim handling only when there is a work area;
        // the other lists do so whenever the model has the setting.
        const bool interim = m && m->bInterimAuthenticSetting && (list != List::CopyProtect || pWork);
        // Read before the session opens, because RefreshInterimCopy is later handed the value from
        // before the login.
        const DWORD resetBefore = interim ? ReadMiddleServerResetFlag(hPrinter) : 0;
        Session s(version, pCom, address);
        if (!s)
            return FALSE;
        // Done only once a session exists, so the failures above leave the caller's buffer as it
        // was.
        if (bClear)
            std::memset(pBuffer, 0, cbBuffer);
        // The two branches exclude each other: the driver path sends the driver password with the
        // list call, the other one needs an update check and then a login.
        if (IsForDriverPathOpen(s.ctx)) {
            Secret73 pw;
            SheetDriverPassword(pWork, pw.text);
            ok = read_list(list, s.ctx, true, pw.text, pBuffer);
            // Other errors leave authMsg at 0, which show treats as no answer from the device.
            if (!ok && password_mismatch(s.ctx))
                authMsg = kMsgPasswordMismatch;
        } else if (RunTRLSUpdateCheck(s.ctx, pCom, hPrinter)) {
            // Reached only after the update check succeeded. A failed check sets no authMsg, so it
            // too counts as no answer.
            if (!LoginWithJobCredentials(FALSE, s.ctx, hPrinter, pBlk, pDev, middle))
                authMsg = kMsgLoginFailed;
            else
                ok = read_list(list, s.ctx, false, nullptr, pBuffer);
        }
        if (ok) {
            if (interim)
                RefreshInterimCopy(hPrinter, pWork, resetBefore);
            // ApplyDevHeaderFooterListTo does nothing until this flag is set, so it is raised only
            // after a successful read.
            if (pWork && list == List::HeaderFooter)
                pWork->bHeaderFooterAcquired = 1;
            if (pWork && list == List::Overlay)
                pWork->bOverlayListAcquired = 1;
        }
    }
    show(hOwner, report, authMsg, ok);
    return ok;
}

// Returns the work area's own buffer only when it is present and large enough for the whole list.
// *pcb receives the list's size, not the possibly larger size of the buffer, and is left alone
// when null is returned.
BYTE* sheet_buffer(SheetWorkArea* pWork, List list, DWORD* pcb)
{
    if (!pWork)
        return nullptr;
    if (list == List::HeaderFooter && pWork->pHeaderFooterList && pWork->cbHeaderFooterList >= kTrlsSizeofHeaderFooter) {
        *pcb = kTrlsSizeofHeaderFooter;
        return pWork->pHeaderFooterList;
    }
    if (list == List::Overlay && pWork->pOverlayList && pWork->cbOverlayList >= kTrlsSizeofOverlayList) {
        *pcb = kTrlsSizeofOverlayList;
        return pWork->pOverlayList;
    }
    return nullptr;
}

// The buffer is cleared before the read, so a short answer cannot be mixed with an older list.
BOOL acquire_sheet_list(List list, Report report, HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev,
                        OEMDEV* pBlk, SheetWorkArea* pWork)
{
    DWORD cb = 0;
    BYTE* p = sheet_buffer(pWork, list, &cb);
    if (!p)
        return FALSE;
    return acquire(list, report, true, hOwner, hPrinter, pCom, pDev, pBlk, pWork, p, cb);
}

}  // namespace

BOOL AcquireDevHeaderFooter(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk, SheetWorkArea* pWork)
{
    return acquire_sheet_list(List::HeaderFooter, Report::AuthOnly, hOwner, hPrinter, pCom, pDev, pBlk, pWork);
}

BOOL AcquireDevOverlayList(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk, SheetWorkArea* pWork)
{
    return acquire_sheet_list(List::Overlay, Report::AuthOnly, hOwner, hPrinter, pCom, pDev, pBlk, pWork);
}

BOOL AcquireDevOverlayListMsg(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk, SheetWorkArea* pWork)
{
    return acquire_sheet_list(List::Overlay, Report::Overlay, hOwner, hPrinter, pCom, pDev, pBlk, pWork);
}

// Passes bClear as false: the caller's buffer is not zeroed before the list call, unlike in the
// Msg form.
BOOL AcquireDevCopyProtectList(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk,
                               SheetWorkArea* pWork, BYTE* pBuffer)
{
    return acquire(List::CopyProtect, Report::AuthOnly, false, hOwner, hPrinter, pCom, pDev, pBlk, pWork, pBuffer,
                   kTrlsCopyProtectBytes);
}

BOOL AcquireDevCopyProtectListMsg(HWND hOwner, HANDLE hPrinter, TRLSCom* pCom, DevOption* pDev, OEMDEV* pBlk,
                                  SheetWorkArea* pWork, BYTE* pBuffer)
{
    return acquire(List::CopyProtect, Report::CopyProtect, true, hOwner, hPrinter, pCom, pDev, pBlk, pWork, pBuffer,
                   kTrlsCopyProtectBytes);
}

// Reads both lists through one session and one login instead of calling acquire twice, and shows
// no message of its own.
BOOL AcquireDevHeaderFooterAndOverlay(HWND hOwner, HANDLE hPrinter, LPCWSTR pszPrinter, TRLSCom* pCom, DevOption* pDev,
                                      OEMDEV* pBlk, SheetWorkArea* pWork)
{
    if (!pDev || !pWork)
        return FALSE;
    WaitScope wait(hPrinter);
    std::memset(pWork->szDeviceAddress, 0, sizeof pWork->szDeviceAddress);
    char address[DEV_ADDRESS_CB];
    if (ResolveDeviceAddress(FALSE, hPrinter, pszPrinter, pDev, nullptr, address) != 0)
        return FALSE;
    std::memcpy(pWork->szDeviceAddress, address, strnlen(address, 63));
    DWORD cbHf = 0, cbOv = 0;
    BYTE* hfBuf = sheet_buffer(pWork, List::HeaderFooter, &cbHf);
    BYTE* ovBuf = sheet_buffer(pWork, List::Overlay, &cbOv);
    // Without both buffers there is nowhere to put the lists; this counts as done and leaves the
    // acquired flags unchanged.
    if (!hfBuf || !ovBuf)
        return TRUE;
    // Dropped before anything is read, so afterwards each flag speaks for this call alone. If the
    // header/footer read succeeds and the overlay read fails, the result is FALSE with the flags
    // at 1 and 0.
    pWork->bHeaderFooterAcquired = pWork->bOverlayListAcquired = 0;
    const UiDeviceModel* m = pUiDeviceModel;
    const bool hf = pBlk && pBlk->bHeadFooter;
    const bool ov = pBlk && m && m->nOverlay_DlgType == 2 && pBlk->nOverlay_Switch_op == 3;
    // Tested before the session is opened, so a document that uses neither list costs no device
    // traffic here.
    if (!hf && !ov)
        return TRUE;
    const double version = DeviceApiVersionOf(pDev);
    if (version != 0)
        wait.Start(hOwner);
    const BOOL middle = IsDevAuthInterServer(pDev->dwDeviceOptionIndex, nullptr);
    const bool interim = m && m->bInterimAuthenticSetting;
    const DWORD resetBefore = interim ? ReadMiddleServerResetFlag(hPrinter) : 0;
    Session s(version, pCom, address);
    if (!s)
        return FALSE;
    const bool forDriver = IsForDriverPathOpen(s.ctx);
    // The order matters: the login is tried only after the update check succeeds, and the driver
    // path skips both.
    if (!forDriver && (!RunTRLSUpdateCheck(s.ctx, pCom, hPrinter) ||
                       !LoginWithJobCredentials(FALSE, s.ctx, hPrinter, pBlk, pDev, middle)))
        return FALSE;
    // Declared outside the condition because both reads share it; after a login it stays empty and
    // read_list ignores it.
    Secret73 pw;
    if (forDriver)
        SheetDriverPassword(pWork, pw.text);
    if (hf) {
        if (!read_list(List::HeaderFooter, s.ctx, forDriver, pw.text, hfBuf))
            return FALSE;
        pWork->bHeaderFooterAcquired = 1;
    }
    if (ov) {
        if (!read_list(List::Overlay, s.ctx, forDriver, pw.text, ovBuf))
            return FALSE;
        pWork->bOverlayListAcquired = 1;
    }
    // Reached only when every wanted list was read, since a failed read returns earlier.
    if (interim)
        RefreshInterimCopy(hPrinter, pWork, resetBefore);
    return TRUE;
}

void ApplyDevHeaderFooterListTo(SheetWorkArea* pWork)
{
    if (!pWork || !pWork->pHeaderFooterList || pWork->cbHeaderFooterList < kTrlsSizeofHeaderFooter ||
        !pWork->bHeaderFooterAcquired)
        return;
    // The presets are restored before the device's names are applied, so rows skipped below keep
    // what the restore left in them.
    RestoreHeaderFooterPresets();
    const BYTE* list = pWork->pHeaderFooterList;
    SHORT count;
    std::memcpy(&count, list, 2);
    // A count of zero or less marks the device list as empty, and the loop below then does not
    // run.
    if (count <= 0)
        pWork->bDevHeaderFooterEmpty = 1;
    // Bounded by the fixed number of entries as well as by the device's count: a count of 500
    // still visits only 20 entries, the last at byte 4 + 19 * 1000 = 19004.
    for (DWORD i = 0; i < kDevHeaderFooterEntries && LONG(i) < count; ++i) {
        HeaderFooterPreset row;
        // The first missing or unused preset row ends the whole pass, whereas an entry that is not
        // "On" is merely skipped.
        if (!GetHeaderFooterPreset(int(i), &row) || !row.bInUse)
            break;
        const BYTE* e = list + kDevHeaderFooterFirst + i * kDevHeaderFooterEntryBytes;
        // The limit of 3 makes the match exact: "One" measures 3 and is refused, as is an empty
        // state.
        if (strnlen(reinterpret_cast<const char*>(e), 3) != 2 || std::memcmp(e, "On", 2) != 0)
            continue;
        // The name is converted within its entry, then cut to the device's length and the row's.
        const char* name = reinterpret_cast<const char*>(e + kDevHeaderFooterNameAt);
        const int cbName = int(strnlen(name, kDevHeaderFooterEntryBytes - kDevHeaderFooterNameAt));
        WCHAR w[kDevHeaderFooterEntryBytes] = {};
        const int cch = cbName ? MultiByteToWideChar(CP_UTF8, 0, name, cbName, w, int(kDevHeaderFooterEntryBytes) - 1) : 0;
        // With a limit of 31, a 40-character name is ended at index 31, while a failed or empty
        // conversion ends at index 0 and gives an empty name.
        w[cch > int(kDevHeaderFooterNameCch) ? kDevHeaderFooterNameCch : cch > 0 ? cch : 0] = 0;
        SetDevHeaderFooterPreset(int(i), w);
    }
}

void ApplyDevHeaderFooterList(PageContext ctx)
{
    ApplyDevHeaderFooterListTo(GetSheetWorkArea(ctx));
}
