// The small dialogs the Per Page Setting dialog opens (list name, punch, staple, index paper and
// caption detail), the drawing of a tab with its caption, and the summary picture in the Per Page
// Setting dialog's corner. They read the lists the Per Page Setting dialog published into the work area.
#pragma once
#include <cstring>
#include "common/registry_lists.h"
#include "dproc/model/options/default_tab_paper.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

enum PerPageSubTemplate : int {
    DLG_PPS_LIST_NAME = 138, DLG_PPS_PUNCH = 139, DLG_PPS_STAPLE = 153, DLG_PPS_TAB_PAPER_1 = 140,
    DLG_PPS_TAB_PAPER_2 = 209, DLG_PPS_CAPTION_DETAIL = 141,
};

enum PerPageSubCtrl : int {
    IDC_PLN_LABEL = 1623, IDC_PLN_NAME = 1626,
    IDC_PPN_LABEL = 1628, IDC_PPN_COMBO = 1050, IDC_PST_LABEL = 1838, IDC_PST_COMBO = 1047,
    IDC_TP_TYPE_LABEL = 2498, IDC_TP_TYPES = 2499, IDC_TP_GROUP2 = 3144, IDC_TP_GROUP = 1631, IDC_TP_PAPER = 1635,
    IDC_TP_SIZE_LABEL = 1637, IDC_TP_SIZE = 1000, IDC_TP_COUNT_LABEL = 1638, IDC_TP_COUNT = 1002,
    IDC_TP_ADJUST = 1639, IDC_TP_ABOVE_LABEL = 1642, IDC_TP_ABOVE = 1645, IDC_TP_ABOVE_SPIN = 1646,
    IDC_TP_ABOVE_RANGE = 1647, IDC_TP_BELOW_LABEL = 1648, IDC_TP_BELOW = 1650, IDC_TP_BELOW_SPIN = 1651,
    IDC_TP_BELOW_RANGE = 1652, IDC_TP_GAP_LABEL = 1653, IDC_TP_GAP = 1654, IDC_TP_GAP_SPIN = 1659,
    IDC_TP_GAP_RANGE = 1655, IDC_TP_TEXTPOS_LABEL = 1657, IDC_TP_TEXTPOS = 1656, IDC_TP_TEXTPOS_SPIN = 1658,
    IDC_TP_TEXTPOS_RANGE = 1660, IDC_TP_PREVIEW = 1633,
    IDC_TT_PREVIEW = 1661, IDC_TT_GROUP = 1662, IDC_TT_ORIENT_LABEL = 1663, IDC_TT_ORIENT = 1664,
    IDC_TT_POSV_LABEL = 1666, IDC_TT_POSV = 1665, IDC_TT_POSH_LABEL = 1641, IDC_TT_POSH = 1004,
    IDC_TT_FONT_GROUP = 1667, IDC_TT_FONT_LABEL = 1668, IDC_TT_FONT = 1669, IDC_TT_STYLE_LABEL = 1670,
    IDC_TT_STYLE = 1671, IDC_TT_COLOR_LABEL = 3294, IDC_TT_COLOR = 3295, IDC_TT_SIZE_LABEL = 1644,
    IDC_TT_SIZE = 1672, IDC_TT_SIZE_SPIN = 1673,
};

#pragma pack(push, 1)
// A row's caption, as the row keeps it from TabText_szText on.
struct TabText {
    WCHAR szText[301];
    LONG  nTabPos;       // 0 the tab that follows on, else 1..n
    LONG  nOrient;       // 0 normal, 1 flipped, 2 vertical
    LONG  nPositionV;    // 0 top, 1 centre, 2 bottom
    LONG  nPositionH;    // 0 left, 1 centre, 2 right
    WCHAR szFontName[32];
    LONG  nStyle;        // 0 regular, 1 bold, 2 italic, 3 bold italic
    LONG  dwSize;        // points
    LONG  nRealTabPos;
    DWORD TextColor;
};
#pragma pack(pop)
static_assert(sizeof(TabText) == 698);

inline TabText ReadTabText(const ISPageListData& e)
{
    TabText t;
    std::memcpy(&t, e.TabText_szText, sizeof t);
    return t;
}
inline void WriteTabText(ISPageListData& e, const TabText& t) { std::memcpy(e.TabText_szText, &t, sizeof t); }
inline TabPaper ReadTabPaper(const InterSheetList& l, LONG nType)
{
    TabPaper p;
    std::memcpy(&p, nType == 2 ? l.TabSettingData2 : l.TabSettingData1, sizeof p);
    return p;
}
inline void WriteTabPaper(InterSheetList& l, LONG nType, const TabPaper& p)
{
    std::memcpy(nType == 2 ? l.TabSettingData2 : l.TabSettingData1, &p, sizeof p);
}

// ---- what the sub-dialogs read of the Per Page Setting dialog

// The list the Per Page Setting dialog published as current, or null.
InterSheetList* GetPublishedPerPageList(PageContext ctx);
// The row of the current list whose nIndex is the published entry, else its first row; null for a
// list without rows.
ISPageListData* GetCurrentPerPageRow(PageContext ctx);

// Rows 1..n of the "PerPageTabPosition" table for the current row's tab paper (n its tab count, held
// to 1..15): "DATASET", i, "i/n"; the row after them ends the table; row 0 stays. Nothing without a
// current list or row.
void BuildTabPositionTable(HWND hDlg, PageContext ctx);

// ---- the dialogs

INT_PTR CALLBACK PerPageListNameDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PerPagePunchDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PerPageStapleDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TabPaperSettingDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TabTextDetailDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// The sheet's spin flag: set when an up-down wrote its edit, so the edit's next change is only that
// echo. Take clears it and tells whether it was set.
void SetTabSpinFlag(PageContext ctx, BOOL bOn);
BOOL TakeTabSpinFlag(PageContext ctx);
// The up-down's new position written into its buddy edit, the spin flag set. Returns 1.
struct NMUPDOWN;
BOOL SpinDeltaPos(HWND hDlg, PageContext ctx, const NMUPDOWN* pNotify);

// The largest gap of a tab paper (mm) by its paper code and tab count.
LONG GetTabGapMax(LONG nPaperSize, LONG nNumberOfTab);

// The preview labels of the index paper dialog: slot i (1..4, or 1..5 for up to five tabs) holds the
// label of the tab shown in row i, empty when the row stays empty.
struct TabPaperPreview {
    WCHAR aszSpacing[4][32];   // above, below, gap, text position
    DWORD nTabs;
    WCHAR aszTab[5][32];
};
void BuildTabPaperPreviewLabels(TabPaperPreview* p, LONG nTabs);

// ---- drawing

// A tab of the paper drawn to scale in pRect with its caption; sizPaper the paper in 0.1 mm (nothing
// is drawn for a length of 0). ctx gives the document's colour mode, and may be null.
void DrawTabWithText(HDC hdc, PageContext ctx, const TabText& text, const TabPaper& paper, const RECT* pRect,
                     SIZE sizPaper);
// The width and length of the model's tab paper row of that code; FALSE (and 0, 0) when the model has none.
BOOL GetTabPaperSize(LONG nPaperSize, SIZE* pSize, LPWSTR pszName, DWORD cchName);

// The corner picture of the Per Page Setting dialog (1235), from what that dialog holds.
struct PerPagePreviewInput {
    BOOL bEntryRow;                    // an entry row is current (not the start or the end row)
    BOOL bTabPicture;                  // more than two rows, an entry row current and on tab paper
    const ISPageListData* pEdit;       // the edit entry
    const InterSheetList* pList;       // the current list
    LONG nTabPosition;                 // the entry's computed tab position, 0 when none
};
// The text lines over the picture: the page or print-type line, then for the tab picture the tab
// paper's name (empty when the model has no such paper) and the tab position.
struct PerPagePreviewLines {
    int n;
    WCHAR asz[3][1024];
};
void BuildPerPagePreviewLines(const PerPagePreviewInput& in, PerPagePreviewLines* pLines);
void DrawPerPagePreview(PageContext ctx, const DRAWITEMSTRUCT* pItem, const PerPagePreviewInput& in);
// The document's block as the entry changes it for the picture; *pFull the full flag of the drawing.
struct OEMDEV;
void ApplyPerPageEntryToBlock(const ISPageListData& e, OEMDEV* pBlk, BOOL* pFull);
// The layout picture alone: the document's layout, or with an entry (null: none) applied.
void DrawPerPageLayoutPicture(HDC hdc, const RECT* pRect, PageContext ctx, const ISPageListData* pEntry);
