// The output method a user value may set, unless the printer holds it fixed.
#pragma once
#include "plat/types.h"

// Stores `length` bytes of `value` into `target` and answers 1, unless the printer's fixed-settings list names
// "OutputMethod" (0, nothing written). A null target or value gives 0.
BOOL SetOutputMethodIfFree(BYTE* target, const BYTE* value, DWORD length, HANDLE printer);
