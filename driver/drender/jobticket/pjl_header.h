// The PJL job header: the walk over the start table and the rules that choose each entry's options.
#pragma once
#include "drender/core/pdev.h"
#include "drender/devmodel/model_state.h"

// The PJL job header of the start table, written at the job's start.
void BuildPJLJobHeader(XlPDEV* pdev);


// The header-page lines of a job: bBannerPage and nBannerPageTray as the rule reads them.
int FormatHeaderPageLines(BYTE on, SHORT tray, char* out, DWORD cb);
