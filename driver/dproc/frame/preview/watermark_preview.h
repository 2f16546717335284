// The watermark dialogs' picture of the page: the text rotated, in its font, size and colour,
// framed, once or tiled, pale as a background, grey on monochrome output, with the overlay's
// corner marks. Rotation uses two integer tables.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/fonts.h"
#include "plat/win.h"

#define IDC_WATERMARK_PREVIEW 1693
#define WM_TRIG_ENTRIES 361
#define WM_TRIG_ROOM    364
#define WM_TEXT_CCH     64

// cos and sin of (index - 180) degrees, times 1,000,000, truncated toward zero.
extern const LONG kWmCos[WM_TRIG_ROOM];
extern const LONG kWmSin[WM_TRIG_ROOM];
// The table index of an angle in degrees: (d + 180) mod 360 taken as a true modulo, so that 180 and
// -180 share an entry and any angle finds one.
int WmTrigIndex(LONG nDegrees);

struct WatermarkDrawInfo {
    RECT     rcPage;                  // +0   the page in logical units; set by the owner
    LONG     alOwner[4];              // +16  the owner's
    RECT     rcLogical;               // +32  the extent mapped and clipped to; set by the owner
    WCHAR    szText[WM_TEXT_CCH];     // +48
    LOGFONTW lf;                      // +176
    COLORREF crColor;                 // +268
    LONG     nPosX;                   // +272 percent of half the page (or of the tile pitch) right of centre
    LONG     nPosY;                   // +276 percent upwards from centre
    LONG     nFrame;                  // +280 2 ellipse, 3 box, other none
    RECT     rcPreview;               // +284 the page inside the control, by FitWatermarkPage
};
static_assert(sizeof(WatermarkDrawInfo) == 300);
static_assert(offsetof(WatermarkDrawInfo, lf) == 176 && offsetof(WatermarkDrawInfo, rcPreview) == 284);

void MakeWatermarkDrawInfo(WatermarkDrawInfo* pInfo, const WMInfo* pWm);
// The LOGFONTW of the first font family of the DC (a display DC when null) named exactly so; the
// stock GUI font's when none is.
void MatchFontFace(LPCWSTR pszFace, LOGFONTW* pOut, HDC hdc);
void ApplyWatermarkStyle(WatermarkDrawInfo* pInfo, LONG nStyle);

void DrawWatermarkPreview(WatermarkDrawInfo* pInfo, HWND hDlg, const OEMDEV* pBlk, PageContext ctx);
void FitWatermarkPage(WatermarkDrawInfo* pInfo, HWND hCtrl);
// The preview page for a control's client size (cx, cy): the page scaled to 8/10 of the control
// along its longer side and centred.
void FitWatermarkPageTo(WatermarkDrawInfo* pInfo, int cx, int cy);
// The picture as the control shows it, composed into a DC whose client area is pClient.
void ComposeWatermarkPicture(const WatermarkDrawInfo* pInfo, HDC hdc, const RECT* pClient, const OEMDEV* pBlk);
void DrawWatermarkText(const WatermarkDrawInfo* pInfo, HDC hdc, const RECT* pLogical, const OEMDEV* pBlk);
// The colour the text is drawn in: pale as a background, grey where the output has no colour.
COLORREF GetWatermarkDrawColor(COLORREF crColor, const OEMDEV* pBlk);
BOOL DrawWatermarkString(HDC hdc, int x, int y, int nHeight, COLORREF cr, LPCWSTR pszText, LONG nAngle, LONG nFrame,
                         int nSize, int nWidth, int nPenWidth);
BOOL DrawWatermarkEllipse(HDC hdc, int x, int y, int nWidth, int nHeight, LONG nAngle, COLORREF cr, int nSize, int nPenWidth);
BOOL DrawWatermarkBox(HDC hdc, int x, int y, int nWidth, int nHeight, LONG nAngle, COLORREF cr, int nSize, int nPenWidth);
void TileWatermark(HDC hdc, int nHeight, int nWidth, COLORREF cr, LPCWSTR pszText, LONG nAngle, LONG nFrame, int nSize,
                   LONG nPosX, LONG nPosY, int nPageWidth, int nPageHeight, int nPenWidth);
// The palette of an 8-bit display: its first 253 entries, then white, the watermark colour and its
// pale form.
HPALETTE CreateWatermarkPalette(HDC hdc, COLORREF crColor);
void DrawOverlayMarks(HDC hdc, const OEMDEV* pBlk, int left, int top, int right, int bottom);
