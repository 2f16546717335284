// The steps of the check owned by the conflict, dependency, stop-icon and per-page checks, as
// they stand before those are built: each finds nothing to do.
#include "dproc/constraint/check_hooks.h"

BOOL CheckChangeWarning(HWND, LONG, BOOL, LPWSTR, DWORD) { return FALSE; }
BOOL CheckFixedConflicts(HWND, LONG, LPWSTR, DWORD, BOOL) { return FALSE; }
LONG ShowChangeWarning(HWND, LONG, LONG, LONG, LPWSTR) { return 199; }
void ResetLayoutOptionMarks(HWND) {}

void CheckFixedSettingsOnShow(HWND, LONG) {}
BOOL NeedsDependencyCheck(LONG) { return FALSE; }
BOOL CheckDeviceOptionDependencies(HWND, LONG, ForcedSettingList*, LPWSTR, DWORD, BOOL, BOOL* pbChanged)
{
    if (pbChanged) *pbChanged = FALSE;
    return FALSE;
}
BOOL CheckImpliedSettings(HWND, LONG, ForcedSettingList*, LPWSTR, DWORD, BOOL, BOOL* pbChanged)
{
    if (pbChanged) *pbChanged = FALSE;
    return FALSE;
}
void ApplyForcedSettings(HWND, ForcedSettingList*) {}
void FreeForcedSettings(ForcedSettingList* p)
{
    if (p) p->pFirst = nullptr;
}
void MarkFeatureOption(LPCSTR, LPCSTR, BOOL) {}

void CollectStopIconRuleTexts(HWND, LONG, BOOL, StopIconRow*) {}

void ClearPerPageResults() {}
BOOL IsCurrentPerPageEntryInConflict() { return FALSE; }
BOOL AskPerPageConflict(HWND) { return TRUE; }
LONG CheckPerPageLists(HWND, LONG, BOOL) { return 0; }
void ShowPerPageNotice(HWND) {}
LONG CheckPerPageEntryRules(HWND, LONG, PerPageRowImage*, HWND, BOOL* pbChanged, LONG, LONG, LONG, BOOL* pbStaple)
{
    if (pbChanged) *pbChanged = FALSE;
    if (pbStaple) *pbStaple = FALSE;
    return 0;
}
LONG CheckPerPageEntryDevice(HWND, LONG, PerPageRowImage*, LONG) { return 0; }
