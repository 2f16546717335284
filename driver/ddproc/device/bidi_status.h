// The device status exports over the bidirectional library: papers, profiles, colour and mono configurations.
#pragma once
#include "ddproc/device/bidi_client.h"

#pragma pack(push, 1)
// Packed to one byte, so the size is the plain sum of the fields: 16 + 128 * 2 + 4 * 32 = 400.
// Only the name is wide text.
struct DevEntryPaperRec {
    char szNumber[16];
    WCHAR szName[128];
    char szMediaType[32];
    char szWeight[32];
    char szColor[32];
    char szPunch[32];
};
// The fields before szColorName add up to 4 + 64 * 2 + 4 * 32 = 260, the offset asserted below; a
// field added or widened ahead of it moves everything after it.
struct DevPaperProfileRec {
    DWORD dwNumber;
    WCHAR szName[64];
    char szMediaType[32];
    char szWeight[32];
    char szWeightUnit[32];
    char szColor[32];
    WCHAR szColorName[128];
    char szHole[32];
    char szSize[32];
    DWORD dwWidth;
    DWORD dwLength;
};
struct DevCustomPaperItem {
    char szName[128];
    DWORD dwSize1;
    DWORD dwSize2;
    DWORD dwOrder;
};
struct DevNamedValue128 { DWORD dwValue; WCHAR szName[128]; };
struct DevNamedValue512 { DWORD dwValue; WCHAR szName[512]; };
// One list takes 4 + 50 * 64 * 2 = 6404 bytes whatever cNames says, because the name slots are
// inline.
struct DevProfileList { DWORD cNames; WCHAR szNames[50][64]; };
// Large enough (75316 bytes) that it is better kept off a small stack. Each count goes with the
// fixed array that follows it, so a filler must stop at 8 configurations and 50 tone curves.
struct DevColorConfigRec {
    DWORD cConfigs;
    DevNamedValue128 configs[8];
    DWORD cToneCurves;
    DevNamedValue512 toneCurves[50];
    // The lists lie in the order B, A, C; sorting them by name would keep the size but swap their
    // contents for anyone who reads the record by offset.
    DevProfileList listB;
    DevProfileList listA;
    DevProfileList listC;
    WCHAR szDefaultToneCurve[512];
    DWORD ccDefaults[2];
    WCHAR szRgbProfile[128];
    DWORD rgbValues[4];
    WCHAR szDestProfile[128];
    WCHAR szDefaultConfig[128];
    WCHAR szDevLink[3][128];
    DWORD screens[8];
};
struct DevMonoConfigRec {
    DWORD cToneCurves;
    DevNamedValue512 toneCurves[100];
    WCHAR szElementDefault1[512];
    WCHAR szElementDefault2[512];
};
#pragma pack(pop)
// These assertions pin the packed layouts, so an edit that changes a record's size fails to
// compile.
static_assert(sizeof(DevEntryPaperRec) == 400);
static_assert(sizeof(DevPaperProfileRec) == 588 && offsetof(DevPaperProfileRec, szColorName) == 260);
static_assert(sizeof(DevCustomPaperItem) == 140);
static_assert(sizeof(DevColorConfigRec) == 75316 && offsetof(DevColorConfigRec, listB) == 53488);
static_assert(sizeof(DevMonoConfigRec) == 104852);

// kMonoToneCurves repeats the literal 100 that sizes DevMonoConfigRec::toneCurves; change the two
// together.
enum : int { kEntryPaperRecords = 256, kMonoToneCurves = 100 };

// Each fills the caller's records from one query; see the exports of the same names.
BOOL EntryPaperNameStatus(const BdcEnv& env, const char* address, int* count, DevEntryPaperRec* recs,
                          const char* community);
BOOL PaperProFileStatus(const BdcEnv& env, const char* address, int* count, DevPaperProfileRec* recs,
                        const char* community);
BOOL InfinitePaperStatus(const BdcEnv& env, const char* address, int* count, DevCustomPaperItem* items,
                         const char* community);
BOOL FBPostCardStatus(const BdcEnv& env, const char* address, const char* community);
BOOL ColorConfigStatus(const BdcEnv& env, const char* address, DevColorConfigRec* rec, const char* community);
BOOL MonoConfigStatus(const BdcEnv& env, const char* address, DevMonoConfigRec* rec, const char* community);
BOOL GetDevNetGeneralInfo(const BdcEnv& env, const char* address, char* text13, const char* community);
BOOL SendWOL(const BdcEnv& env, const char* address, const char* target, const char* community);

// The converters, on answers already in a context (the fuzz target drives them).
int FillEntryPapers(const BdcContext* ctx, DevEntryPaperRec* recs, int capacity);
// No capacity is passed, unlike the two converters beside it, so recs must already have room for
// what gets written.
int FillPaperProfiles(const BdcContext* ctx, bool extended, DevPaperProfileRec* recs);
int FillCustomPapers(const BdcContext* ctx, DevCustomPaperItem* items, int capacity);
void FillProfileLists(const BdcContext* ctx, DevColorConfigRec* rec);
