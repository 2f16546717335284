// The clip of a drawing call: a rectangle, a complex region as a clip path, or the page.
#pragma once
#include "drender/core/pdev.h"
#include "plat/win.h"

void XlSetClip(XlPDEV* pdev, CLIPOBJ* pco);
// At page start the printer's clip is the page again: whatever clip was cached must go out anew.
void ForgetClipOnNewPage(XlPDEV* pdev);
