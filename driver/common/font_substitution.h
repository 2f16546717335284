// The default list of device fonts that replace TrueType faces: the fixed nine pairs, and the
// list the device description offers, kept to the families the font library really has.
#pragma once
#include "common/oemdev.h"

struct WrxFile;

#define FONT_SUB_ENTRIES 27u

// One pair of the fixed list. The Japanese faces are stored as their code page 932 bytes,
// since the block keeps face names in the ANSI code page of a Japanese system.
struct BuiltInFontSub {
    const char* pszTTFontName;
    const char* pszPrnFontName;
    BYTE byPrnFontIndex;   // family number in the font library
};
inline constexpr BuiltInFontSub kBuiltInFontSubs[] = {
    {"Arial", "Arial", 5},
    {"Courier New", "Courier", 11},
    {"Times New Roman", "Times New Roman", 23},
    {"Symbol", "Symbol", 20},
    {"Wingdings", "Wingdings", 26},
    {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E", "HGGothic-Bold", 29},          // MS Gothic
    {"\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E", "HGPGothic-Bold", 30},  // MS PGothic
    {"\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9", "HGMincho-Light", 31},                          // MS Mincho
    {"\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9", "HGPMincho-Light", 32},                 // MS PMincho
};

// One record of the device description's "XLFontSubList" section.
#pragma pack(push, 1)
struct XLFontSubRecord {
    CHAR szTTFontName[32];    // +0  TrueType face, 8-bit
    CHAR szPrnFontName[32];   // +32 device family of the font library
};
#pragma pack(pop)
static_assert(sizeof(XLFontSubRecord) == 64);

// The four services of the font library, bound by name.
typedef INT (*PFN_InitXLFontData)(INT nForm);
typedef WORD (*PFN_GetXLFontCount)();
typedef INT (*PFN_GetXLFontData)(WORD wIndex, WORD* pwNumber, void* pName, WORD cbName, WORD* pwCharSet);
typedef void (*PFN_TermXLFontData)();
struct XLFontProcs {
    PFN_InitXLFontData pfnInit;
    PFN_GetXLFontCount pfnCount;
    PFN_GetXLFontData pfnData;
    PFN_TermXLFontData pfnTerm;
};

// The check number of a face: the sum of the 32 bytes of its field, taken as unsigned.
LONG FontSubCheckNumber(const CHAR (&szName)[32]);

// Clears the five arrays and the count.
void ClearFontSubstitution(OEMDEV* pBlk);

// First stage: the fixed nine pairs with freshly computed check numbers.
void SetBuiltInFontSubstitution(OEMDEV* pBlk);

// The records of the device description's "XLFontSubList" section, read one at a time so a
// long list costs no allocation. read fills a zeroed record and may leave it partly zero.
struct FontSubRecordSource {
    BOOL bPresent;   // the section exists
    UINT cRecords;
    void* ctx;
    void (*read)(void* ctx, UINT i, XLFontSubRecord* pRec);
};

// Second stage, once the font library is loaded and its services bound: builds the list from
// the records (in order, at most 27 entries) keeping only those whose device font is one of the
// library's families (ASCII letters compared without case). Without the section the list ends
// empty. When the library's start-up fails the list is left as it was, the library is not told
// to finish, and the result is false.
bool ApplyFontSubstitutionRecords(OEMDEV* pBlk, const XLFontProcs& procs, const FontSubRecordSource& src);

// Second stage as the builder runs it: loads the font library named pszLibName from the folder
// of the module hSelf, binds its four services, applies the records and frees the library
// again. A library that is missing, cannot be loaded, lacks a service or fails to start leaves
// the list as it was. Returns true when the list was rebuilt.
bool LoadFontSubstitutionFromLibrary(OEMDEV* pBlk, HMODULE hSelf, LPCWSTR pszLibName, const FontSubRecordSource& src);

// Second stage on the built-in default block, with the records of the section "XLFontSubList"
// of the open device description pFile. Does nothing when pFile or pszLibName is null.
void LoadDefaultFontSubstitution(HMODULE hSelf, WrxFile* pFile, LPCWSTR pszLibName);

// Where a source over a WRX file reads from; the caller keeps it alive while the source is used.
struct WrxFontSubList {
    WrxFile* pFile;
    DWORD dwTable;   // the record-offset table
};

// The records of "XLFontSubList" in pFile as a source: absent when the section is missing; a
// record-offset table that runs past the end of the file ends the list there.
FontSubRecordSource WrxFontSubRecords(WrxFile* pFile, WrxFontSubList* pList);

// The library pszLibName from the folder of the module hSelf; null when it cannot be loaded.
HMODULE LoadLibraryBesideModule(HMODULE hSelf, LPCWSTR pszLibName);
// The font library's four services by name; a missing one stays null.
XLFontProcs BindXLFontProcs(HMODULE hLib);
