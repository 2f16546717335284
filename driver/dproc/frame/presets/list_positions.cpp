/*
 * Brings a block's form and watermark positions back into the ranges that the given counts allow.
 */
#include "dproc/frame/presets/list_positions.h"

BOOL FixFormAndWmkListPos(DWORD nForms, DWORD nPublicWM, DWORD nPrivateWM, OEMDEV* pBlk) {
    if (!pBlk) return FALSE;
    if (nForms) {
        const SHORT pos = pBlk->nFormListPos;
        if (pos < 0 || DWORD(pos) >= nForms) pBlk->nFormListPos = 0;
    } else {
        pBlk->nFormListPos = -1;
        pBlk->bOverlay = 0;
        if (pBlk->nOverlay_Switch_op == 2) pBlk->nOverlay_Switch_op = 0;
    }
    // With both counts 0 even position 0 lies outside, so the result is TRUE on each call.
    if (DWORD(pBlk->wWmkListPos) >= nPublicWM + nPrivateWM) {
        pBlk->wWmkListPos = 0;
        return TRUE;
    }
    return FALSE;
}
