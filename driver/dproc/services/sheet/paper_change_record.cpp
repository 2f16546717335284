// The Basics page's record of the paper before a change.
#include "dproc/services/sheet/paper_change_record.h"

namespace pages {

// Saves the paper or output size in force before a change, each marked by its own bit in
// dwRecorded; the two readers fall back to the block until that bit is set.
void RecordPaperChange(PaperChangeRecord* pRec, LONG controlId, const OEMDEV& blk)
{
    if (!pRec) return;
    if (controlId == kCtlPaperSize) {
        // After recording 9 here, PaperSizeBeforeChange returns 9 whatever the block holds later.
        pRec->nPaperSizeBefore = blk.nPaperSize;
        pRec->dwRecorded |= PAPER_BEFORE_PAPER;
    }
    if (controlId == kCtlOutPaperSize) {
        pRec->nOutPaperSizeBefore = blk.nOutPaperSize;
        pRec->dwRecorded |= PAPER_BEFORE_OUTPUT;
    }
}

LONG PaperSizeBeforeChange(const PaperChangeRecord* pRec, const OEMDEV& blk)
{
    return pRec && (pRec->dwRecorded & PAPER_BEFORE_PAPER) ? pRec->nPaperSizeBefore : blk.nPaperSize;
}

LONG OutPaperSizeBeforeChange(const PaperChangeRecord* pRec, const OEMDEV& blk)
{
    return pRec && (pRec->dwRecorded & PAPER_BEFORE_OUTPUT) ? pRec->nOutPaperSizeBefore : blk.nOutPaperSize;
}

}  // namespace pages
