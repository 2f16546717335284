// The custom papers of the PDEV (the user's from "CustomPaperData", the device's from "M-CustomPaperData")
// and the questions the job header asks about covers on user-defined papers and colours.
#pragma once
#include "drender/core/pdev.h"
#include "common/oemdev.h"

#pragma pack(push, 1)
struct CustomPaperEntry {
    WCHAR szName[36];       // +0
    LONG nWidth, nLength;   // +72 0.001 mm
    LONG rc[4];             // +80 left, top, right, bottom
    WORD wPaperCode;        // +96
    SHORT nUnit;            // +98 0 millimetres, else inches
};
// One record of "M-CustomPaperData".
struct DeviceCustomPaperRecord {
    char szName[52];        // +0 ANSI code page
    LONG nWidth, nLength;   // +52 0.1 mm
    BYTE reserved_60[40];
    WORD wPaperCode;        // +100
    BYTE reserved_102[10];
};
#pragma pack(pop)
static_assert(sizeof(CustomPaperEntry) == 100 && offsetof(CustomPaperEntry, wPaperCode) == 96);
static_assert(sizeof(DeviceCustomPaperRecord) == 112 && offsetof(DeviceCustomPaperRecord, wPaperCode) == 100);

inline constexpr DWORD kCustomPaperSlots = 29;
inline constexpr DWORD kDeviceCustomDataMax = 2252;
inline constexpr DWORD kDeviceCustomCountAt = 4, kDeviceCustomRecordsAt = 16;

// Entry n (0 to 28) of the block, or null.
const CustomPaperEntry* CustomPaperAt(XlPDEV* pdev, LONG n);
// The entry that iCustomPaperSel (1 to 29) chooses, or null.
const CustomPaperEntry* CustomPaperSelected(XlPDEV* pdev);
// The user's count, held to 0..29.
DWORD CustomPaperUserCount(XlPDEV* pdev);

// Adds the device's custom papers behind the user's; whole records only, never past the 29th entry.
void LoadDeviceCustomPapers(XlPDEV* pdev);
// The same from bytes already read (the printer data value), for the loader and its tests.
void ApplyDeviceCustomPapers(XlPDEV* pdev, const BYTE* data, DWORD cb);

int IsUserPaperId(LONG paperId);
int IsCoverOnUserPaper(XlPDEV* pdev, const PPFValue& ppf, SHORT tray);
int IsPIFCoverOnUserPaper(XlPDEV* pdev);
int IsPIBCoverOnUserPaper(XlPDEV* pdev);
int IsUserDefineColor(LONG color);
int IsTrayColorUserDefined(XlPDEV* pdev);

// A profile's feed direction: 3 stands for the user's stored default (0 when unreadable) while the model
// lets the profile leave it open.
LONG ProfileFeedDirection(XlPDEV* pdev, LONG feed);
// A profile's paper: 0 stands for the user's stored output paper (the profile's own when unreadable).
LONG ProfilePaper(XlPDEV* pdev, LONG paper);
