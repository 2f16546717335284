// The job settings a PDEV starts from (built in dmode_check.cpp).
#pragma once
#include "drender/core/pdev.h"

inline constexpr DWORD kMergeAppDMode = 0x2000;
inline constexpr DWORD kCopyWhole = 0x1000;

DWORD DModeChecksum(const OEMDEV* oem);
// The renderer's validity rule for a driver DEVMODE; cb is how many bytes the caller vouches for.
BOOL CheckDMode(const DEVMODEW* pdm, DWORD cb);
BOOL BuildJobDMode(DModeState* target, const DEVMODEW* app, HANDLE printer, const WCHAR* printerName, DWORD flags);
