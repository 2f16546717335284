// The Other page of the settings summary: the presentation-overlay background, the rectangle output
// mode and the blank-page check with its ratio.
#include "dproc/dialogs/presets/summary_rows.h"

void BuildOtherSummary(PageContext, HWND hList, const SettingSet* pSet)
{
    const OEMDEV& b = *pSet->pPrivate;
    const UiDeviceModel& m = UiModelOrEmpty();
    SummaryPageWriter rows(hList);
    rows.Check("ES_OverlayForPPT", 0, b.bPPTRmvWhiteBkg);
    if (m.bRectOutMode) rows.Check("ES_RectOutMode", 0, b.bRectOutMode);
    if (m.bChkBlankRatio)
        rows.CheckText("ES_ChkBlankRatio", 0, b.bChkBlankRatio, SummaryText(SummaryVocabName("ChkBlankRatio_op", b.nChkBlankRatio)));
}
