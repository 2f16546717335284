// The watermarks a job may name, read the same way by the renderer and by the printer-interface library: the
// printer's public ones, the user's private ones and the user's display order of both.
#pragma once
#include "dproc/dmode/oemdev.h"
#include "dproc/dmode/wm_order.h"
#include "plat/win.h"

// 1 when the order entry names the watermark: by key when both have one, else by title.
int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark);
// The printer's public watermarks ("WMInfoCnt", "WaterMark%d" of the printer data), all or none; the array
// has one record more than the count and is the caller's to free. 0 without an array when the count is missing.
DWORD LoadPublicWatermarks(HANDLE printer, WMInfo** out);
// The user's private watermarks below "Software\<vendor>\<driver>\<printer>", all or none.
DWORD LoadUserWatermarks(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, WMInfo** out);
// The user's display order: the stored entries that name a watermark, then every watermark no entry names
// (public ones first). Never more entries than watermarks.
DWORD LoadUserWatermarkOrder(LPCWSTR vendor, LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic,
                             const WMInfo* pub, DWORD nPrivate, const WMInfo* priv, WMOrder** out);
