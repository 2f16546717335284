// Icons made from a mask and a colour bitmap, and drawn onto any DC.
#pragma once
#include "plat/types.h"
#include "plat/error.h"
#include "plat/gdi_draw.h"
#include "plat/iconinfo.h"


#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008
#define DI_NOMIRROR 0x0010

// The icon keeps copies of the bitmaps; GetIconInfo gives new copies that the caller deletes.
PLAT_EXPORT HICON CreateIconIndirect(const ICONINFO* piconinfo);
PLAT_EXPORT BOOL DestroyIcon(HICON hIcon);
PLAT_EXPORT BOOL GetIconInfo(HICON hIcon, ICONINFO* piconinfo);
// cxWidth or cyWidth 0: the icon's own size, or the system's icon size with DI_DEFAULTSIZE.
PLAT_EXPORT BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                            HBRUSH hbrFlickerFreeDraw, UINT diFlags);
