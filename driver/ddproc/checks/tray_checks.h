// Tray checks of the entry papers, the per-page cover trays and the perfect-binding cover, and the
// device capabilities that depend on the installed options.
#pragma once
#include "ddproc/model/dd_context.h"
#include "common/ui_device_model.h"
#include "common/registry_lists.h"

#define DD_NO_USABLE_TRAY 31

// The weight message for a paper weight unit (0 or above 10: the message itself).
LONG MapWeightUnitMessage(LONG message, LONG unit);

// The four causes that keep tray n (1 to 8) from feeding the cover.
struct DdCoverCauses {
    bool weight, punched, perPage, type;
    bool any() const { return weight || punched || perPage || type; }
};
DdCoverCauses DdGetCoverCauses(const OEMDEV& dm, const InterSheetList* pList, int tray);

// Messages of the cover check: the tray's own causes, then the causes seen on every scanned tray.
struct DdCoverMessages {
    LONG* tray[4];       // weight, pre-punched, per-page, type
    LONG* scanned[4];
};
LONG DdCheckStopPBCover(const OEMDEV& dm, const InterSheetList* pList, LONG trayIndex, LONG kind, WORD ctrl,
                        const DdCoverMessages& out, LONG trayCount, LONG* pFirstUsable);

PLAT_EXPORT LONG DDProc_CheckStopEntryPaper(WORD media, WORD tray, LONG item, LONG kind, LONG* pMessage, BYTE flag,
                                            LONG unit);
PLAT_EXPORT LONG DDProc_CheckPPSSettingChangeCBTray(WORD tray);
PLAT_EXPORT LONG DDProc_CheckStopPBCoverTray(DdPageContext ctx, const InterSheetList* pList, LONG trayIndex, LONG kind,
                                             WORD ctrl, LONG* pW, LONG* pH, LONG* pS, LONG* pT, LONG* pScanW,
                                             LONG* pScanH, LONG* pScanS, LONG* pScanT, LONG trayCount,
                                             LONG* pFirstUsable);
PLAT_EXPORT LONG DDProc_lGetMaxCheckValue(const DeviceOptionDef* pDefs, const DWORD* pSelection);
PLAT_EXPORT LONG DDProc_DeviceCapabilities(const UiDeviceModel* pModel, const DeviceOptionDef* pDefs, const void*,
                                           const DevOption* pdo, WORD index, void* pOut, LONG* pResult);
