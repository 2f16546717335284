// The hand-over of a running job between two PDEVs, and the set-up comparison that decides whether the
// next page may share the current sheet.
#pragma once
#include "drender/core/job_stream.h"

// Whether a page with the new settings can share a sheet with the old one: paper, media type, tray,
// duplex mode and the class of the binding edge.
namespace devmodel { struct UiDeviceModel; }
BOOL BindingClassDiffers(BYTE oldBinding, BYTE newBinding);
BOOL PageSetupDiffers(const devmodel::UiDeviceModel* model, const OEMDEV& oldJob, const OEMDEV& newJob);
// A change of set-up when the next page would fall on a back side leaves that side blank (counted once per
// copy) and starts a new sheet; answers whether the new-sheet request stays for the next EndPage.
BOOL BreakSheet(XlSideValues* side, BOOL setupDiffers, WORD newCopies);
// The running job moves to the PDEV that replaces `from` between two pages.
void TransferJobState(XlPDEV* from, XlPDEV* to);
