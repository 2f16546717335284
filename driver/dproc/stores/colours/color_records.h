// The records VARNEL_D fills with the colour resources held in the printer, as this library reads
// them. Their offsets are the exchange format between the two libraries.
#pragma once
#include <cstddef>

#include "plat/win.h"

// These bounds are part of the layout. Raising one moves the fields behind its array, and the
// assertions below then stop the build.
#define CCR_CONFIGS      8
#define CCR_TONE_CURVES  50
#define CCR_PROFILES     50
#define MCR_TONE_CURVES  100

#pragma pack(push, 1)
struct ColorConfigNamed {
    LONG  nNumber;
    WCHAR szName[128];
};
struct ColorConfigCurve {
    LONG  nNumber;
    WCHAR szName[512];
};
// Each count stands before an array of fixed size, whose unused rows still take room: 4 + 8 * 260
// = 2084, and 2088 + 50 * 1028 = 53488. Nothing here ties a count to its array, so a reader has to
// bound it by the CCR_ value before using it as an index.
struct ColorConfigRecord {
    DWORD nConfigs;                                   // +0
    ColorConfigNamed aConfigs[CCR_CONFIGS];           // +4
    DWORD nToneCurves;                                // +2084
    ColorConfigCurve aToneCurves[CCR_TONE_CURVES];    // +2088
    DWORD nRGBSrcProfiles;                            // +53488
    // Rows hold 64 characters, the defaults below 128 and the cache's name fields 48, so a copy
    // between them has to cut and terminate.
    WCHAR aszRGBSrcProfiles[CCR_PROFILES][64];        // +53492
    DWORD nDevLinkProfiles;                           // +59892
    WCHAR aszDevLinkProfiles[CCR_PROFILES][64];       // +59896
    DWORD nDestProfiles;                              // +66296
    WCHAR aszDestProfiles[CCR_PROFILES][64];          // +66300
    WCHAR szDefaultToneCurve[512];                    // +72700
    LONG  nDefaultDestProfMethod;                     // +73724
    LONG  nDefaultAltColor;                           // +73728 1 off, 2 on
    WCHAR szDefaultRGBSrcProfile[128];                // +73732
    LONG  nDefaultRenderImg;                          // +73988
    // Text comes before graphics here, while kDefaults in the cache store lists graphics first:
    // carry these values over by field, not by position.
    LONG  nDefaultRenderText;                         // +73992
    LONG  nDefaultRenderGraph;                        // +73996
    LONG  nDefaultRGBConv;                            // +74000
    WCHAR szDefaultDestProfile[128];                  // +74004
    WCHAR szDefaultColorConfig[128];                  // +74260
    WCHAR szDefaultDevLinkImg[128];                   // +74516
    WCHAR szDefaultDevLinkText[128];                  // +74772
    WCHAR szDefaultDevLinkGraph[128];                 // +75028
    // The order is that of kScreenNames in the cache store. Eight LONGs end the record at 75284 +
    // 32 = 75316.
    LONG  anScreenAvail[8];                           // +75284 image Dot2..Stochastic, then text/graphics
};
// 4 + 100 * 1028 = 102804, and two names of 1,024 bytes each bring the record to 104852.
struct MonoConfigRecord {
    DWORD nToneCurves;                                // +0
    ColorConfigCurve aToneCurves[MCR_TONE_CURVES];    // +4
    WCHAR szDefaultImg[512];                          // +102804
    WCHAR szDefaultTxt[512];                          // +103828
};
#pragma pack(pop)
// 4 + 512 * 2 = 1028 holds only while WCHAR has two bytes.
static_assert(sizeof(ColorConfigNamed) == 260 && sizeof(ColorConfigCurve) == 1028);
static_assert(sizeof(ColorConfigRecord) == 75316 && offsetof(ColorConfigRecord, nToneCurves) == 2084);
static_assert(offsetof(ColorConfigRecord, nRGBSrcProfiles) == 53488 && offsetof(ColorConfigRecord, nDevLinkProfiles) == 59892);
static_assert(offsetof(ColorConfigRecord, nDestProfiles) == 66296 && offsetof(ColorConfigRecord, szDefaultToneCurve) == 72700);
static_assert(offsetof(ColorConfigRecord, nDefaultDestProfMethod) == 73724 && offsetof(ColorConfigRecord, szDefaultRGBSrcProfile) == 73732);
static_assert(offsetof(ColorConfigRecord, nDefaultRenderImg) == 73988 && offsetof(ColorConfigRecord, nDefaultRGBConv) == 74000);
static_assert(offsetof(ColorConfigRecord, szDefaultDestProfile) == 74004 && offsetof(ColorConfigRecord, szDefaultColorConfig) == 74260);
static_assert(offsetof(ColorConfigRecord, szDefaultDevLinkImg) == 74516 && offsetof(ColorConfigRecord, szDefaultDevLinkGraph) == 75028);
static_assert(offsetof(ColorConfigRecord, anScreenAvail) == 75284);
static_assert(sizeof(MonoConfigRecord) == 104852 && offsetof(MonoConfigRecord, szDefaultImg) == 102804);
static_assert(offsetof(MonoConfigRecord, szDefaultTxt) == 103828);

// The record is passed without its size, so both libraries must agree on the layout above. The
// address and community are 8-bit strings, although the record's names are wide.
typedef BOOL (*PFN_DDProc_ColorConfigStatus)(const char* pszAddress, ColorConfigRecord* pRec, const char* pszCommunity);
typedef BOOL (*PFN_DDProc_MonoConfigStatus)(const char* pszAddress, MonoConfigRecord* pRec, const char* pszCommunity);
