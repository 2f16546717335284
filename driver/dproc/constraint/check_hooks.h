// Steps of the constraint check that the conflict resolution, the device-option dependencies, the
// stop-icon conditions and the per-page list checks fill in. Each stands here so that the check
// runs its steps in their order; until its owner is built it finds nothing.
#pragma once
#include "dproc/constraint/hint_panel.h"
#include "dproc/dmode/builtin_defaults.h"
#include "plat/types.h"

// The forced-settings list of the device-option dependencies (their own header says the rest).
struct ForcedSetting;
struct ForcedSettingList {
    ForcedSetting* pFirst = nullptr;
};
void FreeForcedSettings(ForcedSettingList* pList);

// Stop-icon conditions: the tooltip texts of the icons that the rules and fixed conditions show.
void CollectStopIconRuleTexts(HWND hPage, LONG nCtrlId, BOOL bDeviceSheet, StopIconRow* pTable);

// Per-page list conflicts.
void ClearPerPageResults();
BOOL IsCurrentPerPageEntryInConflict();
// 0 when the user refuses the entry change.
BOOL AskPerPageConflict(HWND hPage);
LONG CheckPerPageLists(HWND hPage, LONG nCtrlId, BOOL bMark);
void ShowPerPageNotice(HWND hPage);
LONG CheckPerPageEntryRules(HWND hPage, LONG nCtrlId, PerPageRowImage* pEntry, HWND hDlg, BOOL* pbChanged,
                            LONG nEntry, LONG nList, LONG nFlags, BOOL* pbStaple);
LONG CheckPerPageEntryDevice(HWND hPage, LONG nCtrlId, PerPageRowImage* pEntry, LONG nKind);
