// The overlay switch that creates forms into the shared folder, kept only while that folder can be used.
#pragma once
#include "common/oemdev.h"
#include "dproc/model/sheet/page_context.h"

// "Create in the shared folder" falls back to "Create" when the printer's shared-overlay setting is
// off or its folder cannot be written; 1 when it did.
BOOL CheckOverlayFolderLocation(PageContext ctx, OEMDEV* pBlk);
