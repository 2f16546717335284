// Whether punching and stapling suit the document's paper, output size, N-up and binding, and
// whether a change of paper, output size or consolidation releases a staple or punch setting.
#pragma once
#include "common/feature_model.h"
#include "ddproc/model/dd_context.h"

#define DD_CTRL_PAPER_SIZE   1000   // the original document size combo
#define DD_CTRL_OUTPUT_SIZE  1040   // the output paper size combo
#define DD_CTRL_CONSOLIDATE  1296   // "Pages per Sheet ... Consolidating"

struct DdBindingClass {
    bool se, le, b16, pa, pal;
};
DdBindingClass DdGetBindingClass(const OEMDEV& dm);

// Paper groups by name ("G1" ... "G17", "O1" ... "O5"); an unknown group or empty keyword is in none.
bool DdInPaperGroup(const char* group, const char* keyword);

// The decisions on explicit inputs; the exports read them from the page context and VARNEL_D's model.
LONG DdAvailablePunch(const devmodel::UiDeviceModel* pModel, const OEMDEV& dm, WORD ctrl,
                      const DeviceOptionDef* pDefs, const DWORD* pSelection);
LONG DdAvailableStaple(const devmodel::UiDeviceModel* pModel, const OEMDEV& dm, WORD ctrl, LONG outCode);
LONG DdChangeMessageStaple(const devmodel::UiDeviceModel* pModel, const OEMDEV& dm, WORD ctrl, LONG paper,
                           LONG outCode);
LONG DdChangeMessagePunch(const devmodel::UiDeviceModel* pModel, const OEMDEV& dm, WORD ctrl, LONG paper,
                          LONG outCode);

PLAT_EXPORT LONG DDProc_Chk_AvailablePunch(DdPageContext ctx, LONG, LONG, LONG, WORD ctrl, const DeviceOptionDef* pDefs);
PLAT_EXPORT LONG DDProc_Chk_AvailableStaple(DdPageContext ctx, WORD ctrl, LONG, LONG outCode);
PLAT_EXPORT LONG DDProc_Chk_ChangeMessage_Staple(DdPageContext ctx, WORD ctrl, LONG paper, LONG outCode);
PLAT_EXPORT LONG DDProc_Chk_ChangeMessage_Punch(DdPageContext ctx, WORD ctrl, LONG paper, LONG outCode);
