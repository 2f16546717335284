// The renderer's own one-entry cache of a printer's DEVMODE per user, shared by every process that loads
// the renderer, and the reader of the printer's current DEVMODE that fills it.
#pragma once
#include <string>

#include "plat/win.h"

inline constexpr DWORD kXlCacheDevModeBytes = 20480;

// The printer's DEVMODE for the calling user (the per-user one, else the printer's default): at most cb
// bytes copied to buf; FALSE when none can be read.
BOOL GetPrinterDefaultDMode(HANDLE printer, BYTE* buf, DWORD cb);
// The caller's SID text; empty when the token cannot tell.
std::u16string XlCallerSid();
// Empties the calling user's entry.
void XlClearDModeCache();
// Gives back this process's views and handles; for the library's detach.
void XlReleaseDModeCache();
