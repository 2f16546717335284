// What the paper view's layers share: drawing VARNEL_R pictures by number and the values every layer
// derives from the block.
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

namespace paperview {

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

// Width and height of a picture; FALSE when VARNEL_R lacks it.
BOOL PictureSize(int nId, SIZE* pSize);
// Draws a picture with its top-left corner at (x, y); nothing for a missing one.
void DrawPicture(HDC hdc, int nId, int x, int y, DWORD dwRop);
// The mask with AND, then the image with XOR.
void DrawPair(HDC hdc, int nImage, int nMask, int x, int y);
// The pair's corner on the same corner of pRect, moved by (dx, dy).
void DrawPairAt(HDC hdc, int nImage, int nMask, const RECT& rc, Corner corner, int dx = 0, int dy = 0);
// The picture centred on (x, y).
void DrawCentred(HDC hdc, int nId, int x, int y, DWORD dwRop);

int  NupCode(const OEMDEV& b);            // 0 to 5; posters count as 0
BOOL IsBooklet(const OEMDEV& b);
BOOL IsPoster(const OEMDEV& b);
BOOL IsRotatingNup(const OEMDEV& b);
BOOL IsFoldLayout(const OEMDEV& b);       // bLayout with a mode of 0 to 5 or 10
// A fold layout whose mode fits the orientation: 0 or 1; 2 or 3 lying; 4 or 5 upright.
BOOL IsMatchingFold(const OEMDEV& b, BOOL bLandscape);
int  EffectiveBindingEdge(const OEMDEV& b);

inline RECT Inner(const RECT& r) { return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

}  // namespace paperview
