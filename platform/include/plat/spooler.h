// The print spooler: queues, printer data, drivers, forms, jobs and ports,
// with the records in the layouts of the 64-bit system.
#pragma once
#include "plat/types.h"
#include "plat/error.h"

#ifndef ERROR_INVALID_ENVIRONMENT
#define ERROR_INVALID_ENVIRONMENT 1805L
#endif
#ifndef ERROR_SPL_NO_STARTDOC
#define ERROR_SPL_NO_STARTDOC 3004L
#endif
#ifndef ERROR_UNKNOWN_PRINTPROCESSOR
#define ERROR_UNKNOWN_PRINTPROCESSOR 1798L
#endif

// Access rights of OpenPrinterW.
#define SERVER_ACCESS_ADMINISTER 0x00000001
#define SERVER_ACCESS_ENUMERATE 0x00000002
#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#define PRINTER_ACCESS_MANAGE_LIMITED 0x00000040
#define JOB_ACCESS_ADMINISTER 0x00000010
#define JOB_ACCESS_READ 0x00000020
#define SERVER_ALL_ACCESS (0x000F0000 | SERVER_ACCESS_ADMINISTER | SERVER_ACCESS_ENUMERATE)
#define PRINTER_ALL_ACCESS (0x000F0000 | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)
#define JOB_ALL_ACCESS (0x000F0000 | JOB_ACCESS_ADMINISTER | JOB_ACCESS_READ)

#define PRINTER_ATTRIBUTE_QUEUED 0x00000001
#define PRINTER_ATTRIBUTE_DIRECT 0x00000002
#define PRINTER_ATTRIBUTE_DEFAULT 0x00000004
#define PRINTER_ATTRIBUTE_SHARED 0x00000008
#define PRINTER_ATTRIBUTE_NETWORK 0x00000010
#define PRINTER_ATTRIBUTE_HIDDEN 0x00000020
#define PRINTER_ATTRIBUTE_LOCAL 0x00000040
#define PRINTER_ATTRIBUTE_ENABLE_DEVQ 0x00000080
#define PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS 0x00000100
#define PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST 0x00000200
#define PRINTER_ATTRIBUTE_WORK_OFFLINE 0x00000400
#define PRINTER_ATTRIBUTE_ENABLE_BIDI 0x00000800
#define PRINTER_ATTRIBUTE_RAW_ONLY 0x00001000
#define PRINTER_ATTRIBUTE_PUBLISHED 0x00002000

#define PRINTER_STATUS_PAUSED 0x00000001
#define PRINTER_STATUS_ERROR 0x00000002
#define PRINTER_STATUS_PENDING_DELETION 0x00000004
#define PRINTER_STATUS_PAPER_JAM 0x00000008
#define PRINTER_STATUS_PAPER_OUT 0x00000010
#define PRINTER_STATUS_MANUAL_FEED 0x00000020
#define PRINTER_STATUS_PAPER_PROBLEM 0x00000040
#define PRINTER_STATUS_OFFLINE 0x00000080
#define PRINTER_STATUS_IO_ACTIVE 0x00000100
#define PRINTER_STATUS_BUSY 0x00000200
#define PRINTER_STATUS_PRINTING 0x00000400
#define PRINTER_STATUS_NOT_AVAILABLE 0x00001000
#define PRINTER_STATUS_WAITING 0x00002000
#define PRINTER_STATUS_PROCESSING 0x00004000
#define PRINTER_STATUS_USER_INTERVENTION 0x00100000

#define PRINTER_CONTROL_PAUSE 1
#define PRINTER_CONTROL_RESUME 2
#define PRINTER_CONTROL_PURGE 3
#define PRINTER_CONTROL_SET_STATUS 4

#define PRINTER_ENUM_ICON8 0x00800000

#define DSPRINT_PUBLISH 0x00000001
#define DSPRINT_UPDATE 0x00000002
#define DSPRINT_UNPUBLISH 0x00000004
#define DSPRINT_REPUBLISH 0x00000008
#define DSPRINT_PENDING 0x80000000

#define JOB_CONTROL_PAUSE 1
#define JOB_CONTROL_RESUME 2
#define JOB_CONTROL_CANCEL 3
#define JOB_CONTROL_RESTART 4
#define JOB_CONTROL_DELETE 5
#define JOB_CONTROL_SENT_TO_PRINTER 6
#define JOB_CONTROL_LAST_PAGE_EJECTED 7

#define JOB_STATUS_PAUSED 0x00000001
#define JOB_STATUS_ERROR 0x00000002
#define JOB_STATUS_DELETING 0x00000004
#define JOB_STATUS_SPOOLING 0x00000008
#define JOB_STATUS_PRINTING 0x00000010
#define JOB_STATUS_OFFLINE 0x00000020
#define JOB_STATUS_PAPEROUT 0x00000040
#define JOB_STATUS_PRINTED 0x00000080
#define JOB_STATUS_DELETED 0x00000100
#define JOB_STATUS_BLOCKED_DEVQ 0x00000200
#define JOB_STATUS_USER_INTERVENTION 0x00000400
#define JOB_STATUS_RESTART 0x00000800
#define JOB_STATUS_COMPLETE 0x00001000

#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

#define PORT_TYPE_WRITE 0x0001
#define PORT_TYPE_READ 0x0002
#define PORT_TYPE_REDIRECTED 0x0004
#define PORT_TYPE_NET_ATTACHED 0x0008

#define SPLREG_DEFAULT_SPOOL_DIRECTORY u"DefaultSpoolDirectory"

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;         // +0
    LPDEVMODEW pDevMode;      // +8
    ACCESS_MASK DesiredAccess;// +16
};
typedef PRINTER_DEFAULTSW* LPPRINTER_DEFAULTSW;
typedef PRINTER_DEFAULTSW* PPRINTER_DEFAULTSW;
static_assert(sizeof(PRINTER_DEFAULTSW) == 24 && offsetof(PRINTER_DEFAULTSW, DesiredAccess) == 16);

// Level 0. Here it answers the names, the status and cChangeID; the counts a long-running spooler keeps
// are 0. cChangeID is given anew with every change SetPrinterW makes to the queue, any user's own DEVMODE
// (level 9) included, and is never handed to the same queue name twice, even one removed and installed again:
// whoever keeps what the queue answered can tell by it alone whether that is still the answer.
struct PRINTER_INFO_STRESS {
    LPWSTR pPrinterName;             // +0
    LPWSTR pServerName;              // +8
    DWORD cJobs;                     // +16
    DWORD cTotalJobs;                // +20
    DWORD cTotalBytes;               // +24
    SYSTEMTIME stUpTime;             // +28
    DWORD MaxcRef;                   // +44
    DWORD cTotalPagesPrinted;        // +48
    DWORD dwGetVersion;              // +52
    DWORD fFreeBuild;                // +56
    DWORD cSpooling;                 // +60
    DWORD cMaxSpooling;              // +64
    DWORD cRef;                      // +68
    DWORD cErrorOutOfPaper;          // +72
    DWORD cErrorNotReady;            // +76
    DWORD cJobError;                 // +80
    DWORD dwNumberOfProcessors;      // +84
    DWORD dwProcessorType;           // +88
    DWORD dwHighPartTotalBytes;      // +92
    DWORD cChangeID;                 // +96
    DWORD dwLastError;               // +100
    DWORD Status;                    // +104
    DWORD cEnumerateNetworkPrinters; // +108
    DWORD cAddNetPrinters;           // +112
    WORD wProcessorArchitecture;     // +116
    WORD wProcessorLevel;            // +118
    DWORD cRefIC;                    // +120
    DWORD dwReserved2;               // +124
    DWORD dwReserved3;               // +128
};
typedef PRINTER_INFO_STRESS* PPRINTER_INFO_STRESS;
static_assert(sizeof(PRINTER_INFO_STRESS) == 136 && offsetof(PRINTER_INFO_STRESS, stUpTime) == 28);
static_assert(offsetof(PRINTER_INFO_STRESS, cChangeID) == 96 && offsetof(PRINTER_INFO_STRESS, Status) == 104);
static_assert(offsetof(PRINTER_INFO_STRESS, cRefIC) == 120);

struct PRINTER_INFO_1W {
    DWORD Flags;              // +0
    LPWSTR pDescription;      // +8
    LPWSTR pName;             // +16
    LPWSTR pComment;          // +24
};
static_assert(sizeof(PRINTER_INFO_1W) == 32 && offsetof(PRINTER_INFO_1W, pName) == 16);
struct PRINTER_INFO_1A {
    DWORD Flags;
    LPSTR pDescription;
    LPSTR pName;
    LPSTR pComment;
};
static_assert(sizeof(PRINTER_INFO_1A) == 32 && offsetof(PRINTER_INFO_1A, pComment) == 24);

struct PRINTER_INFO_2W {
    LPWSTR pServerName;       // +0
    LPWSTR pPrinterName;      // +8
    LPWSTR pShareName;        // +16
    LPWSTR pPortName;         // +24
    LPWSTR pDriverName;       // +32
    LPWSTR pComment;          // +40
    LPWSTR pLocation;         // +48
    LPDEVMODEW pDevMode;      // +56
    LPWSTR pSepFile;          // +64
    LPWSTR pPrintProcessor;   // +72
    LPWSTR pDatatype;         // +80
    LPWSTR pParameters;       // +88
    void* pSecurityDescriptor;// +96
    DWORD Attributes;         // +104
    DWORD Priority;           // +108
    DWORD DefaultPriority;    // +112
    DWORD StartTime;          // +116
    DWORD UntilTime;          // +120
    DWORD Status;             // +124
    DWORD cJobs;              // +128
    DWORD AveragePPM;         // +132
};
static_assert(sizeof(PRINTER_INFO_2W) == 136);
static_assert(offsetof(PRINTER_INFO_2W, pDevMode) == 56 && offsetof(PRINTER_INFO_2W, Attributes) == 104);
static_assert(offsetof(PRINTER_INFO_2W, Status) == 124 && offsetof(PRINTER_INFO_2W, AveragePPM) == 132);

struct PRINTER_INFO_4W {
    LPWSTR pPrinterName;      // +0
    LPWSTR pServerName;       // +8
    DWORD Attributes;         // +16
};
static_assert(sizeof(PRINTER_INFO_4W) == 24 && offsetof(PRINTER_INFO_4W, Attributes) == 16);

struct PRINTER_INFO_5W {
    LPWSTR pPrinterName;             // +0
    LPWSTR pPortName;                // +8
    DWORD Attributes;                // +16
    DWORD DeviceNotSelectedTimeout;  // +20
    DWORD TransmissionRetryTimeout;  // +24
};
static_assert(sizeof(PRINTER_INFO_5W) == 32 && offsetof(PRINTER_INFO_5W, TransmissionRetryTimeout) == 24);

struct PRINTER_INFO_7W {
    LPWSTR pszObjectGUID;     // +0
    DWORD dwAction;           // +8
};
static_assert(sizeof(PRINTER_INFO_7W) == 16 && offsetof(PRINTER_INFO_7W, dwAction) == 8);

struct PRINTER_INFO_8W { LPDEVMODEW pDevMode; };   // the printer's global default
struct PRINTER_INFO_9W { LPDEVMODEW pDevMode; };   // the calling user's default
static_assert(sizeof(PRINTER_INFO_8W) == 8 && sizeof(PRINTER_INFO_9W) == 8);

struct DRIVER_INFO_1W { LPWSTR pName; };
static_assert(sizeof(DRIVER_INFO_1W) == 8);
struct DRIVER_INFO_2W {
    DWORD cVersion;           // +0
    LPWSTR pName;             // +8
    LPWSTR pEnvironment;      // +16
    LPWSTR pDriverPath;       // +24
    LPWSTR pDataFile;         // +32
    LPWSTR pConfigFile;       // +40
};
static_assert(sizeof(DRIVER_INFO_2W) == 48 && offsetof(DRIVER_INFO_2W, pConfigFile) == 40);
struct DRIVER_INFO_3W {
    DWORD cVersion;           // +0
    LPWSTR pName;             // +8
    LPWSTR pEnvironment;      // +16
    LPWSTR pDriverPath;       // +24
    LPWSTR pDataFile;         // +32
    LPWSTR pConfigFile;       // +40
    LPWSTR pHelpFile;         // +48
    LPWSTR pDependentFiles;   // +56  double-null-terminated list
    LPWSTR pMonitorName;      // +64
    LPWSTR pDefaultDataType;  // +72
};
static_assert(sizeof(DRIVER_INFO_3W) == 80 && offsetof(DRIVER_INFO_3W, pDefaultDataType) == 72);

// Sizes in thousandths of a millimetre.
struct FORM_INFO_1W {
    DWORD Flags;              // +0
    LPWSTR pName;             // +8
    SIZEL Size;               // +16
    RECTL ImageableArea;      // +24
};
typedef FORM_INFO_1W* PFORM_INFO_1W;
typedef FORM_INFO_1W* LPFORM_INFO_1W;
static_assert(sizeof(FORM_INFO_1W) == 40 && offsetof(FORM_INFO_1W, Size) == 16);
static_assert(offsetof(FORM_INFO_1W, ImageableArea) == 24);

struct JOB_INFO_1W {
    DWORD JobId;              // +0
    LPWSTR pPrinterName;      // +8
    LPWSTR pMachineName;      // +16
    LPWSTR pUserName;         // +24
    LPWSTR pDocument;         // +32
    LPWSTR pDatatype;         // +40
    LPWSTR pStatus;           // +48
    DWORD Status;             // +56
    DWORD Priority;           // +60
    DWORD Position;           // +64
    DWORD TotalPages;         // +68
    DWORD PagesPrinted;       // +72
    SYSTEMTIME Submitted;     // +76
};
static_assert(sizeof(JOB_INFO_1W) == 96 && offsetof(JOB_INFO_1W, Status) == 56);
static_assert(offsetof(JOB_INFO_1W, Submitted) == 76);

struct JOB_INFO_2W {
    DWORD JobId;              // +0
    LPWSTR pPrinterName;      // +8
    LPWSTR pMachineName;      // +16
    LPWSTR pUserName;         // +24
    LPWSTR pDocument;         // +32
    LPWSTR pNotifyName;       // +40
    LPWSTR pDatatype;         // +48
    LPWSTR pPrintProcessor;   // +56
    LPWSTR pParameters;       // +64
    LPWSTR pDriverName;       // +72
    LPDEVMODEW pDevMode;      // +80
    LPWSTR pStatus;           // +88
    void* pSecurityDescriptor;// +96
    DWORD Status;             // +104
    DWORD Priority;           // +108
    DWORD Position;           // +112
    DWORD StartTime;          // +116
    DWORD UntilTime;          // +120
    DWORD TotalPages;         // +124
    DWORD Size;               // +128
    SYSTEMTIME Submitted;     // +132
    DWORD Time;               // +148
    DWORD PagesPrinted;       // +152
};
static_assert(sizeof(JOB_INFO_2W) == 160 && offsetof(JOB_INFO_2W, pDevMode) == 80);
static_assert(offsetof(JOB_INFO_2W, Status) == 104 && offsetof(JOB_INFO_2W, Submitted) == 132);
static_assert(offsetof(JOB_INFO_2W, PagesPrinted) == 152);

struct PORT_INFO_1W { LPWSTR pName; };
static_assert(sizeof(PORT_INFO_1W) == 8);
struct PORT_INFO_2W {
    LPWSTR pPortName;         // +0
    LPWSTR pMonitorName;      // +8
    LPWSTR pDescription;      // +16
    DWORD fPortType;          // +24
    DWORD Reserved;           // +28
};
static_assert(sizeof(PORT_INFO_2W) == 32 && offsetof(PORT_INFO_2W, fPortType) == 24);

struct DOC_INFO_1W {
    LPWSTR pDocName;          // +0
    LPWSTR pOutputFile;       // +8
    LPWSTR pDatatype;         // +16
};
static_assert(sizeof(DOC_INFO_1W) == 24);

// Names are taken as const: callers' own buffers and literals both pass. "\\SERVER\QUEUE" opens a print
// server's queue when SERVER is the one this spooler stands in for (PLATFACT_PRINT_SERVER): its own queue
// QUEUE, reported under the full name.
PLAT_EXPORT BOOL OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
PLAT_EXPORT BOOL ClosePrinter(HANDLE hPrinter);
PLAT_EXPORT BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
PLAT_EXPORT BOOL GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded);
PLAT_EXPORT BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command);

PLAT_EXPORT DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, LPBYTE pData, DWORD nSize,
                                  LPDWORD pcbNeeded);
PLAT_EXPORT DWORD GetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, LPDWORD pType,
                                    LPBYTE pData, DWORD nSize, LPDWORD pcbNeeded);
PLAT_EXPORT DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, LPBYTE pData, DWORD cbData);
PLAT_EXPORT DWORD SetPrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName, DWORD Type,
                                    LPBYTE pData, DWORD cbData);
PLAT_EXPORT DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName);
PLAT_EXPORT DWORD DeletePrinterDataExW(HANDLE hPrinter, LPCWSTR pKeyName, LPCWSTR pValueName);

PLAT_EXPORT BOOL GetPrinterDriverW(HANDLE hPrinter, LPCWSTR pEnvironment, DWORD Level, LPBYTE pDriverInfo,
                                   DWORD cbBuf, LPDWORD pcbNeeded);
PLAT_EXPORT BOOL GetPrinterDriverDirectoryW(LPCWSTR pName, LPCWSTR pEnvironment, DWORD Level,
                                            LPBYTE pDriverDirectory, DWORD cbBuf, LPDWORD pcbNeeded);

PLAT_EXPORT BOOL AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
PLAT_EXPORT BOOL DeleteFormW(HANDLE hPrinter, LPCWSTR pFormName);
PLAT_EXPORT BOOL GetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                          LPDWORD pcbNeeded);
PLAT_EXPORT BOOL SetFormW(HANDLE hPrinter, LPCWSTR pFormName, DWORD Level, LPBYTE pForm);
PLAT_EXPORT BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf, LPDWORD pcbNeeded,
                            LPDWORD pcReturned);

PLAT_EXPORT DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);   // job id, 0 on failure
PLAT_EXPORT BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
PLAT_EXPORT BOOL EndDocPrinter(HANDLE hPrinter);
PLAT_EXPORT BOOL AbortPrinter(HANDLE hPrinter);
PLAT_EXPORT BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
PLAT_EXPORT BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
PLAT_EXPORT BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                           LPDWORD pcbNeeded, LPDWORD pcReturned);

PLAT_EXPORT BOOL EnumPortsW(LPCWSTR pName, DWORD Level, LPBYTE pPort, DWORD cbBuf, LPDWORD pcbNeeded,
                            LPDWORD pcReturned);
// On a handle opened as ",XcvPort NAME": the port monitor's data ("IPAddress").
PLAT_EXPORT BOOL XcvDataW(HANDLE hXcv, PCWSTR pszDataName, PBYTE pInputData, DWORD cbInputData,
                          PBYTE pOutputData, DWORD cbOutputData, PDWORD pcbOutputNeeded, PDWORD pdwStatus);

// The spooler's side of serving a client: drop the client's identity (its token
// is returned) and take it again (the token handle is consumed).
PLAT_EXPORT HANDLE RevertToPrinterSelf();
PLAT_EXPORT BOOL ImpersonatePrinterClient(HANDLE hToken);

// Installation, for the host. Ports are "file:PATH" or "tcp:HOST:PORT"; pIPAddress,
// when given, is the device address the port's monitor reports and the
// printer data "IPAddress". File names are relative to pDriverDir.
struct PLAT_PRINTER_SETUP {
    DWORD cbSize;
    LPCWSTR pPrinterName;
    LPCWSTR pDriverName;
    LPCWSTR pDriverDir;
    LPCWSTR pDriverFile;
    LPCWSTR pConfigFile;
    LPCWSTR pDataFile;
    LPCWSTR pHelpFile;
    LPCWSTR pDependentFiles;   // double-null-terminated, may be null
    LPCWSTR pPortName;
    LPCWSTR pIPAddress;        // may be null
    DWORD Attributes;
};
PLAT_EXPORT BOOL PlatInstallPrinter(const PLAT_PRINTER_SETUP* pSetup);
PLAT_EXPORT BOOL PlatRemovePrinter(LPCWSTR pPrinterName);
// The queue names as a double-null-terminated list in pBuf (cch characters); the
// characters needed go to *pcchNeeded. ERROR_INSUFFICIENT_BUFFER when it does not fit.
PLAT_EXPORT BOOL PlatEnumPrinterNames(LPWSTR pBuf, DWORD cch, LPDWORD pcchNeeded);

// Test hook for the port layer of this process: writes to the named port accept
// at most cbMaxChunk bytes per call (0: no limit), and once cbFailAfter bytes have
// gone out of a job, the next write fails with dwError (0: never). A null port
// name clears every fault.
PLAT_EXPORT BOOL PlatSetPortFault(LPCWSTR pPortName, DWORD cbMaxChunk, DWORD cbFailAfter, DWORD dwError);
// Test hook of the printer data of this process: the next SetPrinterDataW or SetPrinterDataExW of the
// named value (any key) fails with dwError and stores nothing. A null name or an error of 0 clears it.
PLAT_EXPORT BOOL PlatFailNextPrinterDataWrite(LPCWSTR pValueName, DWORD dwError);
// Test hook: the last job the monitor of a "usb:SCRIPT" port took in this process, byte for byte. FALSE with
// ERROR_FILE_NOT_FOUND when it took none, ERROR_INSUFFICIENT_BUFFER (and the size) when it does not fit.
PLAT_EXPORT BOOL PlatGetUsbPortJob(LPCWSTR pPortName, LPBYTE pJob, DWORD cbJob, LPDWORD pcbNeeded);
