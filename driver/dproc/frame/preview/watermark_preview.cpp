// The watermark picture is composed off-screen in one DIB section and copied to the control once.
// Every rotation goes through the integer tables: ten-thousandths times a length, then / 10,000.
#include "dproc/frame/preview/watermark_preview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/ui_device_model.h"
#include "dproc/frame/preview/preview_panel.h"
#include "plat/gdi_draw.h"

namespace {

// Length in pixels of each of the two strokes of an overlay corner mark.
constexpr int kMarkArm = 12;
// Margin in logical units that compose keeps clear of watermark text on each side of the page.
constexpr int kClipInset = 10;
// Gap added to the tile pitch both ways. It also keeps the pitch at 20 or more, so the remainders
// in TileWatermark cannot divide by zero.
constexpr int kTilePad = 20;

// Table value in ten-thousandths.
LONGLONG tcos(LONG d) { return kWmCos[WmTrigIndex(d)] / 100; }
LONGLONG tsin(LONG d) { return kWmSin[WmTrigIndex(d)] / 100; }
// The 64-bit product leaves room for large lengths, and the division truncates toward zero: 5000 *
// 65 / 10000 gives 32.
LONGLONG mul(LONGLONG t, LONGLONG v) { return t * v / 10000; }

// Turns the offset (px, py) about (x, y). With y growing downwards a positive angle runs
// counter-clockwise on the screen, the same sense as lfEscapement: at 90 degrees the offset (100,
// 0) lands at (x, y - 100).
POINT rotate(int x, int y, LONGLONG px, LONGLONG py, LONG nAngle)
{
    const LONGLONG c = tcos(nAngle), s = tsin(nAngle);
    POINT pt;
    pt.x = LONG(x + (mul(c, px) + mul(s, py)));
    pt.y = LONG(y + (mul(c, py) - mul(s, px)));
    return pt;
}

BOOL draw_polyline(HDC hdc, const POINT* pts, int n, COLORREF cr, int nPenWidth)
{
    HPEN hPen = CreatePen(PS_SOLID, nPenWidth, cr);
    if (!hPen)
        return FALSE;
    HGDIOBJ hOld = SelectObject(hdc, hPen);
    const BOOL ok = Polyline(hdc, pts, n);
    // The pen has to leave the DC before it is deleted, because GDI does not free a selected
    // object properly.
    SelectObject(hdc, hOld);
    DeleteObject(hPen);
    return ok;
}

// Either the device model or the job's colour mode is enough to turn the picture grey. A null
// pointer just drops its own test, so with both null the colour stays.
BOOL uses_grey(const OEMDEV* pBlk)
{
    return (pUiDeviceModel && pUiDeviceModel->nWatermarkColor != 1) || (pBlk && pBlk->nColorMode == 1);
}

COLORREF grey_of(COLORREF cr)
{
    // The weights add up to 100, so the result stays within a byte: pure red gives 255 * 30 / 100
    // = 76.
    const int g = (GetRValue(cr) * 30 + GetGValue(cr) * 59 + GetBValue(cr) * 11) / 100;
    return RGB(g, g, g);
}

COLORREF pale_of(COLORREF cr)
{
    // Halving before adding 125 keeps each channel between 125 (from 0) and 252 (from 255), so no
    // channel can overflow.
    return RGB(GetRValue(cr) / 2 + 125, GetGValue(cr) / 2 + 125, GetBValue(cr) / 2 + 125);
}

// Carries the wanted name into match_face_proc and the result back out through lParam. The name is
// only borrowed for the enumeration, and lf means something only when bFound is set.
struct FaceSearch {
    LPCWSTR pszFace;
    LOGFONTW lf;
    BOOL bFound;
};

int CALLBACK match_face_proc(const LOGFONTW* pFont, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    auto* s = reinterpret_cast<FaceSearch*>(lParam);
    // The comparison is case-sensitive, and returning 0 ends the enumeration, so the first match
    // is the one kept.
    if (pFont && lstrcmpW(pFont->lfFaceName, s->pszFace) == 0) {
        s->lf = *pFont;
        s->bFound = TRUE;
        return 0;
    }
    return 1;
}

void copy_face(LOGFONTW* pLf, LPCWSTR pszFace)
{
    // Clearing the whole field first supplies the terminator, since the loop copies at most
    // LF_FACESIZE - 1 characters.
    std::memset(pLf->lfFaceName, 0, sizeof pLf->lfFaceName);
    for (int i = 0; i < LF_FACESIZE - 1 && pszFace[i]; ++i)
        pLf->lfFaceName[i] = pszFace[i];
}

// Composes the whole picture into hdc, whose client area is rcClient.
void compose(const WatermarkDrawInfo* pInfo, HDC hdc, const RECT* pClient, const OEMDEV* pBlk)
{
    // Background and frame come before the test for an empty page, so a control with nothing to
    // map still shows a white, framed area.
    FillRect(hdc, pClient, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawPreviewFrame(hdc, pClient);
    const RECT& pv = pInfo->rcPreview;
    const RECT& lg = pInfo->rcLogical;
    // An empty page or control leaves nothing to map the page onto.
    if (pv.right <= pv.left || pv.bottom <= pv.top || lg.right <= 0 || lg.bottom <= 0)
        return;
    const int nSaved = SaveDC(hdc);
    SetMapMode(hdc, MM_ANISOTROPIC);
    // The outline and the overlay marks are given in control pixels, so they must be drawn before
    // the extents below change the scale.
    Rectangle(hdc, pv.left, pv.top, pv.right, pv.bottom);
    DrawOverlayMarks(hdc, pBlk, pv.left, pv.top, pv.right, pv.bottom);
    // From here on, logical 0 to lg.right spans the preview's width, and likewise for the height.
    // With lg.right 2000 and a preview 200 wide, logical 1000 falls 100 pixels right of pv.left.
    SetWindowExtEx(hdc, lg.right, lg.bottom, nullptr);
    SetViewportExtEx(hdc, pv.right - pv.left, pv.bottom - pv.top, nullptr);
    SetViewportOrgEx(hdc, pv.left, pv.top, nullptr);
    IntersectClipRect(hdc, lg.left + kClipInset, lg.top + kClipInset, lg.right - kClipInset, lg.bottom - kClipInset);
    DrawWatermarkText(pInfo, hdc, &lg, pBlk);
    ExcludeClipRect(hdc, lg.left + kClipInset, lg.top + kClipInset, lg.right - kClipInset, lg.bottom - kClipInset);
    // Undoes the mapping mode, extents, origin and clipping together, so the caller gets the DC
    // back in pixels.
    RestoreDC(hdc, nSaved);
}

}  // namespace

int WmTrigIndex(LONG nDegrees)
{
    // Widening before the addition avoids overflow for angles near the limit of LONG. A C++
    // remainder takes the sign of the dividend, hence the correction below: -190 gives -10, then
    // 350.
    const LONG r = (LONGLONG(nDegrees) + 180) % 360;
    return int(r < 0 ? r + 360 : r);
}

// Any style outside 1 to 4 keeps the weight and slant already in lf, so lf has to be filled first,
// as MakeWatermarkDrawInfo does through MatchFontFace.
void ApplyWatermarkStyle(WatermarkDrawInfo* pInfo, LONG nStyle)
{
    if (!pInfo)
        return;
    switch (nStyle) {
    case 1: pInfo->lf.lfWeight = 400; pInfo->lf.lfItalic = 0; break;
    case 2: pInfo->lf.lfWeight = 400; pInfo->lf.lfItalic = 1; break;
    case 3: pInfo->lf.lfWeight = 700; pInfo->lf.lfItalic = 0; break;
    case 4: pInfo->lf.lfWeight = 700; pInfo->lf.lfItalic = 1; break;
    default: break;
    }
}

void MatchFontFace(LPCWSTR pszFace, LOGFONTW* pOut, HDC hdc)
{
    if (!pOut)
        return;
    // A null name becomes an empty one, which skips the enumeration and ends in the stock font.
    FaceSearch s{pszFace ? pszFace : u"", {}, FALSE};
    HDC hEnum = hdc ? hdc : GetDC(nullptr);
    if (hEnum && s.pszFace[0]) {
        LOGFONTW lfAll{};
        lfAll.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(hEnum, &lfAll, match_face_proc, reinterpret_cast<LPARAM>(&s), 0);
    }
    // Only a DC obtained here is released; the caller's stays with the caller.
    if (hEnum && !hdc)
        ReleaseDC(nullptr, hEnum);
    if (s.bFound) {
        *pOut = s.lf;
        return;
    }
    std::memset(pOut, 0, sizeof *pOut);
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof *pOut, pOut);
}

// Fills the text, font, colour, position and frame. The page, logical and preview rectangles are
// left alone, so they must come from the owner and from FitWatermarkPage.
void MakeWatermarkDrawInfo(WatermarkDrawInfo* pInfo, const WMInfo* pWm)
{
    if (!pInfo || !pWm)
        return;
    WMInfo wm;
    std::memcpy(&wm, pWm, sizeof wm);
    std::memset(pInfo->szText, 0, sizeof pInfo->szText);
    // One character fewer than the cleared field is copied, so the text is terminated even when
    // the source fills its buffer.
    std::memcpy(pInfo->szText, wm.szWmkStr, sizeof(WCHAR) * (WM_TEXT_CCH - 1));
    WCHAR szFace[LF_FACESIZE] = {};
    std::memcpy(szFace, wm.szFontName, sizeof(WCHAR) * (LF_FACESIZE - 1));
    if (lstrcmpW(szFace, u"Courier") == 0)
        std::memcpy(szFace, u"Courier New", sizeof u"Courier New");
    MatchFontFace(szFace, &pInfo->lf, nullptr);
    pInfo->lf.lfHeight = wm.wSize;
    pInfo->lf.lfWidth = 0;
    // lfEscapement counts tenths of a degree; DrawWatermarkText divides by 10 again to rotate the
    // frame with the text.
    pInfo->lf.lfEscapement = LONG(wm.nAngle) * 10;
    pInfo->lf.lfOutPrecision = 7;
    // MatchFontFace may have returned the stock font, so the requested name is written back over
    // whatever name came with it.
    copy_face(&pInfo->lf, szFace);
    ApplyWatermarkStyle(pInfo, wm.nStyle);
    pInfo->crColor = COLORREF(wm.crColor);
    pInfo->nPosX = wm.ptWmkPos.x;
    pInfo->nPosY = wm.ptWmkPos.y;
    pInfo->nFrame = wm.wFrame;
}

void FitWatermarkPageTo(WatermarkDrawInfo* pInfo, int cx, int cy)
{
    if (!pInfo)
        return;
    // Bad sizes leave this rectangle empty, and compose then stops after the background and frame.
    std::memset(&pInfo->rcPreview, 0, sizeof pInfo->rcPreview);
    const RECT& pg = pInfo->rcPage;
    const LONGLONG w = pg.right, l = pg.bottom;
    const LONGLONG across = LONGLONG(pg.right) - pg.left, down = LONGLONG(pg.bottom) - pg.top;
    if (w <= 0 || l <= 0 || across <= 0 || down <= 0 || cx <= 0 || cy <= 0)
        return;
    // A portrait page is scaled by height, any other by width. A 1000 x 2000 page in a 200 x 200
    // control gets 160 / 2000 = 0.08, so it becomes 80 x 160 and is placed at (60, 20).
    const double s = w < l ? (double(cy) * 8 / 10) / double(down) : (double(cx) * 8 / 10) / double(across);
    const int fw = int(double(w) * s), fl = int(double(l) * s);
    pInfo->rcPreview.left = (cx - fw) / 2;
    pInfo->rcPreview.top = (cy - fl) / 2;
    pInfo->rcPreview.right = pInfo->rcPreview.left + fw;
    pInfo->rcPreview.bottom = pInfo->rcPreview.top + fl;
}

void FitWatermarkPage(WatermarkDrawInfo* pInfo, HWND hCtrl)
{
    RECT rc{};
    if (hCtrl)
        GetClientRect(hCtrl, &rc);
    // A null control counts as 0 by 0 and so yields an empty preview rectangle.
    FitWatermarkPageTo(pInfo, rc.right - rc.left, rc.bottom - rc.top);
}

COLORREF GetWatermarkDrawColor(COLORREF crColor, const OEMDEV* pBlk)
{
    // Keeps the three colour bytes and drops the high byte of the COLORREF.
    COLORREF cr = crColor & 0xFFFFFF;
    if (pBlk && pBlk->WmkInfo.bBkGrnd)
        cr = pale_of(cr);
    if (uses_grey(pBlk))
        cr = grey_of(cr);
    return cr;
}

BOOL DrawWatermarkEllipse(HDC hdc, int x, int y, int a, int b, LONG nAngle, COLORREF cr, int, int nPenWidth)
{
    // The half axes are 0.65 of the given size, so the curve clears the text: 200 x 40 gives 130
    // and 26. The horizontal one is at least the vertical one, so very short text gets a circle.
    const LONGLONG rx = std::max(LONGLONG(a * 0.65), LONGLONG(b * 0.65)), ry = LONGLONG(b * 0.65);
    POINT pts[361];
    // Degree 360 shares its table entry with degree 0, so the last point repeats the first and
    // closes the curve.
    for (int i = 0; i <= 360; ++i) {
        const LONGLONG px = mul(tcos(i), rx), py = mul(tsin(i), ry);
        pts[i] = rotate(x, y, px, py, nAngle);
    }
    return draw_polyline(hdc, pts, 361, cr, nPenWidth);
}

BOOL DrawWatermarkBox(HDC hdc, int x, int y, int a, int b, LONG nAngle, COLORREF cr, int, int nPenWidth)
{
    const LONGLONG hx = std::max(LONGLONG(a * 0.65), LONGLONG(b * 0.65)), hy = LONGLONG(b * 0.65);
    // The fifth corner repeats the first, because Polyline does not close the shape itself.
    const LONGLONG corners[5][2] = {{-hx, hy}, {hx, hy}, {hx, -hy}, {-hx, -hy}, {-hx, hy}};
    POINT pts[5];
    for (int i = 0; i < 5; ++i)
        pts[i] = rotate(x, y, corners[i][0], corners[i][1], nAngle);
    return draw_polyline(hdc, pts, 5, cr, nPenWidth);
}

// (x, y) is the centre of the text. The caller must already have selected a font whose escapement
// matches nAngle, since only the starting point and the frame are rotated here. FALSE reports a
// failed drawing call, on which TileWatermark stops.
BOOL DrawWatermarkString(HDC hdc, int x, int y, int h, COLORREF cr, LPCWSTR pszText, LONG nAngle, LONG nFrame,
                         int nSize, int w, int nPenWidth)
{
    if (!hdc || !pszText)
        return FALSE;
    const LONGLONG c = tcos(nAngle), s = tsin(nAngle);
    // Steps back from the centre by half the width along the text and half the height across it.
    // For w 200 and h 40 the start is (x - 100, y - 20) at 0 degrees and (x - 20, y + 100) at 90,
    // where the text runs upwards.
    const int tx = int(x + (-mul(s, h / 2) - mul(c, w / 2)));
    const int ty = int(y + (mul(c, -h / 2) + mul(s, w / 2)));
    const int n = lstrlenW(pszText);
    if (!ExtTextOutW(hdc, tx, ty, 0, nullptr, pszText, UINT(n), nullptr))
        return FALSE;
    if (nFrame == 2)
        return DrawWatermarkEllipse(hdc, x, y, w + nSize / 4, h + nSize / 6, nAngle, cr, nSize, nPenWidth);
    if (nFrame == 3)
        return DrawWatermarkBox(hdc, x, y, w + nSize / 4, h + nSize / 4, nAngle, cr, nSize, nPenWidth);
    return TRUE;
}

void TileWatermark(HDC hdc, int h, int w, COLORREF cr, LPCWSTR pszText, LONG nAngle, LONG nFrame, int nSize,
                   LONG nPosX, LONG nPosY, int W, int H, int nPenWidth)
{
    LONGLONG m, k;
    // m and k are half the height and half the width of one tile; a framed tile allows for the
    // 0.65 factor of the frame.
    if (nFrame == 2 || nFrame == 3) {
        m = LONGLONG((h + nSize / 2) * 0.65);
        k = LONGLONG((w + nSize / 2) * 0.65);
    } else {
        m = h / 2;
        k = w / 2;
    }
    const LONGLONG M = std::max(k, m);
    const POINT c0 = rotate(0, 0, -M, m, nAngle), c1 = rotate(0, 0, M, m, nAngle);
    const POINT c2 = rotate(0, 0, M, -m, nAngle), c3 = rotate(0, 0, -M, -m, nAngle);
    // The pitch is the larger extent of the rotated tile's two diagonals plus the pad. Unframed
    // text of 200 x 40 at 0 degrees gives E = 60 down and P = 220 across.
    const LONGLONG E = std::max(std::llabs(LONGLONG(c0.y) - c2.y), std::llabs(LONGLONG(c1.y) - c3.y)) + kTilePad;
    const LONGLONG P = std::max(std::llabs(LONGLONG(c0.x) - c2.x), std::llabs(LONGLONG(c1.x) - c3.x)) + kTilePad;
    // Chooses the first row at or above the top edge so that one row hits the page centre, shifted
    // up by nPosY percent of the pitch. With H 600, E 60 and nPosY 25, 345 % 60 = 45 becomes -15,
    // and the rows -15, 45, ... pass through 285, which is 15 above the centre.
    LONGLONG F = (H / 2 + E - LONGLONG(nPosY) * E / 100) % E;
    if (F > 0)
        F -= E;
    // The same for columns, shifted to the right: W 1000, P 220 and nPosX 0 give 60, then -160,
    // and the columns reach 500.
    LONGLONG C = (W / 2 + LONGLONG(nPosX) * P / 100 + P) % P;
    if (C > 0)
        C -= P;
    for (LONGLONG cy = F; cy - E / 2 < H; cy += E)
        for (LONGLONG cx = C; cx - P / 2 < W; cx += P)
            if (!DrawWatermarkString(hdc, int(cx), int(cy), h, cr, pszText, nAngle, nFrame, nSize, w, nPenWidth))
                return;
}

void DrawWatermarkText(const WatermarkDrawInfo* pInfo, HDC hdc, const RECT* pLogical, const OEMDEV* pBlk)
{
    if (!pInfo || !hdc || !pLogical || !pBlk)
        return;
    LOGFONTW lf = pInfo->lf;
    const int nCharHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    // A negative height asks GDI for the character height without internal leading, so either sign
    // in the info gives the same size.
    lf.lfHeight = -nCharHeight;
    HFONT hFont = CreateFontIndirectW(&lf);
    if (!hFont)
        return;
    HGDIOBJ hOldFont = SelectObject(hdc, hFont);
    const COLORREF cr = GetWatermarkDrawColor(pInfo->crColor, pBlk);
    SetTextColor(hdc, cr);
    SetBkMode(hdc, TRANSPARENT);
    // The frame's pen grows with the text: height 48 gives 4 for the ellipse and 3 for the box.
    // Small text gives 0, which GDI draws one pixel wide.
    const int nPen = nCharHeight / (pInfo->nFrame == 2 ? 12 : 16);
    WCHAR szText[WM_TEXT_CCH];
    std::memcpy(szText, pInfo->szText, sizeof szText);
    szText[WM_TEXT_CCH - 1] = 0;
    SIZE ext{};
    TEXTMETRICW tm{};
    GetTextExtentPoint32W(hdc, szText, lstrlenW(szText), &ext);
    if (GetTextMetricsW(hdc, &tm)) {
        const WORD wSize = WORD(nCharHeight);
        const int W = pLogical->right - pLogical->left, H = pLogical->bottom - pLogical->top;
        if (pBlk->WmkInfo.bMultiStamp) {
            // A fixed-point multiplication by 0.43, truncated: 100 gives 43. Even the largest WORD
            // gives 28180, so the mask removes nothing.
            const int nSize = int((ULONGLONG(wSize) * 59098750005ull >> 37) & 0x7FFF);
            TileWatermark(hdc, ext.cy, ext.cx, cr, szText, lf.lfEscapement / 10, pInfo->nFrame, nSize, pInfo->nPosX,
                          pInfo->nPosY, W, H, nPen);
        } else {
            // The offset is a percentage of half the page, positive to the right and, below,
            // upwards: with W 2000 and nPosX 50, x is 1000 + 500 = 1500.
            const int x = int(W / 2 + LONGLONG(W / 2) * pInfo->nPosX / 100);
            const int y = int(H / 2 - LONGLONG(H / 2) * pInfo->nPosY / 100);
            DrawWatermarkString(hdc, x, y, ext.cy, cr, szText, lf.lfEscapement / 10, pInfo->nFrame, wSize, ext.cx, nPen);
        }
    }
    SelectObject(hdc, hOldFont);
    DeleteObject(hFont);
}

void DrawOverlayMarks(HDC hdc, const OEMDEV* pBlk, int l, int t, int r, int b)
{
    const UiDeviceModel* m = pUiDeviceModel;
    if (!hdc || !pBlk || !m)
        return;
    // The dialog type decides which setting counts: bOverlay for types 0 and 1, the switch values
    // 2 and 3 for type 2. Other types show no marks.
    const int type = m->nOverlay_DlgType;
    const BOOL bOn = ((type == 0 || type == 1) && pBlk->bOverlay) ||
                     (type == 2 && (pBlk->nOverlay_Switch_op == 2 || pBlk->nOverlay_Switch_op == 3));
    if (!bOn)
        return;
    HPEN hPen = CreatePen(PS_SOLID, 1, uses_grey(pBlk) ? RGB(128, 128, 128) : RGB(0, 0, 0));
    HGDIOBJ hOld = SelectObject(hdc, hPen);
    // Each mark starts 5 pixels in from the side and 8 from the top or bottom, runs inwards, then
    // turns towards the middle of the page. With l and t 0 it goes (5, 8), (17, 8), (17, 20).
    const int xs[2][3] = {{l + 5, l + 5 + kMarkArm, l + 5 + kMarkArm}, {r - 5, r - 5 - kMarkArm, r - 5 - kMarkArm}};
    const int ys[2][2] = {{t + 8, t + 8 + kMarkArm}, {b - 8, b - 8 - kMarkArm}};
    for (const auto& yy : ys)
        for (const auto& xx : xs) {
            MoveToEx(hdc, xx[0], yy[0], nullptr);
            LineTo(hdc, xx[1], yy[0]);
            LineTo(hdc, xx[2], yy[1]);
        }
    SelectObject(hdc, hOld);
    DeleteObject(hPen);
}

void DrawWatermarkPreview(WatermarkDrawInfo* pInfo, HWND hDlg, const OEMDEV* pBlk, PageContext)
{
    HWND hCtrl = hDlg ? GetDlgItem(hDlg, IDC_WATERMARK_PREVIEW) : nullptr;
    if (!pInfo || !hCtrl)
        return;
    FitWatermarkPage(pInfo, hCtrl);
    HDC hdc = GetDC(hCtrl);
    if (!hdc)
        return;
    RECT rc{};
    GetClientRect(hCtrl, &rc);
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = cx;
    bmi.bmiHeader.biHeight = cy;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    void* pBits = nullptr;
    // A control without area gets no memory DC, so that case and a failed bitmap share the exit
    // below.
    HDC hMem = cx > 0 && cy > 0 ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hDib = hMem ? CreateDIBSection(hMem, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
    if (!hDib) {
        if (hMem) DeleteDC(hMem);
        ReleaseDC(hCtrl, hdc);
        return;
    }
    HGDIOBJ hOldBmp = SelectObject(hMem, hDib);
    compose(pInfo, hMem, &rc, pBlk);
    // On an 8-bit display the palette has to be selected and realized before the pixels are sent,
    // so that the watermark's own colours are available for matching.
    if (GetDeviceCaps(hdc, BITSPIXEL) == 8) {
        HPALETTE hPal = CreateWatermarkPalette(hdc, pInfo->crColor);
        HPALETTE hOldPal = hPal ? SelectPalette(hdc, hPal, FALSE) : nullptr;
        RealizePalette(hdc);
        const int nOld = SetStretchBltMode(hdc, COLORONCOLOR);
        StretchDIBits(hdc, 0, 0, cx, cy, 0, 0, cx, cy, pBits, &bmi, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(hdc, nOld);
        // The palette must be out of the DC before it can be deleted.
        if (hOldPal)
            SelectPalette(hdc, hOldPal, FALSE);
        if (hPal)
            DeleteObject(hPal);
    } else {
        BitBlt(hdc, 0, 0, cx, cy, hMem, 0, 0, SRCCOPY);
    }
    // The bitmap is deselected first, since a selected one cannot be deleted.
    SelectObject(hMem, hOldBmp);
    DeleteObject(hDib);
    DeleteDC(hMem);
    ReleaseDC(hCtrl, hdc);
}

HPALETTE CreateWatermarkPalette(HDC hdc, COLORREF crColor)
{
    // Follows the layout of LOGPALETTE with room for 256 entries, which allows the cast at the
    // end.
    struct {
        WORD ver, n;
        PALETTEENTRY e[256];
    } lp{0x300, 256, {}};
    // Fills indexes 0 to 252 and leaves 253 to 255 for the three colours set below.
    GetSystemPaletteEntries(hdc, 0, 253, lp.e);
    const COLORREF cr = crColor & 0xFFFFFF, pale = pale_of(cr);
    lp.e[253] = PALETTEENTRY{255, 255, 255, 0};
    lp.e[254] = PALETTEENTRY{GetRValue(cr), GetGValue(cr), GetBValue(cr), 0};
    lp.e[255] = PALETTEENTRY{GetRValue(pale), GetGValue(pale), GetBValue(pale), 0};
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

// With a null pBlk the page outline is still drawn, but both the text and the overlay marks are
// left out.
void ComposeWatermarkPicture(const WatermarkDrawInfo* pInfo, HDC hdc, const RECT* pClient, const OEMDEV* pBlk)
{
    if (pInfo && hdc && pClient)
        compose(pInfo, hdc, pClient, pBlk);
}
