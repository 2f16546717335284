// Steps of the constraint check that the conflict resolution, the device-option dependencies, the
// stop-icon conditions and the per-page list checks fill in, declared here so that the check runs
// them in their order.
#pragma once
#include "dproc/rules/constraint/hint_panel.h"
#include "dproc/model/devmode/builtin_defaults.h"
#include "plat/types.h"

// Conflict resolution: the warnings a change causes and the fixed family conflicts.
BOOL CheckChangeWarning(HWND hPage, LONG nCtrlId, BOOL bDeviceSheet, LPWSTR pszText, DWORD cchText);
BOOL CheckFixedConflicts(HWND hPage, LONG nCtrlId, LPWSTR pszText, DWORD cchText, BOOL bMessage);
// 101 when the warning box was shown.
LONG ShowChangeWarning(HWND hPage, LONG nCtrlId, LONG nRow, LONG nIndex, LPWSTR pszText);
void ResetLayoutOptionMarks(HWND hPage);

// Device-option dependencies: messages and the settings a change forces on others.
struct ForcedSetting;
struct ForcedSettingList {
    ForcedSetting* pFirst = nullptr;
};
void ApplyFixedSettings(HWND hPage);
BOOL NeedsDependencyCheck(LONG nCtrlId);
BOOL CheckDeviceOptionDependencies(HWND hPage, LONG nCtrlId, ForcedSettingList* pList, LPWSTR pszText, DWORD cchText,
                                   BOOL bShowMessages, BOOL* pbChanged);
BOOL CollectImpliedSettings(HWND hPage, LONG nCtrlId, ForcedSettingList* pList, LPWSTR pszText, DWORD cchText,
                            BOOL bShowMessages, BOOL* pbChanged);
void ApplyForcedSettings(HWND hPage, ForcedSettingList* pList);
void FreeForcedSettings(ForcedSettingList* pList);
BOOL MarkFeatureOption(LPCSTR pszFeature, LPCSTR pszOption, BOOL bMark);

// Stop-icon conditions: the tooltip texts of the icons that the rules and fixed conditions show.
LONG CollectStopIconRuleTexts(HWND hPage, LONG nCtrlId, BOOL bDeviceSheet, StopIconRow* pTable);
LONG EvaluateStopIcons(HWND hPage, StopIconRow* pTable);

// Per-page list conflicts.
// Resets what the per-page pass leaves in the evaluation state.
void ClearPerPageResults();
BOOL IsCurrentPerPageEntryInConflict();
// 0 when the user refuses the entry change.
BOOL AskPerPageConflict(HWND hPage);
// 1 when an entry of a list other than the one in the dialog had to change because of the control.
LONG CheckPerPageLists(HWND hPage, LONG nCtrlId, BOOL bOnlyRelevant);
// Every entry of every list (the dialog's working lists, else the sheet's) through the entry checks.
LONG CheckPerPageEntries(HWND hPage, LONG nCtrlId, BOOL bDialog, LONG nFlags);
void ShowPerPageNotice(HWND hPage);
LONG CheckPerPageEntryRules(HWND hPage, LONG nCtrlId, PerPageRowImage* pEntry, BOOL bDialog, BOOL* pbChanged,
                            LONG nEntry, LONG nList, LONG nFlags, BOOL* pbStaple);
LONG CheckPerPageEntryDevice(HWND hPage, LONG nCtrlId, LONG nKind, PerPageRowImage* pEntry, BOOL bDialog,
                             BOOL* pbChanged, LONG nEntry, LONG nList, LONG nFlags);
