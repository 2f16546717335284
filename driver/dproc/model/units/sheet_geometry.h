// Lengths in other units, and the printed sheet's orientation, binding edge and per-tray paper
// type, worked out from the model and a private block. Pure functions: no state, no failure.
#pragma once
#include "common/paper_limits.h"
#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"

namespace pages {

inline constexpr SHORT kAutoTray = 7;
inline constexpr SHORT kSelectedTray = 0x7FFF;   // stands for the block's nDefaultSource
inline constexpr BYTE kBindingAuto = 14, kBindingLeft = 15, kBindingRight = 16, kBindingTop = 17;

using ::MmToHundredthInch;
using ::MmToThousandthInch;

BYTE GetSheetOrientation(const dmode::PaperCatalog& cat, BYTE orientation, const OEMDEV& blk);
BYTE GetFeedBindingEdge(const dmode::PaperCatalog& cat, LONG feedFlag, BYTE sheetOrientation, const OEMDEV& blk);
BYTE GetAutoBindingEdge(const dmode::PaperCatalog& cat, LONG paperId, BYTE sheetOrientation, const OEMDEV& blk);
BYTE GetBindingEdge(const dmode::PaperCatalog& cat, BYTE orientation, const OEMDEV& blk);
BYTE IsLongEdgeBinding(const dmode::PaperCatalog& cat, BYTE orientation, const OEMDEV& blk);
SHORT GetTrayMediaType(const dmode::PaperCatalog& cat, SHORT tray, const OEMDEV& blk);
int FindTrayPTInfo(SHORT tray, const OEMDEV& blk);
int GetNupSheetLandscape(const OEMDEV& blk);

}  // namespace pages
