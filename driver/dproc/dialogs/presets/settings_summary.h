// The settings summary of the Edit Easy Set dialog: a tab per document page and, under it, a
// three-column list with one row per setting that a preset would set. This file is the frame every
// page's builder uses: the label table of the description, the tabs, the list, its rows and the
// preparation of a preset for display. Nothing here changes a setting.
#pragma once
#include <cstddef>

#include "common/disp_string_table.h"
#include "common/wrx_reader.h"
#include "dproc/model/sheet/page_context.h"
#include "dproc/stores/presets/preset_store.h"
#include "dproc/stores/settingsfiles/setting_set.h"
#include "plat/win.h"

#define SUMMARY_TEXT_CCH 260        // labels and value texts: at most 259 characters and the terminator
#define SUMMARY_SEPARATOR_CCH 60    // the dash line of a separator row
#define SUMMARY_PAGES 7

#pragma pack(push, 1)
// One label of the summary, from section Easy_ShowSetting: an item or value key and its text.
struct ShowSettingItem {
    char key[SUMMARY_TEXT_CCH];
    WCHAR text[SUMMARY_TEXT_CCH];
};
#pragma pack(pop)
static_assert(sizeof(ShowSettingItem) == 780);

// The process's label table; empty (null, 0) until loaded.
extern ShowSettingItem* g_pShowSettingTable;
extern DWORD g_nShowSettingItems;

// Frees any table, then reads Easy_ShowSetting of the description beside VARNEL_U. A missing file
// or section, or no memory, leaves the table empty.
void LoadShowSettingTable();
void LoadShowSettingTableFromPath(LPCWSTR pszPath);
void LoadShowSettingTableFromFile(WrxFile* pFile);
void FreeShowSettingTable();
// pszOut (SUMMARY_TEXT_CCH) zeroed, then the text of the first record whose key matches in any
// letter case; left empty when none does.
void GetShowSettingText(LPCSTR pszKey, LPWSTR pszOut);
// The record's text with its mnemonic marks removed ("&&" gives one ampersand, a final lone one
// stays); empty for a null table or a key it lacks. pszOut holds SUMMARY_TEXT_CCH characters.
void GetDispTextNoMnemonic(const DispString* pTable, LPCSTR pszKey, LPWSTR pszOut);

// Reads the preset into pBlk (which already holds the sheet's settings) with every restore group
// on, so that the summary shows every page; null when the text does not parse.
SettingSet* ParsePresetForSummary(HANDLE hPrinter, const EasySetPreset* pPreset, OEMDEV* pBlk);

void InitSummaryTabs(HWND hTab);
void InitSummaryList(HWND hList);
// Destroys the state image list that InitSummaryList gave the list; the list's own destruction
// leaves it, so its owner calls this before destroying the list.
void ReleaseSummaryList(HWND hList);

// Row image values.
enum SummaryImage : int { SUMMARY_IMAGE_NONE = 0, SUMMARY_IMAGE_UNCHECKED = 1, SUMMARY_IMAGE_CHECKED = 2 };
// Inserts a row labelled by the key's text; returns its index, -1 when the list refused it.
int AddSummaryRow(HWND hList, LPCSTR pszKey, int nIndent, BOOL bIsCheck, LONG nChecked, int nPos);
// The same with a label that is no key.
int AddSummaryTextRow(HWND hList, LPCWSTR pszLabel, int nIndent, int nPos);
int AddSummarySeparator(HWND hList, int nPos);
void SetSummaryCell(HWND hList, int nRow, int nColumn, LPCWSTR pszText);
void FillSummarySeparators(HWND hList);
void AutoSizeSummaryColumns(HWND hList);

// One page's builder: clears the list and fills it with the page's rows for the set.
typedef void (*SummaryBuilder)(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildBasicsSummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildLayoutSummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildFinishSummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildCoverSummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildOverlaySummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildQualitySummary(PageContext ctx, HWND hList, const SettingSet* pSet);
void BuildOtherSummary(PageContext ctx, HWND hList, const SettingSet* pSet);

struct SummaryPage {
    LONG nPage;                 // the tab's item data, 1 to 7
    LPCSTR pszTabKey;           // the tab's display string
    const DispString* pTable;   // the page's display-string table
    SummaryBuilder pfnBuild;
};
extern const SummaryPage kSummaryPages[SUMMARY_PAGES];

// The builder of the tab's page number; nothing for a number no tab has or a null set.
void ShowSummaryPage(PageContext ctx, HWND hList, const SettingSet* pSet, LONG nPage);
// ShowSummaryPage for the page of the tab control's selected tab.
void ShowSelectedSummaryPage(PageContext ctx, HWND hTab, HWND hList, const SettingSet* pSet);

// The two paper texts of the Basics rows, each SUMMARY_TEXT_CCH characters.
void FormatSummaryPaperNames(PageContext ctx, const OEMDEV* pBlk, LPWSTR pszIn, LPWSTR pszOut);
