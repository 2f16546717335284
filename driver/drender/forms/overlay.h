// The form laid on the replayed sheets: which sheets get it, and the stream run in a graphics state of
// its own at the page's origin.
#pragma once
#include "drender/core/pdev.h"

// The job prints with a form: the model's overlay kind asks for one, a form is chosen, none is being made.
BOOL IsOverlayPrinted(XlPDEV* pdev);
// The stream name of the form at a list position ("O%d").
void OverlayStreamName(LONG position, char name[16]);
// On the side being written: the form its output page number calls for, if any.
void ExecPageOverlay(XlPDEV* pdev);
// The form's stream at the page origin of the current page, under or over the page by nFormLaying.
void ExecOverlayStream(XlPDEV* pdev, LONG position);
