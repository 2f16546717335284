// Rewriting steps that keep the sheet-dependent fields of a private block in line after its
// orientation, N-up, duplex or paper changed, and the size, margins and fitting zoom of its papers.
// Each step returns 1 when it changed something.
#pragma once
#include <vector>

#include "common/oemdev.h"
#include "dproc/model/devmode/paper_catalog.h"
#include "dproc/model/devmode/paper_custom.h"
#include "dproc/model/devmode/paper_output.h"

namespace dmode {

struct SheetPaperLists;

// −1 none or poster, 0 2-up on a portrait document, 1 2-up otherwise, 2 N-up codes 2-5.
int GetNupLayoutClass(const OEMDEV& blk);

int AdjustBindingPosition(const PaperCatalog& cat, OEMDEV* pBlk);
int AdjustPageLayout(OEMDEV* pBlk);
int AdjustStapleMode(const PaperCatalog& cat, OEMDEV* pBlk);
int AdjustPunchSetting(const PaperCatalog& cat, OEMDEV* pBlk);
int AdjustBookletOrder(OEMDEV* pBlk);
int AdjustLayoutMode(const PaperCatalog& cat, OEMDEV* pBlk);
// The chain over a whole block (binding only on edge-binding models); the grey-scale values of
// a mono driver are applied when hPrinter's driver is one, without counting for the result.
int ValidateDocDMode(const PaperCatalog& cat, OEMDEV* pBlk, HANDLE hPrinter);

// isOutput 0 input paper, 1 output paper. Sizes and margins in 0.1 mm; false when a model id
// has no row.
bool GetPaperSizeAndMargins(const PaperCatalog& cat, const OEMDEV& blk, LONG id, int isOutput, SIZE32* pSize,
                            LONG (&margins)[4]);
// In 0.001 mm; pList is the page's input or output paper list (for forms and papers 512-541).
bool GetPaperSizeMicrons(const PaperCatalog& cat, const OEMDEV& blk, const std::vector<PaperListEntry>* pList,
                         LONG id, int isOutput, LONG* pWidth, LONG* pLength);
// Zoom in percent fitting the input paper's printable area onto the output paper's; 100 when
// either is unknown or has no printable area. pUser: the printer's per-user profile paper defaults, which
// a profile without a size of its own prints on (none: the driver's default paper).
LONG GetAutoFitScale(const PaperCatalog& cat, OEMDEV* pBlk, const ProfilePaperDefaults* pUser = nullptr);
// The sizes a block's paper ids name, as the Basics page works them out when a paper changes: the
// document paper's size and margins (only with lists: the sheet's paper lists), the output paper's size
// (the document paper's for "same as input", a profile's, a custom or form entry of the output list, else
// the catalogue's) and the profile's effective output paper (pUser as for GetAutoFitScale).
void UpdatePaperFields(const PaperCatalog& cat, OEMDEV* pBlk, const SheetPaperLists* pLists,
                       const ProfilePaperDefaults* pUser = nullptr);

}  // namespace dmode
