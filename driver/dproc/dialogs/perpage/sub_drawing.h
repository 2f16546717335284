// Drawing helpers of the per-page sub-dialogs' pictures.
#pragma once
#include "plat/win.h"

// A memory DC of the item's size; at its end the picture goes to the item's DC. dc is null when the
// DC or its bitmap cannot be made (the picture is then skipped).
struct SubCanvas {
    explicit SubCanvas(const DRAWITEMSTRUCT* pItem);
    ~SubCanvas();
    SubCanvas(const SubCanvas&) = delete;
    SubCanvas& operator=(const SubCanvas&) = delete;
    HDC dc = nullptr;
    RECT rc{};   // the item at 0, 0
private:
    const DRAWITEMSTRUCT* item_;
    HBITMAP bmp_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A VARNEL_R picture through its mask (SRCAND, then the image SRCINVERT) at x, y; nothing when either
// is missing. Its size into pSize when not null.
void DrawMaskedBitmap(HDC hdc, int nMask, int nImage, int x, int y, SIZE* pSize = nullptr);
// The size of a VARNEL_R bitmap; 0, 0 when it is missing.
SIZE GetResBitmapSize(int nBitmap);
// The GUI font's face, bold, at 9 points for the DC; null when it cannot be made.
HFONT CreateBoldGuiFont(HDC hdc);
// The background tile of VARNEL_R over the whole rectangle.
void TileBitmap(HDC hdc, int nBitmap, const RECT& rc);
