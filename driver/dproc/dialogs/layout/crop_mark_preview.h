// The crop mark picture of the Cropmark Setting dialog: a small sheet in the job's orientation with
// the marks where the job will print them, made of VARNEL_R's bitmaps and composed off-screen so
// that a repaint shows it in one copy.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

// One mark: its image and mask, drawn at the picture's pixel (x, y) of the item.
struct CropMarkBlit {
    WORD wImage;
    WORD wMask;
    int  x, y;
};

#define CROP_MARK_MAX_BLITS 24

// What the picture shows for a block of settings: the background tile and every mark in drawing
// order (corner marks of the first set, then those of the second set or the poster grid, then the
// centre marks).
struct CropMarkPlan {
    BOOL         bPortrait;
    WORD         wBackground;
    int          nBlits;
    CropMarkBlit aBlits[CROP_MARK_MAX_BLITS];
};

void PlanCropMarkPreview(const OEMDEV* pDoc, CropMarkPlan* pPlan);

// Draws the picture of the sheet's working block into the owner-drawn item.
void DrawCropMarkPreview(HDC hdc, const RECT* pItem, PageContext ctx);

// A mask with SRCAND, then its image with SRCINVERT, at the image's size; nothing when either
// bitmap is missing.
void BlitMaskedBitmap(HDC hdc, WORD wImage, WORD wMask, int x, int y);
