// The device web-service library's entry points, the records it fills, the session record and the
// wrappers that make every call into it under the one web-service lock.
#pragma once
#include <cstddef>

#include "plat/types.h"

#pragma pack(push, 1)
struct TRLSDeviceConfig {          // 344 bytes, filled by TRLSConfigurationCheck
    WORD  wPort;                   // +0
    BYTE  bSecure;                 // +2
    BYTE  bRefused;                // +3  usable only when 0
    BYTE  reserved1[12];           // +4
    DWORD dwDriverPassword;        // +16 the ForDriver calls are accepted
    BYTE  rest[324];               // +20 carried whole
};
struct TRLSAuthServer { WORD wNumber; char szName[34]; };
struct TRLSAuthCapability {        // 808 bytes, filled by TRLSGetAuthCapability
    BYTE  reserved0[16];           // +0
    char  szAuthType[32];          // +16
    WORD  nServers;                // +48
    TRLSAuthServer servers[20];    // +50, in ascending server number
    char  szAccountTrack[32];      // +770
    BYTE  bAnonymous;              // +802
    BYTE  reserved2;               // +803
    DWORD dwFormRevision;          // +804
};
#pragma pack(pop)
static_assert(sizeof(TRLSDeviceConfig) == 344);
static_assert(offsetof(TRLSDeviceConfig, bRefused) == 3 && offsetof(TRLSDeviceConfig, dwDriverPassword) == 16);
static_assert(sizeof(TRLSAuthServer) == 36);
static_assert(sizeof(TRLSAuthCapability) == 808);
static_assert(offsetof(TRLSAuthCapability, szAuthType) == 16 && offsetof(TRLSAuthCapability, nServers) == 48);
static_assert(offsetof(TRLSAuthCapability, szAccountTrack) == 770 && offsetof(TRLSAuthCapability, bAnonymous) == 802);
static_assert(offsetof(TRLSAuthCapability, dwFormRevision) == 804);

inline constexpr double kTrlsDriverInterface = 50.1;  // passed with every configuration check
inline constexpr WORD   kTrlsDefaultPort = 50001;
inline constexpr DWORD  kTrlsEncryptionRecordBytes = 64;
inline constexpr DWORD  kTrlsSizeofHeaderFooter = 20004, kTrlsSizeofOverlayList = 18404, kTrlsCopyProtectBytes = 388;
inline constexpr DWORD  kMiddleServerSettingBytes = 903772;

// Entry points of VARNEL_O, in the order they are looked up.
typedef int   (*PFN_TRLSConfigurationCheck)(double, double, const char*, TRLSDeviceConfig*);
typedef void  (*PFN_TRLSAccessWarmUp)();
typedef void* (*PFN_TRLSAccessInit)(double, int, int, const char*, WORD, BYTE);
typedef void  (*PFN_TRLSAccessEnd)(void*);
typedef const char* (*PFN_TRLSGetErrorDetail)(void*);
typedef int   (*PFN_TRLSGetAuthCapability)(void*, TRLSAuthCapability*);
typedef int   (*PFN_TRLSLogin)(void*, const void*, const void*, void*);
typedef void  (*PFN_TRLSLogout)(void*);
typedef int   (*PFN_TRLSGetPrinterEncryptionSetting)(void*, BYTE*);
typedef int   (*PFN_TRLSGetDevicePermanentSetting)(void*, int, void*);
typedef int   (*PFN_TRLSGetFileInfo)(void*, int, const DWORD*, void*);
typedef int   (*PFN_TRLSGetMiddleServerSetting)(void*, const char*, void*);
typedef int   (*PFN_TRLSGetPrinterEncryptionSettingForDriver)(void*, const char*, BYTE*);
typedef int   (*PFN_TRLSGetDevicePermanentSettingForDriver)(void*, const char*, int, void*);
typedef int   (*PFN_TRLSGetFileInfoForDriver)(void*, const char*, int, const DWORD*, void*);

// What TRLSLogin is given: the credentials of one user, or a middle server's answers.
struct TRLSLoginRecord {           // 56 bytes, on the caller's stack for the one call
    DWORD dwKind;                  // 0 a recorded user, 2 otherwise
    const char* pszUser;           // UTF-8, each may be empty but never null
    const char* pszPassword;
    const char* pszDepartment;
    const char* pszDepartmentPassword;
    WORD  wServer;                 // 0 when not sent
    const char* pszReserved;       // the empty text
};
inline constexpr int kTrlsLoginMaxItems = 10, kTrlsLoginMaxValues = 20;
struct TRLSLoginItem {             // 176 bytes
    const char* pszKey;
    WORD  nValues;                 // 0 or 1; only the first value is used
    const char* apszValues[kTrlsLoginMaxValues];
};
struct TRLSLoginItems {            // a 16-byte header and ten items
    const char* pszForm;
    WORD  nItems;
    TRLSLoginItem items[kTrlsLoginMaxItems];
};
static_assert(sizeof(TRLSLoginRecord) == 56 && offsetof(TRLSLoginRecord, wServer) == 40);
static_assert(offsetof(TRLSLoginRecord, pszReserved) == 48);
static_assert(sizeof(TRLSLoginItem) == 176 && offsetof(TRLSLoginItem, apszValues) == 16);
static_assert(offsetof(TRLSLoginItems, items) == 16 && sizeof(TRLSLoginItems) == 16 + 10 * 176);

inline constexpr int kTrlsEntryCount = 19;
extern const char* const kTrlsEntryNames[kTrlsEntryCount];

struct TRLSApi {
    PFN_TRLSConfigurationCheck pfnConfigurationCheck;
    PFN_TRLSAccessWarmUp pfnAccessWarmUp;
    PFN_TRLSAccessInit pfnAccessInit;
    PFN_TRLSAccessEnd pfnAccessEnd;
    PFN_TRLSGetErrorDetail pfnGetErrorDetail;
    PFN_TRLSGetAuthCapability pfnGetAuthCapability;
    PFN_TRLSLogin pfnLogin;
    PFN_TRLSLogout pfnLogout;
    FARPROC pfnGetDeviceInfo;
    FARPROC pfnGetDeviceInfoDetail;
    PFN_TRLSGetPrinterEncryptionSetting pfnGetPrinterEncryptionSetting;
    PFN_TRLSGetDevicePermanentSetting pfnGetDevicePermanentSetting;
    PFN_TRLSGetFileInfo pfnGetFileInfo;
    PFN_TRLSGetMiddleServerSetting pfnGetMiddleServerSetting;
    FARPROC pfnGetAbbrConfiguration;
    FARPROC pfnGetAbbr;
    PFN_TRLSGetPrinterEncryptionSettingForDriver pfnGetPrinterEncryptionSettingForDriver;
    PFN_TRLSGetDevicePermanentSettingForDriver pfnGetDevicePermanentSettingForDriver;
    PFN_TRLSGetFileInfoForDriver pfnGetFileInfoForDriver;
    HMODULE hLib;                  // non-null only when all nineteen were found
};
static_assert(offsetof(TRLSApi, hLib) == kTrlsEntryCount * sizeof(void*));
extern TRLSApi g_TrlsApi;

// The library's detail text is its own buffer, overwritten by its next call; the session keeps a
// bounded copy taken under the lock instead of the pointer.
inline constexpr DWORD kTrlsErrorTextBytes = 512;

struct TRLSContext {
    HMODULE hLib;
    DWORD   bLoggedIn;
    void*   hAccess;
    TRLSDeviceConfig config;
    TRLSAuthCapability capability;
    WORD    wAccessPort;
    BYTE    bAccessSecure;
    DWORD   dwLastResult;
    char    szLastError[kTrlsErrorTextBytes];
    char    szAddress[260];
    double  dInterfaceVersion;
};

// Binding at attach and release at detach; both enter the web-service lock themselves.
HMODULE LoadTRLSLibrary(HINSTANCE hInstance);
HMODULE LoadTRLSLibraryFrom(LPCWSTR pszPath);
void UnloadTRLSLibrary();

// Wrappers: 1 on success, 0 on failure with the result and the detail recorded in the session.
BOOL CheckTRLSConfiguration(TRLSContext* pCtx, const char* pszAddress);
BOOL OpenTRLSAccess(TRLSContext* pCtx);
BOOL CallTRLSGetAuthCapability(TRLSContext* pCtx);
// The login call itself: a record, or the stored entries with their item list, or nothing (anonymous).
BOOL CallTRLSLogin(TRLSContext* pCtx, const void* pLogin, const void* pEntries, void* pItems);
BOOL GetPrinterEncryptionKey(TRLSContext* pCtx, BYTE* pRecord /* 64 bytes */);
BOOL GetPrinterEncryptionKeyForDriver(TRLSContext* pCtx, const char* pszPassword, BYTE* pRecord);
BOOL GetDevHeaderFooterSetting(TRLSContext* pCtx, void* pBuffer /* kTrlsSizeofHeaderFooter */);
BOOL GetDevHeaderFooterSettingForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer);
BOOL GetDevCopyProtectFiles(TRLSContext* pCtx, void* pBuffer /* kTrlsCopyProtectBytes */);
BOOL GetDevCopyProtectFilesForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer);
BOOL GetDevOverlayFiles(TRLSContext* pCtx, void* pBuffer /* kTrlsSizeofOverlayList */);
BOOL GetDevOverlayFilesForDriver(TRLSContext* pCtx, const char* pszPassword, void* pBuffer);
BOOL FetchMiddleServerSetting(TRLSContext* pCtx, void* pSetting /* kMiddleServerSettingBytes */);

// The language code the middle server's form is asked in: at most 31 characters, zero-filled.
void GetMiddleServerLanguageCode(char szCode[32]);
void MapMiddleServerLanguage(const char* pszTag, char szCode[32]);
extern const char* const kFormLanguages[];
extern const size_t kFormLanguageCount;

// Exports.
PLAT_EXPORT void TRLS_AccessWarmUp();
PLAT_EXPORT TRLSContext* TRLS_Cleanup(TRLSContext* pCtx);
PLAT_EXPORT WORD TRLS_GetAuthType(const TRLSContext* pCtx);
PLAT_EXPORT DWORD TRLS_Sizeof_HeaderFooter();
PLAT_EXPORT DWORD TRLS_Sizeof_OverlayList();
