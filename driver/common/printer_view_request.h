// What VARNEL_U hands to VARNEL_D's printer picture: the installed options and, on a document
// page, the job's paper path. The record crosses the two libraries byte for byte, so both are
// built from this one layout; each flag is 1 when true.
#pragma once
#include <cstddef>

#include "plat/types.h"

struct DeviceOptionDef;
struct DevOption;

#define PRINTER_VIEW_REQUEST_SIZE 229
#define PRINTER_VIEW_MIN_WIDTH    640   // the picture's full width; narrower controls scroll

#pragma pack(push, 1)
struct PrinterViewRequest {
    BYTE  bHighlight;                   // +0   1 on document pages: everything below is filled
    const DeviceOptionDef* pDefs;       // +1
    const DevOption* pDevOption;        // +9
    char  szInTray[32];                 // +17  the model's key of the selected input tray
    DWORD bOutBin258or259;              // +49
    DWORD bOutBin260or271;              // +53
    DWORD bOutBin261or272;              // +57
    DWORD bOutBin262or274;              // +61
    DWORD bOutBin263or276;              // +65
    DWORD bOutBin264or273;              // +69
    DWORD bOutBin265or275;              // +73
    DWORD bOutBin266or277;              // +77
    DWORD bOutBin267or278;              // +81
    DWORD bOutBin268or279;              // +85
    DWORD bOutBin269or280;              // +89
    DWORD bOutBin270or281;              // +93
    DWORD bOutBin282;                   // +97
    DWORD bOutBin283;                   // +101
    DWORD bOutBin284;                   // +105
    DWORD bOutBin286;                   // +109
    DWORD bOutBin287;                   // +113
    DWORD bOutBin288;                   // +117
    DWORD bOutBin285;                   // +121
    DWORD bOutBin289;                   // +125
    DWORD bCenterStapleFold;            // +129
    DWORD bCoverFromFirstTray;          // +133 a post-inserter cover from PI tray 1
    DWORD bCoverFromSecondTray;         // +137 ... PI tray 2
    DWORD bCoverFromThirdTray;          // +141
    DWORD bCoverFromFourthTray;         // +145
    DWORD bCoverFromFifthTray;          // +149
    DWORD bFoldMode3, bFoldMode4, bFoldMode5, bFoldMode6;   // +153
    DWORD bTrim;                        // +169
    DWORD bFoldMode15, bFoldMode13, bFoldMode14;            // +173
    DWORD bFoldMode1, bFoldMode2;       // +185
    DWORD bFoldMode7, bFoldMode8, bFoldMode9, bFoldMode10, bFoldMode11, bFoldMode12;   // +193
    DWORD bFolding;                     // +217
    DWORD bPerfectBinding;              // +221
    DWORD bRingBinding;                 // +225
};
#pragma pack(pop)
static_assert(sizeof(PrinterViewRequest) == PRINTER_VIEW_REQUEST_SIZE);
static_assert(offsetof(PrinterViewRequest, szInTray) == 17 && offsetof(PrinterViewRequest, bOutBin258or259) == 49);
static_assert(offsetof(PrinterViewRequest, bOutBin260or271) == 53 && offsetof(PrinterViewRequest, bOutBin286) == 109);
static_assert(offsetof(PrinterViewRequest, bOutBin287) == 113 && offsetof(PrinterViewRequest, bOutBin289) == 125);
static_assert(offsetof(PrinterViewRequest, bCenterStapleFold) == 129 && offsetof(PrinterViewRequest, bCoverFromFirstTray) == 133);
static_assert(offsetof(PrinterViewRequest, bCoverFromSecondTray) == 137 && offsetof(PrinterViewRequest, bFoldMode3) == 153);
static_assert(offsetof(PrinterViewRequest, bTrim) == 169 && offsetof(PrinterViewRequest, bFoldMode15) == 173);
static_assert(offsetof(PrinterViewRequest, bFoldMode13) == 177 && offsetof(PrinterViewRequest, bFoldMode14) == 181);
static_assert(offsetof(PrinterViewRequest, bFoldMode1) == 185 && offsetof(PrinterViewRequest, bFoldMode7) == 193);
static_assert(offsetof(PrinterViewRequest, bFolding) == 217 && offsetof(PrinterViewRequest, bPerfectBinding) == 221);
static_assert(offsetof(PrinterViewRequest, bRingBinding) == 225);
