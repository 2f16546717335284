// Easy Set presets: the record of one preset, the list a sheet holds, and the two stores they are
// kept in (shared ones in the printer data, the user's own under the user's key of the printer),
// with the user's display order.
#pragma once
#include <cstddef>

#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/stores/settingsfiles/setting_doc.h"
#include "dproc/stores/settingsfiles/setting_header.h"
#include "plat/win.h"

// What applying a preset restores beyond the settings always restored: the bytes of the header's
// restore[8], each 0 or 1.
enum PresetRestore : DWORD {
    PRESET_RESTORE_PAPER = 0,        // orientation, paper size and dimensions, margins
    PRESET_RESTORE_COPIES = 1,
    PRESET_RESTORE_MEDIA = 2,        // media type and the automatic paper-type key
    PRESET_RESTORE_OVERLAY = 3,      // the overlay form list
    PRESET_RESTORE_PERPAGE = 4,      // the ten per-page lists
    PRESET_RESTORE_WATERMARKS = 5,   // private watermarks and the order
    PRESET_RESTORE_PUBLIC_WM = 6,    // also the public watermarks, with 5
    PRESET_RESTORE_FLAGS = 8,
};

// byEasySetState of the private block.
enum EasySetState : BYTE {
    EASYSET_STATE_DEFAULT = 0,
    EASYSET_STATE_SHARED = 1,
    EASYSET_STATE_USER = 2,
    EASYSET_STATE_NONE = 3,          // shown as "Untitled"
};

enum PresetKind : LONG { PRESET_SHARED = 0, PRESET_USER = 1 };

inline constexpr DWORD kPresetChunkBytes = 0x4000;
inline constexpr DWORD kPresetNameCch = 32;       // 31 characters and the terminator
inline constexpr DWORD kPresetCommentCch = 256;
inline constexpr DWORD kMaxPresetOrder = 50;
inline constexpr DWORD kMaxSharedPresets = 30;    // the built-in Default counts among them
inline constexpr DWORD kMaxUserPresets = 20;

struct EasySetPreset {
    LONG bBuiltIn;              // +0   1 for the built-in Default
    LONG nKind;                 // +4   PresetKind
    SettingHeader header;       // +8
    WCHAR* pText;               // +800 lies right behind the record, header.textLength bytes
    EasySetPreset* pPrev;       // +808
    EasySetPreset* pNext;       // +816
};
static_assert(sizeof(EasySetPreset) == 824 && offsetof(EasySetPreset, pText) == 800);

// One hover tip of the preset combo: the item and a copy of its preset's comment.
struct PresetTipNode {
    LONG nItem;
    WCHAR szComment[kPresetCommentCch];
    PresetTipNode* pNext;
};

struct PresetTipState {
    PresetTipNode* pNodes;
    HWND hCombo;
    HWND hPage;
    UINT_PTR uTimer;
    HWND hTip;
    LONG nLastSel;              // -1 when none
};

struct EasySetList {
    EasySetPreset* pFirst;
    EasySetPreset* pLast;
    EasySetPreset* pCurrent;    // null when the settings match no preset
    PresetTipState tip;
};

struct PresetOrderEntry {
    WCHAR szName[kPresetNameCch];
    LONG nKind;
};
struct PresetOrderList {
    DWORD nCount;
    PresetOrderEntry aEntry[kMaxPresetOrder];
};

// Frees the tip nodes, stops the timer, destroys the tooltip; last selection -1.
void ResetPresetTipState(PresetTipState* pTip);

// The header's text fields as a new preset gets them (signature, version 1, name, comment, model,
// driver version, system, language tag); restore flags, fixed and icon fields zero.
void InitPresetHeader(SettingHeader* pHeader, LPCWSTR pszName, LPCWSTR pszComment, LPCWSTR pszDriver);

// A preset of the user's own store; the built-in Default counts among the shared ones.
inline bool IsUserPreset(const EasySetPreset* p) { return p && p->nKind == PRESET_USER && !p->bBuiltIn; }
// The list's presets by kind, the counts that the stores' limits apply to; zeros without a list.
inline void CountPresetKinds(const EasySetList* pList, LONG* pShared, LONG* pUser)
{
    *pShared = *pUser = 0;
    for (const EasySetPreset* p = pList ? pList->pFirst : nullptr; p; p = p->pNext)
        (IsUserPreset(p) ? *pUser : *pShared) += 1;
}

void ClearEasySetList(EasySetList* pList);
// ClearEasySetList, tip reset, then the list itself.
void FreeEasySetList(EasySetList* pList);
BOOL AppendPreset(EasySetList* pList, EasySetPreset* pPreset, LONG nKind);
EasySetPreset* FindPreset(const EasySetList* pList, LPCWSTR pszName, LONG nKind);
EasySetPreset* ClonePreset(const EasySetPreset* pPreset);
// A record of 824 bytes plus cbText with the header copied and the text behind it; unlinked.
EasySetPreset* AllocPreset(const SettingHeader* pHeader, const void* pText, DWORD cbText);
void FreePreset(EasySetPreset* pPreset);
// Takes the preset out of the list without freeing it; the current preset is cleared when it was that one.
void UnlinkPreset(EasySetList* pList, EasySetPreset* pPreset);

// Without a sheet the preset gets per-page lists of its own, each started from the defaults the rules
// register here (they read the feature table); until then a new list stays blank.
struct InterSheetList;
extern BOOL (*g_pfnInitPerPageListDefault)(InterSheetList* pList, int nList);
EasySetPreset* BuildPresetFromSettings(LPCWSTR pszName, LPCWSTR pszComment, const BYTE* pRestore, WORD wFixed,
                                       WORD wIconShown, WORD wIconNumber, HANDLE hPrinter, LPCWSTR pszPrinter,
                                       OEMDEV* pBlk, PageContext ctx);
EasySetPreset* PresetFromSettingDoc(const SettingDoc* doc);
EasySetPreset* RebuildPresetText(EasySetPreset* pPreset);

void LoadSharedPresets(HANDLE hPrinter, EasySetList* pList);
void LoadUserPresets(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, EasySetList* pList);
// At most this many chunks are read or written: the 50 presets a list may hold, each with room for
// 16 MiB of text (ten full per-page lists of 256 rows with every text at its longest write about
// 12.8 MB). The reader's buffer grows with the chunks actually stored, so the bound costs nothing.
inline constexpr DWORD kMaxPresetChunks = 50 * 1024;
// Walks a store's bytes as records of header and text and appends each as a preset of nKind;
// stops at the first that does not fit, cannot be made or is refused. Returns how many were appended.
DWORD AppendStoredPresets(const BYTE* pData, size_t cbData, LONG nKind, EasySetList* pList);

void LoadPresetOrder(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, PresetOrderList* pOrder);
// One stored order value ("kind,name"); FALSE when it has no comma.
BOOL ParsePresetOrderValue(LPCWSTR pszValue, PresetOrderEntry* pEntry);
void ApplyPresetOrder(const PresetOrderList* pOrder, EasySetList* pList);

BOOL SaveSharedPresets(const EasySetList* pList, HANDLE hPrinter);
BOOL SaveSharedPresetsByName(const EasySetList* pList, LPCWSTR pszPrinter);
BOOL SaveUserPresets(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver);
BOOL SavePresetOrder(const EasySetList* pList, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver);

BOOL ReadSettingFileHeader(LPCWSTR pszPath, SettingHeader* pHeader);

// The preset's record as a stored preset lays it out (header, then text), for the body parser; the
// caller frees it with LocalFree. *pcb gets its size.
BYTE* PresetRecordBytes(const EasySetPreset* pPreset, DWORD* pcb);
// The Default's display name: display string EasySetDefaults of Property_0, "Default" without one.
LPCWSTR DefaultPresetName();
