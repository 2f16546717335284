// The fonts a job has downloaded to the printer, as a whole: removed together when a page, a tab group or
// the job no longer needs them.
#pragma once
#include "drender/core/pdev.h"

// Sends RemoveFont for every downloaded font and empties the download list.
void XlRemoveAllFonts(XlPDEV* pdev);
