// What the catalogue reads from VARNEL_D's paper queries, and the display texts it gives back.
// The records are VARNEL_D's layouts as VARNEL_U sees them: every text may fill its field.
#pragma once
#include <cstddef>

#include "common/paper_catalogue_slots.h"
#include "dproc/services/device/device_answers.h"   // TrayAnswer, DeviceWaitParams

#pragma pack(push, 1)
struct DevEntryPaperRec {
    char  szNumber[16];                  // +0   decimal
    WCHAR szName[128];                   // +16
    char  szMediaType[32];               // +272 keywords
    char  szWeight[32];                  // +304
    char  szColor[32];                   // +336
    char  szPunch[32];                   // +368
};
struct DevPaperProfileRec {
    SHORT nNumber;                       // +0
    BYTE  reserved_2[2];                 // +2
    WCHAR szName[64];                    // +4
    char  szMediaType[32];               // +132 keywords
    char  szWeight[32];                  // +164
    char  szWeightUnit[32];              // +196
    char  szColor[32];                   // +228
    WCHAR szColorName[128];              // +260
    char  szPunch[32];                   // +516
    char  szSize[32];                    // +548
    LONG  nWidth;                        // +580 0.001 mm
    LONG  nLength;                       // +584
};
#pragma pack(pop)
static_assert(sizeof(DevEntryPaperRec) == 400 && offsetof(DevEntryPaperRec, szMediaType) == 272);
static_assert(sizeof(DevPaperProfileRec) == 588 && offsetof(DevPaperProfileRec, szColorName) == 260);
static_assert(offsetof(DevPaperProfileRec, szSize) == 548 && offsetof(DevPaperProfileRec, nLength) == 584);

// The input-tray status record of the tray query; of VARNEL_D's answer the catalogue reads only
// the name of the entry paper loaded in the tray.
typedef TrayAnswer DevTrayPaperRec;
inline constexpr size_t kTrayLoadedNameOffset = offsetof(TrayAnswer, szLoadedEntryName);
inline constexpr size_t kTrayLoadedNameCch = sizeof TrayAnswer::szLoadedEntryName / sizeof(WCHAR);

inline constexpr DWORD kEntryDeviceBufferBytes = 102400;    // 256 records
inline constexpr DWORD kProfileDeviceBufferBytes = 294000;  // 500 records
inline constexpr DWORD kTrayBufferBytes = 20880;            // 18 records
static_assert(kEntryDeviceBufferBytes == ENTRY_PAPER_MAX * sizeof(DevEntryPaperRec));
static_assert(kProfileDeviceBufferBytes == PAPER_PROFILE_MAX * sizeof(DevPaperProfileRec));
static_assert(kTrayBufferBytes == CATALOGUE_TRAYS * sizeof(DevTrayPaperRec));

// The registry blobs: the slots, then the check value.
inline constexpr DWORD kEntryListBytes = ENTRY_PAPER_SLOTS * sizeof(EntryPaperName);     // 98,688
inline constexpr DWORD kEntryBlobBytes = kEntryListBytes + 4;                           // 98,692
inline constexpr DWORD kProfileListBytes = PAPER_PROFILE_SLOTS * sizeof(PaperProfile);   // 228,456
inline constexpr DWORD kProfileBlobBytes = kProfileListBytes + 4;                       // 228,460

// Texts of one catalogue slot: names as long as the slot's, the others at most 47 characters.
#define CATALOGUE_TEXT_CCH 48
struct EntryPaperTexts {
    WCHAR szNumber[16];
    WCHAR szName[128];
    WCHAR szMediaType[CATALOGUE_TEXT_CCH];
    WCHAR szWeight[CATALOGUE_TEXT_CCH];
    WCHAR szColor[CATALOGUE_TEXT_CCH];
    WCHAR szColorName[CATALOGUE_TEXT_CCH];   // always empty for entry papers
    WCHAR szPunch[CATALOGUE_TEXT_CCH];
};
struct PaperProfileTexts {
    WCHAR szNumber[CATALOGUE_TEXT_CCH];
    WCHAR szName[CATALOGUE_TEXT_CCH];
    WCHAR szSize[CATALOGUE_TEXT_CCH];
    WCHAR szFeedDirection[CATALOGUE_TEXT_CCH];
    WCHAR szMediaType[CATALOGUE_TEXT_CCH];
    WCHAR szWeight[CATALOGUE_TEXT_CCH];
    WCHAR szWeightUnit[CATALOGUE_TEXT_CCH];
    WCHAR szColor[CATALOGUE_TEXT_CCH];
    WCHAR szColorName[CATALOGUE_TEXT_CCH];
    WCHAR szPunch[CATALOGUE_TEXT_CCH];
};
