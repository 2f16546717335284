// The preview panel beside every document page and on the printer pages: the view the sheet's
// pages share, its toggle and "Printer Info" buttons, the scrolled printer picture, the quality
// picture, and the one invalidation that every change ends with.
#pragma once
#include "common/printer_view_request.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define IDC_PREVIEW_FRAME   1199
#define IDC_PREVIEW_PAPER   1235
#define IDC_PREVIEW_PRINTER 1104
#define IDC_PREVIEW_QUALITY 1236
#define IDC_PREVIEW_SUMMARY 1123
#define IDC_VIEW_TOGGLE     1130
#define IDC_PRINTER_INFO    1201

#define PREVIEW_FROZEN 0x10000u   // draw the sheet's frozen preview copy of the settings

// The page stage of every page procedure's message chain.
void PreviewPanelProc(LONG nPageId, HWND hPage, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Draws the page's picture for its owner-drawn view control.
void DrawPreviewPanel(LONG nPageId, HWND hPage, HDC hdc, const RECT* pRect, PageContext ctx, DWORD dwFlags);
// Redraws the preview frame (control 1199) of the window or of its parent, without erasing; the
// whole window when neither holds one.
void InvalidatePreview(HWND hWnd);
// The 3-D frame around a preview picture.
void DrawPreviewFrame(HDC hdc, const RECT* pRect);

void EnablePrinterInfoButton(HWND hPage, PageContext ctx);
void SubclassPreviewCtrl(LONG nPageId, HWND hPage, PageContext ctx);
void SetPreviewScrollRange(LONG nPageId, HWND hPage, LONG nIgnored, PageContext ctx, BOOL bPrinterView);
void SetViewToggleText(LONG nPageId, HWND hPage, BOOL bPrinterView);
// The id of the page's view control, 0 for a page without one, and the control itself.
int  GetPreviewCtrlId(LONG nPageId);
HWND GetPreviewCtrlOfPage(LONG nPageId, HWND hPage);
LRESULT ScrollPreviewHorz(HWND hCtrl, WPARAM wParam);
LRESULT ScrollPreviewVert(HWND hCtrl, WPARAM wParam);

// The printer's web page for a device address: "http://host/" or "http://[v6]/" with an IPv6 zone
// cut off. FALSE (and nothing written) for an address that is no IPv4 or IPv6 literal and no host
// name of letters, digits, '-' and '.': the text is handed to the shell, which must not be given
// anything else to open.
BOOL BuildPrinterInfoUrl(const char* pszAddress, LPWSTR pszUrl, DWORD cchUrl);

// The request that the printer picture draws from: on a document page the settings (pBlk) with
// each pending slot that is set taking the place of its field.
void BuildPrinterViewRequest(BOOL bDocument, PageContext ctx, PrinterViewRequest* pReq, const OEMDEV* pBlk);

// The quality view: the colour-matching picture centred on the rectangle, and that picture alone
// (its image's palette returned for the caller to realise and delete; null when nothing was drawn).
void DrawQualityView(HDC hdc, const RECT* pRect, PageContext ctx, BOOL bFrozen);
HPALETTE DrawQualityBitmap(HDC hdc, const OEMDEV* pBlk, int xCentre, int yCentre);
// The image and mask ids of the quality picture of an nColorMatch value.
void GetQualityBitmapIds(int nColorMatch, int* pImage, int* pMask);

// An off-screen picture of cx x cy compatible with hdc, to be copied to the screen in one piece;
// null when either cannot be made. EndOffscreenDc frees both.
struct OffscreenDc {
    HDC hdc;
    HBITMAP hBmp;
    HGDIOBJ hOld;
};
BOOL BeginOffscreenDc(HDC hdc, int cx, int cy, OffscreenDc* pOut);
void EndOffscreenDc(OffscreenDc* p);

// A bitmap resource of VARNEL_R as the DIB it is stored as; null when missing or damaged.
const BITMAPINFOHEADER* LoadImgResDib(int nId, const BYTE** ppBits);

// What the preview was last asked to draw, for the pages' tests.
struct PreviewCallLog {
    LONG   nInvalidates;
    HWND   hInvalidated;     // the window whose frame was invalidated
    LONG   nPanelDraws;
    LONG   nPageId;
    DWORD  dwFlags;
    LONG   nLayoutDraws;
    BOOL   bFull;
    BOOL   bHaveBlock;
    OEMDEV blkDrawn;          // the settings the last picture would show
};
extern PreviewCallLog g_PreviewCallLog;
void ResetPreviewCallLog();
