// The watermarks a job may name: the printer's public ones, the user's private ones and the user's display
// order of both, held by the PDEV; and the refresh of the job's own watermark from them.
#pragma once
#include <cstddef>

#include "common/watermark_store.h"
#include "common/wm_order.h"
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

// Fills the PDEV's lists that are still empty.
void LoadWatermarkLists(XlPDEV* pdev);
// The job's watermark becomes the one its list position names, when that one's title or text changed.
void SelectJobWatermark(XlPDEV* pdev, OEMDEV* job);
void FreeWatermarkLists(XlPDEV* pdev);
