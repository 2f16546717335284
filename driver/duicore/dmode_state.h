// VARNEL_C's working settings for one spooler call: the driver DEVMODE and the printer's device block,
// built from what the spooler stores for the printer and what an application hands in, checked, reset,
// refreshed, stored and copied out. The contents themselves are VARNEL_U's; this code calls it by name.
#pragma once
#include "common/devdmode.h"
#include "common/driver_dmode.h"
#include "plat/winddiui.h"

#pragma pack(push, 1)
struct DModeState {
    DriverDMode dm;         // +0
    BYTE reserved[8];       // +19904
    DevDMode dev;           // +19912
};
#pragma pack(pop)
static_assert(sizeof(DModeState) == DRIVER_DMODE_WORK_SIZE);
static_assert(offsetof(DModeState, dev) == DRIVER_DMODE_WORK_DEVDMODE);

// BuildDModeState flags.
#define BDS_MERGE_INPUT 0x0008u   // merge the incoming DEVMODE into the printer's state
#define BDS_COPY_DMODE 0x0002u    // copy out as a DriverDMode
#define BDS_COPY_STATE 0x1000u    // copy out the whole DModeState

// Caller codes handed to VARNEL_U's normalisation.
enum DModeCaller : LONG {
    DMC_DOC_SHEET = 11,
    DMC_PRINTER_SHEET = 12,
    DMC_DEVICE_CAPS = 13,
    DMC_DOC_PROPS_NO_UI = 14,
    DMC_CONVERT = 15,
    DMC_DRIVER_DEFAULT = 16,
};

DWORD ComputeOEMDevChecksum(const OEMDEV* pBlk);
// The DEVMODE is read only as far as its declared sizes reach, and its private part only when they are ours.
BOOL IsValidDriverDMode(const DEVMODEW* pdm);

// The printer's defaults: public header, private and device blocks from VARNEL_U. 0 when VARNEL_U or its reset
// is missing (the public header is set all the same). The trailer and checksum are the caller's.
PLAT_EXPORT BOOL _UdcResetSelfDMode(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter);
void UpdatePublicDMode(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter);
void NormalizeDModeState(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter, LONG code);
int LoadPrinterDModeState(DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter);
int SaveDevDModeToPrinter(const DModeState* st, HANDLE hPrinter, LPCWSTR pszPrinter);

// cbOut: the bytes the caller vouches for at pOut, 0 when only the output's own header says how long it is.
// An output that keeps its own private bytes gets nothing written past its declared size then.
int BuildDModeState(void* pOut, const DEVMODEW* pIn, HANDLE hPrinter, LPCWSTR pszPrinter, DWORD flags, LONG code,
                    DWORD cbOut = 0);
LONG ApplyDocPropsNoUI(DOCUMENTPROPERTYHEADER* pdph);
int SetPrinterDefaultDModeIfNone(HANDLE hPrinter, DriverDMode* pdm);
void ClearUserDModeCache();

BOOL IsSpreadsheetCaller();
void GetCallerAppName(WCHAR (&name)[16]);
DWORD GetCallerAppVersion();

// Writes the trailer and its reserved word, and a fresh checksum.
void SealDModeState(DModeState* st);

PLAT_EXPORT BOOL DrvConvertDevMode(LPWSTR pPrinterName, LPDEVMODEW pdmIn, LPDEVMODEW pdmOut, LONG* pcbNeeded,
                                   DWORD fMode);
PLAT_EXPORT DWORD DrvDeviceCapabilities(HANDLE hPrinter, LPWSTR pDeviceName, WORD iDevCap, void* pvOutput,
                                        LPDEVMODEW pDevMode);
