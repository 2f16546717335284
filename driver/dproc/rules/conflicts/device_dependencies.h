// Dependencies of the settings on the installed options, the kind of queue, VARNEL_D's device
// checks, the paper limits and the per-page lists: the messages a change earns and the settings
// it forces on others, the settings always forced, and the administrator's fixed settings.
#pragma once
#include <cstddef>

#include "dproc/rules/conflicts/option_marks.h"
#include "dproc/rules/constraint/check_hooks.h"
#include "common/ui_device_model.h"
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"

// One forced change; a record with control id 0 ends a list.
struct ForcedSetting {
    LONG  ControlId;
    BYTE* Field;
    LONG  Value;
    LONG  Row;   // the control's feature row; 0 for a named field without a row
};
inline constexpr size_t kForcedSettingsMax = 48;
// Told of every forced setting as it is applied, for a host that reports what a change did; null
// in the driver.
extern void (*g_pfnForcedSettingApplied)(const ForcedSetting& s);

// NeedsDependencyCheck, CheckDeviceOptionDependencies, CollectImpliedSettings, ApplyForcedSettings,
// FreeForcedSettings and ApplyFixedSettings are the check's steps (check_hooks.h).
BOOL IsPunchInEffect(PageContext ctx);

// ChgMessageStr forms: "Add" (entry 1 without its trailing line-break escape when the text is
// empty), "Add*" (entry 1 whole) and "Append".
void AddChgMessage(LPWSTR pszText, DWORD cchText, int m, BOOL bWholeHeader);
void AppendChgMessage(LPWSTR pszText, DWORD cchText, int m);
