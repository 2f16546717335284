// What the Basics page remembers of the paper before the user's last paper or output-size
// change; the change-message checks compare the document before and after it.
#pragma once
#include "dproc/dmode/oemdev.h"

namespace pages {

inline constexpr LONG kCtlPaperSize = 1000;
inline constexpr LONG kCtlOutPaperSize = 1040;

struct PaperChangeRecord {
    SHORT nPaperSizeBefore;
    SHORT nOutPaperSizeBefore;
};

// Called before a control's new value is written into the block: a paper size change keeps the
// paper in force, an output size change the output size; other controls leave the record.
void RecordPaperChange(PaperChangeRecord* pRec, LONG controlId, const OEMDEV& blk);

}  // namespace pages
