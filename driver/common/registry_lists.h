// The per-user printer key and the lists kept in it: colour profile lists, per-page settings
// lists, the Excel job switch and the paper-profile default; plus the name, hive and path helpers
// every other per-user store goes through.
#pragma once
#include <cstddef>
#include <string>

#include "common/user_keys.h"
#include "common/user_printer_key.h"
#include "plat/win.h"
#include "common/oemdev.h"   // ProfileEntry
#include "common/perpage_rows.h"

#define USER_KEY_NAME_CCH 260        // driver name, printer name and printer path buffers
static_assert(USER_KEY_NAME_CCH == kUserKeyNameCch);

// Takes VendorName of section RegistryKeySetting of the open description; true when it was there.
// Without it the word stays as it was.
struct WrxFile;
BOOL LoadUserKeyVendorWord(WrxFile* pFile);

BOOL IsRemotePrinter(HANDLE hPrinter);
// The same test on a printer name: no queue key of this machine under its comma form.
BOOL IsRemotePrinterName(LPCWSTR pszPrinter);

// The printer part of a per-user key path; resolves client-side-rendering names to the server
// and the printer's driver key name.
DWORD GetUserKeyPrinterPath(LPCWSTR pszPrinter, LPWSTR pszBuf /* USER_KEY_NAME_CCH */);

// ---- per-page settings lists ----

#define INTERSHEET_LISTS 10
#define INTERSHEET_NAME_CCH 17
#define INTERSHEET_TAB_BYTES 40
#define INTERSHEET_TAB_COUNT_AT 16                  // the tab paper's number of tabs within its block
#define INTERSHEET_MAX_TABS 15
#define INTERSHEET_MAX_ROWS PERPAGE_SLOTS   // rows a list of the per-page tables can hold

#pragma pack(push, 1)
struct ISPageListData {
    WCHAR szPageNumber[257];             // +0
    LONG  nPrintType;                    // +514
    LONG  nPaperSource;                  // +518
    LONG  nFeedDirection;                // +522
    SHORT nStaple;                       // +526
    LONG  nStapleWidth;                  // +528
    SHORT nHolePunch;                    // +532
    LONG  fgStapleEnd;                   // +534
    LONG  fgUseTabPaper;                 // +538
    WCHAR TabText_szText[301];           // +542
    LONG  TabText_nTabPos;               // +1144
    LONG  TabText_nOrient;               // +1148
    LONG  TabText_nPositionV;            // +1152
    LONG  TabText_nPositionH;            // +1156
    WCHAR TabText_szFontName[32];        // +1160
    LONG  TabText_nStyle;                // +1224
    LONG  TabText_dwSize;                // +1228
    LONG  TabText_nRealTabPos;           // +1232
    DWORD TabText_TextColor;             // +1236
    LONG  nIndex;                        // +1240
    BYTE  abDialogData[260];             // +1244 the per-page dialogs' own, kept unchanged
    SHORT nOutPaperSize;                 // +1504
    BYTE  byPPS_UserPaperUnit;           // +1506
    LONG  sizPPS_UserPaperMM_cx;         // +1507
    LONG  sizPPS_UserPaperMM_cy;         // +1511
    LONG  sizPPS_UserPaperIN_cx;         // +1515
    LONG  sizPPS_UserPaperIN_cy;         // +1519
    SHORT nPaperProFileInfoIndex;        // +1523
    WCHAR PPF_szPPFName[64];             // +1525
    SHORT PPF_nPPFIndex;                 // +1653
    SHORT PPF_nPPFPaper;                 // +1655
    LONG  PPF_szPPFPaperSize_cx;         // +1657
    LONG  PPF_szPPFPaperSize_cy;         // +1661
    SHORT PPF_nPPFFeedDirection;         // +1665
    SHORT PPF_nPPFType;                  // +1667
    SHORT PPF_nPPFWeightUnit;            // +1669
    SHORT PPF_nPPFWeight;                // +1671
    SHORT PPF_nPPFColor;                 // +1673
    WCHAR PPF_szPPFColorName[128];       // +1675
    BYTE  PPF_nPPFHole;                  // +1931
    LONG  nPPSGlossyMode;                // +1932
    BYTE  abTail[4];                     // +1936 kept unchanged
};

struct InterSheetList {
    WCHAR InterSheetListName[INTERSHEET_NAME_CCH];   // +0
    DWORD ISPageListNum;                             // +34
    ISPageListData* pRows;                           // +38 one global allocation of the rows
    BYTE  TabSettingData1[INTERSHEET_TAB_BYTES];     // +46
    BYTE  TabSettingData2[INTERSHEET_TAB_BYTES];     // +86
};

#pragma pack(pop)
static_assert(sizeof(ISPageListData) == 1940 && sizeof(ISPageListData) == PERPAGE_ROW_BYTES);

// A stored row's texts may run to the end of their fields; each ends inside its field once read.
inline void TerminateRowTexts(ISPageListData& r) {
    r.szPageNumber[256] = 0;
    r.TabText_szText[300] = 0;
    r.TabText_szFontName[31] = 0;
    r.PPF_szPPFName[63] = 0;
    r.PPF_szPPFColorName[127] = 0;
}
static_assert(offsetof(ISPageListData, TabText_szText) == 542 && offsetof(ISPageListData, nIndex) == 1240);
static_assert(offsetof(ISPageListData, nOutPaperSize) == 1504 && offsetof(ISPageListData, PPF_szPPFName) == 1525);
static_assert(offsetof(ISPageListData, PPF_nPPFHole) == 1931 && offsetof(ISPageListData, nPPSGlossyMode) == 1932);
static_assert(sizeof(InterSheetList) == 126 && offsetof(InterSheetList, pRows) == 38);
static_assert(offsetof(InterSheetList, TabSettingData2) == 86);

// The key of list n (1 to 10), created when missing; null when the name or path fails.
HKEY OpenInterSheetListKey(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n);
// A new zero-filled list (global memory; rows in a second allocation); null only when out of memory.
// The stored list; a list whose key is missing comes back zero-filled. Its tab counts are held to 1..15.
InterSheetList* LoadInterSheetList(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n);
// Both tab papers' counts of tabs held to 1..15, where a list comes in from a store or a file: every page
// and dialog then shows and computes the same count.
void ClampTabCounts(InterSheetList* pList);
BOOL SaveInterSheetList(LPCWSTR pszPrinter, LPCWSTR pszDriver, int n, const InterSheetList* pList);
void FreeInterSheetList(InterSheetList* pList);

// ---- printer-resident colour profile lists ----

#define PROFILE_LIST_MAX 12

// Allocate the PROFILE_LIST_MAX-entry block (free with LocalFree) and fill it. *pCount stays as
// it was when the key or its count is missing.
BOOL GetRGBSourceProfileList(HANDLE hPrinter, ProfileEntry** ppList, DWORD* pCount);
BOOL GetSimulationProfileList(HANDLE hPrinter, ProfileEntry** ppList, DWORD* pCount);
BOOL GetDestinationProfileList(HANDLE hPrinter, ProfileEntry** ppList, DWORD* pCount);
BOOL SetRGBSourceProfileList(HANDLE hPrinter, const ProfileEntry* pList, DWORD count);
BOOL SetSimulationProfileList(HANDLE hPrinter, const ProfileEntry* pList, DWORD count);
BOOL SetDestinationProfileList(HANDLE hPrinter, const ProfileEntry* pList, DWORD count);

// ---- Excel job control and the paper-profile default ----

LONG GetExcelJobCtrl(HANDLE hPrinter, LONG lModelDefault);
BOOL SetExcelJobCtrl(HANDLE hPrinter, DWORD dwValue);

BOOL InitPaperProfileDefault(HANDLE hPrinter, BOOL* pbPaper, BOOL* pbWidth, BOOL* pbHeight, BOOL* pbFeed);
BOOL GetOutPaperSizeDefault(HANDLE hPrinter, DWORD* pValue);
BOOL GetFeedDirectionDefault(HANDLE hPrinter, DWORD* pValue);
BOOL GetOutCustomPaperWidthDefault(HANDLE hPrinter, DWORD* pValue);
BOOL GetOutCustomPaperHeightDefault(HANDLE hPrinter, DWORD* pValue);
BOOL SetOutPaperSizeDefault(HANDLE hPrinter, DWORD dwValue);
BOOL SetFeedDirectionDefault(HANDLE hPrinter, DWORD dwValue);
BOOL SetOutCustomPaperWidthDefault(HANDLE hPrinter, DWORD dwValue);
BOOL SetOutCustomPaperHeightDefault(HANDLE hPrinter, DWORD dwValue);

// Length in bytes plus the wrapping sum of the little-endian 32-bit words, the last one
// zero-padded; 0 for null data.
DWORD CalcRegListChecksum(const void* pData, DWORD cbData);
