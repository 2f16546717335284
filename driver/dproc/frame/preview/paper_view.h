// The paper view of the preview panel: the printed sheet composed from VARNEL_R's small pictures,
// layer by layer, with its finishing marks and the caption of both papers.
#pragma once
#include <string>

#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// The whole view into pRect: built off-screen and copied to the target once. bPreviewCopy draws the
// sheet's frozen preview copy of the settings instead of the working copy.
void DrawPaperView(HDC hdc, const RECT* pRect, PageContext ctx, BOOL bPreviewCopy);
// The layers of the paper view for another dialog's own preview, straight onto hdc; without bFull only
// the sheet and the finishing marks.
void DrawLayoutPreview(const OEMDEV* pBlk, HDC hdc, const RECT* pRect, PageContext ctx, BOOL bFull);

// Writes every pending paper-view slot whose flag is set into pBlk.
void ApplyPaperViewPending(const SheetWorkArea* pWork, OEMDEV* pBlk);

// The layers. Each reads only the block and the model and draws nothing when its feature is off.
void DrawPaperBackground(HDC hdc, const RECT* pView, const OEMDEV* pBlk);
// Gives the paper rectangle, the sheet-picture rectangle and whether the sheet lies.
void DrawPaperSheet(HDC hdc, const RECT* pView, const OEMDEV* pBlk, RECT* pPaper, RECT* pSheet, BOOL* pbLandscape);
void DrawPaperContent(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape, PageContext ctx);
void DrawPageFrame(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape, RECT* pFrame);
void DrawPageNumbers(HDC hdc, const RECT* pFrame, const OEMDEV* pBlk, BOOL bLandscape);
void DrawBindingMarginMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawPunchMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawStapleMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawRingBindingMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawCreaseMarks(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawDuplexEdgeMark(HDC hdc, const RECT* pPaper, const OEMDEV* pBlk, BOOL bLandscape);
void DrawBookletFoldMark(HDC hdc, const RECT* pSheet, const OEMDEV* pBlk, BOOL bLandscape);
void DrawBookletFinishMark(HDC hdc, const RECT* pSheet, const OEMDEV* pBlk, BOOL bLandscape);
void DrawPaperWatermarkSign(HDC hdc, const RECT* pFrame, const OEMDEV* pBlk, BOOL bLandscape, BOOL bPropertySheet);

// The watermark sign's escapement in tenths of a degree, 0 to 3,600, for any angle in degrees.
LONG PaperSignEscapement(LONG nAngle);
// The sign's colour: the background lightening and the grey of models that print it in one colour.
COLORREF PaperSignColor(const OEMDEV* pBlk);
// 1000 sin and 1000 cos of (i + 5) / 10 degrees, truncated; i from 0 to 3,600.
extern const SHORT g_anPaperSin[3601];
extern const SHORT g_anPaperCos[3601];

// The caption: document paper, an arrow, output paper, copies.
void DrawPaperSizeCaption(HDC hdc, const RECT* pView, PageContext ctx, const LOGFONTW* pFont, const OEMDEV* pBlk);
// The display name of a paper code (kind 1 input second name, 2 output first, 3 output second, other
// input first) and the unit its size is shown in (0 millimetres).
void GetPaperSizeDispName(LONG nCode, PageContext ctx, const OEMDEV* pBlk, LPWSTR pszName, int nKind, BYTE* pUnit);
// The size of a paper code in 0.1 mm and, where known, in 0.001 mm (0 when not); FALSE for a code
// that no table holds.
BOOL GetPaperSizeMetrics(PageContext ctx, const OEMDEV* pBlk, LONG nCode, BOOL bOutput, SIZE32* pSize,
                         SIZE32* pMicrons);
BOOL GetDeviceCustomPaperUnit(PageContext ctx, LPCWSTR pszName, BYTE* pUnit);
// One side of a custom paper in the model's inch unit (thousandths or hundredths) from 0.1 mm, or from
// the exact size in 0.001 mm when known (0 when not). With limited set (the user papers) a side at the
// user-paper minimum rounds up and one at the maximum down, so the shown value never leaves the range.
LONG CustomSideToInches(LONG v, LONG micro, LONG lo, LONG hi, BOOL limited, BOOL thousandths);
// value / divisor as a decimal text without trailing zeros; the text holds at most 63 characters.
void FormatDecimalRatio(LONG nValue, LONG nDivisor, LPWSTR pszOut);
// Cuts pszText (cch characters, nWidth pixels wide) to its longest prefix that fits nAvail with "..."
// after it; pszText must have room for cch + 4 characters. Returns the new length.
int FitTextWithEllipsis(HDC hdc, LPWSTR pszText, int cch, int nWidth, int nAvail);

// For tests: while set, every picture the paper view draws is written here, one line each:
// "<id> <AND|XOR|COPY> x,y wxh".
void SetPaperViewTrace(std::string* pTrace);
