// The Basics page's record of the paper before a change.
#include "dproc/pages/paper_change_record.h"

namespace pages {

void RecordPaperChange(PaperChangeRecord* pRec, LONG controlId, const OEMDEV& blk)
{
    if (controlId == kCtlPaperSize) pRec->nPaperSizeBefore = blk.nPaperSize;
    if (controlId == kCtlOutPaperSize) pRec->nOutPaperSizeBefore = blk.nOutPaperSize;
}

}  // namespace pages
