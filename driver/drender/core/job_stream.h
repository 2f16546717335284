// What the job writes around its pages: the job header, the start and end of each page's output (one
// sheet's BeginPage for pages placed several to a sheet, nothing yet for a recorded page) and the job end.
#pragma once
#include "drender/core/pdev.h"

// The job's document-level framing.
void StartJob(XlPDEV* pdev);
void StartPageOutput(XlPDEV* pdev);
void EndPageOutput(XlPDEV* pdev);
void EndJob(XlPDEV* pdev);
