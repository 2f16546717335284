// The numeric edits with an up-down buddy: a step writes the edit and raises the sheet's echo flag,
// so that the edit's change notice that follows does not move the up-down a second time.
#pragma once
#include "dproc/model/sheet/page_context.h"
#include "plat/win.h"

#define USER_PAPER_SPIN_SET_TEXT 0x1u

void SetSpinSetText(PageContext ctx);
void ClearSpinSetText(PageContext ctx);
// TRUE when the flag was set; it is cleared.
BOOL TakeSpinSetText(PageContext ctx);

// The up-down's position moved by delta and held within its 32-bit range.
LONG StepSpin(HWND hSpin, LONG nPos, LONG nDelta);
