// The parts of an icon or cursor, shared by the resource loaders and the icon calls.
#pragma once
#include <cstddef>

#include "plat/types.h"

struct ICONINFO {
    BOOL fIcon;          // FALSE: a cursor, with its hot spot
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;     // without a colour bitmap: the AND mask above the XOR image, twice the height
    HBITMAP hbmColor;
};
static_assert(sizeof(ICONINFO) == 32 && offsetof(ICONINFO, hbmMask) == 16);
