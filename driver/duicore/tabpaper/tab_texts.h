// The job's per-page settings list as VARNEL_C reads it at print time, the search for the row of a sheet, the
// geometry of the tabs of a tab paper, the white-out of the tab strip and the drawing of a tab text into the
// printer DC (one logical unit = 0.1 mm while a tab text is drawn).
#pragma once
#include <cstddef>

#include "common/registry_lists.h"
#include "plat/gdi_draw.h"
#include "plat/win.h"

#pragma pack(push, 1)
struct TabSettingData {
    LONG nPaperSize;
    LONG sizPaper_cx;               // paper width with the tabs, 0.1 mm
    LONG sizPaper_cy;               // paper length, 0.1 mm
    LONG ofsHorzTab;                // where the tab strip begins across the paper, 0.1 mm
    LONG nNumberOfTab;
    LONG nSpaceAbove, nSpaceBelow;  // mm
    LONG nGap;                      // mm
    LONG nTextPosition;             // mm
    LONG lTabEdge;
};
#pragma pack(pop)
static_assert(sizeof(TabSettingData) == INTERSHEET_TAB_BYTES);

// The list's tab setting 1 or 2, read by value out of the packed record.
TabSettingData TabSettingOf(const InterSheetList& list, LONG which);

// The tab depth d across the edge and the tab length L along it; false (nothing to place) when the setting has
// no tabs or its tabs have no length, so that nothing divides by a count of 0.
bool TabSize(const TabSettingData& t, LONG* d, LONG* L);

// "Software\<vendor>\<driver>\<job printer key name>\InterSheetList<n>" of the user, created when missing.
HKEY OpenInterSheetListKey(LPCWSTR pszMachine, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, int n);
// A new list with its rows (rows whose state word is not 0 left out), empty when the key does not open; null
// only when memory fails. Free with FreeJobInterSheetList.
InterSheetList* ReadInterSheetList(LPCWSTR pszMachine, LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver,
                                   int n);
// The same for the computer that sent the job.
InterSheetList* LoadJobInterSheetList(HANDLE hPrinter, LONG nJobId, LPCWSTR pszVendor, LPCWSTR pszPrinter,
                                      LPCWSTR pszDriver, int n);
void FreeJobInterSheetList(InterSheetList* pList);

// The first row from `start` whose page ranges hold `page`, its index in *pIndex; null when none does or an
// item of three numbers ends the search.
const ISPageListData* FindPageListRow(const InterSheetList* list, LONG start, LONG page, LONG* pIndex);

// The tab's text corner in 0.1 mm: corner B when `second`, else corner A; the step count stops at the number
// of tabs.
POINT GetTabCorner(const TabSettingData& t, LONG d, LONG L, LONG k, BOOL yEdge, BOOL reverse, BOOL second);
// The tab strip of setting index (0 or 1) painted white, in device pixels.
void ClearTabStrip(HDC hdc, const InterSheetList& list, BOOL yEdge, BOOL reverse, LONG d, LONG L, LONG index);
void DrawTabText(HDC hdc, HMODULE hModule, BYTE direction, BOOL reverse, const TabSettingData& t,
                 const ISPageListData& row);
void DrawTabTextLines(HDC hdc, const TabSettingData& t, LPCWSTR text, LONG nTextPosition, LONG nPositionH,
                      LONG nPositionV, BOOL yEdge, BOOL reverse, BOOL horizontal);
