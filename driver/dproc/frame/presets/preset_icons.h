// The preset icon strip of VARNEL_R: 16 x 16 cells stacked downwards (image 480, mask 481), the
// numbers a model offers, and the icon combo (1903) of the Save Easy Set dialog that lists them.
#pragma once
#include "plat/win.h"

#define IDC_PRESET_ICON_COMBO 1903
#define PRESET_ICON_IMAGE 480
#define PRESET_ICON_MASK  481
#define PRESET_KIND_IMAGE 482   // cell 0 shared, cell 1 per-user
#define PRESET_KIND_MASK  483

// The larger of the strip's width and height in cells; 0 when it cannot be loaded.
LONG GetPresetIconCount();
// Staple icons (6, 7, 32-43) need the model's Staple feature, punch icons (3-5, 44-55) its HolePunch.
BOOL IsPresetIconAvailable(LONG nIcon);
// The offered numbers in ascending order as "%03d" texts.
void FillPresetIconCombo(HWND hDlg);
// The combo position of an offered number; for one not offered the icon count minus 1; -1 without icons.
LONG IconComboIndex(LONG nIcon);
void DrawIconComboItem(HWND hDlg, const DRAWITEMSTRUCT* pItem);
// Cell n of a strip pair at (x, y): the mask with SRCAND, then the image with SRCINVERT.
void DrawPresetIconCell(HDC hdc, int x, int y, WORD wImage, WORD wMask, LONG nCell);
// The icon a new preset starts with: 56 when the strip holds it, else the first offered; -1 for none.
LONG PresetIconToPreselect(LONG nCount);
