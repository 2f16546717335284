// Copies of texts handed over by escapes: up to a zero unit or a limit, the rest of the field zero-filled, so
// that every stored text ends inside its field whatever the sender put in its buffer.
#pragma once
#include "plat/types.h"

// Copies at most `limit` units of `from` (which holds `available` units) into the field of `cch` units at `to`
// (any alignment); units from `limit` on are zero. limit < cch.
void CopyWideText(void* to, DWORD cch, const BYTE* from, DWORD available, DWORD limit);
void CopyNarrowText(void* to, DWORD cch, const BYTE* from, DWORD available, DWORD limit);
