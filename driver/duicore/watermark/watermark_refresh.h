// On the oldest system this driver runs on, the watermark a job carries is checked against the user's
// watermark store at RESETDCPOST and at the first page, and the stored one handed to the renderer when its
// title or text changed since the job's settings were made.
#pragma once
#include "common/oemdev.h"
#include "plat/win.h"

// Always 1; sends 0x30018 when the stored watermark differs.
int RefreshWatermarkNT4(HANDLE hPrinter, HDC hdc);
// The merged list's watermark at the job's list position (the position set to 0 when past the list); the
// output is zero-filled when nothing matches. false without a job block.
bool FindSelectedWatermark(LPCWSTR pszVendor, LPCWSTR pszPrinter, LPCWSTR pszDriver, HANDLE hPrinter, OEMDEV* pOem,
                           WMInfo* pOut);
