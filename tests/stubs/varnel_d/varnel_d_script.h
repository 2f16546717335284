// The script of the VARNEL_D stand-in: what each device query answers, and what it was asked.
#pragma once
#include "dproc/services/device/device_answers.h"

#define STUB_D_MAX_ROWS 32

typedef DWORD (*PFN_StubOperateWait)(void* pDialog, DWORD dwOperation, DWORD_PTR dwArgument);

struct StubDScript {
    // DDProc_GetPrinterIPAddress: FALSE when szAddress is empty.
    char szAddress[128];
    // MIB_IsAccessOK, DDProc_IsEnableBdcLib, DDProc_GetPrinterInfo_MIB2 and its done flag.
    BOOL bAccessOk, bBdcLib, bMib2Ok, bMib2Done;
    // The first MIB2 query fails this many times (the wait protocol runs when the record asks).
    int nMib2Failures;
    PFN_StubOperateWait pfnOperateWait;
    // USB: a status list, the model check, the two requests.
    BOOL bUsbStatus, bUsbSupported, bUsbOptionsOk, bUsbTraysOk;
    // Answers: by option key, and by tray key (rows whose key matches no request are ignored).
    DWORD cOptionAnswers;
    OptionAnswer aOptionAnswers[STUB_D_MAX_ROWS];
    DWORD cTrayAnswers;
    TrayAnswer aTrayAnswers[STUB_D_MAX_ROWS];
    // DDProc_InfinitePaperStatus.
    BOOL bPapersOk;
    DevCustomPaperItem aPapers[DEV_CUSTOM_ITEMS];
    // Filled by the stand-in.
    DWORD nMib2Calls, nAccessCalls, nUsbDeletes, nLastOptionRows, nLastTrayRows;
    TrayAnswer aLastTrayRequest[STUB_D_MAX_ROWS];
    DWORD dwLastGroups;
    BOOL bLastQuery;
    // DDProc_GetDevNetGeneralInfo answers szMac when bMacOk; DDProc_SendWOL counts its requests.
    BOOL bMacOk;
    char szMac[16];
    DWORD nMacCalls, nWolCalls;
    char szLastWolMac[16];
    // DDProc_EntryPaperNameStatus and DDProc_PaperProFileStatus: the count they report and the
    // records they copy (at most what the caller's buffer holds: 256 and 500 records).
    BOOL bEntryPapersOk;
    int nEntryPapers;
    const void* pEntryPaperRecs;     // 400-byte records
    BOOL bProfilesOk;
    int nProfiles;
    const void* pProfileRecs;        // 588-byte records
    DWORD nEntryPaperCalls, nProfileCalls;
    // DDProc_CheckStopEntryPaper stops paper of this weight (0: none) and counts its questions.
    SHORT nStopWeight;
    DWORD nStopChecks;
    // A MIB2 query that asks for trays fails.
    BOOL bMib2TraysFail;
    // DrawPrinterView keeps what it was asked to draw.
    DWORD nViewDraws;
    BYTE abLastViewRequest[229];
    RECT rcLastView;
    POINT ptLastViewportOrg;
    // DDProc_FBPostCardStatus answers bPostcardUnit; DDProc_GetPrinterStatus_USB hands out pUsbList
    // (a status list header and its rows) instead of an opaque token when it is set.
    BOOL bPostcardUnit;
    DWORD nPostcardCalls;
    const void* pUsbList;
    // DDProc_ColorConfigStatus and DDProc_MonoConfigStatus copy these records (75,316 and 104,852
    // bytes) and succeed when set; they count their calls.
    const void* pColorConfigRec;
    const void* pMonoConfigRec;
    DWORD nColorConfigCalls, nMonoConfigCalls;
};

typedef void (*PFN_StubVarnelD_SetScript)(StubDScript* pScript);
