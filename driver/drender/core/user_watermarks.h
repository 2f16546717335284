// The watermarks a job may name: the printer's public ones, the user's private ones and the user's display
// order of both, held by the PDEV; and the refresh of the job's own watermark from them.
#pragma once
#include <cstddef>

#include "dproc/dmode/wm_order.h"
#include "drender/core/pdev.h"

#pragma pack(push, 1)
// The PDEV's three lists, each allocated once per PDEV.
struct XlWatermarkLists {
    WMInfo* pPublic;                // +0
    DWORD nPublic;                  // +8
    WMInfo* pPrivate;               // +12
    DWORD nPrivate;                 // +20
    WMOrder* pOrder;                // +24
    DWORD nOrder;                   // +32
    BYTE reserved[8];               // +36
};
#pragma pack(pop)
static_assert(sizeof(XlWatermarkLists) == sizeof(XlPDEV::watermarkLists));

XlWatermarkLists LoadWatermarkListsOf(const XlPDEV* pdev);
void StoreWatermarkListsOf(XlPDEV* pdev, const XlWatermarkLists& lists);

// 1 when the order entry names the watermark: by key when both have one, else by title.
int WatermarkOrderMatches(const WMOrder& order, const WMInfo& watermark);
// The printer's public watermarks ("WMInfoCnt", "WaterMark%d" of the printer data), all or none; the array
// has one record more than the count and is the caller's to free. 0 without an array when the count is missing.
DWORD LoadPublicWatermarks(HANDLE printer, WMInfo** out);
// The user's private watermarks below the user's printer key, all or none.
DWORD LoadUserWatermarks(LPCWSTR printerName, LPCWSTR driverName, WMInfo** out);
// The user's display order: the stored entries that name a watermark, then every watermark no entry names
// (public ones first). Never more entries than watermarks.
DWORD LoadUserWatermarkOrder(LPCWSTR printerName, LPCWSTR driverName, DWORD nPublic, const WMInfo* pub,
                             DWORD nPrivate, const WMInfo* priv, WMOrder** out);

// Fills the PDEV's lists that are still empty.
void LoadWatermarkLists(XlPDEV* pdev);
// The job's watermark becomes the one its list position names, when that one's title or text changed.
void SelectJobWatermark(XlPDEV* pdev, OEMDEV* job);
void FreeWatermarkLists(XlPDEV* pdev);
