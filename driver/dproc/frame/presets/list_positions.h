// Keeps a document's overlay and watermark choices inside the lists it is used with.
#pragma once
#include "common/oemdev.h"

// With forms, a form position outside them becomes the first; without any, the overlay is switched off.
// A watermark position past both watermark lists becomes 0, and then the result is 1.
BOOL FixFormAndWmkListPos(DWORD nForms, DWORD nPublicWM, DWORD nPrivateWM, OEMDEV* pBlk);
