// The host's way to a private block whose fields it wrote one by one (drvhost's --set): the fields that
// follow from them, worked out as the pages and the DEVMODE merge work them out.
#pragma once
#include "plat/win.h"

// Brings the block of pdm (cbDm bytes holding a whole driver DEVMODE, for the printer pszPrinter) in line
// with its own fields: the papers' sizes and margins from their ids (against the sheet's paper lists), the
// fitting zoom when the zoom is automatic, the staple, punch, binding, page layout, booklet and layout
// modes the papers and orientation allow, then the public fields as the block gives them; sealed. FALSE
// with ERROR_INVALID_PARAMETER for a DEVMODE that is not whole or no printer of that name.
PLAT_EXPORT BOOL HostAdjustDocDMode(LPCWSTR pszPrinter, DEVMODEW* pdm, DWORD cbDm);
