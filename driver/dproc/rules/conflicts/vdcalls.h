// VARNEL_D's device checks as the conflict and dependency rules call them: through the entry
// points bound at attach, each answering "no stop" when VARNEL_D lacks it (a missing check is
// never called).
#pragma once
#include "common/devdmode.h"
#include "common/registry_lists.h"
#include "dproc/model/sheet/page_context.h"

namespace vd {

LONG AvailableStaple(PageContext ctx, LONG nCtrlId);
LONG AvailablePunch(PageContext ctx, LONG edge, LONG nCtrlId);
LONG ChangeMessageStaple(PageContext ctx, LONG nCtrlId, LONG paper, LONG outSize);
LONG ChangeMessagePunch(PageContext ctx, LONG nCtrlId, LONG paper, LONG outSize);
LONG CheckStopEntryPaper(LONG weight, LONG tray, LONG code, LONG pass, LONG* pMessage, LONG perfectBinding, LONG unit);
LONG CheckPPSSettingChangeCBTray(LONG tray);
// Eight message outputs: the tray's four, then the four of the scanned trays.
LONG CheckStopPBCoverTray(PageContext ctx, const InterSheetList* pList, LONG tray, LONG pass, LONG code,
                          LONG out[8], LONG max, LONG* pCoverTray);
// 0 when VARNEL_D has no such check.
LONG MaxCheckValue(const DevOption* pDev);

}  // namespace vd
