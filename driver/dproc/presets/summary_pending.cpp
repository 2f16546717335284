// The pages of the settings summary whose rows are not built yet: each shows an empty list.
#include "dproc/presets/summary_rows.h"

void BuildFinishSummary(PageContext, HWND hList, const SettingSet*) { SummaryPageWriter rows(hList); }
void BuildCoverSummary(PageContext, HWND hList, const SettingSet*) { SummaryPageWriter rows(hList); }
void BuildOverlaySummary(PageContext, HWND hList, const SettingSet*)
{
    SummaryPageWriter rows(hList);
    rows.FillSeparatorsAtEnd();
}
