// The hint panel at the bottom of every page, the stop and information icons beside restricted
// controls with their tooltips, and the name checks the management dialogs' hints need.
#pragma once
#include <cstddef>

#include "dproc/model/sheet/page_context.h"
#include "plat/types.h"

struct DRAWITEMSTRUCT;
struct MyTabContext;

struct HintLayout {              // 68 bytes, one per hint table row
    LONG bComputed;
    RECT rcFrame;                // control 1015, in the dialog's client coordinates
    RECT rcText;                 // control 1016
    BYTE abReserved[32];
};
static_assert(sizeof(HintLayout) == 68);

struct HintTableRow {
    LONG    nDialogId;
    LONG    bActive;             // a conflict hint is present
    HGLOBAL hMessages;           // up to 100 LONG HintStr numbers
    LONG    nMessages;
    HGLOBAL hLayout;             // HintLayout
};
static_assert(sizeof(HintTableRow) == 32);

inline constexpr size_t kHintTableRows = 48;
inline constexpr LONG kHintMessagesMax = 100;
// The rows in table order, then a row with dialog id 0.
extern HintTableRow g_HintTable[kHintTableRows + 1];
// At attach: the message lists and layout blocks; a failed allocation leaves that row's handle null.
void AllocHintTable();
void FreeHintTable();

struct StopIconRow {
    RECT  rc;                    // the icon in the dialog's client coordinates
    LONG  nCtrlId;
    WORD  wImage;
    WORD  wMask;
    LONG  bShown;
    DWORD dwHeaderFlags;
    HWND  hTip;
    WCHAR szText[4096];
};
inline constexpr size_t kStopIconRowCount = 287;
inline constexpr DWORD kStopIconTextCch = 4096;
extern const LONG kStopIconControlIds[kStopIconRowCount];
// The rows in table order, then a row with control id 0.
extern StopIconRow g_StopIconTable[kStopIconRowCount + 1];
StopIconRow* FindStopIconRow(StopIconRow* pTable, LONG nCtrlId);

// Bitmaps of VARNEL_R.
enum : WORD {
    BMP_INFO_IMAGE = 198, BMP_INFO_MASK = 199, BMP_STOP_IMAGE = 202, BMP_STOP_MASK = 203,
    BMP_CONSTRAINT_IMAGE = 410, BMP_CONSTRAINT_MASK = 411,
};
enum : int { IDC_HINT_FRAME = 1015, IDC_HINT_TEXT = 1016, IDC_PREVIEW = 1123 };
inline constexpr DWORD kHintTextCch = 2048;
inline constexpr UINT kTipMaxWidth = 1024;
inline constexpr UINT kTipAutoPopMs = 30000;

void AppendHintText(LPWSTR pszBuf, DWORD cchCap, LPCWSTR pszText);
// The short page templates share the hints of the tall ones.
LONG MapHintDialogId(LONG nDialogId);
// The hint table row a page's conflict hints go to.
LONG HintTableIdFor(LONG nGivenId, LONG nMappedId);
BOOL ComposeDialogHint(HWND hDlg, PageContext ctx, LONG nDialogId, LPWSTR pszBuf);
void UpdateHintArea(HWND hDlg, PageContext ctx, LONG nDialogId, BOOL bMyTabTest);
void PlaceHintArea(HWND hDlg, HintTableRow* pRow);
void SetHintText(HWND hDlg, int nCtrlId, LPCWSTR pszText, LPWSTR pszWork);
// Clears every row's active flag and message count (the start of a check).
void ResetHintTable();

void ScreenRectToClient(HWND hWnd, RECT* pRect);
BOOL GetCtrlClientRect(HWND hDlg, int nCtrlId, RECT* pRect);

void StoreStopIconRect(HWND hDlg, StopIconRow* pTable);
HWND CreateToolTipWnd(HWND hOwner);
// A tool is named by its owner and id: a tool-tip window replaces the tool of the same pair, so every
// tool of one owner needs an id of its own.
void AddToolTip(HWND hOwner, HWND hTip, LPWSTR pszText, const RECT* pRect, UINT_PTR uId);
void CreateStopIconToolWnd(HWND hDlg, LONG nCtrlId);
void CreateStopIconToolWnds(HWND hDlg);
void ReqDrawStopInfoIcon(HWND hDlg, LONG nCtrlId, const DRAWITEMSTRUCT* pItem, StopIconRow* pTable);
// Where the My Tab host put its clone of a control, in its child's client pixels before any scrolling;
// FALSE when it made none. The host sits above this layer and sets it as its file loads.
extern BOOL (*g_pfnMyTabClonePlace)(const MyTabContext* pMt, LONG nCtrlId, RECT* pRect);
void DrawInfoIcon(HWND hDlg, LONG nCtrlId, const DRAWITEMSTRUCT* pItem, const RECT* pRect, BOOL bShow);
void DrawConstraintIcon(const DRAWITEMSTRUCT* pItem);
// A mask and image pair of VARNEL_R's pictures over the item's rectangle.
void DrawStopIconBitmap(const DRAWITEMSTRUCT* pItem, WORD wMask, WORD wImage);
BOOL IsStopIconOff(HWND hDlg, LONG nCtrlId);
void SetBalloonTip(HWND hWnd, HWND hTip, int nToolChipEntry);
void SetPreviewToolTip(HWND hDlg, HWND hTip, const RECT* pRect, const int* pEntries, int nEntries, UINT_PTR uId);

BOOL IsFormListEntryUnique(HWND hDlg);
BOOL IsProfileListEntryUnique(HWND hDlg);

PLAT_EXPORT void DispHintControl(HWND hDlg, PageContext ctx, LONG nDialogId);
PLAT_EXPORT void StoreStopIconRectExp(HWND hDlg);
PLAT_EXPORT HWND CreateToolWnd(HWND hDlg);
PLAT_EXPORT void ReqDrawStopInfoIconExp(HWND hDlg, LONG nCtrlId, const DRAWITEMSTRUCT* pItem);
