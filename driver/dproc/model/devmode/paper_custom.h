// The paper vocabulary of the pages: the printer's custom papers ("CustomPaperData"), the
// device's papers ("M-CustomPaperData"), custom size limits, spooler forms, and the input and
// output paper lists built from all of them.
#pragma once
#include <vector>

#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "common/printer_data.h"
#include "plat/spooler.h"

namespace dmode {

#pragma pack(push, 1)
struct CustomPaperEntry {
    WCHAR szName[36];            // +0
    LONG  nWidth;                // +72  0.001 mm
    LONG  nLength;               // +76
    LONG  nPrintLeft;            // +80  printable area, coordinates from the top left corner
    LONG  nPrintTop;             // +84
    LONG  nPrintRight;           // +88
    LONG  nPrintBottom;          // +92
    SHORT nId;                   // +96  512..541
    SHORT nUnit;                 // +98  1 inch, 0 millimetre
};
static_assert(sizeof(CustomPaperEntry) == 100);

inline constexpr UINT kCustomPaperEntries = 29;
inline constexpr UINT kMaxCustomEntries = 9;   // of them the user's own, ids 512 to 520
struct CustomPaperData {         // printer data "CustomPaperData"
    SHORT nCustom;               // +0  custom papers, first in the table
    SHORT nUser;                 // +2  user papers (device papers 521..541), after them
    CustomPaperEntry entries[kCustomPaperEntries];
};
static_assert(sizeof(CustomPaperData) == 2904);

inline constexpr UINT kDevPapers = 20;
struct DevCustomPaper {          // one paper fetched from the device
    BYTE  abReserved1[4];        // +0
    CHAR  szName[52];            // +4   ANSI
    LONG  nWidth;                // +56  0.1 mm
    LONG  nLength;               // +60
    DWORD adwTrays[10];          // +64  trays 1-20 that hold the paper; 0 = free slot
    WORD  wId;                   // +104 from 521
    BYTE  abReserved3[6];        // +106
};
static_assert(sizeof(DevCustomPaper) == 112);
struct DevCustomPaperList {      // printer data "M-CustomPaperData"
    DWORD dwReserved;            // +0
    DWORD dwCount;               // +4
    DWORD dwReserved2;           // +8
    DevCustomPaper papers[kDevPapers];   // +12
};
static_assert(sizeof(DevCustomPaperList) == 2252);

// One row of a page's paper list; its head is that of an option row so it can stand in a list.
struct PaperListEntry {
    DWORD cb;                    // +0   164
    char  szKey[32];             // +4
    LONG  nValue;                // +36  paper id
    DWORD dwMark;                // +40
    WORD  wIcon;                 // +44
    WCHAR szName[36];            // +46
    LONG  nPaperId;              // +118
    LONG  nWidth, nLength;       // +122 0.1 mm
    LONG  nWidthUm, nLengthUm;   // +130 0.001 mm; zero for model and device papers
    LONG  anMargin[4];           // +138 0.1 mm
    SHORT nUnit;                 // +154
    DWORD bInRange;              // +156 forms: inside the user-paper or long-length range
    BYTE  abPad[4];              // +160
};
static_assert(sizeof(PaperListEntry) == 164);
#pragma pack(pop)

// Zero-fills *pRec and reads the stored record into it; a shorter value leaves the rest zero, and stored
// counts are brought inside the table. Returns the read's error (ERROR_FILE_NOT_FOUND when nothing is
// stored, ERROR_MORE_DATA for a value longer than the record); *pRec then stays all zero.
DWORD ReadPrinterCustomPaperData(const PrinterDataStore& store, CustomPaperData* pRec);
// The same as a flag: true when the record was read.
bool GetPrinterCustomPaperData(const PrinterDataStore& store, CustomPaperData* pRec);
bool SetPrinterCustomPaperData(const PrinterDataStore& store, const CustomPaperData& rec);
// The same for the device's paper list; the count is capped at 20.
bool LoadDevCustomPaperList(const PrinterDataStore& store, DevCustomPaperList* pList);

// Counts of a record as the lists use them: never negative and never past the 29 entries.
UINT CustomCount(const CustomPaperData& rec);
UINT UserCount(const CustomPaperData& rec);

// A size (0.001 mm) within limits of 0.1 mm, a limit of 0 or less bounding nothing; never 0 or less itself.
bool SizeWithinLimits(LONG size, LONG minTenths, LONG maxTenths);
// Which of the record's first `count` entries (custom entries first, then the device's or profiles') a paper
// list may offer. A damaged entry is left out rather than offered to an application: a custom entry outside
// the custom size limits, blank or named as an earlier custom one (case aside: the spooler's forms go by name),
// a device or profile entry of no size, and any entry with an id below the custom ids or one an earlier
// offered entry has (applications choose by id).
std::vector<bool> OfferedRecordEntries(const PaperCatalog& cat, const CustomPaperData& rec, UINT count);

// {width, length} of the smallest and largest custom paper, 0.1 mm; either output may be null.
void GetCustomPaperLimits(const PaperCatalog& cat, SIZE32* pMin, SIZE32* pMax);
void GetCustomPaperLimitsAll(const PaperCatalog& cat, SIZE32* pMin, SIZE32* pMax);
// 0 outside, 1 user-paper range, 2 long-length range, 3 large-paper range.
int ClassifyCustomPaperSize(const PaperCatalog& cat, LONG width, LONG length);

bool IsServerFormUsable(const PaperCatalog& cat, const CustomPaperData* pRec, const FORM_INFO_1W& form, DWORD* pInRange);
void MakeServerPaperEntry(const PaperCatalog& cat, PaperListEntry* pRow, const FORM_INFO_1W& form, UINT formIndex,
                          LPCSTR keyword, DWORD inRange);
// Appends the device papers at *pCount; the list must have room for 20 more rows.
int AppendDevPaperEntries(const DevCustomPaperList& dev, UINT* pCount, PaperListEntry* pList, LPCSTR keyword);
void AppendModelUserPapers(const PaperCatalog& cat, CustomPaperData* pRec, const DevCustomPaperList& dev);

// The lists end with a zero row. pForms are the printer's forms (level 1) or null; pDev the
// device papers or null.
std::vector<PaperListEntry> BuildInPaperList(const PaperCatalog& cat, const CustomPaperData* pRec,
                                             const std::vector<FORM_INFO_1W>* pForms, const DevCustomPaperList* pDev);
std::vector<PaperListEntry> BuildOutPaperList(const PaperCatalog& cat, const CustomPaperData* pRec,
                                              const std::vector<PaperListEntry>& inList, const DevCustomPaperList* pDev);

// The level-1 forms of a printer, whose names point into *pBuffer. False when EnumFormsW fails with
// another error than a short buffer.
bool EnumPrinterForms(HANDLE hPrinter, std::vector<BYTE>* pBuffer, std::vector<FORM_INFO_1W>* pForms);

}  // namespace dmode
