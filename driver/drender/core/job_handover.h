// The hand-over of a running job between two PDEVs, and the set-up comparisons that decide whether the
// next page may share the current sheet.
#pragma once
#include "drender/core/pdev.h"
#include "drender/core/side_values.h"

namespace devmodel { struct UiDeviceModel; }

// Whether a page with the new settings can share a sheet with the old one: paper, media type, tray,
// duplex mode and the class of the binding edge.
BOOL BindingClassDiffers(BYTE oldBinding, BYTE newBinding);
BOOL PageSetupDiffers(const devmodel::UiDeviceModel* model, const OEMDEV& oldJob, const OEMDEV& newJob);
// Whether the pages would be laid out on the sheet another way: the N-up code, the class of the page
// layout and the class of the booklet order.
BOOL ImpositionDiffers(const OEMDEV& oldJob, const OEMDEV& newJob);
// A change of set-up when the next page would fall on a back side leaves that side blank (counted once per
// copy) and starts a new sheet; answers whether the new-sheet request stays for the next EndPage.
BOOL BreakSheet(XlSideValues* side, BOOL setupDiffers, WORD newCopies);

// The job's own settings with the page-level fields of `page`: what a PDEV that joins a running job
// prints its pages with.
void MergePageSettings(const devmodel::UiDeviceModel* model, const OEMDEV& job, OEMDEV* page);
// The running job moves to the PDEV that replaces `from` between two pages.
void TransferJobState(XlPDEV* from, XlPDEV* to);
