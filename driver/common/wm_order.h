// The user's display order of the watermarks, shared by the settings pages, the settings files and
// the renderer, with the bounds of the three watermark lists.
#pragma once
#include <cstddef>

#include "plat/win.h"

#pragma pack(push, 1)
// One entry of the user's display order, as the settings pages store it.
struct WMOrder {
    CHAR szKey[32];                 // +0  a public watermark's key; empty for a private one
    DWORD bPublic;                  // +32 1 public, 0 private
    WCHAR szName[32];               // +36 the watermark's title
};
#pragma pack(pop)
static_assert(sizeof(WMOrder) == 100 && offsetof(WMOrder, szName) == 36);

inline constexpr DWORD kMaxPublicWatermarks = 30;
inline constexpr DWORD kMaxPrivateWatermarks = 20;
inline constexpr DWORD kMaxWatermarkOrder = 50;
