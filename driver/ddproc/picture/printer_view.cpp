/*
 * Paints the printer picture and two logos from bitmaps that are resources of one module, whose
 * handle SetPrinterViewModule stores and every draw reads. DrawPrinterView turns the device
 * options into view options, gets an ordered list of bitmaps from DrawPrinterLayers, combines them
 * around one centre in an off-screen bitmap and copies the finished picture to the caller's DC.
 * The two logo functions load fixed bitmap ids and draw straight to the caller's DC. GDI objects
 * live only for one call: each function deletes what it made, after selecting the old object back.
 */
#include <cstdlib>
#include <cstring>

#include "common/feature_model.h"
#include "ddproc/picture/printer_view.h"
#include "plat/fonts.h"
#include "plat/gdi_dc.h"
#include "plat/gdi_draw.h"
#include "plat/resources.h"
#include "plat/win.h"
#include "plat/window.h"

namespace {

HMODULE g_hModule = nullptr;

// A null or unreadable bitmap gives 0 x 0, so the blits that use the size copy nothing.
SIZE bitmap_size(HBITMAP hbm)
{
    BITMAP bm = {};
    if (!hbm || !GetObjectW(hbm, sizeof bm, &bm)) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// Draws bitmap id of the module with its size centred on (cx, cy).
void blit_centred(HDC hdc, int id, int cx, int cy, DWORD rop)
{
    HBITMAP hbm = LoadBitmapW(g_hModule, MAKEINTRESOURCEW(id));
    if (!hbm) return;
    const SIZE sz = bitmap_size(hbm);
    HDC hsrc = CreateCompatibleDC(hdc);
    if (hsrc) {
        HGDIOBJ old = SelectObject(hsrc, hbm);
        // Halving truncates: a bitmap 101 wide centred on 200 starts at 150.
        BitBlt(hdc, cx - sz.cx / 2, cy - sz.cy / 2, sz.cx, sz.cy, hsrc, 0, 0, rop);
        SelectObject(hsrc, old);
        DeleteDC(hsrc);
    }
    DeleteObject(hbm);
}

// The selected machine's name when the model offers more than one machine.
void draw_machine_label(HDC hdc, int left, int top, const DeviceOptionDef* pDefs, const DevOption* pdo)
{
    if (!pDefs || !pdo) return;
    // The row number is also the index into dwDeviceOptionIndex, so rows must not be skipped or
    // reordered. An empty key ends the table early.
    for (DWORD row = 0; row < DEVDMODE_DEVICE_OPTIONS && pDefs[row].key[0]; ++row) {
        char name[33] = {};
        // The key may fill all 32 bytes without a terminator; the extra zero byte in name supplies
        // it.
        std::memcpy(name, pDefs[row].key, 32);
        if (!devmodel::EqualNoCase(name, "OpMachine")) continue;
        int items = 0;
        WCHAR text[48] = {};
        const BYTE* p = reinterpret_cast<const BYTE*>(pDefs[row].pValues);
        for (int guard = 0; p && guard < 4096; ++guard) {
            // Items are packed at byte offsets given by cb, so each is copied out rather than read
            // in place, where it might be misaligned.
            OptionItem v;
            std::memcpy(&v, p, sizeof v);
            // An empty key is the normal end. A cb smaller than the head also stops the walk,
            // since a zero step would read the same item again.
            if (!v.key[0] || v.cb < sizeof(OptionItem)) break;
            // The match is on the item's value, not its position. The walk goes on after a match
            // because the total count is needed below.
            if (v.value == LONG(pdo->dwDeviceOptionIndex[row])) std::memcpy(text, v.name, sizeof v.name);
            ++items;
            p += v.cb;
        }
        text[47] = 0;
        if (items <= 1 || !text[0]) return;
        LOGFONTW lf = {};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfWeight = FW_BOLD;
        // Nine points in device pixels, rounded: at 96 dpi (864 + 36) / 72 gives 12. The minus
        // sign asks for character height rather than cell height.
        lf.lfHeight = -LONG((9LL * GetDeviceCaps(hdc, LOGPIXELSY) + 36) / 72);
        HFONT hf = CreateFontIndirectW(&lf);
        HGDIOBJ old = hf ? SelectObject(hdc, hf) : nullptr;
        SetBkMode(hdc, TRANSPARENT);
        int len = 0;
        while (len < 47 && text[len]) ++len;
        TextOutW(hdc, left + 4, top + 4, text, len);
        if (hf) {
            SelectObject(hdc, old);
            DeleteObject(hf);
        }
        return;
    }
}

}  // namespace

void SetPrinterViewModule(HMODULE hModule) { g_hModule = hModule; }

PLAT_EXPORT void DrawPrinterView(HDC hdc, const RECT* prc, const PrinterViewData* pData)
{
    if (!hdc || !prc || !pData) return;
    const PrinterViewOptions o = ReadPrinterViewOptions(pData->pDefs, pData->pDevOption);
    // A rectangle with swapped edges still gives a positive size.
    const int w = std::abs(prc->right - prc->left), h = std::abs(prc->bottom - prc->top);
    HDC hmem = CreateCompatibleDC(hdc);
    HBITMAP hbm = hmem ? CreateCompatibleBitmap(hdc, w, h) : nullptr;
    HGDIOBJ oldBmp = nullptr;
    HDC target = hdc;
    // Without a memory DC or bitmap the picture is drawn directly into the caller's rectangle.
    RECT area = *prc;
    if (hmem && hbm) {
        oldBmp = SelectObject(hmem, hbm);
        target = hmem;
        area = {0, 0, w, h};
    }
    FillRect(target, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The layers sit 20 pixels right of the middle: an area 300 wide puts the centre at 170.
    const int cx = (area.left + area.right) / 2 + 20, cy = (area.top + area.bottom) / 2;
    // Order matters: a mask clears its black pixels from what is already there, and the image is
    // then combined with the result by XOR.
    for (const PrinterLayer& l : DrawPrinterLayers(o, *pData))
        blit_centred(target, l.id, cx, cy, l.image ? SRCINVERT : SRCAND);
    draw_machine_label(target, area.left, area.top, pData->pDefs, pData->pDevOption);
    if (target == hmem) {
        BitBlt(hdc, prc->left, prc->top, w, h, hmem, 0, 0, SRCCOPY);
        SelectObject(hmem, oldBmp);
    }
    if (hbm) DeleteObject(hbm);
    if (hmem) DeleteDC(hmem);
}

// VARNEL_D carries no page logo (bitmaps 500 and 501), so this finds nothing to draw and moves nothing.
PLAT_EXPORT void DrawLogoImage(HDC hdc, HWND hDlg, LONG, LONG page)
{
    HBITMAP hMask = LoadBitmapW(g_hModule, MAKEINTRESOURCEW(500));
    HBITMAP hImage = LoadBitmapW(g_hModule, MAKEINTRESOURCEW(501));
    if (hMask && hImage && hdc && hDlg) {
        if (page == 6) {
            HWND hMove = GetDlgItem(hDlg, 1301), hBelow = GetDlgItem(hDlg, 1007);
            RECT rm, rb;
            if (hMove && hBelow && GetWindowRect(hMove, &rm) && GetWindowRect(hBelow, &rb)) {
                // Rests the bottom of hMove on the top of hBelow: a top of 300 and a height of 20
                // give 280. The sum is in screen coordinates, so it is converted before the move.
                POINT pt = {rm.left, rb.top - (rm.bottom - rm.top)};
                ScreenToClient(hDlg, &pt);
                SetWindowPos(hMove, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            }
        }
        HWND hAnchor = GetDlgItem(hDlg, 1074);
        RECT ra;
        if (hAnchor && GetWindowRect(hAnchor, &ra)) {
            MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&ra), 2);
            const SIZE sz = bitmap_size(hImage);
            HDC hsrc = CreateCompatibleDC(hdc);
            if (hsrc) {
                HGDIOBJ old = SelectObject(hsrc, hImage);
                // Right-aligned with the anchor control and ending 8 pixels above it. The image is
                // ORed in first and the mask ANDed over it, both at the image's size.
                BitBlt(hdc, ra.right - sz.cx, ra.top - 8 - sz.cy, sz.cx, sz.cy, hsrc, 0, 0, SRCPAINT);
                SelectObject(hsrc, hMask);
                BitBlt(hdc, ra.right - sz.cx, ra.top - 8 - sz.cy, sz.cx, sz.cy, hsrc, 0, 0, SRCAND);
                SelectObject(hsrc, old);
                DeleteDC(hsrc);
            }
        }
    }
    if (hMask) DeleteObject(hMask);
    if (hImage) DeleteObject(hImage);
}

PLAT_EXPORT void DrawLogoVersionTab(HDC hdc, LONG, int x, int y)
{
    HBITMAP hLogo = LoadBitmapW(g_hModule, MAKEINTRESOURCEW(502));
    if (!hLogo || !hdc) {
        if (hLogo) DeleteObject(hLogo);
        return;
    }
    const SIZE sz = bitmap_size(hLogo);
    HBITMAP hOver = LoadBitmapW(g_hModule, MAKEINTRESOURCEW(503));
    HDC hsrc = CreateCompatibleDC(hdc);
    if (hsrc) {
        // With an overlay, bitmap 503 is ORed first and 502 ANDed after it. Without one, 502 is
        // copied as an opaque rectangle.
        HGDIOBJ old = SelectObject(hsrc, hOver ? hOver : hLogo);
        const int left = x - sz.cx / 2, top = y - sz.cy / 2;
        if (hOver) {
            BitBlt(hdc, left, top, sz.cx, sz.cy, hsrc, 0, 0, SRCPAINT);
            SelectObject(hsrc, hLogo);
            BitBlt(hdc, left, top, sz.cx, sz.cy, hsrc, 0, 0, SRCAND);
        } else {
            BitBlt(hdc, left, top, sz.cx, sz.cy, hsrc, 0, 0, SRCCOPY);
        }
        SelectObject(hsrc, old);
        DeleteDC(hsrc);
    }
    if (hOver) DeleteObject(hOver);
    DeleteObject(hLogo);
}
