// The Per Page Setting dialog (template 2297): the ten per-page lists of the sheet edited as clones,
// the list view of the current list's entries, the edit area of one entry, and what the sub-dialogs
// and the constraint engine read of it while it is open.
#pragma once
#include "common/sheet_state.h"
#include "common/ui_device_model.h"
#include "common/registry_lists.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/services/sheet/perpage_state.h"
#include "plat/win.h"

#define DLG_PER_PAGE_SETTING 2297

enum PerPageCtrl : int {
    IDC_PPS_PREVIEW_FRAME = 1199, IDC_PPS_PREVIEW = 1235, IDC_PPS_LIST_GROUP = 1139, IDC_PPS_LIST_LABEL = 1087,
    IDC_PPS_LIST_CHOICE = 1092, IDC_PPS_LIST_NAME_EDIT = 1095, IDC_PPS_ENTRIES = 1539, IDC_PPS_UP = 1612,
    IDC_PPS_DOWN = 1105, IDC_PPS_ADD = 1102, IDC_PPS_DELETE = 1098, IDC_PPS_DELETE_ALL = 2298,
    IDC_PPS_INDEX_PAPER = 1109, IDC_PPS_PUNCH = 1107, IDC_PPS_STAPLE = 1108, IDC_PPS_EDIT_GROUP = 1284,
    IDC_PPS_PAGE_LABEL = 1613, IDC_PPS_PAGE_EXAMPLE = 2234, IDC_PPS_PAGE_TEXT = 1614, IDC_PPS_KINDS = 1609,
    IDC_PPS_CHOICE_LABEL = 1616, IDC_PPS_CHOICE = 1610, IDC_PPS_INSERT_LABEL = 2299, IDC_PPS_INSERT = 2300,
    IDC_PPS_INSERT_SPIN = 2301, IDC_PPS_INSERT_RANGE = 2302, IDC_PPS_REPEAT = 3513, IDC_PPS_REPEAT_NUM = 3514,
    IDC_PPS_REPEAT_SPIN = 3515, IDC_PPS_REPEAT_RANGE = 3516, IDC_PPS_CAPPOS_LABEL = 1674, IDC_PPS_CAPPOS = 1676,
    IDC_PPS_CAPTION_LABEL = 1618, IDC_PPS_CAPTION = 1146, IDC_PPS_CAPTION_DETAIL = 1620,
    IDC_PPS_ICON_CAPTION = 2532, IDC_PPS_ICON_STAPLE = 2538, IDC_PPS_ICON_PUNCH = 2545, IDC_PPS_ICON_INSERT = 2546,
    IDC_PPS_ICON_LIST = 3463, IDC_PPS_ICON_REPEAT = 3512, IDC_PPS_ICON_CHOICE = 3828,
    IDC_PPS_CST_ICON = 1015, IDC_PPS_HINT = 1016,
};
#define WM_PPS_ENSURE_VISIBLE (WM_USER + 256)

// Kinds of setting of an entry, as the kind list, the columns and the constraint engine number them.
enum PerPageKind : LONG {
    PPK_PAGE = -1, PPK_PRINT_TYPE = 1, PPK_TRAY = 2, PPK_STAPLE = 3, PPK_STAPLING = 4, PPK_PUNCH = 5,
    PPK_TAB = 6, PPK_CAPTION = 7, PPK_CAPTION_POS = 8, PPK_INSERT = 9, PPK_ENTRY_PAPER = 10,
    PPK_OUT_SIZE = 11, PPK_PROFILE = 12, PPK_GLOSSY = 13, PPK_FEED = 14, PPK_STAPLE_WIDTH = 15,
};

inline constexpr int kPerPageTabSlots = 258;
inline constexpr LONG kPerPageMaxTabs = 15;

// The open dialog's state beside the engine's part of it (the edit entry, the working lists, the
// current list and the current kind live in the paperdlg state the engine reads).
struct PerPageDlgState {
    HWND  hDlg;
    InterSheetList* apSaved[INTERSHEET_LISTS];   // clones kept for Cancel
    LONG  nCurrentItem;                          // 0 start row, 1..n entries, n + 1 end row
    LONG* pTabPositions;                         // kPerPageTabSlots each, or null
    LONG* pFirstPages;
    OptionItem* pOutSizeChoices;                 // the output size choices in use
    OptionItem* pOwnOutSizeChoices;              // the list built for this opening, or null
    LONG  nBusy;
    BOOL  bAdding, bGuard, bKeyDown, bEnterToggle, bChecking;
    BOOL  bSpin;                                 // a spin wrote its edit: the edit's change is its echo
    LONG  anSavedListMarks[INTERSHEET_LISTS];
    BYTE* pSavedSlots;                           // the engine's per-page slots as they were at opening
    ISPageListData userSizeBackup;
    WNDPROC pfnListProc;
    LONG  nTextLimit;                            // of the page text
};
extern PerPageDlgState g_PerPageDlg;

// The engine's part, typed.
inline ISPageListData& PerPageEditEntry() { return *reinterpret_cast<ISPageListData*>(paperdlg::PerPageEditRow.row.ab); }
inline InterSheetList* PerPageWorkingList(LONG n)
{
    return n >= 0 && n < INTERSHEET_LISTS ? paperdlg::PerPageEditLists.lists[n] : nullptr;
}
inline InterSheetList* PerPageCurrentList() { return PerPageWorkingList(paperdlg::PerPageEditLists.nCurrent); }

// Fields an entry keeps in the dialogs' own bytes.
WORD  GetEntryInsertPages(const ISPageListData& e);
void  SetEntryInsertPages(ISPageListData& e, WORD n);
SHORT GetEntryPaperNumber(const ISPageListData& e);
void  SetEntryPaper(ISPageListData& e, SHORT nNumber, LPCWSTR pszName);
const WCHAR* GetEntryPaperName(const ISPageListData& e);
void  SetEntryProfileName(ISPageListData& e, LPCWSTR pszName);
BOOL  IsEntryInConflict(const ISPageListData& e);
BOOL  IsEntryDeclined(const ISPageListData& e);
LONG  GetTabCount(const InterSheetList& l, LONG nType);   // nNumberOfTab of tab type 1 or 2

// The blank entry new entries and the edit area start from, and its caption font by the country.
const ISPageListData& BlankPerPageEntry();
void SetBlankPerPageEntryFont(BOOL bJapanese);

// ---- the dialog (frame)

INT_PTR CALLBACK PerPageSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Before a sub-dialog opens: the working lists and the current list and entry go into the work area,
// every entry is renumbered, and the sheet's current list becomes a clone of the working one.
void PublishPerPageLists(HWND hDlg, SheetWorkArea* pWork);
// The working lists of Per Page Setting as the dialog makes them when it opens (clones of the sheet's,
// published for the dialogs it opens), the sheet's lists taken from them as its OK takes them, and their
// end as the dialog's. The dialog runs them; so does the host for one of its dialogs opened alone.
void OpenPerPageWorkingLists(PageContext ctx);
void KeepPerPageWorkingLists(PageContext ctx);
void ClosePerPageWorkingLists();

// ---- the entry list

// Inserts the entry at the row (text, data and the other columns' texts).
void InsertPerPageListItem(HWND hList, int nRow, ISPageListData* pEntry);
// The column text of a kind for an entry into pszOut (cch units); FALSE when the column stays empty.
BOOL GetPerPageColumnText(LONG nKind, ISPageListData* pEntry, LPWSTR pszOut, DWORD cch);
BOOL IsPerPageColumnShown(int nColumn);
void FillPerPageListView(HWND hDlg, PageContext ctx, BOOL bBuildColumns);
void ComputeTabPositions(HWND hDlg, BOOL bUpdateTexts);
// The numbering alone: positions (0 none) and first pages (-1 for no tab entry) of up to nSlots
// entries; the tab setting is the model's number of tab types.
void ComputeTabPositionsOf(const InterSheetList& l, LONG nTabSetting, LONG* pPositions, LONG* pFirstPages, int nSlots);
// The entry image of a row by print type and tab use; -1 for none.
int GetPerPageEntryImage(LONG nPrintType, LONG fgUseTabPaper, LONG nDocDuplex);

// ---- the edit area

BOOL ValidatePerPageEntries(HWND hDlg, PageContext ctx, int nMode);   // 0 quick, 1 full
BOOL CommitPerPageEntry(HWND hDlg, BOOL bForce);
BOOL StorePerPageChoice(HWND hDlg, PageContext ctx);
void MarkPerPageChoices(HWND hDlg, PageContext ctx);
void UpdatePerPageCtrlStates(HWND hDlg, PageContext ctx);
void BuildPerPageOutPaperList(HWND hDlg, PageContext ctx);
