// The stages every document page runs ahead of its own handlers, run for the My Tab child dialog.
#pragma once
#include "plat/win.h"

// The My Tab page that holds the child stands in for the preset part and the paper lists; VARNEL_D's
// hook sees the child's own template id and the combo hook the child itself. TRUE when the hook
// consumed the message, with its result in *pResult.
BOOL RunMyTabChildChain(HWND hChild, UINT uMsg, WPARAM wParam, LPARAM lParam, INT_PTR* pResult);
