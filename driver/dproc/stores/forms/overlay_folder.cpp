/*
 * Downgrades overlay switch 4 to 1 unless the sheet's device options name a writable shared
 * folder; a missing context or an empty path counts as unusable, and other switch values pass
 * through unchanged.
 */
#include "dproc/stores/forms/overlay_folder.h"

#include <cstring>

#include "dproc/model/environment/env_tests.h"

BOOL CheckOverlayFolderLocation(PageContext ctx, OEMDEV* pBlk)
{
    if (!pBlk || pBlk->nOverlay_Switch_op != 4) return FALSE;
    const DevOption* dev = ctx ? GetSheetDevOption(ctx) : nullptr;
    bool usable = false;
    if (dev && dev->nOverlayShared) {
        // A stored path may fill its field without a terminator.
        WCHAR path[261] = {};
        std::memcpy(path, dev->szSharedOverlayFolder, sizeof dev->szSharedOverlayFolder);
        usable = path[0] && IsFolderWritable(path);
    }
    if (usable) return FALSE;
    pBlk->nOverlay_Switch_op = 1;
    return TRUE;
}
