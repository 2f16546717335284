// What the caches of a printer's DEVMODE are checked against at every hit: the queue's name and the
// spooler's change number, asked for in one question.
#pragma once
#include <string>

#include "plat/win.h"

// The queue's name and the number the spooler gives it anew with every change of what it stores, any user's
// own DEVMODE included. FALSE when the spooler cannot tell; nothing is then answered from a cache.
BOOL GetPrinterChangeStamp(HANDLE printer, std::u16string* name, DWORD* changeId);
