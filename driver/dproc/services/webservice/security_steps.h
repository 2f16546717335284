// The pieces every device query of this folder is made of: the wait dialog, the device address,
// the interface version, one session, and the driver-password path.
#pragma once
#include "dproc/services/device/device_acquire.h"
#include "common/devdmode.h"
#include "common/trls_session.h"
#include "dproc/services/wait/wait_dialog.h"

// The wait dialog of one query: prepared at once, shown on Start, stopped and freed on every way out.
class WaitScope {
public:
    explicit WaitScope(HANDLE hPrinter) { InitWaitDialog(&dlg_, hPrinter); }
    ~WaitScope() { Stop(); TermWaitDialog(&dlg_); }
    void Start(HWND hOwner) { if (!started_) { StartWaitDialog(&dlg_, hOwner); started_ = true; } }
    void Stop() { if (started_) { StopWaitDialog(&dlg_); started_ = false; } }
    WaitDialog* Dialog() { return &dlg_; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
private:
    WaitDialog dlg_{};
    bool started_ = false;
};

// One web-service session, ended (logged out, access closed) when it goes out of scope.
struct Session {
    Session(double version, TRLSCom* pCom, const char* pszAddress) : ctx(CreateTRLSSession(version, pCom, pszAddress)) {}
    ~Session() { if (ctx) TRLS_Cleanup(ctx); }
    explicit operator bool() const { return ctx != nullptr; }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    TRLSContext* ctx;
};

// The printer's name from its handle, empty when it cannot be read.
void PrinterNameOfHandle(HANDLE hPrinter, WCHAR szName[260]);
// GetPrinterIPAddressDProc through VARNEL_D for the printer of the handle, or of pszPrinter when given.
DWORD ResolveDeviceAddress(BOOL bAcceptUsb, HANDLE hPrinter, LPCWSTR pszPrinter, const DevOption* pDevOption,
                           BOOL* pbUsb, char szAddress[DEV_ADDRESS_CB]);
// The interface version of the configured machine; 0 without a device-option block.
double DeviceApiVersionOf(const DevOption* pDevOption);
// The model allows the driver password and the device accepts it.
BOOL IsForDriverPathOpen(const TRLSContext* pCtx);
// The driver password of the sheet (UTF-16) as code page 1252 in 73 bytes.
void DriverPasswordTo1252(LPCWSTR pszPassword, char szOut[73]);
// The encryption-key record's key (at most 20 characters) stored into the device options; 1 stored.
BOOL StoreDevEncryptionKey(HANDLE hPrinter, const BYTE* pRecord, DevOption* pDevOption);
// The module of VARNEL_D that the framework bound.
HMODULE DDProcModule();

struct SheetWorkArea;
struct OEMDEV;
// ResetFlag as it stands; 0 when it cannot be read.
DWORD ReadMiddleServerResetFlag(HANDLE hPrinter);
// Once per sheet: the user's stored authentication values into the block.
void CopyUserSettingsOnce(HANDLE hPrinter, SheetWorkArea* pWork, OEMDEV* pBlk, const DevOption* pDevOption);
// Once per sheet, on a middle-server model: InterimUI into the sheet's copy and InterimUITmp.
void CopyInterimOnce(HANDLE hPrinter, SheetWorkArea* pWork);
// A new UpdateCount, or ResetFlag gone from 0 to 1: the count noted and the copy reloaded from InterimUI.
void RefreshInterimCopy(HANDLE hPrinter, SheetWorkArea* pWork, DWORD dwResetBefore);
