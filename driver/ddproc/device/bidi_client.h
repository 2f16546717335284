// The bidirectional library client: binding VARNEL_B, one request context per query, the requests.
#pragma once
#include "common/feature_model.h"
#include "ddproc/device/bidi_names.h"
#include "plat/win.h"

#include <cstddef>
#include <cstring>

// The model's switches that the queries read, and where VARNEL_D lives.
struct BdcModel {
    bool PaperColorName = false;
    bool MediaPaperProfile = false;
    bool UsePITrayDeviceInfo = false;
    bool CCD_RGBDevLink = false;
    bool EntryColorConf = false;
};
struct BdcEnv {
    WCHAR szDir[MAX_PATH] = {};      // VARNEL_D's folder, no trailing separator
    BdcModel model;
};

struct BdcBindTable {
    HMODULE hLibrary;
    FARPROC pfn[kBdcSlotCount];
    BYTE reserved[640 - 8 - 8 * kBdcSlotCount];
};
static_assert(sizeof(BdcBindTable) == 640);

#pragma pack(push, 1)
struct BdcDeviceBlock {              // the device as the library is told about it
    DWORD dwOne1;                    // +0
    DWORD dwOne2;                    // +4
    char szAddress[64];              // +8
    DWORD dwCommWord;                // +72
    BYTE reserved1[256];             // +76
    char szSecond[64];               // +332  always empty
    char szCommunity[64];            // +396  at most 32 characters reach it
    BYTE reserved2[1988];            // +460
};
#pragma pack(pop)
static_assert(sizeof(BdcDeviceBlock) == 2448);
static_assert(offsetof(BdcDeviceBlock, szAddress) == 8 && offsetof(BdcDeviceBlock, dwCommWord) == 72);
static_assert(offsetof(BdcDeviceBlock, szSecond) == 332 && offsetof(BdcDeviceBlock, szCommunity) == 396);

// Answer sizes of the single records and entries.
enum : DWORD {
    kBdcLibVersionSize = 16,
    kBdcCommInfoSize = 2388,
    kBdcCommWordOffset = 72,
    kBdcDevNameSize = 836,
    kBdcOidOffset = 324,
    kBdcOidArcs = 256,
    // A count beyond this is not a printer's answer; it fails the step before any allocation. It
    // lies well above the largest list a printer reports (paper profiles, cut to 500 afterwards).
    kBdcMaxEntries = 4096,
};

// The results a request context keeps, one slot per request.
enum BdcResult : int {
    Res_Firmware, Res_Memory, Res_Option, Res_InputTray, Res_OutputTray, Res_MediaPath, Res_Finisher,
    Res_EntryCustomPaper, Res_EntryPaperName, Res_PaperProfile, Res_PaperProfileEx, Res_FullBleed,
    Res_ToneCurveDef, Res_CCDefault, Res_CPDevLink, Res_RGBDefProfile, Res_DestProfile,
    Res_ColorConfigDef, Res_CMProfile, Res_ToneCurve, Res_ColorConfig, Res_EngineScreen,
    Res_ElementToneCurve, Res_OptionalComp, Res_NetGeneral, Res_ExpandTray,
    kBdcResultCount
};

struct BdcResultSlot {
    BYTE* pb;           // GlobalAlloc'd answer, null when the request failed or did not run
    DWORD cEntries;     // entries kept (cut to the request's limit)
    DWORD cbEntry;
};

struct BdcContext {
    BdcBindTable* pTable;
    DWORD dwStatusSeed;
    DWORD dwOne1, dwOne2;
    char szAddress[64];
    char szEmpty[64];
    char szCommunity[32 + 1];
    BdcDeviceBlock device;
    BYTE libVersion[kBdcLibVersionSize];
    BYTE commInfo[kBdcCommInfoSize];
    BYTE devName[kBdcDevNameSize];
    BdcResultSlot results[kBdcResultCount];
    char szWolTarget[32];
};

// Little readers of answer fields: every field is read by offset, within the entry.
inline DWORD BdcU32(const BYTE* entry, DWORD cbEntry, DWORD off)
{
    DWORD v = 0;
    if (off + 4 <= cbEntry) std::memcpy(&v, entry + off, 4);
    return v;
}
inline WORD BdcU16(const BYTE* entry, DWORD cbEntry, DWORD off)
{
    WORD v = 0;
    if (off + 2 <= cbEntry) std::memcpy(&v, entry + off, 2);
    return v;
}
// Copies the ANSI text of the field [off, off + cbField) of an entry into dst (cbDst bytes), at most
// cchMax characters; always terminated, never reading past the field or the entry.
void BdcCopyTextA(char* dst, size_t cbDst, const BYTE* entry, DWORD cbEntry, DWORD off, DWORD cbField,
                  size_t cchMax);
// The same for a UTF-16 field of cchField characters into dst of cchDst characters.
void BdcCopyTextW(WCHAR* dst, size_t cchDst, const BYTE* entry, DWORD cbEntry, DWORD off, DWORD cchField,
                  size_t cchMax);
// A keyword into a 32-byte field: at most 31 characters and a zero, the rest zero-filled.
void BdcSetKeyword(char* field32, const char* keyword);

BOOL GetDDProcDirectory(LPWSTR pszDir);                 // 260 characters
BOOL GetUIProcDllPath(const BdcEnv& env, LPWSTR pszPath);  // 260 characters
BOOL BindBdcLibrary(LPCWSTR pszPath, BdcBindTable* pTable);
// VARNEL_B's full path in dir, or FALSE when it does not fit 259 characters.
BOOL BuildBdcLibraryPath(LPCWSTR pszDir, LPWSTR pszPath);
BdcContext* CreateBdcContext(const char* pszAddress, const char* pszCommunity, LPCWSTR pszDir);
BOOL FreeBdcContext(BdcContext* ctx);
BOOL IsEnableBdcLibIn(LPCWSTR pszDir);

// The preliminary requests (the three records the context holds).
BOOL BdcRequestLibVersion(BdcContext* ctx);
BOOL BdcRequestCommInfoEx(BdcContext* ctx, const char* pszAddress, const char* pszCommunity);
BOOL BdcRequestDevNameEx2(BdcContext* ctx);
// The list and record requests. limit 0: no cut. For Res_InputTray the level picks the entry size.
BOOL BdcRequest(BdcContext* ctx, BdcResult which, DWORD limit = 0, DWORD level = 0);
BOOL BdcRequestSendWOL(BdcContext* ctx, const char* pszTarget);

// Entry i of a result, or null.
inline const BYTE* BdcEntry(const BdcContext* ctx, BdcResult r, DWORD i)
{
    const BdcResultSlot& s = ctx->results[r];
    return (s.pb && i < s.cEntries) ? s.pb + size_t(i) * s.cbEntry : nullptr;
}

// The switches of a model (all off without one); and the whole environment of an export: VARNEL_D's
// folder and the switches of the model VARNEL_D read at attach.
BdcModel BdcModelOf(const devmodel::UiDeviceModel* pModel);
BOOL GetDDProcEnv(BdcEnv* env);
