// The PJL job header: the walk over the start table and the rules that choose each entry's options.
#pragma once
#include "drender/core/pdev.h"
#include "drender/devmodel/model_state.h"

// The PJL job header of the start table, written at the job's start.
void BuildPJLJobHeader(XlPDEV* pdev);

// The index of the first pair whose key is exactly `key`, else that of the list's empty end pair.
DWORD FindColorSettingPair(const devmodel::ColorCommand* list, const char* key);
// 1 when a row of the job's per-page list uses a tab sheet.
int JobUsesTabPaper(XlPDEV* pdev);

// The header-page lines of a job: bBannerPage and nBannerPageTray as the rule reads them.
int FormatHeaderPageLines(BYTE on, SHORT tray, char* out, DWORD cb);
