// The printer's registered paper names (entry papers): the sheet's list of 257 slots, its per-user
// registry cache, the two roads that fetch it from the printer, the trays that hold each paper,
// the validity mask carried in the private block, the per-target warning bits and the checks of
// the selections stored in the private block.
#pragma once
#include "dproc/stores/papers/catalogue_records.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

namespace paperdlg {

// The 256-bit mask of the entries the private block may name (byEntryPaperBits), most significant
// bit first: entry k is bit 7 - (k-1) % 8 of byte (k-1) / 8.
#define ENTRY_VALID_BITS_SIZE 32u
typedef BYTE EntryNameValidBits[ENTRY_VALID_BITS_SIZE];

// The entry paper combos and the target bit each sets in a slot's warning bits.
enum EntryPaperCombo : LONG {
    IDC_ENTRY_MAIN_TRAY = 3014, IDC_ENTRY_PB_COVER = 3017, IDC_ENTRY_FRONT_COVER = 3020, IDC_ENTRY_BACK_COVER = 3023,
};
enum EntryWarnBit : DWORD { ENTRY_WARN_MAIN = 1, ENTRY_WARN_FRONT = 2, ENTRY_WARN_BACK = 4, ENTRY_WARN_PB = 8 };
// 0 for another control.
DWORD EntryWarnBitOf(LONG comboId);

inline constexpr SHORT kEnvelopeMediaType = 270;

// Models whose catalogue is one of entry paper names (EntryPaperName on, EntryPaperType TYPE1).
BOOL IsEntryPaperModel(const UiDeviceModel* pModel);

// 1 when a valid cache was loaded into the sheet's list and count; 0 otherwise (count 0; a
// damaged cache is deleted and the list emptied).
BOOL ReadEntryPaperNameReg(PageContext ctx);
// 1 when both values were written.
BOOL WriteEntryPaperNameReg(PageContext ctx);

// The silent refresh of a page activation: 1 on success, no messages; an unchanged catalogue
// stores and writes nothing.
BOOL AcquireEntryPaperNames(HWND hWnd, PageContext ctx);
// The refresh under the wait dialog (select dialog): 1 on success; a failure shows the warning box
// (MessageStr 154, or 153 when the printer is not ready). Rebuilds the validity mask; does not
// write the cache.
BOOL RefreshEntryPaperNames(HWND hWnd, PageContext ctx);

// The steps of the roads.
BOOL FetchEntryPaperNames(HWND hWnd, PageContext ctx, const char* pszAddress);
// pTrays: CATALOGUE_TRAYS zero-filled records. 1 when the trays were read and assigned.
BOOL QueryEntryPaperTrays(HWND hWnd, PageContext ctx, const char* pszAddress, DevTrayPaperRec* pTrays);
void AssignEntryPaperTrays(PageContext ctx, const DevTrayPaperRec* pTrays);
// Records 0..n-1 into slots 1..n of a zero-filled list of ENTRY_PAPER_SLOTS; n is bounded by the slots.
void ConvertDevEntryPapers(const DevEntryPaperRec* pRecs, EntryPaperName* pList, LONG n);
BOOL IsEntryPaperListChanged(const EntryPaperName* pNew, const EntryPaperName* pStored, LONG nNew, LONG nStored);

// Sets the bits of entries 1..n, leaves the others; 0 when n exceeds 256 (the first 256 set).
BOOL SetEntryValidBits(BYTE* pMask, LONG n);
// 1 valid, 0 not valid, -1 for a number above 256. Entry 0 is always valid.
int IsEntryValid(const BYTE* pMask, LONG nNumber);
// Rows of the sheet's ten per-page lists naming an entry the mask rejects lose it.
void ClearInvalidPerPageEntryPapers(PageContext ctx);

// Sets the target bit of one combo in all 257 slots, and their icon.
void CheckEntryPaperTrayAvail(EntryPaperName* pList, LONG nTray, LONG comboId, LONG bPerfectBinding,
                              LONG nOutputMethod, const DevOption* pDevOption);

// The first of the 257 slots with that entry number (compared as 16-bit values), or null.
EntryPaperName* FindEntryPaperByNumber(EntryPaperName* pList, LONG nNumber);
const EntryPaperName* FindEntryPaperByNumber(const EntryPaperName* pList, LONG nNumber);

// Hands the sheet's slots to the constraint engine's lookups (g_pEntryPaperList); each road that
// changes the list calls it, and so must anything that puts a list back.
void PublishEntryPaperList(const SheetWorkArea* pWork);

// 1 when the selection still names an entry of the sheet's list with the same media.
BOOL IsEntryPaperSelValid(const SheetWorkArea* pWork, const TrayEntryName* pSel);
// Empties the selection; 1 when it was set, 0 when its index was already 0.
BOOL ClearEntryPaperSel(TrayEntryName* pSel);

void GetEntryPaperTexts(PageContext ctx, const EntryPaperName* pSlot, EntryPaperTexts* pTexts);
// The names of the trays that hold the paper of that name, joined by ", ".
void GetEntryPaperTrayText(PageContext ctx, LPCWSTR pszName, LPWSTR pszText, size_t cchText);

// Deletes a value under the per-user printer key; 1 when deleted.
BOOL DeleteUserPrinterValue(HANDLE hPrinter, LPCWSTR pszValue);

// The catalogue check of a document page's activation: once per sheet (while the per-user update
// flag is set) the cache is read, fetched silently when empty, and the mask widened.
void CheckEntryPaperCatalogue(HWND hWnd, PageContext ctx);

}  // namespace paperdlg
