// Whether a printer is a queue of this machine or one a print server shares.
#pragma once
#include "plat/win.h"

// TRUE when the machine holds no queue key for the name (backslashes stand as commas there); a key that
// cannot be read for any other reason counts as a local queue.
BOOL PrinterNameIsRemote(LPCWSTR pszPrinter);
