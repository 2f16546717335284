// The steps of the check owned by the stop-icon and per-page checks, as they stand before those
// are built: each finds nothing to do.
#include "dproc/constraint/check_hooks.h"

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
