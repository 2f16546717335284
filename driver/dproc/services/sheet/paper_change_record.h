// What the Basics page remembers of the paper before the user's last paper or output-size
// change; the change-message checks compare the document before and after it. The record lives
// in the sheet's work area.
#pragma once
#include "common/sheet_state.h"
#include "common/oemdev.h"

namespace pages {

inline constexpr LONG kCtlPaperSize = 1000;
inline constexpr LONG kCtlOutPaperSize = 1040;

using PaperChangeRecord = ::PaperChangeRecord;

// Called before a control's new value is written into the block: a paper size change keeps the
// paper in force, an output size change the output size; other controls leave the record.
void RecordPaperChange(PaperChangeRecord* pRec, LONG controlId, const OEMDEV& blk);
// The paper (output size) from before the last change; the block's own value while no change
// has been recorded, so that a sheet without one compares the document with itself.
LONG PaperSizeBeforeChange(const PaperChangeRecord* pRec, const OEMDEV& blk);
LONG OutPaperSizeBeforeChange(const PaperChangeRecord* pRec, const OEMDEV& blk);

}  // namespace pages
